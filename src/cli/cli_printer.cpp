#include "cli/cli_printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QPageLayout>
#include <QPageSize>
#include <cctype>
#include <cerrno>
#include <string_view>

namespace corvane::cli {

namespace {

// Up to Size bytes of Fd from Offset; fewer at the end of the file.
std::string ReadAt(int Fd, off_t Offset, size_t Size) {
  std::string bytes(Size, '\0');
  size_t done = 0;
  while (done < Size) {
    const ssize_t n = ::pread(Fd, bytes.data() + done, Size - done, Offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

// Reads a whole number at Pos, after any white space; false without one.
bool ReadNumber(std::string_view Text, size_t& Pos, long long& Value) {
  while (Pos < Text.size() && std::isspace(static_cast<unsigned char>(Text[Pos]))) ++Pos;
  const size_t start = Pos;
  Value = 0;
  while (Pos < Text.size() && std::isdigit(static_cast<unsigned char>(Text[Pos])) &&
         Pos - start < 18)
    Value = Value * 10 + (Text[Pos++] - '0');
  return Pos > start;
}

// Qt's PDF writer does not report failed writes (a full disk, a file-size limit): the bytes
// are simply missing. The file is whole when it ends in its trailer, the trailer points at
// the cross-reference table, and every object is where the table says.
bool IsWholePdf(const std::string& Path) {
  const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct TClose {
    int Fd;
    ~TClose() { ::close(Fd); }
  } closer{fd};
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  const off_t size = st.st_size;
  const off_t tailStart = size > 1024 ? size - 1024 : 0;
  std::string tail = ReadAt(fd, tailStart, static_cast<size_t>(size - tailStart));
  while (!tail.empty() && std::isspace(static_cast<unsigned char>(tail.back()))) tail.pop_back();
  if (!tail.ends_with("%%EOF")) return false;
  size_t pos = tail.rfind("startxref");
  long long xref = 0;
  if (pos == std::string::npos || !ReadNumber(tail, pos += 9, xref) || xref >= size) return false;
  // The table ends where the trailer begins.
  const std::string table = ReadAt(fd, static_cast<off_t>(xref), static_cast<size_t>(size - xref));
  if (!table.starts_with("xref")) return false;
  const size_t trailer = table.find("trailer");
  if (trailer == std::string::npos) return false;
  const std::string_view entries(table.data(), trailer);
  pos = 4;
  long long first = 0;
  long long count = 0;
  while (ReadNumber(entries, pos, first)) {
    if (!ReadNumber(entries, pos, count)) return false;
    for (long long object = first; object < first + count; ++object) {
      long long offset = 0;
      long long generation = 0;
      if (!ReadNumber(entries, pos, offset) || !ReadNumber(entries, pos, generation)) return false;
      while (pos < entries.size() && entries[pos] == ' ') ++pos;
      if (pos >= entries.size()) return false;
      if (entries[pos++] != 'n') continue;
      const std::string header = std::to_string(object) + " " + std::to_string(generation) + " obj";
      if (offset >= xref || ReadAt(fd, static_cast<off_t>(offset), header.size()) != header)
        return false;
    }
  }
  return pos == entries.size();
}

}  // namespace

TCliPrinter::TCliPrinter(const std::string& FileName, int Dpi, double WidthPt, double HeightPt)
    : FFileName(FileName), FPrinter(QPrinter::HighResolution) {
  FPrinter.setOutputFormat(QPrinter::PdfFormat);
  FPrinter.setOutputFileName(QString::fromStdString(FileName));
  FPrinter.setResolution(Dpi);
  FPrinter.setPageSize(
      QPageSize(QSizeF(WidthPt, HeightPt), QPageSize::Point, QString(), QPageSize::ExactMatch));
  FPrinter.setPageOrientation(QPageLayout::Portrait);
}

TCliPrinter::~TCliPrinter() {
  if (FPainter.isActive()) FPainter.end();
}

bool TCliPrinter::BeginPrinterJob(const std::string& AJobTitle) {
  FPagePrinted = false;
  FFailed = false;
  if (!AJobTitle.empty()) FPrinter.setDocName(QString::fromStdString(AJobTitle));
  if (!FPainter.begin(&FPrinter)) return false;
  // Rendered text must stay sharp: no JPEG for the bands.
  FPainter.setRenderHint(QPainter::LosslessImageRendering);
  FDevice = std::make_unique<TQtPrinterDevice>(FPrinter, FPainter);
  return true;
}

void TCliPrinter::EndPrinterJob() {
  FFailed = !FPainter.end() || FPrinter.printerState() == QPrinter::Error || !IsWholePdf(FFileName);
  FDevice.reset();
}

void TCliPrinter::BeginPrinterPage() {
  if (FPagePrinted) FPrinter.newPage();
}

void TCliPrinter::EndPrinterPage() {
  FPagePrinted = true;
}

TPdfPrinterDevice* TCliPrinter::GetPrinterDeviceContext() {
  return FDevice.get();
}

}  // namespace corvane::cli

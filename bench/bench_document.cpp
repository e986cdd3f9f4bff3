// The document model against raw PDFium: opening a document in each load mode, a page drawn
// with TPdfDocument/TPdfPage, and open to first page.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <set>
#include <stdexcept>

#include "bench_support.h"
#include "core/document.h"
#include "core/page.h"

namespace corvane::bench {

namespace {

// --- Raw loads, one per load mode of the document.

class TRawFile {
 public:
  explicit TRawFile(const std::string& Path) : FFd(::open(Path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (FFd < 0) throw std::runtime_error("cannot open " + Path);
    struct stat st {};
    ::fstat(FFd, &st);
    FSize = st.st_size;
  }
  ~TRawFile() { ::close(FFd); }
  TRawFile(const TRawFile&) = delete;
  TRawFile& operator=(const TRawFile&) = delete;
  int Fd() const { return FFd; }
  int64_t Size() const { return FSize; }

 private:
  int FFd;
  int64_t FSize = 0;
};

struct TRawMemoryDocument {
  std::vector<uint8_t> Bytes;
  TRawDocument Document;
};

TRawMemoryDocument RawOpenMemory(const std::string& Path) {
  TRawMemoryDocument d;
  {
    TRawFile file(Path);
    d.Bytes.resize(static_cast<size_t>(file.Size()));
    size_t done = 0;
    while (done < d.Bytes.size()) {
      const ssize_t n = ::read(file.Fd(), d.Bytes.data() + done, d.Bytes.size() - done);
      if (n <= 0) throw std::runtime_error("read failed: " + Path);
      done += static_cast<size_t>(n);
    }
  }
  d.Document = RawLoadMemory(d.Bytes);
  return d;
}

void RawOpenFile(const std::string& Path) {
  TRawDocument doc(pdfium::FPDF_LoadDocument(Path.c_str(), nullptr));
  if (!doc) throw std::runtime_error("FPDF_LoadDocument failed");
}

void RawOpenMapped(const std::string& Path) {
  TRawFile file(Path);
  void* view =
      ::mmap(nullptr, static_cast<size_t>(file.Size()), PROT_READ, MAP_PRIVATE, file.Fd(), 0);
  if (view == MAP_FAILED) throw std::runtime_error("mmap failed");
  {
    TRawDocument doc(
        pdfium::FPDF_LoadMemDocument64(view, static_cast<size_t>(file.Size()), nullptr));
    if (!doc) throw std::runtime_error("FPDF_LoadMemDocument64 failed");
  }
  ::munmap(view, static_cast<size_t>(file.Size()));
}

int ReadBlock(void* Param, unsigned long Position, unsigned char* Buffer, unsigned long Size) {
  const int fd = *static_cast<int*>(Param);
  return ::pread(fd, Buffer, Size, static_cast<off_t>(Position)) == static_cast<ssize_t>(Size);
}

void RawOpenOnDemand(const std::string& Path) {
  TRawFile file(Path);
  int fd = file.Fd();
  FPDF_FILEACCESS access{};
  access.m_FileLen = static_cast<unsigned long>(file.Size());
  access.m_GetBlock = ReadBlock;
  access.m_Param = &fd;
  TRawDocument doc(pdfium::FPDF_LoadCustomDocument(&access, nullptr));
  if (!doc) throw std::runtime_error("FPDF_LoadCustomDocument failed");
}

struct TLoadMode {
  const char* Name;
  TPdfDocumentLoadOption Option;
  void (*Raw)(const std::string& Path);
};

const TLoadMode LoadModes[] = {
    {"memory", dloMemory, [](const std::string& P) { RawOpenMemory(P); }},
    {"file", dloDefault, RawOpenFile},
    {"mapping", dloMMF, RawOpenMapped},
    {"ondemand", dloOnDemand, RawOpenOnDemand},
};

// One entry per document among the bench pages.
std::vector<const TBenchPage*> DistinctDocuments() {
  std::vector<const TBenchPage*> out;
  std::set<std::string> seen;
  for (const TBenchPage& p : BenchPages())
    if (seen.insert(p.Path).second) out.push_back(&p);
  return out;
}

std::string DocumentLabel(const TBenchPage& P) {
  // image.pdf serves two page kinds; name the document, not the kind.
  if (P.Path == FixturePath("image.pdf")) return "image.pdf";
  if (P.Path.rfind(CORVANE_FIXTURES, 0) == 0) return P.Path.substr(P.Path.rfind('/') + 1);
  return P.Label;
}

const TPdfPageRenderOptions ScreenOptions{proAnnotations};
constexpr uint32_t White = 0xFFFFFF;

void DrawPage(TPdfPage& Page, TPixelBuffer& Buffer, TPixelSize Size) {
  Buffer.Reserve(Size.Width, Size.Height);
  const TPdfPixelTarget target{Buffer.Pixels(), Size.Width, Size.Height, Buffer.Stride()};
  Page.Draw(target, 0, 0, Size.Width, Size.Height, prNormal, ScreenOptions, White);
}

void BM_Open(benchmark::State& State, const std::string& Path, const TLoadMode& Mode) {
  TPdfDocument doc;
  RunPaired(
      State,
      [&] {
        doc.LoadFromFile(Path, {}, Mode.Option);
        doc.Close();
      },
      [&] { Mode.Raw(Path); });
}

// A page of an open document, as a page switch draws it: load, draw, close.
void BM_PageDraw(benchmark::State& State, const TBenchPage& P, double Dpi) {
  TPdfDocument doc;
  doc.LoadFromFile(P.Path, {}, dloMemory);
  const std::vector<uint8_t> bytes = ReadFileBytes(P.Path);
  TRawDocument raw = RawLoadMemory(bytes);
  const TPdfPoint pt = doc.GetPageSize(P.PageIndex);
  const TPixelSize size = PixelsAt(pt.X, pt.Y, Dpi);
  TPixelBuffer ours;
  TPixelBuffer theirs;
  RunPaired(
      State,
      [&] {
        TPdfPage& page = doc.GetPage(P.PageIndex);
        DrawPage(page, ours, size);
        page.Close();
      },
      [&] { RawRenderPage(raw.get(), P.PageIndex, theirs, size.Width, size.Height); });
  State.counters["pixels"] = double(size.Width) * size.Height;
}

// From the file name to the first picture, in process (no Qt start-up in either).
void BM_OpenToFirstPage(benchmark::State& State, const std::string& Path) {
  TPixelBuffer ours;
  TPixelBuffer theirs;
  RunPaired(
      State,
      [&] {
        TPdfDocument doc;
        doc.LoadFromFile(Path, {}, dloMemory);
        TPdfPage& page = doc.GetPage(0);
        DrawPage(page, ours, PixelsAt(page.Width(), page.Height(), 96));
      },
      [&] {
        TRawMemoryDocument d = RawOpenMemory(Path);
        TRawPage page = RawLoadPage(d.Document.get(), 0);
        const TPixelSize size = PixelsAt(pdfium::FPDF_GetPageWidthF(page.get()),
                                         pdfium::FPDF_GetPageHeightF(page.get()), 96);
        RawRender(page.get(), theirs, size.Width, size.Height);
      });
}

// The white background of an A4 page at 150 dpi: PDFium's fill against a plain store of the
// pixels, in both 32-bit formats.
void BM_Background(benchmark::State& State, int Format, bool ByPdfium) {
  const TPixelSize size = PixelsAt(595, 842, 150);
  TPixelBuffer buffer;
  buffer.Reserve(size.Width, size.Height);
  TRawBitmap bitmap(pdfium::FPDFBitmap_CreateEx(size.Width, size.Height, Format, buffer.Pixels(),
                                                buffer.Stride()));
  for (auto _ : State) {
    if (ByPdfium) {
      pdfium::FPDFBitmap_FillRect(bitmap.get(), 0, 0, size.Width, size.Height, 0xFFFFFFFF);
    } else {
      std::fill_n(reinterpret_cast<uint32_t*>(buffer.Pixels()), size_t(size.Width) * size.Height,
                  0xFFFFFFFFu);
    }
    benchmark::ClobberMemory();
  }
}

// One page rendered by raw PDFium into a bitmap of each 32-bit format.
void BM_RenderFormat(benchmark::State& State, const TBenchPage& P, int Format) {
  const std::vector<uint8_t> bytes = ReadFileBytes(P.Path);
  TRawDocument raw = RawLoadMemory(bytes);
  TRawPage page = RawLoadPage(raw.get(), P.PageIndex);
  const TPixelSize size =
      PixelsAt(pdfium::FPDF_GetPageWidthF(page.get()), pdfium::FPDF_GetPageHeightF(page.get()), 96);
  TPixelBuffer buffer;
  buffer.Reserve(size.Width, size.Height);
  TRawBitmap bitmap(pdfium::FPDFBitmap_CreateEx(size.Width, size.Height, Format, buffer.Pixels(),
                                                buffer.Stride()));
  for (auto _ : State) {
    pdfium::FPDFBitmap_FillRect(bitmap.get(), 0, 0, size.Width, size.Height, 0xFFFFFFFF);
    pdfium::FPDF_RenderPageBitmap(bitmap.get(), page.get(), 0, 0, size.Width, size.Height, 0,
                                  FPDF_ANNOT);
  }
}

void Register() {
  for (const TBenchPage& p : BenchPages())
    for (auto [name, format] :
         {std::pair{"/BGRA", FPDFBitmap_BGRA}, std::pair{"/BGRx", FPDFBitmap_BGRx}})
      benchmark::RegisterBenchmark(("RenderFormat/" + p.Label + name).c_str(), BM_RenderFormat, p,
                                   int(format))
          ->Unit(benchmark::kMillisecond);
  for (auto [name, format, byPdfium] : {std::tuple{"Background/pdfium/BGRA", FPDFBitmap_BGRA, true},
                                        std::tuple{"Background/pdfium/BGRx", FPDFBitmap_BGRx, true},
                                        std::tuple{"Background/store", FPDFBitmap_BGRA, false}})
    benchmark::RegisterBenchmark(name, BM_Background, int(format), byPdfium)
        ->Unit(benchmark::kMicrosecond);
  for (const TBenchPage* d : DistinctDocuments()) {
    const std::string label = DocumentLabel(*d);
    for (const TLoadMode& mode : LoadModes)
      benchmark::RegisterBenchmark(("Open/" + std::string(mode.Name) + "/" + label).c_str(),
                                   BM_Open, d->Path, mode)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
  }
  for (const TBenchPage& p : BenchPages())
    for (double dpi : {96.0, 150.0})
      benchmark::RegisterBenchmark(
          ("PageDraw/" + p.Label + "/" + std::to_string(int(dpi)) + "dpi").c_str(), BM_PageDraw, p,
          dpi)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
  for (const TBenchPage* d : DistinctDocuments())
    benchmark::RegisterBenchmark(("OpenToFirstPage/" + DocumentLabel(*d)).c_str(),
                                 BM_OpenToFirstPage, d->Path)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

const TRegistrar registrar(Register);

}  // namespace

}  // namespace corvane::bench

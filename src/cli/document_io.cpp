#include "cli/document_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "cli/output.h"
#include "core/document.h"
#include "platform/file_error.h"

namespace corvane::cli {

namespace {

// The first line of Fd, read a byte at a time so that nothing after it is taken from a shared
// standard input; every buffer it passed through is wiped.
TSecretString ReadFirstLine(int Fd, const std::string& Path) {
  TSecretString line;
  std::string& text = line.Value();
  text.reserve(256);
  for (;;) {
    char c;
    const ssize_t n = ::read(Fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseFileError(Path, errno);
    if (n == 0 || c == '\n') break;
    if (text.size() == text.capacity()) {
      // Grown by hand: a string growing by itself frees its old buffer unwiped.
      TSecretString larger;
      larger.Value().reserve(text.capacity() * 2);
      larger.Value() = text;
      text.swap(larger.Value());
    }
    text.push_back(c);
  }
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return line;
}

}  // namespace

TSecretString PasswordOption(const TArguments& A) {
  A.RequireAtMostOne({"--password", "--password-file"});
  const std::optional<std::string> file = A.Value("--password-file");
  if (!file) return TSecretString(A.Value("--password").value_or(""));
  if (*file == "-") return ReadFirstLine(STDIN_FILENO, "standard input");
  const int fd = ::open(file->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) RaiseFileError(*file, errno);
  try {
    TSecretString line = ReadFirstLine(fd, *file);
    ::close(fd);
    return line;
  } catch (...) {
    ::close(fd);
    throw;
  }
}

TPageSpan SelectedPages(const TArguments& A, const TPdfDocument& Document) {
  if (auto page = A.Value("--page")) {
    const int index = ParsePageNumber(*page, Document.PageCount());
    return {index, index};
  }
  return {0, Document.PageCount() - 1};
}

void OpenDocument(TPdfDocument& Document, const std::string& FileName, const std::string& Password,
                  TPdfDocumentLoadOption Option) {
  Document.LoadFromFile(FileName, Password, Option);
  // Loads that find nothing to read return without an error; for a command that is one.
  if (!Document.Active()) throw EPdfException(PdfErrorMessage(FPDF_ERR_FORMAT));
}

void SaveDocument(TPdfDocument& Document, const std::string& FileName) {
  std::vector<uint8_t> bytes;
  Document.SaveToBytes(bytes);
  // PDFium writes at least a header for any document it manages to save.
  if (bytes.empty()) throw EPdfException("The document could not be saved");
  WriteWholeFile(FileName, bytes.data(), bytes.size());
}

}  // namespace corvane::cli

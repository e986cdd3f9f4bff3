#include "cli/output.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/file_error.h"
#include "platform/output_file.h"

namespace corvane::cli {

std::string BaseName(const std::string& Path) {
  const size_t slash = Path.rfind('/');
  return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

std::string FolderOf(const std::string& Path) {
  const size_t slash = Path.rfind('/');
  return slash == std::string::npos ? std::string() : Path.substr(0, slash + 1);
}

void WriteWholeFile(const std::string& Path, const uint8_t* Data, size_t Size) {
  TOutputFile output(Path);
  output.Write(Data, Size);
  output.Commit();
}

void WriteStdout(std::string_view Text) {
  WriteWholeFile("-", reinterpret_cast<const uint8_t*>(Text.data()), Text.size());
}

void IgnoreFileSizeSignal() {
  std::signal(SIGXFSZ, SIG_IGN);
}

int FinishStandardOutput(int Status) {
  int code = 0;
  if (std::fflush(stdout) != 0)
    code = errno;
  else if (std::ferror(stdout))
    code = EIO;
  // Some file systems report a failed write only when the file is closed. A standard output
  // that was never open is no failure as long as nothing was written to it.
  if (::close(STDOUT_FILENO) != 0 && errno != EBADF && code == 0) code = errno;
  if (code == 0) return Status;
  std::fflush(stderr);
  std::fprintf(stderr, "%s\n", EFileError("-", code).what());
  return Status == 0 ? 1 : Status;
}

}  // namespace corvane::cli

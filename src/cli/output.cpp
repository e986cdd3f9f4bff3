#include "cli/output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/errors.h"

namespace corvane::cli {

namespace {

// Writes everything to Fd; returns 0 or the errno of the failure.
int WriteAll(int Fd, const uint8_t* Data, size_t Size) {
  while (Size > 0) {
    const ssize_t n = ::write(Fd, Data, Size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    Data += n;
    Size -= static_cast<size_t>(n);
  }
  return 0;
}

[[noreturn]] void RaiseForPath(int Code, const std::string& Path) {
  RaiseOSError(Code, ": " + Path);
}

}  // namespace

std::string BaseName(const std::string& Path) {
  const size_t slash = Path.rfind('/');
  return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

std::string FolderOf(const std::string& Path) {
  const size_t slash = Path.rfind('/');
  return slash == std::string::npos ? std::string() : Path.substr(0, slash + 1);
}

void WriteWholeFile(const std::string& Path, const uint8_t* Data, size_t Size) {
  if (Path == "-") {
    WriteStdout(std::string_view(reinterpret_cast<const char*>(Data), Size));
    return;
  }
  const int fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) RaiseForPath(errno, Path);
  int code = WriteAll(fd, Data, Size);
  if (::close(fd) != 0 && code == 0) code = errno;
  if (code != 0) RaiseForPath(code, Path);
}

namespace {

// mkstemp's file, with the mode a newly created file would get (mkstemp makes it private).
// Returns the open descriptor.
int CreateTempBeside(const std::string& Path, std::string& Name) {
  std::vector<char> temp(Path.begin(), Path.end());
  const char kSuffix[] = ".corvane-XXXXXX";
  temp.insert(temp.end(), kSuffix, kSuffix + sizeof kSuffix);  // with the terminator
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) RaiseForPath(errno, Path);
  Name = temp.data();
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(fd, 0666 & ~mask) != 0) {
    const int code = errno;
    ::close(fd);
    ::unlink(Name.c_str());
    RaiseForPath(code, Path);
  }
  return fd;
}

}  // namespace

void ReplaceFile(const std::string& Path, const uint8_t* Data, size_t Size) {
  std::string temp;
  const int fd = CreateTempBeside(Path, temp);
  int code = WriteAll(fd, Data, Size);
  if (::close(fd) != 0 && code == 0) code = errno;
  if (code == 0 && ::rename(temp.c_str(), Path.c_str()) != 0) code = errno;
  if (code != 0) {
    ::unlink(temp.c_str());
    RaiseForPath(code, Path);
  }
}

TTempFile::TTempFile(const std::string& Path) : FPath(Path) {
  ::close(CreateTempBeside(Path, FName));
}

TTempFile::~TTempFile() {
  if (!FCommitted) ::unlink(FName.c_str());
}

void TTempFile::Commit() {
  if (::rename(FName.c_str(), FPath.c_str()) != 0) RaiseForPath(errno, FPath);
  FCommitted = true;
}

void WriteStdout(std::string_view Text) {
  std::fflush(stdout);
  const int code =
      WriteAll(STDOUT_FILENO, reinterpret_cast<const uint8_t*>(Text.data()), Text.size());
  if (code != 0) RaiseForPath(code, "standard output");
}

}  // namespace corvane::cli

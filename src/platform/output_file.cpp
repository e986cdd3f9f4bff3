#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/file_error.h"

namespace corvane {

namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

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

// "dir/name" -> "dir/"; "" without a folder.
std::string FolderPart(const std::string& Path) {
  const size_t slash = Path.rfind('/');
  return slash == std::string::npos ? std::string() : Path.substr(0, slash + 1);
}

struct TTarget {
  std::string Path;
  std::optional<struct stat> Status;  // none: no file there yet
};

// What Path names once every symbolic link at its end is followed (relative links from their
// own folder). Raises for Path.
TTarget FinalTarget(const std::string& Path) {
  TTarget target{Path, std::nullopt};
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat st;
    if (::lstat(target.Path.c_str(), &st) != 0) {
      if (errno == ENOENT) return target;
      RaiseFileError(Path, errno);
    }
    if (!S_ISLNK(st.st_mode)) {
      target.Status = st;
      return target;
    }
    std::error_code ec;
    const std::string next = std::filesystem::read_symlink(target.Path, ec).string();
    if (ec) RaiseFileError(Path, ec.value());
    target.Path = next.front() == '/' ? next : FolderPart(target.Path) + next;
  }
  RaiseFileError(Path, ELOOP);
}

// The file creation mask, read without setting it where the kernel shows it (Linux 4.7 on):
// setting it, even back at once, gives the files other threads create meanwhile its mode.
mode_t CreationMask() {
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    std::optional<mode_t> mask;
    while (!mask && std::fgets(line, sizeof line, status))
      if (std::strncmp(line, "Umask:", 6) == 0)
        mask = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8));
    std::fclose(status);
    if (mask) return *mask;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

mode_t NewFileMode() {
  return 0666 & ~CreationMask();
}

bool IsStream(mode_t Mode) {
  return S_ISFIFO(Mode) || S_ISCHR(Mode);
}

// Best effort: the rename reaches the disk with the folder; the new content is in place
// already, so a failure here is not the command's.
void SyncFolder(const std::string& Path) {
  const std::string folder = FolderPart(Path);
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

TOutputFile::TOutputFile(const std::string& Path) : FPath(Path) {
  if (Path == "-") {
    // Text the program printed before comes first.
    if (std::fflush(stdout) != 0) RaiseFileError(Path, errno);
    FFd = STDOUT_FILENO;
    return;
  }
  if (Path.empty()) RaiseFileError(Path, ENOENT);
  const TTarget target = FinalTarget(Path);
  if (target.Status && IsStream(target.Status->st_mode)) {
    const int fd = ::open(target.Path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) RaiseFileError(Path, errno);
    struct stat st;
    const int code = ::fstat(fd, &st) != 0 ? errno : 0;
    if (code != 0 || !IsStream(st.st_mode)) {
      ::close(fd);
      if (code != 0) RaiseFileError(Path, code);
      // Replaced by something else since it was looked at: no writing into that.
      throw EFileError(Path, "changed while it was opened");
    }
    FFd = fd;
    FOwnsFd = true;
    return;
  }
  if (target.Status && S_ISDIR(target.Status->st_mode)) RaiseFileError(Path, EISDIR);
  if (target.Status && !S_ISREG(target.Status->st_mode))
    throw EFileError(Path, "not a regular file, named pipe or character device");
  FTarget = target.Path;
  FMode = target.Status ? target.Status->st_mode & 07777 : NewFileMode();
  std::string temp = FolderPart(FTarget) + ".corvane-XXXXXX";
  FFd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (FFd < 0) RaiseFileError(Path, errno);
  FOwnsFd = true;
  FTemp = temp;
}

TOutputFile::~TOutputFile() {
  if (FOwnsFd) ::close(FFd);
  if (!FTemp.empty()) ::unlink(FTemp.c_str());
}

void TOutputFile::Write(const uint8_t* Data, size_t Size) {
  const int code = WriteAll(FFd, Data, Size);
  if (code != 0) RaiseFileError(FPath, code);
}

const std::string& TOutputFile::ScratchName() {
  if (FScratch) return FTemp;
  FScratch = true;
  if (!FTarget.empty()) {
    // The writer fills the temporary file itself.
    ::close(FFd);
    FFd = -1;
    FOwnsFd = false;
    return FTemp;
  }
  // A stream takes the bytes at Commit; until then they wait among the temporary files.
  const char* folder = std::getenv("TMPDIR");
  const std::string dir = folder && *folder ? folder : "/tmp";
  std::string scratch = dir + "/corvane-XXXXXX";
  const int fd = ::mkostemp(scratch.data(), O_CLOEXEC);
  if (fd < 0) RaiseFileError(dir, errno);
  ::close(fd);
  FTemp = scratch;
  return FTemp;
}

void TOutputFile::Commit() {
  if (FTarget.empty())
    CommitStream();
  else
    CommitFile();
}

void TOutputFile::CommitFile() {
  if (FScratch) {
    FFd = ::open(FTemp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (FFd < 0) RaiseFileError(FPath, errno);
    FOwnsFd = true;
  }
  int code = 0;
  if (::fchmod(FFd, FMode) != 0) code = errno;
  if (code == 0 && ::fsync(FFd) != 0) code = errno;
  if (code == 0 && ::fstat(FFd, &FCommitted) != 0) code = errno;
  FOwnsFd = false;
  if (::close(FFd) != 0 && code == 0) code = errno;
  FFd = -1;
  if (code == 0 && ::rename(FTemp.c_str(), FTarget.c_str()) != 0) code = errno;
  if (code != 0) RaiseFileError(FPath, code);
  FTemp.clear();
  SyncFolder(FTarget);
}

void TOutputFile::CommitStream() {
  if (FScratch) {
    const int fd = ::open(FTemp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) RaiseFileError(FTemp, errno);
    uint8_t buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        const int code = n < 0 ? errno : 0;
        ::close(fd);
        if (code != 0) RaiseFileError(FTemp, code);
        break;
      }
      const int code = WriteAll(FFd, buffer, static_cast<size_t>(n));
      if (code != 0) {
        ::close(fd);
        RaiseFileError(FPath, code);
      }
    }
  }
  // Standard output stays open for what follows; the program checks it as it ends.
  if (!FOwnsFd) return;
  FOwnsFd = false;
  const int fd = FFd;
  FFd = -1;
  if (::close(fd) != 0) RaiseFileError(FPath, errno);
}

}  // namespace corvane

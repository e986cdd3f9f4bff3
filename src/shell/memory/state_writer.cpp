#include "shell/memory/state_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <utility>

#include "platform/file_error.h"
#include "platform/output_file.h"

namespace {

// Creates every missing folder of Path's folder, readable by the user only.
void MakeFolders(const std::string& Path) {
  for (size_t slash = Path.find('/', 1); slash != std::string::npos;
       slash = Path.find('/', slash + 1)) {
    const std::string folder = Path.substr(0, slash);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
      corvane::RaiseFileError(folder, errno);
  }
}

// Writes Content to Path now, creating the folder (private to the user) when needed.
void WriteNow(const std::string& Path, const std::string& Content) {
  MakeFolders(Path);
  corvane::TOutputFile file(Path);
  file.Write(reinterpret_cast<const uint8_t*>(Content.data()), Content.size());
  file.Commit();
}

}  // namespace

TStateWriter::TStateWriter() : FThread([this] { Run(); }) {}

TStateWriter::~TStateWriter() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FStop = true;
  }
  FChanged.notify_all();
  FThread.join();
}

void TStateWriter::Put(const std::string& Path,
                       std::function<std::optional<std::string>()> Content) {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FQueue[Path] = std::move(Content);
  }
  FChanged.notify_all();
}

void TStateWriter::Remove(const std::string& Path) {
  // An empty maker stands for the removal.
  Put(Path, {});
}

void TStateWriter::Wait() {
  std::unique_lock<std::mutex> lock(FLock);
  FChanged.wait(lock, [this] { return FQueue.empty() && !FWriting; });
}

std::string TStateWriter::LastError() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FLastError;
}

TStateWriter::TStamp TStateWriter::StampOf(const std::string& Path) {
  struct stat st {};
  if (::stat(Path.c_str(), &st) != 0) return {};
  return {static_cast<unsigned long long>(st.st_ino), static_cast<long long>(st.st_size),
          static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

TStateWriter::TStamp TStateWriter::Written(const std::string& Path) const {
  std::lock_guard<std::mutex> lock(FLock);
  const auto it = FWritten.find(Path);
  return it == FWritten.end() ? TStamp{} : it->second;
}

void TStateWriter::Run() {
  std::unique_lock<std::mutex> lock(FLock);
  for (;;) {
    FChanged.wait(lock, [this] { return FStop || !FQueue.empty(); });
    if (FQueue.empty()) return;  // stopping, nothing left
    auto next = FQueue.begin();
    const std::string path = next->first;
    const std::function<std::optional<std::string>()> content = std::move(next->second);
    FQueue.erase(next);
    FWriting = true;
    lock.unlock();
    std::string error;
    TStamp stamp;
    try {
      if (!content) {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) corvane::RaiseFileError(path, errno);
      } else if (const std::optional<std::string> bytes = content()) {
        WriteNow(path, *bytes);
        stamp = StampOf(path);
      }
    } catch (const std::exception& E) {
      error = E.what();
    }
    lock.lock();
    FWriting = false;
    if (!error.empty()) FLastError = error;
    if (stamp.Size >= 0) FWritten[path] = stamp;
    if (!content) FWritten.erase(path);
    FChanged.notify_all();
  }
}

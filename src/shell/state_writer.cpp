#include "shell/state_writer.h"

#include <sys/stat.h>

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

void TStateWriter::Put(const std::string& Path, std::string Content) {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FQueue[Path] = std::move(Content);
  }
  FChanged.notify_all();
}

void TStateWriter::Wait() {
  std::unique_lock<std::mutex> lock(FLock);
  FChanged.wait(lock, [this] { return FQueue.empty() && !FWriting; });
}

std::string TStateWriter::LastError() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FLastError;
}

void TStateWriter::WriteNow(const std::string& Path, const std::string& Content) {
  MakeFolders(Path);
  corvane::TOutputFile file(Path);
  file.Write(reinterpret_cast<const uint8_t*>(Content.data()), Content.size());
  file.Commit();
}

void TStateWriter::Run() {
  std::unique_lock<std::mutex> lock(FLock);
  for (;;) {
    FChanged.wait(lock, [this] { return FStop || !FQueue.empty(); });
    if (FQueue.empty()) return;  // stopping, nothing left
    auto next = FQueue.begin();
    const std::string path = next->first;
    const std::string content = std::move(next->second);
    FQueue.erase(next);
    FWriting = true;
    lock.unlock();
    std::string error;
    try {
      WriteNow(path, content);
    } catch (const std::exception& E) {
      error = E.what();
    }
    lock.lock();
    FWriting = false;
    if (!error.empty()) FLastError = error;
    FChanged.notify_all();
  }
}

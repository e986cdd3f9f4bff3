#include "shell/documents/file_watcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Every watcher of the process, so that the program can make sure none outlives it.
struct TLiveWatchers {
  std::mutex Lock;
  std::condition_variable Ended;
  int Count = 0;
};

TLiveWatchers& LiveWatchers() {
  static TLiveWatchers live;
  return live;
}

int OpenNotify() {
  return ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
}

TMyThread::TNotifyOpener NotifyOpener = OpenNotify;  // UI thread only

// Without an inotify instance the file is looked at this often.
constexpr int PollIntervalMs = 500;

// What a name in a folder stands for: a deletion, a rename away or another file renamed onto
// the name changes it; writing into the file does not.
struct TFileIdentity {
  bool Exists = false;
  dev_t Device = 0;
  ino_t Inode = 0;
  bool operator==(const TFileIdentity&) const = default;
};

TFileIdentity IdentityOf(const std::string& Path) {
  struct stat info {};
  if (::lstat(Path.c_str(), &info) != 0) return {};
  return {true, info.st_dev, info.st_ino};
}

bool IsFolder(const std::string& Path) {
  struct stat info {};
  return ::stat(Path.empty() ? "." : Path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

class TFd {
 public:
  explicit TFd(int Fd) : FFd(Fd) {}
  ~TFd() {
    if (FFd >= 0) ::close(FFd);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return FFd; }

 private:
  int FFd;
};

}  // namespace

// Calls handed from the watchers to the UI thread. Qt's own cross-thread posting is sound, but
// its locks are invisible to the thread sanitizer; a mutex and an eventfd are not.
class TUiCallQueue {
 public:
  TUiCallQueue() : FEvent(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~TUiCallQueue() {
    if (FEvent >= 0) ::close(FEvent);
  }
  TUiCallQueue(const TUiCallQueue&) = delete;
  TUiCallQueue& operator=(const TUiCallQueue&) = delete;

  // The queue of the running application, made on first use. UI thread only.
  static std::shared_ptr<TUiCallQueue> Instance() {
    static QPointer<QSocketNotifier> notifier;
    static std::weak_ptr<TUiCallQueue> current;
    std::shared_ptr<TUiCallQueue> queue = current.lock();
    if (queue && notifier) return queue;
    QCoreApplication* app = QCoreApplication::instance();
    queue = std::make_shared<TUiCallQueue>();
    if (app == nullptr || queue->FEvent < 0) return nullptr;
    // The notifier belongs to the application and goes with it, calls still queued included
    // (they hold their watchers, which hold the queue).
    notifier = new QSocketNotifier(queue->FEvent, QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [queue] { queue->Run(); });
    QObject::connect(notifier, &QObject::destroyed, [queue] { queue->Take(); });
    current = queue;
    return queue;
  }

  // Any thread.
  void Post(std::function<void()> Call) {
    {
      std::lock_guard<std::mutex> lock(FLock);
      FCalls.push_back(std::move(Call));
    }
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(FEvent, &one, sizeof one);
  }

 private:
  std::vector<std::function<void()>> Take() {
    std::vector<std::function<void()>> calls;
    std::lock_guard<std::mutex> lock(FLock);
    calls.swap(FCalls);
    return calls;
  }

  void Run() {
    uint64_t count;
    [[maybe_unused]] ssize_t n = ::read(FEvent, &count, sizeof count);
    for (std::function<void()>& call : Take()) {
      try {
        call();
      } catch (...) {
        // A watcher's request reports nothing to the user.
      }
    }
  }

  int FEvent;
  std::mutex FLock;
  std::vector<std::function<void()>> FCalls;  // guarded by FLock
};

// Removed (2), renamed old name (4) and renamed new name (5) close the window; added (1) and
// modified (3) do not. The file-name filter of the original never reports folders.
void WalkChangeRecords(const char* Buffer, size_t Length, const std::string& fname,
                       const std::function<bool()>& Stopped, const std::function<void()>& Close) {
  constexpr uint32_t closing = IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
  size_t offset = 0;
  while (offset + sizeof(inotify_event) <= Length) {
    if (Stopped()) break;
    inotify_event record;
    std::memcpy(&record, Buffer + offset, sizeof record);
    const size_t next = offset + sizeof(inotify_event) + record.len;
    if (next > Length) break;
    if ((record.mask & closing) != 0 && (record.mask & IN_ISDIR) == 0) {
      const char* name = Buffer + offset + sizeof(inotify_event);
      // The kernel pads the name with NULs up to the record's length.
      if (strnlen(name, record.len) == fname.size() &&
          std::memcmp(name, fname.data(), fname.size()) == 0)
        Close();
    }
    offset = next;
  }
}

void TMyThread::SetNotifyOpener(TNotifyOpener Opener) {
  NotifyOpener = Opener ? Opener : OpenNotify;
}

TMyThread::TMyThread(QWidget* sender, const QString& aname)
    : fmdi(sender), FOpenNotify(NotifyOpener) {
  // Exact byte compare of names: the file system's own encoding, no folding.
  const std::string path = QFile::encodeName(aname).toStdString();
  const size_t slash = path.rfind('/');
  fdir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  fname = slash == std::string::npos ? path : path.substr(slash + 1);
  FStopEvent = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

TMyThread::~TMyThread() {
  if (FStopEvent >= 0) ::close(FStopEvent);
}

std::weak_ptr<TMyThread> TMyThread::Create(QWidget* sender, const QString& aname) {
  std::shared_ptr<TMyThread> self(new TMyThread(sender, aname));
  self->FUiCalls = TUiCallQueue::Instance();
  TLiveWatchers& live = LiveWatchers();
  {
    std::lock_guard<std::mutex> lock(live.Lock);
    ++live.Count;
  }
  auto body = [self]() mutable {
    try {
      self->Execute();
    } catch (...) {
      // A watcher reports nothing to the user; the window merely stays unwatched.
    }
    // The watcher goes on the UI thread, where its window reference lives: a weak reference
    // must not be dropped on one thread while its object dies on another.
    if (std::shared_ptr<TUiCallQueue> calls = self->FUiCalls)
      calls->Post([last = std::move(self)] {});
    self.reset();
    TLiveWatchers& live = LiveWatchers();
    std::lock_guard<std::mutex> lock(live.Lock);
    --live.Count;
    live.Ended.notify_all();
  };
  try {
    std::thread(std::move(body)).detach();
  } catch (...) {
    std::lock_guard<std::mutex> lock(live.Lock);
    --live.Count;
    throw;
  }
  return self;
}

void TMyThread::Terminate() {
  FTerminated.store(true, std::memory_order_release);
  {
    // Taking the lock orders the flag before a waiter's test-then-sleep.
    std::lock_guard<std::mutex> lock(FSyncLock);
  }
  FSyncDone.notify_all();
  if (FStopEvent >= 0) {
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(FStopEvent, &one, sizeof one);
  }
}

int TMyThread::LiveCount() {
  TLiveWatchers& live = LiveWatchers();
  std::lock_guard<std::mutex> lock(live.Lock);
  return live.Count;
}

bool TMyThread::WaitForAll(int TimeoutMs) {
  TLiveWatchers& live = LiveWatchers();
  std::unique_lock<std::mutex> lock(live.Lock);
  return live.Ended.wait_for(lock, std::chrono::milliseconds(TimeoutMs),
                             [&live] { return live.Count == 0; });
}

void TMyThread::Execute() {
  if (FStopEvent < 0) return;
  // Name changes plus last-write changes, as the original's filter 0x11. Subfolders need no
  // watch of their own: their names carry a separator and never equal fname.
  constexpr uint32_t filter =
      IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_ONLYDIR;
  {
    const TFd notify(FOpenNotify());
    if (notify.Get() >= 0) {
      if (::inotify_add_watch(notify.Get(), fdir.c_str(), filter) >= 0) {
        WatchChanges(notify.Get());
        return;
      }
      // Out of watches (a limit of the user's, not of this folder): watched the slower way.
      if (errno != ENOSPC && errno != ENOMEM) return;
    }
  }
  // No instance to be had: a window is never left unwatched for that.
  WatchByPolling();
}

void TMyThread::WatchChanges(int Notify) {
  FWatching.store(true, std::memory_order_release);
  alignas(inotify_event) char buffer[1024];
  while (!Terminated()) {
    pollfd fds[2] = {{Notify, POLLIN, 0}, {FStopEvent, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (Terminated()) break;
    const ssize_t n = ::read(Notify, buffer, sizeof buffer);
    // Nothing read: a wake-up without records, or a batch the kernel dropped on overflow.
    if (n <= 0) continue;
    WalkChangeRecords(
        buffer, static_cast<size_t>(n), fname, [this] { return Terminated(); },
        [this] { SynchronizeCloseRequest(); });
  }
  FWatching.store(false, std::memory_order_release);
}

void TMyThread::WatchByPolling() {
  // A folder that cannot be watched ends the watcher, as with inotify.
  if (!IsFolder(fdir)) return;
  const std::string path = fdir + fname;
  TFileIdentity seen = IdentityOf(path);
  FPolling.store(true, std::memory_order_release);
  FWatching.store(true, std::memory_order_release);
  while (!Terminated()) {
    pollfd stop{FStopEvent, POLLIN, 0};
    if (::poll(&stop, 1, PollIntervalMs) < 0 && errno != EINTR) break;
    if (Terminated()) break;
    const TFileIdentity now = IdentityOf(path);
    if (now == seen) continue;
    seen = now;
    SynchronizeCloseRequest();
  }
  FWatching.store(false, std::memory_order_release);
  FPolling.store(false, std::memory_order_release);
}

void TMyThread::SynchronizeCloseRequest() {
  {
    std::lock_guard<std::mutex> lock(FSyncLock);
    FSyncRan = false;
  }
  if (!FUiCalls || Terminated()) return;
  std::shared_ptr<TMyThread> self = shared_from_this();
  FUiCalls->Post([self] {
    self->CloseRequest();
    {
      std::lock_guard<std::mutex> lock(self->FSyncLock);
      self->FSyncRan = true;
    }
    self->FSyncDone.notify_all();
  });
  // A stop request ends the wait too: a window that is closing, or a program that is ending,
  // never waits for this watcher, so neither can deadlock with it.
  std::unique_lock<std::mutex> lock(FSyncLock);
  FSyncDone.wait(lock, [this] { return FSyncRan || Terminated(); });
}

void TMyThread::ExpectOwnFile(const struct stat& Written) {
  FOwnFile = Written;
}

// Inode numbers are reused, so the content's time and size must match too; a rename keeps both.
bool TMyThread::OwnFileInPlace() const {
  if (!FOwnFile) return false;
  struct stat now {};
  if (::lstat((fdir + fname).c_str(), &now) != 0) return false;
  return now.st_dev == FOwnFile->st_dev && now.st_ino == FOwnFile->st_ino &&
         now.st_size == FOwnFile->st_size && now.st_mtim.tv_sec == FOwnFile->st_mtim.tv_sec &&
         now.st_mtim.tv_nsec == FOwnFile->st_mtim.tv_nsec;
}

void TMyThread::CloseRequest() {
  if (Terminated()) return;
  // Runs on the UI thread, as the window's saves do: a save has set FOwnFile before the
  // request of its own rename can run.
  if (OwnFileInPlace()) return;
  if (fmdi) fmdi->close();
}

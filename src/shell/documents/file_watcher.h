#pragma once
// TMyThread: watches the folder of a document window's file and closes the window when the
// file is deleted, renamed away, or replaced by another file renamed to its name.
#include <sys/stat.h>

#include <QPointer>
#include <QString>
#include <QWidget>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// Walks one batch of inotify records as read() delivered them and calls Close for each record
// that removes the file named fname or renames it (away or onto it). Stopped is asked before
// each record; the walk ends when it answers true.
void WalkChangeRecords(const char* Buffer, size_t Length, const std::string& fname,
                       const std::function<bool()>& Stopped, const std::function<void()>& Close);

class TUiCallQueue;

class TMyThread : public std::enable_shared_from_this<TMyThread> {
 public:
  // Starts a watcher for the file aname (full path) that closes sender on the UI thread. The
  // watcher frees itself when it ends (on the UI thread); the result only lets the caller
  // reach it meanwhile. Call on the UI thread, with the application object in place.
  static std::weak_ptr<TMyThread> Create(QWidget* sender, const QString& aname);

  ~TMyThread();
  TMyThread(const TMyThread&) = delete;
  TMyThread& operator=(const TMyThread&) = delete;

  // Asks the watcher to stop and wakes it; never waits for it. Any thread.
  void Terminate();
  bool Terminated() const { return FTerminated.load(std::memory_order_acquire); }
  // True while the folder is being watched.
  bool Watching() const { return FWatching.load(std::memory_order_acquire); }
  // True while the file is watched by looking at it from time to time, for want of an inotify
  // instance (a user may hold 128 in all, every program together).
  bool Polling() const { return FPolling.load(std::memory_order_acquire); }

  // How watchers created from now on get their inotify instance: a descriptor, or -1 with errno
  // set. nullptr restores inotify_init1. UI thread only.
  using TNotifyOpener = int (*)();
  static void SetNotifyOpener(TNotifyOpener Opener);

  // The window itself has just put Written at the file's name (a save renamed over it): a
  // change that leaves exactly that file there is its own and closes nothing. UI thread only,
  // like the close request that reads it.
  void ExpectOwnFile(const struct stat& Written);

  const std::string& FileName() const { return fname; }
  const std::string& Folder() const { return fdir; }

  // Watchers that have not ended yet, in the whole process.
  static int LiveCount();
  // Waits until every watcher has ended or the time is up; true when none is left. Called at
  // exit after every window is gone, so that no watcher outlives the program's objects.
  static bool WaitForAll(int TimeoutMs);

 private:
  TMyThread(QWidget* sender, const QString& aname);
  void Execute();
  void WatchChanges(int Notify);
  void WatchByPolling();
  // Runs CloseRequest on the UI thread and waits until it has run or the watcher is stopped.
  void SynchronizeCloseRequest();
  void CloseRequest();
  bool OwnFileInPlace() const;

  // The file's name and folder (with a trailing '/'), as the file system's bytes.
  std::string fname;
  std::string fdir;
  QPointer<QWidget> fmdi;                  // used, and dropped, on the UI thread only
  std::shared_ptr<TUiCallQueue> FUiCalls;  // how the watcher reaches the UI thread
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FWatching{false};
  std::atomic<bool> FPolling{false};
  TNotifyOpener FOpenNotify;            // copied at creation, on the UI thread
  std::optional<struct stat> FOwnFile;  // UI thread only
  int FStopEvent = -1;                  // eventfd written by Terminate

  std::mutex FSyncLock;
  std::condition_variable FSyncDone;
  bool FSyncRan = false;  // guarded by FSyncLock
};

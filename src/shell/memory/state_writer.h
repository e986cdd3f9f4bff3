#pragma once
// TStateWriter: writes the program's state files away from the user-interface thread, so that
// a slow disk never stalls a key press. Each file is written whole through TOutputFile; of the
// contents handed in for one file while a write is under way only the latest is written. The
// content is made on the writer's thread too, so the caller hands over only how to make it.
// A failed write (full disk, size limit) leaves the previous file as it was and is only
// recorded: remembering state is never worth an error box.
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class TStateWriter {
 public:
  TStateWriter();
  // Writes what is still waiting, then ends the thread.
  ~TStateWriter();
  TStateWriter(const TStateWriter&) = delete;
  TStateWriter& operator=(const TStateWriter&) = delete;

  // Queues Content, which makes the bytes for Path on the writer's thread, replacing what was
  // queued earlier and not yet taken; nullopt from it leaves the file as it is. It must use
  // nothing the caller changes meanwhile.
  void Put(const std::string& Path, std::function<std::optional<std::string>()> Content);
  // Queues the removal of Path in the same order as the writes.
  void Remove(const std::string& Path);
  // Returns once everything queued before the call is on disk (or failed).
  void Wait();
  // The message of the latest failure; empty when none.
  std::string LastError() const;

  // What identifies one version of a file on disk: a replaced file is a new inode.
  struct TStamp {
    unsigned long long Inode = 0;
    long long Size = -1;
    long long ModifiedNs = 0;
    bool operator==(const TStamp&) const = default;
  };
  // Path's stamp now (Size -1: no file).
  static TStamp StampOf(const std::string& Path);
  // The stamp of the latest version this writer wrote to Path (Size -1: none yet).
  TStamp Written(const std::string& Path) const;

 private:
  void Run();

  mutable std::mutex FLock;
  std::condition_variable FChanged;
  std::map<std::string, std::function<std::optional<std::string>()>> FQueue;
  bool FWriting = false;
  bool FStop = false;
  std::string FLastError;
  std::map<std::string, TStamp> FWritten;
  std::thread FThread;
};

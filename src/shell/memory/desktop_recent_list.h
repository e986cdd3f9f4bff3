#pragma once
// TDesktopRecentList: the desktop's shared list of recently used files, the freedesktop
// recently-used.xbel under $XDG_DATA_HOME, which file managers and file dialogs offer. Adding
// a file adds or updates this program's part only: the file's bookmark with this program's
// application entry. Every other byte of the list stays as it was, and the list is replaced
// whole, atomically. A list that is not well-formed is left alone. The list is read and written
// on a thread of its own: another program's large list or a slow disk never delays opening.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/memory/state_writer.h"

class TDesktopRecentList {
 public:
  explicit TDesktopRecentList(const QString& FileName);

  // $XDG_DATA_HOME/recently-used.xbel.
  static QString DefaultFileName();

  // Records that Path was opened now; the list follows shortly, and at the latest when this
  // object goes.
  void Add(const QString& Path);
  // Returns once the list holds every Add made before the call (or its write failed).
  void Wait() { FWriter.Wait(); }
  // The message of the latest failed write; empty when none.
  std::string LastError() const { return FWriter.LastError(); }

  // The list's new content after Path was opened at Now; empty when Content is not a list that
  // can be changed safely. Content empty: a new list.
  static QByteArray Added(const QByteArray& Content, const QString& Path, const QDateTime& Now);

 private:
  // On the writer's thread: the list with every waiting Add, or nullopt to leave it alone.
  std::optional<std::string> Updated();

  const QString FFileName;
  std::mutex FLock;
  std::vector<std::pair<QString, QDateTime>> FPending;
  // Last: its thread, which uses the members above, ends first.
  TStateWriter FWriter;
};

#pragma once
// TDesktopRecentList: the desktop's shared list of recently used files, the freedesktop
// recently-used.xbel under $XDG_DATA_HOME, which file managers and file dialogs offer. Adding
// a file adds or updates this program's part only: the file's bookmark with this program's
// application entry. Every other byte of the list stays as it was, and the list is replaced
// whole, atomically. A list that is not well-formed is left alone.
#include <QByteArray>
#include <QDateTime>
#include <QString>

class TDesktopRecentList {
 public:
  explicit TDesktopRecentList(const QString& FileName);

  // $XDG_DATA_HOME/recently-used.xbel.
  static QString DefaultFileName();

  // Records that Path was opened now. Raises when the list cannot be written.
  void Add(const QString& Path);

  // The list's new content after Path was opened at Now; nullopt-like empty result when
  // Content is not a list that can be changed safely. Content empty: a new list.
  static QByteArray Added(const QByteArray& Content, const QString& Path, const QDateTime& Now);

 private:
  QString FFileName;
};

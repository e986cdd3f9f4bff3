#pragma once
// TRecentFiles: the files opened lately, most recent first, as the position store knows them by
// their last opening. Every opened file is also recorded in the desktop's shared list
// (TDesktopRecentList). The frame shows them (TRecentFilesMenu).
#include <QObject>
#include <QStringList>

class TPositionStore;
class TDesktopRecentList;

class TRecentFiles : public QObject {
 public:
  static constexpr int MenuSize = 10;

  // Reads Store (none: no files); DesktopList, when given, is told of every file opened while
  // this object lives.
  TRecentFiles(TPositionStore* Store, TDesktopRecentList* DesktopList);
  ~TRecentFiles() override;

  // Tells the program's instance that Path was opened (nothing without one).
  static void Opened(const QString& Path);

  // The last MenuSize files that still exist, most recent first.
  QStringList Files() const;

 private:
  TPositionStore* FStore;
  TDesktopRecentList* FDesktopList;
};

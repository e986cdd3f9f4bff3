#pragma once
// TRecentFiles: the files opened lately. The frame's Open tool button gets a drop-down arrow
// with the last ten that still exist, most recent first; choosing one opens it as Open would.
// Every opened file is also recorded in the desktop's shared list (TDesktopRecentList).
#include <QMenu>
#include <QObject>
#include <QStringList>
#include <memory>

class TMainForm;
class TPositionStore;
class TDesktopRecentList;

class TRecentFiles : public QObject {
 public:
  static constexpr int MenuSize = 10;

  // Gives Form's Open button its menu (owned by Form; this object must not outlive it), filled from
  // Store (the files by their last opening); DesktopList, when given, is told of every file opened
  // while this object lives.
  TRecentFiles(TMainForm& Form, TPositionStore* Store, TDesktopRecentList* DesktopList);
  ~TRecentFiles() override;

  // Tells the program's instance that Path was opened (nothing without one).
  static void Opened(const QString& Path);

  // The paths the menu lists now.
  QStringList Files() const;
  QMenu* Menu() const { return FMenu; }

 private:
  void Fill();

  TMainForm& FForm;
  TPositionStore* FStore;
  TDesktopRecentList* FDesktopList;
  QMenu* FMenu;
};

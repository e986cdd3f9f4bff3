#pragma once
// TRecentFilesMenu: the frame's Open tool button gets a drop-down arrow with the recent files
// (TRecentFiles), filled each time it opens; choosing one opens it as Open would.
#include <QMenu>
#include <QObject>

class TMainForm;
class TRecentFiles;

class TRecentFilesMenu : public QObject {
 public:
  // Gives Form's Open button its menu (owned by Form; this object must not outlive Form or
  // Files).
  TRecentFilesMenu(TMainForm& Form, const TRecentFiles& Files);

  QMenu* Menu() const { return FMenu; }

 private:
  void Fill();

  TMainForm& FForm;
  const TRecentFiles& FFiles;
  QMenu* FMenu;
};

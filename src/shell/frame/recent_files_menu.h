#pragma once
// TRecentFilesMenu: the frame's Open tool button gets a drop-down arrow with the recent files
// (TRecentFiles), filled each time it opens; choosing one opens it as Open would. Ctrl+Shift+O
// opens it from the keyboard, since the tool bar's buttons take no focus.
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
  // Opens the list under the Open button with its first file chosen, as the key does.
  void Popup();

 private:
  void Fill();

  TMainForm& FForm;
  const TRecentFiles& FFiles;
  QMenu* FMenu;
};

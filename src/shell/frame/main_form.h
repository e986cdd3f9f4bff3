#pragma once
// TMainForm: the MDI frame. It holds the document windows, the tool bar, the tab bar of the
// windows and the status bar, and runs the program's fifteen actions.
#include <QAction>
#include <QFileDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMetaObject>
#include <QRect>
#include <QStatusBar>
#include <QStringList>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <memory>
#include <optional>
#include <vector>

#include "shell/frame/drop_file_target.h"
#include "shell/frame/form_tabs_bar.h"
#include "shell/frame/mdi_window_keys.h"

class TAboutBox1;
class TCloseGuard;
class TFullScreen;
class TMDIChild;

// The extension of Path: from the last "." of its last component, dot included; empty if none.
QString ExtractFileExt(const QString& Path);
// Equal ignoring the case of the letters A to Z only.
bool SameText(const QString& A, const QString& B);

// The rectangles of the MDI tile command for Count windows (topmost first) in Client:
// horizontal stacks them top to bottom, vertical puts them side by side; a grid when more.
std::vector<QRect> MdiTileRects(int Count, const QRect& Client, bool Horizontal);

class TMainForm : public QMainWindow {
 public:
  explicit TMainForm(QWidget* Parent = nullptr);
  ~TMainForm() override;

  // The single road from a path to a document window; paths not ending in ".pdf" are skipped.
  // InitialPage: the 0-based page to show first (past the end: the last page).
  void OpenChildWindow(const QString& Path, std::optional<int> InitialPage = std::nullopt);
  // Tiles the document windows in the current tile mode when more than one exists.
  void TileChildren();

  void FileNew1Execute();
  void FileOpen1Execute();
  void FileExit1Execute();
  void HelpAbout1Execute();
  void WindowCascade1Execute();
  void WindowTileHorizontal1Execute();
  void WindowTileVertical1Execute();
  void DropFileTarget1Drop(const QStringList& Files);

  void SetAboutBox(TAboutBox1* AboutBox) { FAboutBox = AboutBox; }
  // A new Open dialog, set up as the frame's component.
  std::unique_ptr<QFileDialog> OpenDialog();
  QList<TMDIChild*> MDIChildren() const;
  int MDIChildCount() const { return static_cast<int>(MDIChildren().size()); }
  TMDIChild* ActiveMDIChild() const;
  bool TileHorizontal() const { return FTileHorizontal; }
  // Brings the actions' enabled states up to date; runs by itself once the program is idle
  // after a change.
  void UpdateActions();

  // Components.
  QToolBar* ToolBar2;
  TFormTabsBar* FormTabsBar1;
  QMdiArea* MdiArea;
  QStatusBar* StatusBar;
  TDropFileTarget* DropFileTarget1;
  QToolButton* ToolButton1;
  QToolButton* ToolButton8;
  QToolButton* ToolButton10;
  QToolButton* ToolButton11;
  QToolButton* ToolButton3;

  QAction* FileNew1;
  QAction* FileOpen1;
  QAction* FileClose1;
  QAction* FileSave1;
  QAction* FileSaveAs1;
  QAction* FileExit1;
  QAction* EditCut1;
  QAction* EditCopy1;
  QAction* EditPaste1;
  QAction* WindowCascade1;
  QAction* WindowTileHorizontal1;
  QAction* WindowTileVertical1;
  QAction* WindowMinimizeAll1;
  QAction* HelpAbout1;
  // Keys beyond the action list: close, next and previous document window.
  TMdiWindowKeys* MdiWindowKeys;
  // F11: the active document alone on the whole screen.
  TFullScreen* FullScreen;
  // Every action, in the order of the action list.
  QList<QAction*> ActionList1() const;

 protected:
  QMenu* createPopupMenu() override { return nullptr; }

 private:
  void BuildActions();
  void BuildToolBar();
  void Tile(bool Horizontal);
  void ScheduleUpdateActions();
  void FocusChanged(QWidget* Now);
  QWidget* FocusedEdit() const;

  TAboutBox1* FAboutBox = nullptr;
  TCloseGuard* FCloseGuard = nullptr;
  QString FOpenFolder;
  bool FTileHorizontal = true;
  QTimer FUpdateTimer;
  QMetaObject::Connection FEditWatch;
};

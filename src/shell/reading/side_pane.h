#pragma once
// TSidePane: the side pane of a document window, beside its page view: 目次, the document's
// outline as a tree, ページ, the pages as thumbnails, 注釈, the document's marks, and 検索結果,
// the hits of the find bar's search, which a search brings up. F9 and the
// page's context menu open and close it; F6 moves the focus between the pane and the page. Until it
// is first opened the window is left exactly as it was: the pane's widgets, models and splitter are
// made then. It talks to the page view only through its page-changing calls and ViewChanged,
// and to the view's markup tool for the marks.
#include <QAction>
#include <QListView>
#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <memory>

#include "shell/reading/search_results_panel.h"

namespace corvane {
class TPdfControl;
}
class TOutlineModel;
class TThumbnailModel;
class TMarksModel;

// sptSignatures only where the document is signed, hence last.
enum TSidePaneTab { sptOutline = 0, sptPages = 1, sptMarks = 2, sptResults = 3, sptSignatures = 4 };

// What the pane shows: the state of one window, and the session's default for new windows.
struct TSidePaneState {
  bool Open = false;
  TSidePaneTab Tab = sptOutline;
  int Width = 220;
};

class TSidePane : public QObject {
 public:
  ~TSidePane() override;
  // Adds the pane's actions to Window (which owns the pane); opens it when the session's
  // default says so.
  TSidePane(QMdiSubWindow& Window, corvane::TPdfControl& Control);

  // The pane of a document window, or nullptr.
  static TSidePane* Of(const QWidget* Window);
  // The last choice a user made in any window, for the next windows of this session.
  static TSidePaneState& SessionDefault();

  // The setters change this window only; the user's own toggles, tab switches and drags also
  // become the session's default.
  bool IsOpen() const { return FState.Open; }
  void SetOpen(bool Open);
  // The tab shown while open: a document without an outline shows ページ whatever this says.
  TSidePaneTab Tab() const;
  void SetTab(TSidePaneTab Tab);
  int PaneWidth() const;
  void SetPaneWidth(int Width);

  // Moves the focus from the page to the pane's list or tree and back; false when closed.
  bool SwitchFocus();

  QAction* ToggleAction;
  QAction* SwitchFocusAction;
  // After each change the reader makes: opening, closing, a tab switch, a drag.
  std::function<void()> OnUserChange;

  // Made when the pane first opens; nullptr until then.
  QTabWidget* Tabs() const { return FTabs; }
  QTreeView* OutlineView() const { return FOutlineView.data(); }
  QListView* PageView() const { return FPageView.data(); }
  TOutlineModel* OutlineModel() const { return FOutline.get(); }
  TThumbnailModel* ThumbnailModel() const { return FThumbnails.get(); }
  QListView* MarksView() const { return FMarksView.data(); }
  TMarksModel* MarksModel() const { return FMarks.get(); }
  TSearchResultsPanel* ResultsPanel() const { return FResultsPanel.data(); }

 private:
  void Build();
  void BindDocument();
  void ShowTab();
  void FollowPage();
  void MarkCurrent();
  void MarkOutline(int Page);
  void UpdateVisibleThumbnails();
  void GoToEntry(const QModelIndex& Index);
  void GoToMark(const QModelIndex& Index);
  void UserChanged();
  // A search began: the pane opens on its hits.
  void ShowResults();
  // The search ended with its bar: the pane is again as it was before.
  void EndResults();

  QMdiSubWindow& FWindow;
  corvane::TPdfControl& FControl;
  TSidePaneState FState;
  QSplitter* FSplitter = nullptr;
  QTabWidget* FTabs = nullptr;
  // Children of the window, which may take them apart before this object.
  QPointer<QTreeView> FOutlineView;
  QPointer<QListView> FPageView;
  QPointer<QListView> FMarksView;
  QPointer<TSearchResultsPanel> FResultsPanel;
  // Unparented: the views are given no model before these go.
  std::unique_ptr<TOutlineModel> FOutline;
  std::unique_ptr<TThumbnailModel> FThumbnails;
  std::unique_ptr<TMarksModel> FMarks;
  // The document the models read; they are made again when the view loads another.
  const void* FBoundDocument = nullptr;
  int FShownPage = -1;
  QTimer FMarkTimer;
  bool FApplying = false;
  bool FOpening = false;
  // The pane was opened for a search's hits and the reader has not opened or closed it since;
  // the tab shown before them.
  bool FOpenedForResults = false;
  TSidePaneTab FTabBeforeResults = sptOutline;
};

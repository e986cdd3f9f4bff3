#include "shell/reading/side_pane.h"

#include <QApplication>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "control/markup_tool.h"
#include "control/pdf_control.h"
#include "core/outline.h"
#include "shell/app/application.h"
#include "shell/reading/find_bar.h"
#include "shell/reading/marks_model.h"
#include "shell/reading/outline_model.h"
#include "shell/reading/quiet_list_view.h"
#include "shell/reading/search_results_panel.h"
#include "shell/reading/signatures_model.h"
#include "shell/reading/thumbnail_model.h"
#include "shell/reading/view_commands.h"

using corvane::TPdfControl;

namespace {

const char* const PaneProperty = "corvaneSidePane";
constexpr int MinimumWidth = 80;
// Pictures wait this long after a page turn: a held key turns pages at the page view's own
// speed, and the list catches up once the key is let go.
constexpr int PageTurnPauseMs = 150;
// The marks follow the page this long after the last turn, for the same reason.
constexpr int MarkDelayMs = 80;

}  // namespace

TSidePaneState& TSidePane::SessionDefault() {
  static TSidePaneState state;
  return state;
}

TSidePane::TSidePane(QMdiSubWindow& Window, TPdfControl& Control)
    : QObject(&Window), FWindow(Window), FControl(Control), FState(SessionDefault()) {
  Window.setProperty(PaneProperty, QVariant::fromValue(static_cast<QObject*>(this)));
  const bool open = FState.Open;
  FState.Open = false;

  ToggleAction = new QAction(QStringLiteral("サイドパネル"), this);
  ToggleAction->setObjectName(QStringLiteral("ViewSidePane"));
  ToggleAction->setCheckable(true);
  SetActionHint(*ToggleAction,
                QStringLiteral("サイドパネル|目次とページの一覧を表示または非表示にする"));
  ToggleAction->setShortcut(QKeySequence(Qt::Key_F9));
  ToggleAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  Window.addAction(ToggleAction);
  connect(ToggleAction, &QAction::triggered, this, [this](bool Checked) {
    RunCommand([&] {
      FOpenedForResults = false;
      SetOpen(Checked);
      UserChanged();
    });
  });

  // Enabled only while the pane is open: otherwise F6 stays the page's (its form fields').
  SwitchFocusAction = new QAction(this);
  SwitchFocusAction->setObjectName(QStringLiteral("ViewSidePaneFocus"));
  SwitchFocusAction->setShortcut(QKeySequence(Qt::Key_F6));
  SwitchFocusAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  SwitchFocusAction->setEnabled(false);
  Window.addAction(SwitchFocusAction);
  connect(SwitchFocusAction, &QAction::triggered, this, [this] { SwitchFocus(); });

  connect(&Control, &TPdfControl::ViewChanged, this, [this] { FollowPage(); });
  FMarkTimer.setSingleShot(true);
  FMarkTimer.setInterval(MarkDelayMs);
  connect(&FMarkTimer, &QTimer::timeout, this, [this] { MarkCurrent(); });
  if (TViewCommands* commands = TViewCommands::Of(&Window)) {
    commands->AddMenuAction(ToggleAction);
    // The bar and the pane are both the window's: either may go first as it closes.
    commands->FindBar()->OnSearchStarted = [pane = QPointer<TSidePane>(this)] {
      if (pane) pane->ShowResults();
    };
    commands->FindBar()->OnClosed = [pane = QPointer<TSidePane>(this)] {
      if (pane) pane->EndResults();
    };
  }
  if (open) SetOpen(true);
}

TSidePane::~TSidePane() {
  if (FOutlineView) FOutlineView->setModel(nullptr);
  if (FPageView) FPageView->setModel(nullptr);
  if (FMarksView) FMarksView->setModel(nullptr);
}

TSidePane* TSidePane::Of(const QWidget* Window) {
  if (Window == nullptr) return nullptr;
  return dynamic_cast<TSidePane*>(Window->property(PaneProperty).value<QObject*>());
}

void TSidePane::SetOpen(bool Open) {
  if (Open == FState.Open) return;
  if (!Open) FState.Width = PaneWidth();
  FState.Open = Open;
  ToggleAction->setChecked(Open);
  SwitchFocusAction->setEnabled(Open);
  if (Open) {
    // Moving the window's content into the splitter takes the focus from it: it goes back.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    FOpening = true;
    Build();
    if (focus && !focus->hasFocus()) focus->setFocus(Qt::OtherFocusReason);
    FTabs->show();
    SetPaneWidth(FState.Width);
    FShownPage = -1;
    BindDocument();
    ShowTab();
    FOpening = false;
    // The marks need the entries' pages, which take a long document a while to find: they
    // come once the first level is on the screen.
    QTimer::singleShot(0, this, [this] { FollowPage(); });
  } else if (FTabs) {
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && FTabs->isAncestorOf(focus)) FControl.setFocus(Qt::OtherFocusReason);
    FTabs->hide();
  }
}

TSidePaneTab TSidePane::Tab() const {
  return FState.Tab;
}

void TSidePane::SetTab(TSidePaneTab Tab) {
  FState.Tab = Tab;
  if (FState.Open) ShowTab();
}

int TSidePane::PaneWidth() const {
  if (FState.Open && FSplitter && FTabs->width() > 0 && FSplitter->sizes().value(0) > 0)
    return FSplitter->sizes().value(0);
  return FState.Width;
}

void TSidePane::SetPaneWidth(int Width) {
  FState.Width = std::max(MinimumWidth, Width);
  if (!FSplitter || !FState.Open) return;
  const QList<int> sizes = FSplitter->sizes();
  const int total = std::max(sizes.value(0) + sizes.value(1), FSplitter->width());
  FSplitter->setSizes({FState.Width, std::max(1, total - FState.Width)});
}

bool TSidePane::SwitchFocus() {
  if (!FState.Open || !FTabs) return false;
  QWidget* focus = QApplication::focusWidget();
  if (focus != nullptr && (focus == FTabs || FTabs->isAncestorOf(focus)))
    FControl.setFocus(Qt::ShortcutFocusReason);
  else
    FTabs->currentWidget()->setFocus(Qt::ShortcutFocusReason);
  return true;
}

void TSidePane::Build() {
  if (FSplitter) return;
  QWidget* content = FWindow.widget();
  FSplitter = new QSplitter(Qt::Horizontal, &FWindow);
  FSplitter->setObjectName(QStringLiteral("SidePaneSplitter"));
  FSplitter->setChildrenCollapsible(false);

  FTabs = new QTabWidget(FSplitter);
  FTabs->setObjectName(QStringLiteral("SidePane"));
  FTabs->setAccessibleName(QStringLiteral("サイドパネル"));
  FTabs->setDocumentMode(true);
  FTabs->setMinimumWidth(MinimumWidth);

  FOutlineView = new QTreeView(FTabs);
  FOutlineView->setObjectName(QStringLiteral("OutlineView"));
  FOutlineView->setAccessibleName(QStringLiteral("目次"));
  FOutlineView->setHeaderHidden(true);
  FOutlineView->setUniformRowHeights(true);
  FOutlineView->setSelectionMode(QAbstractItemView::SingleSelection);
  FOutlineView->setEditTriggers(QAbstractItemView::NoEditTriggers);

  FPageView = new TQuietListView(FTabs);
  FPageView->setObjectName(QStringLiteral("PageThumbnails"));
  FPageView->setAccessibleName(QStringLiteral("ページ"));
  FPageView->setViewMode(QListView::IconMode);
  FPageView->setFlow(QListView::TopToBottom);
  FPageView->setWrapping(false);
  FPageView->setMovement(QListView::Static);
  FPageView->setResizeMode(QListView::Adjust);
  FPageView->setUniformItemSizes(true);
  FPageView->setIconSize(QSize(TThumbnailModel::BoxWidth, TThumbnailModel::BoxHeight));
  FPageView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  FPageView->setSelectionMode(QAbstractItemView::SingleSelection);
  FPageView->setEditTriggers(QAbstractItemView::NoEditTriggers);

  FMarksView = new TQuietListView(FTabs);
  FMarksView->setObjectName(QStringLiteral("MarksView"));
  FMarksView->setAccessibleName(QStringLiteral("注釈"));
  FMarksView->setSelectionMode(QAbstractItemView::SingleSelection);
  FMarksView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FMarksView->setWordWrap(true);

  FTabs->addTab(FOutlineView, QStringLiteral("目次"));
  FTabs->addTab(FPageView, QStringLiteral("ページ"));
  FTabs->addTab(FMarksView, QStringLiteral("注釈"));
  if (TViewCommands* commands = TViewCommands::Of(&FWindow)) {
    FResultsPanel = new TSearchResultsPanel(commands->FindBar()->Results(), FTabs);
    FTabs->addTab(FResultsPanel, QStringLiteral("検索結果"));
  }
  // Last, since only signed documents have it: the other tabs keep their places.
  TSignaturesModel::AddTab(*FTabs, FWindow, FControl);
  FSplitter->addWidget(FTabs);
  FSplitter->addWidget(content);
  FSplitter->setStretchFactor(0, 0);
  FSplitter->setStretchFactor(1, 1);
  FWindow.setWidget(FSplitter);
  // Moved into the splitter, the window's content is hidden until shown again.
  content->show();
  FSplitter->show();

  connect(FTabs, &QTabWidget::currentChanged, this, [this](int Index) {
    if (Index < 0 || FApplying) return;
    if (FState.Tab != sptResults) FTabBeforeResults = FState.Tab;
    FState.Tab = static_cast<TSidePaneTab>(Index);
    UserChanged();
    MarkCurrent();
  });
  connect(FSplitter, &QSplitter::splitterMoved, this, [this] {
    FState.Width = PaneWidth();
    UserChanged();
  });
  for (auto signal : {&QAbstractItemView::clicked, &QAbstractItemView::activated}) {
    connect(FOutlineView, signal, this, [this](const QModelIndex& Index) { GoToEntry(Index); });
    connect(FPageView, signal, this, [this](const QModelIndex& Index) {
      RunCommand([&] { FControl.SetPageIndex(Index.row()); });
    });
    connect(FMarksView, signal, this, [this](const QModelIndex& Index) { GoToMark(Index); });
  }
  QScrollBar* bar = FPageView->verticalScrollBar();
  connect(bar, &QScrollBar::valueChanged, this, [this] { UpdateVisibleThumbnails(); });
  connect(bar, &QScrollBar::rangeChanged, this, [this] { UpdateVisibleThumbnails(); });
}

void TSidePane::BindDocument() {
  corvane::TPdfDocument& document = FControl.Document();
  const void* bound = document.Active() ? static_cast<const void*>(document.Handle()) : nullptr;
  if (bound == FBoundDocument && (bound == nullptr || FOutline)) return;
  FBoundDocument = bound;
  FOutlineView->setModel(nullptr);
  FPageView->setModel(nullptr);
  FMarksView->setModel(nullptr);
  FOutline.reset();
  FThumbnails.reset();
  FMarks.reset();
  FShownPage = -1;
  if (bound == nullptr) {
    FTabs->setTabEnabled(sptOutline, false);
    return;
  }
  FOutline = std::make_unique<TOutlineModel>(document);
  FThumbnails = std::make_unique<TThumbnailModel>(document);
  FOutlineView->setModel(FOutline.get());
  FPageView->setModel(FThumbnails.get());
  FMarks = std::make_unique<TMarksModel>(document, FControl.MarkupTool());
  FMarksView->setModel(FMarks.get());
  // Entries that start open are shown expanded as they are read.
  connect(FOutline.get(), &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex& Parent, int First, int Last) {
            for (int row = First; row <= Last; ++row) {
              const QModelIndex at = FOutline->index(row, 0, Parent);
              if (FOutline->Item(at)->IsOpen()) FOutlineView->expand(at);
            }
          });
  // The first slice now rather than at the view's next layout.
  if (FOutline->canFetchMore({})) FOutline->fetchMore({});
  FTabs->setTabEnabled(sptOutline, !FOutline->IsEmpty());
  ShowTab();
}

void TSidePane::ShowTab() {
  if (!FTabs) return;
  const bool outline = FOutline && !FOutline->IsEmpty();
  FApplying = true;
  FTabs->setCurrentIndex(outline || FState.Tab != sptOutline ? FState.Tab : sptPages);
  FApplying = false;
}

void TSidePane::FollowPage() {
  // The window's new layout while the pane opens is no page turn.
  if (!FTabs || FOpening) return;
  // Also while closed: the models must not outlive the document they read.
  BindDocument();
  if (!FState.Open) return;
  const int page = FControl.PageIndex();
  // The view also reports zoom, rotation and resizing.
  if (page == FShownPage) return;
  FShownPage = page;
  if (FThumbnails) FThumbnails->Pause(PageTurnPauseMs);
  FMarkTimer.start();
}

void TSidePane::MarkCurrent() {
  if (!FState.Open || !FOutline || FControl.PageCount() == 0) return;
  const int page = FControl.PageIndex();
  const QModelIndex thumbnail = FThumbnails->index(page);
  if (FPageView->currentIndex() != thumbnail) {
    FPageView->setCurrentIndex(thumbnail);
    FPageView->scrollTo(thumbnail);
  }
  MarkOutline(page);
  UpdateVisibleThumbnails();
}

// The entry holding Page: of the entries shown (read, their parents expanded), the one with
// the greatest page not after Page, the later one of equals. An entry the reader chose that
// leads to Page stays marked.
void TSidePane::MarkOutline(int Page) {
  const QModelIndex current = FOutlineView->currentIndex();
  if (current.isValid() && current.data(TOutlineModel::PageRole).toInt() == Page) return;
  // Top-level entries are read until one lies past the page.
  while (FOutline->canFetchMore({})) {
    const int rows = FOutline->rowCount();
    if (rows > 0 && FOutline->index(rows - 1, 0).data(TOutlineModel::PageRole).toInt() > Page)
      break;
    FOutline->fetchMore({});
  }
  QModelIndex best;
  int bestPage = -1;
  // In display order: an entry, then its children when it is expanded.
  std::vector<QModelIndex> pending;
  auto pushChildren = [&](const QModelIndex& Parent) {
    for (int row = FOutline->rowCount(Parent) - 1; row >= 0; --row)
      pending.push_back(FOutline->index(row, 0, Parent));
  };
  pushChildren({});
  while (!pending.empty()) {
    const QModelIndex at = pending.back();
    pending.pop_back();
    const int page = at.data(TOutlineModel::PageRole).toInt();
    if (page >= 0 && page <= Page && page >= bestPage) {
      best = at;
      bestPage = page;
    }
    if (FOutlineView->isExpanded(at)) {
      // The view reads an expanded entry's children at its next layout: they are needed now.
      if (FOutline->rowCount(at) == 0 && FOutline->canFetchMore(at)) FOutline->fetchMore(at);
      pushChildren(at);
    }
  }
  if (best.isValid()) {
    FOutlineView->setCurrentIndex(best);
    FOutlineView->scrollTo(best);
  } else {
    FOutlineView->setCurrentIndex({});
  }
}

void TSidePane::UpdateVisibleThumbnails() {
  if (!FThumbnails || !FPageView->isVisible()) return;
  const QRect area = FPageView->viewport()->rect();
  QModelIndex first;
  QModelIndex last;
  for (int y = 0; y < area.height() && !first.isValid(); y += 8)
    first = FPageView->indexAt(QPoint(area.center().x(), y));
  for (int y = area.height() - 1; y >= 0 && !last.isValid(); y -= 8)
    last = FPageView->indexAt(QPoint(area.center().x(), y));
  if (first.isValid() && last.isValid()) FThumbnails->SetVisibleRows(first.row(), last.row());
}

void TSidePane::GoToEntry(const QModelIndex& Index) {
  const corvane::TPdfOutlineItem* item = FOutline ? FOutline->Item(Index) : nullptr;
  if (item == nullptr || item->Destination() == nullptr) return;
  RunCommand([&] { FControl.GotoDestination(*item->Destination()); });
}

void TSidePane::GoToMark(const QModelIndex& Index) {
  if (!Index.isValid()) return;
  const int page = Index.data(TMarksModel::PageRole).toInt();
  const int mark = Index.data(TMarksModel::IndexRole).toInt();
  RunCommand([&] {
    FControl.SetPageIndex(page);
    FControl.MarkupTool().SelectMark(mark);
  });
}

void TSidePane::ShowResults() {
  // Neither is the reader's own choice: the next windows open as before.
  if (!FState.Open) FOpenedForResults = true;
  if (FState.Tab != sptResults) FTabBeforeResults = FState.Tab;
  SetOpen(true);
  if (!FResultsPanel) return;
  FState.Tab = sptResults;
  ShowTab();
}

void TSidePane::EndResults() {
  if (FState.Tab == sptResults) SetTab(FTabBeforeResults);
  if (FOpenedForResults) SetOpen(false);
  FOpenedForResults = false;
}

void TSidePane::UserChanged() {
  // A new window has no search: it opens on the tab shown before the hits.
  const TSidePaneTab tab = FState.Tab == sptResults ? FTabBeforeResults : FState.Tab;
  SessionDefault() = TSidePaneState{FState.Open, tab, PaneWidth()};
  if (OnUserChange) OnUserChange();
}

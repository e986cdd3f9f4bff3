#include "shell/frame/form_tabs_bar.h"

#include <QChildEvent>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QToolTip>
#include <algorithm>

namespace {

QSize Clamped(QSize Size) {
  Size.setWidth(std::clamp(Size.width(), TFormTabsBar::MinTabWidth, TFormTabsBar::MaxTabWidth));
  Size.setHeight(TFormTabsBar::BarHeight);
  return Size;
}

// Tab and menu texts take "&" for a mnemonic mark; a caption (a path) shows as it is.
QString Literal(QString Caption) {
  return Caption.replace(u'&', QStringLiteral("&&"));
}

// Restores a flag when a scope ends, also by an exception.
class TFlagScope {
 public:
  explicit TFlagScope(bool& Flag) : FFlag(Flag), FSaved(Flag) { FFlag = true; }
  ~TFlagScope() { FFlag = FSaved; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& FFlag;
  bool FSaved;
};

}  // namespace

QSize TTabBar::tabSizeHint(int Index) const {
  return Clamped(QTabBar::tabSizeHint(Index));
}

QSize TTabBar::minimumTabSizeHint(int Index) const {
  return Clamped(QTabBar::minimumTabSizeHint(Index));
}

bool TTabBar::IsTruncated(int Index) const {
  return QTabBar::tabSizeHint(Index).width() > tabRect(Index).width();
}

TFormTabsBar::TFormTabsBar(QMdiArea* Area, QWidget* Parent)
    : QWidget(Parent), FArea(Area), FTabs(new TTabBar(this)), FMenuButton(new QToolButton(this)) {
  setFixedHeight(BarHeight);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FTabs, 1);
  layout->addWidget(FMenuButton);

  FTabs->setTabsClosable(true);
  FTabs->setElideMode(Qt::ElideRight);
  FTabs->setExpanding(false);
  FTabs->setUsesScrollButtons(true);
  FTabs->setDocumentMode(true);
  FTabs->setFocusPolicy(Qt::NoFocus);
  FTabs->installEventFilter(this);

  FMenuButton->setArrowType(Qt::DownArrow);
  FMenuButton->setAutoRaise(true);
  FMenuButton->setFocusPolicy(Qt::NoFocus);
  // The arrow is the button's picture; a menu indicator beside it would repeat it.
  connect(FMenuButton, &QToolButton::clicked, this,
          [this] { TabsMenu()->exec(FMenuButton->mapToGlobal(QPoint(0, FMenuButton->height()))); });

  connect(FTabs, &QTabBar::currentChanged, this, [this](int Index) {
    if (FSyncing) return;
    if (QMdiSubWindow* window = WindowAt(Index)) FArea->setActiveSubWindow(window);
  });
  connect(FTabs, &QTabBar::tabCloseRequested, this, [this](int Index) {
    if (QMdiSubWindow* window = WindowAt(Index)) window->close();
  });
  connect(FArea, &QMdiArea::subWindowActivated, this,
          [this](QMdiSubWindow* Window) { WindowActivated(Window); });
  // Windows join and leave the area as children of its viewport.
  FArea->viewport()->installEventFilter(this);
  for (QMdiSubWindow* window : FArea->subWindowList()) AddWindow(window);
}

QMdiSubWindow* TFormTabsBar::WindowAt(int Index) const {
  if (Index < 0 || Index >= FTabs->count()) return nullptr;
  return static_cast<QMdiSubWindow*>(FTabs->tabData(Index).value<QObject*>());
}

int TFormTabsBar::IndexOf(const QObject* Window) const {
  for (int i = 0; i < FTabs->count(); ++i)
    if (FTabs->tabData(i).value<QObject*>() == Window) return i;
  return -1;
}

QMenu* TFormTabsBar::TabsMenu() {
  FMenu.clear();
  for (int i = 0; i < FTabs->count(); ++i) {
    QMdiSubWindow* window = WindowAt(i);
    QAction* item = FMenu.addAction(FTabs->tabIcon(i), Literal(window->windowTitle()));
    item->setCheckable(true);
    item->setChecked(i == FTabs->currentIndex());
    connect(item, &QAction::triggered, this, [this, window] {
      if (IndexOf(window) >= 0) FArea->setActiveSubWindow(window);
    });
  }
  return &FMenu;
}

bool TFormTabsBar::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FArea->viewport()) {
    if (Event->type() == QEvent::ChildAdded) {
      if (auto* window = qobject_cast<QMdiSubWindow*>(static_cast<QChildEvent*>(Event)->child()))
        AddWindow(window);
    } else if (Event->type() == QEvent::ChildRemoved) {
      // Sent by a closing window and by one being destroyed: compare the address only.
      RemoveWindow(static_cast<QChildEvent*>(Event)->child());
    }
    return false;
  }
  if (Watched == FTabs && Event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(Event);
    const int index = FTabs->tabAt(help->pos());
    if (index >= 0 && FTabs->IsTruncated(index))
      QToolTip::showText(help->globalPos(), WindowAt(index)->windowTitle(), FTabs,
                         FTabs->tabRect(index));
    else
      QToolTip::hideText();
    return true;
  }
  if (Watched == FTabs && Event->type() == QEvent::ContextMenu) {
    auto* menu = static_cast<QContextMenuEvent*>(Event);
    if (QMdiSubWindow* window = WindowAt(FTabs->tabAt(menu->pos()))) {
      FArea->setActiveSubWindow(window);
      window->systemMenu()->exec(menu->globalPos());
    }
    return true;
  }
  return QWidget::eventFilter(Watched, Event);
}

void TFormTabsBar::AddWindow(QMdiSubWindow* Window) {
  if (IndexOf(Window) >= 0) return;
  {
    TFlagScope syncing(FSyncing);
    const int index = FTabs->addTab(Window->windowIcon(), Literal(Window->windowTitle()));
    FTabs->setTabData(index, QVariant::fromValue(static_cast<QObject*>(Window)));
    if (Window == FArea->currentSubWindow()) FTabs->setCurrentIndex(index);
  }
  connect(Window, &QWidget::windowTitleChanged, this, [this, Window](const QString& Title) {
    const int index = IndexOf(Window);
    if (index >= 0) FTabs->setTabText(index, Literal(Title));
  });
  connect(Window, &QWidget::windowIconChanged, this, [this, Window](const QIcon& Icon) {
    const int index = IndexOf(Window);
    if (index >= 0) FTabs->setTabIcon(index, Icon);
  });
  Changed();
}

void TFormTabsBar::RemoveWindow(const QObject* Window) {
  const int index = IndexOf(Window);
  if (index < 0) return;
  {
    // The area activates the next window itself; the tab bar's own pick must not override it.
    TFlagScope syncing(FSyncing);
    FTabs->removeTab(index);
  }
  Changed();
}

void TFormTabsBar::WindowActivated(QMdiSubWindow* Window) {
  // Null when the frame itself loses the focus: the current tab stays.
  if (Window == nullptr) return;
  if (IndexOf(Window) < 0) AddWindow(Window);
  {
    TFlagScope syncing(FSyncing);
    FTabs->setCurrentIndex(IndexOf(Window));
  }
  Changed();
}

void TFormTabsBar::Changed() {
  if (OnChange) OnChange();
}

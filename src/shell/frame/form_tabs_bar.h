#pragma once
// TFormTabsBar: one tab per MDI child of an area, kept in step with the area's windows. Each
// tab shows its window's icon and caption, has a close button and the window's system menu
// (right click), and shows the full caption as a hint when it is truncated; a button at the
// end opens a menu of all tabs.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>
#include <functional>

// Tabs between MinTabWidth and MaxTabWidth pixels wide; a longer caption is elided.
class TTabBar : public QTabBar {
 public:
  using QTabBar::QTabBar;
  bool IsTruncated(int Index) const;

 protected:
  QSize tabSizeHint(int Index) const override;
  QSize minimumTabSizeHint(int Index) const override;
};

class TFormTabsBar : public QWidget {
 public:
  static constexpr int BarHeight = 22;
  static constexpr int MinTabWidth = 100;
  static constexpr int MaxTabWidth = 250;

  TFormTabsBar(QMdiArea* Area, QWidget* Parent);

  TTabBar* Tabs() const { return FTabs; }
  QToolButton* TabsMenuButton() const { return FMenuButton; }
  QMdiSubWindow* WindowAt(int Index) const;
  int IndexOf(const QObject* Window) const;
  // The menu the button shows, filled with the current tabs.
  QMenu* TabsMenu();

  // Raised after a window got or lost its tab, or the active window changed.
  std::function<void()> OnChange;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void AddWindow(QMdiSubWindow* Window);
  void RemoveWindow(const QObject* Window);
  void WindowActivated(QMdiSubWindow* Window);
  void Changed();

  QMdiArea* FArea;
  TTabBar* FTabs;
  QToolButton* FMenuButton;
  QMenu FMenu;
  bool FSyncing = false;
};

#include "shell/reading/all_documents_search.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "shell/reading/find_bar.h"

namespace {

QMdiSubWindow* WindowOf(const QWidget* Widget) {
  for (QWidget* w = Widget->parentWidget(); w != nullptr; w = w->parentWidget())
    if (auto* window = qobject_cast<QMdiSubWindow*>(w)) return window;
  return nullptr;
}

// Each document window has one find bar, below its page.
TFindBar* BarOf(const QMdiSubWindow& Window) {
  for (QWidget* w : Window.findChildren<QWidget*>(QStringLiteral("FindBar")))
    if (auto* bar = dynamic_cast<TFindBar*>(w)) return bar;
  return nullptr;
}

}  // namespace

TAllDocumentsSearch::TAllDocumentsSearch(TFindBar& Bar) : QObject(&Bar), FBar(Bar) {
  Bar.OnAllDocuments = [this](const TSearchQuery* Query) {
    if (Query != nullptr)
      Start(*Query);
    else
      Stop();
  };
}

TAllDocumentsSearch::~TAllDocumentsSearch() {
  Stop();
}

void TAllDocumentsSearch::Start(const TSearchQuery& Query) {
  Stop();
  TSearchResultsModel& results = FBar.Results();
  results.Reset(true);
  QMdiSubWindow* own = WindowOf(&FBar);
  QList<QMdiSubWindow*> windows;
  if (own != nullptr && own->mdiArea() != nullptr)
    windows = own->mdiArea()->subWindowList(QMdiArea::CreationOrder);
  if (!windows.contains(own)) windows.prepend(own);
  for (QMdiSubWindow* window : windows) {
    TFindBar* bar = window != nullptr ? BarOf(*window) : &FBar;
    if (bar == nullptr) continue;
    const QString name =
        window != nullptr ? QFileInfo(window->windowTitle()).fileName() : QString();
    QPointer<TFindBar> guarded(bar);
    QPointer<QMdiSubWindow> target(window);
    results.AddSource(bar->Search(), name, [guarded, target, own](int Page, int Ordinal) {
      if (!guarded) return;
      if (target && target != own && target->mdiArea() != nullptr)
        target->mdiArea()->setActiveSubWindow(target);
      guarded->Search().Choose(Page, Ordinal);
    });
    bar->Follow(&Query);
    if (bar != &FBar) FFollowers << guarded;
  }
}

void TAllDocumentsSearch::Stop() {
  const QList<QPointer<TFindBar>> followers = std::exchange(FFollowers, {});
  for (const QPointer<TFindBar>& bar : followers)
    if (bar) bar->Follow(nullptr);
}

// The page view with an assistive technology listening against the same view without one: page
// turns as a held key makes them, and the text announced once the turns have come to rest.
#include <QAccessible>
#include <QApplication>

#include "bench_support.h"
#include "control/pdf_control.h"
#include "control/pdf_control_accessible.h"
#include "core/annotation.h"
#include "core/page.h"

namespace corvane::bench {

namespace {

// What a screen reader takes from each event: the view's new name, the announced text.
void ReadLikeAScreenReader(QAccessibleEvent& Event) {
  if (Event.type() == QAccessible::NameChanged) {
    if (QAccessibleInterface* view = Event.accessibleInterface())
      benchmark::DoNotOptimize(view->text(QAccessible::Name));
  } else if (Event.type() == QAccessible::TextUpdated) {
    benchmark::DoNotOptimize(static_cast<QAccessibleTextUpdateEvent&>(Event).textInserted());
  }
}

// Listening switched on and off around each half of a pair, with a reader that takes the events.
class TListeningScope {
 public:
  TListeningScope() { SetAccessibleEventSender(&ReadLikeAScreenReader); }
  ~TListeningScope() {
    QAccessible::setActive(false);
    SetAccessibleEventSender({});
  }
  TListeningScope(const TListeningScope&) = delete;
  TListeningScope& operator=(const TListeningScope&) = delete;
};

class TShownView {
 public:
  explicit TShownView(const std::vector<uint8_t>& Bytes)
      : FControl(std::make_unique<TPdfControl>()) {
    FControl->resize(800, 1000);
    FControl->show();
    QApplication::processEvents();
    FControl->LoadFromActiveBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    // The interface exists, as it does once a screen reader has looked at the view.
    benchmark::DoNotOptimize(QAccessible::queryAccessibleInterface(FControl.get()));
  }
  TPdfControl& operator*() { return *FControl; }
  TPdfControl* operator->() { return FControl.get(); }
  // One turn of a held key: the switch, the paint, and the event loop's turn before the next
  // key comes.
  void Turn(int Index) {
    FControl->SetPageIndex(Index);
    FControl->viewport()->repaint();
    QApplication::processEvents();
  }

 private:
  std::unique_ptr<TPdfControl> FControl;
};

// "ours" = a turn to Index with an assistive technology listening, "raw" = the same turn
// without; the ratio is the cost of listening.
void BM_AccessiblePageTurn(benchmark::State& State, int Index, int Other) {
  TShownView view(KindsDocument());
  TListeningScope scope;
  RunPaired(
      State,
      [&] {
        QAccessible::setActive(true);
        view.Turn(Index);
      },
      [&] {
        QAccessible::setActive(false);
        view.Turn(Index);
      },
      [&] { view.Turn(Other); });
}

// "ours" = the text a resting page announces, read from the open page (its text page made
// anew), "raw" = a turn to that page without an assistive technology: what the announcement
// adds once per resting page, against one turn.
void BM_AccessibleRestingPageText(benchmark::State& State, int Index, int Other) {
  TShownView view(KindsDocument());
  TPdfPage& page = view->Document().GetPage(Index);
  RunPaired(
      State,
      [&] {
        const TAccessiblePageText text(page);
        benchmark::DoNotOptimize(text.Text());
      },
      [&] { view.Turn(Index); },
      [&] {
        view.Turn(Other);
        // Open again, without its text: as the page is when it has just been turned to.
        page.Close();
        benchmark::DoNotOptimize(page.Annotations().Count());
      });
}

void Register() {
  const size_t kinds = std::size(KindPages);
  for (size_t k = 0; k < kinds; ++k) {
    const TKindPage& p = KindPages[k];
    const int other = KindPages[(k + 1) % kinds].PageIndex;
    benchmark::RegisterBenchmark((std::string("AccessiblePageTurn/") + p.Label).c_str(),
                                 BM_AccessiblePageTurn, p.PageIndex, other)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("AccessibleRestingPageText/") + p.Label).c_str(),
                                 BM_AccessibleRestingPageText, p.PageIndex, other)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
}

const TRegistrar registrar(Register);

}  // namespace

}  // namespace corvane::bench

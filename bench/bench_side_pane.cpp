// The side pane on a long document: the outline's first level on the screen after F9 (goal
// 50 ms), Page Down held (40 presses at 30 a second) with the pane closed and open on ページ
// (goal: the open pane costs under 10 %), and the resident memory after scrolling through every
// thumbnail (goal: at most 40 MiB above the window with the pane closed).
//
// The document is the R reference manual when bench/compare.sh gathered it (label r-refman),
// else a generated one of its size and outline shape: 2,415 pages, 1,410 entries in 15 groups.
#include <QApplication>
#include <QDir>
#include <QListView>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeView>
#include <fstream>

#include "bench_support.h"
#include "control/pdf_control.h"
#include "shell/reading/side_pane.h"
#include "shell/reading/thumbnail_model.h"

namespace corvane::bench {

namespace {

std::string LongDocument() {
  for (const TBenchPage& p : BenchPages())
    if (p.Label == "r-refman") return p.Path;
  static QTemporaryDir dir;
  static const std::string generated = [] {
    const QString path = QDir(dir.path()).filePath(QStringLiteral("refman-like.pdf"));
    const int status = QProcess::execute(
        QStringLiteral("python3"),
        {QStringLiteral(CORVANE_FIXTURES "/make_fixtures.py"), QStringLiteral("--many-pages"),
         QStringLiteral("2415"), path, QStringLiteral("--outline"), QStringLiteral("1410"),
         QStringLiteral("--outline-group"), QStringLiteral("94")});
    return status == 0 ? path.toStdString() : std::string();
  }();
  return generated;
}

long ResidentKb() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// A document window as the frame makes it: the page view with the pane beside it, shown.
struct TWindow {
  explicit TWindow(const std::string& Path) {
    auto* control = new TPdfControl(&Window);
    Window.setWidget(control);
    Control = control;
    Pane = new TSidePane(Window, *control);
    Window.resize(1000, 800);
    Window.show();
    control->LoadFromFile(QString::fromStdString(Path));
    control->setFocus();
    Settle();
  }
  void Settle() {
    QApplication::processEvents();
    Control->viewport()->repaint();
  }

  QMdiSubWindow Window;
  TPdfControl* Control;
  TSidePane* Pane;
};

void BM_SidePaneOutlineFirstLevel(benchmark::State& State) {
  const std::string path = LongDocument();
  if (path.empty()) {
    State.SkipWithError("no long document");
    return;
  }
  int rows = 0;
  std::vector<double> opens;
  for (auto _ : State) {
    TWindow window(path);
    const auto start = TClock::now();
    window.Pane->SetOpen(true);
    const auto opened = TClock::now();
    window.Pane->OutlineView()->repaint();
    State.SetIterationTime(Seconds(TClock::now() - start));
    opens.push_back(Seconds(opened - start));
    rows = window.Pane->OutlineView()->model()->rowCount();
  }
  State.counters["first_level_rows"] = rows;
  // Of the time: making the pane's widgets and models and laying the window out anew.
  State.counters["open_ms"] = Median(opens) * 1000;
  State.counters["goal_ms"] = 50;
}

// Every key a Page Down at its time; after each the page is painted before the next is due.
// Lag: from a key to its page on the screen, averaged.
void BM_SidePaneHeldPageDown(benchmark::State& State, bool PaneOpen) {
  const std::string path = LongDocument();
  if (path.empty()) {
    State.SkipWithError("no long document");
    return;
  }
  constexpr int kPresses = 40;
  std::vector<double> lags;
  for (auto _ : State) {
    TWindow window(path);
    if (PaneOpen) {
      window.Pane->SetTab(sptPages);
      window.Pane->SetOpen(true);
      // The first screenful of pictures, as a reader would see them before pressing keys.
      for (int i = 0; i < 200 && window.Pane->ThumbnailModel()->DrawNext(); ++i) {
      }
      window.Settle();
    }
    TPdfControl& control = *window.Control;
    State.SetIterationTime(HoldPageDown(
        control, [&] { return control.RenderedPageIndex(); }, kPresses, lags));
  }
  State.counters["lag_median_ms"] = Median(lags) * 1000;
}

void BM_SidePaneThumbnailMemory(benchmark::State& State) {
  const std::string path = LongDocument();
  if (path.empty()) {
    State.SkipWithError("no long document");
    return;
  }
  for (auto _ : State) {
    TWindow window(path);
    const long closed = ResidentKb();
    const auto start = TClock::now();
    window.Pane->SetTab(sptPages);
    window.Pane->SetOpen(true);
    QListView& list = *window.Pane->PageView();
    TThumbnailModel& model = *window.Pane->ThumbnailModel();
    const int pages = model.rowCount();
    // Scrolled as a reader drags through the list: a screenful at a time, each drawn.
    for (int row = 0; row < pages; row += 4) {
      list.scrollTo(model.index(row), QAbstractItemView::PositionAtTop);
      const auto shown = TClock::now();
      while (!model.HasPicture(row) && TClock::now() - shown < std::chrono::seconds(5))
        QApplication::processEvents();
    }
    QApplication::processEvents();
    State.SetIterationTime(Seconds(TClock::now() - start));
    State.counters["rss_above_closed_mib"] = (ResidentKb() - closed) / 1024.0;
    State.counters["cache_mib"] = model.CachedBytes() / 1048576.0;
    State.counters["goal_mib"] = 40;
  }
}

void Register() {
  benchmark::RegisterBenchmark("SidePane/OutlineFirstLevel", BM_SidePaneOutlineFirstLevel)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(5);
  for (bool open : {false, true})
    benchmark::RegisterBenchmark(
        open ? "SidePane/HeldPageDown/pages-open" : "SidePane/HeldPageDown/closed",
        BM_SidePaneHeldPageDown, open)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  benchmark::RegisterBenchmark("SidePane/ThumbnailMemory", BM_SidePaneThumbnailMemory)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
}

const TRegistrar registrar(Register);

}  // namespace

}  // namespace corvane::bench

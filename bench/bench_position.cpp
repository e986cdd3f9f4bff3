// A held Page Down with the reading position remembered and without: each iteration is one
// page turn, its paint, and the events a running program handles before the next key repeat
// (the position store's write timer among them). The store holds 1,000 files, its limit, so
// every write is as large as it gets.
#include <QApplication>
#include <QTemporaryDir>
#include <optional>

#include "bench_support.h"
#include "control/pdf_control.h"
#include "shell/frame/position_keeper.h"
#include "shell/memory/position_store.h"

namespace corvane::bench {

namespace {

void BM_HeldPageDown(benchmark::State& State) {
  const bool remembering = State.range(0) != 0;
  const std::vector<uint8_t> bytes = ReadFileBytes(FixturePath("multipage.pdf"));
  QTemporaryDir folder;
  std::optional<TPositionStore> store;
  if (remembering) {
    store.emplace(folder.filePath(QStringLiteral("positions.json")));
    for (int i = 0; i < TPositionStore::MaxFiles; ++i) {
      TViewPosition p;
      p.Used = i;
      store->Remember(QStringLiteral("/documents/file%1.pdf").arg(i), p);
    }
  }
  TPdfControl control;
  control.resize(800, 600);
  control.show();
  QApplication::processEvents();
  control.LoadFromActiveBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  std::optional<TPositionKeeper> keeper;
  if (remembering)
    keeper.emplace(nullptr, *store, control, folder.filePath(QStringLiteral("held.pdf")));
  for (auto _ : State) {
    if (!control.GotoNextPage(true)) control.SetPageIndex(0);
    control.viewport()->repaint();
    QApplication::processEvents();
  }
  if (store) {
    store->Wait();
    State.counters["store_files"] = store->Count();
  }
}

// The user-interface thread's share of one write of a full store: the records into the
// file's content (the disk's part runs on the writer thread, waited for outside the timing).
void BM_PositionStoreSave(benchmark::State& State) {
  QTemporaryDir folder;
  TPositionStore store(folder.filePath(QStringLiteral("positions.json")));
  for (int i = 0; i < TPositionStore::MaxFiles; ++i) {
    TViewPosition p;
    p.Used = i;
    store.Remember(QStringLiteral("/documents/file%1.pdf").arg(i), p);
  }
  for (auto _ : State) {
    store.Save();
    State.PauseTiming();
    store.Wait();
    State.ResumeTiming();
  }
}

void Register() {
  benchmark::RegisterBenchmark("HeldPageDown", BM_HeldPageDown)
      ->ArgName("remembering")
      ->Arg(0)
      ->Arg(1)
      ->MinTime(3.0)
      ->Unit(benchmark::kMicrosecond);
  // A fixed count: the timed part is short and every round waits for a whole write.
  benchmark::RegisterBenchmark("PositionStoreSave/1000", BM_PositionStoreSave)
      ->Iterations(100)
      ->Unit(benchmark::kMicrosecond);
}

const TRegistrar registrar(Register);

}  // namespace

}  // namespace corvane::bench

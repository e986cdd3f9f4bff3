// The list of hits (検索結果) while a common word ("the") is searched in a long document: the
// time to the first row and to the whole list through the event loop with a list view that
// scrolls to each new row, the longest the event loop waits meanwhile, and the search alone
// without a list (the find bar before the list) and with the list, both without the event loop.
// The R manual when bench/compare.sh has gathered it, and a generated document of 2,000 pages
// with ten lines of text on each (twenty hits a page) always.
#include <QApplication>
#include <QDir>
#include <QListView>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>

#include "bench_support.h"
#include "core/document.h"
#include "shell/reading/document_search.h"
#include "shell/reading/search_results_model.h"

namespace corvane::bench {

namespace {

constexpr int kPages = 2000;
const QString kWord = QStringLiteral("the");

const std::vector<uint8_t>& CommonWordPages() {
  static const std::vector<uint8_t> bytes = [] {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("common.pdf"));
    const int status = QProcess::execute(
        QStringLiteral("python3"),
        {QStringLiteral(CORVANE_FIXTURES "/make_fixtures.py"), QStringLiteral("--many-pages"),
         QString::number(kPages), path, QStringLiteral("--filler"), QStringLiteral("10")});
    if (status != 0) return std::vector<uint8_t>();
    return ReadFileBytes(path.toStdString());
  }();
  return bytes;
}

void BM_SearchResults(benchmark::State& State, const std::string& Path) {
  const std::vector<uint8_t> bytes = Path.empty() ? CommonWordPages() : ReadFileBytes(Path);
  if (bytes.empty()) {
    State.SkipWithError("cannot read the document");
    return;
  }
  TPdfDocument document;
  document.LoadFromActiveBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  std::vector<double> firstRow, whole, worstGap, listed, today;
  int hits = 0;
  for (auto _ : State) {
    double elapsed = 0;
    {
      // Today's search: every page counted, nothing listed. A new search object each time:
      // no page text kept from the run before.
      TDocumentSearch search;
      const auto start = TClock::now();
      search.Start(document, {kWord}, 0);
      search.RunToEnd();
      today.push_back(Seconds(TClock::now() - start));
      hits = search.Total();
    }
    {
      TDocumentSearch search;
      TSearchResultsModel model;
      model.AddSource(search, QStringLiteral("document"), {});
      const auto start = TClock::now();
      search.Start(document, {kWord}, 0);
      search.RunToEnd();
      listed.push_back(Seconds(TClock::now() - start));
      if (model.HitCount() != hits) State.SkipWithError("the list and the count disagree");
    }
    {
      TDocumentSearch search;
      TSearchResultsModel model;
      QListView view;
      view.setUniformItemSizes(true);
      view.setModel(&model);
      view.resize(220, 600);
      view.show();
      model.AddSource(search, QStringLiteral("document"), {});
      double first = -1;
      auto start = TClock::now();
      QObject::connect(&model, &QAbstractItemModel::rowsInserted, &view, [&] {
        if (first < 0) first = Seconds(TClock::now() - start);
        view.scrollToBottom();
      });
      start = TClock::now();
      search.Start(document, {kWord}, 0);
      auto last = TClock::now();
      double gap = 0;
      while (search.Running()) {
        QCoreApplication::processEvents();
        const auto now = TClock::now();
        gap = std::max(gap, Seconds(now - last));
        last = now;
      }
      whole.push_back(Seconds(TClock::now() - start));
      firstRow.push_back(first);
      worstGap.push_back(gap);
    }
    elapsed = today.back() + listed.back() + whole.back();
    State.SetIterationTime(elapsed);
  }
  State.counters["pages"] = document.PageCount();
  State.counters["hits"] = hits;
  State.counters["first_row_ms"] = Median(firstRow) * 1000;
  State.counters["whole_list_ms"] = Median(whole) * 1000;
  State.counters["worst_wait_ms"] = Median(worstGap) * 1000;
  State.counters["listed_ms"] = Median(listed) * 1000;
  State.counters["today_ms"] = Median(today) * 1000;
  State.counters["ratio_listed"] = Median(listed) / Median(today);
  State.counters["ratio_whole"] = Median(whole) / Median(today);
}

void Register() {
  for (const TBenchPage& page : BenchPages()) {
    if (page.Path.size() < 14 || page.Path.substr(page.Path.size() - 14) != "fullrefman.pdf")
      continue;
    benchmark::RegisterBenchmark("SearchResults/manual_the", BM_SearchResults, page.Path)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    break;
  }
  benchmark::RegisterBenchmark("SearchResults/generated_the", BM_SearchResults, std::string())
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
}

const TRegistrar registrar(Register);

}  // namespace

}  // namespace corvane::bench

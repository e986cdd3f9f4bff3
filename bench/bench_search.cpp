// Finding one word across a 2,000-page document: the document window's sliced search
// (TDocumentSearch, every page counted, pages it opened closed again) against the same search
// with raw PDFium calls (load page, load text page, find, close) over the same pages.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "bench_support.h"
#include "core/document.h"
#include "core/page.h"
#include "shell/reading/document_search.h"

namespace corvane::bench {

namespace {

constexpr int kPages = 2000;

// The generated document, made once per run in a folder of its own.
const std::vector<uint8_t>& ManyPages() {
  static const std::vector<uint8_t> bytes = [] {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("many.pdf"));
    const int status = QProcess::execute(
        QStringLiteral("python3"), {QStringLiteral(CORVANE_FIXTURES "/make_fixtures.py"),
                                    QStringLiteral("--many-pages"), QString::number(kPages), path});
    if (status != 0) return std::vector<uint8_t>();
    return ReadFileBytes(path.toStdString());
  }();
  return bytes;
}

// A word on one late page only ("Page 1990 of 2000"), and one on every page.
void BM_DocumentSearch(benchmark::State& State, const char16_t* Word) {
  const std::vector<uint8_t>& bytes = ManyPages();
  if (bytes.empty()) {
    State.SkipWithError("cannot make the document");
    return;
  }
  TPdfDocument document;
  document.LoadFromActiveBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  TDocumentSearch search;
  TRawDocument raw = RawLoadMemory(bytes);
  const std::u16string word(Word);
  int ours = 0;
  int theirs = 0;
  RunPaired(
      State,
      [&] {
        search.Start(document, {QString::fromStdU16String(word), false, false}, 0);
        search.RunToEnd();
        ours = search.Total();
      },
      [&] {
        theirs = 0;
        for (int i = 0; i < kPages; ++i) {
          TRawPage page = RawLoadPage(raw.get(), i);
          TRawTextPage text(pdfium::FPDFText_LoadPage(page.get()));
          FPDF_SCHHANDLE find = pdfium::FPDFText_FindStart(
              text.get(), reinterpret_cast<FPDF_WIDESTRING>(word.c_str()), 0, 0);
          while (pdfium::FPDFText_FindNext(find)) ++theirs;
          pdfium::FPDFText_FindClose(find);
        }
      });
  if (ours != theirs) State.SkipWithError("the two searches disagree");
  State.counters["pages"] = kPages;
  State.counters["matches"] = ours;
}

// The R manual (bench/compare.sh gathers it) in one window: the first search for a word it
// does not hold (with the document's loading), the second one on the same document, today's
// first search (PDFium's search on every page of the document model, as the find bar did), the
// same with raw PDFium calls, and MuPDF's text dump of the whole file, side by side.
void BM_ManualSearch(benchmark::State& State, const std::string& Path) {
  constexpr char16_t kAbsent[] = u"zqxjvkw";
  const QString mutool = QStandardPaths::findExecutable(QStringLiteral("mutool"));
  std::vector<double> first, second, today, rawFind, mupdf;
  int pages = 0;
  for (auto _ : State) {
    double elapsed = 0;
    {
      TPdfDocument document;
      auto start = TClock::now();
      document.LoadFromFile(Path);
      pages = document.PageCount();
      TDocumentSearch search;
      search.Start(document, {QString::fromStdU16String(kAbsent), false, false}, 0);
      search.RunToEnd();
      first.push_back(Seconds(TClock::now() - start));
      start = TClock::now();
      search.Start(document, {QString::fromStdU16String(kAbsent), false, false}, 0);
      search.RunToEnd();
      second.push_back(Seconds(TClock::now() - start));
      elapsed += first.back() + second.back();
      State.counters["cache_mb"] = static_cast<double>(search.TextCache().Bytes()) / (1 << 20);
    }
    {
      // Today's find bar: PDFium's search on every page of the document model.
      TPdfDocument document;
      const auto start = TClock::now();
      document.LoadFromFile(Path);
      for (int i = 0; i < pages; ++i) {
        TPdfPage& page = document.GetPage(i);
        if (page.BeginFind(kAbsent, false, false, false)) {
          int index = 0;
          int count = 0;
          while (page.FindNext(index, count)) {
          }
          page.EndFind();
        }
        page.Close();
      }
      today.push_back(Seconds(TClock::now() - start));
      elapsed += today.back();
    }
    {
      const std::vector<uint8_t> bytes = ReadFileBytes(Path);
      const auto start = TClock::now();
      TRawDocument raw = RawLoadMemory(bytes);
      for (int i = 0; i < pages; ++i) {
        TRawPage page = RawLoadPage(raw.get(), i);
        TRawTextPage text(pdfium::FPDFText_LoadPage(page.get()));
        FPDF_SCHHANDLE find = pdfium::FPDFText_FindStart(
            text.get(), reinterpret_cast<FPDF_WIDESTRING>(kAbsent), 0, 0);
        while (pdfium::FPDFText_FindNext(find)) {
        }
        pdfium::FPDFText_FindClose(find);
      }
      rawFind.push_back(Seconds(TClock::now() - start));
      elapsed += rawFind.back();
    }
    if (!mutool.isEmpty()) {
      QElapsedTimer timer;
      timer.start();
      QProcess::execute(mutool, {QStringLiteral("draw"), QStringLiteral("-q"),
                                 QStringLiteral("-F"), QStringLiteral("txt"),
                                 QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                 QString::fromStdString(Path)});
      mupdf.push_back(timer.nsecsElapsed() / 1e9);
      elapsed += mupdf.back();
    }
    State.SetIterationTime(elapsed);
  }
  State.counters["pages"] = pages;
  State.counters["first_ms"] = Median(first) * 1000;
  State.counters["second_ms"] = Median(second) * 1000;
  State.counters["today_first_ms"] = Median(today) * 1000;
  State.counters["raw_find_ms"] = Median(rawFind) * 1000;
  State.counters["ratio_first"] = Median(first) / Median(today);
  if (!mupdf.empty()) State.counters["mutool_txt_ms"] = Median(mupdf) * 1000;
}

void Register() {
  for (const TBenchPage& page : BenchPages()) {
    if (page.Path.size() < 14 || page.Path.substr(page.Path.size() - 14) != "fullrefman.pdf")
      continue;
    benchmark::RegisterBenchmark("ManualSearch/absent_word", BM_ManualSearch, page.Path)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    break;
  }
  benchmark::RegisterBenchmark("DocumentSearch/late_page", BM_DocumentSearch, u"1990")
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(15);
  benchmark::RegisterBenchmark("DocumentSearch/every_page", BM_DocumentSearch, u"Generated")
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(15);
}

const TRegistrar registrar(Register);

}  // namespace

}  // namespace corvane::bench

// Finding one word across a 2,000-page document: the document window's sliced search
// (TDocumentSearch, every page counted, pages it opened closed again) against the same search
// with raw PDFium calls (load page, load text page, find, close) over the same pages.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "bench_support.h"
#include "core/document.h"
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

void Register() {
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

// Marks in the page view. From the ハイライト command to the highlight on the screen on a page
// of the R reference manual (goal 50 ms); and Page Down held (40 presses at 30 a second) over a
// page that carries 1,000 marks against the same page without (goal: within 10 %), measured
// as a keyboard repeats the key, from the first press to the last page on screen. A stricter
// run, every page marked and each key waited for, shows what drawing the marks costs a page.
//
// The long document is the R reference manual when bench/compare.sh gathered it (label
// r-refman), else a generated one of its size.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "bench_support.h"
#include "control/markup_tool.h"
#include "control/pdf_control.h"
#include "core/document.h"
#include "core/markup.h"
#include "core/page.h"

namespace corvane::bench {

namespace {

std::string Generated(const char* Name, int Pages, const char* Filler) {
  static QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath(QString::fromLatin1(Name));
  if (QFileInfo::exists(path)) return path.toStdString();
  const int status = QProcess::execute(
      QStringLiteral("python3"),
      {QStringLiteral(CORVANE_FIXTURES "/make_fixtures.py"), QStringLiteral("--many-pages"),
       QString::number(Pages), path, QStringLiteral("--filler"), QString::fromLatin1(Filler)});
  return status == 0 ? path.toStdString() : std::string();
}

std::string LongDocument() {
  for (const TBenchPage& p : BenchPages())
    if (p.Label == "r-refman") return p.Path;
  return Generated("refman-like.pdf", 2415, "60");
}

// A shown page view of 1000 x 800 pixels.
struct TView {
  TView() {
    Control = std::make_unique<TPdfControl>();
    Control->resize(1000, 800);
    Control->show();
  }
  // Bytes' document, its first page drawn.
  explicit TView(const std::shared_ptr<const std::vector<uint8_t>>& Bytes) : TView() {
    Control->LoadFromBytes(Bytes);
    Settle();
  }
  void Settle() {
    QApplication::processEvents();
    Control->viewport()->repaint();
  }
  std::function<int()> RenderedPage() const {
    return [this] { return Control->RenderedPageIndex(); };
  }
  std::unique_ptr<TPdfControl> Control;
};

void BM_MarksHighlightOnScreen(benchmark::State& State) {
  const std::string path = LongDocument();
  if (path.empty()) {
    State.SkipWithError("no long document");
    return;
  }
  TView view;
  view.Control->LoadFromFile(QString::fromStdString(path));
  TMarkupTool& tool = view.Control->MarkupTool();
  int page = 1200;
  for (auto _ : State) {
    view.Control->SetPageIndex(page++);
    view.Settle();
    view.Control->SelectText(0, 40);
    const auto start = TClock::now();
    tool.HighlightAction->trigger();
    view.Control->viewport()->repaint();
    State.SetIterationTime(Seconds(TClock::now() - start));
  }
  State.counters["goal_ms"] = 50;
}

// A generated document of 42 pages; pages From .. To (0-based) each get Marks highlights
// over their filler text, saved with their appearances.
std::shared_ptr<const std::vector<uint8_t>> MarkedDocument(int Marks, int From, int To) {
  const std::string path = Generated("marked-base.pdf", 42, "100");
  TPdfDocument doc;
  doc.LoadFromFile(path);
  for (int p = From; p <= To; ++p) {
    FPDF_PAGE page = doc.GetPage(p).Handle();
    for (int i = 0; i < Marks; ++i) {
      FPDF_ANNOTATION a = pdfium::FPDFPage_CreateAnnot(page, FPDF_ANNOT_HIGHLIGHT);
      const float x = 40 + (i % 20) * 25.0f, y = 60 + (i / 20) * 14.0f;
      const FS_QUADPOINTSF q{x, y + 10, x + 20, y + 10, x, y, x + 20, y};
      const FS_RECTF r{x, y + 10, x + 20, y};
      pdfium::FPDFAnnot_AppendAttachmentPoints(a, &q);
      pdfium::FPDFAnnot_SetRect(a, &r);
      pdfium::FPDFAnnot_SetColor(a, FPDFANNOT_COLORTYPE_Color, 255, 235, 59, 255);
      pdfium::FPDFAnnot_SetFlags(a, FPDF_ANNOT_FLAG_PRINT);
      pdfium::FPDFPage_CloseAnnot(a);
    }
    // Drawn once, as a save from the viewer leaves them.
    TPdfBitmap bitmap(1, 1, false);
    pdfium::FPDF_RenderPageBitmap(bitmap.Bitmap(), page, 0, 0, 1, 1, 0, FPDF_ANNOT);
  }
  auto bytes = std::make_shared<std::vector<uint8_t>>();
  doc.SaveToBytes(*bytes);
  return bytes;
}

void BM_MarksHeldPageDown(benchmark::State& State, int Marks) {
  const auto bytes = MarkedDocument(Marks, 1, 41);
  constexpr int kPresses = 40;
  std::vector<double> lags;
  for (auto _ : State) {
    TView view(bytes);
    State.SetIterationTime(HoldPageDown(*view.Control, view.RenderedPage(), kPresses, lags));
  }
  State.counters["lag_median_ms"] = Median(lags) * 1000;
  State.counters["marks_per_page"] = Marks;
}

void BM_MarksHeldPageDownOverOnePage(benchmark::State& State, int Marks) {
  // Half way through the 40 pages the key passes.
  const auto bytes = MarkedDocument(Marks, 20, 20);
  for (auto _ : State) {
    TView view(bytes);
    State.SetIterationTime(HoldPageDownAtRate(*view.Control, view.RenderedPage(), 40));
  }
  State.counters["marks_on_page_21"] = Marks;
}

void Register() {
  benchmark::RegisterBenchmark("Marks/HighlightOnScreen", BM_MarksHighlightOnScreen)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(10);
  for (int marks : {0, 1000})
    benchmark::RegisterBenchmark(("Marks/HeldPageDown/" + std::to_string(marks)).c_str(),
                                 BM_MarksHeldPageDown, marks)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  for (int marks : {0, 1000})
    benchmark::RegisterBenchmark(("Marks/HeldPageDownOverOnePage/" + std::to_string(marks)).c_str(),
                                 BM_MarksHeldPageDownOverOnePage, marks)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
}

const TRegistrar registrar(Register);

}  // namespace

}  // namespace corvane::bench

// The page view against raw PDFium: open to the first picture, page switches, repaints from the
// cached picture, scrolling, thumb tracking, selection and highlight changes.
#include <QApplication>
#include <QPainter>
#include <QScrollBar>

#include "bench_support.h"
#include "control/pdf_control.h"

namespace corvane::bench {

namespace {

// A control shown on the offscreen platform, painted through Qt's own paint path (paint
// event into the backing store, then the flush).
class TShownControl {
 public:
  TShownControl(int Width, int Height, TPdfControlScaleMode Mode = smFitAuto)
      : FControl(std::make_unique<TPdfControl>()) {
    FControl->SetScaleMode(Mode);
    FControl->resize(Width, Height);
    FControl->show();
    QApplication::processEvents();
  }
  TPdfControl* operator->() { return FControl.get(); }
  TPdfControl& operator*() { return *FControl; }

  void Load(const std::vector<uint8_t>& Bytes) {
    FControl->LoadFromActiveBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  }
  // The whole view, at once.
  void Paint() { FControl->viewport()->repaint(); }
  TPixelSize DrawSize() const {
    const TRect r = FControl->GetPageRect();
    return {r.Width(), r.Height()};
  }

 private:
  std::unique_ptr<TPdfControl> FControl;
};

// The screen copy a raw viewer makes of its pixels: into a surface of the view's size in the
// backing store's format, from a picture in the fastest format for that (no blending).
class TRawScreen {
 public:
  explicit TRawScreen(QSize ViewSize) : FScreen(ViewSize, QImage::Format_RGB32) {
    FScreen.fill(Qt::gray);
  }
  void Show(TPixelBuffer& Buffer, TPixelSize Size) {
    const QImage picture(Buffer.Pixels(), Size.Width, Size.Height, Buffer.Stride(),
                         QImage::Format_RGB32);
    QPainter painter(&FScreen);
    painter.drawImage(0, 0, picture);
  }

 private:
  QImage FScreen;
};

// Control size that shows a page at 96 dpi when fitted.
TPixelSize ViewSizeFor(const std::vector<uint8_t>& Bytes, int PageIndex) {
  TRawDocument doc = RawLoadMemory(Bytes);
  FS_SIZEF size{};
  pdfium::FPDF_GetPageSizeByIndexF(doc.get(), PageIndex, &size);
  return PixelsAt(size.width, size.height, 96);
}

void ReportRenders(benchmark::State& State, TPdfControl& Control, int RendersBefore) {
  State.counters["renders_per_iter"] =
      benchmark::Counter(Control.RenderCount() - RendersBefore, benchmark::Counter::kAvgIterations);
}

// From the bytes in memory to the first page on the screen.
void BM_ViewOpenToFirstPage(benchmark::State& State, std::vector<uint8_t> Bytes) {
  const TPixelSize view = ViewSizeFor(Bytes, 0);
  TShownControl control(view.Width, view.Height);
  control.Load(Bytes);
  const TPixelSize size = control.DrawSize();
  control->Close();
  TPixelBuffer buffer;
  TRawScreen screen(control->viewport()->size());
  const int renders = control->RenderCount();
  // Both sides close their document inside the timed part: a document left open would keep
  // PDFium's glyph cache of its fonts alive for the other side.
  RunPaired(
      State,
      [&] {
        control.Load(Bytes);
        control.Paint();
        control->Close();
      },
      [&] {
        TRawDocument doc = RawLoadMemory(Bytes);
        RawRenderPage(doc.get(), 0, buffer, size.Width, size.Height);
      },
      {}, [&] { screen.Show(buffer, size); });
  ReportRenders(State, *control, renders);
}

// Switching to page Index (from page Other) and painting it.
void BM_ViewPageSwitch(benchmark::State& State, const std::vector<uint8_t>* Bytes, int Index,
                       int Other) {
  const TPixelSize view = ViewSizeFor(*Bytes, Index);
  TShownControl control(view.Width, view.Height);
  control.Load(*Bytes);
  control->SetPageIndex(Index);
  const TPixelSize size = control.DrawSize();
  TRawDocument raw = RawLoadMemory(*Bytes);
  TPixelBuffer buffer;
  TRawScreen screen(control->viewport()->size());
  const int renders = control->RenderCount();
  RunPaired(
      State,
      [&] {
        control->SetPageIndex(Index);
        control.Paint();
      },
      [&] { RawRenderPage(raw.get(), Index, buffer, size.Width, size.Height); },
      [&] {
        control->SetPageIndex(Other);
        control.Paint();
      },
      [&] { screen.Show(buffer, size); });
  // Counts the switches of Between too.
  ReportRenders(State, *control, renders);
}

// A page of the kinds document shown and painted, and the same page loaded with raw PDFium.
struct TShownPage {
  // Fitted into a view that shows it at 96 dpi.
  explicit TShownPage(int Index, const std::vector<uint8_t>& Bytes = KindsDocument())
      : TShownPage(Index, smFitAuto, ViewSizeFor(Bytes, Index), Bytes) {}
  TShownPage(int Index, TPdfControlScaleMode Mode, TPixelSize View,
             const std::vector<uint8_t>& Bytes = KindsDocument())
      : Control(View.Width, View.Height, Mode) {
    Control.Load(Bytes);
    Control->SetPageIndex(Index);
    Control.Paint();
    Size = Control.DrawSize();
    Raw = RawLoadMemory(Bytes);
    Page = RawLoadPage(Raw.get(), Index);
    Renders = Control->RenderCount();
  }
  // One render of the page at the view's draw size: what the view's cheap paths are held to.
  void RawRenderOnce() { RawRender(Page.get(), Buffer, Size.Width, Size.Height); }
  void ReportRenders(benchmark::State& State) { bench::ReportRenders(State, *Control, Renders); }

  TShownControl Control;
  TPixelSize Size;
  TRawDocument Raw;
  TRawPage Page;
  TPixelBuffer Buffer;
  int Renders = 0;
};

// A repaint of the whole view while the picture is cached, against one render of the page.
void BM_ViewRepaint(benchmark::State& State, const std::vector<uint8_t>* Bytes, int Index) {
  TShownPage v(Index, *Bytes);
  int paints = 0;
  v.Control->OnPaint = [&](TPdfControl&) { ++paints; };
  RunPaired(
      State, [&] { v.Control.Paint(); }, [&] { v.RawRenderOnce(); });
  v.ReportRenders(State);
  State.counters["paints_per_iter"] =
      benchmark::Counter(paints, benchmark::Counter::kAvgIterations);
  // Also against what the picture saves: the page's first render (load, render, close).
  std::vector<double> first;
  for (int i = 0; i < 20; ++i) {
    const auto start = TClock::now();
    RawRenderPage(v.Raw.get(), Index, v.Buffer, v.Size.Width, v.Size.Height);
    first.push_back(Seconds(TClock::now() - start));
  }
  State.counters["ratio_first"] = State.counters["ours_ms"] / (Median(first) * 1e3);
}

// A page taller than its view (fit to width in a short view), so that it scrolls.
constexpr TPixelSize ShortView{800, 500};

// One line step (25 pixels) down or up, the uncovered strip painted.
void BM_ViewScrollStep(benchmark::State& State, int Index) {
  TShownPage v(Index, smFitWidth, ShortView);
  int direction = 1;
  RunPaired(
      State,
      [&] {
        if (!v.Control->ScrollContent(0, 25 * direction, false)) {
          direction = -direction;
          v.Control->ScrollContent(0, 25 * direction, false);
        }
        QApplication::processEvents();
      },
      [&] { v.RawRenderOnce(); });
  v.ReportRenders(State);
}

// The scroll bar's thumb dragged by 37 pixels at a time, the view following.
void BM_ViewThumbTrack(benchmark::State& State, int Index) {
  TShownPage v(Index, smFitWidth, ShortView);
  QScrollBar* bar = v.Control->verticalScrollBar();
  bar->setSliderDown(true);
  int position = 0;
  int step = 37;
  RunPaired(
      State,
      [&] {
        if (position + step < bar->minimum() || position + step > bar->maximum()) step = -step;
        position += step;
        bar->setSliderPosition(position);
        QApplication::processEvents();
      },
      [&] { v.RawRenderOnce(); });
  bar->setSliderDown(false);
  v.ReportRenders(State);
  State.counters["moved"] = bar->value() != 0 || position != 0;
}

// A selection growing and shrinking over the long text page, repainted.
void BM_ViewSelectionChange(benchmark::State& State) {
  TShownPage v(KindPages[1].PageIndex);
  const int chars = v.Control->CurrentPage()->GetCharCount();
  int count = 0;
  RunPaired(
      State,
      [&] {
        count = count + 97 > chars ? 1 : count + 97;
        v.Control->SelectText(0, count);
        QApplication::processEvents();
      },
      [&] { v.RawRenderOnce(); });
  v.ReportRenders(State);
}

// Raw PDFium's share of a highlight: every match of Text on a loaded text page as rectangles.
size_t RawHighlightRects(FPDF_TEXTPAGE Text, const std::u16string& Needle) {
  FPDF_SCHHANDLE search =
      pdfium::FPDFText_FindStart(Text, reinterpret_cast<FPDF_WIDESTRING>(Needle.c_str()), 0, 0);
  size_t rects = 0;
  while (pdfium::FPDFText_FindNext(search)) {
    const int n = pdfium::FPDFText_CountRects(Text, pdfium::FPDFText_GetSchResultIndex(search),
                                              pdfium::FPDFText_GetSchCount(search));
    for (int i = 0; i < n; ++i) {
      double l, t, r, b;
      pdfium::FPDFText_GetRect(Text, i, &l, &t, &r, &b);
      ++rects;
    }
  }
  pdfium::FPDFText_FindClose(search);
  return rects;
}

// Highlights recomputed on the long text page (a new search text), repainted.
void BM_ViewHighlightChange(benchmark::State& State) {
  TShownPage v(KindPages[1].PageIndex);
  TRawTextPage text(pdfium::FPDFText_LoadPage(v.Page.get()));
  const char16_t* needles[] = {u"needle", u"Line"};
  int which = 0;
  RunPaired(
      State,
      [&] {
        v.Control->HightlightText(QString::fromUtf16(needles[which]), false, false);
        QApplication::processEvents();
      },
      [&] { benchmark::DoNotOptimize(RawHighlightRects(text.get(), needles[which])); },
      [&] { which = 1 - which; });
  v.ReportRenders(State);
}

// The copy of a page picture (A4 at 96 dpi) into a backing store of the same size, by the
// picture's format: an opaque format copies, a format with alpha blends.
void BM_ScreenCopy(benchmark::State& State, QImage::Format Format) {
  QImage screen(794, 1123, QImage::Format_RGB32);
  screen.fill(Qt::gray);
  QImage picture(794, 1123, Format);
  picture.fill(Qt::white);
  for (auto _ : State) {
    QPainter painter(&screen);
    painter.drawImage(0, 0, picture);
  }
}

std::vector<uint8_t> FileBytesOf(const std::string& Path) {
  return ReadFileBytes(Path);
}

void Register() {
  auto manual = [](benchmark::internal::Benchmark* B) {
    B->UseManualTime()->Unit(benchmark::kMillisecond);
  };
  benchmark::RegisterBenchmark("ScreenCopy/RGB32", BM_ScreenCopy, QImage::Format_RGB32)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("ScreenCopy/ARGB32_Premultiplied", BM_ScreenCopy,
                               QImage::Format_ARGB32_Premultiplied)
      ->Unit(benchmark::kMicrosecond);
  manual(benchmark::RegisterBenchmark("ViewOpenToFirstPage/text.pdf", BM_ViewOpenToFirstPage,
                                      FileBytesOf(FixturePath("text.pdf"))));
  manual(benchmark::RegisterBenchmark("ViewOpenToFirstPage/image.pdf", BM_ViewOpenToFirstPage,
                                      FileBytesOf(FixturePath("image.pdf"))));
  const size_t kinds = std::size(KindPages);
  for (size_t k = 0; k < kinds; ++k) {
    const TKindPage& p = KindPages[k];
    const int other = KindPages[(k + 1) % kinds].PageIndex;
    manual(benchmark::RegisterBenchmark((std::string("ViewPageSwitch/") + p.Label).c_str(),
                                        BM_ViewPageSwitch, &KindsDocument(), p.PageIndex, other));
  }
  // Pages of the gathered documents: switched to from their neighbour.
  static std::vector<std::unique_ptr<std::vector<uint8_t>>> gathered;
  for (const TBenchPage& p : BenchPages()) {
    if (p.Path.rfind(CORVANE_FIXTURES, 0) == 0) continue;
    gathered.push_back(std::make_unique<std::vector<uint8_t>>(ReadFileBytes(p.Path)));
    const int other = p.PageIndex > 0 ? p.PageIndex - 1 : p.PageIndex + 1;
    manual(benchmark::RegisterBenchmark(("ViewPageSwitch/" + p.Label).c_str(), BM_ViewPageSwitch,
                                        gathered.back().get(), p.PageIndex, other));
    manual(benchmark::RegisterBenchmark(("ViewOpenToFirstPage/" + p.Label).c_str(),
                                        BM_ViewOpenToFirstPage, *gathered.back()));
    manual(benchmark::RegisterBenchmark(("ViewRepaint/" + p.Label).c_str(), BM_ViewRepaint,
                                        gathered.back().get(), p.PageIndex));
  }
  for (const TKindPage& p : KindPages) {
    manual(benchmark::RegisterBenchmark((std::string("ViewRepaint/") + p.Label).c_str(),
                                        BM_ViewRepaint, &KindsDocument(), p.PageIndex));
  }
  for (int index : {KindPages[0].PageIndex, KindPages[2].PageIndex}) {
    const std::string label = KindPages[index].Label;
    manual(benchmark::RegisterBenchmark(("ViewScrollStep/" + label).c_str(), BM_ViewScrollStep,
                                        index));
    manual(benchmark::RegisterBenchmark(("ViewThumbTrack/" + label).c_str(), BM_ViewThumbTrack,
                                        index));
  }
  manual(benchmark::RegisterBenchmark("ViewSelectionChange/longtext", BM_ViewSelectionChange));
  manual(benchmark::RegisterBenchmark("ViewHighlightChange/longtext", BM_ViewHighlightChange));
}

const TRegistrar registrar(Register);

}  // namespace

}  // namespace corvane::bench

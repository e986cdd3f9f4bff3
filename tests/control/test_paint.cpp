// Painting of the view, checked on the pixels of the grabbed widget, and the PDFium renders
// the cached page picture saves.
#include <QPainter>

#include "control_fixture.h"

namespace corvane::test {
namespace {

constexpr uint32_t Gray = 0x808080;
constexpr uint32_t White = 0xFFFFFF;

class PaintTest : public ControlTest {
 protected:
  // multipage.pdf page 1 (A4) fitted into 800 x 600: the page is x 188..611, y 0..599.
  void ShowA4() {
    Show(800, 600);
    Load("multipage.pdf");
  }
};

TEST_F(PaintTest, DefaultsShowAWhitePageOnGrayBands) {
  ShowA4();
  const QImage img = Grab();
  EXPECT_EQ(Rgb(img, 0, 300), Gray);
  EXPECT_EQ(Rgb(img, 187, 300), Gray);
  EXPECT_EQ(Rgb(img, 188, 300), White);
  EXPECT_EQ(Rgb(img, 611, 300), White);
  EXPECT_EQ(Rgb(img, 612, 300), Gray);
  EXPECT_EQ(Rgb(img, 799, 599), Gray);
  EXPECT_EQ(Rgb(img, 400, 0), White);
  EXPECT_EQ(Rgb(img, 400, 599), White);
  // The page content is there: "Page 1 of 4" (baseline 51 px down, 17 px high) is dark.
  int dark = 0;
  for (int y = 34; y < 52; ++y)
    for (int x = 230; x < 330; ++x)
      if (qGray(img.pixel(x, y)) < 128) ++dark;
  EXPECT_GT(dark, 20);
}

TEST_F(PaintTest, TheCachedPictureIsExactlyTheDrawSizeAndRepaintsRenderNothing) {
  ShowA4();
  Grab();
  EXPECT_EQ(Control->RenderCount(), 1);
  EXPECT_EQ(Control->PageBitmap().size(), QSize(424, 600));
  EXPECT_EQ(Control->RenderedPageIndex(), 0);
  const QImage first = Grab();
  Control->viewport()->repaint();
  const QImage second = Grab();
  EXPECT_EQ(Control->RenderCount(), 1);
  EXPECT_EQ(first, second);
}

TEST_F(PaintTest, InvalidatePageRendersAgainIntoANewPictureOfTheSameSize) {
  ShowA4();
  Grab();
  const QImage before = Control->PageBitmap();
  Control->InvalidatePage();
  EXPECT_EQ(Control->RenderedPageIndex(), -1);
  // The previous picture stays whole until the new one is complete: a slow page shows it.
  EXPECT_EQ(Control->PageBitmap().constBits(), before.constBits());
  Grab();
  EXPECT_EQ(Control->RenderCount(), 2);
  EXPECT_EQ(Control->PageBitmap().size(), before.size());
  EXPECT_EQ(Control->PageBitmap(), before);
}

TEST_F(PaintTest, ScrollingAndThumbTrackingRenderNothing) {
  ShowA4();
  Control->SetScaleMode(smFitWidth);
  const QImage top = Grab();
  ASSERT_EQ(Control->RenderCount(), 1);

  ASSERT_TRUE(Control->ScrollContent(0, 100, false));
  QApplication::processEvents();
  const QImage scrolled = Grab();
  EXPECT_EQ(Control->RenderCount(), 1);
  // The picture moved up by 100 pixels.
  const int w = Control->viewport()->width();
  EXPECT_EQ(scrolled.copy(0, 0, w, 400), top.copy(0, 100, w, 400));

  // Dragging the thumb: the bar reports a slider move for each step.
  QScrollBar& bar = VBar();
  bar.setSliderDown(true);
  bar.setSliderPosition(250);
  bar.setSliderPosition(300);
  bar.setSliderDown(false);
  QApplication::processEvents();
  EXPECT_EQ(bar.value(), 300);
  EXPECT_EQ(PageRect().Top, -300);
  Grab();
  EXPECT_EQ(Control->RenderCount(), 1);
}

TEST_F(PaintTest, ScrollingRepaintsOnlyTheUncoveredStrip) {
  ShowA4();
  Control->SetScaleMode(smFitWidth);
  QApplication::processEvents();

  struct TPaintSpy : QObject {
    QRegion Painted;
    bool eventFilter(QObject*, QEvent* Event) override {
      if (Event->type() == QEvent::Paint) Painted += static_cast<QPaintEvent*>(Event)->region();
      return false;
    }
  } spy;
  Control->viewport()->installEventFilter(&spy);
  ASSERT_TRUE(Control->ScrollContent(0, 25, false));
  QApplication::processEvents();
  Control->viewport()->removeEventFilter(&spy);
  const QRect painted = spy.Painted.boundingRect();
  EXPECT_EQ(painted, QRect(0, 600 - 25, Control->viewport()->width(), 25));
  EXPECT_EQ(Control->RenderCount(), 1);
}

TEST_F(PaintTest, BorderLinesLieOnTheOutermostPagePixels) {
  ShowA4();
  Control->SetPageBorderColor(clRed);
  const QImage img = Grab();
  EXPECT_EQ(Rgb(img, 188, 300), 0xFF0000u);
  EXPECT_EQ(Rgb(img, 611, 300), 0xFF0000u);
  EXPECT_EQ(Rgb(img, 400, 0), 0xFF0000u);
  EXPECT_EQ(Rgb(img, 400, 599), 0xFF0000u);
  EXPECT_EQ(Rgb(img, 189, 300), White);
  EXPECT_EQ(Rgb(img, 187, 300), Gray);
  // The border is drawn over the picture, not into it.
  EXPECT_EQ(Control->PageBitmap().pixel(0, 300) & 0xFFFFFF, White);
}

TEST_F(PaintTest, ShadowStripsAreOffsetByTheirSize) {
  ShowA4();
  Control->SetPageShadowColor(clBlack);
  // Page 376 x 552 at (212, 24): right strip x 588..591 from y 28, bottom strip y 576..579
  // from x 216.
  const QImage img = Grab();
  EXPECT_EQ(Rgb(img, 587, 300), White);
  EXPECT_EQ(Rgb(img, 588, 300), 0u);
  EXPECT_EQ(Rgb(img, 591, 300), 0u);
  EXPECT_EQ(Rgb(img, 592, 300), Gray);
  EXPECT_EQ(Rgb(img, 589, 27), Gray);
  EXPECT_EQ(Rgb(img, 589, 28), 0u);
  EXPECT_EQ(Rgb(img, 400, 575), White);
  EXPECT_EQ(Rgb(img, 400, 576), 0u);
  EXPECT_EQ(Rgb(img, 400, 579), 0u);
  EXPECT_EQ(Rgb(img, 400, 580), Gray);
  EXPECT_EQ(Rgb(img, 215, 577), Gray);
  EXPECT_EQ(Rgb(img, 216, 577), 0u);
  EXPECT_EQ(Rgb(img, 591, 579), 0u);
}

TEST_F(PaintTest, RedPageColourAlsoWhenPrinting) {
  ShowA4();
  Control->SetPageColor(clRed);
  EXPECT_EQ(Rgb(Grab(), 300, 500), 0xFF0000u);
  Control->SetDrawOptions({proAnnotations, proPrinting});
  EXPECT_EQ(Rgb(Grab(), 300, 500), 0xFF0000u);
  EXPECT_EQ(Control->RenderCount(), 2);
}

TEST_F(PaintTest, LookSettersRenderAgainOnlyWhenTheValueChanges) {
  ShowA4();
  struct TCase {
    const char* Name;
    std::function<void()> Same;
    std::function<void()> Change;
  };
  const TCase cases[] = {
      {"PageColor", [&] { Control->SetPageColor(clWhite); },
       [&] { Control->SetPageColor(0x00FFFF); }},
      {"DrawOptions", [&] { Control->SetDrawOptions({proAnnotations}); },
       [&] { Control->SetDrawOptions({}); }},
      {"PageBorderColor", [&] { Control->SetPageBorderColor(clNone); },
       [&] { Control->SetPageBorderColor(clBlack); }},
      {"PageShadowColor", [&] { Control->SetPageShadowColor(clNone); },
       [&] { Control->SetPageShadowColor(clBlack); }},
      {"PageShadowSize", [&] { Control->SetPageShadowSize(4); },
       [&] { Control->SetPageShadowSize(6); }},
      {"PageShadowPadding", [&] { Control->SetPageShadowPadding(44); },
       [&] { Control->SetPageShadowPadding(20); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grab();
    ASSERT_EQ(Control->RenderedPageIndex(), 0);
    c.Same();
    EXPECT_EQ(Control->RenderedPageIndex(), 0);
    c.Change();
    EXPECT_EQ(Control->RenderedPageIndex(), -1);
  }
}

TEST_F(PaintTest, ControlColourRendersThePageOnlyWhenThePageFollowsIt) {
  ShowA4();
  Grab();
  Control->SetColor(0x00FF00);  // green, 0x00BBGGRR
  QImage img = Grab();
  EXPECT_EQ(Rgb(img, 10, 10), 0x00FF00u);
  EXPECT_EQ(Rgb(img, 300, 500), White);
  EXPECT_EQ(Control->RenderCount(), 1);

  Control->SetPageColor(clDefault);
  Grab();
  ASSERT_EQ(Control->RenderCount(), 2);
  Control->SetColor(0xFF0000);  // blue
  img = Grab();
  EXPECT_EQ(Control->RenderCount(), 3);
  EXPECT_EQ(Rgb(img, 300, 500), 0x0000FFu);
  EXPECT_EQ(Rgb(img, 10, 10), 0x0000FFu);
}

TEST_F(PaintTest, AHugePageIsDrawnDirectlyAndKeepsNoPicture) {
  Show(800, 600);
  LoadBytes(MakeBlankPdf(842, 1191));  // A3
  Control->SetScaleMode(smZoom);
  Control->SetZoomPercentage(400);
  ASSERT_EQ(PageRect().Width(), 4491);
  ASSERT_EQ(PageRect().Height(), 6352);
  QImage img = Grab();
  EXPECT_TRUE(Control->PageBitmap().isNull());
  EXPECT_EQ(Control->RenderedPageIndex(), -1);
  EXPECT_EQ(Rgb(img, 400, 300), White);
  EXPECT_EQ(Control->RenderCount(), 1);
  // Every paint draws again, and scrolling shows the page further on.
  ASSERT_TRUE(Control->ScrollContent(2000, 3000, false));
  img = Grab();
  EXPECT_EQ(Control->RenderCount(), 2);
  EXPECT_EQ(Rgb(img, 400, 300), White);
  EXPECT_TRUE(Control->PageBitmap().isNull());
}

TEST_F(PaintTest, APageAsLargeAsTheLimitIsStillCached) {
  Show(800, 600);
  LoadBytes(MakeBlankPdf(842, 1191));
  Control->SetScaleMode(smZoom);
  Control->SetZoomPercentage(150);  // 1684 x 2382 = 4,011,288 pixels
  Grab();
  EXPECT_EQ(Control->PageBitmap().size(), QSize(1684, 2382));
}

TEST_F(PaintTest, UnbufferedDrawingKeepsNoPictureUntilSwitchedBack) {
  ShowA4();
  Grab();
  ASSERT_FALSE(Control->PageBitmap().isNull());
  Control->SetBufferedPageDraw(false);
  QImage img = Grab();
  EXPECT_TRUE(Control->PageBitmap().isNull());
  EXPECT_EQ(Rgb(img, 188, 300), White);
  EXPECT_EQ(Rgb(img, 187, 300), Gray);
  Grab();
  EXPECT_EQ(Control->RenderCount(), 3);
  Control->SetBufferedPageDraw(true);
  img = Grab();
  EXPECT_EQ(Control->PageBitmap().size(), QSize(424, 600));
  EXPECT_EQ(Rgb(img, 188, 300), White);
}

TEST_F(PaintTest, OnPaintDrawsOverTheFinishedView) {
  ShowA4();
  Control->SetPageBorderColor(clRed);
  bool canvasDuringPaint = false;
  Control->OnPaint = [&](TPdfControl& Sender) {
    canvasDuringPaint = Sender.Canvas() != nullptr;
    Sender.Canvas()->fillRect(QRect(180, 290, 20, 20), Qt::green);
  };
  const QImage img = Grab();
  EXPECT_TRUE(canvasDuringPaint);
  EXPECT_EQ(Control->Canvas(), nullptr);
  EXPECT_EQ(Rgb(img, 188, 300), 0x00FF00u);  // over the border
  EXPECT_EQ(Rgb(img, 182, 300), 0x00FF00u);  // over the band
  EXPECT_EQ(Rgb(img, 188, 320), 0xFF0000u);
}

TEST_F(PaintTest, AnEmptyViewIsTheControlColourAndDropsThePicture) {
  Show(300, 200);
  bool painted = false;
  Control->OnPaint = [&](TPdfControl&) { painted = true; };
  QImage img = Grab();
  EXPECT_EQ(Rgb(img, 0, 0), Gray);
  EXPECT_EQ(Rgb(img, 299, 199), Gray);
  EXPECT_TRUE(painted);

  Load("multipage.pdf");
  Grab();
  ASSERT_FALSE(Control->PageBitmap().isNull());
  Control->Close();
  img = Grab();
  EXPECT_TRUE(Control->PageBitmap().isNull());
  EXPECT_EQ(Rgb(img, 150, 100), Gray);
}

TEST_F(PaintTest, PageChangesRenderTheNewPageOnce) {
  ShowA4();
  Grab();
  Control->SetPageIndex(2);
  EXPECT_EQ(Control->RenderedPageIndex(), -1);
  Grab();
  Grab();
  EXPECT_EQ(Control->RenderCount(), 2);
  EXPECT_EQ(Control->RenderedPageIndex(), 2);
  // Landscape page 3 fits by width: 800 x 565.
  EXPECT_EQ(Control->PageBitmap().size(), QSize(800, 565));
}

}  // namespace
}  // namespace corvane::test

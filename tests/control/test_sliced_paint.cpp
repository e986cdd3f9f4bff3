// A page slower than one slice is drawn in slices the event loop runs: the picture it ends
// with is the one-shot picture, and whatever cuts a render short leaves PDFium's render closed
// before its page is.
#include <QTest>
#include <functional>
#include <set>

#include "control/page_render_slices.h"
#include "control_fixture.h"
#include "core/night_rendering.h"
#include "core/pdfium_spy.h"
#include "core/progressive_render.h"

namespace corvane::test {
namespace {

// Enough small circles that the page needs several slices even in an optimised build.
constexpr int HeavyPaths = 6000;

class SlicedPaintTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    HeavyFile = MakeHeavyPagePdf(Dir, HeavyPaths, 3);
    // Small slices: the page takes several, also in an optimised build on a fast machine.
    Control->RenderSlices().SetSliceBudget(std::chrono::milliseconds(1));
  }
  // Lets the event loop run a few slices.
  static void RunSomeSlices() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  void LoadHeavy() { Control->LoadFromFile(QString::fromStdString(HeavyFile)); }
  // Paints now, as the window system would ask; the first slice runs inside.
  void PaintNow() { Control->viewport()->repaint(); }

  TTempDir Dir;
  std::string HeavyFile;
};

// What the page draws in one go, as the view would without slices.
QImage OneShotPicture(TPdfControl& Control, const QSize& Size) {
  QImage image(Size, QImage::Format_ARGB32_Premultiplied);
  const TPdfPixelTarget target{image.bits(), image.width(), image.height(),
                               static_cast<int>(image.bytesPerLine())};
  TPdfPage& page = *Control.CurrentPage();
  if (Control.NightReading())
    DrawPageAtNight(page, target, 0, 0, Size.width(), Size.height(), Control.Rotation(),
                    Control.DrawOptions());
  else
    page.Draw(target, 0, 0, Size.width(), Size.height(), Control.Rotation(), Control.DrawOptions(),
              0xFFFFFF);
  return image;
}

TEST_F(SlicedPaintTest, TheSlicedPictureIsTheOneShotPicturePixelForPixel) {
  struct TCase {
    const char* Name;
    bool Night;
    TPdfPageRotation Rotation;
  } cases[] = {
      {"day", false, prNormal},
      {"night", true, prNormal},
      {"rotated", false, pr90Clockwise},
      {"rotated at night", true, pr180},
  };
  Show(420, 600);
  LoadHeavy();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Control->SetNightReading(c.Night);
    Control->SetRotation(c.Rotation);
    PaintNow();
    ASSERT_TRUE(Control->RenderSlices().Pending()) << "the page was complete in one slice";
    // Meanwhile no picture of this page counts as current.
    EXPECT_EQ(Control->RenderedPageIndex(), -1);
    WaitForPicture();
    ASSERT_EQ(Control->RenderedPageIndex(), 0);
    const QImage sliced = Control->PageBitmap();
    const QImage oneShot = OneShotPicture(*Control, sliced.size());
    ASSERT_EQ(sliced.size(), oneShot.size());
    int differing = 0;
    for (int y = 0; y < sliced.height(); ++y)
      for (int x = 0; x < sliced.width(); ++x)
        if (sliced.pixel(x, y) != oneShot.pixel(x, y)) ++differing;
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(SlicedPaintTest, UntilCompleteTheViewShowsThePageBackgroundOrThePreviousPictureScaled) {
  Show(420, 600);
  LoadHeavy();
  PaintNow();
  ASSERT_TRUE(Control->RenderSlices().Pending());
  // Nothing of the page is drawn yet: a white page, no half-drawn frame.
  const QRect page(PageRect().Left, PageRect().Top, PageRect().Width(), PageRect().Height());
  QImage shown = Control->viewport()->grab().toImage();
  int notWhite = 0;
  for (int y = page.top(); y <= page.bottom(); y += 3)
    for (int x = page.left(); x <= page.right(); x += 3)
      if ((shown.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++notWhite;
  EXPECT_EQ(notWhite, 0);
  WaitForPicture();
  const QImage complete = Control->viewport()->grab().toImage();

  // A zoom: the previous picture, scaled, stands in until the new one is complete.
  Control->SetScaleMode(smZoom);
  Control->SetZoomPercentage(50);
  PaintNow();
  ASSERT_TRUE(Control->RenderSlices().Pending());
  shown = Control->viewport()->grab().toImage();
  const TRect r = PageRect();
  // The page's top line of text ("Heavy page" at the top left) is dark in the stand-in too.
  int dark = 0;
  for (int y = r.Top; y < r.Top + r.Height() / 8; ++y)
    for (int x = r.Left; x < r.Left + r.Width() / 3; ++x)
      if (qGray(shown.pixel(x, y)) < 128) ++dark;
  EXPECT_GT(dark, 10);
  WaitForPicture();
  EXPECT_NE(complete.size(), QSize());
}

TEST_F(SlicedPaintTest, SlowDrawingIsSaidOnceItLastsAndUnsaidWhenItEnds) {
  Show(420, 600);
  // Heavier than the others, so that it outlasts SlowAfter.
  Control->LoadFromFile(QString::fromStdString(MakeHeavyPagePdf(Dir, HeavyPaths * 15, 1)));
  std::vector<bool> said;
  QObject::connect(Control.get(), &TPdfControl::SlowDrawingChanged,
                   [&said](bool Drawing) { said.push_back(Drawing); });
  PaintNow();
  ASSERT_TRUE(Control->RenderSlices().Pending());
  WaitForPicture();
  if (said.empty())
    GTEST_SKIP() << "the page drew in less than " << TPageRenderSlices::SlowAfter.count() << " ms";
  EXPECT_EQ(said, (std::vector<bool>{true, false}));
  EXPECT_FALSE(Control->SlowDrawing());
}

// Every render PDFium starts is closed, once, and nothing renders on a page handle after it
// was closed.
class TRenderWatch {
 public:
  TRenderWatch()
      : FLoads([this](FPDF_PAGE Page, FPDF_DOCUMENT, int) { FClosed.erase(Page); }),
        FCloses([this](FPDF_PAGE Page) { FClosed.insert(Page); }),
        FStarts([this](int, FPDF_BITMAP, FPDF_PAGE Page, int, int, int, int, int, int,
                       IFSDK_PAUSE*) { Check(Page, "start"); }),
        FContinues([this](int, FPDF_PAGE Page, IFSDK_PAUSE*) { Check(Page, "continue"); }),
        FRenderCloses([this](FPDF_PAGE Page) { Check(Page, "render close"); }) {}

  int Started() const { return FStarts.Calls(); }
  int Closed() const { return FRenderCloses.Calls(); }
  int Continued() const { return FContinues.Calls(); }

 private:
  void Check(FPDF_PAGE Page, const char* What) {
    EXPECT_EQ(FClosed.count(Page), 0u) << What << " on a closed page";
  }

  std::set<FPDF_PAGE> FClosed;
  TPdfiumSpy<&pdfium::FPDF_LoadPage> FLoads;
  TPdfiumSpy<&pdfium::FPDF_ClosePage> FCloses;
  TPdfiumSpy<&pdfium::FPDF_RenderPageBitmap_Start> FStarts;
  TPdfiumSpy<&pdfium::FPDF_RenderPage_Continue> FContinues;
  TPdfiumSpy<&pdfium::FPDF_RenderPage_Close> FRenderCloses;
};

TEST_F(SlicedPaintTest, WhateverCutsARenderShortClosesItBeforeItsPage) {
  struct TCase {
    const char* Name;
    std::function<void()> Cut;
    // The view still shows a page afterwards, whose picture is then complete.
    bool ShowsAPage;
  } cases[] = {
      {"page turn", [this] { Control->GotoNextPage(false); }, true},
      {"zoom",
       [this] {
         Control->SetScaleMode(smZoom);
         Control->SetZoomPercentage(40);
       },
       true},
      {"rotation", [this] { Control->SetRotation(pr90Clockwise); }, true},
      {"close", [this] { Control->Close(); }, false},
      {"another document loaded", [this] { Load("multipage.pdf"); }, true},
      {"the page closed by the document", [this] { Control->CurrentPage()->Close(); }, true},
      {"the page drawn in one go elsewhere (a thumbnail)",
       [this] { OneShotPicture(*Control, QSize(60, 80)); }, true},
      {"the view destroyed", [this] { Control.reset(); }, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Show(420, 600);
    Control->SetRotation(prNormal);
    Control->SetScaleMode(smFitAuto);
    TRenderWatch watch;
    LoadHeavy();
    PaintNow();
    ASSERT_TRUE(Control->RenderSlices().Pending());
    RunSomeSlices();
    ASSERT_TRUE(Control->RenderSlices().Pending());
    c.Cut();
    if (Control) {
      PaintNow();
      WaitForPicture();
      if (c.ShowsAPage) {
        EXPECT_EQ(Control->RenderedPageIndex(), Control->PageIndex());
      }
    }
    QTest::qWait(20);
    EXPECT_GT(watch.Continued(), 0);
    EXPECT_EQ(watch.Started(), watch.Closed()) << "a render left open";
  }
}

}  // namespace
}  // namespace corvane::test

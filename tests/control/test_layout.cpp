// Page layout of the view: defaults, scale modes, rotation, shadow, scroll bars, loading and
// closing.
#include <QTest>

#include "control_fixture.h"
#include "core/document.h"
#include "core/page.h"

namespace corvane::test {
namespace {

using LayoutTest = ControlTest;

TEST_F(LayoutTest, NewControlHasTheDefaults) {
  TPdfControl& c = *Control;
  EXPECT_EQ(c.ScaleMode(), smFitAuto);
  EXPECT_EQ(c.ZoomPercentage(), 100);
  EXPECT_EQ(c.PageColor(), 0xFFFFFFu);
  EXPECT_EQ(c.Color(), 0x808080u);
  EXPECT_EQ(c.PageBorderColor(), 0x1FFFFFFFu);
  EXPECT_EQ(c.PageShadowColor(), 0x1FFFFFFFu);
  EXPECT_EQ(c.PageShadowSize(), 4);
  EXPECT_EQ(c.PageShadowPadding(), 44);
  EXPECT_EQ(c.LinkOptions().bits(), 97);
  EXPECT_EQ(c.DrawOptions(), TPdfPageRenderOptions{proAnnotations});
  EXPECT_EQ(c.Rotation(), prNormal);
  EXPECT_TRUE(c.BufferedPageDraw());
  EXPECT_TRUE(c.AllowUserTextSelection());
  EXPECT_TRUE(c.AllowUserPageChange());
  EXPECT_TRUE(c.AllowFormEvents());
  EXPECT_TRUE(c.ScrollTimer());
  EXPECT_FALSE(c.SmoothScroll());
  EXPECT_FALSE(c.ChangePageOnMouseScrolling());
  EXPECT_EQ(c.width(), 130);
  EXPECT_EQ(c.height(), 180);
  EXPECT_EQ(c.PageIndex(), 0);
  EXPECT_EQ(c.PageCount(), 0);
  EXPECT_EQ(c.CurrentPage(), nullptr);
  EXPECT_EQ(c.focusPolicy(), Qt::StrongFocus);
  EXPECT_EQ(PageRect(), (TRect{0, 0, 0, 0}));
}

TEST_F(LayoutTest, A4FitsAutoCentredWithoutBars) {
  Show(800, 600);
  Load("multipage.pdf");
  EXPECT_EQ(PageRect(), (TRect{188, 0, 188 + 424, 600}));
  EXPECT_FALSE(VBarShown());
  EXPECT_FALSE(HBarShown());
  EXPECT_EQ(Control->PageCount(), 4);
  EXPECT_EQ(PageChanges, 1);
}

TEST_F(LayoutTest, FitWidthBringsTheVerticalBarAndRefitsToTheNarrowerWidth) {
  Show(800, 600);
  Load("multipage.pdf");
  Control->SetScaleMode(smFitWidth);
  const int w = 800 - BarExtent();
  const int dh = static_cast<int>(std::lround(w * (842.0 / 595.0)));
  EXPECT_EQ(PageRect(), (TRect{0, 0, w, dh}));
  ASSERT_TRUE(VBarShown());
  EXPECT_FALSE(HBarShown());
  // Windows range 0..DH with page 600: positions up to DH - 600 + 1.
  EXPECT_EQ(VBar().pageStep(), 600);
  EXPECT_EQ(VBar().maximum(), dh - 600 + 1);
  EXPECT_EQ(Control->viewport()->width(), w);
}

TEST_F(LayoutTest, ZoomUsesTheResolutionAndSubtractsTheShadow) {
  Show(800, 600);
  ASSERT_EQ(Control->logicalDpiX(), 96);
  Load("multipage.pdf");
  Control->SetScaleMode(smZoom);
  EXPECT_EQ(PageRect().Width(), 793);
  EXPECT_EQ(PageRect().Height(), 1123);
  Control->SetPageShadowColor(clBlack);
  EXPECT_EQ(PageRect().Width(), 745);
  EXPECT_EQ(PageRect().Height(), 1075);
  Control->SetZoomPercentage(50);
  EXPECT_EQ(PageRect().Width(), 397 - 48);
  EXPECT_EQ(PageRect().Height(), 561 - 48);
}

TEST_F(LayoutTest, ShadowLeavesHalfTheMarginOnEachSideOfAFittedPage) {
  Show(800, 600);
  Load("multipage.pdf");
  Control->SetPageShadowColor(clBlack);
  // 424 x 600 less 48 each way, centred.
  EXPECT_EQ(PageRect(), (TRect{212, 24, 212 + 376, 24 + 552}));
  Control->SetPageShadowSize(0);
  EXPECT_EQ(PageRect(), (TRect{188, 0, 612, 600}));
}

TEST_F(LayoutTest, ZoomIsClampedAndAnUnchangedValueDoesNothing) {
  Show(800, 600);
  Load("multipage.pdf");
  Control->SetScaleMode(smZoom);
  Control->SetZoomPercentage(0);
  EXPECT_EQ(Control->ZoomPercentage(), 1);
  Control->SetZoomPercentage(20000);
  EXPECT_EQ(Control->ZoomPercentage(), 10000);
  Control->SetZoomPercentage(-5);
  EXPECT_EQ(Control->ZoomPercentage(), 1);

  Control->SetZoomPercentage(100);
  Grab();
  ASSERT_EQ(Control->RenderedPageIndex(), 0);
  Control->SetZoomPercentage(100);
  EXPECT_EQ(Control->RenderedPageIndex(), 0);  // no relayout, picture kept
  Control->SetZoomPercentage(101);
  EXPECT_EQ(Control->RenderedPageIndex(), -1);
}

TEST_F(LayoutTest, ZoomOutsideZoomModeChangesNothingVisible) {
  Show(800, 600);
  Load("multipage.pdf");
  Control->SetZoomPercentage(300);
  EXPECT_EQ(PageRect(), (TRect{188, 0, 612, 600}));
}

TEST_F(LayoutTest, RotationSwapsTheAxes) {
  Show(800, 600);
  Load("multipage.pdf");
  Control->SetRotation(pr90Clockwise);
  // 842 x 595 across: 600 * 842 / 595 = 849 is too wide, so the width decides.
  EXPECT_EQ(PageRect(), (TRect{0, 17, 800, 17 + 565}));
  Control->SetRotation(pr180);
  EXPECT_EQ(PageRect(), (TRect{188, 0, 612, 600}));
  Control->SetRotation(pr90CounterClockwide);
  EXPECT_EQ(PageRect(), (TRect{0, 17, 800, 17 + 565}));
}

TEST_F(LayoutTest, HalvesRoundToEven) {
  // Page 4 is 200 x 300: fitting width W gives 1.5 W, which ends in .5 for odd W. With
  // W = 787 that is 1180.5: even rounding gives 1180 where rounding up would give 1181.
  Show(787 + BarExtent(), 600);
  Load("multipage.pdf");
  Control->SetScaleMode(smFitWidth);
  Control->SetPageIndex(3);
  ASSERT_TRUE(VBarShown());
  EXPECT_EQ(PageRect().Width(), 787);
  EXPECT_EQ(PageRect().Height(), 1180);
}

TEST_F(LayoutTest, ZoomedPageLargerThanTheViewGetsBothBars) {
  Show(800, 600);
  Load("multipage.pdf");
  Control->SetScaleMode(smZoom);
  Control->SetZoomPercentage(200);
  ASSERT_TRUE(HBarShown());
  ASSERT_TRUE(VBarShown());
  const int w = 800 - BarExtent();
  const int h = 600 - Control->horizontalScrollBar()->sizeHint().height();
  EXPECT_EQ(HBar().pageStep(), w);
  EXPECT_EQ(HBar().maximum(), 1587 - w + 1);
  EXPECT_EQ(VBar().pageStep(), h);
  EXPECT_EQ(VBar().maximum(), 2245 - h + 1);
  EXPECT_EQ(PageRect(), (TRect{0, 0, 1587, 2245}));

  Control->SetZoomPercentage(50);
  EXPECT_FALSE(HBarShown());
  EXPECT_FALSE(VBarShown());
  EXPECT_EQ(PageRect(), (TRect{(800 - 397) / 2, (600 - 561) / 2, (800 - 397) / 2 + 397,
                               (600 - 561) / 2 + 561}));
}

TEST_F(LayoutTest, ABarThatComesLastStillLetsTheWholePageBeSeen) {
  Show(800, 600);
  Load("multipage.pdf");
  Control->SetScaleMode(smZoom);
  // 793 wide: fits 800, but not 800 less the vertical bar that the 1123 rows bring.
  ASSERT_TRUE(VBarShown());
  ASSERT_TRUE(HBarShown());
  const int visible = Control->viewport()->height();
  EXPECT_EQ(visible, 600 - Control->horizontalScrollBar()->sizeHint().height());
  EXPECT_EQ(VBar().pageStep(), visible);
  ASSERT_TRUE(Control->ScrollContentTo(INT_MAX, INT_MAX, false));
  // At the bottom and right end the page's last row and column are inside the view.
  EXPECT_GE(PageRect().Bottom, visible - 1);
  EXPECT_LE(PageRect().Bottom, visible + 1);
  EXPECT_LE(PageRect().Right, Control->viewport()->width() + 1);
}

TEST_F(LayoutTest, ResizeLaysThePageOutAgain) {
  Show(800, 600);
  Load("multipage.pdf");
  int resizes = 0;
  Control->OnResize = [&](TPdfControl&) { ++resizes; };
  Control->resize(400, 600);
  QApplication::processEvents();
  // 400 is narrower than 424: the width decides, 400 * 842 / 595 = 566.
  EXPECT_EQ(PageRect(), (TRect{0, 17, 400, 17 + 566}));
  EXPECT_GE(resizes, 1);
}

TEST_F(LayoutTest, ScrollPositionSurvivesAResizeAsFarAsTheRangeAllows) {
  Show(800, 600);
  Load("multipage.pdf");
  Control->SetScaleMode(smFitWidth);
  ASSERT_TRUE(Control->ScrollContent(0, 300, false));
  Control->resize(800, 700);
  QApplication::processEvents();
  EXPECT_EQ(VBar().value(), 300);
  EXPECT_EQ(PageRect().Top, -300);
}

TEST_F(LayoutTest, PageRectFollowsTheScrollPosition) {
  Show(800, 600);
  Load("multipage.pdf");
  Control->SetScaleMode(smFitWidth);
  ASSERT_TRUE(Control->ScrollContent(0, 300, false));
  EXPECT_EQ(PageRect().Top, -300);
  EXPECT_EQ(PageRect().Left, 0);
  // The conversions follow the rectangle: the page's top edge is 300 pixels above.
  EXPECT_EQ(Control->PageToDevice(0, 842).Y, -300);
}

TEST_F(LayoutTest, ConversionsGoThroughThePageRectangle) {
  Show(800, 600);
  Load("multipage.pdf");
  const TPoint topLeft = Control->PageToDevice(0, 842);
  EXPECT_EQ(topLeft, (TPoint{188, 0}));
  const TPdfPoint p = Control->DeviceToPage(188 + 212, 300);
  EXPECT_NEAR(p.X, 297.5, 1.0);
  EXPECT_NEAR(p.Y, 421, 1.0);
  const TRect r = Control->PageToDevice(TPdfRect::New(0, 842, 595, 0));
  EXPECT_EQ(r, (TRect{188, 0, 612, 600}));
  const TPdfRect back = Control->DeviceToPage(TRect{188, 0, 612, 600});
  EXPECT_NEAR(back.Left, 0, 1.5);
  EXPECT_NEAR(back.Top, 842, 1.5);
  EXPECT_NEAR(back.Right, 595, 1.5);
  EXPECT_NEAR(back.Bottom, 0, 1.5);
}

// Each load method fires OnPageChange once and shows page 0 of the new document.
TEST_F(LayoutTest, EveryLoadMethodBringsTheViewUpToDate) {
  Show(800, 600);
  TMemoryStream file;
  file.LoadFromFile(FixturePath("multipage.pdf"));
  auto bytes = std::make_shared<const std::vector<uint8_t>>(file.Bytes());
  const std::string path = FixturePath("multipage.pdf");

  const std::vector<std::pair<const char*, std::function<void()>>> loads = {
      {"LoadFromStream",
       [&] {
         file.SetPosition(0);
         Control->LoadFromStream(file);
       }},
      {"LoadFromBytes", [&] { Control->LoadFromBytes(bytes); }},
      {"LoadFromBytes range",
       [&] { Control->LoadFromBytes(bytes, 0, static_cast<int>(bytes->size())); }},
      {"LoadFromActiveBuffer",
       [&] { Control->LoadFromActiveBuffer(bytes->data(), bytes->size()); }},
      {"LoadFromActiveStream", [&] { Control->LoadFromActiveStream(&file); }},
      {"LoadFromCustom",
       [&] {
         Control->LoadFromCustom(
             [&](void*, uint32_t Position, uint8_t* Buffer, uint32_t Size) {
               if (Position + Size > bytes->size()) return false;
               std::copy_n(bytes->data() + Position, Size, Buffer);
               return true;
             },
             static_cast<uint32_t>(bytes->size()), nullptr);
       }},
      {"LoadFromFile", [&] { Control->LoadFromFile(QString::fromStdString(path)); }},
      {"LoadFromFile mapped",
       [&] { Control->LoadFromFile(QString::fromStdString(path), {}, dloMMF); }},
  };
  for (const auto& [name, load] : loads) {
    SCOPED_TRACE(name);
    Control->SetPageIndex(2);
    Control->SetScaleMode(smFitAuto);
    PageChanges = 0;
    load();
    EXPECT_EQ(PageChanges, 1);
    EXPECT_EQ(Control->PageIndex(), 0);
    EXPECT_EQ(Control->PageCount(), 4);
    EXPECT_EQ(PageRect(), (TRect{188, 0, 612, 600}));
  }
}

TEST_F(LayoutTest, AFailedLoadStillFiresOnPageChangeOnce) {
  Show(800, 600);
  Load("multipage.pdf");
  Control->SetPageIndex(2);
  PageChanges = 0;
  EXPECT_THROW(Load("notpdf.pdf"), EPdfException);
  EXPECT_EQ(PageChanges, 1);
  EXPECT_EQ(Control->PageIndex(), 0);
  EXPECT_EQ(Control->PageCount(), 0);
  EXPECT_FALSE(Control->Document().Active());

  PageChanges = 0;
  EXPECT_THROW(Control->LoadFromFile(QString::fromStdString(FixturePath("password.pdf"))),
               EPdfException);
  EXPECT_EQ(PageChanges, 1);
}

TEST_F(LayoutTest, AnEmptyFileLoadsNothingAndFiresOnce) {
  Show(800, 600);
  Load("empty.pdf");
  EXPECT_EQ(PageChanges, 1);
  EXPECT_FALSE(Control->Document().Active());
  EXPECT_EQ(Control->CurrentPage(), nullptr);
}

TEST_F(LayoutTest, CloseFiresNothingAndEmptiesTheView) {
  Show(800, 600);
  Load("multipage.pdf");
  Control->SetPageIndex(1);
  PageChanges = 0;
  Control->Close();
  EXPECT_EQ(PageChanges, 0);
  EXPECT_EQ(Control->PageCount(), 0);
  EXPECT_EQ(Control->PageIndex(), 0);
  EXPECT_EQ(Control->CurrentPage(), nullptr);
  EXPECT_EQ(Control->DeviceToPage(400, 300), (TPdfPoint{0, 0}));
  EXPECT_EQ(Control->PageToDevice(TPdfRect::New(0, 842, 595, 0)), (TRect{0, 0, 0, 0}));
  EXPECT_EQ(Control->DeviceToPage(TRect{1, 2, 3, 4}), TPdfRect::Empty());
}

TEST_F(LayoutTest, OpenWithDocumentTakesTheDocumentOverWithoutAnEvent) {
  Show(800, 600);
  Load("multipage.pdf");
  Control->SetPageIndex(2);
  PageChanges = 0;
  auto other = std::make_unique<TPdfDocument>();
  other->LoadFromFile(FixturePath("multipage.pdf"));
  TPdfDocument* raw = other.get();
  Control->OpenWithDocument(std::move(other));
  EXPECT_EQ(&Control->Document(), raw);
  EXPECT_EQ(PageChanges, 0);
  EXPECT_EQ(Control->PageIndex(), 0);
  // Page 0 of the new document is laid out already.
  EXPECT_EQ(PageRect(), (TRect{188, 0, 612, 600}));
  // The form events of the new document reach the control.
  EXPECT_TRUE(static_cast<bool>(raw->OnFormGetCurrentPage));

  Control->OpenWithDocument(nullptr);  // only closes
  EXPECT_EQ(&Control->Document(), raw);
  EXPECT_FALSE(raw->Active());
}

TEST_F(LayoutTest, TheDocumentAsksTheControlForItsCurrentPage) {
  Show(800, 600);
  Load("multipage.pdf");
  Control->SetPageIndex(1);
  TPdfPage* current = nullptr;
  Control->Document().OnFormGetCurrentPage(Control->Document(), current);
  EXPECT_EQ(current, Control->CurrentPage());
  EXPECT_EQ(current, &Control->Document().GetPage(1));
}

TEST_F(LayoutTest, ADocumentWithoutPagesShowsNothing) {
  Show(800, 600);
  Load("multipage.pdf");
  // A page count of 0 cannot come from a file PDFium accepts; a page index beyond the
  // pages is the same state for the view.
  TPdfDocument& doc = Control->Document();
  while (doc.PageCount() > 0) doc.DeletePage(0);
  Control->SetPageIndex(0);
  EXPECT_EQ(Control->CurrentPage(), nullptr);
  const QImage img = Grab();
  EXPECT_EQ(Rgb(img, 400, 300), 0x808080u);
}

// A page that cannot be read is said once, when it is turned to or loaded first; it shows as no
// page, so that no paint raises again, and the next page can still be turned to.
TEST_F(LayoutTest, APageThatCannotBeReadIsSaidOnce) {
  const auto message = [](auto&& Body) -> std::string {
    try {
      Body();
    } catch (const EPdfException& e) {
      return e.what();
    }
    return "(nothing raised)";
  };
  Show(400, 600);
  Load("bad_page.pdf");  // page 2 is a reference to nothing
  ASSERT_EQ(Control->PageCount(), 3);
  EXPECT_EQ(message([&] { Control->SetPageIndex(1); }), "Page does not exist or data error");
  EXPECT_EQ(Control->PageIndex(), 1);
  EXPECT_EQ(Control->CurrentPage(), nullptr);
  EXPECT_NO_THROW(Grab());
  Control->SetPageIndex(2);
  EXPECT_EQ(Control->PageIndex(), 2);
  EXPECT_NE(Control->CurrentPage(), nullptr);

  const std::string firstUnreadable = MakePdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [99 0 R 3 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] >>",
  });
  EXPECT_EQ(message([&] { LoadBytes(firstUnreadable); }), "Page does not exist or data error");
  ASSERT_EQ(Control->PageCount(), 2);
  EXPECT_EQ(Control->CurrentPage(), nullptr);
  EXPECT_NO_THROW(Grab());
  Control->SetPageIndex(1);
  EXPECT_NE(Control->CurrentPage(), nullptr);
}

}  // namespace
}  // namespace corvane::test

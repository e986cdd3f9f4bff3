// Scrolling within a page (bars, wheel) and moving between pages.
#include "control_fixture.h"
#include "core/annotation.h"
#include "core/document.h"

namespace corvane::test {
namespace {

class ScrollTest : public ControlTest {
 protected:
  // multipage.pdf at 200 %: page 1 is 1587 x 2245 in an 800 x 600 view with both bars.
  void ShowZoomed() {
    Show(800, 600);
    Load("multipage.pdf");
    Control->SetScaleMode(smZoom);
    Control->SetZoomPercentage(200);
    ASSERT_TRUE(VBarShown());
    ASSERT_TRUE(HBarShown());
  }
};

TEST_F(ScrollTest, LineDownAtTheBottomMovesNothing) {
  ShowZoomed();
  QScrollBar& bar = VBar();
  bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(bar.value(), 25);
  EXPECT_EQ(PageRect().Top, -25);
  bar.triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(bar.value(), 0);

  ASSERT_TRUE(Control->ScrollContentTo(0, INT_MAX, false));
  const int bottom = bar.value();
  EXPECT_EQ(bottom, bar.maximum());
  const int renders = Control->RenderCount();
  bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(bar.value(), bottom);
  EXPECT_FALSE(Control->ScrollContent(0, 25, false));
  EXPECT_EQ(PageRect().Top, -bottom);
  EXPECT_EQ(Control->RenderCount(), renders);
}

TEST_F(ScrollTest, PageDownMovesByThePageThenToTheMaximum) {
  ShowZoomed();
  QScrollBar& bar = VBar();
  const int page = bar.pageStep();
  // Positions run to 2245 - page + 1.
  ASSERT_EQ(bar.maximum(), 2245 - page + 1);
  bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(bar.value(), page);
  bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(bar.value(), 2 * page);
  bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(bar.value(), 2245 - page + 1);
  bar.triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(bar.value(), 2245 - 2 * page + 1);
  // The horizontal bar pages sideways.
  HBar().triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(HBar().value(), HBar().pageStep());
  EXPECT_EQ(PageRect().Left, -HBar().pageStep());
}

TEST_F(ScrollTest, TopAndBottomCommandsDoNothing) {
  ShowZoomed();
  VBar().triggerAction(QAbstractSlider::SliderPageStepAdd);
  const int pos = VBar().value();
  VBar().triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(VBar().value(), pos);
  VBar().triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(VBar().value(), pos);
}

TEST_F(ScrollTest, ScrollContentReportsWhetherAnythingMoved) {
  ShowZoomed();
  EXPECT_FALSE(Control->ScrollContent(0, 0, false));
  EXPECT_FALSE(Control->ScrollContent(-10, -10, false));  // already at the top-left
  EXPECT_TRUE(Control->ScrollContent(-10, 40, false));    // only the vertical part moves
  EXPECT_EQ(VBar().value(), 40);
  EXPECT_EQ(HBar().value(), 0);
  EXPECT_TRUE(Control->ScrollContentTo(100, 50, false));
  EXPECT_EQ(PageRect().Left, -100);
  EXPECT_EQ(PageRect().Top, -50);
  EXPECT_TRUE(Control->ScrollContentTo(INT_MIN, INT_MIN, false));
  EXPECT_EQ(PageRect().Left, 0);
  EXPECT_EQ(PageRect().Top, 0);
}

TEST_F(ScrollTest, AFittedPageHasNothingToScroll) {
  Show(800, 600);
  Load("multipage.pdf");
  EXPECT_FALSE(Control->ScrollContent(0, 100, false));
  EXPECT_FALSE(Control->ScrollContentTo(0, INT_MAX, false));
  // The wheel finds nothing to scroll, does not turn the page and counts as handled.
  EXPECT_TRUE(Wheel(-120));
  EXPECT_TRUE(Wheel(120));
  EXPECT_EQ(Control->PageIndex(), 0);
  EXPECT_EQ(PageChanges, 1);
}

TEST_F(ScrollTest, WheelNotchesScrollByTheDeltaBothWays) {
  ShowZoomed();
  struct TCase {
    int Delta;
    Qt::KeyboardModifiers Modifiers;
    int X;
    int Y;
  };
  const TCase cases[] = {
      {-120, Qt::NoModifier, 0, 120},                                      // toward the user: down
      {-120, Qt::NoModifier, 0, 240},      {120, Qt::NoModifier, 0, 120},  // away: up
      {-120, Qt::ShiftModifier, 120, 120},                                 // sideways: right
      {-240, Qt::ShiftModifier, 360, 120}, {120, Qt::ShiftModifier, 240, 120},  // left
  };
  for (const TCase& c : cases) {
    EXPECT_TRUE(Wheel(c.Delta, c.Modifiers));
    EXPECT_EQ(HBar().value(), c.X);
    EXPECT_EQ(VBar().value(), c.Y);
    EXPECT_EQ(PageRect().Left, -c.X);
    EXPECT_EQ(PageRect().Top, -c.Y);
  }
}

TEST_F(ScrollTest, TheWheelOverABarActsAsOverThePage) {
  ShowZoomed();
  QWidget* bar = &VBar();
  QWheelEvent event(QPointF(5, 5), bar->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(bar, &event);
  EXPECT_EQ(VBar().value(), 120);
}

TEST_F(ScrollTest, CtrlWheelZoomsInZoomModeOnly) {
  Show(800, 600);
  Load("multipage.pdf");
  EXPECT_FALSE(Wheel(120, Qt::ControlModifier));  // smFitAuto: nothing, not handled
  EXPECT_EQ(Control->ZoomPercentage(), 100);

  Control->SetScaleMode(smZoom);
  EXPECT_TRUE(Wheel(120, Qt::ControlModifier));
  EXPECT_EQ(Control->ZoomPercentage(), 105);
  EXPECT_EQ(PageRect().Width(), 833);  // 595 / 72 * 96 * 1.05 = 833.0
  EXPECT_TRUE(Wheel(-240, Qt::ControlModifier));
  EXPECT_EQ(Control->ZoomPercentage(), 95);
  EXPECT_TRUE(Wheel(60, Qt::ControlModifier));  // less than a notch: handled, no change
  EXPECT_EQ(Control->ZoomPercentage(), 95);
  EXPECT_TRUE(Wheel(-120, Qt::ControlModifier | Qt::ShiftModifier));
  EXPECT_EQ(Control->ZoomPercentage(), 90);
  Control->SetZoomPercentage(3);
  EXPECT_TRUE(Wheel(-120, Qt::ControlModifier));
  EXPECT_EQ(Control->ZoomPercentage(), 1);
}

TEST_F(ScrollTest, WheelTurnsPagesWhenItCannotScroll) {
  Show(800, 600);
  Load("multipage.pdf");
  Control->SetChangePageOnMouseScrolling(true);
  PageChanges = 0;
  EXPECT_FALSE(Wheel(-120));  // page turns count as not handled
  EXPECT_EQ(Control->PageIndex(), 1);
  EXPECT_FALSE(Wheel(-120));
  EXPECT_FALSE(Wheel(-120));
  EXPECT_EQ(Control->PageIndex(), 3);
  EXPECT_FALSE(Wheel(-120));  // last page: nothing
  EXPECT_EQ(Control->PageIndex(), 3);
  EXPECT_EQ(PageChanges, 3);
  EXPECT_FALSE(Wheel(120));
  EXPECT_EQ(Control->PageIndex(), 2);
  EXPECT_FALSE(Wheel(120, Qt::ShiftModifier));  // sideways also turns
  EXPECT_EQ(Control->PageIndex(), 1);
}

TEST_F(ScrollTest, WheelUpFromTheTopShowsThePreviousPageFromItsBottom) {
  Show(800, 600);
  Load("multipage.pdf");
  Control->SetScaleMode(smFitWidth);
  Control->SetChangePageOnMouseScrolling(true);
  Control->SetPageIndex(1);
  ASSERT_EQ(VBar().value(), 0);
  EXPECT_FALSE(Wheel(120));
  EXPECT_EQ(Control->PageIndex(), 0);
  EXPECT_EQ(VBar().value(), VBar().maximum());
  EXPECT_GT(VBar().value(), 0);
  // Down from the bottom: the next page from its top.
  EXPECT_FALSE(Wheel(-120));
  EXPECT_EQ(Control->PageIndex(), 1);
  EXPECT_EQ(VBar().value(), 0);
  // Scrolling wins while there is room.
  EXPECT_TRUE(Wheel(-120));
  EXPECT_EQ(Control->PageIndex(), 1);
  EXPECT_EQ(VBar().value(), 120);
}

TEST_F(ScrollTest, PageIndexIsClampedAndFiresOnce) {
  TTempDir dir;
  const std::string path = MakeManyPagesPdf(dir, 10);
  Show(800, 600);
  Control->LoadFromFile(QString::fromStdString(path));
  PageChanges = 0;
  Control->SetPageIndex(1000);
  EXPECT_EQ(Control->PageIndex(), 9);
  EXPECT_EQ(PageChanges, 1);
  Control->SetPageIndex(9);  // the same page: nothing
  EXPECT_EQ(PageChanges, 1);
  Control->SetPageIndex(-3);
  EXPECT_EQ(Control->PageIndex(), 0);
  EXPECT_EQ(PageChanges, 2);
}

TEST_F(ScrollTest, PageChangeFiresAfterTheLayoutAndBeforeThePaint) {
  Show(800, 600);
  Load("multipage.pdf");
  TRect rectAtEvent;
  int renderedAtEvent = 0;
  Control->OnPageChange = [&](TPdfControl& Sender) {
    rectAtEvent = Sender.GetPageRect();
    renderedAtEvent = Sender.RenderedPageIndex();
  };
  Control->SetPageIndex(2);
  EXPECT_EQ(rectAtEvent, (TRect{0, 17, 800, 17 + 565}));
  EXPECT_EQ(renderedAtEvent, -1);
}

TEST_F(ScrollTest, SwitchingWithoutTransitionLandsTopLeft) {
  ShowZoomed();
  ASSERT_TRUE(Control->ScrollContentTo(300, 400, false));
  EXPECT_TRUE(Control->GotoNextPage(false));
  EXPECT_EQ(HBar().value(), 0);
  EXPECT_EQ(VBar().value(), 0);
  EXPECT_EQ(Control->PageIndex(), 1);
}

TEST_F(ScrollTest, TransitionsLandAtTheTopGoingForwardAndAtTheBottomGoingBack) {
  ShowZoomed();
  Control->SetPageIndex(1);  // Letter: 1632 x 2112 at 200 %
  ASSERT_TRUE(Control->ScrollContentTo(300, INT_MAX, false));
  EXPECT_TRUE(Control->GotoNextPage(true));
  EXPECT_EQ(Control->PageIndex(), 2);
  EXPECT_EQ(VBar().value(), 0);
  EXPECT_EQ(HBar().value(), 300);  // horizontal position kept

  Control->SetPageIndex(0);
  Control->SetPageIndex(1);
  ASSERT_EQ(VBar().value(), 0);
  EXPECT_TRUE(Control->GotoPrevPage(true));
  EXPECT_EQ(Control->PageIndex(), 0);
  // The landing is clamped to the range of the page being left (2112 high), so on the
  // taller A4 page it stops short of the bottom.
  EXPECT_EQ(VBar().value(), 2112 - VBar().pageStep() + 1);
}

TEST_F(ScrollTest, NoPreviousOrNextPageReturnsFalseWithoutAnEvent) {
  Show(800, 600);
  Load("multipage.pdf");
  PageChanges = 0;
  EXPECT_FALSE(Control->GotoPrevPage(true));
  EXPECT_FALSE(Control->GotoPrevPage(false));
  Control->SetPageIndex(3);
  EXPECT_EQ(PageChanges, 1);
  EXPECT_FALSE(Control->GotoNextPage(true));
  EXPECT_FALSE(Control->GotoNextPage(false));
  EXPECT_EQ(PageChanges, 1);
  EXPECT_TRUE(Control->GotoPrevPage(false));
  EXPECT_EQ(Control->PageIndex(), 2);
}

TEST_F(ScrollTest, NavigationWithoutADocumentDoesNothing) {
  Show(800, 600);
  Control->SetPageIndex(5);
  EXPECT_EQ(Control->PageIndex(), 0);
  EXPECT_FALSE(Control->GotoNextPage(false));
  EXPECT_FALSE(Control->ScrollContent(0, 100, false));
  EXPECT_TRUE(Wheel(-120));
  EXPECT_EQ(PageChanges, 0);
}

TEST_F(ScrollTest, LeavingAPlainPageClosesIt) {
  Show(800, 600);
  Load("multipage.pdf");
  Grab();
  ASSERT_TRUE(Control->Document().IsPageLoaded(0));
  Control->SetPageIndex(1);
  EXPECT_FALSE(Control->Document().IsPageLoaded(0));
  EXPECT_TRUE(Control->Document().IsPageLoaded(1));
  // Coming back reopens it.
  Control->SetPageIndex(0);
  Grab();
  EXPECT_TRUE(Control->Document().IsPageLoaded(0));
  EXPECT_FALSE(Control->Document().IsPageLoaded(1));
}

TEST_F(ScrollTest, LeavingAPageWithLiveAnnotationObjectsKeepsItOpen) {
  Show(800, 600);
  Load("annots.pdf");
  TPdfAnnotation& note = Control->CurrentPage()->Annotations()[0];
  Control->SetPageIndex(1);
  EXPECT_TRUE(Control->Document().IsPageLoaded(0));
  // The object is still valid.
  EXPECT_TRUE(&Control->Document().GetPage(0).Annotations()[0] == &note);
  Control->SetPageIndex(0);
  EXPECT_FALSE(Control->Document().IsPageLoaded(1));
}

TEST_F(ScrollTest, AFocusedFormFieldTakesTheWheel) {
  Show(800, 600);
  Load("forms.pdf");
  Control->SetScaleMode(smZoom);
  Control->SetZoomPercentage(200);
  ASSERT_TRUE(VBarShown());
  TPdfPage& page = *Control->CurrentPage();
  // Into the multi-line "notes" field [200 640 400 720], as a user's click does it.
  page.FormEventMouseMove({}, 300, 680);
  ASSERT_TRUE(page.FormEventLButtonDown({ssLeft}, 300, 680));
  page.FormEventLButtonUp({}, 300, 680);
  const TPoint over = Control->PageToDevice(300, 680);
  ASSERT_GT(over.Y, 0);
  EXPECT_FALSE(Wheel(-120, Qt::NoModifier, over.X, over.Y));
  EXPECT_EQ(VBar().value(), 0);
  // Elsewhere the page scrolls; with form events off the field is passed by too.
  EXPECT_TRUE(Wheel(-120, Qt::NoModifier, 5, 5));
  EXPECT_EQ(VBar().value(), 120);
  Control->SetAllowFormEvents(false);
  const TPoint moved = Control->PageToDevice(300, 680);
  EXPECT_TRUE(Wheel(-120, Qt::NoModifier, moved.X, moved.Y));
  EXPECT_EQ(VBar().value(), 240);
}

}  // namespace
}  // namespace corvane::test

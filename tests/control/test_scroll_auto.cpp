// Auto-scroll while a selection is dragged past the edge of a scrollable view (timer 1).
#include <QTest>

#include "input_events.h"

namespace corvane::test {
namespace {

class AutoScrollTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    Show(800, 600);
    Load("text.pdf");
    Control->SetScaleMode(smZoom);
    Control->SetZoomPercentage(200);
    ASSERT_TRUE(VBarShown());
    ASSERT_TRUE(HBarShown());
  }
};

TEST_F(AutoScrollTest, DraggingBelowScrollsDown25PixelsPerTickUntilReleased) {
  Press(QPoint(300, 300));
  Move(QPoint(300, 610));        // 10 pixels below the control
  ASSERT_EQ(VBar().value(), 0);  // nothing before the first tick
  QTRY_VERIFY(VBar().value() >= 75);
  EXPECT_EQ(VBar().value() % 25, 0);
  EXPECT_EQ(HBar().value(), 0);
  const int renders = Control->RenderCount();
  Release(QPoint(300, 610));
  const int stopped = VBar().value();
  QTest::qWait(150);
  EXPECT_EQ(VBar().value(), stopped);
  EXPECT_EQ(Control->RenderCount(), renders);
}

TEST_F(AutoScrollTest, ComingBackInsideStopsIt) {
  Press(QPoint(300, 300));
  Move(QPoint(300, 650));
  QTRY_VERIFY(VBar().value() >= 25);
  Move(QPoint(300, 400));
  const int stopped = VBar().value();
  QTest::qWait(150);
  EXPECT_EQ(VBar().value(), stopped);
  Release(QPoint(300, 400));
}

TEST_F(AutoScrollTest, TheHorizontalDirectionGoesFirst) {
  ASSERT_TRUE(Control->ScrollContentTo(500, 0, false));
  Press(QPoint(300, 300));
  Move(QPoint(-10, 650));  // left of and below the control
  QTRY_VERIFY(HBar().value() <= 450);
  EXPECT_EQ(VBar().value(), 0);
  Release(QPoint(-10, 650));
}

TEST_F(AutoScrollTest, NothingScrollsWithScrollTimerOff) {
  Control->SetScrollTimer(false);
  Press(QPoint(300, 300));
  Move(QPoint(300, 650));
  QTest::qWait(200);
  EXPECT_EQ(VBar().value(), 0);
  Release(QPoint(300, 650));
}

}  // namespace
}  // namespace corvane::test

// The translucent overlays painted over the cached page picture: text selection (blue) and
// search highlights (orange), blended at 127/255 in that order, without rendering again.
#include "control_fixture.h"
#include "core/page.h"

namespace corvane::test {
namespace {

// Each channel of Colour over Under at constant opacity 127 of 255.
uint32_t Blend(uint32_t Colour, uint32_t Under) {
  uint32_t out = 0;
  for (int shift : {0, 8, 16}) {
    const uint32_t c = (Colour >> shift) & 0xFF;
    const uint32_t u = (Under >> shift) & 0xFF;
    out |= ((c * 127 + u * 128 + 127) / 255) << shift;
  }
  return out;
}

constexpr uint32_t Blue = 0x328EFE;    // selection, 0xRRGGBB
constexpr uint32_t Orange = 0xFE8E32;  // highlight

bool Near(uint32_t A, uint32_t B) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((A >> shift) & 0xFF) - static_cast<int>((B >> shift) & 0xFF)) > 2)
      return false;
  return true;
}

class OverlayTest : public ControlTest {
 protected:
  // text.pdf at 200 %: "apple" (whole word, matching case) is characters 52..56 of the
  // line "Apple apple APPLE pineapple".
  void SetUp() override {
    ControlTest::SetUp();
    Show(800, 600);
    Load("text.pdf");
    Control->SetScaleMode(smZoom);
    Control->SetZoomPercentage(200);
    Before = Grab();
    // The word's text rectangle, and a pixel in it that the glyphs leave white.
    TPdfPage& page = *Control->CurrentPage();
    ASSERT_EQ(page.GetTextRectCount(52, 5), 1);
    const TRect r = Control->PageToDevice(page.GetTextRect(0));
    Word = QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)).normalized();
    ASSERT_FALSE(Word.isEmpty());
    for (int y = Word.top() + 1; y < Word.bottom() && Spot.isNull(); ++y)
      for (int x = Word.left() + 1; x < Word.right(); ++x)
        if (Rgb(Before, x, y) == 0xFFFFFF) {
          Spot = QPoint(x, y);
          break;
        }
    ASSERT_FALSE(Spot.isNull());
  }

  QImage Before;
  QRect Word;
  QPoint Spot;
};

TEST_F(OverlayTest, SelectionIsBlueAtHalfOpacity) {
  Control->SelectText(52, 5);
  const QImage img = Grab();
  EXPECT_PRED2(Near, Rgb(img, Spot.x(), Spot.y()), Blend(Blue, 0xFFFFFF));
  // Outside the selection nothing changed.
  EXPECT_EQ(Rgb(img, Word.left() - 30, Spot.y()), Rgb(Before, Word.left() - 30, Spot.y()));
  EXPECT_EQ(Control->RenderCount(), 1);
  Control->ClearSelection();
  EXPECT_EQ(Grab(), Before);
  EXPECT_EQ(Control->RenderCount(), 1);
}

TEST_F(OverlayTest, HighlightIsOrangeAndDrawnOverTheSelection) {
  Control->HightlightText("apple", true, true);
  QImage img = Grab();
  EXPECT_PRED2(Near, Rgb(img, Spot.x(), Spot.y()), Blend(Orange, 0xFFFFFF));
  Control->SelectText(52, 5);
  img = Grab();
  EXPECT_PRED2(Near, Rgb(img, Spot.x(), Spot.y()), Blend(Orange, Blend(Blue, 0xFFFFFF)));
  EXPECT_EQ(Control->RenderCount(), 1);
  // The cached picture holds the page alone.
  const QPoint inPicture = Spot - QPoint(PageRect().Left, PageRect().Top);
  EXPECT_EQ(Control->PageBitmap().pixel(inPicture) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(OverlayTest, OverlaysAlsoCoverADirectlyDrawnPage) {
  Control->SetBufferedPageDraw(false);
  Control->SelectText(52, 5);
  const QImage img = Grab();
  EXPECT_TRUE(Control->PageBitmap().isNull());
  EXPECT_PRED2(Near, Rgb(img, Spot.x(), Spot.y()), Blend(Blue, 0xFFFFFF));
}

TEST_F(OverlayTest, AScrolledSelectionMovesWithThePage) {
  Control->SelectText(52, 5);
  ASSERT_TRUE(Control->ScrollContent(0, 50, false));
  QApplication::processEvents();
  const QImage img = Grab();
  EXPECT_PRED2(Near, Rgb(img, Spot.x(), Spot.y() - 50), Blend(Blue, 0xFFFFFF));
  EXPECT_EQ(Control->RenderCount(), 1);
}

}  // namespace
}  // namespace corvane::test

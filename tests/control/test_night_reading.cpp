// Night reading: text and line art light on a dark page, images with exactly their own pixels,
// the printing path untouched.
#include "control_fixture.h"
#include "core/night_rendering.h"

namespace corvane::test {
namespace {

class NightReadingTest : public ControlTest {
 protected:
  // image.pdf page 1 fitted into 600 x 848: one pixel per point, the page at x 3..597. The
  // image covers [47.5 171 547.5 671] in points, so device x 51..550, y 171..670.
  void ShowImagePage() {
    Show(601, 848);
    Load("image.pdf");
  }
  QRect PageRectOnScreen() {
    const TRect r = PageRect();
    return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  }
  // The image area with two pixels of margin, where resampling at its edges cannot reach.
  QRect ImageArea() {
    const QRect page = PageRectOnScreen();
    const double s = page.width() / 595.0;
    return QRect(QPoint(page.left() + int(47.5 * s) + 2, page.top() + int((842 - 671) * s) + 2),
                 QPoint(page.left() + int(547.5 * s) - 2, page.top() + int((842 - 171) * s) - 2));
  }
};

TEST_F(NightReadingTest, ImagesKeepTheirPixelsWhileThePageAndTextTurnDark) {
  ShowImagePage();
  const QImage day = Grab();
  const int rendersByDay = Control->RenderCount();
  Control->SetNightReading(true);
  const QImage night = Grab();
  EXPECT_GT(Control->RenderCount(), rendersByDay);

  const QRect image = ImageArea();
  ASSERT_GT(image.width(), 300);
  int differing = 0;
  for (int y = image.top(); y <= image.bottom(); ++y)
    for (int x = image.left(); x <= image.right(); ++x)
      if (day.pixel(x, y) != night.pixel(x, y)) ++differing;
  EXPECT_EQ(differing, 0) << "image pixels changed by night reading";

  // The page's blank margin is the night background, not white.
  const QRect page = PageRectOnScreen();
  const uint32_t background = NightColors.Background & 0xFFFFFF;
  EXPECT_EQ(Rgb(day, page.left() + 10, page.bottom() - 10), 0xFFFFFFu);
  EXPECT_EQ(Rgb(night, page.left() + 10, page.bottom() - 10), background);
  // "Image page" (Helvetica 12 at 72, 800): dark ink by day, light ink at night.
  int darkByDay = 0, lightAtNight = 0;
  const double s = page.width() / 595.0;
  for (int y = page.top() + int(30 * s); y < page.top() + int(44 * s); ++y)
    for (int x = page.left() + int(72 * s); x < page.left() + int(130 * s); ++x) {
      if (qGray(day.pixel(x, y)) < 100) ++darkByDay;
      if (qGray(night.pixel(x, y)) > 160) ++lightAtNight;
    }
  EXPECT_GT(darkByDay, 20);
  EXPECT_GT(lightAtNight, 20);

  Control->SetNightReading(false);
  EXPECT_EQ(Grab(), day);
}

TEST_F(NightReadingTest, ThePrintingPathIgnoresIt) {
  ShowImagePage();
  Control->SetDrawOptions(TPdfPageRenderOptions{proAnnotations, proPrinting});
  const QImage plain = Grab();
  Control->SetNightReading(true);
  EXPECT_EQ(Grab(), plain);
}

TEST_F(NightReadingTest, SelectionStaysVisibleOnTheDarkPage) {
  ShowImagePage();
  Control->SetNightReading(true);
  const QImage before = Grab();
  Control->SelectAll();
  const QImage selected = Grab();
  // The selection's overlay changes the pixels of the text line on the dark page.
  const QRect page = PageRectOnScreen();
  const double s = page.width() / 595.0;
  int changed = 0;
  for (int y = page.top() + int(30 * s); y < page.top() + int(44 * s); ++y)
    for (int x = page.left() + int(72 * s); x < page.left() + int(130 * s); ++x)
      if (before.pixel(x, y) != selected.pixel(x, y)) ++changed;
  EXPECT_GT(changed, 100);
}

}  // namespace
}  // namespace corvane::test

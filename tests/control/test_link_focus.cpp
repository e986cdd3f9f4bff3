// Links from the keyboard: Tab walks the page's links in reading order with a visible frame,
// Enter follows the focused one, and assistive technology hears the focus move.
#include <QAccessible>

#include "control/link_focus.h"
#include "control/pdf_control_accessible.h"
#include "input_events.h"

namespace corvane::test {
namespace {

class LinkFocusTest : public KeyboardReaderTest {
 protected:
  TLinkFocus& Links() { return Control->LinkFocus(); }
  QRect Device(const TPdfRect& R) {
    const TRect d = Control->PageToDevice(R);
    return QRect(QPoint(std::min(d.Left, d.Right), std::min(d.Top, d.Bottom)),
                 QPoint(std::max(d.Left, d.Right) - 1, std::max(d.Top, d.Bottom) - 1));
  }
};

// links.pdf page 1: ten link annotations from the top down, two URLs in the text, then the
// annotation over a third URL (which is not a link of its own).
TEST_F(LinkFocusTest, TabWalksTheLinksFromTopToBottomAndWrapsRound) {
  Load("links.pdf");
  ASSERT_EQ(Links().Links().size(), 13u);
  for (size_t i = 1; i < Links().Links().size(); ++i)
    EXPECT_GE(Links().Links()[i - 1].Top, Links().Links()[i].Top) << i;
  EXPECT_EQ(Links().Index(), -1);
  Key(Qt::Key_Tab);
  EXPECT_EQ(Links().Index(), 0);
  EXPECT_TRUE(Control->hasFocus() || !Control->isActiveWindow());
  Key(Qt::Key_Tab, Qt::NoModifier, 12);
  EXPECT_EQ(Links().Index(), 12);
  Key(Qt::Key_Tab);
  EXPECT_EQ(Links().Index(), 0);
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(Links().Index(), 12);
  Key(Qt::Key_Escape);
  EXPECT_EQ(Links().Index(), -1);
}

TEST_F(LinkFocusTest, TheFocusedLinkIsFramedOnTheScreen) {
  Load("links.pdf");
  Key(Qt::Key_Tab);
  const QRect link = Device(Links().Links()[0]);
  const QRect frame = Links().FrameRect();
  EXPECT_TRUE(frame.contains(link));
  EXPECT_FALSE(link.contains(frame));
  // The frame's dots are drawn just outside the link, where the page is otherwise white.
  const QImage shot = Grab();
  int dark = 0;
  for (int x = frame.left(); x <= frame.right(); ++x)
    if (Rgb(shot, x, frame.top()) == 0x000000u) ++dark;
  EXPECT_GT(dark, frame.width() / 4);
  Key(Qt::Key_Escape);
  EXPECT_EQ(Rgb(Grab(), frame.center().x(), frame.top()), 0xFFFFFFu);
}

TEST_F(LinkFocusTest, EnterFollowsTheFocusedLink) {
  Load("links.pdf");
  Key(Qt::Key_Tab, Qt::NoModifier, 2);  // GoTo action to page 2
  Key(Qt::Key_Return);
  EXPECT_EQ(Control->PageIndex(), 1);
  EXPECT_EQ(Links().Index(), -1);
  EXPECT_TRUE(Links().Links().empty());
  // No links: Tab is not the view's.
  Key(Qt::Key_Tab);
  EXPECT_EQ(Links().Index(), -1);
}

// A turn shows the new page from its top: the link focused on the page left does not pull the
// view down to where it stood.
TEST_F(LinkFocusTest, APageTurnWithAFocusedLinkShowsTheNewPageFromItsTop) {
  Load("links.pdf");
  Control->SetScaleMode(smZoom);
  Control->SetZoomPercentage(400);
  Key(Qt::Key_Tab, Qt::NoModifier, 10);
  ASSERT_EQ(Links().Index(), 9);
  ASSERT_GT(VBar().value(), 0);
  Control->SetPageIndex(1);
  EXPECT_EQ(Links().Index(), -1);
  EXPECT_EQ(VBar().value(), 0);
  EXPECT_EQ(HBar().value(), 0);
}

TEST_F(LinkFocusTest, AssistiveTechnologyHearsTheLinkTakeTheFocus) {
  Load("links.pdf");
  std::vector<QAccessibleInterface*> focused;
  SetAccessibleEventSender([&](QAccessibleEvent& Event) {
    if (Event.type() == QAccessible::Focus) focused.push_back(Event.accessibleInterface());
  });
  QAccessible::setActive(true);
  Key(Qt::Key_Tab);
  ASSERT_EQ(focused.size(), 1u);
  EXPECT_EQ(focused[0]->role(), QAccessible::Link);
  EXPECT_EQ(focused[0]->text(QAccessible::Name), QStringLiteral("Dest to page 3 (XYZ)"));
  EXPECT_TRUE(focused[0]->state().focused);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(Control.get())->focusChild(), focused[0]);
  // Following it hands the focus back to the page, which shows the target.
  Key(Qt::Key_Return);
  ASSERT_EQ(focused.size(), 2u);
  EXPECT_EQ(focused[1]->object(), Control.get());
}

}  // namespace
}  // namespace corvane::test

// A tagged page as assistive technology reads it: its text in the tags' order with actual
// texts in place of what is drawn, and its headings, paragraphs, figures (by their alternative
// text), lists and tables as objects in that order. tagged.pdf draws its title last.
#include <QAccessible>

#include "control/pdf_control_accessible.h"
#include "input_events.h"

namespace corvane::test {
namespace {

class AccessibleTaggedTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    Show(800, 1132);
  }
  QAccessibleInterface* View() { return QAccessible::queryAccessibleInterface(Control.get()); }
  QAccessibleTextInterface* Text() { return View()->textInterface(); }
};

TEST_F(AccessibleTaggedTest, TheTextFollowsTheTagsAndTheirActualText) {
  Load("tagged.pdf");
  const QString text = Text()->text(0, Text()->characterCount());
  EXPECT_TRUE(
      text.startsWith(QStringLiteral("Tagged Fixture Title\nFirst paragraph of the body.\n"
                                     "Corvane\nList item one\nCell A1\nSecond heading")))
      << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("C o r")));
  // Offsets still lead to the right characters on the screen, both ways.
  const int first = text.indexOf(QStringLiteral("First"));
  TPdfPage* page = Control->CurrentPage();
  ASSERT_EQ(page->ReadChar(0), u'F');
  const QRect box = Text()->characterRect(first);
  const TRect d = Control->PageToDevice(page->GetCharBox(0));
  const QPoint origin = Control->viewport()->mapToGlobal(QPoint(0, 0));
  EXPECT_NEAR(box.left(), std::min(d.Left, d.Right) + origin.x(), 1);
  EXPECT_NEAR(box.top(), std::min(d.Top, d.Bottom) + origin.y(), 1);
  EXPECT_EQ(Text()->offsetAtPoint(box.center()), first);
  // A selection made through the text is the view's, over the same characters.
  Text()->setSelection(0, first, first + 5);
  EXPECT_EQ(Control->SelText(), QStringLiteral("First"));
  int line = -1;
  int end = -1;
  EXPECT_EQ(Text()->textAtOffset(2, QAccessible::LineBoundary, &line, &end).trimmed(),
            QStringLiteral("Tagged Fixture Title"));
}

TEST_F(AccessibleTaggedTest, HeadingsParagraphsFiguresListsAndTablesAreObjectsInTagOrder) {
  Load("tagged.pdf");
  QStringList seen;
  for (int i = 0; i < View()->childCount(); ++i) {
    QAccessibleInterface* c = View()->child(i);
    if (c->object() != nullptr) continue;
    seen << QStringLiteral("%1 %2 %3")
                .arg(c->role())
                .arg(c->text(QAccessible::Name), c->text(QAccessible::Description));
  }
  const QStringList expected = {
      QStringLiteral("%1 Tagged Fixture Title レベル 1").arg(QAccessible::Heading),
      QStringLiteral("%1 First paragraph of the body. ").arg(QAccessible::Paragraph),
      QStringLiteral("%1 A red square ").arg(QAccessible::Graphic),
      QStringLiteral("%1 Corvane ").arg(QAccessible::Paragraph),
      QStringLiteral("%1 List item one ").arg(QAccessible::List),
      QStringLiteral("%1 Cell A1 ").arg(QAccessible::Table),
      QStringLiteral("%1 Second heading レベル 2").arg(QAccessible::Heading),
  };
  EXPECT_EQ(seen, expected);
  // The heading lies over its words.
  QAccessibleInterface* heading = View()->child(View()->childCount() - 7);
  EXPECT_TRUE(heading->rect().intersects(Text()->characterRect(0)));
}

TEST_F(AccessibleTaggedTest, AnUntaggedPageKeepsItsOwnOrder) {
  Load("text.pdf");
  TPdfPage* page = Control->CurrentPage();
  EXPECT_EQ(Text()->text(0, -1),
            QString::fromStdU16String(page->ReadText(0, page->GetCharCount())));
}

}  // namespace
}  // namespace corvane::test

// Marks as accessible children of the page view: kind, comment or marked text, place, and
// the list following the marks made and removed.
#include <gtest/gtest.h>

#include <QAccessible>

#include "control/markup_tool.h"
#include "core/markup.h"
#include "input_events.h"

namespace corvane::test {
namespace {

class MarkAccessibleTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    QAccessible::setActive(true);
    Show(800, 1132);
    Load("annots.pdf");
  }
  void TearDown() override {
    QAccessible::setActive(false);
    InputTest::TearDown();
  }
  // The page's children that are no widget and no link or field: the marks.
  std::vector<QAccessibleInterface*> Marks() {
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(Control.get());
    std::vector<QAccessibleInterface*> marks;
    for (int i = 0; i < view->childCount(); ++i) {
      QAccessibleInterface* c = view->child(i);
      if (c->object() == nullptr && c->role() != QAccessible::Link &&
          c->role() != QAccessible::EditableText)
        marks.push_back(c);
    }
    return marks;
  }
};

TEST_F(MarkAccessibleTest, MarksAreChildrenWithTheirKindCommentAndPlace) {
  const std::vector<QAccessibleInterface*> marks = Marks();
  // Note, square, circle, highlight, underline, strike-out, free text.
  ASSERT_EQ(marks.size(), 7u);
  struct {
    int Mark;
    QAccessible::Role Role;
    const char* Name;
    const char* Description;
    TPdfRect Rect;
  } cases[] = {
      {0, QAccessible::Note, "ノート", "A sticky note", {50, 770, 70, 750}},
      {1, QAccessible::Note, "square", "A square", {100, 700, 300, 600}},
      {3, QAccessible::StaticText, "ハイライト", "Highlighted words", {72, 512, 168, 496}},
      {4, QAccessible::StaticText, "下線", "Underlined words", {72, 482, 166, 466}},
      {5, QAccessible::StaticText, "取り消し線", "Struck out words", {72, 452, 162, 436}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Mark);
    QAccessibleInterface* mark = marks[c.Mark];
    EXPECT_EQ(mark->role(), c.Role);
    EXPECT_EQ(mark->text(QAccessible::Name), QString::fromUtf8(c.Name));
    EXPECT_EQ(mark->text(QAccessible::Description), QString::fromUtf8(c.Description));
    const QPoint centre = Control->viewport()->mapToGlobal(
        At((c.Rect.Left + c.Rect.Right) / 2, (c.Rect.Top + c.Rect.Bottom) / 2));
    EXPECT_TRUE(mark->rect().contains(centre)) << mark->rect().x() << "," << mark->rect().y();
    const QPoint outside =
        Control->viewport()->mapToGlobal(At(c.Rect.Right + 10, c.Rect.Bottom - 10));
    EXPECT_FALSE(mark->rect().contains(outside));
  }
}

TEST_F(MarkAccessibleTest, ChildrenFollowMarksMadeAndRemoved) {
  TMarkupTool& tool = Control->MarkupTool();
  tool.EditComment = [](QString& Text) {
    Text = QStringLiteral("ここを確認");
    return true;
  };
  tool.MenuActions(At(300, 300));
  tool.AddNoteAction->trigger();
  std::vector<QAccessibleInterface*> marks = Marks();
  ASSERT_EQ(marks.size(), 8u);
  EXPECT_EQ(marks.back()->role(), QAccessible::Note);
  EXPECT_EQ(marks.back()->text(QAccessible::Name), QStringLiteral("ノート"));
  EXPECT_EQ(marks.back()->text(QAccessible::Description), QStringLiteral("ここを確認"));
  tool.SelectMark(0);
  ASSERT_TRUE(tool.DeleteSelected());
  marks = Marks();
  ASSERT_EQ(marks.size(), 7u);
  EXPECT_EQ(marks.front()->text(QAccessible::Name), QStringLiteral("square"));
  tool.Undo();
  EXPECT_EQ(Marks().size(), 8u);
}

}  // namespace
}  // namespace corvane::test

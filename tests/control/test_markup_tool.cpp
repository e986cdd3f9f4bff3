// Marking up in the page view: marks from the selection and the keys, notes, pen strokes,
// selecting and removing marks, their menu, and undo and redo of every mark edit.
#include <gtest/gtest.h>

#include <QMenu>

#include "control/markup_tool.h"
#include "core/markup.h"
#include "input_events.h"

namespace corvane::test {
namespace {

class MarkupToolTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    Show(600, 800);
    Load("text.pdf");
    Tool = &Control->MarkupTool();
    Tool->EditComment = [this](QString& Text) {
      Asked << Text;
      Text = Answer;
      return !Answer.isNull();
    };
    QObject::connect(Tool, &TMarkupTool::MarksChanged, [this](int) { ++Changes; });
  }
  std::vector<TPdfMark> Marks() { return Tool->Markup().PageMarks(0); }
  QPoint CentreOf(const TPdfRect& R) { return At((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); }
  // The selection of a phrase of the page.
  void SelectPhrase(const std::u16string& Text) {
    TPdfPage& page = *Control->CurrentPage();
    int index = -1, count = 0;
    ASSERT_TRUE(page.BeginFind(Text, true, false, false));
    ASSERT_TRUE(page.FindNext(index, count));
    page.EndFind();
    Control->SelectText(index, count);
  }

  TMarkupTool* Tool = nullptr;
  QStringList Asked;
  QString Answer;
  int Changes = 0;
};

TEST_F(MarkupToolTest, KeyHighlightsTheSelectionAndMarksTheWindowChanged) {
  Key(Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(Marks().empty());  // nothing selected: nothing to mark
  SelectPhrase(u"quick brown");
  Key(Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
  const std::vector<TPdfMark> marks = Marks();
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].Kind, mkHighlight);
  EXPECT_EQ(marks[0].CoveredText, u"quick brown");
  EXPECT_TRUE(Control->Document().FormModified());
  EXPECT_EQ(Control->Document().UnsavedMarkEdits(), 1);
  EXPECT_FALSE(Control->Document().FormInputModified());
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Tool->SelectedMark(), marks[0].Index);
  // The page shows it: yellow inside the quadrilateral.
  const TPdfRect q = marks[0].Quads.at(0).Bounds();
  const QImage shot = Grab();
  bool yellow = false;
  for (double x = q.Left + 1; x < q.Right - 1 && !yellow; x += 0.5) {
    const QPoint p = At(x, q.Top - 1);
    const uint32_t c = Rgb(shot, p.x(), p.y());
    yellow = (c >> 16) > 0xE0 && ((c >> 8) & 0xFF) > 0xC0 && (c & 0xFF) < 0x90;
  }
  EXPECT_TRUE(yellow);
}

TEST_F(MarkupToolTest, MenuOffersMarkupsOnlyWithASelection) {
  QList<QAction*> actions = Tool->MenuActions({10, 10});
  ASSERT_EQ(actions.size(), 5);
  EXPECT_FALSE(Tool->UnderlineAction->isEnabled());
  EXPECT_TRUE(Tool->AddNoteAction->isEnabled());
  SelectPhrase(u"lazy dog");
  Tool->MenuActions({10, 10});
  EXPECT_TRUE(Tool->UnderlineAction->isEnabled());
  Tool->StrikeOutAction->trigger();
  ASSERT_EQ(Marks().size(), 1u);
  EXPECT_EQ(Marks()[0].Kind, mkStrikeOut);
}

TEST_F(MarkupToolTest, NoteGoesWhereTheMenuOpenedWithItsComment) {
  const QPoint at = At(300, 400);
  Tool->MenuActions(at);
  Answer = QString();  // cancelled: no note
  Tool->AddNoteAction->trigger();
  EXPECT_TRUE(Marks().empty());
  Answer = QStringLiteral("ここを確認");
  Tool->AddNoteAction->trigger();
  const std::vector<TPdfMark> marks = Marks();
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].Comment, u"ここを確認");
  EXPECT_NEAR(marks[0].Rect.Left, 300, 2);
  EXPECT_NEAR(marks[0].Rect.Top, 400, 2);
}

TEST_F(MarkupToolTest, PenDrawsInkAndEscapeLeavesIt) {
  Tool->PenAction->trigger();
  EXPECT_TRUE(Tool->PenMode());
  Press(At(100, 300));
  Move(At(150, 320));
  Move(At(200, 300));
  Release(At(200, 300));
  EXPECT_EQ(Control->SelLength(), 0);  // the pen selects no text
  std::vector<TPdfMark> marks = Marks();
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].Kind, mkInk);
  ASSERT_EQ(marks[0].Strokes.size(), 1u);
  EXPECT_EQ(marks[0].Strokes[0].size(), 3u);
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Tool->PenMode());
  Press(At(100, 200));
  Release(At(100, 200));
  EXPECT_EQ(Marks().size(), 1u);
}

// Click selects, the mark's menu recolours and edits the comment, Delete removes; undo
// takes back each step in turn and redo does them again.
TEST_F(MarkupToolTest, SelectRecolourCommentDeleteAndUndoRedo) {
  SelectPhrase(u"quick brown");
  Tool->HighlightAction->trigger();
  const TPdfMark made = Marks().at(0);
  Tool->SelectMark(-1);
  Click(CentreOf(made.Rect));
  EXPECT_EQ(Tool->SelectedMark(), made.Index);

  std::unique_ptr<QMenu> menu(Tool->MarkMenuAt(CentreOf(made.Rect), Control.get()));
  ASSERT_NE(menu, nullptr);
  QStringList captions;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) captions << a->text();
  EXPECT_EQ(captions, (QStringList{"黄", "緑", "青", "赤", "コメントを編集", "削除"}));
  menu->actions()[1]->trigger();  // green
  EXPECT_EQ(Marks().at(0).Color, 0x66BB6Au);
  Answer = QStringLiteral("大事");
  menu->actions()[5]->trigger();  // edit the comment
  EXPECT_EQ(Marks().at(0).Comment, u"大事");
  Key(Qt::Key_Delete);
  EXPECT_TRUE(Marks().empty());
  EXPECT_EQ(Tool->MarkMenuAt(CentreOf(made.Rect), Control.get()), nullptr);

  Key(Qt::Key_Z, Qt::ControlModifier);  // the removal
  ASSERT_EQ(Marks().size(), 1u);
  EXPECT_EQ(Marks()[0].Comment, u"大事");
  Key(Qt::Key_Z, Qt::ControlModifier);  // the comment
  EXPECT_EQ(Marks().at(0).Comment, u"");
  Key(Qt::Key_Z, Qt::ControlModifier);  // the colour
  EXPECT_EQ(Marks().at(0).Color, TPdfMarkup::kHighlightColor);
  Key(Qt::Key_Z, Qt::ControlModifier);  // the highlight itself
  EXPECT_TRUE(Marks().empty());
  EXPECT_FALSE(Tool->CanUndo());

  Key(Qt::Key_Y, Qt::ControlModifier);
  ASSERT_EQ(Marks().size(), 1u);
  EXPECT_EQ(Marks()[0].Name, made.Name);
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Marks().at(0).Color, 0x66BB6Au);
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Marks().at(0).Comment, u"大事");
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_TRUE(Marks().empty());
  EXPECT_FALSE(Tool->CanRedo());
}

// Whether some pixel of the row segment is the blue of the tool's frame or ink.
bool BlueIn(const QImage& Shot, int Y, int Left, int Right) {
  for (int x = std::max(0, Left); x <= std::min(Right, Shot.width() - 1); ++x) {
    const uint32_t c = Rgb(Shot, x, Y);
    if ((c & 0xFF) > 0xB0 && (c >> 16) < 0x80) return true;
  }
  return false;
}

// Scrolling within a page moves the viewport's pixels and its children; the selected mark's
// frame must stay on the mark and not be drawn where the mark was.
TEST_F(MarkupToolTest, SelectionFrameStaysOnTheMarkWhenThePageScrolls) {
  Control->SetScaleMode(smZoom);
  Control->SetZoomPercentage(200);
  ASSERT_TRUE(VBarShown());
  SelectPhrase(u"three four");
  Tool->HighlightAction->trigger();
  const TPdfRect mark = Marks().at(0).Rect;
  ASSERT_TRUE(Control->ScrollContent(30, 60, false));
  const QPoint topLeft = At(mark.Left, mark.Top);
  const QPoint bottomRight = At(mark.Right, mark.Bottom);
  const QRect frame = Tool->FrameRect();
  EXPECT_TRUE(frame.contains(QRect(topLeft, bottomRight - QPoint(1, 1))));
  // The frame's top line runs a few pixels above the mark, and nothing runs where it was.
  const QImage shot = Grab();
  bool above = false;
  for (int y = topLeft.y() - 6; y < topLeft.y(); ++y)
    above = above || BlueIn(shot, y, topLeft.x(), bottomRight.x());
  EXPECT_TRUE(above);
  bool stale = false;
  for (int y = topLeft.y() + 60 - 6; y < topLeft.y() + 60; ++y)
    stale = stale || BlueIn(shot, y, topLeft.x() + 30, bottomRight.x() + 30);
  EXPECT_FALSE(stale);
}

// The ink drawn after a scroll shows under the pen.
TEST_F(MarkupToolTest, InkShowsUnderThePenAfterThePageScrolls) {
  Control->SetScaleMode(smZoom);
  Control->SetZoomPercentage(200);
  ASSERT_TRUE(Control->ScrollContent(30, 60, false));
  Tool->PenAction->trigger();
  // Client points: page points this far down would lie below the viewport at 200 %.
  const QPoint from(150, 300);
  const QPoint to(350, 300);
  Press(from);
  Move(to);
  const QImage shot = Grab();
  EXPECT_TRUE(BlueIn(shot, from.y(), from.x(), to.x()) ||
              BlueIn(shot, from.y() + 1, from.x(), to.x()));
  EXPECT_FALSE(BlueIn(shot, from.y() - 60, from.x(), to.x()));
  Release(to);
}

// While a form field has the focus, Ctrl+Z is the field's.
TEST_F(MarkupToolTest, UndoKeysStayTheFormFieldsWhileItHasTheFocus) {
  Load("forms.pdf");
  Tool->MenuActions(At(300, 300));
  Answer = QStringLiteral("x");
  Tool->AddNoteAction->trigger();
  ASSERT_EQ(Marks().size(), 1u);
  Click(At(300, 752));  // into the "name" field
  ASSERT_TRUE(Control->FormFieldFocused());
  Type(QStringLiteral("Z"));
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Marks().size(), 1u);
}

}  // namespace
}  // namespace corvane::test

// Mouse and keyboard input on a real page: selecting by click, drag, double and triple
// click, the clipboard keys, the scrolling and page keys, auto-scroll and the hover cursor.
#include <QStyleHints>

#include "input_events.h"

namespace corvane::test {
namespace {

// text.pdf: line 1 "The quick brown fox jumps over the lazy dog." holds indices 0..43, then
// "\r\n" (44, 45); line 2 "Apple apple APPLE pineapple" starts at 46.
constexpr int kQuick = 4;  // "quick" is 4..8
constexpr char16_t kLine1[] = u"The quick brown fox jumps over the lazy dog.";

class SelectionTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    Show(800, 1132);
    Load("text.pdf");
  }
  QString PageText(int Index, int Count) {
    return QString::fromStdU16String(Control->CurrentPage()->ReadText(Index, Count));
  }
};

TEST_F(SelectionTest, AClickWithoutMovingSelectsNothing) {
  Click(CharCentre(kQuick));
  EXPECT_EQ(Control->SelLength(), 0);
  EXPECT_EQ(Control->SelText(), "");
  // Moving within the character's box changes nothing either.
  Press(CharCentre(kQuick));
  Move(CharCentre(kQuick) + QPoint(1, 1));
  Release(CharCentre(kQuick) + QPoint(1, 1));
  EXPECT_EQ(Control->SelLength(), 0);
}

TEST_F(SelectionTest, DraggingSelectsThePageTextOfTheRange) {
  Drag(CharCentre(kQuick), CharCentre(kQuick + 4));
  EXPECT_EQ(Control->SelStart(), kQuick);
  EXPECT_EQ(Control->SelLength(), 5);
  EXPECT_EQ(Control->SelText(), "quick");

  // Over several lines; the line breaks come with the text.
  const int end = 46 + 10;  // "apple" on line 2
  Drag(CharCentre(kQuick), CharCentre(end));
  EXPECT_EQ(Control->SelStart(), kQuick);
  EXPECT_EQ(Control->SelLength(), end - kQuick + 1);
  EXPECT_EQ(Control->SelText(), PageText(kQuick, end - kQuick + 1));
  EXPECT_TRUE(Control->SelText().contains("\r\n"));

  // Backwards: the anchor stays the end.
  Drag(CharCentre(10), CharCentre(kQuick));
  EXPECT_EQ(Control->SelStart(), kQuick);
  EXPECT_EQ(Control->SelLength(), 7);
  EXPECT_EQ(Control->SelText(), "quick b");
}

TEST_F(SelectionTest, TheAnchorCharacterIsSelectedOnlyOutsideItsBox) {
  const QRect box = CharRect(kQuick);
  Press(box.center());
  // Straight up out of the box: the same character is still the nearest one.
  Move(QPoint(box.center().x(), box.top() - 4));
  EXPECT_EQ(Control->SelText(), "q");
  Move(box.center());
  EXPECT_EQ(Control->SelLength(), 0);
  Move(QPoint(box.center().x(), box.top() - 4));
  Release(QPoint(box.center().x(), box.top() - 4));
  EXPECT_EQ(Control->SelText(), "q");
}

TEST_F(SelectionTest, DoubleClickSelectsAWordAndWhiteSpaceTheNextOne) {
  DoubleClick(CharCentre(kQuick + 2));
  EXPECT_EQ(Control->SelText(), "quick");
  DoubleClick(CharCentre(3));  // the space before "quick"
  EXPECT_EQ(Control->SelText(), "quick");
  // The release of the double click does not start a drag.
  Move(CharCentre(20));
  EXPECT_EQ(Control->SelText(), "quick");
}

TEST_F(SelectionTest, ADoubleClickThroughQtIsOnePressAndOneDoublePress) {
  std::vector<bool> presses;  // ssDouble of each press the view handled
  Control->OnMouseDown = [&](TPdfControl&, TMouseButton, TShiftState S, int, int) {
    presses.push_back(S.contains(ssDouble));
  };
  QWindow* window = Control->window()->windowHandle();
  const QPoint p = Control->viewport()->mapTo(Control->window(), CharCentre(kQuick + 2));
  QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, p);
  EXPECT_EQ(presses, (std::vector<bool>{false, true}));
  EXPECT_EQ(Control->SelText(), "quick");
  // And the triple click that follows.
  QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, p);
  EXPECT_EQ(Control->SelText(), QString::fromUtf16(kLine1));
}

TEST_F(SelectionTest, SelectWordAndLineByIndex) {
  struct {
    int Index;
    bool Result;
    const char16_t* Word;
    const char16_t* Line;
  } const cases[] = {
      {0, true, u"The", kLine1},    {43, true, u"dog.", kLine1},  // punctuation belongs to the word
      {44, true, u"Apple", kLine1},  // CR: the next word; the line ends with it
      {3, true, u"quick", kLine1},  {-1, false, u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Index);
    EXPECT_EQ(Control->SelectWord(c.Index), c.Result);
    EXPECT_EQ(Control->SelText(), QString::fromUtf16(c.Word));
    EXPECT_EQ(Control->SelectLine(c.Index), c.Result);
    if (c.Index == 44)
      EXPECT_EQ(Control->SelText(), QString::fromUtf16(kLine1) + "\r");
    else
      EXPECT_EQ(Control->SelText(), QString::fromUtf16(c.Line));
  }
  const int count = Control->CurrentPage()->GetCharCount();
  EXPECT_FALSE(Control->SelectWord(count));
  EXPECT_FALSE(Control->SelectLine(count));
  EXPECT_EQ(Control->SelLength(), 0);
}

TEST_F(SelectionTest, SelectTextClampsAndClears) {
  const int count = Control->CurrentPage()->GetCharCount();
  Control->SelectText(count - 5, 1000);
  EXPECT_EQ(Control->SelStart(), count - 5);
  EXPECT_EQ(Control->SelLength(), 5);
  Control->SelectText(5, 0);
  EXPECT_EQ(Control->SelLength(), 0);
  Control->SelectAll();
  EXPECT_EQ(Control->SelLength(), count);
  Control->SetPageIndex(0);  // same page: nothing changes
  EXPECT_EQ(Control->SelLength(), count);
}

TEST_F(SelectionTest, AThirdPressInsideTheWordWithinTheDoubleClickTimeSelectsTheLine) {
  DoubleClick(CharCentre(kQuick + 2));
  Click(CharCentre(kQuick + 1));
  EXPECT_EQ(Control->SelText(), QString::fromUtf16(kLine1));
  // A fourth press is a plain press again.
  Click(CharCentre(kQuick + 1));
  EXPECT_EQ(Control->SelLength(), 0);
}

TEST_F(SelectionTest, AThirdPressOutsideTheWordStartsANewSelection) {
  DoubleClick(CharCentre(kQuick + 2));
  Drag(CharCentre(20), CharCentre(24));
  EXPECT_EQ(Control->SelText(), "jumps");
}

TEST_F(SelectionTest, AThirdPressAfterTheDoubleClickTimeStartsANewSelection) {
  QStyleHints* hints = QGuiApplication::styleHints();
  const int saved = hints->mouseDoubleClickInterval();
  hints->setMouseDoubleClickInterval(100);
  DoubleClick(CharCentre(kQuick + 2));
  QTest::qWait(250);
  Click(CharCentre(kQuick + 1));
  hints->setMouseDoubleClickInterval(saved);
  EXPECT_EQ(Control->SelLength(), 0);
}

TEST_F(SelectionTest, CtrlCCopiesTheSelectionExactlyWithCtrl) {
  Control->SelectText(kQuick, 5);
  SetClipboardText("before");
  Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(ClipboardText(), "before");
  Key(Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(ClipboardText(), "before");
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(ClipboardText(), "quick");

  SetClipboardText("before");
  Key(Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(ClipboardText(), "quick");

  // Nothing selected: the key leaves the clipboard alone; the method empties it.
  Control->ClearSelection();
  SetClipboardText("before");
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(ClipboardText(), "before");
  Control->CopyToClipboard();
  EXPECT_EQ(ClipboardText(), "");
}

TEST_F(SelectionTest, CtrlASelectsThePage) {
  Key(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Control->SelLength(), 0);
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Control->SelLength(), Control->CurrentPage()->GetCharCount());
}

TEST_F(SelectionTest, WithoutUserTextSelectionNothingIsSelectedOrCopied) {
  Control->SetAllowUserTextSelection(false);
  Drag(CharCentre(kQuick), CharCentre(kQuick + 4));
  EXPECT_EQ(Control->SelLength(), 0);
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Control->SelLength(), 0);
  Control->SelectText(kQuick, 5);
  SetClipboardText("before");
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(ClipboardText(), "before");
  Move(CharCentre(kQuick), Qt::NoButton);
  EXPECT_EQ(Control->Cursor(), crDefault);
}

TEST_F(SelectionTest, GetTextInRectReadsTheTextUnderADeviceRectangle) {
  const QRect first = CharRect(kQuick);
  const QRect last = CharRect(kQuick + 4);
  const TRect r{first.left(), first.top(), last.right() + 1, last.bottom() + 1};
  // PDFium also takes the space that touches the last box.
  EXPECT_EQ(Control->GetTextInRect(r).trimmed(), "quick");
  EXPECT_EQ(Control->GetTextInRect(TRect{}), "");
}

TEST_F(SelectionTest, TheSelectionIsPaintedInBlueOverThePage) {
  const QRect box = CharRect(kQuick);
  const QPoint above(box.center().x(), box.top() + 1);
  const QImage before = Grab();
  Control->SelectText(kQuick, 5);
  QApplication::processEvents();
  const QImage after = Grab();
  const QColor c = after.pixelColor(above);
  EXPECT_NE(before.pixel(above), after.pixel(above));
  EXPECT_GT(c.blue(), c.red() + 60);
  // Outside the selection nothing changed.
  const QPoint outside = CharRect(20).center();
  EXPECT_EQ(before.pixel(outside), after.pixel(outside));
}

TEST_F(SelectionTest, HoverCursorIsTheIBeamOverTextAndTheArrowElsewhere) {
  Move(CharCentre(kQuick), Qt::NoButton);
  EXPECT_EQ(Control->Cursor(), crIBeam);
  EXPECT_EQ(Control->viewport()->cursor().shape(), Qt::IBeamCursor);
  Move(At(400, 400), Qt::NoButton);  // empty page area
  EXPECT_EQ(Control->Cursor(), crDefault);
  Move(CharCentre(kQuick), Qt::NoButton);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(Control.get(), &leave);
  EXPECT_EQ(Control->Cursor(), crDefault);
  EXPECT_EQ(Control->viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(SelectionTest, InputEventsReachTheHandlersFirst) {
  std::vector<std::string> seen;
  Control->OnMouseDown = [&](TPdfControl&, TMouseButton B, TShiftState S, int, int) {
    seen.push_back(B == mbLeft && S.contains(ssLeft) ? "down" : "down?");
    EXPECT_EQ(Control->SelLength(), 0);
  };
  Control->OnMouseUp = [&](TPdfControl&, TMouseButton, TShiftState, int, int) {
    seen.push_back("up");
  };
  Control->OnKeyDown = [&](TPdfControl&, uint16_t& K, TShiftState S) {
    if (K == 0x11) return;  // the Ctrl key itself goes down first
    seen.push_back(K == 'A' && S == TShiftState{ssCtrl} ? "key A" : "key?");
    K = 0;  // suppresses the view's own handling
  };
  Control->OnKeyPress = [&](TPdfControl&, char16_t& C) {
    seen.push_back(C == 1 ? "char ^A" : "char?");
  };
  Drag(CharCentre(kQuick), CharCentre(kQuick + 4));
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "up", "key A", "char ^A"}));
  EXPECT_EQ(Control->SelLength(), 5);
}

// ---------------------------------------------------------------------------
// Keys that scroll and turn pages.

class PageKeysTest : public InputTest {
 protected:
  // Three A4 pages in the width of an 800 x 600 view: a vertical bar and no horizontal one.
  void ShowFitWidth() {
    Show(800, 600);
    Control->LoadFromFile(QString::fromStdString(MakeManyPagesPdf(Dir, 3)));
    Control->SetScaleMode(smFitWidth);
    ASSERT_TRUE(VBarShown());
    ASSERT_FALSE(HBarShown());
  }
  const TTempDir Dir;
};

TEST_F(PageKeysTest, PageDownTurnsThePageOnlyAtTheEndOfTheScrollRange) {
  ShowFitWidth();
  QScrollBar& bar = VBar();
  const int page = bar.pageStep();
  int presses = 0;
  while (Control->PageIndex() == 0 && presses < 10) {
    const int before = bar.value();
    Key(Qt::Key_PageDown);
    ++presses;
    if (Control->PageIndex() == 0) {
      EXPECT_EQ(bar.value(), std::min(before + page, bar.maximum()));
    } else {
      // Only from the end of the range (maximum - page of the Windows range).
      EXPECT_GE(before, bar.maximum() - 1);
    }
  }
  ASSERT_EQ(Control->PageIndex(), 1);
  EXPECT_GT(presses, 1);
  EXPECT_EQ(bar.value(), 0);  // the next page shows from its top

  Key(Qt::Key_PageUp);  // at the top: back to the previous page, shown from its bottom
  EXPECT_EQ(Control->PageIndex(), 0);
  EXPECT_EQ(bar.value(), bar.maximum());
  Key(Qt::Key_PageUp);
  EXPECT_EQ(Control->PageIndex(), 0);
  EXPECT_EQ(bar.value(), std::max(0, bar.maximum() - page));
}

TEST_F(PageKeysTest, PageKeysWithoutABarTurnPagesWhenAllowed) {
  Show(800, 600);
  Load("multipage.pdf");
  ASSERT_FALSE(VBarShown());
  Key(Qt::Key_PageDown);
  EXPECT_EQ(Control->PageIndex(), 1);
  Key(Qt::Key_PageUp);
  EXPECT_EQ(Control->PageIndex(), 0);
  Control->SetAllowUserPageChange(false);
  Key(Qt::Key_PageDown);
  EXPECT_EQ(Control->PageIndex(), 0);
}

TEST_F(PageKeysTest, ScrollKeys) {
  Show(800, 600);
  Load("multipage.pdf");
  Control->SetScaleMode(smZoom);
  Control->SetZoomPercentage(200);
  ASSERT_TRUE(VBarShown() && HBarShown());
  struct {
    Qt::Key K;
    Qt::KeyboardModifiers Modifiers;
    int DX, DY;
  } const cases[] = {
      {Qt::Key_Down, Qt::NoModifier, 0, 25},  {Qt::Key_Down, Qt::ShiftModifier, 0, 50},
      {Qt::Key_Right, Qt::NoModifier, 25, 0}, {Qt::Key_Right, Qt::ControlModifier, 25, 0},
      {Qt::Key_Left, Qt::NoModifier, -25, 0}, {Qt::Key_Up, Qt::ShiftModifier, 0, -50},
  };
  Control->ScrollContentTo(200, 200, false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.K);
    const int x = HBar().value();
    const int y = VBar().value();
    Key(c.K, c.Modifiers);
    EXPECT_EQ(HBar().value(), x + c.DX);
    EXPECT_EQ(VBar().value(), y + c.DY);
  }
  Key(Qt::Key_End);
  EXPECT_EQ(VBar().value(), VBar().maximum());
  Key(Qt::Key_Home);
  EXPECT_EQ(VBar().value(), 0);
  Key(Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(HBar().value(), HBar().maximum());
  Key(Qt::Key_Home, Qt::ShiftModifier);
  EXPECT_EQ(HBar().value(), 0);

  // Ctrl+End: the last page from its bottom; Ctrl+Home: the first from its top.
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(Control->PageIndex(), 3);
  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(Control->PageIndex(), 0);
  EXPECT_EQ(VBar().value(), 0);
  Control->ScrollContentTo(0, 300, false);
  Key(Qt::Key_Home, Qt::ControlModifier);  // already there: nothing moves
  EXPECT_EQ(VBar().value(), 300);
}

TEST_F(PageKeysTest, CtrlEndLandsAtTheBottomOfTheLastPage) {
  ShowFitWidth();
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(Control->PageIndex(), 2);
  EXPECT_EQ(VBar().value(), VBar().maximum());
}

// ---------------------------------------------------------------------------
// Auto-scroll while a selection is dragged past the edge.

TEST_F(PageKeysTest, AutoScrollRunsWhileThePointerIsOutsideDuringADrag) {
  Show(800, 600);
  Load("multipage.pdf");
  Control->SetScaleMode(smFitWidth);
  QScrollBar& bar = VBar();
  Press(QPoint(300, 300));
  Move(QPoint(300, 600));  // the edge still counts as inside
  QTest::qWait(150);
  EXPECT_EQ(bar.value(), 0);

  Move(QPoint(300, 610));
  QTRY_VERIFY(bar.value() >= 50);
  const int scrolled = bar.value();
  EXPECT_EQ(scrolled % 25, 0);

  Move(QPoint(300, 300));  // back inside: it stops
  const int stopped = bar.value();
  QTest::qWait(150);
  EXPECT_EQ(bar.value(), stopped);

  Move(QPoint(300, 610));
  QTRY_VERIFY(bar.value() > stopped);
  Release(QPoint(300, 610));  // the release stops it too
  const int released = bar.value();
  QTest::qWait(150);
  EXPECT_EQ(bar.value(), released);
}

TEST_F(PageKeysTest, NoAutoScrollWithoutTheScrollTimer) {
  Show(800, 600);
  Load("multipage.pdf");
  Control->SetScaleMode(smFitWidth);
  Control->SetScrollTimer(false);
  Press(QPoint(300, 300));
  Move(QPoint(300, 610));
  QTest::qWait(150);
  Release(QPoint(300, 610));
  EXPECT_EQ(VBar().value(), 0);
}

}  // namespace
}  // namespace corvane::test

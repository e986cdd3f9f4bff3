// Caret browsing: F7 puts a visible caret into the page's text; the keys move it by character,
// word and line, across pages at the ends, select with Shift into the view's own selection,
// walk vertical text along its columns, and report every move to assistive technology.
#include <QAccessible>
#include <QWidget>
#include <functional>

#include "control/caret_mode.h"
#include "control/pdf_control_accessible.h"
#include "input_events.h"
#include "pdf_builder.h"

namespace corvane::test {
namespace {

struct TCaretEvent {
  QAccessible::Event Type;
  int Position;
};

std::vector<TCaretEvent>& CaretEvents() {
  static std::vector<TCaretEvent> events;
  return events;
}

class CaretModeTest : public KeyboardReaderTest {
 protected:
  void Listen() {
    CaretEvents().clear();
    SetAccessibleEventSender([](QAccessibleEvent& Event) {
      if (Event.type() == QAccessible::TextCaretMoved)
        CaretEvents().push_back(
            {Event.type(), static_cast<QAccessibleTextCursorEvent&>(Event).cursorPosition()});
    });
    QAccessible::setActive(true);
  }
  TCaretMode& Caret() { return Control->CaretMode(); }
  QString Line(int Start, int End) {
    return QString::fromStdU16String(Control->CurrentPage()->ReadText(Start, End - Start));
  }
};

TEST_F(CaretModeTest, F7ShowsACaretBeforeTheFirstCharacterAndF7OrEscapeHidesIt) {
  Load("text.pdf");
  EXPECT_FALSE(Caret().Active());
  Key(Qt::Key_F7);
  ASSERT_TRUE(Caret().Active());
  EXPECT_EQ(Caret().Position(), 0);
  const QRect r = Caret().CaretRect();
  ASSERT_FALSE(r.isEmpty());
  // It stands at the left edge of "T", as tall as the line, and is drawn.
  const TRect t = Control->PageToDevice(Control->CurrentPage()->GetCharBox(0));
  EXPECT_NEAR(r.left(), std::min(t.Left, t.Right), 1);
  EXPECT_GT(r.height(), 5);
  EXPECT_EQ(Rgb(Grab(), r.left(), r.center().y()), 0x000000u);
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Caret().Active());
  EXPECT_EQ(Rgb(Grab(), r.left(), r.center().y()), 0xFFFFFFu);
  Key(Qt::Key_F7);
  EXPECT_TRUE(Caret().Active());
  Key(Qt::Key_F7);
  EXPECT_FALSE(Caret().Active());
}

TEST_F(CaretModeTest, ArrowsScrollTheViewUntilCaretModeIsOn) {
  Load("text.pdf");
  Control->SetScaleMode(smZoom);
  Control->SetZoomPercentage(400);
  Key(Qt::Key_Right);
  EXPECT_GT(HBar().value(), 0);
  HBar().setValue(0);
  Key(Qt::Key_F7);
  const int before = HBar().value();
  Key(Qt::Key_Right);
  EXPECT_EQ(Caret().Position(), 1);
  EXPECT_EQ(HBar().value(), before);
}

TEST_F(CaretModeTest, CharactersWordsAndLineEndsWithAndWithoutShift) {
  Load("text.pdf");
  Key(Qt::Key_F7);
  struct TCase {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    int Position;
    QString Selected;
  } cases[] = {
      {Qt::Key_Right, Qt::ShiftModifier, 1, "T"},
      {Qt::Key_Right, Qt::ShiftModifier, 2, "Th"},
      {Qt::Key_Left, Qt::ShiftModifier, 1, "T"},
      {Qt::Key_Right, Qt::NoModifier, 2, ""},
      {Qt::Key_Right, Qt::ControlModifier, 4, ""},
      {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, 10, "quick "},
      {Qt::Key_Left, Qt::ControlModifier, 4, ""},
      {Qt::Key_Left, Qt::ControlModifier, 0, ""},
      {Qt::Key_End, Qt::ShiftModifier, 44, "The quick brown fox jumps over the lazy dog."},
      {Qt::Key_Home, Qt::NoModifier, 0, ""},
  };
  for (const TCase& c : cases) {
    Key(c.Key, c.Modifiers);
    EXPECT_EQ(Caret().Position(), c.Position) << c.Key;
    EXPECT_EQ(Control->SelText(), c.Selected) << c.Key;
  }
  // The selection is the view's: Ctrl+C copies it.
  Key(Qt::Key_Right, Qt::ShiftModifier, 3);
  QApplication::clipboard()->clear();
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("The"));
}

TEST_F(CaretModeTest, UpAndDownKeepThePlaceAlongTheLine) {
  Load("text.pdf");
  Key(Qt::Key_F7);
  Key(Qt::Key_Right, Qt::NoModifier, 6);  // inside "quick"
  const int x = Caret().CaretRect().left();
  Key(Qt::Key_Down);
  const int second = Caret().Position();
  EXPECT_GT(second, 44);
  EXPECT_NEAR(Caret().CaretRect().left(), x, 12);
  EXPECT_GT(Caret().CaretRect().top(), 0);
  Key(Qt::Key_Home);
  EXPECT_TRUE(Line(Caret().Position(), Caret().Position() + 5) == QStringLiteral("Apple"));
  Key(Qt::Key_Up);
  EXPECT_EQ(Caret().Position(), 0);
  // Shift+Down selects from the caret to the same place one line down.
  Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_TRUE(Control->SelText().startsWith(QStringLiteral("The quick")));
  EXPECT_EQ(Control->SelStart(), 0);
}

TEST_F(CaretModeTest, TheEndsOfAPageLeadToTheNextAndPreviousPage) {
  Load("multipage.pdf");
  Key(Qt::Key_F7);
  Key(Qt::Key_End, Qt::ControlModifier);
  const int changes = PageChanges;
  const int end = Control->CurrentPage()->GetCharCount();
  EXPECT_EQ(Caret().Position(), end);
  Key(Qt::Key_Right);
  EXPECT_EQ(Control->PageIndex(), 1);
  EXPECT_EQ(Caret().Position(), 0);
  EXPECT_EQ(PageChanges, changes + 1);
  Key(Qt::Key_Left);
  EXPECT_EQ(Control->PageIndex(), 0);
  EXPECT_EQ(Caret().Position(), Control->CurrentPage()->GetCharCount());
  // Down on the last line goes to the first line of the next page, Up back to the last.
  Key(Qt::Key_Down);
  EXPECT_EQ(Control->PageIndex(), 1);
  Key(Qt::Key_Up);
  EXPECT_EQ(Control->PageIndex(), 0);
  // Page Down still turns, and the caret starts at the new page's top.
  Key(Qt::Key_PageDown);
  EXPECT_EQ(Control->PageIndex(), 1);
  EXPECT_EQ(Caret().Position(), 0);
  EXPECT_TRUE(Caret().Active());
}

// A turn scrolls once, to the caret at the new page's start: the caret left at the end of the
// old page does not pull the view there on the way.
TEST_F(CaretModeTest, APageTurnScrollsOnlyToTheCaretOnTheNewPage) {
  // Down keeps its place along the line: it lands under the old caret, not at the start.
  const struct {
    std::function<void()> Turn;
    bool AtStart;
  } turns[] = {
      {[this] { Control->GotoNextPage(false); }, true},
      {[this] { Key(Qt::Key_Right); }, true},
      {[this] { Key(Qt::Key_Down); }, false},
  };
  for (size_t i = 0; i < std::size(turns); ++i) {
    Load("multipage.pdf");
    Control->SetScaleMode(smZoom);
    Control->SetZoomPercentage(800);
    Caret().SetActive(true);
    Key(Qt::Key_End, Qt::ControlModifier);
    // The end of the old page's last line stands far to the right.
    ASSERT_GT(HBar().value(), 0) << i;
    std::vector<int> horizontal, vertical;
    const QMetaObject::Connection h = QObject::connect(
        &HBar(), &QScrollBar::valueChanged, [&](int Value) { horizontal.push_back(Value); });
    const QMetaObject::Connection v = QObject::connect(
        &VBar(), &QScrollBar::valueChanged, [&](int Value) { vertical.push_back(Value); });
    turns[i].Turn();
    QObject::disconnect(h);
    QObject::disconnect(v);
    ASSERT_EQ(Control->PageIndex(), 1) << i;
    if (turns[i].AtStart) {
      EXPECT_EQ(Caret().Position(), 0) << i;
    }
    EXPECT_EQ(Caret().CaretRect(), Caret().CaretRect().intersected(Control->viewport()->rect()))
        << i;
    // From the top left corner the turn starts at, straight to the caret.
    for (int value : horizontal) EXPECT_TRUE(value == 0 || value == HBar().value()) << i;
    for (int value : vertical) EXPECT_TRUE(value == 0 || value == VBar().value()) << i;
  }
}

TEST_F(CaretModeTest, MovesAreReportedOnlyWhileAnAssistiveTechnologyListens) {
  Load("text.pdf");
  CaretEvents().clear();
  SetAccessibleEventSender([](QAccessibleEvent& Event) {
    if (Event.type() == QAccessible::TextCaretMoved) CaretEvents().push_back({Event.type(), 0});
  });
  Key(Qt::Key_F7);
  Key(Qt::Key_Right);
  EXPECT_TRUE(CaretEvents().empty());
  Listen();
  Key(Qt::Key_Right);
  Key(Qt::Key_Right, Qt::ControlModifier);
  ASSERT_EQ(CaretEvents().size(), 2u);
  // The first on a page says "no caret", so that Orca asks where it is (see the next test).
  EXPECT_EQ(CaretEvents()[0].Position, -1);
  EXPECT_EQ(CaretEvents()[1].Position, 4);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(Control.get())->textInterface()->cursorPosition(),
            4);
}

// A page turn moves the caret of screen readers to the new page's start (they read the line
// there), in a way Orca does not drop as a repeat of the offset it saw last.
TEST_F(CaretModeTest, APageTurnMovesTheReadersCaretToTheNewPagesStart) {
  Load("multipage.pdf");
  Listen();
  Key(Qt::Key_PageDown);
  Key(Qt::Key_PageDown);
  QElapsedTimer t;
  t.start();
  while (CaretEvents().empty() && t.elapsed() < 5000) QTest::qWait(10);
  QTest::qWait(300);
  // Held turns come to rest first: one announcement, for the last page; the reader asks
  // where the caret is and finds the start.
  ASSERT_EQ(CaretEvents().size(), 1u);
  EXPECT_EQ(CaretEvents()[0].Position, -1);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(Control.get())->textInterface()->cursorPosition(),
            0);
}

// Vertical Japanese: the characters of a column follow each other downwards, columns run from
// right to left.
std::string VerticalPdf() {
  TPdfBuilder b;
  b.Add("<< /Type /Catalog /Pages 2 0 R >>");
  b.Add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  b.Add(
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R "
      "/Resources << /Font << /F1 5 0 R >> >> >>");
  b.AddContent(
      "BT /F1 24 Tf 1 0 0 1 250 270 Tm <3042304430463048304A> Tj "
      "1 0 0 1 210 270 Tm <304B304D304F30513053> Tj ET");
  b.Add(
      "<< /Type /Font /Subtype /Type0 /BaseFont /Noto-Sans-CJK-JP /Encoding /UniJIS-UCS2-V "
      "/DescendantFonts [6 0 R] >>");
  b.Add(
      "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Noto-Sans-CJK-JP "
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 6 >> "
      "/FontDescriptor 7 0 R /DW 1000 >>");
  b.Add(
      "<< /Type /FontDescriptor /FontName /Noto-Sans-CJK-JP /Flags 4 "
      "/FontBBox [0 -120 1000 880] /ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 700 "
      "/StemV 80 >>");
  return b.Build(1);
}

TEST_F(CaretModeTest, VerticalTextIsWalkedAlongItsColumns) {
  LoadBytes(VerticalPdf());
  TPdfPage* page = Control->CurrentPage();
  ASSERT_NE(page, nullptr);
  const QString text = Line(0, page->GetCharCount());
  const int a = text.indexOf(QStringLiteral("あいうえお"));
  const int ka = text.indexOf(QStringLiteral("かきくけこ"));
  ASSERT_GE(a, 0) << text.toStdString();
  ASSERT_GE(ka, 0) << text.toStdString();
  Key(Qt::Key_F7);
  Caret().MoveTo(a, false);
  const int y0 = Caret().CaretRect().top();
  Key(Qt::Key_Down);
  EXPECT_EQ(Caret().Position(), a + 1);
  EXPECT_GT(Caret().CaretRect().top(), y0);
  // The caret lies across the column.
  EXPECT_GT(Caret().CaretRect().width(), Caret().CaretRect().height());
  Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(Control->SelText(), QStringLiteral("い"));
  // Left: the column on the left, at the same height.
  const int x = Caret().CaretRect().left();
  Key(Qt::Key_Left);
  EXPECT_EQ(Caret().Position(), ka + 2);
  EXPECT_LT(Caret().CaretRect().left(), x);
  Key(Qt::Key_Up);
  EXPECT_EQ(Caret().Position(), ka + 1);
  Key(Qt::Key_Right);
  EXPECT_EQ(Caret().Position(), a + 1);
}

}  // namespace
}  // namespace corvane::test

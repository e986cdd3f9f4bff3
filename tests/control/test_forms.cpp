// Form fields through the view: typing, Tab, check boxes, the wheel over a focused field,
// the field clipboard, cursors, focus and the document's named actions.
#include <QInputMethodEvent>
#include <QMimeData>

#include "control/toolkit_printer.h"
#include "core/annotation.h"
#include "input_events.h"

namespace corvane::test {
namespace {

// forms.pdf (see the fixtures README), centres of the widgets in page points.
const TPdfPoint kName{300, 752};      // text "Alice"
const TPdfPoint kNotes{300, 680};     // multi-line text, empty
const TPdfPoint kAgree{209, 569};     // check box, checked
const TPdfPoint kCountry{275, 480};   // combo box
const TPdfPoint kFruits{275, 410};    // list box
const TPdfPoint kPrintBtn{250, 332};  // push button, Named /Print
const TPdfPoint kEmpty{500, 100};

class FormTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    Show(800, 1132);
    Control->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Control.get()));
    Control->setFocus();
    Load("forms.pdf");
  }
  QPoint P(const TPdfPoint& Pt) { return At(Pt.X, Pt.Y); }
  TPdfFormField& Field(const std::u16string& Name) {
    TPdfFormFieldList& fields = Control->CurrentPage()->FormFields();
    for (int i = 0; i < fields.Count(); ++i) {
      if (fields[i].Name() == Name) return fields[i];
    }
    throw std::runtime_error("no such field");
  }
  QString Value(const std::u16string& Name) {
    return QString::fromStdU16String(Field(Name).Value());
  }
  QString FocusedText() {
    return QString::fromStdU16String(Control->CurrentPage()->FormGetFocusedText());
  }
};

TEST_F(FormTest, TypingIntoATextFieldChangesItsValue) {
  Click(P(kName));
  EXPECT_EQ(FocusedText(), "Alice");
  Key(Qt::Key_A, Qt::ControlModifier);  // the field's select-all
  Type("Bob");
  EXPECT_EQ(FocusedText(), "Bob");
  Key(Qt::Key_Backspace);
  Key(Qt::Key_Tab);  // leaving the field commits it
  EXPECT_EQ(Value(u"name"), "Bo");
  // The page text was not selected by any of it.
  EXPECT_EQ(Control->SelLength(), 0);
}

TEST_F(FormTest, TabMovesTheFocusToTheNextField) {
  Click(P(kName));
  Key(Qt::Key_Tab);
  Type("first note");
  EXPECT_EQ(FocusedText(), "first note");
  Key(Qt::Key_Tab, Qt::ShiftModifier);  // back to the name
  EXPECT_EQ(Value(u"notes"), "first note");
  EXPECT_EQ(FocusedText(), "Alice");
  EXPECT_TRUE(Control->hasFocus());
}

TEST_F(FormTest, ACheckBoxTogglesOnClick) {
  ASSERT_TRUE(Field(u"agree").Checked());
  Click(P(kAgree));
  EXPECT_FALSE(Field(u"agree").Checked());
  Click(P(kAgree));
  EXPECT_TRUE(Field(u"agree").Checked());
}

TEST_F(FormTest, WithoutFormEventsFieldsDoNotReact) {
  Control->SetAllowFormEvents(false);
  Click(P(kAgree));
  EXPECT_TRUE(Field(u"agree").Checked());
  Click(P(kName));
  Type("x");
  EXPECT_EQ(FocusedText(), "");
}

TEST_F(FormTest, TheWheelOverAFocusedMultiLineFieldDoesNotScroll) {
  Control->SetScaleMode(smZoom);
  Control->SetZoomPercentage(150);
  ASSERT_TRUE(VBarShown());
  Control->ScrollContentTo(0, 100, false);
  Click(P(kNotes));
  const QPoint notes = P(kNotes);
  EXPECT_FALSE(Wheel(-120, Qt::NoModifier, notes.x(), notes.y()));
  EXPECT_EQ(VBar().value(), 100);
  // Elsewhere the wheel scrolls.
  const QPoint empty = P(kEmpty);
  EXPECT_TRUE(Wheel(-120, Qt::NoModifier, empty.x(), empty.y()));
  EXPECT_EQ(VBar().value(), 220);
}

TEST_F(FormTest, CopyCutAndPasteTheFieldText) {
  Click(P(kName));
  Key(Qt::Key_A, Qt::ControlModifier);
  SetClipboardText("before");
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(ClipboardText(), "Alice");
  EXPECT_EQ(FocusedText(), "Alice");

  SetClipboardText("before");
  Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(ClipboardText(), "Alice");
  EXPECT_EQ(FocusedText(), "");

  SetClipboardText("Carol");
  Key(Qt::Key_V, Qt::ControlModifier);
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(FocusedText(), "CarolCarol");

  // Ctrl+Insert copies, Shift+Delete cuts.
  Key(Qt::Key_A, Qt::ControlModifier);
  SetClipboardText("before");
  Key(Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(ClipboardText(), "CarolCarol");
  SetClipboardText("before");
  Key(Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(ClipboardText(), "CarolCarol");
  EXPECT_EQ(FocusedText(), "");
  Type("Eve");
  Key(Qt::Key_Tab);
  EXPECT_EQ(Value(u"name"), "Eve");
}

TEST_F(FormTest, TheFieldClipboardMethods) {
  // Without a focused field they do nothing.
  SetClipboardText("keep");
  Control->CopyFormTextToClipboard();
  Control->PasteFormTextFromClipboard();
  EXPECT_EQ(ClipboardText(), "keep");

  Click(P(kName));
  Control->SelectAllFormText();
  Control->CopyFormTextToClipboard();
  EXPECT_EQ(ClipboardText(), "Alice");
  // An empty selection leaves the clipboard untouched; the cut still deletes nothing more.
  Control->CutFormTextToClipboard();
  EXPECT_EQ(FocusedText(), "");
  Control->CopyFormTextToClipboard();
  EXPECT_EQ(ClipboardText(), "Alice");
  // Clipboard content without text changes nothing.
  QApplication::clipboard()->setMimeData(new QMimeData);
  Control->PasteFormTextFromClipboard();
  EXPECT_EQ(FocusedText(), "");
  SetClipboardText("Dave");
  Control->PasteFormTextFromClipboard();
  EXPECT_EQ(FocusedText(), "Dave");
}

TEST_F(FormTest, AFocusedTextFieldSwitchesPageTextSelectionOff) {
  Control->SelectAll();
  ASSERT_GT(Control->SelLength(), 0);
  Click(P(kName));
  EXPECT_EQ(Control->SelLength(), 0);
  // A drag from the field over the labels selects nothing, and text shows no I-beam.
  Drag(P(kName), At(150, 680));
  EXPECT_EQ(Control->SelLength(), 0);
  Move(At(80, 752), Qt::NoButton);
  EXPECT_EQ(Control->Cursor(), crDefault);
  // Nor do the page's select-all and copy keys reach the page text.
  SetClipboardText("before");
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Control->SelLength(), 0);
  // A press outside the field takes its focus away, and selecting works again.
  Drag(At(80, 752), At(150, 680));
  EXPECT_GT(Control->SelLength(), 0);
}

TEST_F(FormTest, LosingTheFocusCommitsTheField) {
  Click(P(kName));
  Key(Qt::Key_End);
  Type("!");
  Control->clearFocus();
  EXPECT_EQ(Value(u"name"), "Alice!");
}

TEST_F(FormTest, CursorsOverFields) {
  struct {
    const char* Name;
    TPdfPoint Pt;
    TCursor Expected;
  } const cases[] = {
      {"text", kName, crIBeam},         {"combo", kCountry, crHandPoint},
      {"check box", kAgree, crDefault}, {"list box", kFruits, crDefault},
      {"button", kPrintBtn, crDefault},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Move(P(kEmpty), Qt::NoButton);
    Move(At(80, 752), Qt::NoButton);  // a label: the I-beam of page text
    ASSERT_EQ(Control->Cursor(), crIBeam);
    Move(P(c.Pt), Qt::NoButton);
    EXPECT_EQ(Control->Cursor(), c.Expected);
  }
}

TEST_F(FormTest, TextFromAnInputMethodIsTypedIntoTheField) {
  EXPECT_FALSE(Control->testAttribute(Qt::WA_InputMethodEnabled));
  Click(P(kName));
  EXPECT_TRUE(Control->testAttribute(Qt::WA_InputMethodEnabled));
  Key(Qt::Key_A, Qt::ControlModifier);
  QInputMethodEvent composing(u"にほん"_qs, {});
  QApplication::sendEvent(Control.get(), &composing);
  EXPECT_EQ(FocusedText(), "Alice");  // nothing until the text is committed
  QInputMethodEvent commit;
  commit.setCommitString(u"日本"_qs);
  QApplication::sendEvent(Control.get(), &commit);
  Key(Qt::Key_Tab);
  EXPECT_EQ(Value(u"name"), u"日本"_qs);
  Click(P(kEmpty));
  EXPECT_FALSE(Control->testAttribute(Qt::WA_InputMethodEnabled));
}

TEST_F(FormTest, ARightClickFocusesTheField) {
  Click(P(kName), Qt::RightButton);
  EXPECT_EQ(FocusedText(), "Alice");
}

TEST_F(FormTest, RepaintRequestsOfTheFormLayerRenderThePageAgain) {
  Grab();
  ASSERT_EQ(Control->RenderedPageIndex(), 0);
  Control->SetAllowFormEvents(false);
  Field(u"agree").SetChecked(false);  // the form layer asks for a repaint
  EXPECT_EQ(Control->RenderedPageIndex(), -1);
  const int renders = Control->RenderCount();
  Grab();
  EXPECT_EQ(Control->RenderCount(), renders + 1);
}

TEST_F(FormTest, TheSelectedFieldTextIsPaintedInBlue) {
  Click(P(kName));
  const QImage before = Grab();
  Key(Qt::Key_A, Qt::ControlModifier);
  QApplication::processEvents();
  const QImage after = Grab();
  // Somewhere over "Alice" the picture turned blue.
  const QRect field(P({200, 764}), P({400, 740}));
  int blue = 0;
  for (int y = field.top(); y <= field.bottom(); ++y)
    for (int x = field.left(); x <= field.right(); ++x) {
      const QColor c = after.pixelColor(x, y);
      if (after.pixel(x, y) != before.pixel(x, y) && c.blue() > c.red() + 60) ++blue;
    }
  EXPECT_GT(blue, 50);
}

// ---------------------------------------------------------------------------
// Named actions.

// Three 300 x 300 pages, each with four push buttons whose actions are the named page actions:
// NextPage at [20 20 80 60], PrevPage at [100 20 160 60], FirstPage at [20 100 80 140],
// LastPage at [100 100 160 140].
std::string MakeNavigationPdf() {
  const char* actions[] = {"NextPage", "PrevPage", "FirstPage", "LastPage"};
  const char* rects[] = {"[20 20 80 60]", "[100 20 160 60]", "[20 100 80 140]",
                         "[100 100 160 140]"};
  // 1 catalog, 2 pages, 3 appearance, 4..6 pages, 7.. widgets (four per page).
  std::vector<std::string> objects = {"", "<< /Type /Pages /Kids [4 0 R 5 0 R 6 0 R] /Count 3 >>",
                                      "<< /Type /XObject /Subtype /Form /BBox [0 0 60 40] "
                                      "/Length 30 >>\nstream\n0.8 g 0 0 60 40 re f\nendstream"};
  std::string fields;
  for (int p = 0; p < 3; ++p) {
    std::string annots;
    for (int b = 0; b < 4; ++b) {
      const int id = 7 + p * 4 + b;
      annots += std::to_string(id) + " 0 R ";
    }
    fields += annots;
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots [" + annots +
                      "] >>");
  }
  for (int p = 0; p < 3; ++p)
    for (int b = 0; b < 4; ++b)
      objects.push_back("<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /F 4 /T (b" +
                        std::to_string(p) + std::to_string(b) + ") /Rect " + rects[b] + " /P " +
                        std::to_string(4 + p) + " 0 R /AP << /N 3 0 R >> /A << /S /Named /N /" +
                        actions[b] + " >> >>");
  objects[0] = "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [" + fields + "] >> >>";
  return MakePdf(objects);
}

class NamedActionTest : public FormTest {
 protected:
  void TearDown() override {
    TPdfDocumentToolkitPrinter::SetPrintDialog({});
    FormTest::TearDown();
  }
};

TEST_F(NamedActionTest, ThePrintButtonPrints) {
  int prints = 0;
  Control->OnPrintDocument = [&](TPdfControl& Sender) {
    EXPECT_EQ(&Sender, Control.get());
    ++prints;
  };
  Click(P(kPrintBtn));
  EXPECT_EQ(prints, 1);
}

TEST_F(NamedActionTest, ThePrintButtonOpensThePrintDialog) {
  int dialogs = 0;
  TPdfDocumentToolkitPrinter::SetPrintDialog(
      [&](QPrinter&, QWidget* Parent, bool AllowPageRange, int MinPage, int MaxPage) {
        ++dialogs;
        EXPECT_EQ(Parent, nullptr);
        EXPECT_TRUE(AllowPageRange);
        EXPECT_EQ(MinPage, 1);
        EXPECT_EQ(MaxPage, 1);
        return false;  // cancelled
      });
  Click(P(kPrintBtn));
  EXPECT_EQ(dialogs, 1);
}

TEST_F(NamedActionTest, TheDocumentsOpenActionPrints) {
  int prints = 0;
  Control->OnPrintDocument = [&](TPdfControl&) { ++prints; };
  Load("print_action.pdf");
  EXPECT_EQ(prints, 1);
}

TEST_F(NamedActionTest, PageButtonsTurnPagesWithinTheDocument) {
  LoadBytes(MakeNavigationPdf());
  ASSERT_EQ(Control->PageCount(), 3);
  struct {
    TPdfPoint Button;
    int Expected;
  } const steps[] = {
      {{50, 40}, 1},   {{50, 40}, 2},  {{50, 40}, 2},   // NextPage, the last time on the last page
      {{130, 40}, 1},  {{50, 120}, 0}, {{130, 40}, 0},  // PrevPage, FirstPage, PrevPage
      {{130, 120}, 2},                                  // LastPage
  };
  int changes = PageChanges;
  for (const auto& s : steps) {
    const int before = Control->PageIndex();
    Click(P(s.Button));
    EXPECT_EQ(Control->PageIndex(), s.Expected);
    if (s.Expected != before) ++changes;
    EXPECT_EQ(PageChanges, changes);
  }
}

}  // namespace
}  // namespace corvane::test

// Page form events: modifiers, the wheel, mouse and keys on real fields, focused and selected
// text, replace, undo and redo, and the field type at a point.
#include <gtest/gtest.h>

#include <string>

#include "core/annotation.h"
#include "core_fixture.h"
#include "pdfium_spy.h"

namespace corvane::test {
namespace {

// forms.pdf centres.
constexpr TPdfPoint kNameField{300, 752};
constexpr TPdfPoint kAgreeBox{209, 569};
constexpr TPdfPoint kCountryCombo{275, 480};
constexpr TPdfPoint kFruitsList{275, 410};
constexpr TPdfPoint kEmptyArea{500, 100};

constexpr uint16_t kVkLeft = 0x25;
constexpr uint16_t kVkDelete = 0x2E;
constexpr char16_t kBackspace = 0x08;

class FormEventTest : public CoreTest {
 protected:
  void SetUp() override { FPage = &Load("forms.pdf").GetPage(0); }

  void Click(const TPdfPoint& P) { ClickAt(*FPage, P); }

  TPdfPage* FPage = nullptr;
};

TEST_F(FormEventTest, ModifiersMapToPdfiumFlags) {
  struct {
    TShiftState Shift;
    int Flags;
  } const cases[] = {
      {{}, 0},
      {{ssShift}, 0x001},
      {{ssCtrl}, 0x002},
      {{ssAlt}, 0x004},
      {{ssLeft}, 0x040},
      {{ssMiddle}, 0x080},
      {{ssRight}, 0x100},
      {{ssShift, ssCtrl, ssLeft}, 0x043},
      {{ssDouble}, 0},
      {{ssTouch, ssPen, ssCommand, ssHorizontal}, 0},
      {TShiftState::FromBits(0x7FF), 0x1C7},
  };
  int seen = -1;
  TPdfiumSpy<&pdfium::FORM_OnMouseMove> spy([&](FPDF_BOOL, FPDF_FORMHANDLE, FPDF_PAGE, int modifier,
                                                double, double) { seen = modifier; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Shift.bits());
    seen = -1;
    FPage->FormEventMouseMove(c.Shift, kEmptyArea.X, kEmptyArea.Y);
    EXPECT_EQ(seen, c.Flags);
  }
}

TEST_F(FormEventTest, WheelIsVerticalUnlessShiftIsDown) {
  struct TWheel {
    int Modifier, Dx, Dy;
    float X, Y;
  } seen{};
  TPdfiumSpy<&pdfium::FORM_OnMouseWheel> spy(
      [&](FPDF_BOOL, FPDF_FORMHANDLE, FPDF_PAGE, int modifier, const FS_POINTF* p, int dx, int dy) {
        seen = {modifier, dx, dy, p->x, p->y};
      });

  FPage->FormEventMouseWheel({}, -120, kFruitsList.X, kFruitsList.Y + 0.25);
  EXPECT_EQ(seen.Dx, 0);
  EXPECT_EQ(seen.Dy, -120);
  EXPECT_EQ(seen.Modifier, 0);
  EXPECT_FLOAT_EQ(seen.X, 275.0f);
  EXPECT_FLOAT_EQ(seen.Y, 410.25f);

  FPage->FormEventMouseWheel({ssShift}, 240, kFruitsList.X, kFruitsList.Y);
  EXPECT_EQ(seen.Dx, 240);
  EXPECT_EQ(seen.Dy, 0);
  EXPECT_EQ(seen.Modifier, 0x001);

  FPage->FormEventMouseWheel({ssCtrl}, 120, kFruitsList.X, kFruitsList.Y);
  EXPECT_EQ(seen.Dx, 0);
  EXPECT_EQ(seen.Dy, 120);
  EXPECT_EQ(spy.Calls(), 3);
}

TEST_F(FormEventTest, FocusedTextWithoutAFocusedField) {
  TPdfiumSpy<&pdfium::FORM_GetFocusedText> spy;
  EXPECT_EQ(FPage->FormGetFocusedText(), u"");
  // PDFium reports the terminator only, so no second call is made.
  EXPECT_EQ(spy.Calls(), 1);
  EXPECT_EQ(FPage->FormGetSelectedText(), u"");
  EXPECT_FALSE(FPage->FormCanUndo());
  EXPECT_FALSE(FPage->FormSelectAllText());
  // Nothing to replace into, yet the call was made.
  EXPECT_TRUE(FPage->FormReplaceSelection(u"lost"));
  EXPECT_TRUE(FPage->FormReplaceAndKeepSelection(u"lost"));
  EXPECT_EQ(FPage->Annotations().Items(0).FormField().Value(), u"Alice");
}

TEST_F(FormEventTest, ClickTypeSelectReplaceUndoRedo) {
  Click(kNameField);
  EXPECT_EQ(FPage->FormGetFocusedText(), u"Alice");
  EXPECT_EQ(FPage->FormGetSelectedText(), u"");

  EXPECT_TRUE(FPage->FormSelectAllText());
  EXPECT_EQ(FPage->FormGetSelectedText(), u"Alice");
  EXPECT_TRUE(FPage->FormReplaceSelection(u"Bob"));
  EXPECT_EQ(FPage->FormGetFocusedText(), u"Bob");
  EXPECT_EQ(FPage->FormGetSelectedText(), u"");

  EXPECT_TRUE(FPage->FormCanUndo());
  EXPECT_TRUE(FPage->FormUndo());
  EXPECT_EQ(FPage->FormGetFocusedText(), u"Alice");
  EXPECT_TRUE(FPage->FormCanRedo());
  EXPECT_TRUE(FPage->FormRedo());
  EXPECT_EQ(FPage->FormGetFocusedText(), u"Bob");

  // Typed characters, a caret move, a delete and a backspace.
  EXPECT_TRUE(FPage->FormEventKeyPress(u'!', {}));
  EXPECT_TRUE(FPage->FormEventKeyPress(u'日', {}));
  EXPECT_EQ(FPage->FormGetFocusedText(), u"Bob!日");
  EXPECT_TRUE(FPage->FormEventKeyDown(kVkLeft, {}));
  EXPECT_TRUE(FPage->FormEventKeyDown(kVkDelete, {}));
  FPage->FormEventKeyUp(kVkDelete, {});
  EXPECT_EQ(FPage->FormGetFocusedText(), u"Bob!");
  EXPECT_TRUE(FPage->FormEventKeyPress(kBackspace, {}));
  EXPECT_EQ(FPage->FormGetFocusedText(), u"Bob");

  // Replace and keep: the new text ends up selected.
  EXPECT_TRUE(FPage->FormSelectAllText());
  EXPECT_TRUE(FPage->FormReplaceAndKeepSelection(u"Zed"));
  EXPECT_EQ(FPage->FormGetFocusedText(), u"Zed");
  EXPECT_EQ(FPage->FormGetSelectedText(), u"Zed");

  // The value is stored when the focus leaves.
  EXPECT_TRUE(FPage->FormEventKillFocus());
  EXPECT_EQ(FPage->FormGetFocusedText(), u"");
  EXPECT_EQ(FPage->Annotations().Items(0).FormField().Value(), u"Zed");
}

TEST_F(FormEventTest, ClickTogglesACheckBox) {
  TPdfFormField& agree = FPage->Annotations().Items(3).FormField();
  ASSERT_TRUE(agree.Checked());
  EXPECT_TRUE(FPage->FormEventMouseMove({}, kAgreeBox.X, kAgreeBox.Y));
  EXPECT_TRUE(FPage->FormEventLButtonDown({ssLeft}, kAgreeBox.X, kAgreeBox.Y));
  EXPECT_TRUE(FPage->FormEventLButtonUp({}, kAgreeBox.X, kAgreeBox.Y));
  EXPECT_FALSE(agree.Checked());
}

TEST_F(FormEventTest, EventsOverEmptyAreaAreNotHandled) {
  EXPECT_FALSE(FPage->FormEventLButtonDown({ssLeft}, kEmptyArea.X, kEmptyArea.Y));
  EXPECT_FALSE(FPage->FormEventLButtonUp({}, kEmptyArea.X, kEmptyArea.Y));
  EXPECT_FALSE(FPage->FormEventRButtonDown({ssRight}, kEmptyArea.X, kEmptyArea.Y));
  EXPECT_FALSE(FPage->FormEventRButtonUp({}, kEmptyArea.X, kEmptyArea.Y));
  EXPECT_FALSE(FPage->FormEventMouseWheel({}, 120, kEmptyArea.X, kEmptyArea.Y));
  // No field has the focus, so keys go nowhere.
  EXPECT_FALSE(FPage->FormEventKeyPress(u'a', {}));
}

TEST_F(FormEventTest, FocusEventFocusesTheFieldUnderThePoint) {
  EXPECT_TRUE(FPage->FormEventFocus({}, kNameField.X, kNameField.Y));
  EXPECT_EQ(FPage->FormGetFocusedText(), u"Alice");
  EXPECT_TRUE(FPage->FormEventRButtonDown({ssRight}, kNameField.X, kNameField.Y));
  FPage->FormEventRButtonUp({}, kNameField.X, kNameField.Y);
}

TEST_F(FormEventTest, FieldTypeAtPoint) {
  struct {
    TPdfPoint P;
    TPdfFormFieldType Type;
  } const cases[] = {
      {kNameField, fftTextField}, {kAgreeBox, fftCheckBox},    {kCountryCombo, fftComboBox},
      {kFruitsList, fftListBox},  {{250, 332}, fftPushButton}, {{208, 528}, fftRadioButton},
      {kEmptyArea, fftUnknown},
  };
  for (const auto& c : cases) EXPECT_EQ(FPage->HasFormFieldAtPoint(c.P.X, c.P.Y), c.Type);
}

TEST_F(FormEventTest, ClosedPageAnswersFalseAndStaysClosed) {
  FPage->Close();
  TPdfiumSpy<&pdfium::FORM_OnLButtonDown> down;
  TPdfiumSpy<&pdfium::FORM_OnChar> chars;
  TPdfiumSpy<&pdfium::FORM_GetFocusedText> text;
  TPdfiumSpy<&pdfium::FORM_ReplaceSelection> replace;
  TPdfiumSpy<&pdfium::FORM_Undo> undo;
  const double x = kNameField.X, y = kNameField.Y;
  EXPECT_FALSE(FPage->FormEventFocus({}, x, y));
  EXPECT_FALSE(FPage->FormEventMouseWheel({}, 120, x, y));
  EXPECT_FALSE(FPage->FormEventMouseMove({}, x, y));
  EXPECT_FALSE(FPage->FormEventLButtonDown({ssLeft}, x, y));
  EXPECT_FALSE(FPage->FormEventLButtonUp({}, x, y));
  EXPECT_FALSE(FPage->FormEventRButtonDown({ssRight}, x, y));
  EXPECT_FALSE(FPage->FormEventRButtonUp({}, x, y));
  EXPECT_FALSE(FPage->FormEventKeyDown(kVkDelete, {}));
  EXPECT_FALSE(FPage->FormEventKeyUp(kVkDelete, {}));
  EXPECT_FALSE(FPage->FormEventKeyPress(u'a', {}));
  EXPECT_EQ(FPage->FormGetFocusedText(), u"");
  EXPECT_EQ(FPage->FormGetSelectedText(), u"");
  EXPECT_FALSE(FPage->FormReplaceSelection(u"x"));
  EXPECT_FALSE(FPage->FormReplaceAndKeepSelection(u"x"));
  EXPECT_FALSE(FPage->FormSelectAllText());
  EXPECT_FALSE(FPage->FormCanUndo());
  EXPECT_FALSE(FPage->FormCanRedo());
  EXPECT_FALSE(FPage->FormUndo());
  EXPECT_FALSE(FPage->FormRedo());
  // Asks PDFium with the missing page handle, which answers "no field".
  EXPECT_EQ(FPage->HasFormFieldAtPoint(x, y), fftUnknown);
  EXPECT_EQ(down.Calls() + chars.Calls() + text.Calls() + replace.Calls() + undo.Calls(), 0);
  EXPECT_FALSE(FPage->IsLoaded());
}

TEST_F(FormEventTest, HandlerErrorsComeOutAfterPdfiumReturns) {
  Doc->OnFormInvalidate = [](TPdfDocument&, TPdfPage&, const TPdfRect&) {
    throw Exception("repaint failed");
  };
  const double x = kAgreeBox.X, y = kAgreeBox.Y;
  EXPECT_EQ(MessageOf<Exception>([&] { FPage->FormEventMouseMove({}, x, y); }), "repaint failed");
  EXPECT_EQ(MessageOf<Exception>([&] { FPage->FormEventLButtonDown({ssLeft}, x, y); }),
            "repaint failed");
  EXPECT_EQ(MessageOf<Exception>([&] { FPage->FormEventLButtonUp({}, x, y); }), "repaint failed");
  Doc->OnFormInvalidate = nullptr;
  // PDFium finished the click all the same.
  EXPECT_FALSE(FPage->Annotations().Items(3).FormField().Checked());
}

// The focused field's annotation is found on its own page only, at its place in /Annots
// (entries PDFium cannot open count too).
TEST_F(CoreTest, FocusedIndexNamesTheFocusedFieldOnItsOwnPage) {
  TPdfDocument& doc = Load("bad_annots_null.pdf");
  TPdfPage& first = doc.GetPage(0);
  TPdfPage& second = doc.GetPage(1);
  EXPECT_EQ(first.Annotations().FocusedIndex(), -1);
  // The text field "after" [72 600 272 624], the third entry after a null and a link.
  ClickAt(first, {150, 612});
  EXPECT_EQ(first.Annotations().FocusedIndex(), 2);
  EXPECT_EQ(second.Annotations().FocusedIndex(), -1);
  first.FormEventKillFocus();
  EXPECT_EQ(first.Annotations().FocusedIndex(), -1);
}

}  // namespace
}  // namespace corvane::test

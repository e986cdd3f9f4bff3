// Form fields: the readers on every field kind, the flag mapping, and the changers that go
// through the form-fill environment with the focus put back afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/annotation.h"
#include "core_fixture.h"
#include "pdfium_spy.h"

namespace corvane::test {
namespace {

// Annotation indices of forms.pdf.
enum : int {
  kName,
  kNotes,
  kPin,
  kAgree,
  kColorRed,
  kColorGreen,
  kColorBlue,
  kCountry,
  kFruits,
  kPrintButton,
  kFixed
};

class FormFieldTest : public CoreTest {
 protected:
  void SetUp() override { FPage = &Load("forms.pdf").GetPage(0); }

  TPdfFormField& Field(int Index) { return FPage->Annotations().Items(Index).FormField(); }
  FPDF_FORMHANDLE Form() { return Doc->FormHandle(); }

  // The name of the field that has the focus, or "<none>".
  std::u16string FocusedFieldName() {
    int pageIndex = -1;
    FPDF_ANNOTATION focused = nullptr;
    if (!pdfium::FORM_GetFocusedAnnot(Form(), &pageIndex, &focused) || !focused) return u"<none>";
    std::u16string name(64, u'\0');
    const unsigned long bytes = pdfium::FPDFAnnot_GetFormFieldName(
        Form(), focused, reinterpret_cast<FPDF_WCHAR*>(name.data()), name.size() * 2);
    pdfium::FPDFPage_CloseAnnot(focused);
    name.resize(bytes >= 2 ? bytes / 2 - 1 : 0);
    return name;
  }

  void Focus(int Index) {
    ASSERT_TRUE(pdfium::FORM_SetFocusedAnnot(Form(), FPage->Annotations().Items(Index).Handle()));
  }

  TPdfPage* FPage = nullptr;
};

struct TFieldExpectation {
  int Index;
  std::u16string Name;
  std::u16string AlternateName;
  TPdfFormFieldType Type;
  std::u16string Value;
  std::u16string ExportValue;
  TPdfFormFieldFlags Flags;
  std::vector<std::u16string> Options;
  std::vector<bool> Selected;
  bool Checked;
  int ControlIndex;
  int ControlCount;
};

TEST_F(FormFieldTest, ReadersOnEveryFieldKind) {
  const TFieldExpectation cases[] = {
      {kName,
       u"name",
       u"Your name",
       fftTextField,
       u"Alice",
       u"",
       {fffRequired},
       {},
       {},
       false,
       0,
       1},
      // Empty value: PDFium reports the terminator only.
      {kNotes, u"notes", u"", fftTextField, u"", u"", {fffTextMultiLine}, {}, {}, false, 0, 1},
      {kPin, u"pin", u"", fftTextField, u"1234", u"", {fffTextPassword}, {}, {}, false, 0, 1},
      {kAgree, u"agree", u"", fftCheckBox, u"Yes", u"Yes", {}, {}, {}, true, 0, 1},
      {kColorRed, u"color", u"", fftRadioButton, u"Green", u"Red", {}, {}, {}, false, 0, 3},
      {kColorGreen, u"color", u"", fftRadioButton, u"Green", u"Green", {}, {}, {}, true, 1, 3},
      {kColorBlue, u"color", u"", fftRadioButton, u"Green", u"Blue", {}, {}, {}, false, 2, 3},
      {kCountry,
       u"country",
       u"",
       fftComboBox,
       u"France",
       u"",
       {fffChoiceCombo},
       {u"Japan", u"France", u"Peru"},
       {false, true, false},
       false,
       0,
       1},
      {kFruits,
       u"fruits",
       u"",
       fftListBox,
       u"Apple",
       u"",
       {fffChoiceMultiSelect},
       {u"Apple", u"Banana", u"Cherry"},
       {true, false, true},
       false,
       0,
       1},
      {kPrintButton, u"printbtn", u"", fftPushButton, u"", u"", {}, {}, {}, false, 0, 1},
      {kFixed, u"fixed", u"", fftTextField, u"locked", u"", {fffReadOnly}, {}, {}, false, 0, 1},
  };
  for (const TFieldExpectation& c : cases) {
    SCOPED_TRACE(c.Index);
    const TPdfFormField& f = Field(c.Index);
    EXPECT_EQ(f.Name(), c.Name);
    EXPECT_EQ(f.AlternateName(), c.AlternateName);
    EXPECT_EQ(f.FieldType(), c.Type);
    EXPECT_FALSE(f.IsXFAFormField());
    EXPECT_EQ(f.Value(), c.Value);
    EXPECT_EQ(f.ExportValue(), c.ExportValue);
    EXPECT_EQ(f.Flags(), c.Flags);
    EXPECT_EQ(f.ReadOnly(), c.Flags.contains(fffReadOnly));
    ASSERT_EQ(f.OptionCount(), static_cast<int>(c.Options.size()));
    for (int o = 0; o < f.OptionCount(); ++o) {
      EXPECT_EQ(f.OptionLabels(o), c.Options[o]);
      EXPECT_EQ(f.IsOptionSelected(o), c.Selected[o]);
    }
    EXPECT_EQ(f.Checked(), c.Checked);
    EXPECT_EQ(f.ControlIndex(), c.ControlIndex);
    EXPECT_EQ(f.ControlCount(), c.ControlCount);
  }
}

TEST_F(FormFieldTest, ReadersOutsideTheFieldAnswerEmpty) {
  const TPdfFormField& country = Field(kCountry);
  EXPECT_EQ(country.GetOptionLabel(3), u"");
  EXPECT_EQ(country.GetOptionLabel(-1), u"");
  EXPECT_FALSE(country.IsOptionSelected(7));
}

TEST(FormFieldFlags, MapBothWays) {
  struct {
    TPdfFormFieldFlagsType Flag;
    int Bit;
  } const table[] = {
      {fffReadOnly, 0x1},        {fffRequired, 0x2},
      {fffNoExport, 0x4},        {fffTextMultiLine, 0x1000},
      {fffTextPassword, 0x2000}, {fffChoiceCombo, 0x20000},
      {fffChoiceEdit, 0x40000},  {fffChoiceMultiSelect, 0x200000},
  };
  int all = 0;
  for (const auto& row : table) {
    EXPECT_EQ(FormFieldFlagsToPdf({row.Flag}), row.Bit);
    EXPECT_EQ(PdfToFormFieldFlags(row.Bit), TPdfFormFieldFlags{row.Flag});
    all |= row.Bit;
  }
  EXPECT_EQ(FormFieldFlagsToPdf({}), 0);
  EXPECT_TRUE(PdfToFormFieldFlags(0).empty());
  EXPECT_EQ(PdfToFormFieldFlags(all).bits(), 0xFF);
  EXPECT_EQ(FormFieldFlagsToPdf(TPdfFormFieldFlags::FromBits(0xFF)), all);
  // Flags without an element (radio, no-toggle-to-off, ...) are dropped.
  EXPECT_TRUE(PdfToFormFieldFlags(0x4000 | 0x8000 | 0x2000000).empty());
}

TEST(FormFieldType, PdfiumNumbersMapByTheirLowByte) {
  EXPECT_EQ(FormFieldTypeFromPdfium(-1), fftUnknown);
  EXPECT_EQ(FormFieldTypeFromPdfium(0), fftUnknown);
  EXPECT_EQ(FormFieldTypeFromPdfium(6), fftTextField);
  EXPECT_EQ(FormFieldTypeFromPdfium(15), fftXfaTextField);
  EXPECT_EQ(FormFieldTypeFromPdfium(16), fftUnknown);
  EXPECT_EQ(FormFieldTypeFromPdfium(0x102), fftCheckBox);
}

// --- Changers

TEST_F(FormFieldTest, SetValueWithoutPreviousFocusLeavesNoneFocused) {
  TPdfFormField& name = Field(kName);
  name.SetValue(u"Bob 日本");
  EXPECT_EQ(name.Value(), u"Bob 日本");
  EXPECT_EQ(FocusedFieldName(), u"<none>");
  EXPECT_TRUE(Doc->FormModified());
}

TEST_F(FormFieldTest, SetValueGivesTheFocusBack) {
  Focus(kNotes);
  Field(kPin).SetValue(u"9876");
  EXPECT_EQ(Field(kPin).Value(), u"9876");
  EXPECT_EQ(FocusedFieldName(), u"notes");

  // The focused field itself keeps the focus after its own change; like a typed edit, the
  // value is stored when the focus leaves.
  Field(kNotes).SetValue(u"line");
  EXPECT_EQ(FocusedFieldName(), u"notes");
  EXPECT_EQ(FPage->FormGetFocusedText(), u"line");
  EXPECT_TRUE(FPage->FormEventKillFocus());
  EXPECT_EQ(Field(kNotes).Value(), u"line");
}

TEST_F(FormFieldTest, SetValueToEmpty) {
  Field(kName).SetValue(u"");
  EXPECT_EQ(Field(kName).Value(), u"");
}

TEST_F(FormFieldTest, FocusIsRestoredWhenAnEventHandlerRaises) {
  Focus(kNotes);
  Doc->OnFormFieldFocus = [](TPdfDocument&, const char16_t*, int, bool) {
    throw Exception("handler failed");
  };
  EXPECT_EQ(MessageOf<Exception>([&] { Field(kName).SetValue(u"Carol"); }), "handler failed");
  Doc->OnFormFieldFocus = nullptr;
  EXPECT_EQ(FocusedFieldName(), u"notes");
}

TEST_F(FormFieldTest, ReadOnlyFieldIsLeftAloneAndNothingIsSent) {
  TPdfFormField& fixed = Field(kFixed);
  TPdfiumSpy<&pdfium::FORM_SetFocusedAnnot> setFocus;
  TPdfiumSpy<&pdfium::FORM_GetFocusedAnnot> getFocus;
  fixed.SetValue(u"changed");
  EXPECT_EQ(fixed.Value(), u"locked");
  EXPECT_EQ(setFocus.Calls(), 0);
  EXPECT_EQ(getFocus.Calls(), 0);
  EXPECT_FALSE(Doc->FormModified());

  // A read-only choice or check box refuses too.
  TPdfFormField& country = Field(kCountry);
  TPdfFormField& agree = Field(kAgree);
  country.SetFlags({fffChoiceCombo, fffReadOnly});
  agree.SetFlags({fffReadOnly});
  EXPECT_FALSE(country.SelectComboBoxOption(0));
  agree.SetChecked(false);
  EXPECT_EQ(country.Value(), u"France");
  EXPECT_TRUE(agree.Checked());
  EXPECT_EQ(setFocus.Calls(), 0);
}

TEST_F(FormFieldTest, SetFlagsEmptyClearsReadOnly) {
  TPdfFormField& fixed = Field(kFixed);
  ASSERT_TRUE(fixed.ReadOnly());
  fixed.SetFlags({});
  EXPECT_TRUE(fixed.Flags().empty());
  EXPECT_FALSE(fixed.ReadOnly());
  fixed.SetValue(u"unlocked");
  EXPECT_EQ(fixed.Value(), u"unlocked");

  TPdfFormField& name = Field(kName);
  name.SetFlags({fffRequired, fffNoExport, fffTextMultiLine});
  EXPECT_EQ(name.Flags(), (TPdfFormFieldFlags{fffRequired, fffNoExport, fffTextMultiLine}));
}

TEST_F(FormFieldTest, ComboBoxOption) {
  Focus(kName);
  TPdfFormField& country = Field(kCountry);
  EXPECT_TRUE(country.SelectComboBoxOption(2));
  EXPECT_EQ(country.Value(), u"Peru");
  EXPECT_TRUE(country.IsOptionSelected(2));
  EXPECT_FALSE(country.IsOptionSelected(1));
  EXPECT_EQ(FocusedFieldName(), u"name");

  EXPECT_FALSE(country.SelectComboBoxOption(9));
  EXPECT_EQ(country.Value(), u"Peru");
  EXPECT_EQ(FocusedFieldName(), u"name");
}

TEST_F(FormFieldTest, ListBoxOptionsSelectAndDeselect) {
  TPdfFormField& fruits = Field(kFruits);
  EXPECT_TRUE(fruits.SelectListBoxOption(1, true));
  EXPECT_TRUE(fruits.IsOptionSelected(0));
  EXPECT_TRUE(fruits.IsOptionSelected(1));
  EXPECT_TRUE(fruits.IsOptionSelected(2));
  EXPECT_TRUE(fruits.SelectListBoxOption(0, false));
  EXPECT_FALSE(fruits.IsOptionSelected(0));
  EXPECT_TRUE(fruits.IsOptionSelected(1));
  EXPECT_EQ(FocusedFieldName(), u"<none>");
}

TEST_F(FormFieldTest, OptionsOfAFieldWithoutThemAreRefused) {
  EXPECT_FALSE(Field(kName).SelectListBoxOption(0, true));
  EXPECT_EQ(Field(kName).Value(), u"Alice");
  EXPECT_EQ(FocusedFieldName(), u"<none>");
}

TEST_F(FormFieldTest, CheckBoxTogglesBySpaceAndKeepsFocus) {
  Focus(kPin);
  TPdfFormField& agree = Field(kAgree);
  agree.SetChecked(false);
  EXPECT_FALSE(agree.Checked());
  EXPECT_EQ(agree.Value(), u"Off");
  EXPECT_EQ(FocusedFieldName(), u"pin");
  agree.SetChecked(true);
  EXPECT_TRUE(agree.Checked());
  EXPECT_EQ(FocusedFieldName(), u"pin");
}

TEST_F(FormFieldTest, RadioButtonMovesTheGroupValue) {
  Field(kColorBlue).SetChecked(true);
  EXPECT_TRUE(Field(kColorBlue).Checked());
  EXPECT_FALSE(Field(kColorGreen).Checked());
  EXPECT_EQ(Field(kColorRed).Value(), u"Blue");
}

TEST_F(FormFieldTest, SetCheckedSendsNothingWhenThereIsNothingToDo) {
  TPdfiumSpy<&pdfium::FORM_OnChar> chars;
  TPdfiumSpy<&pdfium::FORM_OnKeyDown> keys;
  Field(kAgree).SetChecked(true);       // already checked
  Field(kColorGreen).SetChecked(true);  // already on
  Field(kName).SetChecked(true);        // not a check box
  Field(kPrintButton).SetChecked(true);
  EXPECT_EQ(chars.Calls(), 0);
  EXPECT_EQ(keys.Calls(), 0);
  EXPECT_EQ(Field(kName).Value(), u"Alice");
  EXPECT_FALSE(Doc->FormModified());
}

}  // namespace
}  // namespace corvane::test

// fields and fill: the interactive form fields of a document, read and filled in.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/document_io.h"
#include "cli/json_writer.h"
#include "cli/output.h"
#include "cli/utf.h"
#include "core/annotation.h"
#include "core/document.h"
#include "core/page.h"

namespace corvane::cli {

namespace {

const char* FieldTypeName(TPdfFormFieldType Type) {
  static const char* const kNames[] = {
      "unknown",      "push_button",     "check_box",     "radio_button",
      "combo_box",    "list_box",        "text",          "signature",
      "xfa",          "xfa_check_box",   "xfa_combo_box", "xfa_image",
      "xfa_list_box", "xfa_push_button", "xfa_signature", "xfa_text"};
  return Type < std::size(kNames) ? kNames[Type] : "unknown";
}

void WriteFlags(TJsonWriter& J, TPdfFormFieldFlags Flags) {
  static const std::pair<TPdfFormFieldFlagsType, const char*> kNames[] = {
      {fffReadOnly, "read_only"},    {fffRequired, "required"},
      {fffNoExport, "no_export"},    {fffTextMultiLine, "multiline"},
      {fffTextPassword, "password"}, {fffChoiceCombo, "combo"},
      {fffChoiceEdit, "edit"},       {fffChoiceMultiSelect, "multi_select"}};
  J.BeginArray(true);
  for (const auto& [flag, name] : kNames)
    if (Flags.contains(flag)) J.String(std::string(name));
  J.EndArray();
}

void WriteField(TJsonWriter& J, const TPdfFormField& F, int PageIndex) {
  J.BeginObject();
  J.Key("page");
  J.Number(PageIndex + 1);
  J.Key("name");
  J.String(F.Name());
  J.Key("alternate_name");
  J.String(F.AlternateName());
  J.Key("type");
  J.String(std::string(FieldTypeName(F.FieldType())));
  J.Key("value");
  J.String(F.Value());
  J.Key("export_value");
  J.String(F.ExportValue());
  J.Key("flags");
  WriteFlags(J, F.Flags());
  J.Key("options");
  J.BeginArray();
  const int options = F.OptionCount();
  for (int i = 0; i < options; ++i) {
    J.BeginObject();
    J.Key("label");
    J.String(F.GetOptionLabel(i));
    J.Key("selected");
    J.Bool(F.IsOptionSelected(i));
    J.EndObject();
  }
  J.EndArray();
  J.Key("checked");
  J.Bool(F.Checked());
  J.Key("control_index");
  J.Number(F.ControlIndex());
  J.Key("control_count");
  J.Number(F.ControlCount());
  J.EndObject();
}

// Every form field of the document by name (a radio group has one entry per button).
// The pages stay open, so the field objects stay valid, while this lives.
class TFieldIndex {
 public:
  explicit TFieldIndex(TPdfDocument& Document) {
    for (int i = 0; i < Document.PageCount(); ++i) {
      TPdfFormFieldList& fields = Document.GetPage(i).FormFields();
      for (int k = 0; k < fields.Count(); ++k)
        FByName[ToUtf8(fields[k].Name())].push_back(&fields[k]);
    }
  }

  // The widgets of a field; an unknown name or a read-only field is an error naming it.
  const std::vector<TPdfFormField*>& Writable(const std::string& Name) const {
    const auto it = FByName.find(Name);
    if (it == FByName.end()) throw Exception("Unknown form field \"" + Name + "\"");
    for (const TPdfFormField* f : it->second)
      if (f->ReadOnly()) throw Exception("The form field \"" + Name + "\" is read-only");
    return it->second;
  }

 private:
  std::map<std::string, std::vector<TPdfFormField*>> FByName;
};

[[noreturn]] void FieldError(const std::string& Name, const std::string& What) {
  throw Exception("The form field \"" + Name + "\" " + What);
}

bool IsCheckable(TPdfFormFieldType Type) {
  return Type == fftCheckBox || Type == fftRadioButton || Type == fftXFACheckBox;
}

bool IsChoice(TPdfFormFieldType Type) {
  return Type == fftComboBox || Type == fftListBox || Type == fftXFAComboBox ||
         Type == fftXFAListBox;
}

// One change the command line asks for, checked against the field before anything is
// changed, so that a bad request writes nothing.
class TFieldChange {
 public:
  enum class TKind { SetValue, Check, Uncheck, Select };

  TFieldChange(const TFieldIndex& Index, TKind Kind, std::string Name, std::string Value)
      : FKind(Kind), FName(std::move(Name)), FValue(std::move(Value)) {
    const std::vector<TPdfFormField*>& widgets = Index.Writable(FName);
    FField = widgets.front();
    const TPdfFormFieldType type = FField->FieldType();
    switch (FKind) {
      case TKind::Check:
      case TKind::Uncheck:
        if (type == fftRadioButton && widgets.size() > 1)
          FieldError(FName, "is a radio group: give NAME=VALUE or --select NAME=INDEX");
        if (!IsCheckable(type)) FieldError(FName, "is not a check box");
        break;
      case TKind::Select: {
        const int index = ParseInt(FValue, "the option index", 0, 1 << 30);
        if (type == fftRadioButton) {
          FField = WidgetWithControlIndex(widgets, index);
          FKind = TKind::Check;
        } else if (!IsChoice(type)) {
          FieldError(FName, "has no options to select");
        } else if (index >= FField->OptionCount()) {
          FieldError(FName, "has no option " + FValue);
        } else {
          FOption = index;
        }
        break;
      }
      case TKind::SetValue:
        ResolveValue(widgets, type);
        break;
    }
  }

  void Apply() const {
    switch (FKind) {
      case TKind::SetValue:
        FField->SetValue(ToUtf16(FValue));
        if (ToUtf8(FField->Value()) != FValue) FieldError(FName, "did not take the value");
        break;
      case TKind::Check:
      case TKind::Uncheck:
        FField->SetChecked(FKind == TKind::Check);
        if (FField->Checked() != (FKind == TKind::Check))
          FieldError(FName,
                     FKind == TKind::Check ? "could not be checked" : "could not be unchecked");
        break;
      case TKind::Select:
        if (FField->FieldType() == fftListBox || FField->FieldType() == fftXFAListBox)
          FField->SelectListBoxOption(FOption, true);
        else
          FField->SelectComboBoxOption(FOption);
        if (!FField->IsOptionSelected(FOption))
          FieldError(FName, "could not select option " + std::to_string(FOption));
        break;
    }
  }

 private:
  TPdfFormField* WidgetWithControlIndex(const std::vector<TPdfFormField*>& Widgets, int Index) {
    for (TPdfFormField* w : Widgets)
      if (w->ControlIndex() == Index) return w;
    FieldError(FName, "has no button " + std::to_string(Index));
  }

  // NAME=VALUE: text for text fields; an option's label for choices (or text for an
  // editable combo box); a button's export value, or Off, for check boxes and radios.
  void ResolveValue(const std::vector<TPdfFormField*>& Widgets, TPdfFormFieldType Type) {
    if (Type == fftTextField || Type == fftXfaTextField) return;
    if (IsChoice(Type)) {
      for (int i = 0; i < FField->OptionCount(); ++i) {
        if (ToUtf8(FField->GetOptionLabel(i)) == FValue) {
          FKind = TKind::Select;
          FOption = i;
          return;
        }
      }
      if (FField->Flags().contains(fffChoiceEdit)) return;
      FieldError(FName, "has no option \"" + FValue + "\"");
    }
    if (IsCheckable(Type)) {
      for (TPdfFormField* w : Widgets) {
        if (ToUtf8(w->ExportValue()) == FValue) {
          FField = w;
          FKind = TKind::Check;
          return;
        }
      }
      if (FValue == "Off" && Type != fftRadioButton) {
        FKind = TKind::Uncheck;
        return;
      }
      FieldError(FName, "has no button with the value \"" + FValue + "\"");
    }
    FieldError(FName, "cannot be filled in");
  }

  TKind FKind;
  std::string FName;
  std::string FValue;
  TPdfFormField* FField = nullptr;
  int FOption = -1;
};

// "NAME=VALUE" split at the first '='.
std::pair<std::string, std::string> SplitAssignment(const std::string& Text, const char* What) {
  const size_t eq = Text.find('=');
  if (eq == std::string::npos || eq == 0)
    throw EUsageError(std::string(What) + " must be NAME=VALUE, not \"" + Text + "\"");
  return {Text.substr(0, eq), Text.substr(eq + 1)};
}

}  // namespace

int RunFields(const TArgs& Args) {
  const TArguments a(Args, {kPasswordOption, kPageOption});
  a.RequirePositionals(1, "FILE");
  TPdfDocument doc;
  OpenDocument(doc, a.Positionals()[0], PasswordOption(a));
  const TPageSpan pages = SelectedPages(a, doc);
  TJsonWriter j;
  j.BeginArray();
  // One damaged page costs only its own fields: the others are listed, the damaged ones named.
  std::vector<std::string> unread;
  for (int i = pages.First; i <= pages.Last; ++i) {
    TPdfPage* page = nullptr;
    TPdfFormFieldList* fields = nullptr;
    try {
      page = &doc.GetPage(i);
      fields = &page->FormFields();
    } catch (const EPdfException& e) {
      unread.push_back("corvane-pdf fields: page " + std::to_string(i + 1) + ": " + e.what());
    }
    if (fields)
      for (int k = 0; k < fields->Count(); ++k) WriteField(j, (*fields)[k], i);
    if (page) page->Close();
  }
  j.EndArray();
  WriteStdout(j.Text());
  for (const std::string& line : unread) std::fprintf(stderr, "%s\n", line.c_str());
  return unread.empty() ? 0 : 1;
}

int RunFill(const TArgs& Args) {
  const TArguments a(Args, {kPasswordOption,
                            {"--out", true},
                            {"--check", true},
                            {"--uncheck", true},
                            {"--select", true}});
  if (a.Positionals().empty()) throw EUsageError("missing FILE");
  const auto out = a.Value("--out");
  if (!out) throw EUsageError("missing --out OUT.pdf");
  TPdfDocument doc;
  OpenDocument(doc, a.Positionals()[0], PasswordOption(a));
  const TFieldIndex index(doc);

  using TKind = TFieldChange::TKind;
  std::vector<TFieldChange> changes;
  for (size_t i = 1; i < a.Positionals().size(); ++i) {
    auto [name, value] = SplitAssignment(a.Positionals()[i], "a field value");
    changes.emplace_back(index, TKind::SetValue, name, value);
  }
  for (const std::string& name : a.Values("--check"))
    changes.emplace_back(index, TKind::Check, name, "");
  for (const std::string& name : a.Values("--uncheck"))
    changes.emplace_back(index, TKind::Uncheck, name, "");
  for (const std::string& s : a.Values("--select")) {
    auto [name, value] = SplitAssignment(s, "--select");
    changes.emplace_back(index, TKind::Select, name, value);
  }
  for (const TFieldChange& c : changes) c.Apply();
  SaveDocument(doc, *out);
  return 0;
}

}  // namespace corvane::cli

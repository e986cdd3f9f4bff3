// Fuzz target over the document model: arbitrary bytes are loaded as a document and every
// reader a viewer uses is run on the first pages. Errors the model raises are expected;
// anything else (a sanitizer report, an abort, a hang) is a finding.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "core/annotation.h"
#include "core/attachment.h"
#include "core/document.h"
#include "core/link.h"
#include "core/page.h"
#include "core/signature_list.h"
#include "core/types.h"

using namespace corvane;

namespace {

// Bounds that keep one input well under a second. Pages after the first few take the same
// paths again, so only the first few are gone through.
constexpr int kMaxPages = 4;
constexpr int kMaxAnnotations = 32;
constexpr int kMaxWebLinks = 16;
constexpr int kMaxFinds = 16;
constexpr int kMaxTextChars = 4096;
constexpr int kMaxAttachments = 8;
constexpr int kRenderSize = 48;
// A page bigger than this (in points, either side) is drawn at a fixed scale instead.
constexpr double kMaxPageSide = 14400;

// Keeps results alive so the reads are not optimised away.
volatile size_t g_sink;

void Consume(const std::u16string& S) {
  g_sink = g_sink + S.size();
}
void Consume(double V) {
  g_sink = g_sink + static_cast<size_t>(V != V ? 0 : 1);
}

template <typename F>
void Guarded(F&& Body) {
  try {
    Body();
  } catch (const std::exception&) {
    // The model's errors (EPdfException and friends) are valid answers to bad input.
  }
}

void ReadText(TPdfPage& Page) {
  const int count = Page.GetCharCount();
  const int n = count < kMaxTextChars ? count : kMaxTextChars;
  Consume(Page.ReadText(0, n));
  Consume(Page.ReadText(n / 2, n));  // runs past the end
  if (n > 0) {
    Consume(static_cast<double>(Page.ReadChar(n - 1)));
    Consume(Page.GetCharFontSize(0));
    const TPdfRect box = Page.GetCharBox(n / 2);
    Consume(box.Left + box.Top);
    Consume(static_cast<double>(Page.GetCharIndexAt(box.Left, box.Top, 2, 2)));
    const int rects = Page.GetTextRectCount(0, n);
    for (int i = 0; i < rects && i < 8; ++i) Consume(Page.GetTextRect(i).Right);
  }
  Consume(Page.GetTextAt(0, Page.Height(), Page.Width(), 0));

  // Search for the page's own first word as well as for fixed strings.
  std::u16string word = Page.ReadText(0, 8);
  const std::u16string needles[] = {word, u"the", u"a", u"\u3042"};
  for (const std::u16string& needle : needles) {
    if (needle.empty()) continue;
    for (const bool fromEnd : {false, true}) {
      if (!Page.BeginFind(needle, fromEnd, !fromEnd, fromEnd)) continue;
      int at = 0;
      int len = 0;
      for (int i = 0; i < kMaxFinds; ++i) {
        if (!(fromEnd ? Page.FindPrev(at, len) : Page.FindNext(at, len))) break;
        Consume(Page.ReadText(at, len));
      }
    }
  }
  Page.EndFind();
}

void ReadWebLinks(TPdfPage& Page) {
  const int count = Page.GetWebLinkCount();
  for (int i = 0; i < count && i < kMaxWebLinks; ++i) {
    Consume(Page.GetWebLinkURL(i));
    const int rects = Page.GetWebLinkRectCount(i);
    for (int r = 0; r < rects && r < 4; ++r) {
      const TPdfRect rect = Page.GetWebLinkRect(i, r);
      std::u16string url;
      Page.IsWebLinkAtPoint((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2, url);
      Consume(url);
    }
  }
  Guarded([&] {
    TPdfPageWebLinksInfo info(&Page);
    for (int i = 0; i < info.Count() && i < kMaxWebLinks; ++i) Consume(info.GetURL(i));
    std::u16string url;
    info.IsWebLinkAt(Page.Width() / 2, Page.Height() / 2, url);
  });
}

void ReadLink(TPdfPage& Page, TPdfAnnotation& Annotation) {
  Consume(Annotation.LinkUri());
  Consume(Annotation.LinkFileName());
  // Remote targets are resolved in the link's own document here, as a stand-in.
  std::unique_ptr<TPdfLinkGotoDestination> destination;
  Guarded([&] {
    if (Annotation.GetLinkGotoDestination(destination, &Page.Document()) && destination) {
      Consume(destination->X() + destination->Y() + destination->Zoom());
      Consume(static_cast<double>(destination->PageIndex()));
      for (float p : destination->ViewParams()) Consume(p);
    }
  });
  const TPdfRect r = Annotation.AnnotationRect();
  const double x = (r.Left + r.Right) / 2;
  const double y = (r.Top + r.Bottom) / 2;
  std::u16string uri;
  Page.IsUriLinkAtPoint(x, y, uri);
  Consume(uri);
  if (TPdfAnnotation* hit = Page.GetLinkAtPoint(x, y)) {
    TPdfLinkInfo info(hit, u"");
    Consume(static_cast<double>(info.LinkType()));
    Consume(info.LinkUri());
  }
}

void ReadFormField(TPdfFormField& Field) {
  Consume(static_cast<double>(Field.Flags().bits()));
  Consume(Field.Name());
  Consume(Field.AlternateName());
  Consume(static_cast<double>(Field.FieldType()));
  Consume(Field.Value());
  Consume(Field.ExportValue());
  const int options = Field.OptionCount();
  for (int i = 0; i < options && i < 8; ++i) {
    Consume(Field.GetOptionLabel(i));
    Consume(Field.IsOptionSelected(i) ? 1.0 : 0.0);
  }
  Consume(Field.Checked() ? 1.0 : 0.0);
  Consume(static_cast<double>(Field.ControlCount() + Field.ControlIndex()));
  Consume(Field.IsXFAFormField() ? 1.0 : 0.0);
}

// Clicks into the field, types, and leaves it, as a user filling the form would.
void ClickAndType(TPdfPage& Page, const TPdfRect& R) {
  const double x = (R.Left + R.Right) / 2;
  const double y = (R.Top + R.Bottom) / 2;
  Consume(static_cast<double>(Page.HasFormFieldAtPoint(x, y)));
  Page.FormEventMouseMove({}, x, y);
  Page.FormEventFocus({}, x, y);
  Page.FormEventLButtonDown({ssLeft}, x, y);
  Page.FormEventLButtonUp({}, x, y);
  Page.FormEventKeyPress(u'x', {});
  Page.FormEventKeyDown(0x25 /* VK_LEFT */, {});
  Page.FormEventKeyUp(0x25, {});
  Page.FormEventKeyPress(u'\b', {});
  Consume(Page.FormGetFocusedText());
  Page.FormSelectAllText();
  Consume(Page.FormGetSelectedText());
  Page.FormReplaceSelection(u"fz");
  if (Page.FormCanUndo()) Page.FormUndo();
  if (Page.FormCanRedo()) Page.FormRedo();
  Page.FormEventMouseWheel({}, 120, x, y);
  Page.FormEventKillFocus();
}

void ReadAnnotations(TPdfPage& Page) {
  TPdfAnnotationList& list = Page.Annotations();
  const int count = list.Count();
  int clicks = 0;
  for (int i = 0; i < count && i < kMaxAnnotations; ++i) {
    Guarded([&] {
      TPdfAnnotation& annotation = list.Items(i);
      const TPdfRect r = annotation.AnnotationRect();
      Consume(r.Left + r.Bottom);
      if (annotation.IsLink()) ReadLink(Page, annotation);
      if (annotation.IsFormField()) {
        ReadFormField(annotation.FormField());
        if (clicks++ < 4) ClickAndType(Page, r);
      }
    });
  }
  Guarded([&] {
    TPdfFormFieldList& fields = Page.FormFields();
    for (int i = 0; i < fields.Count() && i < kMaxAnnotations; ++i) ReadFormField(fields[i]);
  });
}

// How a page is drawn: each drawing costs more than everything else a page gets, so each
// way is used once per page rather than every time.
enum TRenderWay { rwScreen, rwTurned, rwPrinting };

void Render(TPdfPage& Page, TRenderWay Way) {
  // The page's aspect kept, its longer side kRenderSize pixels.
  double w = Page.Width();
  double h = Page.Height();
  if (!(w > 0 && h > 0 && w < kMaxPageSide && h < kMaxPageSide)) w = h = 1;
  const double scale = kRenderSize / (w > h ? w : h);
  const int dw = static_cast<int>(w * scale) > 0 ? static_cast<int>(w * scale) : 1;
  const int dh = static_cast<int>(h * scale) > 0 ? static_cast<int>(h * scale) : 1;
  std::vector<uint32_t> pixels(static_cast<size_t>(kRenderSize) * kRenderSize);
  const TPdfPixelTarget target{pixels.data(), kRenderSize, kRenderSize, kRenderSize * 4};
  switch (Way) {
    case rwScreen:
      Page.Draw(target, 0, 0, dw, dh, prNormal, {proAnnotations}, 0xFFFFFF);
      break;
    case rwTurned:
      Page.Draw(target, -4, -4, dw + 8, dh + 8, pr90Clockwise, {proAnnotations, proLCDOptimized},
                0x00FF00);
      break;
    case rwPrinting:
      Page.Draw(target, 0, 0, dw, dh, prNormal, {proAnnotations, proPrinting}, 0xFFFFFF);
      break;
  }
  g_sink = g_sink + pixels[pixels.size() / 2];

  const TPoint device = Page.PageToDevice(0, 0, dw, dh, w / 2, h / 2, pr180);
  const TPdfPoint back = Page.DeviceToPage(0, 0, dw, dh, device.X, device.Y, pr180);
  Consume(back.X + back.Y);
}

// Changes that drop annotation objects while the page stays open; what is read afterwards
// must come from fresh objects.
void ChangeAnnotations(TPdfPage& Page) {
  TPdfAnnotationList& list = Page.Annotations();
  const int count = list.Count();
  for (int i = 0; i < count && i < 8; ++i) {
    TPdfAnnotation& annotation = list.Items(i);
    if (!annotation.IsFormField()) continue;
    TPdfFormField& field = annotation.FormField();
    switch (field.FieldType()) {
      case fftTextField:
        field.SetValue(u"fuzz");
        break;
      case fftCheckBox:
      case fftRadioButton:
        field.SetChecked(!field.Checked());
        break;
      case fftComboBox:
        field.SelectComboBoxOption(0);
        break;
      case fftListBox:
        field.SelectListBoxOption(0, true);
        break;
      default:
        break;
    }
    Consume(field.Value());
  }
  if (count > 0) {
    list.FreeItem(list.Items(0));
    Consume(list.Items(0).AnnotationRect().Top);
  }
  list.NewTextAnnotation(u"note", TPdfRect::New(10, 20, 30, 5));
  Page.ApplyChanges();
  if (list.Count() > 0) Consume(list.Items(list.Count() - 1).AnnotationRect().Left);
}

// The pages copied into a new document, saved and loaded again.
void CopyAndReload(TPdfDocument& Document) {
  TPdfDocument copy;
  if (!copy.NewDocument()) return;
  copy.ImportPageRange(&Document, 0, 2);
  std::vector<uint8_t> saved;
  copy.SaveToBytes(saved);
  copy.LoadFromBytes(std::make_shared<const std::vector<uint8_t>>(std::move(saved)));
  for (int i = 0; i < copy.PageCount(); ++i) Consume(copy.GetPage(i).ReadText(0, 64));
}

void ExercisePage(TPdfDocument& Document, int Index) {
  TPdfPage& page = Document.GetPage(Index);
  Guarded([&] { ReadText(page); });
  Guarded([&] { ReadWebLinks(page); });
  Guarded([&] { ReadAnnotations(page); });
  Guarded([&] { Render(page, rwScreen); });
  Guarded([&] { ChangeAnnotations(page); });
  Guarded([&] { ReadAnnotations(page); });
  // Printing flattens the changed fields into the page.
  Guarded([&] { Render(page, rwPrinting); });
  // Closing drops every handle; the next use must open the page again from scratch.
  page.Close();
  Guarded([&] {
    Consume(static_cast<double>(page.GetCharCount()));
    Consume(static_cast<double>(page.Annotations().Count()));
    page.SetRotation(pr90Clockwise);
    Render(page, rwTurned);
  });
}

void ReadDocument(TPdfDocument& Document) {
  Consume(Document.GetMetaText("Title"));
  Consume(Document.GetMetaText("Producer"));
  Consume(static_cast<double>(Document.GetFileIdentifier(pfiPermanent).size()));
  Consume(static_cast<double>(Document.FileVersion() + Document.SecurityHandlerRevision() +
                              Document.NumCopies()));
  Consume(static_cast<double>(Document.DocPermissions()));
  Consume(Document.PrintScaling() ? 1.0 : 0.0);
  TPdfAttachmentList& attachments = Document.Attachments();
  const int count = attachments.Count();
  for (int i = 0; i < count && i < kMaxAttachments; ++i) {
    Guarded([&] {
      const TPdfAttachment attachment = attachments[i];
      Consume(attachment.Name());
      if (attachment.ContentSize() < (1u << 20))
        Consume(static_cast<double>(attachment.GetContentAsBytes().size()));
    });
  }
}

void Exercise(TPdfDocument& Document, int& Current) {
  Guarded([&] { ReadDocument(Document); });
  const int pages = Document.PageCount();
  for (int i = 0; i < pages && i < kMaxPages; ++i) {
    Consume(Document.GetPageSize(i).X);
    Current = i;
    Guarded([&] { ExercisePage(Document, i); });
  }
  Guarded([&] { CopyAndReload(Document); });
  // A page deleted while the next one is open: the list moves up and that page still works.
  if (pages > 1) {
    Guarded([&] {
      Document.GetPage(1).GetCharCount();
      Document.DeletePage(0);
      TPdfPage& next = Document.GetPage(0);
      Consume(static_cast<double>(next.GetCharCount()));
      Render(next, rwScreen);
    });
  }
}

// The form layer calls back into the document; the handlers use what they are given.
void HookEvents(TPdfDocument& Document, const int& Current) {
  Document.OnFormInvalidate = [](TPdfDocument&, TPdfPage& Page, const TPdfRect& R) {
    Consume(R.Left + Page.Width());
  };
  Document.OnFormOutputSelectedRect = [](TPdfDocument&, TPdfPage& Page, const TPdfRect& R) {
    Consume(R.Top + Page.Height());
  };
  // As the page view answers: the page at its index while the document has it.
  Document.OnFormGetCurrentPage = [&Current](TPdfDocument& Doc, TPdfPage*& Page) {
    if (Doc.Active() && Current < Doc.PageCount()) Page = &Doc.GetPage(Current);
  };
  Document.OnFormFieldFocus = [](TPdfDocument&, const char16_t* Value, int Len, bool) {
    if (Value && Len > 0) Consume(std::u16string(Value, static_cast<size_t>(Len)));
  };
  Document.OnExecuteNamedAction = [](TPdfDocument&, TPdfNamedActionType Action) {
    Consume(static_cast<double>(Action));
  };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  int current = 0;
  try {
    TPdfDocument document;
    HookEvents(document, current);
    auto bytes = std::make_shared<const std::vector<uint8_t>>(Data, Data + Size);
    Guarded([&] { document.LoadFromBytes(bytes); });
    if (document.Active()) {
      // Before the pages are changed: the signatures are checked over the loaded bytes.
      Guarded([&] {
        for (const TPdfSignatureInfo& s : ReadSignatures(document, *bytes)) {
          Consume(s.Field);
          Consume(static_cast<double>(s.Verification.Signature) +
                  static_cast<double>(s.LaterChange));
        }
      });
      Exercise(document, current);
      // A second load into the same object must release everything of the first. Its pages
      // are those already gone through, unless there are more than that.
      Guarded([&] { document.LoadFromBytes(bytes, 0, static_cast<int64_t>(Size)); });
      if (document.Active() && document.PageCount() > 0) {
        current = document.PageCount() - 1;
        if (current >= kMaxPages) {
          Guarded([&] { ExercisePage(document, current); });
        } else {
          Guarded([&] { Consume(static_cast<double>(document.GetPage(current).GetCharCount())); });
        }
      }
    }
  } catch (const std::exception&) {
  }
  return 0;
}

// An event handler that raises while PDFium calls back: its error comes out of the public call
// that entered PDFium, once PDFium has returned, and never out of a later, unrelated call; a
// destructor drops it.
#include <functional>
#include <map>
#include <string>

#include "core/form_fill.h"
#include "core_fixture.h"

namespace corvane::test {
namespace {

constexpr TPdfPoint kNameField{300, 752};  // forms.pdf

class HandlerErrorTest : public CoreTest {
 protected:
  // Nothing is left over: the next call that checks, the load of a good file into another
  // document, succeeds.
  static void ExpectNothingKept() {
    TPdfDocument other;
    EXPECT_NO_THROW(other.LoadFromFile(FixturePath("text.pdf")));
    EXPECT_TRUE(other.Active());
  }

  // forms.pdf with the "name" field focused and a blur handler that raises.
  TPdfPage& FocusNameWithFailingBlur() {
    TPdfPage& page = Load("forms.pdf").GetPage(0);
    ClickAt(page, kNameField);
    Doc->OnFormFieldFocus = [](TPdfDocument&, const char16_t*, int, bool Focused) {
      if (!Focused) throw Exception("blur failed");
    };
    return page;
  }
};

TEST_F(HandlerErrorTest, ClosingAPageRaisesTheBlurHandlersErrorAfterTheClose) {
  TPdfPage& page = FocusNameWithFailingBlur();
  EXPECT_EQ(MessageOf<Exception>([&] { page.Close(); }), "blur failed");
  EXPECT_FALSE(page.IsLoaded());
  ExpectNothingKept();
  // The page reopens on its next use.
  EXPECT_NE(page.Handle(), nullptr);
}

TEST_F(HandlerErrorTest, ClosingTheDocumentRaisesAPagesErrorAfterTheClose) {
  FocusNameWithFailingBlur();
  EXPECT_EQ(MessageOf<Exception>([&] { Doc->Close(); }), "blur failed");
  EXPECT_FALSE(Doc->Active());
  EXPECT_EQ(Doc->PageCount(), 0);
  ExpectNothingKept();
}

TEST_F(HandlerErrorTest, ALoadRaisesTheErrorOfClosingThePreviousFile) {
  FocusNameWithFailingBlur();
  EXPECT_EQ(MessageOf<Exception>([&] { Doc->LoadFromFile(FixturePath("text.pdf")); }),
            "blur failed");
  EXPECT_FALSE(Doc->Active());
  ExpectNothingKept();
  // Nothing is focused any more: the same load now succeeds.
  Doc->LoadFromFile(FixturePath("text.pdf"));
  EXPECT_TRUE(Doc->Active());
}

TEST_F(HandlerErrorTest, ClosingTheDocumentRaisesTheWillCloseActionsError) {
  TPdfDocument& doc = NewDoc();
  doc.OnExecuteNamedAction = [](TPdfDocument&, TPdfNamedActionType Action) {
    if (Action == naLastPage) throw Exception("will-close failed");
  };
  doc.LoadFromBytes(AsBytes(MakeOnePagePdf("/AA << /WC << /S /Named /N /LastPage >> >>")));
  EXPECT_EQ(MessageOf<Exception>([&] { doc.Close(); }), "will-close failed");
  EXPECT_FALSE(doc.Active());
  EXPECT_EQ(doc.FormHandle(), nullptr);
  ExpectNothingKept();
}

TEST_F(HandlerErrorTest, DeletingAPageRaisesItsBlurError) {
  FocusNameWithFailingBlur();
  EXPECT_EQ(MessageOf<Exception>([&] { Doc->DeletePage(0); }), "blur failed");
  EXPECT_EQ(Doc->PageCount(), 0);
  ExpectNothingKept();
}

TEST_F(HandlerErrorTest, ADestructorDropsTheError) {
  FocusNameWithFailingBlur();
  EXPECT_NO_THROW(Doc.reset());
  ExpectNothingKept();
}

TEST_F(HandlerErrorTest, ATimerTickRaisesTheRepaintHandlersError) {
  ClearPdfTimerTable();
  TFakeTimerService timers;
  TPdfPage& page = Load("forms.pdf").GetPage(0);
  ClickAt(page, kNameField);  // the caret blinks on a timer
  ASSERT_FALSE(timers.Running.empty());
  Doc->OnFormInvalidate = [](TPdfDocument&, TPdfPage&, const TPdfRect&) {
    throw Exception("repaint failed");
  };
  EXPECT_EQ(MessageOf<Exception>([&] { timers.Fire(timers.Running.begin()->first); }),
            "repaint failed");
  ExpectNothingKept();
  Doc->OnFormInvalidate = nullptr;
  Doc->Close();
  ClearPdfTimerTable();
}

TEST_F(HandlerErrorTest, DrawingAFocusedFieldRaisesTheSelectionHandlersError) {
  TPdfPage& page = Load("forms.pdf").GetPage(0);
  ClickAt(page, kNameField);
  ASSERT_TRUE(page.FormSelectAllText());
  int reports = 0;
  Doc->OnFormOutputSelectedRect = [&](TPdfDocument&, TPdfPage&, const TPdfRect&) {
    ++reports;
    throw Exception("selection failed");
  };
  TPixels pixels(595, 842);
  EXPECT_EQ(MessageOf<Exception>([&] {
              page.Draw(pixels.Target(), 0, 0, 595, 842, prNormal, {proAnnotations}, 0xFFFFFF);
            }),
            "selection failed");
  EXPECT_GT(reports, 0);
  ExpectNothingKept();
}

// Two pages sharing the text field "shared" (a widget on each); the second page runs a named
// action when it opens. Committing a typed value makes PDFium ask for the second page.
std::string MakeSharedFieldPdf() {
  TPdfBuilder b;
  const int catalog = b.Add("");
  const int pages = b.Add("");
  const int font = b.Add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const int field = b.Add("");
  const int page0 = b.Add("");
  const int page1 = b.Add("");
  const int widget0 = b.Add("");
  const int widget1 = b.Add("");
  auto ref = [](int N) { return std::to_string(N) + " 0 R"; };
  b.Set(catalog, "<< /Type /Catalog /Pages " + ref(pages) + " /AcroForm << /Fields [" + ref(field) +
                     "] /DA (/Helv 12 Tf 0 g) /DR << /Font << /Helv " + ref(font) + " >> >> >> >>");
  b.Set(pages, "<< /Type /Pages /Kids [" + ref(page0) + " " + ref(page1) + "] /Count 2 >>");
  b.Set(field, "<< /FT /Tx /T (shared) /V (start) /DA (/Helv 12 Tf 0 g) /Kids [" + ref(widget0) +
                   " " + ref(widget1) + "] >>");
  const std::string pageCommon = "/Type /Page /Parent " + ref(pages) + " /MediaBox [0 0 595 842]";
  b.Set(page0, "<< " + pageCommon + " /Annots [" + ref(widget0) + "] >>");
  b.Set(page1, "<< " + pageCommon + " /Annots [" + ref(widget1) +
                   "] /AA << /O << /S /Named /N /NextPage >> >> >>");
  const std::string widgetCommon =
      "/Type /Annot /Subtype /Widget /Rect [100 700 300 724] /Parent " + ref(field);
  b.Set(widget0, "<< " + widgetCommon + " /P " + ref(page0) + " >>");
  b.Set(widget1, "<< " + widgetCommon + " /P " + ref(page1) + " >>");
  return b.Build(catalog);
}

// The value is committed when the field loses its focus: by the form layer's own call, or
// because its page closes (as the view closes a page it leaves).
TEST_F(HandlerErrorTest, APageThatFailsToOpenForPdfiumRaisesFromTheCallThatAskedForIt) {
  const std::map<std::string, std::function<void(TPdfPage&)>> commits = {
      {"kill focus", [](TPdfPage& Page) { Page.FormEventKillFocus(); }},
      {"page close", [](TPdfPage& Page) { Page.Close(); }},
  };
  for (const auto& [name, commit] : commits) {
    SCOPED_TRACE(name);
    TPdfDocument& doc = NewDoc();
    doc.LoadFromBytes(AsBytes(MakeSharedFieldPdf()));
    int opened = 0;
    doc.OnExecuteNamedAction = [&](TPdfDocument&, TPdfNamedActionType) {
      ++opened;
      throw Exception("page open failed");
    };
    TPdfPage& page = doc.GetPage(0);
    ClickAt(page, {200, 712});
    page.FormEventKeyPress(u'x', {});
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(MessageOf<Exception>([&] { commit(page); }), "page open failed");
    EXPECT_GT(opened, 0);
    EXPECT_FALSE(doc.IsPageLoaded(1));
    ExpectNothingKept();
  }
}

}  // namespace
}  // namespace corvane::test

// The form-fill host: timers, named actions, the callbacks and the document's form state.
#include <map>

#include "core/form_fill.h"
#include "core_fixture.h"

namespace corvane::test {
namespace {

std::vector<int> gFired;
void CallbackA(int Id) {
  gFired.push_back(Id);
}
void CallbackB(int Id) {
  gFired.push_back(-Id);
}
void StopsItself(int Id) {
  gFired.push_back(Id);
  PdfFormKillTimer(Id);
}

class TimerTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearPdfTimerTable();
    gFired.clear();
  }
  void TearDown() override { ClearPdfTimerTable(); }
};

using TTable = std::vector<TPdfTimerEntry>;

TEST_F(TimerTableTest, WithoutAServiceNoTimerStarts) {
  ASSERT_EQ(PdfTimerService(), nullptr);
  EXPECT_EQ(PdfFormSetTimer(10, &CallbackA), 0);
  EXPECT_TRUE(PdfTimerTableSnapshot().empty());
}

TEST_F(TimerTableTest, FreeEntriesAreReusedFirstAndDroppedOnlyAtTheEnd) {
  TFakeTimerService service;
  const int a = PdfFormSetTimer(10, &CallbackA);
  const int b = PdfFormSetTimer(20, &CallbackB);
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  ASSERT_NE(a, b);
  EXPECT_EQ(service.Elapse.at(b), 20u);
  EXPECT_EQ(PdfTimerTableSnapshot(),
            (TTable{{unsigned(a), &CallbackA}, {unsigned(b), &CallbackB}}));

  // Stopping the first leaves a free entry in front.
  PdfFormKillTimer(a);
  EXPECT_EQ(service.Stopped, std::vector<unsigned>{unsigned(a)});
  EXPECT_EQ(PdfTimerTableSnapshot(), (TTable{{0, nullptr}, {unsigned(b), &CallbackB}}));

  // The next timer takes that entry.
  const int c = PdfFormSetTimer(30, &CallbackA);
  EXPECT_EQ(PdfTimerTableSnapshot(),
            (TTable{{unsigned(c), &CallbackA}, {unsigned(b), &CallbackB}}));

  // Stopping the last drops it; stopping the rest empties the table.
  PdfFormKillTimer(b);
  EXPECT_EQ(PdfTimerTableSnapshot(), (TTable{{unsigned(c), &CallbackA}}));
  PdfFormKillTimer(c);
  EXPECT_TRUE(PdfTimerTableSnapshot().empty());
}

TEST_F(TimerTableTest, StoppingTheSecondOfTwoKeepsTheFirst) {
  TFakeTimerService service;
  const int a = PdfFormSetTimer(10, &CallbackA);
  const int b = PdfFormSetTimer(10, &CallbackB);
  PdfFormKillTimer(a);
  PdfFormKillTimer(b);
  EXPECT_TRUE(PdfTimerTableSnapshot().empty());
}

TEST_F(TimerTableTest, IdZeroAndUnknownIdsChangeNothing) {
  TFakeTimerService service;
  const int a = PdfFormSetTimer(10, &CallbackA);
  PdfFormKillTimer(0);
  EXPECT_TRUE(service.Stopped.empty());
  PdfFormKillTimer(a + 1000);
  EXPECT_EQ(PdfTimerTableSnapshot(), (TTable{{unsigned(a), &CallbackA}}));
}

TEST_F(TimerTableTest, APlatformThatGivesNoIdStartsNothing) {
  TFakeTimerService service;
  service.Refuse = true;
  EXPECT_EQ(PdfFormSetTimer(10, &CallbackA), 0);
  EXPECT_TRUE(PdfTimerTableSnapshot().empty());
}

TEST_F(TimerTableTest, TicksRunTheCallbackOutsideTheLock) {
  TFakeTimerService service;
  const int a = PdfFormSetTimer(10, &CallbackA);
  const int b = PdfFormSetTimer(10, &StopsItself);
  service.Fire(unsigned(a));
  // A callback that stops its own timer would deadlock if the lock were held.
  service.Fire(unsigned(b));
  EXPECT_EQ(gFired, (std::vector<int>{a, b}));
  EXPECT_EQ(PdfTimerTableSnapshot(), (TTable{{unsigned(a), &CallbackA}}));
  PdfFormTimerTick(12345);  // unknown: nothing runs
  EXPECT_EQ(gFired.size(), 2u);
}

// ---------------------------------------------------------------------------
// The form environment of a real document

void Click(TPdfDocument& Doc, FPDF_PAGE Page, double X, double Y) {
  pdfium::FORM_OnLButtonDown(Doc.FormHandle(), Page, 0, X, Y);
  pdfium::FORM_OnLButtonUp(Doc.FormHandle(), Page, 0, X, Y);
}

constexpr double kNameX = 300, kNameY = 752;  // inside the "name" text field of forms.pdf

class FormFillTest : public CoreTest {};

TEST_F(FormFillTest, EveryLoadSetsUpTheEnvironment) {
  // A library without XFA accepts only the version-1 record.
  ASSERT_FALSE(pdfium::IsXfaBuild());
  TPdfDocument& doc = Load("forms.pdf");
  EXPECT_NE(doc.FormHandle(), nullptr);
  Load("multipage.pdf", "", dloMemory);
  EXPECT_NE(doc.FormHandle(), nullptr);
  doc.Close();
  EXPECT_EQ(doc.FormHandle(), nullptr);
}

TEST_F(FormFillTest, AnEditThroughPdfiumMarksTheDocumentModified) {
  TPdfDocument& doc = Load("forms.pdf");
  FPDF_PAGE page = doc.GetPage(0).Handle();
  EXPECT_FALSE(doc.FormModified());
  Click(doc, page, kNameX, kNameY);
  pdfium::FORM_OnChar(doc.FormHandle(), page, 'Z', 0);
  pdfium::FORM_ForceToKillFocus(doc.FormHandle());
  EXPECT_TRUE(doc.FormModified());

  // Every load clears it.
  Load("forms.pdf");
  EXPECT_FALSE(doc.FormModified());
  doc.SetFormModified(true);
  doc.Close();
  EXPECT_FALSE(doc.FormModified());
}

TEST_F(FormFillTest, MarkEditsAndFormInputAreCountedApartAndEachIsReported) {
  TPdfDocument& doc = Load("forms.pdf");
  int reported = 0;
  doc.OnModified = [&](TPdfDocument& D) {
    EXPECT_EQ(&D, &doc);
    ++reported;
  };
  doc.NoteMarkEdit();
  doc.NoteMarkEdit();
  EXPECT_EQ(doc.UnsavedMarkEdits(), 2);
  EXPECT_FALSE(doc.FormInputModified());
  EXPECT_TRUE(doc.FormModified());
  EXPECT_EQ(reported, 2);

  FPDF_PAGE page = doc.GetPage(0).Handle();
  Click(doc, page, kNameX, kNameY);
  pdfium::FORM_OnChar(doc.FormHandle(), page, 'Z', 0);
  pdfium::FORM_ForceToKillFocus(doc.FormHandle());
  EXPECT_TRUE(doc.FormInputModified());
  EXPECT_EQ(doc.UnsavedMarkEdits(), 2);
  EXPECT_GT(reported, 2);

  // Saved: every kind is forgotten.
  doc.SetFormModified(false);
  EXPECT_FALSE(doc.FormModified());
  EXPECT_FALSE(doc.FormInputModified());
  EXPECT_EQ(doc.UnsavedMarkEdits(), 0);

  // Work brought back from elsewhere counts as unsaved; it is no new edit.
  const int before = reported;
  doc.SetUnsavedChanges(3, false);
  EXPECT_TRUE(doc.FormModified());
  EXPECT_EQ(doc.UnsavedMarkEdits(), 3);
  EXPECT_FALSE(doc.FormInputModified());
  EXPECT_EQ(reported, before);
  // A load starts clean.
  Load("forms.pdf");
  EXPECT_FALSE(doc.FormModified());
  EXPECT_EQ(doc.UnsavedMarkEdits(), 0);
  doc.OnModified = nullptr;
}

TEST_F(FormFillTest, InvalidationsReachOnlyPagesThatHaveAnObject) {
  TPdfDocument& doc = Load("forms.pdf");
  std::vector<std::pair<TPdfPage*, TPdfRect>> invalidated;
  doc.OnFormInvalidate = [&](TPdfDocument& d, TPdfPage& p, const TPdfRect& r) {
    EXPECT_EQ(&d, &doc);
    invalidated.emplace_back(&p, r);
  };

  // A page PDFium knows but the document has no object for.
  FPDF_PAGE raw = pdfium::FPDF_LoadPage(doc.Handle(), 0);
  pdfium::FORM_OnAfterLoadPage(raw, doc.FormHandle());
  Click(doc, raw, kNameX, kNameY);
  pdfium::FORM_ForceToKillFocus(doc.FormHandle());
  pdfium::FORM_OnBeforeClosePage(raw, doc.FormHandle());
  pdfium::FPDF_ClosePage(raw);
  EXPECT_TRUE(invalidated.empty());
  EXPECT_FALSE(doc.IsPageLoaded(0));

  TPdfPage& page = doc.GetPage(0);
  Click(doc, page.Handle(), kNameX, kNameY);
  ASSERT_FALSE(invalidated.empty());
  for (const auto& [p, r] : invalidated) {
    EXPECT_EQ(p, &page);
    // Page points around the field [200 740 400 764], passed on as PDFium gave them.
    EXPECT_GE(r.Left, 190);
    EXPECT_LE(r.Right, 410);
    EXPECT_GE(std::min(r.Top, r.Bottom), 730);
    EXPECT_LE(std::max(r.Top, r.Bottom), 775);
  }
}

TEST_F(FormFillTest, FocusOfATextFieldReportsItsValue) {
  TPdfDocument& doc = Load("forms.pdf");
  std::vector<std::pair<std::u16string, bool>> focus;
  doc.OnFormFieldFocus = [&](TPdfDocument&, const char16_t* Value, int Len, bool Focused) {
    focus.emplace_back(std::u16string(Value, static_cast<size_t>(Len)), Focused);
  };
  FPDF_PAGE page = doc.GetPage(0).Handle();
  Click(doc, page, kNameX, kNameY);
  ASSERT_FALSE(focus.empty());
  EXPECT_EQ(focus.front(), (std::pair<std::u16string, bool>{u"Alice", true}));
  pdfium::FORM_ForceToKillFocus(doc.FormHandle());
  EXPECT_FALSE(focus.back().second);
}

TEST_F(FormFillTest, ANamedActionOnOpenRaisesItsEvent) {
  // The event is assigned before the load, as the view control does it.
  TPdfDocument& doc = NewDoc();
  std::vector<TPdfNamedActionType> actions;
  doc.OnExecuteNamedAction = [&](TPdfDocument&, TPdfNamedActionType a) { actions.push_back(a); };
  doc.LoadFromFile(FixturePath("print_action.pdf"));
  EXPECT_EQ(actions, std::vector<TPdfNamedActionType>{naPrint});

  // A button with a named action does the same.
  actions.clear();
  Load("forms.pdf");
  Click(doc, doc.GetPage(0).Handle(), 250, 332);
  EXPECT_EQ(actions, std::vector<TPdfNamedActionType>{naPrint});
}

struct TNamedAction {
  const char* Name;
  std::vector<TPdfNamedActionType> Raised;
};

class NamedActionTest : public CoreTest, public ::testing::WithParamInterface<TNamedAction> {};

TEST_P(NamedActionTest, OnlyTheFiveExactNamesRaiseTheEvent) {
  TPdfDocument& doc = NewDoc();
  std::vector<TPdfNamedActionType> actions;
  doc.OnExecuteNamedAction = [&](TPdfDocument&, TPdfNamedActionType a) { actions.push_back(a); };
  doc.LoadFromBytes(AsBytes(
      MakeOnePagePdf(std::string("/OpenAction << /S /Named /N /") + GetParam().Name + " >>")));
  EXPECT_EQ(actions, GetParam().Raised);
}

const TNamedAction kNamedActions[] = {
    {"Print", {naPrint}},
    {"NextPage", {naNextPage}},
    {"PrevPage", {naPrevPage}},
    {"FirstPage", {naFirstPage}},
    {"LastPage", {naLastPage}},
    {"print", {}},
    {"NEXTPAGE", {}},
    {"GoBack", {}},
    {"PrintX", {}},
};

INSTANTIATE_TEST_SUITE_P(FormFill, NamedActionTest, ::testing::ValuesIn(kNamedActions),
                         [](const auto& info) { return std::string(info.param.Name); });

// Loads print_action.pdf (a named action) and forms.pdf, then focuses the "name" field,
// lets the caret timer tick, draws the selected text, clicks the Print button and closes:
// every callback that raises an event is reached, through public calls only.
void RunEveryFormCallback(TPdfDocument& Doc, TFakeTimerService& Timers) {
  Doc.LoadFromFile(FixturePath("print_action.pdf"));
  Doc.LoadFromFile(FixturePath("forms.pdf"));
  TPdfPage& page = Doc.GetPage(0);
  ClickAt(page, {kNameX, kNameY});
  ASSERT_FALSE(Timers.Running.empty());
  Timers.Fire(Timers.Running.begin()->first);  // the caret
  page.FormSelectAllText();
  TPixels pixels(595, 842);
  page.Draw(pixels.Target(), 0, 0, 595, 842, prNormal, {proAnnotations}, 0xFFFFFF);
  ClickAt(page, {250, 332});  // the Print button; the field loses its focus
  Doc.Close();
}

TEST_F(FormFillTest, UnassignedEventsAreNotRaised) {
  ClearPdfTimerTable();
  TFakeTimerService timers;
  // With every event assigned, the run raises each one that PDFium reaches without scripts
  // (only scripts ask for the current page).
  TPdfDocument& doc = NewDoc();
  std::map<std::string, int> raised;
  doc.OnFormInvalidate = [&](TPdfDocument&, TPdfPage&, const TPdfRect&) { ++raised["invalidate"]; };
  doc.OnFormOutputSelectedRect = [&](TPdfDocument&, TPdfPage&, const TPdfRect&) {
    ++raised["selection"];
  };
  doc.OnFormFieldFocus = [&](TPdfDocument&, const char16_t*, int, bool) { ++raised["focus"]; };
  doc.OnExecuteNamedAction = [&](TPdfDocument&, TPdfNamedActionType) { ++raised["action"]; };
  RunEveryFormCallback(doc, timers);
  EXPECT_EQ(raised.size(), 4u);
  for (const auto& [event, count] : raised) EXPECT_GT(count, 0) << event;

  // Unassigned, none is called: calling an empty event would raise, and the public calls
  // hand a callback's error on.
  TPdfDocument& bare = NewDoc();
  EXPECT_NO_THROW(RunEveryFormCallback(bare, timers));
  EXPECT_FALSE(bare.Active());
  ClearPdfTimerTable();
}

TEST_F(FormFillTest, AnEventHandlerThatRaisesFailsTheCallThatTriggeredIt) {
  TPdfDocument& doc = NewDoc();
  doc.OnExecuteNamedAction = [](TPdfDocument&, TPdfNamedActionType) {
    throw EPdfException("handler failed");
  };
  // The exception waits until PDFium has returned and then leaves the load.
  EXPECT_EQ(MessageOf<EPdfException>([&] { doc.LoadFromFile(FixturePath("print_action.pdf")); }),
            "handler failed");
  EXPECT_FALSE(doc.Active());
  doc.OnExecuteNamedAction = nullptr;
  doc.LoadFromFile(FixturePath("print_action.pdf"));
  EXPECT_TRUE(doc.Active());
}

TEST_F(FormFillTest, PdfiumTimersRunThroughTheTableAndEndWithTheEnvironment) {
  ClearPdfTimerTable();
  TFakeTimerService service;
  TPdfDocument& doc = Load("forms.pdf");
  int invalidations = 0;
  doc.OnFormInvalidate = [&](TPdfDocument&, TPdfPage&, const TPdfRect&) { ++invalidations; };
  FPDF_PAGE page = doc.GetPage(0).Handle();
  Click(doc, page, kNameX, kNameY);  // the caret blinks on a timer
  const TTable table = PdfTimerTableSnapshot();
  ASSERT_FALSE(table.empty());
  ASSERT_EQ(service.Running.size(), table.size());
  invalidations = 0;
  service.Fire(table.front().Id);
  EXPECT_GT(invalidations, 0);

  doc.Close();
  EXPECT_TRUE(PdfTimerTableSnapshot().empty());
  EXPECT_TRUE(service.Running.empty());
}

TEST_F(FormFillTest, ADocumentWithoutFormEnvironmentStillLoadsAndRenders) {
  TNoFormEnvironment noForm;
  TPdfDocument& doc = Load("forms.pdf");
  EXPECT_TRUE(doc.Active());
  EXPECT_EQ(doc.FormHandle(), nullptr);
  EXPECT_EQ(doc.PageCount(), 1);
  doc.SetFormFieldHighlightAlpha(10);  // no environment to tell

  TPdfPage& page = doc.GetPage(0);
  std::vector<uint32_t> pixels(595 * 842, 0x12345678);
  page.Draw(TPdfPixelTarget{pixels.data(), 595, 842, 595 * 4}, 0, 0, 595, 842, prNormal,
            {proAnnotations}, 0xFFFFFF);
  // The page is drawn: a white background and the dark labels.
  int dark = 0;
  for (uint32_t p : pixels) {
    EXPECT_NE(p, 0x12345678u);
    if ((p & 0xFF) < 0x80) ++dark;
  }
  EXPECT_GT(dark, 10);
  EXPECT_FALSE(page.FormEventKillFocus());
}

TEST(UnsupportedFeatureNames, ByType) {
  const std::pair<int, const char*> names[] = {
      {1, "XFA"},
      {2, "Portfolios_Packages"},
      {3, "Attachment"},
      {16, "Attachment"},
      {4, "Rights_Management"},
      {5, "Shared_Review"},
      {6, "Shared_Form"},
      {7, "Shared_Form"},
      {8, "Shared_Form"},
      {11, "3D"},
      {12, "Movie"},
      {13, "Sound"},
      {14, "Screen"},
      {15, "Screen"},
      {17, "Digital_Signature"},
      {0, "Unknown"},
      {9, "Unknown"},
      {10, "Unknown"},
      {18, "Unknown"},
  };
  for (const auto& [type, name] : names) EXPECT_STREQ(UnsupportedFeatureName(type), name) << type;
}

TEST_F(FormFillTest, UnsupportedFeatureReportsNameTheirDocument) {
  std::vector<std::pair<TPdfDocument*, std::string>> reports;
  SetUnsupportedFeatureNotification(
      [&](TPdfDocument& d, int, const char* name) { reports.emplace_back(&d, name); });
  TPdfDocument& doc = Load("attachments.pdf");
  SetUnsupportedFeatureNotification(nullptr);
  EXPECT_EQ(reports, (std::vector<std::pair<TPdfDocument*, std::string>>{{&doc, "Attachment"}}));
}

}  // namespace
}  // namespace corvane::test

// New documents, new and deleted pages, imported pages (with the page list kept in step),
// N pages on one sheet, viewer preferences and saving.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/document.h"
#include "core/page.h"
#include "core/stream.h"
#include "core_fixture.h"

namespace corvane::test {
namespace {

using Size = std::pair<double, double>;

std::vector<Size> PageSizeList(TPdfDocument& Doc) {
  std::vector<Size> sizes;
  for (int i = 0; i < Doc.PageCount(); ++i) {
    const TPdfPoint s = Doc.PageSizes(i);
    sizes.emplace_back(s.X, s.Y);
  }
  return sizes;
}

// multipage.pdf: A4, Letter, A4 landscape, small.
const std::vector<Size> kMultipage = {{595, 842}, {612, 792}, {842, 595}, {200, 300}};
// rotated.pdf as PDFium reports it (the rotation applied).
const std::vector<Size> kRotated = {{600, 400}, {300, 500}, {400, 600}, {600, 400}};

// A document of Count pages of widths 100, 110, ... and height 500.
std::unique_ptr<TPdfDocument> MakeNumberedDoc(int Count) {
  auto doc = std::make_unique<TPdfDocument>();
  EXPECT_TRUE(doc->NewDocument());
  for (int i = 0; i < Count; ++i) EXPECT_NE(doc->NewPage(100 + 10 * i, 500), nullptr);
  return doc;
}

std::vector<double> Widths(TPdfDocument& Doc) {
  std::vector<double> widths;
  for (const Size& s : PageSizeList(Doc)) widths.push_back(s.first);
  return widths;
}

class EditingTest : public CoreTest {};

// --- New documents and pages -------------------------------------------------

TEST_F(EditingTest, NewPageWithoutSizeIsA4AndNegativeIndexAppends) {
  TPdfDocument& doc = NewDoc();
  ASSERT_TRUE(doc.NewDocument());
  EXPECT_TRUE(doc.Active());
  EXPECT_EQ(doc.PageCount(), 0);
  EXPECT_EQ(doc.FormHandle(), nullptr);

  TPdfPage* first = doc.NewPage(-1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(doc.PageCount(), 1);
  EXPECT_EQ(&doc.GetPage(0), first);
  EXPECT_FLOAT_EQ(first->Width(), 595);
  EXPECT_FLOAT_EQ(first->Height(), 842);

  // In front, then far past the end (which lands at the end).
  TPdfPage* front = doc.NewPage(100, 200, 0);
  TPdfPage* back = doc.NewPage(300, 400, 99);
  ASSERT_NE(front, nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ((PageSizeList(doc)), (std::vector<Size>{{100, 200}, {595, 842}, {300, 400}}));
  EXPECT_EQ(&doc.GetPage(0), front);
  EXPECT_EQ(&doc.GetPage(1), first);
  EXPECT_EQ(&doc.GetPage(2), back);
}

TEST_F(EditingTest, NewDocumentClosesTheOldOneAndClearsFormModified) {
  TPdfDocument& doc = Load("multipage.pdf");
  doc.SetFormModified(true);
  ASSERT_TRUE(doc.NewDocument());
  EXPECT_EQ(doc.PageCount(), 0);
  EXPECT_FALSE(doc.FormModified());
  EXPECT_TRUE(doc.FileName().empty());
}

TEST_F(EditingTest, EditingAClosedDocumentRaises) {
  TPdfDocument& doc = NewDoc();
  TPdfDocument source;
  source.NewDocument();
  std::vector<uint8_t> bytes;
  const std::vector<std::function<void()>> calls = {
      [&] { doc.NewPage(); },
      [&] { doc.DeletePage(0); },
      [&] { doc.ImportAllPages(&source); },
      [&] { doc.ImportPages(&source, "1"); },
      [&] { doc.ImportPageRange(&source, 0, 1); },
      [&] { doc.ImportPagesByIndex(&source, {0}); },
      [&] { doc.ApplyViewerPreferences(&source); },
      [&] { doc.SaveToBytes(bytes); },
  };
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(MessageOf<EPdfException>(calls[i]), "PDF document is not open") << "call " << i;
  }
  // A closed source is refused the same way.
  source.Close();
  TPdfDocument& active = Load("multipage.pdf");
  EXPECT_EQ(MessageOf<EPdfException>([&] { active.ImportAllPages(&source); }),
            "PDF document is not open");
  EXPECT_EQ(active.PageCount(), 4);
}

TEST_F(EditingTest, DeletePageFreesItsObjectAndMovesTheRestDown) {
  TPdfDocument& doc = Load("multipage.pdf");
  doc.GetPage(1);
  TPdfPage& third = doc.GetPage(2);
  doc.DeletePage(1);
  EXPECT_EQ(doc.PageCount(), 3);
  EXPECT_EQ(&doc.GetPage(1), &third);
  EXPECT_EQ((PageSizeList(doc)), (std::vector<Size>{kMultipage[0], kMultipage[2], kMultipage[3]}));
  EXPECT_EQ(MessageOf<EListError>([&] { doc.DeletePage(3); }),
            "リストのインデックスが範囲を超えています (3)");
  EXPECT_EQ(MessageOf<EListError>([&] { doc.DeletePage(-1); }),
            "リストのインデックスが範囲を超えています (-1)");
  EXPECT_EQ(doc.PageCount(), 3);
}

// --- Import bookkeeping ------------------------------------------------------

struct ImportCase {
  const char* Name;
  std::function<bool(TPdfDocument& Doc, TPdfDocument& Source)> Import;
};

// Three pages of rotated.pdf at index 1 of multipage.pdf, in each of the import forms.
class ImportAtIndexOne : public EditingTest, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(ImportAtIndexOne, LeavesEmptyEntriesAndMovesTheLoadedPagesUp) {
  TPdfDocument& doc = Load("multipage.pdf");
  TPdfDocument source;
  source.LoadFromFile(FixturePath("rotated.pdf"));
  std::vector<TPdfPage*> old;
  for (int i = 0; i < 4; ++i) old.push_back(&doc.GetPage(i));

  ASSERT_TRUE(GetParam().Import(doc, source));

  ASSERT_EQ(doc.PageCount(), 7);
  const std::vector<bool> loaded = {true, false, false, false, true, true, true};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(doc.IsPageLoaded(i), loaded[i]) << "entry " << i;
  EXPECT_EQ(&doc.GetPage(0), old[0]);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(&doc.GetPage(i + 3), old[i]) << "old page " << i;
  EXPECT_EQ((PageSizeList(doc)),
            (std::vector<Size>{kMultipage[0], kRotated[0], kRotated[1], kRotated[2], kMultipage[1],
                               kMultipage[2], kMultipage[3]}));
  // The new entries make their page objects on demand, for the pages now at their index.
  EXPECT_FLOAT_EQ(doc.GetPage(2).Width(), 300);
}

INSTANTIATE_TEST_SUITE_P(AllForms, ImportAtIndexOne,
                         ::testing::Values(ImportCase{"Range",
                                                      [](TPdfDocument& d, TPdfDocument& s) {
                                                        return d.ImportPages(&s, "1-3", 1);
                                                      }},
                                           ImportCase{
                                               "ByIndex",
                                               [](TPdfDocument& d, TPdfDocument& s) {
                                                 return d.ImportPagesByIndex(&s, {0, 1, 2}, 1);
                                               }},
                                           ImportCase{"PageRange",
                                                      [](TPdfDocument& d, TPdfDocument& s) {
                                                        return d.ImportPageRange(&s, 0, 3, 1);
                                                      }}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(EditingTest, WholeSourceInFrontShiftsEveryLoadedPage) {
  TPdfDocument& doc = Load("multipage.pdf");
  TPdfDocument source;
  source.LoadFromFile(FixturePath("rotated.pdf"));
  TPdfPage& oldFirst = doc.GetPage(0);
  TPdfPage& oldLast = doc.GetPage(3);

  ASSERT_TRUE(doc.ImportPageRange(&source, 0, -1, 0));

  ASSERT_EQ(doc.PageCount(), 8);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(doc.IsPageLoaded(i)) << "entry " << i;
  EXPECT_EQ(&doc.GetPage(4), &oldFirst);
  EXPECT_EQ(&doc.GetPage(7), &oldLast);
  std::vector<Size> expected = kRotated;
  expected.insert(expected.end(), kMultipage.begin(), kMultipage.end());
  EXPECT_EQ(PageSizeList(doc), expected);
}

TEST_F(EditingTest, ImportAllAndEmptySelectionsImportEverythingAtTheEnd) {
  TPdfDocument& doc = Load("multipage.pdf");
  TPdfDocument source;
  source.LoadFromFile(FixturePath("rotated.pdf"));
  ASSERT_TRUE(doc.ImportAllPages(&source));
  ASSERT_TRUE(doc.ImportPages(&source, ""));
  ASSERT_TRUE(doc.ImportPagesByIndex(&source, {}, -5));
  EXPECT_EQ(doc.PageCount(), 16);
  for (int copy = 0; copy < 3; ++copy) {
    for (int i = 0; i < 4; ++i) {
      const TPdfPoint s = doc.PageSizes(4 + copy * 4 + i);
      EXPECT_EQ((Size{s.X, s.Y}), kRotated[i]) << "copy " << copy << " page " << i;
    }
  }
}

TEST_F(EditingTest, FailedImportsLeaveThePageListAlone) {
  TPdfDocument& doc = Load("multipage.pdf");
  TPdfDocument source;
  source.LoadFromFile(FixturePath("rotated.pdf"));
  TPdfPage& second = doc.GetPage(1);
  EXPECT_FALSE(doc.ImportPages(&source, "abc", 0));
  EXPECT_FALSE(doc.ImportPages(&source, "9", 0));
  EXPECT_FALSE(doc.ImportPagesByIndex(&source, {7}, 0));
  EXPECT_FALSE(doc.ImportPagesByIndex(&source, {0, -1}, 0));
  EXPECT_FALSE(doc.ImportAllPages(nullptr));
  EXPECT_EQ(doc.PageCount(), 4);
  EXPECT_EQ(&doc.GetPage(1), &second);
  EXPECT_EQ(PageSizeList(doc), kMultipage);
}

// An index past the end lands at the end, and the list agrees with PDFium.
TEST_F(EditingTest, ImportIndexPastTheEndAppends) {
  TPdfDocument& doc = Load("multipage.pdf");
  TPdfDocument source;
  source.LoadFromFile(FixturePath("rotated.pdf"));
  ASSERT_TRUE(doc.ImportPagesByIndex(&source, {1}, 50));
  EXPECT_EQ(doc.PageCount(), 5);
  EXPECT_EQ((Size{doc.PageSizes(4).X, doc.PageSizes(4).Y}), kRotated[1]);
  EXPECT_FLOAT_EQ(doc.GetPage(4).Width(), 300);
}

struct PageRangeCase {
  int PageIndex;
  int Count;
  bool Result;
  std::vector<double> Added;  // widths appended behind the one page of width 50
};

class ImportPageRangeTest : public EditingTest,
                            public ::testing::WithParamInterface<PageRangeCase> {};

TEST_P(ImportPageRangeTest, ImportsTheExistingPartOfTheRange) {
  const PageRangeCase& c = GetParam();
  std::unique_ptr<TPdfDocument> source = MakeNumberedDoc(5);
  TPdfDocument& doc = NewDoc();
  doc.NewDocument();
  doc.NewPage(50, 500);
  EXPECT_EQ(doc.ImportPageRange(source.get(), c.PageIndex, c.Count), c.Result);
  std::vector<double> expected = {50};
  expected.insert(expected.end(), c.Added.begin(), c.Added.end());
  EXPECT_EQ(Widths(doc), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportPageRangeTest,
    ::testing::Values(PageRangeCase{2, 1, true, {120}},                       // the third page only
                      PageRangeCase{0, -1, true, {100, 110, 120, 130, 140}},  // everything
                      PageRangeCase{3, -1, true, {130, 140}},                 // to the end
                      PageRangeCase{3, 10, true, {130, 140}},                 // cut to what exists
                      PageRangeCase{4, INT_MAX, true, {140}},                 // no overflow
                      PageRangeCase{5, 1, false, {}},                         // nothing left
                      PageRangeCase{5, -1, false, {}},                        //
                      PageRangeCase{-1, 1, false, {}},                        // negative start
                      PageRangeCase{0, 0, false, {}},                         // no pages
                      PageRangeCase{0, -2, false, {}}));                      // other negative

TEST_F(EditingTest, ImportPageRangeWithoutSourceIsFalse) {
  TPdfDocument& doc = Load("multipage.pdf");
  EXPECT_FALSE(doc.ImportPageRange(nullptr, 0, 1));
  EXPECT_EQ(doc.PageCount(), 4);
}

// --- N pages on one sheet, viewer preferences ---------------------------------

TEST_F(EditingTest, NPagesOnOneSheet) {
  TPdfDocument& source = Load("multipage.pdf");

  // Without sizes the sheet takes the first page's size.
  std::unique_ptr<TPdfDocument> twoUp = TPdfDocument::CreateNPagesOnOnePageDocument(&source, 2, 1);
  ASSERT_TRUE(twoUp->Active());
  EXPECT_EQ(PageSizeList(*twoUp), (std::vector<Size>{{595, 842}, {595, 842}}));
  EXPECT_NE(twoUp->FormHandle(), nullptr);

  std::unique_ptr<TPdfDocument> fourUp =
      TPdfDocument::CreateNPagesOnOnePageDocument(&source, 1000, 500, 2, 2);
  EXPECT_EQ(PageSizeList(*fourUp), (std::vector<Size>{{1000, 500}}));

  // No usable source or grid: an empty new document.
  TPdfDocument closed;
  for (auto* doc : {TPdfDocument::CreateNPagesOnOnePageDocument(nullptr, 2, 2).release(),
                    TPdfDocument::CreateNPagesOnOnePageDocument(&closed, 2, 2).release(),
                    TPdfDocument::CreateNPagesOnOnePageDocument(&source, -1, 2).release(),
                    TPdfDocument::CreateNPagesOnOnePageDocument(&source, 0, 0, 1, 1).release()}) {
    std::unique_ptr<TPdfDocument> owned(doc);
    EXPECT_TRUE(owned->Active());
    EXPECT_EQ(owned->PageCount(), 0);
  }
}

TEST_F(EditingTest, ViewerPreferencesAreCopiedAndSaved) {
  TPdfDocument source;
  source.LoadFromFile(FixturePath("multipage.pdf"));
  TPdfDocument& doc = NewDoc();
  doc.NewDocument();
  doc.NewPage();
  EXPECT_TRUE(doc.PrintScaling());
  ASSERT_TRUE(doc.ApplyViewerPreferences(&source));
  EXPECT_FALSE(doc.PrintScaling());
  EXPECT_EQ(doc.NumCopies(), 3);
  EXPECT_FALSE(doc.ApplyViewerPreferences(nullptr));

  std::vector<uint8_t> bytes;
  doc.SaveToBytes(bytes);
  TPdfDocument reloaded;
  reloaded.LoadFromBytes(std::make_shared<const std::vector<uint8_t>>(bytes));
  EXPECT_FALSE(reloaded.PrintScaling());
  EXPECT_EQ(reloaded.NumCopies(), 3);
}

// --- Saving ------------------------------------------------------------------

TEST_F(EditingTest, EditsSurviveSaveAndReloadThroughEveryTarget) {
  TPdfDocument& doc = Load("multipage.pdf");
  TPdfDocument source;
  source.LoadFromFile(FixturePath("rotated.pdf"));
  doc.DeletePage(0);
  doc.ImportPageRange(&source, 1, 1, 0);
  doc.NewPage(123, 456);
  const std::vector<Size> expected = {
      kRotated[1], kMultipage[1], kMultipage[2], kMultipage[3], {123, 456}};
  ASSERT_EQ(PageSizeList(doc), expected);

  TTempDir dir;
  const std::string path = dir.File("saved.pdf");
  doc.SaveToFile(path);
  std::vector<uint8_t> bytes;
  doc.SaveToBytes(bytes, dsoNoIncremental, 14);
  // A stream is written from its position on.
  TMemoryStream stream(std::vector<uint8_t>{'x', 'y', 'z'});
  stream.Seek(0, soEnd);
  doc.SaveToStream(stream);
  EXPECT_EQ(std::memcmp(stream.Memory(), "xyz%PDF-1.", 10), 0);

  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "%PDF-1.4");

  TPdfDocument fromFile;
  fromFile.LoadFromFile(path);
  EXPECT_EQ(PageSizeList(fromFile), expected);
  EXPECT_EQ(fromFile.FileVersion(), 17);
  TPdfDocument fromBytes;
  fromBytes.LoadFromBytes(std::make_shared<const std::vector<uint8_t>>(bytes));
  EXPECT_EQ(PageSizeList(fromBytes), expected);
  EXPECT_EQ(fromBytes.FileVersion(), 14);
  TPdfDocument fromStream;
  TMemoryStream written(std::vector<uint8_t>(stream.Bytes().begin() + 3, stream.Bytes().end()));
  fromStream.LoadFromStream(written);
  EXPECT_EQ(PageSizeList(fromStream), expected);
}

TEST_F(EditingTest, SavingAClosedDocumentLeavesAnExistingFileAlone) {
  TTempDir dir;
  const std::string path = dir.Write("keep.pdf", "precious");
  TPdfDocument& doc = NewDoc();
  EXPECT_EQ(MessageOf<EPdfException>([&] { doc.SaveToFile(path); }), "PDF document is not open");
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
}

// Takes Capacity bytes, then nothing more.
class TFullStream : public TMemoryStream {
 public:
  explicit TFullStream(size_t Capacity) : FCapacity(Capacity) {}
  size_t Write(const void* Buffer, size_t Count) override {
    const size_t room = FCapacity - static_cast<size_t>(std::min<int64_t>(Size(), FCapacity));
    return TMemoryStream::Write(Buffer, std::min(Count, room));
  }

 private:
  size_t FCapacity;
};

// Raises from inside its Write.
class TBrokenStream : public TMemoryStream {
 public:
  size_t Write(const void*, size_t) override { throw EOSError(28, "No space left on device", ""); }
};

// Named actions stand for the document's save actions, so their order is visible.
const std::string kSaveActions =
    "/AA << /WS << /S /Named /N /NextPage >> /DS << /S /Named /N /PrevPage >> >>";

TEST_F(EditingTest, SaveRunsWillSaveBeforeAndDidSaveAfterWriting) {
  TPdfDocument& doc = NewDoc();
  doc.LoadFromBytes(AsBytes(MakeOnePagePdf(kSaveActions)));
  std::vector<std::string> log;
  doc.OnExecuteNamedAction = [&](TPdfDocument&, TPdfNamedActionType A) {
    log.push_back(A == naNextPage ? "will-save" : A == naPrevPage ? "did-save" : "other");
  };
  struct TLoggingStream : TMemoryStream {
    std::vector<std::string>* Log;
    size_t Write(const void* Buffer, size_t Count) override {
      if (Log->empty() || Log->back() != "write") Log->push_back("write");
      return TMemoryStream::Write(Buffer, Count);
    }
  } stream;
  stream.Log = &log;
  doc.SaveToStream(stream);
  EXPECT_EQ(log, (std::vector<std::string>{"will-save", "write", "did-save"}));
}

// A will-save handler that raises stops the save before anything is written.
TEST_F(EditingTest, ARaisingWillSaveHandlerStopsTheSave) {
  TPdfDocument& doc = NewDoc();
  doc.LoadFromBytes(AsBytes(MakeOnePagePdf(kSaveActions)));
  doc.OnExecuteNamedAction = [](TPdfDocument&, TPdfNamedActionType) {
    throw Exception("read only");
  };
  TMemoryStream stream;
  EXPECT_EQ(MessageOf<Exception>([&] { doc.SaveToStream(stream); }), "read only");
  EXPECT_EQ(stream.Size(), 0);
}

TEST_F(EditingTest, AFailedWriteRaisesAndSkipsDidSave) {
  TPdfDocument& doc = NewDoc();
  doc.LoadFromBytes(AsBytes(MakeOnePagePdf(kSaveActions)));
  std::vector<TPdfNamedActionType> actions;
  doc.OnExecuteNamedAction = [&](TPdfDocument&, TPdfNamedActionType A) { actions.push_back(A); };

  TFullStream full(100);
  EXPECT_EQ(MessageOf<EWriteError>([&] { doc.SaveToStream(full); }), "Stream write error");
  EXPECT_EQ(actions, (std::vector<TPdfNamedActionType>{naNextPage}));

  TBrokenStream broken;
  EXPECT_EQ(MessageOf<EOSError>([&] { doc.SaveToStream(broken); }),
            "システム エラー。コード: 28。\r\nNo space left on device");

  // A real device that refuses to store anything.
  if (std::ifstream("/dev/full").good()) {
    try {
      doc.SaveToFile("/dev/full");
      ADD_FAILURE() << "saving to /dev/full reported success";
    } catch (const EOSError& e) {
      EXPECT_EQ(e.ErrorCode(), ENOSPC);
    }
  }
  // The document is untouched and still saves.
  std::vector<uint8_t> bytes;
  doc.SaveToBytes(bytes);
  EXPECT_GT(bytes.size(), 100u);
}

TEST_F(EditingTest, SaveCommitsTheFieldBeingEdited) {
  TPdfDocument& doc = Load("forms.pdf");
  TPdfPage& page = doc.GetPage(0);
  FPDF_FORMHANDLE form = doc.FormHandle();
  ASSERT_NE(form, nullptr);
  // Focus "name" (at 200..400 x 740..764), replace its text, and save while it is focused.
  pdfium::FORM_OnMouseMove(form, page.Handle(), 0, 300, 752);
  ASSERT_TRUE(pdfium::FORM_OnLButtonDown(form, page.Handle(), 0, 300, 752));
  pdfium::FORM_OnLButtonUp(form, page.Handle(), 0, 300, 752);
  pdfium::FORM_SelectAllText(form, page.Handle());
  const std::u16string typed = u"Bob";
  pdfium::FORM_ReplaceSelection(form, page.Handle(),
                                reinterpret_cast<FPDF_WIDESTRING>(typed.c_str()));

  std::vector<uint8_t> bytes;
  doc.SaveToBytes(bytes);

  TPdfDocument reloaded;
  reloaded.LoadFromBytes(std::make_shared<const std::vector<uint8_t>>(bytes));
  FPDF_PAGE reloadedPage = reloaded.GetPage(0).Handle();
  FPDF_ANNOTATION annot = pdfium::FPDFPage_GetAnnot(reloadedPage, 0);
  ASSERT_NE(annot, nullptr);
  FPDF_WCHAR value[64] = {};
  pdfium::FPDFAnnot_GetFormFieldValue(reloaded.FormHandle(), annot, value, sizeof value);
  pdfium::FPDFPage_CloseAnnot(annot);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(value)), u"Bob");
}

}  // namespace
}  // namespace corvane::test

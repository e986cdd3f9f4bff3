// TPdfDocument: every load path, the failures and their messages, pages on demand, facts.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/stream.h"
#include "core_fixture.h"

namespace corvane::test {
namespace {

const TPdfPoint kMultipageSizes[] = {{595, 842}, {612, 792}, {842, 595}, {200, 300}};

// Everything a load path needs to keep alive while the document is open.
struct TLoadContext {
  std::shared_ptr<const std::vector<uint8_t>> Bytes = FixtureBytes("multipage.pdf");
  TMemoryStream Stream{std::vector<uint8_t>(*Bytes)};
  std::vector<uint8_t> Padded;
};

struct TLoadPath {
  const char* Name;
  std::function<void(TPdfDocument&, TLoadContext&, const std::string& Password)> Load;
  bool SetsFileName;
};

void LoadFile(TPdfDocument& Doc, const std::string& Name, const std::string& Password,
              TPdfDocumentLoadOption Option) {
  Doc.LoadFromFile(FixturePath(Name), Password, Option);
}

const TLoadPath kLoadPaths[] = {
    {"FileDefault",
     [](TPdfDocument& d, TLoadContext&, const std::string& pw) {
       LoadFile(d, "multipage.pdf", pw, dloDefault);
     },
     true},
    {"FileMemory",
     [](TPdfDocument& d, TLoadContext&, const std::string& pw) {
       LoadFile(d, "multipage.pdf", pw, dloMemory);
     },
     true},
    {"FileMMF",
     [](TPdfDocument& d, TLoadContext&, const std::string& pw) {
       LoadFile(d, "multipage.pdf", pw, dloMMF);
     },
     true},
    {"FileOnDemand",
     [](TPdfDocument& d, TLoadContext&, const std::string& pw) {
       LoadFile(d, "multipage.pdf", pw, dloOnDemand);
     },
     true},
    {"Stream",
     [](TPdfDocument& d, TLoadContext& c, const std::string& pw) {
       d.LoadFromStream(c.Stream, pw);
     },
     false},
    {"Bytes",
     [](TPdfDocument& d, TLoadContext& c, const std::string& pw) { d.LoadFromBytes(c.Bytes, pw); },
     false},
    {"BytesRange",
     [](TPdfDocument& d, TLoadContext& c, const std::string& pw) {
       // The document sits behind 7 bytes of something else, with 5 more after it.
       auto padded = std::make_shared<std::vector<uint8_t>>(7 + c.Bytes->size() + 5, uint8_t{'y'});
       std::fill_n(padded->begin(), 7, uint8_t{'x'});
       std::copy(c.Bytes->begin(), c.Bytes->end(), padded->begin() + 7);
       d.LoadFromBytes(padded, 7, static_cast<int64_t>(c.Bytes->size()), pw);
     },
     false},
    {"ActiveBuffer",
     [](TPdfDocument& d, TLoadContext& c, const std::string& pw) {
       d.LoadFromActiveBuffer(c.Bytes->data(), static_cast<int64_t>(c.Bytes->size()), pw);
     },
     false},
    {"ActiveStream",
     [](TPdfDocument& d, TLoadContext& c, const std::string& pw) {
       d.LoadFromActiveStream(&c.Stream, pw);
     },
     false},
    {"Custom",
     [](TPdfDocument& d, TLoadContext& c, const std::string& pw) {
       auto reader = [](void* Param, uint32_t Position, uint8_t* Buffer, uint32_t Size) {
         const auto& bytes = *static_cast<const std::vector<uint8_t>*>(Param);
         if (uint64_t{Position} + Size > bytes.size()) return false;
         std::memcpy(Buffer, bytes.data() + Position, Size);
         return true;
       };
       d.LoadFromCustom(reader, static_cast<uint32_t>(c.Bytes->size()),
                        const_cast<std::vector<uint8_t>*>(c.Bytes.get()), pw);
     },
     false},
};

class LoadPathTest : public CoreTest, public ::testing::WithParamInterface<TLoadPath> {};

TEST_P(LoadPathTest, OpensEveryPageWithItsSizeWithoutMakingPages) {
  TLoadContext context;
  TPdfDocument& doc = NewDoc();
  GetParam().Load(doc, context, "");

  ASSERT_TRUE(doc.Active());
  ASSERT_EQ(doc.PageCount(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(doc.GetPageSize(i), kMultipageSizes[i]) << "page " << i;
    EXPECT_FALSE(doc.IsPageLoaded(i)) << "page " << i;
  }
  EXPECT_EQ(doc.FileName(), GetParam().SetsFileName ? FixturePath("multipage.pdf") : "");
  EXPECT_EQ(doc.GetMetaText("Title"), u"Corvane Multipage Fixture");

  // The bytes stay readable for the whole life of the document.
  TPdfPage& last = doc.GetPage(3);
  EXPECT_EQ(last.Width(), 200.f);
  EXPECT_EQ(last.ReadText(0, 11), u"Page 4 of 4");
}

TEST_P(LoadPathTest, WrongPasswordLeavesTheDocumentClosed) {
  TLoadContext context;
  context.Bytes = FixtureBytes("password.pdf");
  context.Stream = TMemoryStream(std::vector<uint8_t>(*context.Bytes));
  TPdfDocument& doc = NewDoc();
  // A wrong password must not depend on the file name, so file paths load password.pdf.
  auto load = [&](const std::string& pw) {
    if (GetParam().SetsFileName) {
      TPdfDocumentLoadOption option = std::string(GetParam().Name) == "FileDefault"  ? dloDefault
                                      : std::string(GetParam().Name) == "FileMemory" ? dloMemory
                                      : std::string(GetParam().Name) == "FileMMF"    ? dloMMF
                                                                                     : dloOnDemand;
      LoadFile(doc, "password.pdf", pw, option);
    } else {
      GetParam().Load(doc, context, pw);
    }
  };

  EXPECT_EQ(MessageOf<EPdfException>([&] { load("wrong"); }),
            "Password required oder invalid password");
  EXPECT_FALSE(doc.Active());
  EXPECT_EQ(doc.PageCount(), 0);
  EXPECT_EQ(doc.FileName(), "");

  context.Stream.SetPosition(0);
  load("secret");
  EXPECT_EQ(doc.PageCount(), 4);
}

INSTANTIATE_TEST_SUITE_P(Document, LoadPathTest, ::testing::ValuesIn(kLoadPaths),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------
// Failures

struct TFailure {
  const char* Name;
  std::function<void(TPdfDocument&)> Load;
  std::string Message;
};

std::shared_ptr<const std::vector<uint8_t>> Zeros(size_t N) {
  return std::make_shared<const std::vector<uint8_t>>(N, uint8_t{0});
}

const TFailure kFailures[] = {
    {"NoPassword", [](TPdfDocument& d) { LoadFile(d, "password.pdf", "", dloDefault); },
     "Password required oder invalid password"},
    {"CorruptFile", [](TPdfDocument& d) { LoadFile(d, "corrupt.pdf", "", dloDefault); },
     "File is not a PDF document or is corrupted"},
    {"CorruptMapped", [](TPdfDocument& d) { LoadFile(d, "corrupt.pdf", "", dloMMF); },
     "File is not a PDF document or is corrupted"},
    {"NotPdfInMemory", [](TPdfDocument& d) { LoadFile(d, "notpdf.pdf", "", dloMemory); },
     "File is not a PDF document or is corrupted"},
    {"NotPdfOnDemand", [](TPdfDocument& d) { LoadFile(d, "notpdf.pdf", "", dloOnDemand); },
     "File is not a PDF document or is corrupted"},
    {"NotPdfBytes", [](TPdfDocument& d) { d.LoadFromBytes(FixtureBytes("notpdf.pdf")); },
     "File is not a PDF document or is corrupted"},
    {"EmptyFileDefault", [](TPdfDocument& d) { LoadFile(d, "empty.pdf", "", dloDefault); },
     "File is not a PDF document or is corrupted"},
    {"MissingFileDefault", [](TPdfDocument& d) { LoadFile(d, "missing.pdf", "", dloDefault); },
     "File not found or can't be opened"},
    {"MissingFileMemory", [](TPdfDocument& d) { LoadFile(d, "missing.pdf", "", dloMemory); },
     "システム エラー。コード: 2。\r\nNo such file or directory"},
    {"MissingFileOnDemand", [](TPdfDocument& d) { LoadFile(d, "missing.pdf", "", dloOnDemand); },
     "システム エラー。コード: 2。\r\nNo such file or directory"},
    // A mapping of nothing is refused by the system, as on other platforms.
    {"EmptyFileMapped", [](TPdfDocument& d) { LoadFile(d, "empty.pdf", "", dloMMF); },
     "システム エラー。コード: 22。\r\nInvalid argument"},
    {"EmptyArray",
     [](TPdfDocument& d) { d.LoadFromBytes(std::make_shared<const std::vector<uint8_t>>()); },
     "Function argument \"Index\" (0) out of range"},
    {"NullArray", [](TPdfDocument& d) { d.LoadFromBytes(nullptr); },
     "Function argument \"Index\" (0) out of range"},
    {"IndexPastEnd", [](TPdfDocument& d) { d.LoadFromBytes(Zeros(12), 12, 0); },
     "Function argument \"Index\" (12) out of range"},
    {"NegativeIndex", [](TPdfDocument& d) { d.LoadFromBytes(Zeros(12), -1, 1); },
     "Function argument \"Index\" (-1) out of range"},
    {"CountPastEnd", [](TPdfDocument& d) { d.LoadFromBytes(Zeros(12), 10, 5); },
     "Function argument \"Count\" (5) out of range"},
    {"HugeCount", [](TPdfDocument& d) { d.LoadFromBytes(Zeros(12), 1, INT64_MAX); },
     "Function argument \"Count\" (9223372036854775807) out of range"},
    {"ShortStream",
     [](TPdfDocument& d) {
       // Size counts from the start, the copy from the current position.
       TMemoryStream s(*FixtureBytes("multipage.pdf"));
       s.SetPosition(10);
       d.LoadFromStream(s);
     },
     "Stream read error"},
    {"FailingReader",
     [](TPdfDocument& d) {
       d.LoadFromCustom([](void*, uint32_t, uint8_t*, uint32_t) { return false; }, 5000, nullptr);
     },
     "File is not a PDF document or is corrupted"},
    {"ThrowingReader",
     [](TPdfDocument& d) {
       d.LoadFromCustom(
           [](void*, uint32_t, uint8_t*, uint32_t) -> bool { throw std::runtime_error("boom"); },
           5000, nullptr);
     },
     "File is not a PDF document or is corrupted"},
};

class LoadFailureTest : public CoreTest, public ::testing::WithParamInterface<TFailure> {};

TEST_P(LoadFailureTest, RaisesItsMessageAndLeavesTheDocumentClosed) {
  TPdfDocument& doc = Load("multipage.pdf");
  doc.GetPage(0);
  EXPECT_EQ(MessageOf<Exception>([&] { GetParam().Load(doc); }), GetParam().Message);
  EXPECT_FALSE(doc.Active());
  EXPECT_EQ(doc.PageCount(), 0);
  EXPECT_EQ(doc.FileName(), "");
  EXPECT_FALSE(doc.UnsupportedFeatures());

  // Usable again afterwards.
  LoadFile(doc, "multipage.pdf", "", dloMemory);
  EXPECT_EQ(doc.PageCount(), 4);
}

INSTANTIATE_TEST_SUITE_P(Document, LoadFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(CoreTest, ErrorClassesFollowTheirCause) {
  TPdfDocument& doc = NewDoc();
  EXPECT_THROW(doc.LoadFromBytes(Zeros(3), 0, 4), EPdfArgumentOutOfRange);
  EXPECT_THROW(LoadFile(doc, "missing.pdf", "", dloMMF), EOSError);
  EXPECT_THROW(LoadFile(doc, "corrupt.pdf", "", dloDefault), EPdfException);
  TMemoryStream s(std::vector<uint8_t>(10));
  s.SetPosition(5);
  EXPECT_THROW(doc.LoadFromStream(s), EReadError);
  EXPECT_THROW(doc.GetPage(0), EListError);
}

TEST_F(CoreTest, AFailedLoadLetsGoOfTheCallersBytesAndReader) {
  TPdfDocument& doc = NewDoc();
  auto bytes = FixtureBytes("corrupt.pdf");
  EXPECT_THROW(doc.LoadFromBytes(bytes), EPdfException);
  EXPECT_EQ(bytes.use_count(), 1);

  auto state = std::make_shared<int>(0);
  EXPECT_THROW(doc.LoadFromCustom([state](void*, uint32_t, uint8_t*, uint32_t) { return false; },
                                  100, nullptr),
               EPdfException);
  EXPECT_EQ(state.use_count(), 1);

  // A loaded document keeps them until it closes.
  bytes = FixtureBytes("multipage.pdf");
  doc.LoadFromBytes(bytes);
  EXPECT_EQ(bytes.use_count(), 2);
  doc.Close();
  EXPECT_EQ(bytes.use_count(), 1);
}

TEST_F(CoreTest, NothingToLoadIsNoError) {
  TPdfDocument& doc = Load("multipage.pdf");

  LoadFile(doc, "empty.pdf", "", dloMemory);
  EXPECT_FALSE(doc.Active());
  EXPECT_EQ(doc.PageCount(), 0);
  // The file was loaded, though it held nothing.
  EXPECT_EQ(doc.FileName(), FixturePath("empty.pdf"));

  TMemoryStream empty;
  doc.LoadFromStream(empty);
  EXPECT_FALSE(doc.Active());

  doc.LoadFromActiveBuffer(nullptr, 0);
  EXPECT_FALSE(doc.Active());
  doc.LoadFromActiveStream(nullptr);
  EXPECT_FALSE(doc.Active());
  doc.LoadFromCustom(nullptr, 100, nullptr);
  EXPECT_FALSE(doc.Active());
  doc.LoadFromBytes(Zeros(12), 2, 0);
  EXPECT_FALSE(doc.Active());
}

// ---------------------------------------------------------------------------
// Files: what a load keeps open, and what it gives back

bool ProcessMaps(const std::string& Path) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find(Path) != std::string::npos) return true;
  }
  return false;
}

int OpenDescriptorsOf(const std::string& Path) {
  int n = 0;
  const auto target = std::filesystem::canonical(Path);
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const auto link = std::filesystem::read_symlink(entry.path(), ec);
    if (!ec && link == target) ++n;
  }
  return n;
}

TEST_F(CoreTest, MappedAndOnDemandLoadsHoldTheFileUntilClose) {
  const std::string path = FixturePath("multipage.pdf");
  TPdfDocument& doc = NewDoc();

  doc.LoadFromFile(path, "", dloMMF);
  EXPECT_TRUE(ProcessMaps(path));
  EXPECT_EQ(OpenDescriptorsOf(path), 1);
  doc.Close();
  EXPECT_FALSE(ProcessMaps(path));
  EXPECT_EQ(OpenDescriptorsOf(path), 0);

  doc.LoadFromFile(path, "", dloOnDemand);
  EXPECT_FALSE(ProcessMaps(path));
  EXPECT_EQ(OpenDescriptorsOf(path), 1);
  doc.LoadFromFile(path, "", dloMemory);  // the next load closes the previous one
  EXPECT_EQ(OpenDescriptorsOf(path), 0);
  EXPECT_EQ(doc.PageCount(), 4);
}

TEST_F(CoreTest, FailedFileLoadsGiveBackFileAndMapping) {
  const std::string path = FixturePath("corrupt.pdf");
  TPdfDocument& doc = NewDoc();
  for (TPdfDocumentLoadOption option : {dloMemory, dloMMF, dloOnDemand}) {
    EXPECT_THROW(doc.LoadFromFile(path, "", option), EPdfException);
    EXPECT_FALSE(ProcessMaps(path)) << int(option);
    EXPECT_EQ(OpenDescriptorsOf(path), 0) << int(option);
  }
}

TEST_F(CoreTest, OnDemandLoadOfAFileOver2GBMapsItInstead) {
  TTempDir dir;
  const std::string path = dir.File("huge.pdf");
  // 3 GB of white space between the header and the objects, as a hole in the file.
  TPdfBuilder b;
  const int catalog = b.Add("<< /Type /Catalog /Pages 2 0 R >>");
  b.Add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  b.Add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] >>");
  b.WriteFile(path, catalog, int64_t{3} << 30);
  ASSERT_GT(std::filesystem::file_size(path), uintmax_t{0x7FFFFFFF});

  TPdfDocument& doc = NewDoc();
  doc.LoadFromFile(path, "", dloOnDemand);
  EXPECT_TRUE(ProcessMaps(path));
  EXPECT_EQ(doc.PageCount(), 1);
  EXPECT_EQ(doc.GetPageSize(0), (TPdfPoint{300, 400}));
  doc.Close();
  EXPECT_FALSE(ProcessMaps(path));
}

// ---------------------------------------------------------------------------
// Pages on demand

TEST_F(CoreTest, PagesAreMadeOnFirstUseAndKept) {
  TPdfDocument& doc = Load("multipage.pdf");
  TPdfPage& page = doc.GetPage(2);
  EXPECT_TRUE(doc.IsPageLoaded(2));
  EXPECT_FALSE(doc.IsPageLoaded(1));
  EXPECT_EQ(&doc.Pages(2), &page);
  EXPECT_EQ(page.Width(), 842.f);
  EXPECT_EQ(page.Height(), 595.f);
  EXPECT_EQ(doc.FindLoadedPage(page.Handle()), &page);
  EXPECT_EQ(doc.FindLoadedPage(nullptr), nullptr);

  page.Close();
  EXPECT_FALSE(doc.IsPageLoaded(2));
  EXPECT_EQ(&doc.GetPage(2), &page);  // the object stays; its page is not reloaded yet
  EXPECT_FALSE(doc.IsPageLoaded(2));
  EXPECT_NE(page.Handle(), nullptr);
  EXPECT_TRUE(doc.IsPageLoaded(2));
}

TEST_F(CoreTest, PageIndexOutsideTheListRaisesTheListError) {
  TPdfDocument& doc = Load("multipage.pdf");
  for (int index : {-1, 4}) {
    const std::string expected =
        "リストのインデックスが範囲を超えています (" + std::to_string(index) + ")";
    EXPECT_EQ(MessageOf<EListError>([&] { doc.GetPage(index); }), expected);
    EXPECT_EQ(MessageOf<EListError>([&] { doc.IsPageLoaded(index); }), expected);
  }
  doc.Close();
  EXPECT_THROW(doc.GetPage(0), EListError);
}

TEST_F(CoreTest, APageThatDoesNotLoadIsNeverReportedAsNoError) {
  // The page tree counts two pages; the second names an object the file lacks. PDFium
  // fails the load without setting an error code: it keeps the last one it set.
  TPdfBuilder b;
  const int catalog = b.Add("<< /Type /Catalog /Pages 2 0 R >>");
  const int pages = b.Add("");
  const int content = b.AddContent("");
  const int page = b.Add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents " +
                         std::to_string(content) + " 0 R >>");
  b.Set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R 99 0 R] /Count 2 >>");
  TPdfDocument& doc = NewDoc();
  doc.LoadFromBytes(AsBytes(b.Build(catalog)));
  ASSERT_EQ(doc.PageCount(), 2);
  EXPECT_NO_THROW(doc.GetPage(0));
  EXPECT_EQ(MessageOf<EPdfException>([&] { doc.GetPage(1); }), "Page does not exist or data error");
  EXPECT_FALSE(doc.IsPageLoaded(1));
  // Nor as the fault of another file that failed to load before.
  TPdfDocument other;
  EXPECT_THROW(other.LoadFromFile(FixturePath("notpdf.pdf")), EPdfException);
  EXPECT_EQ(MessageOf<EPdfException>([&] { doc.GetPage(1); }), "Page does not exist or data error");
}

TEST_F(CoreTest, ReloadingAnotherFileReplacesThePages) {
  TPdfDocument& doc = Load("multipage.pdf");
  doc.GetPage(3);
  Load("text.pdf");
  EXPECT_EQ(doc.PageCount(), 1);
  EXPECT_FALSE(doc.IsPageLoaded(0));
  EXPECT_EQ(doc.GetPage(0).GetCharCount(), 519);
}

TEST_F(CoreTest, ClosedDocumentAnswersNothing) {
  TPdfDocument& doc = NewDoc();
  const std::function<void()> calls[] = {
      [&] { doc.GetPageSize(0); },
      [&] { doc.GetMetaText("Title"); },
      [&] { doc.GetFileIdentifier(pfiPermanent); },
      [&] { doc.FileVersion(); },
      [&] { doc.DocPermissions(); },
      [&] { doc.SecurityHandlerRevision(); },
      [&] { doc.PrintScaling(); },
      [&] { doc.NumCopies(); },
      [&] { doc.RequireActive(); },
  };
  for (const auto& call : calls) {
    EXPECT_EQ(MessageOf<EPdfException>(call), "PDF document is not open");
  }
  EXPECT_EQ(doc.PageCount(), 0);
  EXPECT_FALSE(doc.Active());
  EXPECT_EQ(doc.Handle(), nullptr);
  EXPECT_EQ(doc.FormHandle(), nullptr);
}

// ---------------------------------------------------------------------------
// Facts

TEST_F(CoreTest, MetadataAndIdentifiers) {
  TPdfDocument& doc = Load("multipage.pdf");
  const std::pair<const char*, std::u16string> tags[] = {
      {"Title", u"Corvane Multipage Fixture"},
      {"Author", u"Corvane Tests"},
      {"Subject", u"Four pages of different sizes"},
      {"Keywords", u"corvane, fixture, pages"},
      {"Creator", u"make_fixtures.py"},
      {"Producer", u"Corvane Fixture Writer"},
      {"CreationDate", u"D:20240115103000+09'00'"},
      {"ModDate", u"D:20240220153045Z"},
      {"Comment", u"日本語のコメント"},
      {"Missing", u""},
  };
  for (const auto& [tag, value] : tags) EXPECT_EQ(doc.GetMetaText(tag), value) << tag;

  EXPECT_EQ(doc.GetFileIdentifier(pfiPermanent), "CorvaneFixture01");
  EXPECT_EQ(doc.GetFileIdentifier(pfiChanging), "CorvaneRevision2");
  EXPECT_EQ(doc.FileVersion(), 17);
  EXPECT_EQ(doc.DocPermissions(), 0xFFFFFFFFu);
  EXPECT_EQ(doc.SecurityHandlerRevision(), -1);
  EXPECT_FALSE(doc.PrintScaling());
  EXPECT_EQ(doc.NumCopies(), 3);
}

TEST_F(CoreTest, FactsOfAnEncryptedDocument) {
  TPdfDocument& doc = Load("owner_only.pdf");
  EXPECT_EQ(doc.DocPermissions(), 0xFFFFF2C0u);
  EXPECT_EQ(doc.SecurityHandlerRevision(), 4);
  EXPECT_EQ(doc.GetFileIdentifier(pfiPermanent), "CorvaneFixture01");
  EXPECT_EQ(doc.GetMetaText("Author"), u"Corvane Tests");
}

TEST_F(CoreTest, DocumentWithoutIdentifierGivesEmptyOnes) {
  TPdfDocument& doc = NewDoc();
  doc.LoadFromBytes(AsBytes(MakeOnePagePdf()));
  EXPECT_EQ(doc.GetFileIdentifier(pfiPermanent), "");
  EXPECT_EQ(doc.GetMetaText("Title"), u"");
  EXPECT_TRUE(doc.PrintScaling());
  EXPECT_EQ(doc.NumCopies(), 1);
}

TEST_F(CoreTest, PrintModeIsNotAvailableOnThisPlatform) {
  EXPECT_FALSE(TPdfDocument::SetPrintMode(pmEMF));
  EXPECT_FALSE(TPdfDocument::SetPrintMode(pmPostScript3));
}

TEST_F(CoreTest, HighlightSettings) {
  TPdfDocument& doc = NewDoc();
  EXPECT_EQ(doc.FormFieldHighlightColor(), 0xFFE4DDu);
  EXPECT_EQ(doc.FormFieldHighlightAlpha(), 100);
  EXPECT_TRUE(doc.PrintHidesFormFieldHighlight());

  const std::pair<int, int> alphas[] = {{300, 255}, {-5, 0}, {128, 128}, {255, 255}, {0, 0}};
  for (const auto& [value, stored] : alphas) {
    doc.SetFormFieldHighlightAlpha(value);
    EXPECT_EQ(doc.FormFieldHighlightAlpha(), stored) << value;
  }
  // Stored while closed, applied to the next environment.
  doc.SetFormFieldHighlightColor(0x00FF00);
  Load("forms.pdf");
  EXPECT_EQ(doc.FormFieldHighlightColor(), 0x00FF00u);
  doc.SetFormFieldHighlightAlpha(42);
  EXPECT_EQ(doc.FormFieldHighlightAlpha(), 42);
}

TEST_F(CoreTest, UnsupportedFeaturesOfTheLoadedDocument) {
  TPdfDocument& doc = Load("attachments.pdf");
  EXPECT_TRUE(doc.UnsupportedFeatures());
  Load("multipage.pdf");
  EXPECT_FALSE(doc.UnsupportedFeatures());
  Load("attachments.pdf");
  doc.Close();
  EXPECT_FALSE(doc.UnsupportedFeatures());
}

TEST_F(CoreTest, ADocumentMadeAfterTheLibraryWasUnloadedLoadsItAgain) {
  Load("multipage.pdf");
  Doc.reset();
  pdfium::UnloadPdfiumLibrary();
  TPdfDocument& doc = Load("attachments.pdf");
  EXPECT_TRUE(pdfium::LibraryIsLoaded());
  EXPECT_EQ(doc.PageCount(), 1);
  // The new load has the unsupported-feature handler too.
  EXPECT_TRUE(doc.UnsupportedFeatures());
}

TEST_F(CoreTest, UnsupportedFeaturesGoToTheDocumentBeingLoaded) {
  // Two documents: the report while one loads must not mark the other.
  TPdfDocument& doc = Load("multipage.pdf");
  TPdfDocument other;
  other.LoadFromFile(FixturePath("attachments.pdf"));
  EXPECT_TRUE(other.UnsupportedFeatures());
  EXPECT_FALSE(doc.UnsupportedFeatures());
  EXPECT_EQ(CurrentlyLoadingDocument(), nullptr);
}

TEST_F(CoreTest, ErrorTexts) {
  const std::pair<unsigned long, const char*> texts[] = {
      {0, "No error"},
      {1, "Unknown error"},
      {2, "File not found or can't be opened"},
      {3, "File is not a PDF document or is corrupted"},
      {4, "Password required oder invalid password"},
      {5, "Security schema is not support"},
      {6, "Page does not exist or data error"},
      {7, "Load XFA error"},
      {8, "Layout XFA error"},
      {9, "Unknown error"},
  };
  for (const auto& [code, text] : texts) EXPECT_STREQ(PdfErrorMessage(code), text) << code;
}

}  // namespace
}  // namespace corvane::test

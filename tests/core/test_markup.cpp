// Marks on pages: text markups over character ranges, notes, ink; reading marks other programs
// made; recolouring, comments, removal; and the appearance each saved mark carries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/markup.h"
#include "core/page.h"
#include "core/wide_string.h"
#include "core_fixture.h"

namespace corvane::test {
namespace {

constexpr std::time_t kClock = 1765670400;  // a fixed moment for the dates written

// The first match of Text on the page, as (first character, count).
std::pair<int, int> FindText(TPdfPage& Page, const std::u16string& Text) {
  int index = -1, count = 0;
  EXPECT_TRUE(Page.BeginFind(Text, true, false, false));
  EXPECT_TRUE(Page.FindNext(index, count));
  Page.EndFind();
  return {index, count};
}

// A page drawn by MuPDF at 72 dpi: R, G, B bytes, top row first.
struct TDrawn {
  int Width = 0;
  int Height = 0;
  std::vector<unsigned char> Rgb;
  // The pixel at page point (X, Y) of an unrotated page of height PageHeight.
  uint32_t At(double X, double Y, double PageHeight) const {
    const int px = static_cast<int>(X), py = static_cast<int>(PageHeight - Y);
    const size_t i = (size_t(py) * Width + px) * 3;
    return (uint32_t(Rgb[i]) << 16) | (uint32_t(Rgb[i + 1]) << 8) | Rgb[i + 2];
  }
};

TDrawn MuPdfDraw(const TTempDir& Dir, const std::string& Pdf, int PageNumber) {
  const std::string out = Dir.File("drawn.ppm");
  const std::string cmd = "mutool draw -q -r 72 -c rgb -o '" + out + "' '" + Pdf + "' " +
                          std::to_string(PageNumber) + " 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) throw std::runtime_error("mutool draw failed");
  std::ifstream in(out, std::ios::binary);
  std::string magic;
  int max = 0;
  TDrawn d;
  in >> magic >> d.Width >> d.Height >> max;
  in.get();
  d.Rgb.resize(size_t(d.Width) * d.Height * 3);
  in.read(reinterpret_cast<char*>(d.Rgb.data()), std::streamsize(d.Rgb.size()));
  return d;
}

// Each colour channel within Tolerance.
bool Near(uint32_t A, uint32_t B, int Tolerance = 40) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(int((A >> shift) & 0xFF) - int((B >> shift) & 0xFF)) > Tolerance) return false;
  }
  return true;
}

// Whether every annotation of the saved file's page has a normal appearance stream, read
// without a form layer or drawing (either would make missing ones).
bool EveryAnnotationHasAppearance(const std::vector<uint8_t>& Bytes, int PageIndex) {
  FPDF_DOCUMENT doc = pdfium::FPDF_LoadMemDocument64(Bytes.data(), Bytes.size(), nullptr);
  if (!doc) return false;
  FPDF_PAGE page = pdfium::FPDF_LoadPage(doc, PageIndex);
  bool all = page != nullptr;
  for (int i = 0; all && i < pdfium::FPDFPage_GetAnnotCount(page); ++i) {
    FPDF_ANNOTATION a = pdfium::FPDFPage_GetAnnot(page, i);
    all = a && pdfium::FPDFAnnot_GetAP(a, FPDF_ANNOT_APPEARANCEMODE_NORMAL, nullptr, 0) > 2;
    if (a) pdfium::FPDFPage_CloseAnnot(a);
  }
  if (page) pdfium::FPDF_ClosePage(page);
  pdfium::FPDF_CloseDocument(doc);
  return all;
}

class MarkupTest : public CoreTest {
 protected:
  TPdfMarkup& Markup() {
    if (!FMarkup) {
      FMarkup = std::make_unique<TPdfMarkup>(*Doc);
      FMarkup->Author = u"Ada Lovelace";
      FMarkup->Now = [] { return kClock; };
      FMarkup->OnChange = [this](int Page) { Changes.push_back(Page); };
    }
    return *FMarkup;
  }
  std::string Save(const std::string& Name, TPdfDocumentSaveOption Option = dsoNoIncremental) {
    const std::string path = Dir.File(Name);
    Doc->SaveToFile(path, Option);
    return path;
  }
  void TearDown() override {
    FMarkup.reset();
    CoreTest::TearDown();
  }

  TTempDir Dir;
  std::vector<int> Changes;
  std::unique_ptr<TPdfMarkup> FMarkup;
};

struct TMarkupCase {
  TPdfMarkKind Kind;
  int Subtype;
  uint32_t Color;
};

class TextMarkupTest : public MarkupTest, public ::testing::WithParamInterface<TMarkupCase> {};

// Two lines of the paragraph: one quadrilateral per line, each around its line's
// characters, the covered text read back, and what every new mark is given.
TEST_P(TextMarkupTest, CoversEachLineAndCarriesItsFacts) {
  Load("text.pdf");
  TPdfPage& page = Doc->GetPage(0);
  const auto [first, n1] = FindText(page, u"at a time,");
  const auto [second, n2] = FindText(page, u"fitted into");
  const int index =
      Markup().AddTextMarkup(0, GetParam().Kind, first, second + n2 - first, GetParam().Color, 0.5);
  ASSERT_GE(index, 0);
  EXPECT_EQ(Changes, std::vector<int>{0});

  const TPdfMark m = Markup().ReadMark(0, index);
  EXPECT_EQ(m.Kind, GetParam().Kind);
  EXPECT_EQ(m.Subtype, GetParam().Subtype);
  ASSERT_EQ(m.Quads.size(), 2u);
  const TPdfRect top = m.Quads[0].Bounds(), bottom = m.Quads[1].Bounds();
  // Baselines 690 and 674, Helvetica 12: each quad holds its own baseline only.
  EXPECT_LT(top.Bottom, 690);
  EXPECT_GT(top.Top, 698);
  EXPECT_GT(top.Bottom, 680);
  EXPECT_LT(bottom.Bottom, 674);
  EXPECT_LT(bottom.Top, 690);
  EXPECT_NEAR(bottom.Left, 72, 1);
  // Upper left, upper right, lower left, lower right.
  EXPECT_EQ(m.Quads[1].P[0].Y, m.Quads[1].P[1].Y);
  EXPECT_LT(m.Quads[1].P[0].X, m.Quads[1].P[1].X);
  EXPECT_GT(m.Quads[1].P[0].Y, m.Quads[1].P[2].Y);
  EXPECT_EQ(m.CoveredText, u"at a time,\nfitted into");
  EXPECT_TRUE(m.HasColor);
  EXPECT_EQ(m.Color, GetParam().Color);
  EXPECT_NEAR(m.Opacity, 0.5, 0.01);
  EXPECT_TRUE(m.Printable);
  EXPECT_EQ(m.Author, u"Ada Lovelace");
  EXPECT_EQ(m.Created, TPdfMarkup::PdfDate(kClock));
  EXPECT_EQ(m.Modified, m.Created);
  EXPECT_FALSE(m.Name.empty());
  EXPECT_EQ(Markup().FindMark(0, m.Name), index);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TextMarkupTest,
                         ::testing::Values(TMarkupCase{mkHighlight, 9, 0xFFEB3B},
                                           TMarkupCase{mkUnderline, 10, 0x1E88E5},
                                           TMarkupCase{mkStrikeOut, 12, 0xE53935}));

TEST(MarkupDate, IsPdfDateWithOffset) {
  const std::string d = Utf16ToUtf8(TPdfMarkup::PdfDate(kClock));
  ASSERT_EQ(d.size(), 23u) << d;
  EXPECT_EQ(d.substr(0, 2), "D:");
  EXPECT_TRUE(d[16] == '+' || d[16] == '-') << d;
  EXPECT_EQ(d.substr(19, 1), "'");
  EXPECT_EQ(d.back(), '\'');
}

TEST(MarkupAuthor, ComesFromTheAccount) {
  EXPECT_FALSE(TPdfMarkup::AccountAuthor().empty());
}

// What another viewer sees: each mark saved has its own appearance, and MuPDF draws it in
// its colour inside its quadrilateral (not black, not nothing).
TEST_F(MarkupTest, SavedMarksHaveAppearancesOtherViewersDraw) {
  Load("text.pdf");
  TPdfPage& page = Doc->GetPage(0);
  const auto [hi, hn] = FindText(page, u"quick brown");
  const auto [ui, un] = FindText(page, u"Times Roman");
  ASSERT_GE(Markup().AddTextMarkup(0, mkHighlight, hi, hn, 0xFFEB3B), 0);
  ASSERT_GE(Markup().AddTextMarkup(0, mkStrikeOut, ui, un, 0xE53935), 0);
  ASSERT_GE(Markup().AddNote(0, {400, 500}, u"見直す", 0xFFC107), 0);
  ASSERT_GE(Markup().AddInk(0, {{{300, 300}, {400, 300}}, {{300, 320}, {300, 400}}}, 0x1565C0, 4),
            0);
  std::vector<uint8_t> bytes;
  Doc->SaveToBytes(bytes);
  EXPECT_TRUE(EveryAnnotationHasAppearance(bytes, 0));

  const std::string path = Save("marked.pdf");
  const TDrawn d = MuPdfDraw(Dir, path, 1);
  const TPdfMark h = Markup().ReadMark(0, 0);
  const TPdfRect q = h.Quads.at(0).Bounds();
  // Between two letters' strokes of the highlighted run, over the paper: the highlight's
  // yellow multiplied with white.
  bool yellow = false;
  for (double x = q.Left + 1; x < q.Right - 1 && !yellow; x += 1)
    yellow = Near(d.At(x, q.Top - 1.5, 842), 0xFFEB3B);
  EXPECT_TRUE(yellow);
  EXPECT_TRUE(Near(d.At(350, 300, 842), 0x1565C0));  // on the ink line
  EXPECT_TRUE(Near(d.At(340, 350, 842), 0xFFFFFF));  // inside its rectangle, off the line
}

// A page turned by /Rotate 90 keeps its marks in page space, around the characters as
// they are on the unturned page.
TEST_F(MarkupTest, RotatedPageQuadsAreInPageSpace) {
  Load("rotated.pdf");
  TPdfPage& page = Doc->GetPage(0);
  ASSERT_EQ(page.Rotation(), pr90Clockwise);
  const auto [i, n] = FindText(page, u"Rotated page 1");
  const int index = Markup().AddTextMarkup(0, mkHighlight, i, n, 0xFFEB3B);
  const TPdfMark m = Markup().ReadMark(0, index);
  ASSERT_EQ(m.Quads.size(), 1u);
  const TPdfRect b = m.Quads[0].Bounds();
  // "Rotated page 1", Helvetica 18 at (40, 540) on the 400 x 600 MediaBox.
  EXPECT_NEAR(b.Left, 40, 2);
  EXPECT_LT(b.Bottom, 540);
  EXPECT_GT(b.Top, 553);
  EXPECT_GT(b.Right, 150);
  EXPECT_EQ(m.CoveredText, u"Rotated page 1");
  const std::string path = Save("rotated-marked.pdf");
  // MuPDF draws the turned page 600 x 400: page point (x, y) lands at pixel (y, x).
  const TDrawn d = MuPdfDraw(Dir, path, 1);
  ASSERT_EQ(d.Width, 600);
  bool yellow = false;
  for (double x = b.Left + 1; x < b.Right - 1 && !yellow; x += 1) {
    const int px = int(b.Top - 1.5), py = int(x);
    const size_t k = (size_t(py) * d.Width + px) * 3;
    yellow =
        Near((uint32_t(d.Rgb[k]) << 16) | (uint32_t(d.Rgb[k + 1]) << 8) | d.Rgb[k + 2], 0xFFEB3B);
  }
  EXPECT_TRUE(yellow);
}

// A note is drawn in its own colour, also once recoloured or restored, in MuPDF as by
// PDFium, and reads back as that colour.
TEST_F(MarkupTest, NotesAreDrawnInTheirColour) {
  Load("text.pdf");
  const int note = Markup().AddNote(0, {400, 500}, u"見直す", 0x1E88E5);
  ASSERT_GE(note, 0);
  // Inside the bubble's body, off its lines of text.
  auto drawn = [&](const char* Name) { return MuPdfDraw(Dir, Save(Name), 1).At(402, 487, 842); };
  EXPECT_EQ(Markup().ReadMark(0, note).Color, 0x1E88E5u);
  EXPECT_TRUE(Near(drawn("new.pdf"), 0x1E88E5));
  ASSERT_TRUE(Markup().SetColor(0, note, 0xE53935));
  EXPECT_EQ(Markup().ReadMark(0, note).Color, 0xE53935u);
  EXPECT_TRUE(Near(drawn("recoloured.pdf"), 0xE53935));
  const TPdfMark before = Markup().ReadMark(0, note);
  ASSERT_TRUE(Markup().Remove(0, note));
  const int restored = Markup().Restore(before);
  EXPECT_EQ(Markup().ReadMark(0, restored).Color, 0xE53935u);
  EXPECT_TRUE(Near(drawn("restored.pdf"), 0xE53935));
  // PDFium draws the saved icon the same.
  TPdfBitmap bitmap(595, 842, false);
  Doc->GetPage(0).Draw(bitmap, 0, 0, 595, 842, prNormal, {proAnnotations}, 0xFFFFFF);
  const auto* bgr = static_cast<const uint8_t*>(bitmap.GetBuffer()) +
                    size_t(842 - 487) * bitmap.BytesPerScanline() + 402 * 4;
  EXPECT_TRUE(Near((uint32_t(bgr[2]) << 16) | (uint32_t(bgr[1]) << 8) | bgr[0], 0xE53935));
}

TEST_F(MarkupTest, NoteAndInkReadBack) {
  Load("text.pdf");
  const int note = Markup().AddNote(0, {100, 400}, u"Check this");
  const int ink = Markup().AddInk(0, {{{10, 10}, {50, 60}}, {{70, 80}}}, 0x123456, 3);
  const TPdfMark n = Markup().ReadMark(0, note);
  EXPECT_EQ(n.Kind, mkNote);
  EXPECT_EQ(n.Comment, u"Check this");
  EXPECT_NEAR(n.Rect.Left, 100, 0.01);
  EXPECT_NEAR(n.Rect.Top, 400, 0.01);
  EXPECT_EQ(Markup().MarkAt(0, {110, 390}), note);
  EXPECT_EQ(Markup().MarkAt(0, {130, 390}), -1);
  const TPdfMark k = Markup().ReadMark(0, ink);
  EXPECT_EQ(k.Kind, mkInk);
  ASSERT_EQ(k.Strokes.size(), 2u);
  EXPECT_EQ(k.Strokes[0], (TPdfStroke{{10, 10}, {50, 60}}));
  EXPECT_EQ(k.Color, 0x123456u);
  EXPECT_NEAR(k.LineWidth, 3, 0.01);
  // The rectangle holds the line's width around the points.
  EXPECT_LE(k.Rect.Left, 7.01);
  EXPECT_GE(k.Rect.Top, 82.99);
}

// Marks another program wrote (annots.pdf, without appearances): listed with their facts,
// and recoloured, commented and removed; a mark's colour is read back from its appearance.
TEST_F(MarkupTest, MarksOfAnotherProgram) {
  Load("annots.pdf");
  std::vector<TPdfMark> marks = Markup().PageMarks(0);
  ASSERT_EQ(marks.size(), 7u);  // the form widget is no mark
  EXPECT_EQ(marks[0].Kind, mkNote);
  EXPECT_EQ(marks[0].Author, u"Tester");
  EXPECT_EQ(marks[0].Comment, u"A sticky note");
  EXPECT_EQ(marks[3].Kind, mkHighlight);
  EXPECT_EQ(marks[3].CoveredText, u"Highlighted words");
  EXPECT_EQ(marks[3].Color, 0xFFFF00u);
  EXPECT_EQ(marks[4].CoveredText, u"Underlined words");
  EXPECT_EQ(marks[5].Kind, mkStrikeOut);
  EXPECT_EQ(marks[5].Color, 0xFF0000u);
  EXPECT_EQ(marks[1].Kind, mkOther);

  EXPECT_TRUE(Markup().SetColor(0, 3, 0x00FF00));
  EXPECT_FALSE(Markup().SetColor(0, 3, 0x00FF00));  // already that colour
  EXPECT_TRUE(Markup().SetComment(0, 3, u"緑に"));
  EXPECT_TRUE(Markup().Remove(0, 4));
  EXPECT_THROW(Markup().ReadMark(0, 6), EPdfArgumentOutOfRange);  // the widget moved up
  marks = Markup().PageMarks(0);
  ASSERT_EQ(marks.size(), 6u);
  EXPECT_EQ(marks[3].Color, 0x00FF00u);
  EXPECT_EQ(marks[3].Comment, u"緑に");
  EXPECT_EQ(marks[3].Modified, TPdfMarkup::PdfDate(kClock));
  EXPECT_EQ(marks[4].Kind, mkStrikeOut);

  const std::string path = Save("edited.pdf");
  TPdfDocument reread;
  reread.LoadFromFile(path);
  TPdfMarkup other(reread);
  const std::vector<TPdfMark> again = other.PageMarks(0);
  ASSERT_EQ(again.size(), 6u);
  EXPECT_EQ(again[3].Color, 0x00FF00u);  // from the saved appearance
  const TDrawn d = MuPdfDraw(Dir, path, 1);
  EXPECT_TRUE(Near(d.At(80, 510, 842), 0x00FF00));   // green over "Highlighted words"
  EXPECT_TRUE(Near(d.At(100, 475, 842), 0xFFFFFF));  // the underline is gone
}

// A removed mark made again from what was read of it is the same mark.
TEST_F(MarkupTest, RestoreMakesTheSameMark) {
  Load("text.pdf");
  TPdfPage& page = Doc->GetPage(0);
  const auto [i, n] = FindText(page, u"lazy dog");
  const int index = Markup().AddTextMarkup(0, mkUnderline, i, n, 0x1E88E5, 0.8);
  Markup().SetComment(0, index, u"note");
  const TPdfMark before = Markup().ReadMark(0, index);
  ASSERT_TRUE(Markup().Remove(0, index));
  EXPECT_EQ(Markup().FindMark(0, before.Name), -1);
  const TPdfMark after = Markup().ReadMark(0, Markup().Restore(before));
  EXPECT_EQ(after.Name, before.Name);
  EXPECT_EQ(after.Quads, before.Quads);
  EXPECT_EQ(after.Color, before.Color);
  EXPECT_NEAR(after.Opacity, before.Opacity, 0.01);
  EXPECT_EQ(after.Comment, u"note");
  EXPECT_EQ(after.CoveredText, before.CoveredText);
  EXPECT_EQ(after.Created, before.Created);
  EXPECT_EQ(after.Author, before.Author);
}

// A signed file keeps every signed byte when the marks go in as an incremental update.
TEST_F(MarkupTest, SignedFileKeepsItsBytesWithIncrementalSave) {
  Load("signed.pdf");
  ASSERT_GE(Markup().AddNote(0, {72, 700}, u"signed"), 0);
  std::vector<uint8_t> bytes;
  Doc->SaveToBytes(bytes, dsoIncremental);
  const std::vector<uint8_t> original = ReadFileBytes(FixturePath("signed.pdf"));
  ASSERT_GT(bytes.size(), original.size());
  EXPECT_TRUE(std::equal(original.begin(), original.end(), bytes.begin()));
}

TEST_F(MarkupTest, BadInputIsRefusedNotFollowed) {
  Load("annots.pdf");
  EXPECT_THROW(Markup().ReadMark(0, 7), EPdfArgumentOutOfRange);  // a widget
  EXPECT_THROW(Markup().ReadMark(0, 99), EPdfArgumentOutOfRange);
  EXPECT_THROW(Markup().Remove(0, -1), EPdfArgumentOutOfRange);
  EXPECT_EQ(Markup().AddTextMarkup(1, mkHighlight, 5000, 10, 0), -1);
  EXPECT_EQ(Markup().AddTextMarkup(1, mkInk, 0, 5, 0), -1);
  EXPECT_EQ(Markup().AddInk(1, {}, 0), -1);
  EXPECT_FALSE(Markup().SetColor(0, 6, 0x112233));  // free text: PDFium would not redraw it
  EXPECT_THROW(Markup().PageMarks(5), EListError);
  EXPECT_TRUE(Changes.empty());
}

}  // namespace
}  // namespace corvane::test

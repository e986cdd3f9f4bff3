// The document printer, on an in-memory printer: range checks, job nesting, the page loop
// with its actions and status event, fitting and centring, failures in the middle of a job,
// and rendering in bounded bands.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/document.h"
#include "core/page.h"
#include "core/printer.h"
#include "core_fixture.h"

namespace corvane::test {
namespace {

struct TMetrics {
  int PaperWidth, PaperHeight, AreaWidth, AreaHeight, OffsetX, OffsetY;
};

// A sheet as the printer saw it.
struct TSheet {
  std::vector<TRect> Bands;
  size_t LargestBandBytes = 0;
  std::vector<uint32_t> Canvas;  // the whole paper, when kept

  TRect Bounds() const {
    if (Bands.empty()) return {};
    TRect b = Bands[0];
    for (const TRect& r : Bands) {
      b.Left = std::min(b.Left, r.Left);
      b.Top = std::min(b.Top, r.Top);
      b.Right = std::max(b.Right, r.Right);
      b.Bottom = std::max(b.Bottom, r.Bottom);
    }
    return b;
  }
};

class TMemoryPrinter : public TPdfDocumentPrinter, public TPdfPrinterDevice {
 public:
  // 100 pixels an inch on a sheet of 8.5 x 11 inches; the printable area's offsets differ in
  // x and y, so an exchanged box shows.
  TMetrics Metrics{850, 1100, 800, 1030, 40, 25};
  bool JobStarts = true;
  bool KeepPixels = false;
  int CapsCalls = 0;
  std::vector<std::string> Log;
  std::vector<TSheet> Sheets;
  // Called before each band is stored; may raise.
  std::function<void(int SheetIndex)> BeforeBand;

  using TPdfDocumentPrinter::PrintArea;

 protected:
  bool BeginPrinterJob(const std::string& AJobTitle) override {
    Log.push_back("BeginJob(" + AJobTitle + ")");
    return JobStarts;
  }
  void EndPrinterJob() override { Log.push_back("EndJob"); }
  void BeginPrinterPage() override {
    Log.push_back("BeginPage");
    Sheets.emplace_back();
    if (KeepPixels) {
      Sheets.back().Canvas.assign(size_t(Metrics.PaperWidth) * Metrics.PaperHeight, 0);
    }
  }
  void EndPrinterPage() override { Log.push_back("EndPage"); }
  TPdfPrinterDevice* GetPrinterDeviceContext() override {
    Log.push_back("GetDC");
    return this;
  }

  int GetDeviceCaps(TPdfPrinterDeviceCap Cap) override {
    ++CapsCalls;
    switch (Cap) {
      case pdcPhysicalWidth:
        return Metrics.PaperWidth;
      case pdcPhysicalHeight:
        return Metrics.PaperHeight;
      case pdcHorzRes:
        return Metrics.AreaWidth;
      case pdcVertRes:
        return Metrics.AreaHeight;
      case pdcPhysicalOffsetX:
        return Metrics.OffsetX;
      case pdcPhysicalOffsetY:
        return Metrics.OffsetY;
    }
    return 0;
  }

  void DrawBand(const TRect& R, const TPdfPixelTarget& Pixels) override {
    if (BeforeBand) BeforeBand(static_cast<int>(Sheets.size()) - 1);
    TSheet& sheet = Sheets.back();
    EXPECT_EQ(Pixels.Width, R.Width());
    EXPECT_EQ(Pixels.Height, R.Height());
    sheet.Bands.push_back(R);
    sheet.LargestBandBytes =
        std::max(sheet.LargestBandBytes, size_t(Pixels.Stride) * size_t(Pixels.Height));
    if (sheet.Canvas.empty()) return;
    for (int y = 0; y < Pixels.Height; ++y) {
      const int paperY = R.Top + y + Metrics.OffsetY;
      const int paperX = R.Left + Metrics.OffsetX;
      ASSERT_TRUE(paperY >= 0 && paperY < Metrics.PaperHeight && paperX >= 0 &&
                  paperX + Pixels.Width <= Metrics.PaperWidth)
          << "band outside the paper";
      std::memcpy(&sheet.Canvas[size_t(paperY) * Metrics.PaperWidth + paperX],
                  static_cast<const uint8_t*>(Pixels.Pixels) + size_t(y) * Pixels.Stride,
                  size_t(Pixels.Width) * 4);
    }
  }
};

class PrinterTest : public CoreTest {
 protected:
  TMemoryPrinter Printer;
};

std::vector<std::string> Only(const std::vector<std::string>& Log, const std::string& Prefix) {
  std::vector<std::string> out;
  for (const std::string& s : Log) {
    if (s.rfind(Prefix, 0) == 0) out.push_back(s);
  }
  return out;
}

// --- Ranges and jobs ---------------------------------------------------------

TEST_F(PrinterTest, RangeErrorsComeBeforeAnythingIsPrinted) {
  TPdfDocument empty;
  empty.NewDocument();
  EXPECT_EQ(MessageOf<EPdfArgumentOutOfRange>([&] { Printer.Print(&empty); }),
            "Function argument \"ToPage\" (-1) out of range");

  TPdfDocument& doc = Load("multipage.pdf");
  const struct {
    int From, To;
    const char* Message;
  } cases[] = {
      {2, 1, "Function argument \"ToPage\" (1) out of range"},
      {-1, 0, "Function argument \"FromPage\" (-1) out of range"},
      {0, 4, "Function argument \"ToPage\" (4) out of range"},
      {-3, 9, "Function argument \"FromPage\" (-3) out of range"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MessageOf<EPdfArgumentOutOfRange>([&] { Printer.Print(&doc, c.From, c.To); }),
              c.Message);
  }
  EXPECT_FALSE(Printer.Print(nullptr));
  EXPECT_FALSE(Printer.Print(nullptr, 0, 0));
  EXPECT_TRUE(Printer.Log.empty());
}

TEST_F(PrinterTest, NestedBeginPrintStartsAndEndsTheJobOnce) {
  TPdfDocument& doc = Load("multipage.pdf");
  ASSERT_TRUE(Printer.BeginPrint("Outer"));
  ASSERT_TRUE(Printer.BeginPrint("Inner"));
  EXPECT_TRUE(Printer.Print(&doc, 0, 0));
  // Metrics are read once per job: a change within the job is not seen.
  Printer.Metrics.AreaWidth = 400;
  EXPECT_TRUE(Printer.Print(&doc, 0, 0));
  EXPECT_EQ(Printer.Sheets[1].Bounds(), Printer.Sheets[0].Bounds());
  Printer.EndPrint();
  EXPECT_EQ(Only(Printer.Log, "EndJob").size(), 0u);
  Printer.EndPrint();
  Printer.EndPrint();  // unmatched: ignored
  EXPECT_EQ(Only(Printer.Log, "BeginJob"), (std::vector<std::string>{"BeginJob(Outer)"}));
  EXPECT_EQ(Only(Printer.Log, "EndJob").size(), 1u);
  EXPECT_EQ(Only(Printer.Log, "GetDC").size(), 1u);
  EXPECT_EQ(Printer.CapsCalls, 6);

  // The next job reads the metrics again.
  EXPECT_TRUE(Printer.Print(&doc, 0, 0));
  EXPECT_EQ(Printer.CapsCalls, 12);
  EXPECT_EQ(Printer.Sheets[2].Bounds().Right, 400);
}

TEST_F(PrinterTest, AJobThatDoesNotStartPrintsNothing) {
  TPdfDocument& doc = Load("multipage.pdf");
  Printer.JobStarts = false;
  EXPECT_FALSE(Printer.Print(&doc));
  EXPECT_FALSE(Printer.BeginPrint("x"));
  EXPECT_EQ(Printer.Log, (std::vector<std::string>{"BeginJob()", "BeginJob(x)"}));
  // The failed attempts left no nesting level behind.
  Printer.JobStarts = true;
  Printer.Log.clear();
  ASSERT_TRUE(Printer.BeginPrint("y"));
  Printer.EndPrint();
  EXPECT_EQ(Printer.Log, (std::vector<std::string>{"BeginJob(y)", "GetDC", "EndJob"}));
}

// --- The page loop -----------------------------------------------------------

// Named actions stand for the will-print and did-print actions.
const std::string kPrintActions =
    "/AA << /WP << /S /Named /N /FirstPage >> /DP << /S /Named /N /LastPage >> >>";

void LogActions(TPdfDocument& Doc, std::vector<std::string>& Log) {
  Doc.OnExecuteNamedAction = [&Log](TPdfDocument&, TPdfNamedActionType A) {
    Log.push_back(A == naFirstPage ? "will-print" : A == naLastPage ? "did-print" : "other");
  };
}

TEST_F(PrinterTest, PageLoopOrderWithActionsAndStatus) {
  TPdfDocument& doc = NewDoc();
  doc.LoadFromBytes(AsBytes(MakeOnePagePdf(kPrintActions)));
  LogActions(doc, Printer.Log);
  Printer.OnPrintStatus = [this](TPdfDocumentPrinter& Sender, int Current, int Count) {
    EXPECT_EQ(&Sender, &Printer);
    Printer.Log.push_back("status " + std::to_string(Current) + "/" + std::to_string(Count));
  };
  ASSERT_TRUE(Printer.Print(&doc));
  // The first page goes on the sheet the job opened: BeginPage is the first page call.
  EXPECT_EQ(Printer.Log,
            (std::vector<std::string>{"BeginJob()", "GetDC", "will-print", "BeginPage", "EndPage",
                                      "status 1/1", "did-print", "EndJob"}));
  EXPECT_FALSE(Printer.Sheets[0].Bands.empty());
}

TEST_F(PrinterTest, StatusCountsThePagesOfTheRange) {
  TPdfDocument& doc = Load("multipage.pdf");
  std::vector<std::pair<int, int>> calls;
  Printer.OnPrintStatus = [&](TPdfDocumentPrinter&, int Current, int Count) {
    calls.emplace_back(Current, Count);
  };
  ASSERT_TRUE(Printer.Print(&doc, 1, 3));
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
  EXPECT_EQ(Printer.Sheets.size(), 3u);
}

TEST_F(PrinterTest, ClosesOnlyThePagesItLoaded) {
  TPdfDocument& doc = Load("multipage.pdf");
  doc.GetPage(1);
  ASSERT_TRUE(Printer.Print(&doc));
  EXPECT_FALSE(doc.IsPageLoaded(0));
  EXPECT_TRUE(doc.IsPageLoaded(1));
  EXPECT_FALSE(doc.IsPageLoaded(2));
  EXPECT_FALSE(doc.IsPageLoaded(3));
}

TEST_F(PrinterTest, AnExceptionInTheMiddleEndsPageAndJobButNotTheDidPrintAction) {
  TPdfDocument& doc = Load("multipage.pdf");
  doc.GetPage(3);
  Printer.BeforeBand = [](int Sheet) {
    if (Sheet == 1) throw Exception("printer on fire");
  };
  std::vector<std::pair<int, int>> calls;
  Printer.OnPrintStatus = [&](TPdfDocumentPrinter&, int Current, int Count) {
    calls.emplace_back(Current, Count);
  };
  EXPECT_EQ(MessageOf<Exception>([&] { Printer.Print(&doc); }), "printer on fire");
  EXPECT_EQ(Printer.Log, (std::vector<std::string>{"BeginJob()", "GetDC", "BeginPage", "EndPage",
                                                   "BeginPage", "EndPage", "EndJob"}));
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 4}}));
  EXPECT_FALSE(doc.IsPageLoaded(0));
  EXPECT_FALSE(doc.IsPageLoaded(1));
  EXPECT_TRUE(doc.IsPageLoaded(3));

  // Nothing of the failed job is left open.
  Printer.BeforeBand = nullptr;
  Printer.Log.clear();
  EXPECT_TRUE(Printer.Print(&doc, 0, 0));
  EXPECT_EQ(Printer.Log.front(), "BeginJob()");
  EXPECT_EQ(Printer.Log.back(), "EndJob");
}

TEST_F(PrinterTest, AnExceptionSkipsTheDidPrintAction) {
  TPdfDocument& doc = NewDoc();
  doc.LoadFromBytes(AsBytes(MakeOnePagePdf(kPrintActions)));
  std::vector<std::string> actions;
  LogActions(doc, actions);
  Printer.BeforeBand = [](int) { throw Exception("jam"); };
  EXPECT_THROW(Printer.Print(&doc), Exception);
  EXPECT_EQ(actions, (std::vector<std::string>{"will-print"}));
  EXPECT_FALSE(doc.IsPageLoaded(0));
  EXPECT_EQ(Printer.Log.back(), "EndJob");
}

// A will-print handler that raises stops the job before any page.
TEST_F(PrinterTest, ARaisingWillPrintHandlerEndsTheJob) {
  TPdfDocument& doc = NewDoc();
  doc.LoadFromBytes(AsBytes(MakeOnePagePdf(kPrintActions)));
  doc.OnExecuteNamedAction = [](TPdfDocument&, TPdfNamedActionType) { throw Exception("not now"); };
  EXPECT_EQ(MessageOf<Exception>([&] { Printer.Print(&doc); }), "not now");
  EXPECT_EQ(Printer.Log, (std::vector<std::string>{"BeginJob()", "GetDC", "EndJob"}));
}

TEST_F(PrinterTest, AnEmptyBoxSkipsDrawingButCountsThePage) {
  TPdfDocument& doc = Load("multipage.pdf");
  Printer.Metrics.AreaWidth = 0;
  int statuses = 0;
  Printer.OnPrintStatus = [&](TPdfDocumentPrinter&, int, int) { ++statuses; };
  ASSERT_TRUE(Printer.Print(&doc, 0, 1));
  EXPECT_EQ(statuses, 2);
  ASSERT_EQ(Printer.Sheets.size(), 2u);
  EXPECT_TRUE(Printer.Sheets[0].Bands.empty());
  EXPECT_TRUE(Printer.Sheets[1].Bands.empty());
}

// --- Fitting and centring ----------------------------------------------------

struct FitCase {
  const char* Name;
  TMetrics Metrics;
  bool WholeSheet;
  int PageIndex;   // of multipage.pdf: 0 A4 portrait, 2 A4 landscape, 3 200 x 300
  TRect Expected;  // the part of the drawn page that lies on the paper
};

class PrinterFitTest : public PrinterTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(PrinterFitTest, PlacesThePage) {
  const FitCase& c = GetParam();
  TPdfDocument& doc = Load("multipage.pdf");
  Printer.Metrics = c.Metrics;
  Printer.SetFitPageToPrintArea(!c.WholeSheet);
  ASSERT_TRUE(Printer.Print(&doc, c.PageIndex, c.PageIndex));
  ASSERT_EQ(Printer.Sheets.size(), 1u);
  EXPECT_EQ(Printer.Sheets[0].Bounds(), c.Expected);
}

const TMetrics kLetter{850, 1100, 800, 1030, 40, 25};

INSTANTIATE_TEST_SUITE_P(
    Cases, PrinterFitTest,
    ::testing::Values(
        // Full height, centred across: 36.07 ... 763.93.
        FitCase{"PortraitInPrintArea", kLetter, false, 0, {36, 0, 764, 1030}},
        // The box turns to 1030 x 800 at (0, 0): the page runs past the printable width and is
        // cut at the paper's right edge (810).
        FitCase{"LandscapeOnPortraitPaper", kLetter, false, 2, {0, 36, 810, 764}},
        // The whole sheet from (-40, -25): -3.66 rounds to -4.
        FitCase{"PortraitOnWholeSheet", kLetter, true, 0, {-4, -25, 773, 1075}},
        // Turned box from (-25, -40), 1100 x 850: x starts at -25, not at -40.
        FitCase{"LandscapeOnWholeSheet", kLetter, true, 2, {-25, -4, 810, 773}},
        // Left 32.5 rounds up to 33 (not to the even 32).
        FitCase{
            "HalfRoundsAwayFromZero", {300, 400, 201, 204, 10, 10}, false, 3, {33, 0, 169, 204}},
        // Left -2.5 rounds to -3 (not to -2).
        FitCase{"NegativeHalfRoundsAwayFromZero",
                {301, 306, 200, 280, 51, 10},
                true,
                3,
                {-3, -10, 201, 296}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// --- Bands -------------------------------------------------------------------

// The page rendered once, whole, as the bands should add up to.
std::vector<uint32_t> RenderWhole(TPdfPage& Page, const TMetrics& M, const TRect& R) {
  std::vector<uint32_t> pixels(size_t(M.PaperWidth) * M.PaperHeight, 0xFFFFFFFF);
  TPdfBitmap bitmap(M.PaperWidth, M.PaperHeight, pbfBgra, pixels.data(), M.PaperWidth * 4);
  Page.DrawToPdfBitmap(bitmap, R.Left + M.OffsetX, R.Top + M.OffsetY, R.Width(), R.Height(),
                       prNormal, {proAnnotations, proPrinting});
  return pixels;
}

int MaxChannelDifference(uint32_t A, uint32_t B) {
  int d = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    d = std::max(d, std::abs(int((A >> shift) & 0xFF) - int((B >> shift) & 0xFF)));
  }
  return d;
}

// Canvas pixels outside the drawn page must be untouched (0), those inside equal to the whole
// render. PDFium's anti-aliasing and image smoothing differ by one step in a few pixels
// between a clipped and a whole render; a band in the wrong place differs by far more.
void ExpectBandsEqualWholeRender(const TSheet& Sheet, const std::vector<uint32_t>& Whole,
                                 const TMetrics& M, const TRect& R) {
  int largest = 0;
  size_t outside = 0;
  for (int y = 0; y < M.PaperHeight; ++y) {
    for (int x = 0; x < M.PaperWidth; ++x) {
      const size_t i = size_t(y) * M.PaperWidth + x;
      const bool in = x >= R.Left + M.OffsetX && x < R.Right + M.OffsetX &&
                      y >= R.Top + M.OffsetY && y < R.Bottom + M.OffsetY;
      if (in) largest = std::max(largest, MaxChannelDifference(Sheet.Canvas[i], Whole[i]));
      if (!in && Sheet.Canvas[i] != 0) ++outside;
    }
  }
  EXPECT_LE(largest, 1);
  EXPECT_EQ(outside, 0u);
}

struct BandCase {
  const char* Fixture;
  int PageIndex;
  TMetrics Metrics;
  size_t MaxBandBytes;
  bool SplitsRows;  // the bound is smaller than one row of the page
};

class PrinterBandTest : public PrinterTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(PrinterBandTest, BandsAddUpToOneWholeRender) {
  const BandCase& c = GetParam();
  TPdfDocument& doc = Load(c.Fixture);
  Printer.Metrics = c.Metrics;
  Printer.KeepPixels = true;
  Printer.SetMaxBandBytes(c.MaxBandBytes);
  ASSERT_TRUE(Printer.Print(&doc, c.PageIndex, c.PageIndex));
  const TSheet& sheet = Printer.Sheets.at(0);
  ASSERT_GT(sheet.Bands.size(), 2u);
  EXPECT_LE(sheet.LargestBandBytes, c.MaxBandBytes);
  const TRect bounds = sheet.Bounds();
  EXPECT_EQ(sheet.Bands[0].Width() < bounds.Width(), c.SplitsRows);

  // After printing the page holds its flattened form; render that once, whole.
  const std::vector<uint32_t> whole = RenderWhole(doc.GetPage(c.PageIndex), c.Metrics, bounds);
  ExpectBandsEqualWholeRender(sheet, whole, c.Metrics, bounds);
  // And the render is not blank.
  EXPECT_NE(std::count(whole.begin(), whole.end(), 0xFFFFFFFFu), std::ptrdiff_t(whole.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrinterBandTest,
    ::testing::Values(
        // Text, form fields (flattened for printing), in bands of 24 rows.
        BandCase{"forms.pdf", 0, {425, 550, 400, 515, 20, 12}, 400 * 4 * 24, false},
        // An image, in pieces narrower than a row.
        BandCase{"image.pdf", 0, {300, 400, 280, 380, 10, 10}, 120 * 4 * 2, true},
        // Vector drawing.
        BandCase{"image.pdf", 1, {425, 550, 400, 515, 20, 12}, 400 * 4 * 50, false}),
    [](const auto& Info) {
      return std::string(Info.param.Fixture).substr(0, 5) + std::to_string(Info.param.PageIndex) +
             (Info.param.SplitsRows ? "Pieces" : "Bands");
    });

TEST_F(PrinterTest, HighResolutionStaysWithinTheBandBound) {
  TPdfDocument& doc = Load("text.pdf");
  // A4 at 1200 dots an inch: 139 million pixels, 557 MB as one bitmap.
  Printer.Metrics = {9921, 14031, 9721, 13831, 100, 100};
  ASSERT_TRUE(Printer.Print(&doc));
  const TSheet& sheet = Printer.Sheets.at(0);
  EXPECT_LE(sheet.LargestBandBytes, TPdfDocumentPrinter::DefaultMaxBandBytes);
  // The bands tile the drawn page: full rows, top to bottom, without gaps or overlaps.
  const TRect bounds = sheet.Bounds();
  EXPECT_EQ(bounds.Width(), 9721);
  int nextTop = bounds.Top;
  for (const TRect& band : sheet.Bands) {
    EXPECT_EQ(band.Left, bounds.Left);
    EXPECT_EQ(band.Right, bounds.Right);
    EXPECT_EQ(band.Top, nextTop);
    nextTop = band.Bottom;
  }
  EXPECT_EQ(nextTop, bounds.Bottom);
  EXPECT_GT(sheet.Bands.size(), 20u);
}

TEST_F(PrinterTest, PrintingFlattensTheFormIntoThePage) {
  TPdfDocument& doc = Load("forms.pdf");
  ASSERT_GT(pdfium::FPDFPage_GetAnnotCount(doc.GetPage(0).Handle()), 0);
  ASSERT_TRUE(Printer.Print(&doc));
  // The page was loaded before printing and stays loaded; the change is not undone.
  EXPECT_TRUE(doc.IsPageLoaded(0));
  EXPECT_EQ(pdfium::FPDFPage_GetAnnotCount(doc.GetPage(0).Handle()), 0);
}

}  // namespace
}  // namespace corvane::test

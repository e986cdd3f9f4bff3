// TPdfPage: geometry records, bitmaps, lifecycle, drawing and coordinate conversion.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/form_fill.h"
#include "core_fixture.h"

namespace corvane::test {
namespace {

// ---------------------------------------------------------------------------
// Geometry and options

struct TPtInCase {
  TPdfPoint Pt;
  bool Inside;
};

TEST(PdfRect, PtInIsHalfOpenOnTheRightAndTheUpperEdge) {
  const TPdfRect r = TPdfRect::New(10, 20, 30, 5);  // page space: Top above Bottom
  const TPtInCase cases[] = {
      {{10, 10}, true},   // left edge
      {{30, 10}, false},  // right edge
      {{20, 5}, true},    // lower edge
      {{20, 20}, false},  // upper edge
      {{29.999, 19.999}, true}, {{9.999, 10}, false},
      {{20, 4.999}, false},     {{10, 5}, true},  // lower-left corner
  };
  // Top and Bottom exchanged: the same answers.
  const TPdfRect flipped = TPdfRect::New(10, 5, 30, 20);
  for (const auto& c : cases) {
    EXPECT_EQ(r.PtIn(c.Pt), c.Inside) << c.Pt.X << "," << c.Pt.Y;
    EXPECT_EQ(flipped.PtIn(c.Pt), c.Inside) << c.Pt.X << "," << c.Pt.Y;
  }
  // x is not normalised: Left >= Right holds nothing.
  EXPECT_FALSE(TPdfRect::New(30, 20, 10, 5).PtIn({20, 10}));
  EXPECT_FALSE(TPdfRect::New(10, 20, 10, 5).PtIn({10, 10}));
  EXPECT_FALSE(TPdfRect::Empty().PtIn({0, 0}));
}

TEST(PdfRect, OffsetAndCorners) {
  TPdfRect r = TPdfRect::New(1, 8, 3, 2);
  r.Offset(10, -1);
  EXPECT_EQ(r, TPdfRect::New(11, 7, 13, 1));
  EXPECT_EQ(r.TopLeft(), (TPdfPoint{11, 7}));
  EXPECT_EQ(r.BottomRight(), (TPdfPoint{13, 1}));
  r.SetTopLeft({0, 0});
  EXPECT_EQ(r, TPdfRect::New(0, 0, 13, 1));
  TPdfPoint p{1, 2};
  p.Offset(-1, 0.5);
  EXPECT_EQ(p, (TPdfPoint{0, 2.5}));
  EXPECT_EQ(TPdfPoint::Empty(), (TPdfPoint{0, 0}));
}

TEST(RenderOptions, EachOptionHasItsFlag) {
  const std::pair<TPdfPageRenderOptionType, int> flags[] = {
      {proAnnotations, 0x01}, {proLCDOptimized, 0x02},           {proNoNativeText, 0x04},
      {proNoCatch, 0x100},    {proLimitedImageCacheSize, 0x200}, {proForceHalftone, 0x400},
      {proPrinting, 0x800},   {proReverseByteOrder, 0x10},
  };
  TPdfPageRenderOptions all;
  for (const auto& [option, flag] : flags) {
    EXPECT_EQ(GetRenderFlags({option}), flag) << int(option);
    EXPECT_EQ(TPdfPageRenderOptions{option}.bits(), 1u << option);
    all.insert(option);
  }
  EXPECT_EQ(sizeof(TPdfPageRenderOptions), 1u);
  EXPECT_EQ(GetRenderFlags({}), 0);
  EXPECT_EQ(GetRenderFlags(all), 0xF17);
  EXPECT_EQ(GetRenderFlags({proAnnotations, proPrinting}), 0x801);
}

// ---------------------------------------------------------------------------
// Bitmaps

class BitmapTest : public CoreTest {
 protected:
  void SetUp() override { NewDoc(); }  // loads the library
};

TEST_F(BitmapTest, NoBitmapHasNoSizeAndDoesNothing) {
  TPdfBitmap none(FPDF_BITMAP{}, true);
  EXPECT_EQ(none.Width(), 0);
  EXPECT_EQ(none.Height(), 0);
  EXPECT_EQ(none.BytesPerScanline(), 0);
  EXPECT_EQ(none.GetBuffer(), nullptr);
  none.FillRect(0, 0, 10, 10, 0xFFFFFFFF);
}

TEST_F(BitmapTest, TheFourConstructors) {
  TPdfBitmap alpha(30, 20, true);
  EXPECT_EQ(alpha.Width(), 30);
  EXPECT_EQ(alpha.Height(), 20);
  EXPECT_EQ(alpha.BytesPerScanline(), 120);
  EXPECT_NE(alpha.GetBuffer(), nullptr);

  TPdfBitmap grey(30, 20, pbfGray);
  EXPECT_GE(grey.BytesPerScanline(), 30);
  TPdfBitmap bgr(30, 20, pbfBgr);
  EXPECT_GE(bgr.BytesPerScanline(), 90);

  std::vector<uint32_t> memory(16 * 8, 0);
  {
    TPdfBitmap wrapped(10, 8, pbfBgra, memory.data(), 16 * 4);
    EXPECT_EQ(wrapped.GetBuffer(), memory.data());
    EXPECT_EQ(wrapped.BytesPerScanline(), 64);
    wrapped.FillRect(1, 2, 3, 1, 0xFF112233);
  }
  // The caller's memory outlives the wrapper and holds what was drawn.
  EXPECT_EQ(memory[2 * 16 + 1], 0xFF112233u);
  EXPECT_EQ(memory[2 * 16 + 3], 0xFF112233u);
  EXPECT_EQ(memory[2 * 16 + 4], 0u);
  EXPECT_EQ(memory[2 * 16 + 0], 0u);

  // A borrowed bitmap is not destroyed by its wrapper.
  FPDF_BITMAP raw = pdfium::FPDFBitmap_Create(4, 4, 1);
  { TPdfBitmap borrowed(raw, false); }
  EXPECT_EQ(pdfium::FPDFBitmap_GetWidth(raw), 4);
  pdfium::FPDFBitmap_Destroy(raw);
}

// ---------------------------------------------------------------------------
// Lifecycle

// Two pages; the second carries a file-attachment annotation, which PDFium reports as an
// unsupported feature when the form layer opens the page.
std::string TwoPagesWithAttachmentAnnotation() {
  TPdfBuilder b;
  const int catalog = b.Add("<< /Type /Catalog /Pages 2 0 R >>");
  b.Add("<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
  b.Add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] >>");
  b.Add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots [5 0 R] >>");
  b.Add(
      "<< /Type /Annot /Subtype /FileAttachment /Rect [10 10 30 30] "
      "/FS << /Type /Filespec /F (a.txt) >> >>");
  return b.Build(catalog);
}

TEST_F(CoreTest, OpeningAPageRunsTheFormNotificationsEveryTime) {
  std::vector<std::string> reports;
  SetUnsupportedFeatureNotification(
      [&](TPdfDocument&, int, const char* name) { reports.emplace_back(name); });
  TPdfDocument& doc = NewDoc();
  doc.LoadFromBytes(AsBytes(TwoPagesWithAttachmentAnnotation()));
  EXPECT_FALSE(doc.UnsupportedFeatures());
  doc.GetPage(0);
  EXPECT_TRUE(reports.empty());

  TPdfPage& page = doc.GetPage(1);
  EXPECT_EQ(reports, std::vector<std::string>{"Attachment"});
  EXPECT_TRUE(doc.UnsupportedFeatures());

  page.Close();
  EXPECT_FALSE(page.IsLoaded());
  EXPECT_NE(page.Handle(), nullptr);  // reopens
  EXPECT_EQ(reports, (std::vector<std::string>{"Attachment", "Attachment"}));
  SetUnsupportedFeatureNotification(nullptr);
}

TEST_F(CoreTest, ClosingReleasesEveryHandleAndTheNextUseMakesThemAgain) {
  TPdfDocument& doc = Load("text.pdf");
  TPdfPage& page = doc.GetPage(0);
  ASSERT_NE(page.TextHandle(), nullptr);
  ASSERT_TRUE(page.BeginFind(u"apple", false, false, false));
  ASSERT_EQ(page.GetWebLinkCount(), 1);

  page.Close();
  EXPECT_FALSE(page.IsLoaded());
  int index = -1, count = -1;
  EXPECT_FALSE(page.FindNext(index, count));  // the search went with the page
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(page.IsLoaded());

  EXPECT_EQ(page.GetCharCount(), 519);  // reopens and loads a new text page
  EXPECT_TRUE(page.IsLoaded());
  EXPECT_EQ(page.GetWebLinkCount(), 1);
  EXPECT_TRUE(page.BeginFind(u"apple", false, false, false));
  EXPECT_TRUE(page.FindNext(index, count));
  EXPECT_EQ(index, 46);

  // Closing the document with everything open frees it all.
  doc.Close();
  EXPECT_EQ(doc.PageCount(), 0);
}

TEST_F(CoreTest, FlattenAndApplyChangesLeaveAClosedPageClosed) {
  TPdfDocument& doc = Load("forms.pdf");
  TPdfPage& page = doc.GetPage(0);
  page.Close();
  page.Flatten(true);
  page.ApplyChanges();
  EXPECT_FALSE(page.IsLoaded());
  EXPECT_EQ(pdfium::FPDFPage_GetAnnotCount(page.Handle()), 11);
}

TEST_F(CoreTest, ApplyChangesKeepsTheFormWorking) {
  TPdfDocument& doc = Load("forms.pdf");
  TPdfPage& page = doc.GetPage(0);
  page.ApplyChanges();
  std::vector<std::u16string> focused;
  doc.OnFormFieldFocus = [&](TPdfDocument&, const char16_t* v, int n, bool f) {
    if (f) focused.emplace_back(v, size_t(n));
  };
  pdfium::FORM_OnLButtonDown(doc.FormHandle(), page.Handle(), 0, 300, 752);
  pdfium::FORM_OnLButtonUp(doc.FormHandle(), page.Handle(), 0, 300, 752);
  EXPECT_EQ(focused, std::vector<std::u16string>{u"Alice"});
}

TEST_F(CoreTest, MetricsAndRotation) {
  TPdfDocument& doc = Load("rotated.pdf");
  const struct {
    float Width, Height;
    TPdfPageRotation Rotation;
  } expected[] = {{600, 400, pr90Clockwise},
                  {300, 500, prNormal},
                  {400, 600, pr180},
                  {600, 400, pr90CounterClockwide}};
  for (int i = 0; i < 4; ++i) {
    TPdfPage& page = doc.GetPage(i);
    EXPECT_EQ(page.Width(), expected[i].Width) << i;
    EXPECT_EQ(page.Height(), expected[i].Height) << i;
    EXPECT_EQ(page.Rotation(), expected[i].Rotation) << i;
    EXPECT_FALSE(page.Transparency());
  }

  TPdfPage& page = doc.GetPage(1);
  page.SetRotation(pr90Clockwise);
  EXPECT_EQ(page.Rotation(), pr90Clockwise);
  EXPECT_EQ(page.Width(), 300.f);  // not read again
  EXPECT_EQ(page.Height(), 500.f);
  page.Close();
  EXPECT_EQ(page.Rotation(), pr90Clockwise);  // the document keeps it
  page.Handle();
  EXPECT_EQ(page.Width(), 500.f);
}

// ---------------------------------------------------------------------------
// Drawing

constexpr uint32_t kUntouched = 0x12345678;
constexpr uint32_t kBlueOpaque = 0xFF0000FF;  // B, G, R, A bytes of PDFium's 0xFF0000FF

// Multipage page 4 (200 x 300 points) drawn at (50, 60), 200 x 300 pixels, in 300 x 400.
class DrawTest : public CoreTest {
 protected:
  TPdfPage& SmallPage() { return Load("multipage.pdf").GetPage(3); }
  int DarkPixels(const TPixels& P) {
    return int(std::count_if(P.Data.begin(), P.Data.end(), [](uint32_t p) {
      return p != kUntouched && p != kBlueOpaque && (p & 0xFF) < 0x80;
    }));
  }
};

TEST_F(DrawTest, ScreenDrawFillsTheRectangleAndDrawsThePage) {
  TPixels px(300, 400);
  SmallPage().Draw(px.Target(), 50, 60, 200, 300, prNormal, {proAnnotations}, 0x0000FF);
  EXPECT_EQ(px.At(49, 60), kUntouched);
  EXPECT_EQ(px.At(50, 59), kUntouched);
  EXPECT_EQ(px.At(50, 60), kBlueOpaque);
  EXPECT_EQ(px.At(249, 359), kBlueOpaque);
  EXPECT_EQ(px.At(250, 359), kUntouched);
  EXPECT_EQ(px.At(249, 360), kUntouched);
  EXPECT_GT(DarkPixels(px), 50);  // the text
}

// The screen draw picks the pixel format by the document; whatever it picks, the caller's
// surface gets opaque B, G, R, A pixels, as a draw into a B, G, R, A bitmap gives them.
TEST_F(DrawTest, ScreenDrawGivesOpaquePixelsLikeAnAlphaBitmap) {
  const struct {
    const char* File;
    int Page;
  } cases[] = {{"text.pdf", 0}, {"image.pdf", 0}, {"image.pdf", 1}, {"forms.pdf", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.File) + " page " + std::to_string(c.Page));
    TPdfPage& page = Load(c.File).GetPage(c.Page);
    TPixels px(300, 420);
    page.Draw(px.Target(), 0, 0, 300, 420, prNormal, {proAnnotations}, 0xFFFFFF);
    TPdfBitmap reference(300, 420, pbfBgra);
    page.Draw(reference, 0, 0, 300, 420, prNormal, {proAnnotations}, 0xFFFFFF);
    const auto* expected = static_cast<const uint8_t*>(reference.GetBuffer());
    const auto* actual = reinterpret_cast<const uint8_t*>(px.Data.data());
    int notOpaque = 0;
    int different = 0;
    for (int y = 0; y < 420; ++y) {
      for (int x = 0; x < 300; ++x) {
        const uint8_t* e = expected + y * reference.BytesPerScanline() + x * 4;
        const uint8_t* a = actual + (y * 300 + x) * 4;
        notOpaque += a[3] != 0xFF;
        // Rounding may differ by a step where PDFium blends in the other format.
        different +=
            std::abs(e[0] - a[0]) > 2 || std::abs(e[1] - a[1]) > 2 || std::abs(e[2] - a[2]) > 2;
      }
    }
    EXPECT_EQ(notOpaque, 0);
    EXPECT_EQ(different, 0);
  }
}

TEST_F(DrawTest, ScreenDrawKeepsOnlyTheLow24BitsOfTheBackground) {
  TPixels px(300, 400);
  SmallPage().Draw(px.Target(), 50, 60, 200, 300, prNormal, {}, 0x200000FF);
  EXPECT_EQ(px.At(50, 60), kBlueOpaque);
}

TEST_F(DrawTest, ARectangleReachingBeyondTheSurfaceIsClipped) {
  TPixels px(100, 100);
  TPdfPage& page = SmallPage();
  page.Draw(px.Target(), -150, -250, 200, 300, prNormal, {}, 0x0000FF);
  EXPECT_EQ(px.At(49, 49), kBlueOpaque);
  EXPECT_EQ(px.At(50, 49), kUntouched);
  EXPECT_EQ(px.At(49, 50), kUntouched);
}

TEST_F(DrawTest, NothingIsDrawnForAnEmptyRectangle) {
  TPixels px(300, 400);
  TPdfPage& page = SmallPage();
  page.Draw(px.Target(), 0, 0, 0, 300, prNormal, {}, 0x0000FF);
  page.Draw(px.Target(), 0, 0, 200, 0, prNormal, {}, 0x0000FF);
  EXPECT_TRUE(
      std::all_of(px.Data.begin(), px.Data.end(), [](uint32_t p) { return p == kUntouched; }));
}

TEST_F(DrawTest, PrintingPaintsNoBackground) {
  TPixels px(300, 400);
  SmallPage().Draw(px.Target(), 50, 60, 200, 300, prNormal, {proAnnotations, proPrinting},
                   0x0000FF);
  EXPECT_EQ(px.At(50, 60), kUntouched);
  EXPECT_EQ(std::count(px.Data.begin(), px.Data.end(), kBlueOpaque), 0);
  EXPECT_GT(DarkPixels(px), 50);
}

TEST_F(DrawTest, PrintingFlattensTheFormFieldsIntoThePage) {
  TPdfDocument& doc = Load("forms.pdf");
  TPdfPage& page = doc.GetPage(0);
  EXPECT_EQ(pdfium::FPDFPage_GetAnnotCount(page.Handle()), 11);
  const int charsBefore = page.GetCharCount();
  TPixels px(595, 842);
  page.Draw(px.Target(), 0, 0, 595, 842, prNormal, {proAnnotations, proPrinting}, 0xFFFFFF);
  EXPECT_TRUE(page.IsLoaded());
  EXPECT_EQ(pdfium::FPDFPage_GetAnnotCount(page.Handle()), 0);
  // The field values are page content now.
  EXPECT_GT(page.GetCharCount(), charsBefore);
  EXPECT_GT(DarkPixels(px), 100);
}

TEST_F(DrawTest, PrintingWithoutAFormEnvironmentDoesNotFlatten) {
  TNoFormEnvironment noForm;
  TPdfDocument& doc = Load("forms.pdf");
  TPdfPage& page = doc.GetPage(0);
  TPixels px(595, 842);
  page.Draw(px.Target(), 0, 0, 595, 842, prNormal, {proAnnotations, proPrinting}, 0xFFFFFF);
  EXPECT_EQ(pdfium::FPDFPage_GetAnnotCount(page.Handle()), 11);
}

// A pixel inside the empty "notes" field of forms.pdf, drawn at 1 pixel per point.
uint32_t NotesFieldPixel(TPdfPage& Page, TPdfPageRenderOptions Options) {
  TPdfBitmap bitmap(595, 842, pbfBgra);
  Page.Draw(bitmap, 0, 0, 595, 842, prNormal, Options, 0xFFFFFF);
  const auto* pixels = static_cast<const uint8_t*>(bitmap.GetBuffer());
  uint32_t p;
  std::memcpy(&p, pixels + (842 - 700) * bitmap.BytesPerScanline() + 300 * 4, 4);
  return p;
}

TEST_F(DrawTest, PrintingHidesTheFieldHighlightOnlyWhileItDraws) {
  TPdfDocument& doc = Load("forms.pdf");
  TPdfPage& page = doc.GetPage(0);
  const uint32_t highlighted = NotesFieldPixel(page, {proAnnotations});
  EXPECT_NE(highlighted, 0xFFFFFFFFu);
  EXPECT_EQ(NotesFieldPixel(page, {proAnnotations, proPrinting}), 0xFFFFFFFFu);
  EXPECT_EQ(NotesFieldPixel(page, {proAnnotations}), highlighted);

  doc.SetPrintHidesFormFieldHighlight(false);
  EXPECT_EQ(NotesFieldPixel(page, {proAnnotations, proPrinting}), highlighted);

  doc.SetFormFieldHighlightAlpha(0);
  EXPECT_EQ(NotesFieldPixel(page, {proAnnotations}), 0xFFFFFFFFu);
}

TEST_F(DrawTest, PrintingDrawsNoFieldFocused) {
  TPdfDocument& doc = Load("forms.pdf");
  TPdfPage& page = doc.GetPage(0);
  bool focused = false;
  doc.OnFormFieldFocus = [&](TPdfDocument&, const char16_t*, int, bool f) { focused = f; };
  pdfium::FORM_OnLButtonDown(doc.FormHandle(), page.Handle(), 0, 300, 752);
  pdfium::FORM_OnLButtonUp(doc.FormHandle(), page.Handle(), 0, 300, 752);
  ASSERT_TRUE(focused);
  TPdfBitmap bitmap(60, 80, pbfBgra);
  page.DrawFormToPdfBitmap(bitmap, 0, 0, 60, 80, prNormal, {proPrinting});
  EXPECT_FALSE(focused);
}

TEST_F(DrawTest, FormDrawingWithoutAFormEnvironmentDrawsNothing) {
  TNoFormEnvironment noForm;
  TPdfDocument& doc = Load("forms.pdf");
  TPdfBitmap bitmap(595, 842, pbfBgra);
  bitmap.FillRect(0, 0, 595, 842, 0xFF00FF00);
  doc.GetPage(0).DrawFormToPdfBitmap(bitmap, 0, 0, 595, 842, prNormal, {proPrinting});
  const auto* p = static_cast<const uint32_t*>(bitmap.GetBuffer());
  EXPECT_TRUE(std::all_of(p, p + 595 * 842, [](uint32_t v) { return v == 0xFF00FF00; }));
}

TEST_F(DrawTest, ANullBitmapIsHandedOnWithoutHarm) {
  TPdfBitmap none(FPDF_BITMAP{}, false);
  TPdfDocument& doc = Load("forms.pdf");
  doc.GetPage(0).Draw(none, 0, 0, 100, 100, prNormal, {proAnnotations}, 0xFFFFFF);
  SUCCEED();
}

// ---------------------------------------------------------------------------
// Coordinates: page 1 of multipage.pdf (595 x 842) at two pixels per point, mapped onto a
// device rectangle at (10, 20), against the mapping worked out by hand.

constexpr double kW = 595, kH = 842, kScale = 2;
constexpr int kX = 10, kY = 20;

struct TDevice {
  int Width, Height;
};

TDevice DeviceSize(TPdfPageRotation R) {
  const bool quarter = R == pr90Clockwise || R == pr90CounterClockwide;
  return quarter ? TDevice{int(kH * kScale), int(kW * kScale)}
                 : TDevice{int(kW * kScale), int(kH * kScale)};
}

TPoint Expected(TPdfPageRotation R, double Px, double Py) {
  double x = 0, y = 0;
  switch (R) {
    case prNormal:
      x = Px, y = kH - Py;
      break;
    case pr90Clockwise:
      x = Py, y = Px;
      break;
    case pr180:
      x = kW - Px, y = Py;
      break;
    case pr90CounterClockwide:
      x = kH - Py, y = kW - Px;
      break;
  }
  return {kX + int(x * kScale), kY + int(y * kScale)};
}

class ConversionTest : public CoreTest, public ::testing::WithParamInterface<TPdfPageRotation> {
 protected:
  TPdfPage& Page() { return Load("multipage.pdf").GetPage(0); }
};

TEST_P(ConversionTest, PointsBothWays) {
  TPdfPage& page = Page();
  const TPdfPageRotation r = GetParam();
  const TDevice d = DeviceSize(r);
  const TPdfPoint points[] = {{0, 0}, {595, 842}, {100, 200}, {72.5, 770}, {300, 421.5}};
  for (const TPdfPoint& p : points) {
    const TPoint device = page.PageToDevice(kX, kY, d.Width, d.Height, p.X, p.Y, r);
    EXPECT_EQ(device, Expected(r, p.X, p.Y)) << p.X << "," << p.Y;
    const TPdfPoint back = page.DeviceToPage(kX, kY, d.Width, d.Height, device.X, device.Y, r);
    EXPECT_NEAR(back.X, p.X, 1e-3);
    EXPECT_NEAR(back.Y, p.Y, 1e-3);
  }
}

TEST_P(ConversionTest, RectanglesOrderOnlyTopAndBottom) {
  TPdfPage& page = Page();
  const TPdfPageRotation r = GetParam();
  const TDevice d = DeviceSize(r);
  const TPdfRect rect = TPdfRect::New(100, 700, 300, 600);
  const TRect device = page.PageToDevice(kX, kY, d.Width, d.Height, rect, r);
  const TPoint a = Expected(r, rect.Left, rect.Top);
  const TPoint b = Expected(r, rect.Right, rect.Bottom);
  EXPECT_EQ(device, (TRect{a.X, std::min(a.Y, b.Y), b.X, std::max(a.Y, b.Y)}));
  EXPECT_LE(device.Top, device.Bottom);
  if (r == pr90Clockwise || r == pr180) {
    EXPECT_GT(device.Left, device.Right);  // never exchanged
  }

  // Device to page converts the corners as they are.
  const TRect whole{kX, kY, kX + d.Width, kY + d.Height};
  const TPdfRect back = page.DeviceToPage(kX, kY, d.Width, d.Height, whole, r);
  const TPdfPoint tl = page.DeviceToPage(kX, kY, d.Width, d.Height, whole.Left, whole.Top, r);
  const TPdfPoint br = page.DeviceToPage(kX, kY, d.Width, d.Height, whole.Right, whole.Bottom, r);
  EXPECT_EQ(back.TopLeft(), tl);
  EXPECT_EQ(back.BottomRight(), br);
  if (r == prNormal) {
    EXPECT_NEAR(back.Left, 0, 1e-3);
    EXPECT_NEAR(back.Top, 842, 1e-3);  // Top above Bottom, as page space has it
    EXPECT_NEAR(back.Right, 595, 1e-3);
    EXPECT_NEAR(back.Bottom, 0, 1e-3);
  }
}

INSTANTIATE_TEST_SUITE_P(Page, ConversionTest,
                         ::testing::Values(prNormal, pr90Clockwise, pr180, pr90CounterClockwide));

TEST_F(CoreTest, ConversionsReopenAClosedPage) {
  TPdfPage& page = Load("multipage.pdf").GetPage(0);
  page.Close();
  EXPECT_EQ(page.PageToDevice(0, 0, 595, 842, 0.0, 842.0, prNormal), (TPoint{0, 0}));
  EXPECT_TRUE(page.IsLoaded());
}

}  // namespace
}  // namespace corvane::test

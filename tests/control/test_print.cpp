// Printing through the application's printer into a PDF file, read back with PDFium: the
// page range of the dialog, the pictures of the printed pages, and the ways a print ends
// without printing.
#include <QFile>
#include <filesystem>

#include "control/toolkit_printer.h"
#include "control_fixture.h"
#include "core/document.h"
#include "core/page.h"
#include "pdfium/pdfium.h"

namespace corvane::test {
namespace {

// The sheet: A4 at 72 dpi without margins, so that a device pixel is a point of the printed
// file.
constexpr int kSheetW = 595;
constexpr int kSheetH = 842;

// Page Index of Document drawn at (X, Y, W, H) on a white image of the sheet's size, as the
// document printer draws it.
QImage Render(TPdfDocument& Document, int Index, int X, int Y, int W, int H) {
  QImage image(kSheetW, kSheetH, QImage::Format_RGB32);
  image.fill(Qt::white);
  const TPdfPixelTarget target{image.bits(), image.width(), image.height(),
                               static_cast<int>(image.bytesPerLine())};
  Document.GetPage(Index).Draw(target, X, Y, W, H, prNormal, {proAnnotations, proPrinting},
                               0xFFFFFF);
  return image;
}

// Pixels whose colours differ by more than antialiasing does.
int DifferentPixels(const QImage& A, const QImage& B) {
  int n = 0;
  for (int y = 0; y < A.height(); ++y)
    for (int x = 0; x < A.width(); ++x) {
      const QRgb a = A.pixel(x, y);
      const QRgb b = B.pixel(x, y);
      if (std::abs(qRed(a) - qRed(b)) > 48 || std::abs(qGreen(a) - qGreen(b)) > 48 ||
          std::abs(qBlue(a) - qBlue(b)) > 48)
        ++n;
    }
  return n;
}

class PrintTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    QPrinter& printer = Printer().Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(Output));
    printer.setResolution(72);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(false);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    printer.setDocName("untitled");
    TPdfDocumentToolkitPrinter::SetPrintDialog(
        [this](QPrinter& P, QWidget* Parent, bool AllowPageRange, int MinPage, int MaxPage) {
          ++Dialogs;
          EXPECT_EQ(Parent, nullptr);
          EXPECT_TRUE(AllowPageRange);
          EXPECT_EQ(MinPage, 1);
          EXPECT_EQ(MaxPage, Control->PageCount());
          // Every dialog starts at all pages.
          EXPECT_EQ(P.printRange(), QPrinter::AllPages);
          if (FromPage > 0) {
            P.setPrintRange(QPrinter::PageRange);
            P.setFromTo(FromPage, ToPage);
          }
          return Accept;
        });
  }
  void TearDown() override {
    TPdfDocumentToolkitPrinter::SetPrintDialog({});
    ControlTest::TearDown();
  }
  // The printed file; empty when nothing was printed.
  std::unique_ptr<TPdfDocument> Printed() {
    if (!std::filesystem::exists(Output)) return {};
    auto document = std::make_unique<TPdfDocument>();
    document->LoadFromFile(Output);
    return document;
  }

  const TTempDir Dir;
  const std::string Output = Dir.Path("printed.pdf");
  int Dialogs = 0;
  bool Accept = true;
  int FromPage = 0;
  int ToPage = 0;
};

TEST_F(PrintTest, PageRangeTwoToThreePrintsThosePages) {
  Load("multipage.pdf");
  FromPage = 2;
  ToPage = 3;
  Control->PrintDocument();
  EXPECT_EQ(Dialogs, 1);
  auto printed = Printed();
  ASSERT_TRUE(printed);
  ASSERT_EQ(printed->PageCount(), 2);
  const QImage sheet1 = Render(*printed, 0, 0, 0, kSheetW, kSheetH);
  const QImage sheet2 = Render(*printed, 1, 0, 0, kSheetW, kSheetH);

  // Page 2 (Letter) fits the sheet's width and is centred down it; page 3 (landscape) gets
  // the box across the sheet, which cuts it at the sheet's right edge.
  TPdfDocument& doc = Control->Document();
  const int letterH = static_cast<int>(std::round(kSheetH * ((792.0 / 612.0) / (842.0 / 595.0))));
  const QImage page2 = Render(doc, 1, 0, (kSheetH - letterH + 1) / 2, kSheetW, letterH);
  const QImage page3 = Render(doc, 2, 0, 0, kSheetH, kSheetW);
  EXPECT_LT(DifferentPixels(sheet1, page2), 50);
  EXPECT_LT(DifferentPixels(sheet2, page3), 50);
  // The comparison tells pages apart (their text differs).
  EXPECT_GT(DifferentPixels(sheet1, page3), 1000);
  EXPECT_GT(DifferentPixels(sheet2, page2), 1000);

  // The next dialog starts at all pages again.
  FromPage = 0;
  Control->PrintDocument();
  EXPECT_EQ(Dialogs, 2);
  EXPECT_EQ(Printed()->PageCount(), 4);
}

TEST_F(PrintTest, AllPagesPrintsTheWholeDocument) {
  Load("multipage.pdf");
  Control->PrintDocument();
  auto printed = Printed();
  ASSERT_TRUE(printed);
  EXPECT_EQ(printed->PageCount(), 4);
  // The first sheet is the first page, not an empty sheet before it.
  const QImage sheet = Render(*printed, 0, 0, 0, kSheetW, kSheetH);
  EXPECT_LT(DifferentPixels(sheet, Render(Control->Document(), 0, 0, 0, kSheetW, kSheetH)), 50);
}

TEST_F(PrintTest, ACancelledDialogPrintsNothing) {
  Load("multipage.pdf");
  Accept = false;
  Control->PrintDocument();
  EXPECT_EQ(Dialogs, 1);
  EXPECT_FALSE(Printed());
  EXPECT_FALSE(Printer().Printing());
}

TEST_F(PrintTest, TheControlsHandlerReplacesDialogAndPrinting) {
  Load("multipage.pdf");
  int calls = 0;
  Control->OnPrintDocument = [&](TPdfControl& Sender) {
    EXPECT_EQ(&Sender, Control.get());
    ++calls;
  };
  Control->PrintDocument();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Dialogs, 0);
  EXPECT_FALSE(Printed());
  // Without a document nothing happens at all.
  Control->Close();
  Control->PrintDocument();
  EXPECT_EQ(calls, 1);
}

TEST_F(PrintTest, WithoutTheDialogTheWholeDocumentPrints) {
  TPdfDocument document;
  document.LoadFromFile(FixturePath("multipage.pdf"));
  EXPECT_TRUE(TPdfDocumentToolkitPrinter::PrintDocument(&document, "", false, true, nullptr));
  EXPECT_EQ(Dialogs, 0);
  auto printed = Printed();
  ASSERT_TRUE(printed);
  EXPECT_EQ(printed->PageCount(), 4);
  EXPECT_FALSE(TPdfDocumentToolkitPrinter::PrintDocument(nullptr, "", false, true, nullptr));
}

TEST_F(PrintTest, TheJobIsNamedAfterTheDocumentsFile) {
  Load("multipage.pdf");  // from memory: the printer keeps its name
  Control->PrintDocument();
  EXPECT_EQ(Printer().Title(), "untitled");
  Control->LoadFromFile(QString::fromStdString(FixturePath("text.pdf")));
  Control->PrintDocument();
  EXPECT_EQ(Printer().Title(), "text.pdf");
  EXPECT_EQ(QString::fromStdU16String(Printed()->GetMetaText("Title")), "text.pdf");
}

TEST_F(PrintTest, ABusyPrinterIsNotJoined) {
  TPdfDocument document;
  document.LoadFromFile(FixturePath("multipage.pdf"));
  Printer().BeginDoc();  // somebody else's job
  ASSERT_TRUE(Printer().Printing());
  EXPECT_FALSE(TPdfDocumentToolkitPrinter::PrintDocument(&document, "mine", false, true, nullptr));
  EXPECT_TRUE(Printer().Printing());
  EXPECT_EQ(Printer().Title(), "untitled");
  Printer().EndDoc();
  // Only the other job's empty sheet was printed.
  auto printed = Printed();
  ASSERT_TRUE(printed);
  EXPECT_EQ(printed->PageCount(), 1);
}

TEST_F(PrintTest, AnInvalidRangeRaisesAndClosesTheJob) {
  TPdfDocument empty;
  ASSERT_TRUE(empty.NewDocument());
  EXPECT_THROW(TPdfDocumentToolkitPrinter::PrintDocument(&empty, "", false, true, nullptr),
               EPdfArgumentOutOfRange);
  EXPECT_FALSE(Printer().Printing());
  // The printer works again afterwards.
  TPdfDocument document;
  document.LoadFromFile(FixturePath("multipage.pdf"));
  EXPECT_TRUE(TPdfDocumentToolkitPrinter::PrintDocument(&document, "", false, true, nullptr));
  EXPECT_EQ(Printed()->PageCount(), 4);
}

TEST_F(PrintTest, AnUnwritableOutputFailsTheJob) {
  TPdfDocument document;
  document.LoadFromFile(FixturePath("multipage.pdf"));
  Printer().Printer().setOutputFileName(QString::fromStdString(Dir.Path("no/such/folder.pdf")));
  EXPECT_FALSE(TPdfDocumentToolkitPrinter::PrintDocument(&document, "", false, true, nullptr));
  EXPECT_FALSE(Printer().Printing());
}

// Three A4 pages with their number in words. The second carries the annotation the fuzzer
// found (an appearance state dictionary whose only entry names a missing object, no state)
// beside a text field "Bob"; the third a text field "Alice".
std::string BrokenAppearancePdf() {
  auto content = [](const std::string& Ops) {
    return "<< /Length " + std::to_string(Ops.size()) + " >>\nstream\n" + Ops + "\nendstream";
  };
  auto field = [](const std::string& Value, const std::string& Rect, int Page, int Ap) {
    return "<< /Type /Annot /Subtype /Widget /FT /Tx /T (" + Value + ") /V (" + Value + ") /Rect " +
           Rect + " /P " + std::to_string(Page) + " 0 R /F 4 /DA (/Helv 12 Tf 0 g) /AP << /N " +
           std::to_string(Ap) + " 0 R >> >>";
  };
  auto appearance = [](const std::string& Value) {
    const std::string ops = "BT /Helv 24 Tf 2 6 Td (" + Value + ") Tj ET";
    return "<< /Type /XObject /Subtype /Form /BBox [0 0 228 30] /Resources << /Font << /Helv 6 "
           "0 R >> >> /Length " +
           std::to_string(ops.size()) + " >>\nstream\n" + ops + "\nendstream";
  };
  const std::string page =
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] "
      "/Resources << /Font << /F1 6 0 R >> >> /Contents ";
  return MakePdf({
      "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [10 0 R 11 0 R] >> >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
      page + "7 0 R >>",
      page + "8 0 R /Annots [<< /F 4 /AP << /N << /O 99 0 R >> >> >> 10 0 R] >>",
      page + "9 0 R /Annots [11 0 R] >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      content("BT /F1 48 Tf 72 700 Td (One) Tj ET"),
      content("BT /F1 48 Tf 72 700 Td (Two) Tj ET"),
      content("BT /F1 48 Tf 72 700 Td (Three) Tj ET"),
      field("Bob", "[72 600 300 630]", 4, 12),
      field("Alice", "[72 600 300 630]", 5, 13),
      appearance("Bob"),
      appearance("Alice"),
  });
}

// Dark pixels of the sheet inside the fields' rectangle (y down on the sheet).
int DarkPixelsInField(const QImage& Sheet) {
  int n = 0;
  for (int y = kSheetH - 630; y < kSheetH - 600; ++y)
    for (int x = 72; x < 300; ++x) n += qGray(Sheet.pixel(x, y)) < 128 ? 1 : 0;
  return n;
}

TEST_F(PrintTest, APageWithAnUnresolvableAppearancePrintsWithoutFlattening) {
  LoadBytes(BrokenAppearancePdf());
  ASSERT_EQ(Control->PageCount(), 3);
  Control->PrintDocument();
  auto printed = Printed();
  ASSERT_TRUE(printed);
  ASSERT_EQ(printed->PageCount(), 3);

  // The other pages were flattened as always; the broken one kept its annotations.
  TPdfDocument& doc = Control->Document();
  EXPECT_EQ(pdfium::FPDFPage_GetAnnotCount(doc.GetPage(1).Handle()), 2);
  EXPECT_EQ(pdfium::FPDFPage_GetAnnotCount(doc.GetPage(2).Handle()), 0);
  std::vector<QImage> sheets;
  for (int i = 0; i < 3; ++i) {
    sheets.push_back(Render(*printed, i, 0, 0, kSheetW, kSheetH));
    EXPECT_LT(DifferentPixels(sheets[i], Render(doc, i, 0, 0, kSheetW, kSheetH)), 50) << i;
  }
  EXPECT_GT(DifferentPixels(sheets[0], sheets[1]), 500);
  // Both fields are on paper: the unflattened one drawn over its page.
  EXPECT_EQ(DarkPixelsInField(sheets[0]), 0);
  EXPECT_GT(DarkPixelsInField(sheets[1]), 100);
  EXPECT_GT(DarkPixelsInField(sheets[2]), 100);
  EXPECT_GT(DifferentPixels(sheets[1], sheets[2]), 300);
}

}  // namespace
}  // namespace corvane::test

// Printing through the application's printer into a PDF file, read back with PDFium: the
// page range of the dialog, the pictures of the printed pages, and the ways a print ends
// without printing.
#include <QFile>
#include <filesystem>

#include "control/toolkit_printer.h"
#include "control_fixture.h"
#include "core/document.h"
#include "core/page.h"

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

}  // namespace
}  // namespace corvane::test

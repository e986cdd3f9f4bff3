// Page switches that a form field's own action starts while PDFium is handling the click.
#include "input_events.h"

namespace corvane::test {
namespace {

// Two A4 pages; page 1 has a push button [100 700 300 750] whose action is the named action
// NextPage.
std::string NextPageButtonPdf() {
  return MakePdf({
      "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R] /DA (/Helv 12 Tf 0 g) >> >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Annots [5 0 R] >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>",
      "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (next) /F 4 "
      "/Rect [100 700 300 750] /P 3 0 R /MK << /CA (Next) >> /DA (/Helv 12 Tf 0 g) "
      "/AP << /N 6 0 R >> /A << /S /Named /N /NextPage >> >>",
      "<< /Type /XObject /Subtype /Form /BBox [0 0 200 50] /Length 15 >>\nstream\n"
      "0 0 200 50 re S\nendstream",
  });
}

using FormPageSwitchTest = InputTest;

TEST_F(FormPageSwitchTest, AButtonTurnsThePageItSitsOn) {
  Show(800, 600);
  LoadBytes(NextPageButtonPdf());
  Grab();
  const QPoint button = At(200, 725);
  Move(button, Qt::NoButton);
  Click(button);
  EXPECT_EQ(Control->PageIndex(), 1);
  EXPECT_EQ(PageChanges, 2);
  // The page left behind made no annotation objects, so it was released.
  EXPECT_FALSE(Control->Document().IsPageLoaded(0));
  Grab();
  Control->SetPageIndex(0);
  Grab();
  Move(button, Qt::NoButton);
  Click(button);
  EXPECT_EQ(Control->PageIndex(), 1);
}

}  // namespace
}  // namespace corvane::test

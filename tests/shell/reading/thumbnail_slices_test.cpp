// Thumbnails of a heavy page drawn in slices: the same pixels as the one-shot preview, the
// event loop turning between slices, a row scrolled away dropping its picture in progress, the
// view's own render of the page left alone, and a window or document closed mid-picture.
#include <gtest/gtest.h>

#include <QTimer>
#include <cstdlib>
#include <memory>

#include "control/page_render_slices.h"
#include "control/pdf_control.h"
#include "core/document.h"
#include "core/page_preview.h"
#include "shell/frame/mdi_child.h"
#include "shell/reading/side_pane.h"
#include "shell/reading/thumbnail_model.h"
#include "shell/shell_support.h"

using corvane::TPdfControl;
using corvane::TPdfDocument;

namespace {

class ThumbnailSlicesTest : public TFrameTest {
 protected:
  void SetUp() override {
    TFrameTest::SetUp();
    form->resize(900, 800);
  }
  // Page 1 shows one image many times: slow to draw at any size, one step per image.
  QString HeavyFile() {
    const QString file = folder.Path(QStringLiteral("heavy.pdf"));
    const std::string cmd = "python3 '" CORVANE_FIXTURES "/make_heavy_page.py' '" +
                            file.toStdString() + "' --images 60 --pages 3";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return file;
  }
  // The view's picture of page 1 is complete when this returns.
  TMDIChild* OpenHeavy() {
    form->resize(900, 800);
    form->OpenChildWindow(HeavyFile());
    TMDIChild* child = form->ActiveMDIChild();
    WaitForView(*child->Control());
    return child;
  }
  static void WaitForView(TPdfControl& View) {
    EXPECT_TRUE(WaitUntil(
        [&] { return View.RenderedPageIndex() == 0 && !View.RenderSlices().Pending(); }, 20000));
  }
  static QImage Picture(const TThumbnailModel& Model, int Row) {
    return Model.index(Row).data(Qt::DecorationRole).value<QPixmap>().toImage();
  }
  // The one-shot preview of the page, placed where Thumbnail has its picture (inside the
  // frame line) and compared there.
  static void ExpectOneShotPixels(TPdfDocument& Document, int Page, const QImage& Thumbnail) {
    QRect framed;
    for (int y = 0; y < Thumbnail.height(); ++y)
      for (int x = 0; x < Thumbnail.width(); ++x)
        if (qAlpha(Thumbnail.pixel(x, y)) != 0) framed |= QRect(x, y, 1, 1);
    ASSERT_FALSE(framed.isEmpty());
    QImage oneShot(framed.size(), QImage::Format_RGB32);
    ASSERT_TRUE(corvane::DrawPagePreview(Document, Page,
                                         {oneShot.bits(), oneShot.width(), oneShot.height(),
                                          static_cast<int>(oneShot.bytesPerLine())}));
    const QImage sliced = Thumbnail.convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int y = 1; y < framed.height() - 1; ++y)
      for (int x = 1; x < framed.width() - 1; ++x)
        differing += sliced.pixel(framed.x() + x, framed.y() + y) != oneShot.pixel(x, y);
    EXPECT_EQ(differing, 0) << "of " << framed.width() << "x" << framed.height();
  }
};

TEST_F(ThumbnailSlicesTest, SlicedPictureEqualsTheOneShotPreview) {
  TMDIChild* child = OpenHeavy();
  TPdfControl& view = *child->Control();
  TPdfDocument& document = view.Document();
  // The page the view shows is drawn through the document's page, the others on their own.
  struct TCase {
    const char* Name;
    int Row;
    bool OpenInDocument;
  } cases[] = {{"heavy page open in the document", 0, true},
               {"page not open in the document", 1, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_EQ(document.IsPageLoaded(c.Row), c.OpenInDocument);
    TThumbnailModel model(document);
    model.SetVisibleRows(c.Row, c.Row);
    int slices = 0;
    while (!model.HasPicture(c.Row) && slices < 100000) {
      ASSERT_TRUE(model.DrawSlice());
      ++slices;
    }
    ASSERT_TRUE(model.HasPicture(c.Row));
    if (c.Row == 0) {
      EXPECT_GT(model.Slices(), 1) << "the heavy page was drawn in one go";
    }
    ExpectOneShotPixels(document, c.Row, Picture(model, c.Row));
    EXPECT_EQ(document.IsPageLoaded(c.Row), c.OpenInDocument);
  }
}

TEST_F(ThumbnailSlicesTest, HeavyThumbnailLetsTheEventLoopTurnBetweenSlices) {
  TMDIChild* child = OpenHeavy();
  TPdfDocument& document = child->Control()->Document();
  // Page 1 afresh, not through the document's page.
  document.GetPage(0).Close();
  TThumbnailModel model(document);
  int turns = 0;
  QTimer ticker;
  ticker.setInterval(0);
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++turns; });
  ticker.start();
  model.SetVisibleRows(0, 0);
  ASSERT_TRUE(WaitUntil([&] { return model.HasPicture(0); }, 20000));
  ticker.stop();
  EXPECT_GT(model.Slices(), 1);
  EXPECT_GE(turns, model.Slices() - 1) << "a slice ran without the event loop turning";
}

TEST_F(ThumbnailSlicesTest, RowScrolledAwayDropsItsPictureInProgress) {
  TMDIChild* child = OpenHeavy();
  TPdfDocument& document = child->Control()->Document();
  document.GetPage(0).Close();
  TThumbnailModel model(document);
  model.SetVisibleRows(0, 0);
  ASSERT_TRUE(model.DrawSlice());
  ASSERT_EQ(model.RowInProgress(), 0) << "the heavy page was drawn in one slice";
  // Rows still in view keep their picture in progress.
  model.SetVisibleRows(0, 2);
  EXPECT_EQ(model.RowInProgress(), 0);
  model.SetVisibleRows(2, 2);
  EXPECT_EQ(model.RowInProgress(), -1);
  EXPECT_FALSE(model.HasPicture(0));
  ASSERT_TRUE(model.DrawSlice());
  EXPECT_TRUE(model.HasPicture(2));
  // Back in view: drawn again from the start.
  model.SetVisibleRows(0, 0);
  ASSERT_TRUE(model.DrawSlice());
  EXPECT_EQ(model.RowInProgress(), 0);
  EXPECT_EQ(model.Slices(), 1);
  ASSERT_TRUE(model.DrawNext());
  ASSERT_TRUE(model.HasPicture(0));
  ExpectOneShotPixels(document, 0, Picture(model, 0));
}

TEST_F(ThumbnailSlicesTest, ThePageTheViewIsDrawingWaitsForTheView) {
  TMDIChild* child = OpenHeavy();
  TPdfControl& view = *child->Control();
  TPdfDocument& document = view.Document();
  // A new picture of the page, in small slices.
  view.RenderSlices().SetSliceBudget(std::chrono::milliseconds(1));
  view.SetScaleMode(corvane::smZoom);
  view.SetZoomPercentage(50);
  view.viewport()->repaint();
  ASSERT_TRUE(view.RenderSlices().Pending()) << "the view drew the heavy page in one go";
  TThumbnailModel model(document);
  model.SetVisibleRows(0, 0);
  EXPECT_FALSE(model.DrawSlice()) << "nothing else is wanted";
  EXPECT_EQ(model.RowInProgress(), -1);
  EXPECT_TRUE(view.RenderSlices().Pending()) << "the thumbnail ended the view's render";
  // Once the view's picture is complete the thumbnail is drawn.
  ASSERT_TRUE(WaitUntil([&] { return model.HasPicture(0); }, 20000));
  EXPECT_FALSE(view.RenderSlices().Pending());
  ExpectOneShotPixels(document, 0, Picture(model, 0));
}

// Every way of closing mid-picture, for the page open in the document and one loaded for the
// thumbnail alone; the address sanitizer build runs these too.
TEST_F(ThumbnailSlicesTest, ClosingMidPictureIsSafe) {
  enum TClose { cDocument, cWindow, cFrame };
  struct TCase {
    const char* Name;
    TClose Close;
    bool OpenInDocument;
  } cases[] = {{"document closed, own page", cDocument, false},
               {"document closed, document's page", cDocument, true},
               {"window closed, own page", cWindow, false},
               {"window closed, document's page", cWindow, true},
               {"frame destroyed, own page", cFrame, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (!form) TFrameTest::SetUp();
    TMDIChild* child = OpenHeavy();
    TPdfControl& view = *child->Control();
    TPdfDocument& document = view.Document();
    TSidePane& pane = *TSidePane::Of(child);
    pane.SetOpen(true);
    TThumbnailModel* model = pane.ThumbnailModel();
    ASSERT_NE(model, nullptr);
    // Its own idle drawing held back: on a busy machine it could finish the picture while the
    // view is awaited, and leave nothing in progress to close under.
    model->Pause(600000);
    WaitForView(view);
    if (!c.OpenInDocument) document.GetPage(0).Close();
    model->SetVisibleRows(0, 0);
    ASSERT_TRUE(model->DrawSlice());
    ASSERT_EQ(model->RowInProgress(), 0);
    ASSERT_EQ(document.IsPageLoaded(0), c.OpenInDocument);
    switch (c.Close) {
      case cDocument:
        document.Close();
        EXPECT_EQ(model->RowInProgress(), 0);
        EXPECT_FALSE(model->DrawSlice());
        EXPECT_EQ(model->RowInProgress(), -1);
        Pump(20);
        child->close();
        break;
      case cWindow:
        child->close();
        break;
      case cFrame:
        about.reset();
        form.reset();
        break;
    }
    Pump(50);
    if (form) {
      EXPECT_EQ(form->MDIChildCount(), 0);
    }
    TFrameTest::TearDown();
  }
}

}  // namespace

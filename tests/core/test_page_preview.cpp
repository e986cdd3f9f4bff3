// Page previews: the picture of a page not open in the document runs none of the page's
// actions and leaves the page closed; an open page is drawn as it is.
#include <gtest/gtest.h>

#include "core/page_preview.h"
#include "core_fixture.h"

namespace corvane::test {
namespace {

class PagePreviewTest : public CoreTest {
 protected:
  // A page whose open action is the named action Print.
  TPdfDocument& LoadWithOpenAction() {
    TPdfDocument& doc = NewDoc();
    doc.OnExecuteNamedAction = [this](TPdfDocument&, TPdfNamedActionType) { ++Actions; };
    doc.LoadFromBytes(AsBytes(MakeOnePagePdf({}, "/AA << /O << /S /Named /N /Print >> >>")));
    return doc;
  }
  int Actions = 0;
};

TEST_F(PagePreviewTest, AClosedPageStaysClosedAndRunsNoAction) {
  TPdfDocument& doc = LoadWithOpenAction();
  TPixels pixels(60, 85);
  EXPECT_TRUE(DrawPagePreview(doc, 0, pixels.Target()));
  EXPECT_EQ(Actions, 0);
  EXPECT_FALSE(doc.IsPageLoaded(0));
  // White page, grey where the small text ("Generated page", top left) is.
  EXPECT_EQ(pixels.At(30, 80) & 0xFFFFFF, 0xFFFFFFu);
  int dark = 0;
  for (uint32_t p : pixels.Data) dark += (p & 0xFF) < 0xF0;
  EXPECT_GT(dark, 0);
  // Opened by the document, the page runs its action: the fixture has one.
  doc.GetPage(0);
  EXPECT_EQ(Actions, 1);
}

TEST_F(PagePreviewTest, AnOpenPageIsDrawnAsItIs) {
  TPdfDocument& doc = Load("multipage.pdf");
  doc.GetPage(3);
  TPixels pixels(40, 60);
  EXPECT_TRUE(DrawPagePreview(doc, 3, pixels.Target()));
  EXPECT_TRUE(doc.IsPageLoaded(3));
  EXPECT_EQ(pixels.At(20, 55) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_THROW(DrawPagePreview(doc, 4, pixels.Target()), EListError);
}

}  // namespace
}  // namespace corvane::test

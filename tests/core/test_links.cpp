// Link annotations (types, URIs, file names, destinations) and web links found in the page
// text, with their hit tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/annotation.h"
#include "core/link.h"
#include "core_fixture.h"
#include "pdfium_spy.h"

namespace corvane::test {
namespace {

// links.pdf page 1: link annotation i covers [72, 700 - 40 i, 272, 720 - 40 i] for i < 10.
TPdfPoint LinkCentre(int Index) {
  return {172, 710.0 - 40 * Index};
}

class LinkTest : public CoreTest {
 protected:
  void SetUp() override { FPage = &Load("links.pdf").GetPage(0); }
  TPdfAnnotation& Link(int Index) { return FPage->Annotations().Items(Index); }

  TPdfPage* FPage = nullptr;
};

TEST_F(LinkTest, TypesUrisAndFileNames) {
  struct {
    int Index;
    TPdfAnnotationLinkType Type;
    std::u16string Uri;
    std::u16string FileName;
  } const cases[] = {
      {0, altGoto, u"", u""},  // destination, no action
      {1, altGoto, u"", u""},
      {2, altURI, u"https://example.com/uri", u""},
      {3, altLaunch, u"", u"other.pdf"},
      {4, altRemoteGoto, u"", u"remote.pdf"},
      {5, altUnsupported, u"", u""},  // neither action nor destination
      // PDFium gives file paths of remote-goto and launch actions only.
      {6, altEmbeddedGoto, u"", u""},
      {7, altUnsupported, u"", u""},  // JavaScript
      {8, altGoto, u"", u""},
      {9, altGoto, u"", u""},  // named destination
      {10, altURI, u"https://example.com/annot", u""},
  };
  ASSERT_EQ(FPage->Annotations().Count(), 11);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Index);
    TPdfAnnotation& link = Link(c.Index);
    EXPECT_TRUE(link.IsLink());
    EXPECT_FALSE(link.IsFormField());
    EXPECT_EQ(link.LinkType(), c.Type);
    EXPECT_EQ(link.LinkUri(), c.Uri);
    EXPECT_EQ(link.LinkFileName(), c.FileName);
  }
}

struct TDestExpectation {
  int Index;
  int Page;
  bool XValid, YValid, ZoomValid;
  float X, Y, Zoom;
  TPdfLinkGotoDestinationViewKind Kind;
  TPdfFloatArray Params;
};

void ExpectDestination(const TPdfLinkGotoDestination& d, const TDestExpectation& e) {
  EXPECT_EQ(d.PageIndex(), e.Page);
  EXPECT_EQ(d.XValid(), e.XValid);
  EXPECT_EQ(d.YValid(), e.YValid);
  EXPECT_EQ(d.ZoomValid(), e.ZoomValid);
  EXPECT_FLOAT_EQ(d.X(), e.X);
  EXPECT_FLOAT_EQ(d.Y(), e.Y);
  EXPECT_FLOAT_EQ(d.Zoom(), e.Zoom);
  EXPECT_EQ(d.ViewKind(), e.Kind);
  EXPECT_EQ(d.ViewParams(), e.Params);
}

TEST_F(LinkTest, DestinationsInTheOwnDocument) {
  const TDestExpectation cases[] = {
      // A destination without an action resolves in its own document.
      {0, 2, true, true, true, 100, 500, 1.5f, lgdvXYZ, {100, 500, 1.5f}},
      // Views other than XYZ have no position but still name their page.
      {1, 1, false, false, false, 0, 0, 0, lgdvFit, {}},
      {8, 1, false, false, false, 0, 0, 0, lgdvFitR, {50, 100, 300, 400}},
      {9, 2, true, true, false, 0, 842, 0, lgdvXYZ, {0, 842, 0}},
  };
  for (const TDestExpectation& c : cases) {
    SCOPED_TRACE(c.Index);
    std::unique_ptr<TPdfLinkGotoDestination> dest;
    ASSERT_TRUE(Link(c.Index).GetLinkGotoDestination(dest, nullptr));
    ASSERT_TRUE(dest);
    ExpectDestination(*dest, c);
  }
}

TEST_F(LinkTest, LinksWithoutADestinationLeaveTheResultUntouched) {
  auto sentinel = std::make_unique<TPdfLinkGotoDestination>(7, false, false, false, 0.f, 0.f, 0.f,
                                                            lgdvUnknown, TPdfFloatArray{});
  TPdfLinkGotoDestination* before = sentinel.get();
  TPdfDocument remote;
  remote.LoadFromFile(FixturePath("remote.pdf"));
  for (int index : {2, 3, 5, 7, 10}) {
    SCOPED_TRACE(index);
    EXPECT_FALSE(Link(index).GetLinkGotoDestination(sentinel, &remote));
    EXPECT_EQ(sentinel.get(), before);
  }
}

TEST_F(LinkTest, RemoteGotoNeedsAnOpenRemoteDocument) {
  TPdfAnnotation& remoteLink = Link(4);
  std::unique_ptr<TPdfLinkGotoDestination> dest;
  EXPECT_EQ(MessageOf<EPdfException>([&] { remoteLink.GetLinkGotoDestination(dest, nullptr); }),
            "A remote goto annotation link requires a remote document");
  TPdfDocument remote;
  EXPECT_EQ(MessageOf<EPdfException>([&] { remoteLink.GetLinkGotoDestination(dest, &remote); }),
            "PDF document is not open");
  EXPECT_FALSE(dest);

  remote.LoadFromFile(FixturePath("remote.pdf"));
  ASSERT_TRUE(remoteLink.GetLinkGotoDestination(dest, &remote));
  ExpectDestination(*dest, {4, 1, true, true, false, 50, 700, 0, lgdvXYZ, {50, 700, 0}});
  EXPECT_EQ(remote.PageCount(), 2);
}

TEST_F(LinkTest, GotoLinksIgnoreTheRemoteDocument) {
  TPdfDocument remote;
  std::unique_ptr<TPdfLinkGotoDestination> dest;
  // A closed remote document is not even looked at.
  ASSERT_TRUE(Link(9).GetLinkGotoDestination(dest, &remote));
  EXPECT_EQ(dest->PageIndex(), 2);
}

TEST_F(LinkTest, EmbeddedGotoResolvesInTheEmbeddedDocumentWhenGiven) {
  std::unique_ptr<TPdfLinkGotoDestination> dest;
  ASSERT_TRUE(Link(6).GetLinkGotoDestination(dest, nullptr));
  ExpectDestination(*dest, {6, 0, false, false, false, 0, 0, 0, lgdvFit, {}});

  TPdfDocument embedded;
  EXPECT_THROW(Link(6).GetLinkGotoDestination(dest, &embedded), EPdfException);
  embedded.LoadFromFile(FixturePath("remote.pdf"));
  std::unique_ptr<TPdfLinkGotoDestination> inEmbedded;
  ASSERT_TRUE(Link(6).GetLinkGotoDestination(inEmbedded, &embedded));
  EXPECT_EQ(inEmbedded->PageIndex(), 0);
  EXPECT_EQ(inEmbedded->ViewKind(), lgdvFit);
}

TEST_F(LinkTest, LinkAtPoint) {
  for (int index : {0, 1, 2, 3, 4, 6, 8, 9}) {
    SCOPED_TRACE(index);
    const TPdfPoint p = LinkCentre(index);
    EXPECT_EQ(FPage->GetLinkAtPoint(p.X, p.Y), &Link(index));
  }
  EXPECT_EQ(FPage->GetLinkAtPoint(162, 265), &Link(10));
  EXPECT_EQ(FPage->GetLinkAtPoint(400, 710), nullptr);
}

TEST_F(LinkTest, LinkAtPointSkipsUnsupportedLinksThatPdfiumFinds) {
  for (int index : {5, 7}) {
    SCOPED_TRACE(index);
    const TPdfPoint p = LinkCentre(index);
    EXPECT_NE(pdfium::FPDFLink_GetLinkAtPoint(FPage->Handle(), p.X, p.Y), nullptr);
    EXPECT_EQ(FPage->GetLinkAtPoint(p.X, p.Y), nullptr);
  }
}

TEST_F(LinkTest, LinkAtPointReopensAClosedPage) {
  FPage->Close();
  const TPdfPoint p = LinkCentre(2);
  TPdfAnnotation* link = FPage->GetLinkAtPoint(p.X, p.Y);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->LinkUri(), u"https://example.com/uri");
  EXPECT_TRUE(FPage->IsLoaded());
}

TEST_F(LinkTest, UriLinkAtPoint) {
  const TPdfPoint uri = LinkCentre(2);
  EXPECT_TRUE(FPage->IsUriLinkAtPoint(uri.X, uri.Y));
  std::u16string text = u"previous";
  EXPECT_TRUE(FPage->IsUriLinkAtPoint(uri.X, uri.Y, text));
  EXPECT_EQ(text, u"https://example.com/uri");

  // A URI annotation lying over a plain-text URL wins.
  EXPECT_TRUE(FPage->IsUriLinkAtPoint(162, 265, text));
  EXPECT_EQ(text, u"https://example.com/annot");

  // A miss, on another kind of link or on no link, empties the string.
  for (const TPdfPoint& p : {LinkCentre(0), LinkCentre(3), TPdfPoint{400, 710}}) {
    text = u"previous";
    EXPECT_FALSE(FPage->IsUriLinkAtPoint(p.X, p.Y));
    EXPECT_FALSE(FPage->IsUriLinkAtPoint(p.X, p.Y, text));
    EXPECT_EQ(text, u"");
  }
}

// --- TPdfLinkInfo

TEST_F(LinkTest, LinkInfoOfAnAnnotation) {
  TPdfLinkInfo info(&Link(4), u"");
  EXPECT_TRUE(info.IsAnnontation());
  EXPECT_FALSE(info.IsWebLink());
  EXPECT_EQ(info.LinkAnnotation(), &Link(4));
  EXPECT_EQ(info.LinkType(), altRemoteGoto);
  EXPECT_EQ(info.LinkFileName(), u"remote.pdf");
  EXPECT_EQ(info.LinkUri(), u"");
  std::unique_ptr<TPdfLinkGotoDestination> dest;
  EXPECT_THROW(info.GetLinkGotoDestination(dest, nullptr), EPdfException);

  TPdfLinkInfo uri(&Link(2), u"ignored");
  EXPECT_EQ(uri.LinkUri(), u"https://example.com/uri");
}

TEST(LinkInfo, WebLinks) {
  TPdfLinkInfo web(nullptr, u"https://example.com/plain");
  EXPECT_TRUE(web.IsWebLink());
  EXPECT_FALSE(web.IsAnnontation());
  EXPECT_EQ(web.LinkType(), altURI);
  EXPECT_EQ(web.LinkUri(), u"https://example.com/plain");
  EXPECT_EQ(web.LinkFileName(), u"");
  std::unique_ptr<TPdfLinkGotoDestination> dest;
  EXPECT_FALSE(web.GetLinkGotoDestination(dest, nullptr));
  EXPECT_FALSE(dest);

  TPdfLinkInfo none(nullptr, u"");
  EXPECT_EQ(none.LinkType(), altUnsupported);
  EXPECT_EQ(none.LinkUri(), u"");
}

// --- Web links

TEST_F(LinkTest, WebLinksOfThePageText) {
  ASSERT_EQ(FPage->GetWebLinkCount(), 3);
  EXPECT_EQ(FPage->GetWebLinkURL(0), u"https://example.com/plain");
  EXPECT_EQ(FPage->GetWebLinkURL(1), u"http://www.example.org");
  EXPECT_EQ(FPage->GetWebLinkURL(2), u"https://example.com/covered");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(FPage->GetWebLinkRectCount(i), 1);
  // The rectangle hugs the Courier glyphs of "https://example.com/plain" at (72, 310).
  const TPdfRect r = FPage->GetWebLinkRect(0, 0);
  EXPECT_NEAR(r.Left, 72, 1);
  EXPECT_NEAR(r.Right, 252, 1);
  EXPECT_GT(r.Top, r.Bottom);
  EXPECT_NEAR(r.Bottom, 308, 3);
  EXPECT_NEAR(r.Top, 318, 3);

  // Outside the lists: empty answers.
  EXPECT_EQ(FPage->GetWebLinkURL(3), u"");
  EXPECT_EQ(FPage->GetWebLinkURL(-1), u"");
  EXPECT_EQ(FPage->GetWebLinkRect(0, 1), TPdfRect::Empty());
  EXPECT_EQ(FPage->GetWebLinkRect(5, 0), TPdfRect::Empty());
}

TEST_F(LinkTest, WebLinksSurviveAPageReopen) {
  ASSERT_EQ(FPage->GetWebLinkCount(), 3);
  const TPdfRect before = FPage->GetWebLinkRect(1, 0);
  FPage->Close();
  EXPECT_EQ(FPage->GetWebLinkCount(), 3);
  EXPECT_EQ(FPage->GetWebLinkRect(1, 0), before);
  EXPECT_EQ(FPage->GetWebLinkURL(1), u"http://www.example.org");
}

TEST_F(LinkTest, WebLinkHitTestsOnTheRectangleEdges) {
  const TPdfRect r = FPage->GetWebLinkRect(0, 0);
  const double midX = (r.Left + r.Right) / 2, midY = (r.Top + r.Bottom) / 2;
  struct {
    const char* What;
    double X, Y;
    bool Inside;
  } const cases[] = {
      {"centre", midX, midY, true},
      {"left edge", r.Left, midY, true},
      {"right edge", r.Right, midY, false},
      {"lower edge", midX, r.Bottom, true},
      {"upper edge", midX, r.Top, false},
      {"just left", r.Left - 0.01, midY, false},
      {"just inside right", r.Right - 0.01, midY, true},
  };
  TPdfPageWebLinksInfo info(FPage);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(FPage->IsWebLinkAtPoint(c.X, c.Y), c.Inside);
    EXPECT_EQ(info.IsWebLinkAt(c.X, c.Y), c.Inside);
    std::u16string fromPage = u"kept", fromInfo = u"emptied";
    EXPECT_EQ(FPage->IsWebLinkAtPoint(c.X, c.Y, fromPage), c.Inside);
    EXPECT_EQ(info.IsWebLinkAt(c.X, c.Y, fromInfo), c.Inside);
    // A miss keeps the page's string but empties the snapshot's.
    EXPECT_EQ(fromPage, c.Inside ? u"https://example.com/plain" : u"kept");
    EXPECT_EQ(fromInfo, c.Inside ? u"https://example.com/plain" : u"");
  }
}

TEST_F(LinkTest, WebLinksSnapshot) {
  TPdfPageWebLinksInfo info(FPage);
  ASSERT_EQ(info.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(info.URLs(i), FPage->GetWebLinkURL(i));
    ASSERT_EQ(info.Rects(i).size(), 1u);
    EXPECT_EQ(info.GetRect(i)[0], FPage->GetWebLinkRect(i, 0));
  }
  EXPECT_EQ(&info.GetRect(1), &info.Rects(1));
  std::u16string url;
  EXPECT_TRUE(info.IsWebLinkAt(100, 293, url));
  EXPECT_EQ(url, u"http://www.example.org");
  EXPECT_THROW(info.GetRect(3), EListError);

  // Hit tests walk the snapshot, not PDFium.
  TPdfiumSpy<&pdfium::FPDFLink_GetRect> rects;
  EXPECT_TRUE(info.IsWebLinkAt(100, 263));
  EXPECT_FALSE(info.IsWebLinkAt(400, 400));
  EXPECT_EQ(rects.Calls(), 0);

  TPdfPageWebLinksInfo none(nullptr);
  EXPECT_EQ(none.Count(), 0);
  EXPECT_FALSE(none.IsWebLinkAt(100, 293));
  url = u"x";
  EXPECT_FALSE(none.IsWebLinkAt(100, 293, url));
  EXPECT_EQ(url, u"");
}

TEST_F(CoreTest, PagesWithoutWebLinks) {
  // A page with no text at all, and one whose text holds no URL.
  TPdfBuilder b;
  const int catalog = b.Add("<< /Type /Catalog /Pages 2 0 R >>");
  b.Add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  b.Add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>");
  TPdfDocument blank;
  blank.LoadFromBytes(AsBytes(b.Build(catalog)));
  for (TPdfPage* page : {&blank.GetPage(0), &Load("multipage.pdf").GetPage(0)}) {
    EXPECT_EQ(page->GetWebLinkCount(), 0);
    EXPECT_FALSE(page->IsWebLinkAtPoint(100, 100));
    EXPECT_FALSE(page->IsUriLinkAtPoint(100, 100));
    EXPECT_EQ(page->GetLinkAtPoint(100, 100), nullptr);
    EXPECT_EQ(TPdfPageWebLinksInfo(page).Count(), 0);
  }
}

}  // namespace
}  // namespace corvane::test

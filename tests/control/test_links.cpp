// Links under the pointer: the hand cursor, clicks on each kind of link with the default
// options and with the automatic actions, the click handlers, and documents replaced by a
// remote goto.
#include <QDir>
#include <filesystem>

#include "core/annotation.h"
#include "core/link.h"
#include "input_events.h"

namespace corvane::test {
namespace {

// links.pdf page 1 (see the fixtures README): link annotations, each 200 x 20 points from
// x 72, and plain URLs in Courier at y 310 and 290.
const TPdfPoint kGotoPage3{150, 710};   // link 0: page index 2, XYZ 100 500
const TPdfPoint kGotoPage2{150, 670};   // link 1: page index 1, Fit
const TPdfPoint kUri{150, 630};         // link 2: "https://example.com/uri"
const TPdfPoint kLaunch{150, 590};      // link 3: "other.pdf"
const TPdfPoint kRemote{150, 550};      // link 4: "remote.pdf", page index 1, XYZ 50 700
const TPdfPoint kNoAction{150, 510};    // link 5
const TPdfPoint kEmbedded{150, 470};    // link 6
const TPdfPoint kJavaScript{150, 430};  // link 7
const TPdfPoint kWebLink{150, 313};     // "https://example.com/plain"
const TPdfPoint kCovered{100, 265};     // link 10 over the URL "https://example.com/covered"
const TPdfPoint kNothing{450, 150};

class LinkTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    Show(800, 1132);
  }
  // Loaded from the file, so that relative names have a folder.
  void LoadLinks(const std::string& Path = FixturePath("links.pdf")) {
    Control->LoadFromFile(QString::fromStdString(Path));
  }
  QPoint P(const TPdfPoint& Pt) { return At(Pt.X, Pt.Y); }
  TCursor HoverCursor(const TPdfPoint& Pt) {
    Move(P(kNothing), Qt::NoButton);
    Move(P(Pt), Qt::NoButton);
    return Control->Cursor();
  }
  void AddOption(TPdfControlLinkOptionType Option) {
    Control->SetLinkOptions(Control->LinkOptions() + TPdfControlLinkOptions{Option});
  }
  std::vector<QString> OpenedStrings() const {
    std::vector<QString> result;
    for (const QUrl& url : Opened) result.push_back(url.toString());
    return result;
  }
};

TEST_F(LinkTest, DefaultsShowTheHandOverGotoUriAndWebLinksOnly) {
  LoadLinks();
  ASSERT_EQ(Control->LinkOptions().bits(), 97);
  struct {
    const char* Name;
    TPdfPoint Pt;
    TCursor Expected;
  } const cases[] = {
      {"goto", kGotoPage3, crHandPoint},
      {"goto named", {150, 350}, crHandPoint},
      {"uri", kUri, crHandPoint},
      {"web link", kWebLink, crHandPoint},
      {"covered url", kCovered, crHandPoint},
      {"launch", kLaunch, crIBeam},
      {"remote", kRemote, crIBeam},
      {"no action", kNoAction, crIBeam},
      {"embedded", kEmbedded, crIBeam},
      {"javascript", kJavaScript, crIBeam},
      {"nothing", kNothing, crDefault},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(HoverCursor(c.Pt), c.Expected);
  }
  EXPECT_EQ(Control->viewport()->cursor().shape(), Qt::ArrowCursor);
  HoverCursor(kGotoPage3);
  EXPECT_EQ(Control->viewport()->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(LinkTest, QueriesTellTheKindOfLinkAtAPoint) {
  LoadLinks();
  EXPECT_TRUE(Control->IsAnnotationLinkAt(P(kGotoPage3).x(), P(kGotoPage3).y()));
  EXPECT_FALSE(Control->IsAnnotationLinkAt(P(kWebLink).x(), P(kWebLink).y()));
  EXPECT_TRUE(Control->IsUriAnnotationLinkAt(P(kUri).x(), P(kUri).y()));
  EXPECT_FALSE(Control->IsUriAnnotationLinkAt(P(kGotoPage3).x(), P(kGotoPage3).y()));
  QString url = "old";
  EXPECT_TRUE(Control->IsWebLinkAt(P(kWebLink).x(), P(kWebLink).y(), url));
  EXPECT_EQ(url, "https://example.com/plain");
  EXPECT_FALSE(Control->IsWebLinkAt(P(kNothing).x(), P(kNothing).y(), url));
  EXPECT_EQ(url, "");
  TPdfAnnotation* link = Control->GetAnnotationLinkAt(P(kRemote).x(), P(kRemote).y());
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->LinkType(), altRemoteGoto);
  // The web links of the next page are its own.
  Control->SetPageIndex(1);
  EXPECT_FALSE(Control->IsWebLinkAt(P(kWebLink).x(), P(kWebLink).y()));
  Control->Close();
  EXPECT_FALSE(Control->IsWebLinkAt(10, 10));
  EXPECT_EQ(Control->GetAnnotationLinkAt(10, 10), nullptr);
}

TEST_F(LinkTest, ClickOnAGotoLinkShowsItsPageAtTheDestination) {
  LoadLinks();
  Control->SetScaleMode(smZoom);
  Control->SetZoomPercentage(200);
  ASSERT_TRUE(VBarShown() && HBarShown());
  // The destination point within the page picture (pages 1 and 3 have one size).
  const QPoint dest = At(100, 500);
  Control->ScrollContentTo(30, 200, false);
  Click(P(kGotoPage3));
  EXPECT_EQ(Control->PageIndex(), 2);
  EXPECT_EQ(PageChanges, 2);  // the load and the jump
  EXPECT_EQ(HBar().value(), std::clamp(dest.x(), 0, HBar().maximum()));
  EXPECT_EQ(VBar().value(), std::clamp(dest.y(), 0, VBar().maximum()));
  EXPECT_GT(VBar().value(), 0);
  // The point is at the view's top-left corner.
  EXPECT_EQ(At(100, 500), QPoint(dest.x() - HBar().value(), dest.y() - VBar().value()));
}

// An annotation-list entry that is no annotation, before the link, does not stop the click.
TEST_F(LinkTest, AClickFollowsTheLinkAfterAnEntryThatIsNoAnnotation) {
  for (const char* kind : {"null", "number", "missing", "nondict", "nosubtype"}) {
    SCOPED_TRACE(kind);
    LoadLinks(FixturePath(std::string("bad_annots_") + kind + ".pdf"));
    ASSERT_EQ(Control->PageIndex(), 0);
    EXPECT_EQ(HoverCursor(kGotoPage3), crHandPoint);
    EXPECT_NO_THROW(Click(P(kGotoPage3)));
    EXPECT_EQ(Control->PageIndex(), 1);
  }
}

TEST_F(LinkTest, ADestinationWithoutAPositionShowsThePageFromItsTopLeft) {
  LoadLinks();
  Control->SetScaleMode(smZoom);
  Control->SetZoomPercentage(200);
  Control->ScrollContentTo(30, 200, false);
  Click(P(kGotoPage2));  // Fit: neither X nor Y
  EXPECT_EQ(Control->PageIndex(), 1);
  EXPECT_EQ(HBar().value(), 0);
  EXPECT_EQ(VBar().value(), 0);
}

TEST_F(LinkTest, GotoDestinationChecksThePageIndex) {
  LoadLinks();
  const TPdfLinkGotoDestination beyond(3, false, false, false, 0, 0, 0, lgdvFit, {});
  const TPdfLinkGotoDestination last(2, false, false, false, 0, 0, 0, lgdvFit, {});
  EXPECT_FALSE(Control->GotoDestination(beyond));
  EXPECT_EQ(Control->PageIndex(), 0);
  EXPECT_TRUE(Control->GotoDestination(last));
  EXPECT_EQ(Control->PageIndex(), 2);
  Control->Close();
  EXPECT_FALSE(Control->GotoDestination(last));
}

TEST_F(LinkTest, UriAndWebLinksOpenNothingWithTheDefaults) {
  LoadLinks();
  for (const TPdfPoint& pt : {kUri, kWebLink, kCovered, kLaunch, kRemote, kEmbedded}) {
    Click(P(pt));
    EXPECT_EQ(Control->PageIndex(), 0);
    EXPECT_EQ(Control->PageCount(), 3);
  }
  EXPECT_TRUE(Opened.empty());
}

TEST_F(LinkTest, WithAutoOpenUriTheOpenerGetsTheUri) {
  LoadLinks();
  AddOption(loAutoOpenURI);
  Click(P(kUri));
  Click(P(kWebLink));  // treated as a URI link
  Click(P(kCovered));  // the annotation wins over the URL under it
  EXPECT_EQ(OpenedStrings(),
            (std::vector<QString>{"https://example.com/uri", "https://example.com/plain",
                                  "https://example.com/annot"}));

  // Without the web-link treatment a URL in the text goes to the web-link event only.
  Opened.clear();
  Control->SetLinkOptions({loAutoOpenURI});
  Click(P(kWebLink));
  Click(P(kUri));
  EXPECT_EQ(OpenedStrings(), (std::vector<QString>{"https://example.com/uri"}));
}

TEST_F(LinkTest, WithAutoLaunchTheFileOpensFromTheDocumentsFolder) {
  LoadLinks();
  AddOption(loAutoLaunch);
  EXPECT_EQ(HoverCursor(kLaunch), crHandPoint);
  Click(P(kLaunch));
  ASSERT_EQ(Opened.size(), 1u);
  EXPECT_EQ(Opened[0], QUrl::fromLocalFile(QDir(CORVANE_FIXTURES).filePath("other.pdf")));
}

TEST_F(LinkTest, NoOptionsAndNoHandlersIgnoreLinks) {
  LoadLinks();
  Control->SetLinkOptions({});
  EXPECT_EQ(HoverCursor(kGotoPage3), crIBeam);
  EXPECT_EQ(HoverCursor(kWebLink), crIBeam);
  Click(P(kGotoPage3));
  EXPECT_EQ(Control->PageIndex(), 0);
}

TEST_F(LinkTest, ADragThatStartsOnALinkSelectsAndDoesNotFollowIt) {
  LoadLinks();
  // The label "Goto page 3 XYZ" lies inside link 0.
  const QPoint from = CharCentre(0);
  ASSERT_TRUE(Control->IsAnnotationLinkAt(from.x(), from.y()));
  Drag(from, CharCentre(3));
  EXPECT_EQ(Control->PageIndex(), 0);
  EXPECT_EQ(Control->SelLength(), 4);
}

TEST_F(LinkTest, AnnotationHandlerDecidesByHandled) {
  LoadLinks();
  std::vector<TPdfAnnotationLinkType> seen;
  bool handle = true;
  Control->OnAnnotationLinkClick = [&](TPdfControl& Sender, TPdfLinkInfo& Info, bool& Handled) {
    EXPECT_EQ(&Sender, Control.get());
    EXPECT_FALSE(Handled);
    seen.push_back(Info.LinkType());
    Handled = handle;
  };
  // With a handler every supported link shows the hand.
  EXPECT_EQ(HoverCursor(kRemote), crHandPoint);
  Click(P(kGotoPage3));
  EXPECT_EQ(Control->PageIndex(), 0);
  handle = false;
  Click(P(kGotoPage3));
  EXPECT_EQ(Control->PageIndex(), 2);
  Control->SetPageIndex(0);
  Click(P(kWebLink));
  EXPECT_EQ(seen, (std::vector<TPdfAnnotationLinkType>{altGoto, altGoto, altURI}));
  EXPECT_TRUE(Opened.empty());
}

TEST_F(LinkTest, AHandlerThatClosesTheDocumentStopsTheAction) {
  LoadLinks();
  Control->OnAnnotationLinkClick = [&](TPdfControl& Sender, TPdfLinkInfo&, bool&) {
    Sender.Close();
  };
  Click(P(kGotoPage3));
  EXPECT_EQ(Control->PageCount(), 0);
}

TEST_F(LinkTest, WebLinkHandlerGetsUriLinksUnlessTheyAreOpened) {
  LoadLinks();
  std::vector<QString> urls;
  Control->OnWebLinkClick = [&](TPdfControl&, const QString& Url) { urls.push_back(Url); };
  Click(P(kUri));
  Click(P(kWebLink));
  EXPECT_EQ(urls, (std::vector<QString>{"https://example.com/uri", "https://example.com/plain"}));
  EXPECT_TRUE(Opened.empty());
  AddOption(loAutoOpenURI);
  Click(P(kUri));
  EXPECT_EQ(urls.size(), 2u);
  EXPECT_EQ(OpenedStrings(), (std::vector<QString>{"https://example.com/uri"}));
}

TEST_F(LinkTest, RemoteGotoReplacesTheDocumentAndShowsTheDestination) {
  LoadLinks();
  AddOption(loAutoRemoteGotoReplaceDocument);
  EXPECT_EQ(HoverCursor(kRemote), crHandPoint);
  Click(P(kRemote));
  EXPECT_EQ(Control->PageCount(), 2);
  EXPECT_EQ(Control->PageIndex(), 1);
  EXPECT_EQ(QString::fromStdU16String(Control->CurrentPage()->ReadText(0, 13)), "Remote page 2");
  // The new document reports its form events to the view as the old one did.
  TPdfPage* current = nullptr;
  ASSERT_TRUE(Control->Document().OnFormGetCurrentPage);
  Control->Document().OnFormGetCurrentPage(Control->Document(), current);
  EXPECT_EQ(current, Control->CurrentPage());
}

// The handlers a click runs, callable without Qt's event delivery: an exception must not
// unwind through Qt's widget code in a test (it leaks the event copies Qt makes there).
class TClickableControl : public TPdfControl {
 public:
  void ClickAt(QPoint P) {
    MouseDown(mbLeft, {ssLeft}, P.x(), P.y());
    MouseUp(mbLeft, {}, P.x(), P.y());
  }
};

class RemoteGotoTest : public LinkTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    auto control = std::make_unique<TClickableControl>();
    Clickable = control.get();
    Control = std::move(control);
    Show(800, 1132);
  }
  TClickableControl* Clickable = nullptr;
};

TEST_F(RemoteGotoTest, AMissingFileRaisesAndKeepsTheDocument) {
  const TTempDir dir;
  const std::string copy = dir.Path("links.pdf");
  std::filesystem::copy_file(FixturePath("links.pdf"), copy);
  LoadLinks(copy);
  AddOption(loAutoRemoteGotoReplaceDocument);
  EXPECT_THROW(Clickable->ClickAt(P(kRemote)), EPdfException);
  EXPECT_EQ(Control->PageCount(), 3);
  EXPECT_EQ(Control->PageIndex(), 0);
  EXPECT_EQ(Control->Document().FileName(), copy);
  // The view goes on working.
  Click(P(kGotoPage3));
  EXPECT_EQ(Control->PageIndex(), 2);
}

TEST_F(RemoteGotoTest, FromADocumentWithoutAFileTheWorkingFolderCounts) {
  Load("links.pdf");  // from memory: no file name
  AddOption(loAutoRemoteGotoReplaceDocument);
  const QString saved = QDir::currentPath();
  const TTempDir elsewhere;
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(elsewhere.Path(""))));
  EXPECT_THROW(Clickable->ClickAt(P(kRemote)), EPdfException);
  EXPECT_EQ(Control->PageCount(), 3);
  ASSERT_TRUE(QDir::setCurrent(CORVANE_FIXTURES));
  Click(P(kRemote));
  QDir::setCurrent(saved);
  EXPECT_EQ(Control->PageCount(), 2);
  EXPECT_EQ(Control->PageIndex(), 1);
}

TEST_F(LinkTest, EmbeddedGotoFindsNoAttachmentWithoutAName) {
  LoadLinks();
  AddOption(loAutoEmbeddedGotoReplaceDocument);
  EXPECT_EQ(HoverCursor(kEmbedded), crHandPoint);
  Click(P(kEmbedded));
  EXPECT_EQ(Control->PageCount(), 3);
}

}  // namespace
}  // namespace corvane::test

// What assistive technology reads of the page view: the page's text, the screen place of its
// characters at every zoom and rotation, the selection both ways, the events of a page turn
// and of a selection, and the links as children.
#include <QAccessible>
#include <QElapsedTimer>
#include <QPointer>
#include <functional>
#include <memory>

#include "control/pdf_control_accessible.h"
#include "core/link.h"
#include "input_events.h"

namespace corvane::test {
namespace {

struct TSeenEvent {
  QAccessible::Event Type;
  QObject* Object;
  QString Removed;
  QString Inserted;
  int Start = -1;
  int End = -1;
};

std::vector<TSeenEvent>& Seen() {
  static std::vector<TSeenEvent> seen;
  return seen;
}

void Record(QAccessibleEvent* Event) {
  TSeenEvent e{Event->type(), Event->object(), {}, {}};
  if (Event->type() == QAccessible::TextUpdated) {
    auto* update = static_cast<QAccessibleTextUpdateEvent*>(Event);
    e.Removed = update->textRemoved();
    e.Inserted = update->textInserted();
  } else if (Event->type() == QAccessible::TextSelectionChanged) {
    auto* selection = static_cast<QAccessibleTextSelectionEvent*>(Event);
    e.Start = selection->selectionStart();
    e.End = selection->selectionEnd();
  }
  Seen().push_back(e);
}

class AccessibleTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    Seen().clear();
    SetAccessibleEventSender([](QAccessibleEvent& Event) { Record(&Event); });
    QAccessible::setActive(true);
    Show(800, 1132);
  }
  void TearDown() override {
    QAccessible::setActive(false);
    SetAccessibleEventSender({});
    InputTest::TearDown();
  }

  QAccessibleInterface* View() { return QAccessible::queryAccessibleInterface(Control.get()); }
  QAccessibleTextInterface* Text() { return View()->textInterface(); }
  QString PageText() {
    TPdfPage* page = Control->CurrentPage();
    return QString::fromStdU16String(page->ReadText(0, page->GetCharCount()));
  }
  int Count(QAccessible::Event Type) {
    return static_cast<int>(std::count_if(Seen().begin(), Seen().end(), [&](const TSeenEvent& E) {
      return E.Type == Type && E.Object == Control.get();
    }));
  }
  // Lets Qt deliver events until Done holds or five seconds pass.
  static bool WaitFor(const std::function<bool()>& Done) {
    QElapsedTimer t;
    t.start();
    while (!Done()) {
      if (t.elapsed() > 5000) return false;
      QTest::qWait(10);
    }
    return true;
  }
  static const TSeenEvent& LastUpdate() {
    return *std::find_if(Seen().rbegin(), Seen().rend(),
                         [](const TSeenEvent& E) { return E.Type == QAccessible::TextUpdated; });
  }
  // The first child that is not one of the view's own widgets.
  int FirstLink() {
    QAccessibleInterface* view = View();
    for (int i = 0; i < view->childCount(); ++i)
      if (view->child(i)->role() == QAccessible::Link) return i;
    return view->childCount();
  }
};

// text.pdf: "The quick brown fox ..." starts the page; "quick" is characters 4 to 8.
constexpr int kQuick = 4;
constexpr int kQuickLength = 5;

TEST_F(AccessibleTest, ThePageIsADocumentWhoseTextIsThePagesText) {
  Load("text.pdf");
  QAccessibleInterface* view = View();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->role(), QAccessible::Document);
  EXPECT_EQ(view->text(QAccessible::Name), QStringLiteral("ページ 1 / 1"));
  EXPECT_TRUE(view->state().readOnly);
  EXPECT_TRUE(view->state().focusable);
  ASSERT_NE(Text(), nullptr);
  EXPECT_EQ(Text()->characterCount(), 519);
  EXPECT_EQ(Text()->text(0, Text()->characterCount()), PageText());
  EXPECT_EQ(Text()->text(kQuick, kQuick + kQuickLength), QStringLiteral("quick"));
  // The viewport stays the first child, as before, so that tools find the page's area.
  ASSERT_GE(view->childCount(), 1);
  EXPECT_EQ(view->child(0)->object(), Control->viewport());
  EXPECT_EQ(view->indexOfChild(view->child(0)), 0);
}

TEST_F(AccessibleTest, NameSaysWhichPageOfHowMany) {
  EXPECT_EQ(View()->text(QAccessible::Name), QString());
  EXPECT_EQ(Text()->characterCount(), 0);
  Load("multipage.pdf");
  EXPECT_EQ(View()->text(QAccessible::Name), QStringLiteral("ページ 1 / 4"));
  Control->SetPageIndex(2);
  EXPECT_EQ(View()->text(QAccessible::Name), QStringLiteral("ページ 3 / 4"));
  EXPECT_TRUE(Text()->text(0, -1).startsWith(QStringLiteral("Page 3 of 4")));
  Control->Close();
  EXPECT_EQ(View()->text(QAccessible::Name), QString());
  EXPECT_EQ(Text()->characterCount(), 0);
}

TEST_F(AccessibleTest, BoundariesOfWordsAndLines) {
  Load("text.pdf");
  int start = -1;
  int end = -1;
  EXPECT_EQ(Text()->textAtOffset(kQuick + 2, QAccessible::WordBoundary, &start, &end),
            QStringLiteral("quick"));
  EXPECT_EQ(start, kQuick);
  EXPECT_EQ(end, kQuick + kQuickLength);
  start = end = -1;
  const QString line = Text()->textAtOffset(kQuick, QAccessible::LineBoundary, &start, &end);
  EXPECT_EQ(line.trimmed(), QStringLiteral("The quick brown fox jumps over the lazy dog."));
  EXPECT_EQ(start, 0);
  start = end = -1;
  EXPECT_TRUE(Text()
                  ->textAfterOffset(kQuick, QAccessible::LineBoundary, &start, &end)
                  .startsWith(QStringLiteral("Apple apple APPLE pineapple")));
  start = end = -1;
  EXPECT_EQ(Text()->textAtOffset(kQuick, QAccessible::CharBoundary, &start, &end),
            QStringLiteral("q"));
}

// The union of the screen rectangles of "quick", in the viewport's pixels.
QRect QuickOnView(QAccessibleTextInterface& Text, QWidget& Viewport) {
  QRect word;
  for (int i = kQuick; i < kQuick + kQuickLength; ++i) word |= Text.characterRect(i);
  return word.translated(-Viewport.mapToGlobal(QPoint(0, 0)));
}

int DarkPixels(const QImage& Image, const QRect& R) {
  int dark = 0;
  for (int y = std::max(R.top(), 0); y <= std::min(R.bottom(), Image.height() - 1); ++y)
    for (int x = std::max(R.left(), 0); x <= std::min(R.right(), Image.width() - 1); ++x)
      if (qGray(Image.pixel(x, y)) < 100) ++dark;
  return dark;
}

TEST_F(AccessibleTest, CharacterRectanglesLieOnTheGlyphsAtEveryZoomAndRotation) {
  struct {
    const char* Name;
    TPdfControlScaleMode Mode;
    int Zoom;
    TPdfPageRotation Rotation;
    QPoint Up;  // towards the top of the page on the screen
  } cases[] = {
      {"fit", smFitAuto, 100, prNormal, {0, -1}},
      {"200 %", smZoom, 200, prNormal, {0, -1}},
      {"fit width", smFitWidth, 100, prNormal, {0, -1}},
      {"90 clockwise", smFitAuto, 100, pr90Clockwise, {1, 0}},
      {"180", smFitAuto, 100, pr180, {0, 1}},
      {"90 counter-clockwise", smZoom, 150, pr90CounterClockwide, {-1, 0}},
  };
  Load("text.pdf");
  QRect atFit;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Control->SetScaleMode(c.Mode);
    Control->SetZoomPercentage(c.Zoom);
    Control->SetRotation(c.Rotation);
    // The word in view: the interface scrolls it there, as a screen reader asks.
    Text()->scrollToSubstring(kQuick, kQuick + kQuickLength);
    const QRect word = QuickOnView(*Text(), *Control->viewport());
    ASSERT_TRUE(Control->viewport()->rect().contains(word)) << word.x() << "," << word.y();
    // The line runs across the screen unless the page lies on its side.
    EXPECT_EQ(word.width() > word.height(), c.Up.x() == 0);
    const QImage view = GrabViewport();
    const int inside = DarkPixels(view, word);
    EXPECT_GT(inside, word.width() * word.height() / 10);
    // Nothing is drawn above the first line.
    const QRect above =
        word.translated(c.Up.x() * (word.width() + 2), c.Up.y() * (word.height() + 2));
    EXPECT_EQ(DarkPixels(view, above.intersected(Control->viewport()->rect())), 0);
    // Every character of the word is found at its own rectangle's centre.
    for (int i = kQuick; i < kQuick + kQuickLength; ++i)
      EXPECT_EQ(Text()->offsetAtPoint(Text()->characterRect(i).center()), i) << i;
    if (c.Mode == smFitAuto && c.Rotation == prNormal) atFit = word;
    if (c.Mode == smZoom && c.Zoom == 200) {
      // 200 % of 96 dpi against the fitted page (1132 pixels for 842 points).
      const double ratio = 2.0 * 96 / 72 / (1132.0 / 842);
      EXPECT_NEAR(word.width(), atFit.width() * ratio, 3);
    }
  }
  EXPECT_EQ(Text()->offsetAtPoint(QPoint(-1000, -1000)), -1);
  EXPECT_EQ(Text()->characterRect(-1), QRect());
  EXPECT_EQ(Text()->characterRect(Text()->characterCount()), QRect());
}

TEST_F(AccessibleTest, TheViewsSelectionIsTheAccessibleSelection) {
  Load("text.pdf");
  EXPECT_EQ(Text()->selectionCount(), 0);
  Control->SelectText(kQuick, kQuickLength);
  ASSERT_EQ(Text()->selectionCount(), 1);
  int start = -1;
  int end = -1;
  Text()->selection(0, &start, &end);
  EXPECT_EQ(start, kQuick);
  EXPECT_EQ(end, kQuick + kQuickLength);
  ASSERT_EQ(Count(QAccessible::TextSelectionChanged), 1);
  EXPECT_EQ(Seen().back().Start, kQuick);
  EXPECT_EQ(Seen().back().End, kQuick + kQuickLength);
  Control->ClearSelection();
  EXPECT_EQ(Text()->selectionCount(), 0);
  EXPECT_EQ(Count(QAccessible::TextSelectionChanged), 2);
}

TEST_F(AccessibleTest, ASelectionSetThroughTheInterfaceSelectsInTheViewAndCopies) {
  Load("text.pdf");
  const QString tail = PageText().mid(511);
  ASSERT_TRUE(tail.endsWith(QStringLiteral("the top."))) << tail.toStdString();
  struct {
    const char* Name;
    std::function<void(QAccessibleTextInterface&)> Select;
    QString Expected;
  } cases[] = {
      {"set", [](auto& T) { T.setSelection(0, 10, 15); }, QStringLiteral("brown")},
      {"backwards", [](auto& T) { T.setSelection(0, 15, 10); }, QStringLiteral("brown")},
      {"add replaces", [](auto& T) { T.addSelection(kQuick, kQuick + kQuickLength); },
       QStringLiteral("quick")},
      {"past the end", [](auto& T) { T.setSelection(0, 511, 100000); }, tail},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Select(*Text());
    EXPECT_EQ(Control->SelText(), c.Expected);
    SetClipboardText(QStringLiteral("(marker)"));
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ClipboardText(), c.Expected);
  }
  Text()->removeSelection(0);
  EXPECT_EQ(Control->SelLength(), 0);
  Text()->setSelection(0, 20, 20);
  EXPECT_EQ(Control->SelLength(), 0);
  Text()->setSelection(1, 0, 10);  // the view has one selection only
  EXPECT_EQ(Control->SelLength(), 0);
}

TEST_F(AccessibleTest, APageTurnRenamesAtOnceAndAnnouncesTheTextOnceTurnsRest) {
  Load("multipage.pdf");
  const QString first = Text()->text(0, -1);
  Seen().clear();
  Key(Qt::Key_PageDown);
  ASSERT_EQ(Control->PageIndex(), 1);
  EXPECT_EQ(Count(QAccessible::NameChanged), 1);
  EXPECT_EQ(Count(QAccessible::TextUpdated), 0);
  ASSERT_TRUE(WaitFor([&] { return Count(QAccessible::TextUpdated) == 1; }));
  const TSeenEvent& update = LastUpdate();
  EXPECT_EQ(update.Removed, first);
  EXPECT_EQ(update.Inserted, PageText());
  EXPECT_TRUE(update.Inserted.startsWith(QStringLiteral("Page 2 of 4")));
  EXPECT_EQ(Text()->text(0, -1), update.Inserted);

  // A held key: every turn renames, the text comes once, for the page where the turns end.
  Seen().clear();
  Key(Qt::Key_PageDown);
  Key(Qt::Key_PageDown);
  Key(Qt::Key_PageUp);
  EXPECT_EQ(Count(QAccessible::NameChanged), 3);
  ASSERT_TRUE(WaitFor([&] { return Count(QAccessible::TextUpdated) == 1; }));
  QTest::qWait(400);
  EXPECT_EQ(Count(QAccessible::TextUpdated), 1);
  EXPECT_TRUE(LastUpdate().Inserted.startsWith(QStringLiteral("Page 3 of 4")));
}

TEST_F(AccessibleTest, NothingIsSentWhileNoAssistiveTechnologyListens) {
  Load("multipage.pdf");
  ASSERT_NE(View(), nullptr);
  QAccessible::setActive(false);
  Seen().clear();
  Key(Qt::Key_PageDown);
  Control->SelectText(0, 4);
  QTest::qWait(400);
  EXPECT_TRUE(Seen().empty());
  // Asked afterwards, the interface reads the page shown now.
  EXPECT_TRUE(Text()->text(0, -1).startsWith(QStringLiteral("Page 2 of 4")));
}

TEST_F(AccessibleTest, LinksAreChildrenWithTheirTargetsAndTheyCanBeActivated) {
  Control->LoadFromFile(QString::fromStdString(FixturePath("links.pdf")));
  QAccessibleInterface* view = View();
  const int first = FirstLink();
  // Eleven link annotations and two URLs of the text; the third URL lies under link 10.
  ASSERT_EQ(view->childCount() - first, 13);
  struct {
    int Link;
    const char* Name;
    const char* Target;
  } cases[] = {
      {0, "Dest to page 3 (XYZ)", "ページ 3"},
      {1, "GoTo action to page 2 (Fit)", "ページ 2"},
      {2, "URI action", "https://example.com/uri"},
      {3, "Launch other.pdf", "other.pdf"},
      {8, "Dest to page 2 (FitR)", "ページ 2"},
      {9, "Named dest chapter3", "ページ 3"},
      {10, nullptr, "https://example.com/annot"},
      {11, "https://example.com/plain", "https://example.com/plain"},
      {12, "www.example.org", "http://www.example.org"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Link);
    QAccessibleInterface* link = view->child(first + c.Link);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->role(), QAccessible::Link);
    EXPECT_EQ(link->parent(), view);
    EXPECT_EQ(view->indexOfChild(link), first + c.Link);
    if (c.Name) {
      EXPECT_EQ(link->text(QAccessible::Name), QString::fromUtf8(c.Name));
    }
    EXPECT_EQ(link->text(QAccessible::Description), QString::fromUtf8(c.Target));
    EXPECT_EQ(view->childAt(link->rect().center().x(), link->rect().center().y()), link);
  }
  // Link 0's rectangle is [72 700 272 720] on the page.
  const QRect expected = QRect(At(72, 720), At(272, 700) - QPoint(1, 1))
                             .translated(Control->viewport()->mapToGlobal(QPoint(0, 0)));
  EXPECT_EQ(view->child(first)->rect(), expected);

  QAccessibleInterface* toPage3 = view->child(first);
  ASSERT_NE(toPage3->actionInterface(), nullptr);
  EXPECT_EQ(toPage3->actionInterface()->actionNames(),
            QStringList{QAccessibleActionInterface::pressAction()});
  toPage3->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(WaitFor([&] { return Control->PageIndex() == 2; }));
  // Page 3 has no links; the old children are gone, and were said to go.
  EXPECT_TRUE(std::any_of(Seen().begin(), Seen().end(), [](const TSeenEvent& E) {
    return E.Type == QAccessible::ObjectDestroyed && E.Object == nullptr;
  }));
  EXPECT_EQ(View()->childCount(), FirstLink());
  EXPECT_EQ(FirstLink(), first);
}

TEST_F(AccessibleTest, FormFieldsAreChildrenWithTheirNamesAndValues) {
  Load("forms.pdf");
  QAccessibleInterface* view = View();
  const int first = static_cast<int>(view->childCount()) - 11;
  ASSERT_GE(first, 1);
  struct {
    int Index;
    QAccessible::Role Role;
    const char* Name;
    const char* Value;
    bool Checked;
  } cases[] = {
      {0, QAccessible::EditableText, "Your name", "Alice", false},
      {1, QAccessible::EditableText, "notes", "", false},
      {2, QAccessible::EditableText, "pin", "", false},  // a password is never told
      {3, QAccessible::CheckBox, "agree", "", true},
      {4, QAccessible::RadioButton, "color", "", false},
      {5, QAccessible::RadioButton, "color", "", true},
      {7, QAccessible::ComboBox, "country", "France", false},
      {9, QAccessible::Button, "printbtn", "", false},
      {10, QAccessible::EditableText, "fixed", "locked", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QAccessibleInterface* field = view->child(first + c.Index);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->role(), c.Role);
    EXPECT_EQ(field->text(QAccessible::Name), QString::fromUtf8(c.Name));
    EXPECT_EQ(field->text(QAccessible::Value), QString::fromUtf8(c.Value));
    EXPECT_EQ(bool(field->state().checked), c.Checked);
  }
  EXPECT_TRUE(view->child(first + 2)->state().passwordEdit);
  EXPECT_TRUE(view->child(first + 10)->state().readOnly);
  EXPECT_TRUE(view->child(first)->actionInterface()->actionNames().isEmpty());
}

TEST_F(AccessibleTest, AFieldTakingTheFocusIsTheFocusedChildWithItsLiveValue) {
  Load("forms.pdf");
  QAccessibleInterface* view = View();
  const int first = static_cast<int>(view->childCount()) - 11;
  QAccessibleInterface* name = view->child(first);
  QAccessibleInterface* notes = view->child(first + 1);
  EXPECT_FALSE(name->state().focused);
  EXPECT_NE(view->focusChild(), name);
  Seen().clear();
  // Into "notes" [200 640 400 720], then typing.
  Move(At(300, 680), Qt::NoButton);
  Click(At(300, 680));
  ASSERT_TRUE(Control->FormFieldFocused());
  EXPECT_TRUE(notes->state().focused);
  EXPECT_FALSE(name->state().focused);
  EXPECT_EQ(view->focusChild(), notes);
  EXPECT_TRUE(WaitFor([] {
    return std::any_of(Seen().begin(), Seen().end(), [](const TSeenEvent& E) {
      return E.Type == QAccessible::Focus && E.Object == nullptr;
    });
  }));
  Type(QStringLiteral("Hello"));
  EXPECT_EQ(notes->text(QAccessible::Value), QStringLiteral("Hello"));
  // Into "name": the focus moves with the field.
  Move(At(300, 752), Qt::NoButton);
  Click(At(300, 752));
  EXPECT_EQ(view->focusChild(), name);
  EXPECT_FALSE(notes->state().focused);
  EXPECT_EQ(notes->text(QAccessible::Value), QStringLiteral("Hello"));
}

TEST_F(AccessibleTest, ItemsAfterAnEntryThatIsNoAnnotationAreStillChildren) {
  Load("bad_annots_null.pdf");
  const int first = FirstLink();
  ASSERT_EQ(View()->childCount() - first, 2);
  EXPECT_EQ(View()->child(first)->text(QAccessible::Description), QStringLiteral("ページ 2"));
  EXPECT_EQ(View()->child(first + 1)->text(QAccessible::Name), QStringLiteral("after"));
  EXPECT_EQ(View()->child(first + 1)->text(QAccessible::Value), QStringLiteral("kept"));
}

}  // namespace
}  // namespace corvane::test

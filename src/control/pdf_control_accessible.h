#pragma once
// What assistive technology sees of the page view: the current page as read-only text with the
// screen place of every character, the view's selection both ways, the page's links as
// children that can be activated, and its form fields with their names and values. Nothing here is
// built until an assistive technology asks, and events go out only while one listens.
#include <QAccessibleWidget>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/types.h"

class QTimer;

namespace corvane {

class TMarkupTool;
class TPdfControl;
class TPdfPage;
class TPdfPageStructure;
struct TPdfStructElement;

// Registers the interfaces below with Qt, once per process.
void InstallPdfControlAccessible();

// Replaces how the view's accessibility events go out (tests: Qt drops every event while no
// platform bridge is active); an empty function restores QAccessible::updateAccessibility.
using TAccessibleEventSender = std::function<void(QAccessibleEvent& Event)>;
void SetAccessibleEventSender(TAccessibleEventSender Sender);

// Tells assistive technology, when one listens, that the view's caret stands before character
// CharIndex of the page shown.
void ReportCaretMove(TPdfControl& Control, int CharIndex);
// Tells it that the link with page rectangle Rect took the keyboard focus (nullptr: the page
// itself has it again).
void ReportLinkFocus(TPdfControl& Control, const TPdfRect* Rect);

// The text of one page with its offsets: an offset counts UTF-16 units, PDFium counts
// characters, and a character outside the BMP is two units.
class TAccessiblePageText {
 public:
  TAccessiblePageText() = default;
  // A tagged page (Structure holds elements) reads in its tags' order, each element on a line
  // of its own and its actual text in place of what is drawn.
  explicit TAccessiblePageText(TPdfPage& Page, const TPdfPageStructure* Structure = nullptr);

  const QString& Text() const { return FText; }
  int Length() const { return static_cast<int>(FText.size()); }
  // The offset where character CharIndex starts (the text's length past the last one).
  int OffsetOf(int CharIndex) const;
  // The character the unit at Offset belongs to.
  int CharIndexOf(int Offset) const;

 private:
  QString FText;
  int FCharCount = 0;
  // Offset of each character; empty when every character is one unit.
  std::vector<int> FStarts;
  // Of a text in tag order: the character of each offset (its length too) and the offset of
  // each character (the count too); empty otherwise.
  std::vector<int> FCharOfOffset;
  std::vector<int> FOffsetOfChar;
};

// A link of the page shown (a link annotation or a URL in the text), one of its form fields or
// one of its marks.
struct TAccessiblePageItem {
  TPdfRect Rect;  // page points
  QAccessible::Role Role = QAccessible::Link;
  QString Name;         // a link: the text under it; a field: its name for the user
  QString Description;  // a link: its page number or address
  int Field = -1;       // a form field: its annotation's index on the page
  bool Checkable = false;
  bool ReadOnly = false;
  bool Protected = false;
};

class TPdfControlAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit TPdfControlAccessible(TPdfControl* Control);
  ~TPdfControlAccessible() override;

  QAccessible::Role role() const override;
  QAccessible::State state() const override;
  QString text(QAccessible::Text Kind) const override;
  int childCount() const override;
  QAccessibleInterface* child(int Index) const override;
  int indexOfChild(const QAccessibleInterface* Child) const override;
  QAccessibleInterface* childAt(int X, int Y) const override;
  void* interface_cast(QAccessible::InterfaceType Kind) override;

  // Text interface; offsets as in TAccessiblePageText, rectangles on the screen.
  void selection(int SelectionIndex, int* StartOffset, int* EndOffset) const override;
  int selectionCount() const override;
  void addSelection(int StartOffset, int EndOffset) override;
  void removeSelection(int SelectionIndex) override;
  void setSelection(int SelectionIndex, int StartOffset, int EndOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int Position) override;
  QString text(int StartOffset, int EndOffset) const override;
  int characterCount() const override;
  QRect characterRect(int Offset) const override;
  int offsetAtPoint(const QPoint& Point) const override;
  void scrollToSubstring(int StartIndex, int EndIndex) override;
  QString attributes(int Offset, int* StartOffset, int* EndOffset) const override;

  // The accessible name of a page: "ページ 3 / 120"; empty without pages.
  static QString PageName(int PageIndex, int PageCount);

  // For the children.
  TPdfControl* Control() const;
  const std::vector<TAccessiblePageItem>& Items() const;
  // Screen rectangle of a page rectangle of the page shown.
  QRect ScreenRect(const TPdfRect& PageRect) const;
  // A field item's value as it is now (the text being typed into a focused field; never a
  // password's) and whether it is checked.
  QString FieldValue(const TAccessiblePageItem& Item) const;
  bool FieldChecked(const TAccessiblePageItem& Item) const;
  // The annotation index of the field that has the keyboard focus, or -1.
  int FocusedField() const;

  QAccessibleInterface* focusChild() const override;

  // The caret (caret mode) moved to character CharIndex.
  void CaretMoved(int CharIndex);
  // The link with this page rectangle has the keyboard focus (none: the page has it).
  void LinkFocused(std::optional<TPdfRect> Rect);
  bool IsFocusedLink(const TAccessiblePageItem& Item) const;

 private:
  const TAccessiblePageText& PageText() const;
  // The view's widgets (its viewport first) that are children before the links.
  QList<QWidget*> WidgetChildren() const;
  void PageReplaced();
  void SelectionChanged();
  void FormFieldFocusChanged();
  void AnnounceFocus();
  // Sends the text of the page that is shown now, once page turns have come to rest.
  void AnnounceText();
  // Moves the caret to the page's start where screen readers act on it.
  void AnnounceCaret();
  void DropItems();
  // Tells the assistive technology that the children last handed out are gone.
  void SendItemsGone();
  // Marks were made, changed or removed on Page.
  void MarksChanged(int Page);

  std::unique_ptr<QObject> FWatch;
  QTimer* FSettle = nullptr;  // owned by FWatch
  const TPdfPageStructure* Structure() const;
  mutable std::shared_ptr<TPdfPageStructure> FStructure;
  mutable std::optional<TAccessiblePageText> FText;
  // The text last handed out, removed from the view by the next announcement.
  QString FAnnouncedText;
  mutable std::optional<std::vector<TAccessiblePageItem>> FItems;
  mutable std::vector<QAccessible::Id> FItemIds;
  int FCaret = 0;
  // A caret move was reported since the last page turn.
  bool FCaretReported = false;
  std::optional<TPdfRect> FFocusedLink;
  // Goes before the view's base classes, which may still ask for the children.
  QPointer<TMarkupTool> FMarkupTool;
};

// A link or form field of the page as a child of the view; a link's "press" acts as a click on
// it.
class TPdfPageItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TPdfPageItemAccessible(TPdfControl* Control, int Index);

  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text Kind) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType Kind) override;

  QStringList actionNames() const override;
  void doAction(const QString& ActionName) override;
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  TPdfControlAccessible* Owner() const;
  const TAccessiblePageItem* Item() const;

  QPointer<TPdfControl> FControl;
  int FIndex;
};

}  // namespace corvane

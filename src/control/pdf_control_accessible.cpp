#include "control/pdf_control_accessible.h"

#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <exception>
#include <functional>

#include "control/mark_accessible.h"
#include "control/markup_tool.h"
#include "control/pdf_control.h"
#include "control/scroll_into_view.h"
#include "control/web_link_areas.h"
#include "core/annotation.h"
#include "core/link.h"
#include "core/page.h"
#include "core/page_structure.h"

namespace corvane {

namespace {

// Page turns that follow each other faster than this (a held key) announce only the last page.
constexpr int SettleMs = 150;
// How near a point must be to a character to hit it, in page points (the hover cursor's).
constexpr double HitTolerance = 5.0;

QRect ToQRect(const TRect& R) {
  return QRect(QPoint(std::min(R.Left, R.Right), std::min(R.Top, R.Bottom)),
               QPoint(std::max(R.Left, R.Right) - 1, std::max(R.Top, R.Bottom) - 1));
}

TPoint Centre(const TRect& R) {
  return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
}

void FieldItem(const TPdfFormField& Field, TAccessiblePageItem& Item) {
  // The field's name for the user (its tool tip) before the name it has in the form.
  Item.Name = QString::fromStdU16String(Field.AlternateName());
  if (Item.Name.isEmpty()) Item.Name = QString::fromStdU16String(Field.Name());
  Item.ReadOnly = Field.ReadOnly();
  Item.Protected = Field.Flags().contains(fffTextPassword);
  switch (Field.FieldType()) {
    case fftTextField:
    case fftXfaTextField:
      Item.Role = QAccessible::EditableText;
      break;
    case fftCheckBox:
    case fftXFACheckBox:
      Item.Role = QAccessible::CheckBox;
      break;
    case fftRadioButton:
      Item.Role = QAccessible::RadioButton;
      break;
    case fftComboBox:
    case fftXFAComboBox:
      Item.Role = QAccessible::ComboBox;
      break;
    case fftListBox:
    case fftXFAListBox:
      Item.Role = QAccessible::List;
      break;
    default:
      Item.Role = QAccessible::Button;
      break;
  }
  Item.Checkable = Item.Role == QAccessible::CheckBox || Item.Role == QAccessible::RadioButton;
}

QAccessible::Role StructRole(const TPdfStructElement& Element) {
  const std::u16string& type = Element.Type;
  if (Element.HeadingLevel() > 0 || type == u"H") return QAccessible::Heading;
  if (type == u"P") return QAccessible::Paragraph;
  if (type == u"L") return QAccessible::List;
  if (type == u"Table") return QAccessible::Table;
  if (type == u"Figure") return QAccessible::Graphic;
  return QAccessible::NoRole;
}

// An element's words (its actual text where it has one) and the box of its characters.
void StructContent(TPdfPage& Page, const TPdfPageStructure& Structure,
                   const TPdfStructElement& Element, QString& Text, std::optional<TPdfRect>& Box) {
  if (Element.Box) Box = Box ? Union(*Box, *Element.Box) : *Element.Box;
  if (!Element.ActualText.empty()) {
    Text += QString::fromStdU16String(Element.ActualText) + QLatin1Char(' ');
  } else {
    for (int c : Element.Chars) Text += QString::fromStdU16String(Structure.CharText(Page, c));
    if (!Element.Chars.empty()) Text += QLatin1Char(' ');
  }
  for (const TPdfStructElement& child : Element.Children)
    StructContent(Page, Structure, child, Text, Box);
}

// The headings, paragraphs, lists, tables and figures of a tagged page, outermost only.
void AddStructItems(TPdfPage& Page, const TPdfPageStructure& Structure,
                    const TPdfStructElement& Element, std::vector<TAccessiblePageItem>& Items) {
  const QAccessible::Role role = StructRole(Element);
  if (role == QAccessible::NoRole) {
    for (const TPdfStructElement& child : Element.Children)
      AddStructItems(Page, Structure, child, Items);
    return;
  }
  TAccessiblePageItem item;
  item.Role = role;
  QString text;
  std::optional<TPdfRect> box;
  StructContent(Page, Structure, Element, text, box);
  if (box) item.Rect = *box;
  item.Name = text.simplified();
  if (role == QAccessible::Graphic && !Element.AltText.empty())
    item.Name = QString::fromStdU16String(Element.AltText);
  // Qt has no heading level of its own before 6.8: it is told in the description.
  if (Element.HeadingLevel() > 0)
    item.Description = QStringLiteral("レベル %1").arg(Element.HeadingLevel());
  Items.push_back(item);
}

QString LinkTarget(TPdfAnnotation& Link) {
  switch (Link.LinkType()) {
    case altGoto: {
      std::unique_ptr<TPdfLinkGotoDestination> destination;
      if (Link.GetLinkGotoDestination(destination, nullptr))
        return QStringLiteral("ページ %1").arg(destination->PageIndex() + 1);
      return {};
    }
    case altURI:
      return QString::fromStdU16String(Link.LinkUri());
    case altRemoteGoto:
    case altLaunch:
      return QString::fromStdU16String(Link.LinkFileName());
    default:
      return {};
  }
}

// Assistive technology asks from the event loop, where a failure of the page has nowhere to go:
// it gets the empty answer instead. The view itself still reports the failure when it paints.
template <typename TResult, typename TRead>
TResult Guarded(TResult Fallback, TRead&& Read) {
  try {
    return Read();
  } catch (const std::exception&) {
    return Fallback;
  }
}

// Whether an assistive technology listens: the platform says so, and tells every change to
// the activation observers (where a test can also switch it).
class TListening : public QAccessible::ActivationObserver {
 public:
  void accessibilityActiveChanged(bool Active) override { FActive = Active; }
  bool Active() const { return FActive || QAccessible::isActive(); }

 private:
  bool FActive = false;
};

TListening& Listening() {
  static TListening listening;
  return listening;
}

bool Listens() {
  return Listening().Active();
}

TAccessibleEventSender& EventSender() {
  static TAccessibleEventSender sender;
  return sender;
}

void Send(QAccessibleEvent& Event) {
  if (const TAccessibleEventSender& sender = EventSender())
    sender(Event);
  else
    QAccessible::updateAccessibility(&Event);
}

QAccessibleInterface* Factory(const QString& ClassName, QObject* Object) {
  if (ClassName != QLatin1String(TPdfControl::staticMetaObject.className())) return nullptr;
  auto* control = qobject_cast<TPdfControl*>(Object);
  return control ? new TPdfControlAccessible(control) : nullptr;
}

}  // namespace

void InstallPdfControlAccessible() {
  static const bool installed = [] {
    QAccessible::installFactory(&Factory);
    QAccessible::installActivationObserver(&Listening());
    return true;
  }();
  (void)installed;
}

void SetAccessibleEventSender(TAccessibleEventSender Sender) {
  EventSender() = std::move(Sender);
}

void ReportCaretMove(TPdfControl& Control, int CharIndex) {
  if (!Listens()) return;
  if (auto* view =
          dynamic_cast<TPdfControlAccessible*>(QAccessible::queryAccessibleInterface(&Control)))
    view->CaretMoved(CharIndex);
}

void ReportLinkFocus(TPdfControl& Control, const TPdfRect* Rect) {
  if (!Listens()) return;
  if (auto* view =
          dynamic_cast<TPdfControlAccessible*>(QAccessible::queryAccessibleInterface(&Control)))
    view->LinkFocused(Rect ? std::optional<TPdfRect>(*Rect) : std::optional<TPdfRect>());
}

// ---------------------------------------------------------------------------

TAccessiblePageText::TAccessiblePageText(TPdfPage& Page, const TPdfPageStructure* Structure) {
  FCharCount = std::max(Page.GetCharCount(), 0);
  if (Structure != nullptr && Structure->Tagged()) {
    FOffsetOfChar.assign(FCharCount + 1, -1);
    // Each element's own text, then its children's, on lines of their own.
    std::function<void(const TPdfStructElement&)> add = [&](const TPdfStructElement& E) {
      const bool own = !E.ActualText.empty() || !E.Chars.empty();
      if (own && !FText.isEmpty() && !FText.endsWith(QLatin1Char('\n'))) {
        FText += QLatin1Char('\n');
        FCharOfOffset.push_back(E.Chars.empty() ? FCharCount : E.Chars.front());
      }
      if (!E.ActualText.empty()) {
        for (int c : E.Chars)
          if (FOffsetOfChar[c] < 0) FOffsetOfChar[c] = Length();
        const QString actual = QString::fromStdU16String(E.ActualText);
        FText += actual;
        FCharOfOffset.insert(FCharOfOffset.end(), actual.size(),
                             E.Chars.empty() ? FCharCount : E.Chars.front());
      } else {
        for (int c : E.Chars) {
          if (FOffsetOfChar[c] >= 0) continue;
          FOffsetOfChar[c] = Length();
          const QString unit = QString::fromStdU16String(Structure->CharText(Page, c));
          FText += unit;
          FCharOfOffset.insert(FCharOfOffset.end(), unit.size(), c);
        }
      }
      for (const TPdfStructElement& child : E.Children) add(child);
    };
    for (const TPdfStructElement& e : Structure->Elements()) add(e);
    // What no tag holds follows, in page order.
    for (int c = 0; c < FCharCount; ++c) {
      if (FOffsetOfChar[c] >= 0) continue;
      FOffsetOfChar[c] = Length();
      const QString unit = QString::fromStdU16String(Structure->CharText(Page, c));
      FText += unit;
      FCharOfOffset.insert(FCharOfOffset.end(), unit.size(), c);
    }
    FOffsetOfChar[FCharCount] = Length();
    FCharOfOffset.push_back(FCharCount);
    return;
  }
  FText = QString::fromStdU16String(Page.ReadText(0, FCharCount));
  if (FText.size() == FCharCount) return;
  FStarts.reserve(FCharCount);
  int pos = 0;
  for (int i = 0; i < FCharCount; ++i) {
    FStarts.push_back(std::min(pos, Length()));
    const bool pair =
        pos + 1 < Length() && FText[pos].isHighSurrogate() && FText[pos + 1].isLowSurrogate();
    pos += pair ? 2 : 1;
  }
}

int TAccessiblePageText::OffsetOf(int CharIndex) const {
  if (!FOffsetOfChar.empty()) return FOffsetOfChar[std::clamp(CharIndex, 0, FCharCount)];
  if (CharIndex <= 0) return 0;
  if (CharIndex >= FCharCount) return Length();
  return FStarts.empty() ? CharIndex : FStarts[CharIndex];
}

int TAccessiblePageText::CharIndexOf(int Offset) const {
  if (!FCharOfOffset.empty()) return FCharOfOffset[std::clamp(Offset, 0, Length())];
  if (Offset <= 0) return 0;
  if (FStarts.empty()) return std::min(Offset, FCharCount);
  if (Offset >= Length()) return FCharCount;
  return static_cast<int>(std::upper_bound(FStarts.begin(), FStarts.end(), Offset) -
                          FStarts.begin()) -
         1;
}

// ---------------------------------------------------------------------------

TPdfControlAccessible::TPdfControlAccessible(TPdfControl* Control)
    : QAccessibleWidget(Control, QAccessible::Document), FWatch(std::make_unique<QObject>()) {
  FSettle = new QTimer(FWatch.get());
  FSettle->setSingleShot(true);
  FSettle->setInterval(SettleMs);
  QObject::connect(FSettle, &QTimer::timeout, FWatch.get(), [this] { AnnounceText(); });
  QObject::connect(Control, &TPdfControl::PageReplaced, FWatch.get(), [this] { PageReplaced(); });
  QObject::connect(Control, &TPdfControl::SelectionChanged, FWatch.get(),
                   [this] { SelectionChanged(); });
  QObject::connect(Control, &TPdfControl::FormFieldFocusChanged, FWatch.get(),
                   [this] { FormFieldFocusChanged(); });
  FMarkupTool = &Control->MarkupTool();
  QObject::connect(FMarkupTool, &TMarkupTool::MarksChanged, FWatch.get(),
                   [this](int Page) { MarksChanged(Page); });
}

// The link children stay with Qt's registry, which ends them at exit; without the view they
// report themselves invalid. (The registry may itself be going when this runs.)
TPdfControlAccessible::~TPdfControlAccessible() = default;

TPdfControl* TPdfControlAccessible::Control() const {
  return static_cast<TPdfControl*>(widget());
}

QString TPdfControlAccessible::PageName(int PageIndex, int PageCount) {
  if (PageCount <= 0) return {};
  return QStringLiteral("ページ %1 / %2").arg(PageIndex + 1).arg(PageCount);
}

QAccessible::Role TPdfControlAccessible::role() const {
  return QAccessible::Document;
}

QAccessible::State TPdfControlAccessible::state() const {
  QAccessible::State s = QAccessibleWidget::state();
  s.readOnly = true;
  s.multiLine = true;
  s.selectableText = true;
  return s;
}

QString TPdfControlAccessible::text(QAccessible::Text Kind) const {
  if (Kind == QAccessible::Name && Control()->accessibleName().isEmpty())
    return PageName(Control()->PageIndex(), Control()->PageCount());
  return QAccessibleWidget::text(Kind);
}

void* TPdfControlAccessible::interface_cast(QAccessible::InterfaceType Kind) {
  if (Kind == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(Kind);
}

// --- Children: the view's own widgets, then the links.

QList<QWidget*> TPdfControlAccessible::WidgetChildren() const {
  QList<QWidget*> widgets{Control()->viewport()};
  for (QObject* object : Control()->children()) {
    auto* w = qobject_cast<QWidget*>(object);
    if (w != nullptr && w != Control()->viewport() && !w->isWindow()) widgets << w;
  }
  return widgets;
}

const std::vector<TAccessiblePageItem>& TPdfControlAccessible::Items() const {
  if (FItems) return *FItems;
  FItems.emplace();
  TPdfPage* page = Control()->CurrentPage();
  if (page == nullptr) return *FItems;
  auto textAt = [page](const TPdfRect& R) {
    return QString::fromStdU16String(page->GetTextAt(R)).simplified();
  };
  try {
    if (const TPdfPageStructure* structure = Structure())
      for (const TPdfStructElement& element : structure->Elements())
        AddStructItems(*page, *structure, element, *FItems);
    TPdfAnnotationList& annotations = page->Annotations();
    const int count = annotations.Count();
    for (int i = 0; i < count; ++i) {
      TPdfAnnotation* annotation = annotations.TryItems(i);
      if (annotation == nullptr) continue;
      TAccessiblePageItem item;
      item.Rect = annotation->AnnotationRect();
      if (annotation->IsLink()) {
        item.Name = textAt(item.Rect);
        item.Description = LinkTarget(*annotation);
      } else if (annotation->IsFormField()) {
        FieldItem(annotation->FormField(), item);
        item.Field = i;
      } else {
        continue;
      }
      FItems->push_back(item);
    }
    const TPdfPageWebLinksInfo web(page);
    for (const TWebLinkArea& area : WebLinkAreas(*page, web)) {
      TAccessiblePageItem item;
      item.Rect = area.Rect;
      item.Name = textAt(area.Rect);
      item.Description = QString::fromStdU16String(web.GetURL(area.Index));
      FItems->push_back(item);
    }
    if (FMarkupTool) AddMarkItems(*FMarkupTool, Control()->PageIndex(), *FItems);
  } catch (const std::exception&) {
    // See Guarded: the items found so far stay.
  }
  return *FItems;
}

QString TPdfControlAccessible::FieldValue(const TAccessiblePageItem& Item) const {
  TPdfPage* page = Control()->CurrentPage();
  if (page == nullptr || Item.Field < 0 || Item.Protected || Item.Checkable ||
      Item.Role == QAccessible::Button)
    return {};
  return Guarded(QString(), [&] {
    if (Item.Role == QAccessible::EditableText && FocusedField() == Item.Field)
      return QString::fromStdU16String(page->FormGetFocusedText());
    TPdfAnnotation* annotation = page->Annotations().TryItems(Item.Field);
    return annotation && annotation->IsFormField()
               ? QString::fromStdU16String(annotation->FormField().Value())
               : QString();
  });
}

bool TPdfControlAccessible::FieldChecked(const TAccessiblePageItem& Item) const {
  TPdfPage* page = Control()->CurrentPage();
  if (page == nullptr || !Item.Checkable) return false;
  return Guarded(false, [&] {
    TPdfAnnotation* annotation = page->Annotations().TryItems(Item.Field);
    return annotation && annotation->IsFormField() && annotation->FormField().Checked();
  });
}

int TPdfControlAccessible::FocusedField() const {
  TPdfPage* page = Control()->CurrentPage();
  if (page == nullptr) return -1;
  return Guarded(-1, [page] { return page->Annotations().FocusedIndex(); });
}

QAccessibleInterface* TPdfControlAccessible::focusChild() const {
  const int field = FocusedField();
  if (field >= 0 || FFocusedLink) {
    const int widgets = static_cast<int>(WidgetChildren().size());
    for (int i = 0; i < static_cast<int>(Items().size()); ++i)
      if ((field >= 0 && Items()[i].Field == field) || IsFocusedLink(Items()[i]))
        return child(widgets + i);
  }
  return QAccessibleWidget::focusChild();
}

bool TPdfControlAccessible::IsFocusedLink(const TAccessiblePageItem& Item) const {
  return FFocusedLink && Item.Role == QAccessible::Link && Item.Rect == *FFocusedLink;
}

void TPdfControlAccessible::LinkFocused(std::optional<TPdfRect> Rect) {
  FFocusedLink = Rect;
  AnnounceFocus();
}

int TPdfControlAccessible::childCount() const {
  return static_cast<int>(WidgetChildren().size() + Items().size());
}

QAccessibleInterface* TPdfControlAccessible::child(int Index) const {
  const QList<QWidget*> widgets = WidgetChildren();
  if (Index < 0) return nullptr;
  if (Index < widgets.size()) return QAccessible::queryAccessibleInterface(widgets[Index]);
  const int link = Index - static_cast<int>(widgets.size());
  if (link >= static_cast<int>(Items().size())) return nullptr;
  if (FItemIds.size() < Items().size()) FItemIds.resize(Items().size(), 0);
  if (FItemIds[link] == 0)
    FItemIds[link] =
        QAccessible::registerAccessibleInterface(new TPdfPageItemAccessible(Control(), link));
  return QAccessible::accessibleInterface(FItemIds[link]);
}

int TPdfControlAccessible::indexOfChild(const QAccessibleInterface* Child) const {
  if (Child == nullptr) return -1;
  const QList<QWidget*> widgets = WidgetChildren();
  if (Child->object() != nullptr)
    return static_cast<int>(widgets.indexOf(qobject_cast<QWidget*>(Child->object())));
  for (size_t i = 0; i < FItemIds.size(); ++i)
    if (FItemIds[i] != 0 && QAccessible::accessibleInterface(FItemIds[i]) == Child)
      return static_cast<int>(widgets.size() + i);
  return -1;
}

QAccessibleInterface* TPdfControlAccessible::childAt(int X, int Y) const {
  // Links lie over the viewport.
  const int widgets = static_cast<int>(WidgetChildren().size());
  for (int i = 0; i < static_cast<int>(Items().size()); ++i)
    if (ScreenRect(Items()[i].Rect).contains(X, Y)) return child(widgets + i);
  for (int i = widgets - 1; i >= 0; --i) {
    QAccessibleInterface* c = child(i);
    if (c != nullptr && c->rect().contains(X, Y)) return c;
  }
  return nullptr;
}

void TPdfControlAccessible::DropItems() {
  for (QAccessible::Id id : FItemIds)
    if (id != 0) QAccessible::deleteAccessibleInterface(id);
  FItemIds.clear();
  FItems.reset();
}

QRect TPdfControlAccessible::ScreenRect(const TPdfRect& PageRect) const {
  const QRect r = ToQRect(Control()->PageToDevice(PageRect));
  return r.translated(Control()->viewport()->mapToGlobal(QPoint(0, 0)));
}

// --- Text.

const TPdfPageStructure* TPdfControlAccessible::Structure() const {
  if (!FStructure) {
    TPdfPage* page = Control()->CurrentPage();
    FStructure = Guarded(std::shared_ptr<TPdfPageStructure>(), [page] {
      return page ? std::make_shared<TPdfPageStructure>(*page) : nullptr;
    });
  }
  return FStructure.get();
}

const TAccessiblePageText& TPdfControlAccessible::PageText() const {
  if (!FText) {
    TPdfPage* page = Control()->CurrentPage();
    FText = Guarded(TAccessiblePageText(), [this, page] {
      return page ? TAccessiblePageText(*page, Structure()) : TAccessiblePageText();
    });
  }
  return *FText;
}

QString TPdfControlAccessible::text(int StartOffset, int EndOffset) const {
  const QString& all = PageText().Text();
  if (EndOffset < 0 || EndOffset > all.size()) EndOffset = static_cast<int>(all.size());
  StartOffset = std::clamp(StartOffset, 0, EndOffset);
  return all.mid(StartOffset, EndOffset - StartOffset);
}

int TPdfControlAccessible::characterCount() const {
  return PageText().Length();
}

QRect TPdfControlAccessible::characterRect(int Offset) const {
  TPdfPage* page = Control()->CurrentPage();
  if (page == nullptr || Offset < 0 || Offset >= characterCount()) return {};
  const int index = PageText().CharIndexOf(Offset);
  return Guarded(QRect(), [&] { return ScreenRect(page->GetCharBox(index)); });
}

int TPdfControlAccessible::offsetAtPoint(const QPoint& Point) const {
  TPdfPage* page = Control()->CurrentPage();
  if (page == nullptr) return -1;
  const QPoint at = Control()->viewport()->mapFromGlobal(Point);
  // The middle of the pixel: a glyph narrower than two pixels may miss its corner.
  const TPdfPoint corner = Control()->DeviceToPage(at.x(), at.y());
  const TPdfPoint opposite = Control()->DeviceToPage(at.x() + 1, at.y() + 1);
  const TPdfPoint pt{(corner.X + opposite.X) / 2, (corner.Y + opposite.Y) / 2};
  const int index = Guarded(-1, [&] {
    int found = page->GetCharIndexAt(pt.X, pt.Y, HitTolerance, HitTolerance);
    // PDFium hits the loose box of a character, which can reach over a narrow neighbour
    // ("i" after "u"): of the glyph boxes around that hold the point, the one whose middle
    // is nearest wins.
    double best = -1;
    const int first = std::max(found - 2, 0);
    const int last = std::min(found + 2, page->GetCharCount() - 1);
    for (int i = first; found >= 0 && i <= last; ++i) {
      const TPdfRect box = page->GetCharBox(i);
      if (!box.PtIn(pt)) continue;
      const double dx = (box.Left + box.Right) / 2 - pt.X;
      const double dy = (box.Top + box.Bottom) / 2 - pt.Y;
      if (best < 0 || dx * dx + dy * dy < best) {
        best = dx * dx + dy * dy;
        found = i;
      }
    }
    return found;
  });
  return index < 0 ? -1 : PageText().OffsetOf(index);
}

int TPdfControlAccessible::selectionCount() const {
  return Control()->SelLength() > 0 ? 1 : 0;
}

void TPdfControlAccessible::selection(int SelectionIndex, int* StartOffset, int* EndOffset) const {
  *StartOffset = 0;
  *EndOffset = 0;
  if (SelectionIndex != 0 || selectionCount() == 0) return;
  const int start = Control()->SelStart();
  *StartOffset = PageText().OffsetOf(start);
  *EndOffset = PageText().OffsetOf(start + Control()->SelLength());
}

void TPdfControlAccessible::setSelection(int SelectionIndex, int StartOffset, int EndOffset) {
  if (SelectionIndex != 0) return;
  if (StartOffset > EndOffset) std::swap(StartOffset, EndOffset);
  const TAccessiblePageText& t = PageText();
  const int first = t.CharIndexOf(std::clamp(StartOffset, 0, t.Length()));
  const int end = t.CharIndexOf(std::clamp(EndOffset, 0, t.Length()));
  if (end <= first)
    Control()->ClearSelection();
  else
    Control()->SelectText(first, end - first);
}

void TPdfControlAccessible::addSelection(int StartOffset, int EndOffset) {
  // The view holds one selection: a new one replaces it.
  setSelection(0, StartOffset, EndOffset);
}

void TPdfControlAccessible::removeSelection(int SelectionIndex) {
  if (SelectionIndex == 0) Control()->ClearSelection();
}

int TPdfControlAccessible::cursorPosition() const {
  return FCaret;
}

void TPdfControlAccessible::setCursorPosition(int Position) {
  FCaret = std::clamp(Position, 0, characterCount());
  scrollToSubstring(FCaret, FCaret + 1);
  if (Listens()) {
    QAccessibleTextCursorEvent event(Control(), FCaret);
    Send(event);
  }
}

void TPdfControlAccessible::scrollToSubstring(int StartIndex, int EndIndex) {
  TPdfPage* page = Control()->CurrentPage();
  if (page == nullptr) return;
  const TAccessiblePageText& t = PageText();
  const int first = t.CharIndexOf(std::clamp(std::min(StartIndex, EndIndex), 0, t.Length()));
  const int last = std::max(first, t.CharIndexOf(std::max(StartIndex, EndIndex)) - 1);
  QRect target;
  Guarded(0, [&] {
    for (int i = first; i <= last && i < page->GetCharCount(); ++i)
      target |= ToQRect(Control()->PageToDevice(page->GetCharBox(i)));
    return 0;
  });
  ScrollIntoView(*Control(), target);
}

QString TPdfControlAccessible::attributes(int Offset, int* StartOffset, int* EndOffset) const {
  (void)Offset;
  *StartOffset = 0;
  *EndOffset = characterCount();
  return {};
}

// --- Events.

void TPdfControlAccessible::CaretMoved(int CharIndex) {
  FCaret = PageText().OffsetOf(CharIndex);
  // The first move on a new page may land on the offset of the old page's caret, which Orca
  // would take for no move.
  const bool newPage = !FCaretReported;
  FCaretReported = true;
  if (!Listens()) return;
  if (newPage) {
    // The caret crossed to this page: its text goes out now, not once turns rest, where it
    // would land among the caret's next moves and selections.
    if (FSettle->isActive()) {
      FSettle->stop();
      AnnounceText();
    }
    AnnounceCaret();
    return;
  }
  QAccessibleTextCursorEvent event(Control(), FCaret);
  Send(event);
}

void TPdfControlAccessible::PageReplaced() {
  if (FText) FAnnouncedText = FText->Text();
  FText.reset();
  FStructure.reset();
  FCaret = 0;
  FCaretReported = false;
  FFocusedLink.reset();
  if (!Listens()) {
    DropItems();
    return;
  }
  SendItemsGone();
  DropItems();
  QAccessibleEvent renamed(Control(), QAccessible::NameChanged);
  Send(renamed);
  FSettle->start();
}

void TPdfControlAccessible::SendItemsGone() {
  for (QAccessible::Id id : FItemIds) {
    QAccessibleInterface* item = id != 0 ? QAccessible::accessibleInterface(id) : nullptr;
    if (item == nullptr) continue;
    QAccessibleEvent gone(item, QAccessible::ObjectDestroyed);
    Send(gone);
  }
}

void TPdfControlAccessible::MarksChanged(int Page) {
  if (Page != Control()->PageIndex()) return;
  const bool listens = Listens();
  if (listens) SendItemsGone();
  DropItems();
  if (!listens) return;
  QAccessibleEvent reordered(Control(), QAccessible::ObjectReorder);
  Send(reordered);
}

void TPdfControlAccessible::AnnounceText() {
  if (!Listens()) return;
  const QString now = PageText().Text();
  QAccessibleTextUpdateEvent event(Control(), 0, FAnnouncedText, now);
  FAnnouncedText = now;
  Send(event);
  if (!FCaretReported) AnnounceCaret();
}

// Screen readers drop the name-change event of a page turn (Qt's bridge sends it in a shape
// Orca cannot speak) and give the text's replacement no cause to speak: a caret that moves
// after a page key makes them read the line it lands on. Orca ignores a caret event at the
// offset it saw last, and the caret stood at the start of the previous page too; it also
// skips an event when a newer one of the same object waits. So one event goes out, saying
// "no caret" (-1, which Qt's bridge reads from cursorPosition() as it sends); the reader then
// asks for the caret and finds it at the new page's start.
void TPdfControlAccessible::AnnounceCaret() {
  const int caret = FCaret;
  FCaret = -1;
  QAccessibleTextCursorEvent event(Control(), -1);
  Send(event);
  FCaret = caret;
}

void TPdfControlAccessible::FormFieldFocusChanged() {
  if (!Listens()) return;
  // PDFium reports the focus before it records it: look once its call has returned.
  QMetaObject::invokeMethod(
      FWatch.get(), [this] { AnnounceFocus(); }, Qt::QueuedConnection);
}

void TPdfControlAccessible::AnnounceFocus() {
  if (!Listens()) return;
  QAccessibleInterface* focused = focusChild();
  if (focused == nullptr || focused->object() != nullptr) {
    // Back to the page itself.
    QAccessibleEvent event(Control(), QAccessible::Focus);
    Send(event);
  } else {
    QAccessibleEvent event(focused, QAccessible::Focus);
    Send(event);
  }
}

void TPdfControlAccessible::SelectionChanged() {
  if (!Listens()) return;
  int start = 0;
  int end = 0;
  selection(0, &start, &end);
  if (end > start) FCaret = end;
  QAccessibleTextSelectionEvent event(Control(), start, end);
  event.setCursorPosition(FCaret);
  Send(event);
}

// ---------------------------------------------------------------------------

TPdfPageItemAccessible::TPdfPageItemAccessible(TPdfControl* Control, int Index)
    : FControl(Control), FIndex(Index) {}

TPdfControlAccessible* TPdfPageItemAccessible::Owner() const {
  if (FControl.isNull()) return nullptr;
  return dynamic_cast<TPdfControlAccessible*>(QAccessible::queryAccessibleInterface(FControl));
}

const TAccessiblePageItem* TPdfPageItemAccessible::Item() const {
  TPdfControlAccessible* owner = Owner();
  if (owner == nullptr || FIndex >= static_cast<int>(owner->Items().size())) return nullptr;
  return &owner->Items()[FIndex];
}

bool TPdfPageItemAccessible::isValid() const {
  return Item() != nullptr;
}

QWindow* TPdfPageItemAccessible::window() const {
  return FControl ? FControl->window()->windowHandle() : nullptr;
}

QAccessibleInterface* TPdfPageItemAccessible::parent() const {
  return Owner();
}

QAccessible::Role TPdfPageItemAccessible::role() const {
  const TAccessiblePageItem* item = Item();
  return item ? item->Role : QAccessible::NoRole;
}

QString TPdfPageItemAccessible::text(QAccessible::Text Kind) const {
  const TAccessiblePageItem* item = Item();
  if (item == nullptr) return {};
  switch (Kind) {
    case QAccessible::Name:
      return item->Name.isEmpty() ? item->Description : item->Name;
    case QAccessible::Description:
      return item->Description;
    case QAccessible::Value:
      return Owner()->FieldValue(*item);
    default:
      return {};
  }
}

QRect TPdfPageItemAccessible::rect() const {
  const TAccessiblePageItem* item = Item();
  return item ? Owner()->ScreenRect(item->Rect) : QRect();
}

QAccessible::State TPdfPageItemAccessible::state() const {
  QAccessible::State s;
  if (const TAccessiblePageItem* item = Item()) {
    s.linked = item->Role == QAccessible::Link;
    s.checkable = item->Checkable;
    s.checked = Owner()->FieldChecked(*item);
    s.focusable = item->Field >= 0 || item->Role == QAccessible::Link;
    s.focused = (item->Field >= 0 && Owner()->FocusedField() == item->Field) ||
                Owner()->IsFocusedLink(*item);
    s.readOnly = item->ReadOnly;
    s.passwordEdit = item->Protected;
  }
  if (FControl) {
    const QRect visible(FControl->viewport()->mapToGlobal(QPoint(0, 0)),
                        FControl->viewport()->size());
    if (!visible.intersects(rect())) s.offscreen = true;
    if (!FControl->isVisible()) s.invisible = true;
  }
  return s;
}

void* TPdfPageItemAccessible::interface_cast(QAccessible::InterfaceType Kind) {
  return Kind == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                              : nullptr;
}

QStringList TPdfPageItemAccessible::actionNames() const {
  const TAccessiblePageItem* item = Item();
  if (item == nullptr || item->Role != QAccessible::Link) return {};
  return {pressAction()};
}

void TPdfPageItemAccessible::doAction(const QString& ActionName) {
  const TAccessiblePageItem* item = Item();
  if (item == nullptr || item->Role != QAccessible::Link || ActionName != pressAction()) return;
  const TPoint at = Centre(FControl->PageToDevice(item->Rect));
  // Later, as a click would come: the click can turn the page, which ends this object.
  QMetaObject::invokeMethod(
      FControl.data(), [control = FControl, at] { control->LinkClick(at.X, at.Y); },
      Qt::QueuedConnection);
}

}  // namespace corvane

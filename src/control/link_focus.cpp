#include "control/link_focus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <exception>

#include "control/pdf_control.h"
#include "control/pdf_control_accessible.h"
#include "control/scroll_into_view.h"
#include "control/web_link_areas.h"
#include "core/annotation.h"
#include "core/link.h"
#include "core/page.h"

namespace corvane {

namespace {

// Space between a link's rectangle and its focus frame, in pixels.
constexpr int FrameMargin = 2;

// A dotted frame around the focused link, over the page; mouse clicks pass through it.
class TFocusFrame : public QWidget {
 public:
  explicit TFocusFrame(QWidget* Parent) : QWidget(Parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }
  bool Night = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QPen pen(Night ? Qt::white : Qt::black, 1, Qt::DotLine);
    p.setPen(pen);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    pen.setColor(Night ? Qt::black : Qt::white);
    pen.setDashOffset(1);
    p.setPen(pen);
    p.drawRect(rect().adjusted(1, 1, -2, -2));
  }
};

}  // namespace

// The view installs the event filter, in its order of the tools.
TLinkFocus::TLinkFocus(TPdfControl& Control) : QObject(nullptr), FControl(Control) {
  connect(&Control, &TPdfControl::PageReplaced, this, [this] {
    const bool had = FIndex >= 0;
    FPage = FControl.PageIndex();
    FLinks.reset();
    FIndex = -1;
    if (FFrame) FFrame->hide();
    // The focus goes back from the link to the page, which now shows the link's target.
    if (had) ReportLinkFocus(FControl, nullptr);
  });
  // A turn changes the view before it replaces the page: the focused link is then still one
  // of the page left, and must not pull the new page to its place.
  connect(&Control, &TPdfControl::ViewChanged, this, [this] {
    if (FIndex >= 0 && FControl.PageIndex() == FPage) Show();
  });
}

TLinkFocus::~TLinkFocus() = default;

void TLinkFocus::Load() {
  FLinks.emplace();
  FHasFormFields = false;
  TPdfPage* page = FControl.CurrentPage();
  if (page == nullptr) return;
  try {
    TPdfAnnotationList& annotations = page->Annotations();
    for (int i = 0; i < annotations.Count(); ++i) {
      TPdfAnnotation* annotation = annotations.TryItems(i);
      if (annotation == nullptr) continue;
      if (annotation->IsLink()) FLinks->push_back(annotation->AnnotationRect());
      if (annotation->IsFormField()) FHasFormFields = true;
    }
    for (const TWebLinkArea& area : WebLinkAreas(*page, TPdfPageWebLinksInfo(page)))
      FLinks->push_back(area.Rect);
  } catch (const std::exception&) {
    // A page that cannot be read offers the links found so far.
  }
  // Rows of a few points' height, each from left to right.
  auto key = [](const TPdfRect& R) { return std::pair(std::lround(-R.Top / 4), R.Left); };
  std::stable_sort(FLinks->begin(), FLinks->end(),
                   [&](const TPdfRect& A, const TPdfRect& B) { return key(A) < key(B); });
}

const std::vector<TPdfRect>& TLinkFocus::Links() {
  if (!FLinks) Load();
  return *FLinks;
}

bool TLinkFocus::HasFormFields() {
  Links();
  return FHasFormFields;
}

QRect TLinkFocus::FrameRect() {
  if (FIndex < 0 || FIndex >= static_cast<int>(Links().size())) return {};
  const TRect r = FControl.PageToDevice(Links()[FIndex]);
  return QRect(QPoint(std::min(r.Left, r.Right), std::min(r.Top, r.Bottom)),
               QPoint(std::max(r.Left, r.Right) - 1, std::max(r.Top, r.Bottom) - 1))
      .adjusted(-FrameMargin, -FrameMargin, FrameMargin, FrameMargin);
}

void TLinkFocus::Show() {
  QRect r = FrameRect();
  if (r.isEmpty()) {
    if (FFrame) FFrame->hide();
    return;
  }
  if (ScrollIntoView(FControl, r)) r = FrameRect();
  if (!FFrame) FFrame = new TFocusFrame(FControl.viewport());
  static_cast<TFocusFrame*>(FFrame.data())->Night = FControl.NightReading();
  FFrame->setGeometry(r);
  FFrame->show();
  FFrame->update();
}

void TLinkFocus::SetIndex(int Index) {
  if (Index < 0 || Index >= static_cast<int>(Links().size())) Index = -1;
  FIndex = Index;
  Show();
  ReportLinkFocus(FControl, FIndex >= 0 ? &Links()[FIndex] : nullptr);
}

void TLinkFocus::Follow() {
  if (FIndex < 0) return;
  const TRect r = FControl.PageToDevice(Links()[FIndex]);
  // The click can turn the page, which clears the focus.
  FControl.LinkClick((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

void TLinkFocus::Forward(QEvent* Event) {
  FForwarding = true;
  QApplication::sendEvent(&FControl, Event);
  FForwarding = false;
}

bool TLinkFocus::Tab(bool Forward, QEvent* Event) {
  TPdfPage* page = FControl.CurrentPage();
  if (page == nullptr) return false;
  const int count = static_cast<int>(Links().size());
  if (count == 0) return false;
  const int first = Forward ? 0 : count - 1;
  if (FControl.FormFieldFocused()) {
    // The form layer goes round its fields; when it comes back to the start, the links follow.
    const int before = page->Annotations().FocusedIndex();
    this->Forward(Event);
    const int after = page->Annotations().FocusedIndex();
    if (after < 0 || (Forward ? after <= before : after >= before)) {
      page->FormEventKillFocus();
      SetIndex(first);
    }
    return true;
  }
  if (FIndex >= 0) {
    const int next = FIndex + (Forward ? 1 : -1);
    if (next >= 0 && next < count) {
      SetIndex(next);
    } else if (HasFormFields()) {
      SetIndex(-1);
      this->Forward(Event);
    } else {
      SetIndex(first);
    }
    return true;
  }
  // Nothing focused: Tab starts with the form fields as before, Shift+Tab with the last link.
  if (Forward && HasFormFields()) return false;
  SetIndex(first);
  return true;
}

bool TLinkFocus::eventFilter(QObject* Watched, QEvent* Event) {
  const QEvent::Type type = Event->type();
  if (Watched == FControl.viewport()) {
    if (type == QEvent::MouseButtonPress && FIndex >= 0) SetIndex(-1);
    return false;
  }
  if (FForwarding || Watched != &FControl ||
      (type != QEvent::KeyPress && type != QEvent::ShortcutOverride))
    return false;
  auto* key = static_cast<QKeyEvent*>(Event);
  const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
  const int k = key->key();
  bool mine = false;
  if ((k == Qt::Key_Tab && mods == Qt::NoModifier) ||
      (k == Qt::Key_Backtab && (mods == Qt::ShiftModifier || mods == Qt::NoModifier)) ||
      (k == Qt::Key_Tab && mods == Qt::ShiftModifier))
    mine = !Links().empty();
  else if ((k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape) &&
           mods == Qt::NoModifier)
    mine = FIndex >= 0 && !FControl.FormFieldFocused();
  if (!mine) return false;
  if (type == QEvent::ShortcutOverride) {
    Event->accept();
    return true;
  }
  try {
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
      Follow();
      return true;
    }
    if (k == Qt::Key_Escape) {
      SetIndex(-1);
      return true;
    }
    return Tab(k == Qt::Key_Tab && mods == Qt::NoModifier, Event);
  } catch (const std::exception&) {
    return true;
  }
}

}  // namespace corvane

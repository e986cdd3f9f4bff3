#include "control/caret_mode.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <exception>

#include "control/pdf_control.h"
#include "control/pdf_control_accessible.h"
#include "control/scroll_into_view.h"
#include "control/text_characters.h"
#include "core/page.h"

namespace corvane {

namespace {

// The caret's thickness in pixels.
constexpr int CaretWidth = 2;

bool IsEmpty(const TPdfRect& R) {
  return R.Right <= R.Left || R.Top <= R.Bottom;
}

// The caret: a bar over the page, drawn in one colour; clicks pass through it.
class TCaretBar : public QWidget {
 public:
  explicit TCaretBar(QWidget* Parent) : QWidget(Parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  QColor Colour = Qt::black;

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Colour); }
};

bool MovesCaret(int Key) {
  switch (Key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The view installs the event filter, in its order of the tools.
TCaretMode::TCaretMode(TPdfControl& Control) : QObject(nullptr), FControl(Control) {
  connect(&Control, &TPdfControl::PageReplaced, this, [this] { PageReplaced(); });
  // A turn changes the view before it replaces the page: the caret then still stands on the
  // page left, and must not pull the new one to its place.
  connect(&Control, &TPdfControl::ViewChanged, this, [this] {
    if (FActive && FControl.PageIndex() == FPage) Show();
  });
}

TCaretMode::~TCaretMode() = default;

TPdfPage* TCaretMode::Page() {
  return FControl.CurrentPage();
}

int TCaretMode::CharCount() {
  TPdfPage* page = Page();
  return page ? std::max(page->GetCharCount(), 0) : 0;
}

void TCaretMode::SetActive(bool Value) {
  if (Value == FActive) return;
  FActive = Value;
  FAnchor = -1;
  FGoal.reset();
  if (FActive) {
    // Start where the reader is: at the selection, else at the top of the page.
    FPosition =
        std::clamp(FControl.SelLength() > 0 ? FControl.SelStart() : FPosition, 0, CharCount());
    Show();
    Report();
  } else if (FCaret) {
    FCaret->hide();
  }
  emit ActiveChanged(FActive);
}

TCaretMode::TLine TCaretMode::LineAt(int Position) {
  TLine line;
  TPdfPage* page = Page();
  if (page == nullptr) return line;
  const int count = CharCount();
  Position = std::clamp(Position, 0, count);
  for (const TLine& known : FKeyLines)
    if (known.Start <= Position && Position <= known.End) return known;
  line.Start = Position;
  while (line.Start > 0 && !IsLineBreak(page->ReadChar(line.Start - 1))) --line.Start;
  line.End = Position;
  while (line.End < count && !IsLineBreak(page->ReadChar(line.End))) ++line.End;
  // A line is vertical when its characters follow each other down rather than across.
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  int boxes = 0;
  for (int i = line.Start; i < line.End; ++i) {
    const TPdfRect box = page->GetCharBox(i);
    if (IsEmpty(box)) continue;
    const double x = (box.Left + box.Right) / 2;
    const double y = (box.Top + box.Bottom) / 2;
    minX = boxes ? std::min(minX, x) : x;
    maxX = boxes ? std::max(maxX, x) : x;
    minY = boxes ? std::min(minY, y) : y;
    maxY = boxes ? std::max(maxY, y) : y;
    ++boxes;
  }
  line.Vertical = boxes >= 2 && maxY - minY > maxX - minX;
  if (FInKey) FKeyLines.push_back(line);
  return line;
}

TPdfRect TCaretMode::CaretBox(int Position, bool Vertical) {
  TPdfPage* page = Page();
  if (page == nullptr) return {};
  const int count = CharCount();
  // Before its own character, or after the one before it at a line's end.
  if (Position < count && !IsLineBreak(page->ReadChar(Position))) {
    const TPdfRect box = page->GetCharBox(Position);
    if (!IsEmpty(box))
      return Vertical ? TPdfRect{box.Left, box.Top, box.Right, box.Top}
                      : TPdfRect{box.Left, box.Top, box.Left, box.Bottom};
  }
  for (int i = std::min(Position, count) - 1; i >= 0 && !IsLineBreak(page->ReadChar(i)); --i) {
    const TPdfRect box = page->GetCharBox(i);
    if (IsEmpty(box)) continue;
    return Vertical ? TPdfRect{box.Left, box.Bottom, box.Right, box.Bottom}
                    : TPdfRect{box.Right, box.Top, box.Right, box.Bottom};
  }
  return {};
}

double TCaretMode::AlongLine(int Position, bool Vertical) {
  const TPdfRect box = CaretBox(Position, Vertical);
  return Vertical ? box.Top : box.Left;
}

int TCaretMode::NearestInLine(const TLine& Line, double Goal) {
  int best = Line.Start;
  double distance = -1;
  for (int p = Line.Start; p <= Line.End; ++p) {
    const TPdfRect box = CaretBox(p, Line.Vertical);
    if (box.Left == 0 && box.Right == 0 && box.Top == 0 && box.Bottom == 0) continue;
    const double d = std::abs((Line.Vertical ? box.Top : box.Left) - Goal);
    if (distance < 0 || d < distance) {
      distance = d;
      best = p;
    }
  }
  return best;
}

QRect TCaretMode::CaretRect() {
  if (!FActive || Page() == nullptr) return {};
  const TPdfRect box = CaretBox(FPosition, LineAt(FPosition).Vertical);
  if (box.Left == 0 && box.Right == 0 && box.Top == 0 && box.Bottom == 0) return {};
  const TPoint a = FControl.PageToDevice(box.Left, box.Top);
  const TPoint b = FControl.PageToDevice(box.Right, box.Bottom);
  QRect r(QPoint(std::min(a.X, b.X), std::min(a.Y, b.Y)),
          QPoint(std::max(a.X, b.X), std::max(a.Y, b.Y)));
  if (r.width() < CaretWidth) r.setWidth(CaretWidth);
  if (r.height() < CaretWidth) r.setHeight(CaretWidth);
  return r;
}

void TCaretMode::Show() {
  QRect r = CaretRect();
  if (r.isEmpty()) {
    if (FCaret) FCaret->hide();
    return;
  }
  // Keep the caret in sight.
  if (ScrollIntoView(FControl, r)) r = CaretRect();
  if (!FCaret) FCaret = new TCaretBar(FControl.viewport());
  static_cast<TCaretBar*>(FCaret.data())->Colour = FControl.NightReading() ? Qt::white : Qt::black;
  FCaret->setGeometry(r);
  FCaret->show();
  FCaret->update();
}

void TCaretMode::Report() {
  ReportCaretMove(FControl, FPosition);
}

void TCaretMode::MoveTo(int CharIndex, bool Extend) {
  const int position = std::clamp(CharIndex, 0, CharCount());
  if (Extend) {
    if (FAnchor < 0) FAnchor = FPosition;
  } else {
    FAnchor = -1;
  }
  FPosition = position;
  if (FAnchor >= 0 && FAnchor != FPosition)
    FControl.SelectText(std::min(FAnchor, FPosition), std::abs(FAnchor - FPosition));
  else if (FControl.SelLength() > 0)
    FControl.ClearSelection();
  if (FActive) Show();
  Report();
}

bool TCaretMode::CrossPage(int Step, bool ToEnd, bool Extend) {
  if (!FControl.AllowUserPageChange()) return false;
  const int target = FControl.PageIndex() + Step;
  if (target < 0 || target >= FControl.PageCount()) return false;
  FCrossing = true;
  const bool moved = Step > 0 ? FControl.GotoNextPage(false) : FControl.GotoPrevPage(false);
  FCrossing = false;
  if (!moved) return false;
  // A selection stays on its page: one begun here starts at the new page's edge.
  FPosition = ToEnd ? CharCount() : 0;
  FAnchor = -1;
  if (Extend) FAnchor = FPosition;
  return true;
}

void TCaretMode::StepCharacter(int Step, bool Extend) {
  TPdfPage* page = Page();
  if (page == nullptr) return;
  const int count = CharCount();
  int p = FPosition;
  if (Step > 0) {
    if (p >= count) {
      if (CrossPage(1, false, Extend)) MoveTo(0, Extend);
      return;
    }
    // A line break is one step, whatever characters make it.
    if (IsLineBreak(page->ReadChar(p))) {
      while (p < count && IsLineBreak(page->ReadChar(p))) ++p;
    } else {
      ++p;
    }
  } else {
    if (p <= 0) {
      if (CrossPage(-1, true, Extend)) MoveTo(CharCount(), Extend);
      return;
    }
    if (IsLineBreak(page->ReadChar(p - 1))) {
      while (p > 0 && IsLineBreak(page->ReadChar(p - 1))) --p;
    } else {
      --p;
    }
  }
  MoveTo(p, Extend);
}

int TCaretMode::WordRight(int Position) {
  TPdfPage* page = Page();
  const int count = CharCount();
  int p = Position;
  while (p < count && !IsWhiteSpace(page->ReadChar(p))) ++p;
  while (p < count && IsWhiteSpace(page->ReadChar(p))) ++p;
  return p;
}

int TCaretMode::WordLeft(int Position) {
  TPdfPage* page = Page();
  int p = Position;
  while (p > 0 && IsWhiteSpace(page->ReadChar(p - 1))) --p;
  while (p > 0 && !IsWhiteSpace(page->ReadChar(p - 1))) --p;
  return p;
}

void TCaretMode::StepWord(int Step, bool Extend) {
  if (Page() == nullptr) return;
  const int count = CharCount();
  if (Step > 0 && FPosition >= count) {
    if (CrossPage(1, false, Extend)) MoveTo(0, Extend);
  } else if (Step < 0 && FPosition <= 0) {
    if (CrossPage(-1, true, Extend)) MoveTo(WordLeft(CharCount()), Extend);
  } else {
    MoveTo(Step > 0 ? WordRight(FPosition) : WordLeft(FPosition), Extend);
  }
}

void TCaretMode::StepLine(int Step, bool Extend) {
  TPdfPage* page = Page();
  if (page == nullptr) return;
  const TLine line = LineAt(FPosition);
  const double goal = FGoal.value_or(AlongLine(FPosition, line.Vertical));
  const int count = CharCount();
  int p;
  if (Step > 0) {
    p = line.End;
    while (p < count && IsLineBreak(page->ReadChar(p))) ++p;
    if (line.End >= count || p >= count) {
      if (!CrossPage(1, false, Extend)) return;
      p = 0;
    }
  } else {
    p = line.Start;
    while (p > 0 && IsLineBreak(page->ReadChar(p - 1))) --p;
    if (line.Start == 0) {
      if (!CrossPage(-1, true, Extend)) return;
      p = CharCount();
    }
  }
  MoveTo(NearestInLine(LineAt(p), goal), Extend);
  FGoal = goal;
}

std::optional<double> TCaretMode::CentreX(const TLine& Line) {
  TPdfPage* page = Page();
  double sum = 0;
  int n = 0;
  for (int i = Line.Start; i < Line.End; ++i) {
    const TPdfRect box = page->GetCharBox(i);
    if (IsEmpty(box)) continue;
    sum += (box.Left + box.Right) / 2;
    ++n;
  }
  if (n == 0) return std::nullopt;
  return sum / n;
}

bool TCaretMode::NextColumnIsLeft(const TLine& Line) {
  TPdfPage* page = Page();
  const int count = CharCount();
  const std::optional<double> here = CentreX(Line);
  int next = Line.End;
  while (next < count && IsLineBreak(page->ReadChar(next))) ++next;
  if (here && next < count && next > Line.End) {
    if (const std::optional<double> x = CentreX(LineAt(next))) return *x < *here;
  }
  int previous = Line.Start;
  while (previous > 0 && IsLineBreak(page->ReadChar(previous - 1))) --previous;
  if (here && previous < Line.Start) {
    if (const std::optional<double> x = CentreX(LineAt(previous))) return *x > *here;
  }
  // Columns are set from right to left.
  return true;
}

void TCaretMode::LineEnd(bool ToEnd, bool Extend) {
  const TLine line = LineAt(FPosition);
  MoveTo(ToEnd ? line.End : line.Start, Extend);
}

bool TCaretMode::HandleKey(int Key, Qt::KeyboardModifiers Modifiers) {
  const Qt::KeyboardModifiers mods = Modifiers & ~Qt::KeypadModifier;
  if (Key == Qt::Key_F7 && mods == Qt::NoModifier) {
    SetActive(!FActive);
    return true;
  }
  if (!FActive) return false;
  if (Key == Qt::Key_Escape && mods == Qt::NoModifier) {
    SetActive(false);
    return true;
  }
  if (!MovesCaret(Key) || (mods & ~(Qt::ShiftModifier | Qt::ControlModifier)).toInt() != 0)
    return false;
  if (Page() == nullptr) return true;
  const bool extend = mods.testFlag(Qt::ShiftModifier);
  const bool ctrl = mods.testFlag(Qt::ControlModifier);
  const std::optional<double> goal = FGoal;
  FGoal.reset();
  FInKey = true;
  struct TKeyEnd {
    TCaretMode& Mode;
    ~TKeyEnd() {
      Mode.FInKey = false;
      Mode.FKeyLines.clear();
    }
  } keyEnd{*this};
  try {
    const bool vertical = LineAt(FPosition).Vertical;
    // Along the text and across its lines, as the text runs on the page.
    const int along = vertical ? (Key == Qt::Key_Down ? 1
                                  : Key == Qt::Key_Up ? -1
                                                      : 0)
                               : (Key == Qt::Key_Right  ? 1
                                  : Key == Qt::Key_Left ? -1
                                                        : 0);
    int across = vertical ? (Key == Qt::Key_Left    ? 1
                             : Key == Qt::Key_Right ? -1
                                                    : 0)
                          : (Key == Qt::Key_Down ? 1
                             : Key == Qt::Key_Up ? -1
                                                 : 0);
    // Left goes to the column on the left, whichever way the page's text runs.
    if (vertical && across != 0 && !NextColumnIsLeft(LineAt(FPosition))) across = -across;
    if (Key == Qt::Key_Home || Key == Qt::Key_End) {
      if (ctrl)
        MoveTo(Key == Qt::Key_End ? CharCount() : 0, extend);
      else
        LineEnd(Key == Qt::Key_End, extend);
    } else if (along != 0) {
      ctrl ? StepWord(along, extend) : StepCharacter(along, extend);
    } else if (across != 0) {
      FGoal = goal;
      StepLine(across, extend);
    }
  } catch (const std::exception&) {
    // A page that cannot be read has no text to move in; the view shows its failure.
  }
  return true;
}

void TCaretMode::PageReplaced() {
  FPage = FControl.PageIndex();
  FKeyLines.clear();
  if (FCrossing) return;
  FPosition = 0;
  FAnchor = -1;
  FGoal.reset();
  // The view announces the turned page with its caret at the start, once turns come to rest.
  if (FActive) Show();
}

bool TCaretMode::eventFilter(QObject* Watched, QEvent* Event) {
  const QEvent::Type type = Event->type();
  if (Watched == &FControl && (type == QEvent::KeyPress || type == QEvent::ShortcutOverride)) {
    // A form field being typed into keeps its keys.
    if (FControl.FormFieldFocused()) return false;
    auto* key = static_cast<QKeyEvent*>(Event);
    const bool mine = key->key() == Qt::Key_F7 ||
                      (FActive && (MovesCaret(key->key()) || key->key() == Qt::Key_Escape));
    if (!mine) return false;
    if (type == QEvent::ShortcutOverride) {
      Event->accept();
      return true;
    }
    if (HandleKey(key->key(), key->modifiers())) {
      Event->accept();
      return true;
    }
    return false;
  }
  if (FActive && Watched == FControl.viewport() && type == QEvent::MouseButtonPress) {
    // A click puts the caret where it lands; the view makes its selection as before.
    auto* mouse = static_cast<QMouseEvent*>(Event);
    TPdfPage* page = Page();
    if (page != nullptr && mouse->button() == Qt::LeftButton) {
      const QPoint at = mouse->position().toPoint();
      const TPdfPoint pt = FControl.DeviceToPage(at.x(), at.y());
      try {
        const int index = page->GetCharIndexAt(pt.X, pt.Y, 5.0, 5.0);
        if (index >= 0) {
          FPosition = index;
          FAnchor = -1;
          FGoal.reset();
          Show();
          Report();
        }
      } catch (const std::exception&) {
      }
    }
  }
  return false;
}

}  // namespace corvane

#include "control/markup_tool.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <utility>

#include "control/pdf_control.h"

namespace corvane {

namespace {

// Draws over the view what its owner paints (the ink being drawn, the selected mark's frame);
// mouse events pass through it.
class TMarkupOverlay : public QWidget {
 public:
  TMarkupOverlay(QWidget* Parent, std::function<void(QPainter&)> Paint)
      : QWidget(Parent), FPaint(std::move(Paint)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    FPaint(painter);
  }

 private:
  std::function<void(QPainter&)> FPaint;
};

// Space between a mark's rectangle and the middle of its frame's line, in pixels.
constexpr int FrameMargin = 3;
constexpr int FrameLine = 2;

// The dashed frame around the selected mark, drawn in an overlay just the frame's size: a
// child of the viewport, so that scrolling carries it along with the page.
void PaintMarkFrame(QPainter& P, const QRect& Bounds) {
  P.setRenderHint(QPainter::Antialiasing);
  P.setPen(QPen(QColor(0x1E, 0x88, 0xE5), FrameLine, Qt::DashLine));
  const qreal half = FrameLine / 2.0;
  P.drawRect(QRectF(Bounds).adjusted(half, half, -half, -half));
}

}  // namespace

TMarkupTool::TMarkupTool(TPdfControl& AControl) : QObject(&AControl), FControl(AControl) {
  setObjectName(QStringLiteral("MarkupTool"));
  EditComment = [this](QString& Text) {
    bool ok = false;
    const QString value = QInputDialog::getMultiLineText(&FControl, QStringLiteral("コメント"),
                                                         QStringLiteral("コメント:"), Text, &ok);
    if (ok) Text = value;
    return ok;
  };
  auto make = [this](const char* Name, const char* Caption) {
    auto* action = new QAction(QString::fromUtf8(Caption), this);
    action->setObjectName(QLatin1String(Name));
    return action;
  };
  HighlightAction = make("MarkHighlight", "ハイライト");
  UnderlineAction = make("MarkUnderline", "下線");
  StrikeOutAction = make("MarkStrikeOut", "取り消し線");
  AddNoteAction = make("MarkAddNote", "ノートを追加");
  PenAction = make("MarkPen", "ペン");
  PenAction->setCheckable(true);
  HighlightAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H));
  HighlightAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  FControl.addAction(HighlightAction);
  connect(HighlightAction, &QAction::triggered, this, [this] { MarkSelection(mkHighlight); });
  connect(UnderlineAction, &QAction::triggered, this, [this] { MarkSelection(mkUnderline); });
  connect(StrikeOutAction, &QAction::triggered, this, [this] { MarkSelection(mkStrikeOut); });
  connect(AddNoteAction, &QAction::triggered, this, [this] { AddNoteAt(FMenuAt); });
  connect(PenAction, &QAction::toggled, this, [this](bool On) { SetPenMode(On); });

  FOverlay = new TMarkupOverlay(FControl.viewport(), [this](QPainter& P) {
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(QPen(QColor(0x15, 0x65, 0xC0), 2));
    for (const TPdfStroke& s : FInk) {
      for (size_t i = 1; i < s.size(); ++i) {
        const TPoint a = FControl.PageToDevice(s[i - 1].X, s[i - 1].Y);
        const TPoint b = FControl.PageToDevice(s[i].X, s[i].Y);
        P.drawLine(a.X, a.Y, b.X, b.Y);
      }
    }
  });
  FOverlay->hide();
  // The view installs the event filter, in its order of the tools.
  connect(&FControl, &TPdfControl::ViewChanged, this, [this] { PlaceFrame(); });
  connect(&FControl, &TPdfControl::PageReplaced, this, [this] {
    if (FSelectedPage != CurrentPageIndex()) FSelected = -1;
    // A reload may have moved the mark or taken it away.
    ReadSelectedRect();
    PlaceFrame();
  });
}

TMarkupTool::~TMarkupTool() {
  // Both draw through this tool; they belong to the view's viewport otherwise.
  delete FOverlay;
  delete FFrame;
}

const std::vector<TMarkupTool::TNamedColor>& TMarkupTool::MenuColors() {
  static const std::vector<TNamedColor> colors = {
      {"黄", TPdfMarkup::kHighlightColor},
      {"緑", 0x66BB6A},
      {"青", TPdfMarkup::kUnderlineColor},
      {"赤", TPdfMarkup::kStrikeOutColor},
  };
  return colors;
}

TPdfMarkup& TMarkupTool::Markup() {
  // The view may have been given another document; edits of the old one cannot be undone
  // in it.
  if (!FMarkup || FMarkupDocument != &FControl.Document()) {
    FMarkup = std::make_unique<TPdfMarkup>(FControl.Document());
    FMarkupDocument = &FControl.Document();
    FMarkup->OnChange = [this](int Page) {
      FControl.Document().NoteMarkEdit();
      emit MarksChanged(Page);
    };
    FUndo.clear();
    FRedo.clear();
    FSelected = -1;
  }
  return *FMarkup;
}

int TMarkupTool::CurrentPageIndex() const {
  return FControl.PageCount() > 0 ? FControl.PageIndex() : -1;
}

TPdfPoint TMarkupTool::ToPage(const QPoint& P) const {
  return FControl.DeviceToPage(P.x(), P.y());
}

void TMarkupTool::Record(TEdit Edit) {
  FUndo.push_back(std::move(Edit));
  FRedo.clear();
}

void TMarkupTool::ReadSelectedRect() {
  FSelectedRect.reset();
  if (FSelected < 0) return;
  try {
    FSelectedRect = Markup().MarkRect(FSelectedPage, FSelected);
  } catch (const std::exception&) {
    // The mark went with a reload; nothing to frame.
  }
}

QRect TMarkupTool::FrameRect() const {
  if (FSelected < 0 || !FSelectedRect || FSelectedPage != CurrentPageIndex()) return {};
  const TRect r = FControl.PageToDevice(*FSelectedRect);
  const int m = FrameMargin + FrameLine / 2;
  return QRect(QPoint(std::min(r.Left, r.Right), std::min(r.Top, r.Bottom)),
               QPoint(std::max(r.Left, r.Right) - 1, std::max(r.Top, r.Bottom) - 1))
      .adjusted(-m, -m, m, m);
}

void TMarkupTool::PlaceFrame() {
  const QRect r = FrameRect();
  if (r.isEmpty()) {
    if (FFrame) FFrame->hide();
    return;
  }
  if (!FFrame) {
    FFrame = new TMarkupOverlay(FControl.viewport(),
                                [this](QPainter& P) { PaintMarkFrame(P, FFrame->rect()); });
  }
  FFrame->setGeometry(r);
  FFrame->show();
  FFrame->update();
}

void TMarkupTool::AfterChange(int Page, int Select) {
  FSelectedPage = Page;
  FSelected = Select;
  FControl.InvalidatePage();
  ReadSelectedRect();
  PlaceFrame();
  emit MarkSelected(FSelected);
}

bool TMarkupTool::MarkSelection(TPdfMarkKind Kind) {
  const int page = CurrentPageIndex();
  const int count = FControl.SelLength();
  if (page < 0 || count <= 0) return false;
  const uint32_t color = Kind == mkHighlight   ? TPdfMarkup::kHighlightColor
                         : Kind == mkUnderline ? TPdfMarkup::kUnderlineColor
                                               : TPdfMarkup::kStrikeOutColor;
  const int index = Markup().AddTextMarkup(page, Kind, FControl.SelStart(), count, color);
  if (index < 0) return false;
  TPdfMark after = Markup().ReadMark(page, index);
  Record({TEdit::ekAdd, {}, after});
  FControl.ClearSelection();
  AfterChange(page, index);
  return true;
}

bool TMarkupTool::AddNoteAt(const QPoint& At) {
  const int page = CurrentPageIndex();
  if (page < 0) return false;
  QString text;
  if (!EditComment(text)) return false;
  const int index = Markup().AddNote(page, ToPage(At), text.toStdU16String());
  if (index < 0) return false;
  Record({TEdit::ekAdd, {}, Markup().ReadMark(page, index)});
  AfterChange(page, index);
  return true;
}

void TMarkupTool::SetPenMode(bool Value) {
  if (FPenMode == Value) return;
  FPenMode = Value;
  PenAction->setChecked(Value);
  FInk.clear();
  FDrawing = false;
  FControl.viewport()->setCursor(Value ? Qt::CrossCursor : Qt::ArrowCursor);
  if (!Value) FControl.viewport()->unsetCursor();
  FOverlay->hide();
}

void TMarkupTool::SelectMark(int Index) {
  FSelectedPage = CurrentPageIndex();
  FSelected = Index;
  ReadSelectedRect();
  PlaceFrame();
  emit MarkSelected(Index);
}

bool TMarkupTool::RecolorSelected(uint32_t Color) {
  if (FSelected < 0) return false;
  const TPdfMark before = Markup().ReadMark(FSelectedPage, FSelected);
  if (!Markup().SetColor(FSelectedPage, FSelected, Color)) return false;
  Record({TEdit::ekColor, before, Markup().ReadMark(FSelectedPage, FSelected)});
  AfterChange(FSelectedPage, FSelected);
  return true;
}

bool TMarkupTool::EditSelectedComment() {
  if (FSelected < 0) return false;
  const TPdfMark before = Markup().ReadMark(FSelectedPage, FSelected);
  QString text = QString::fromStdU16String(before.Comment);
  if (!EditComment(text)) return false;
  if (!Markup().SetComment(FSelectedPage, FSelected, text.toStdU16String())) return false;
  Record({TEdit::ekComment, before, Markup().ReadMark(FSelectedPage, FSelected)});
  AfterChange(FSelectedPage, FSelected);
  return true;
}

bool TMarkupTool::DeleteSelected() {
  if (FSelected < 0) return false;
  const int page = FSelectedPage;
  const TPdfMark before = Markup().ReadMark(page, FSelected);
  if (!Markup().Remove(page, FSelected)) return false;
  Record({TEdit::ekRemove, before, {}});
  AfterChange(page, -1);
  return true;
}

bool TMarkupTool::Apply(const TEdit& Edit, bool Forward) {
  TPdfMarkup& markup = Markup();
  const TPdfMark& target = Forward ? Edit.After : Edit.Before;
  const TPdfMark& source = Forward ? Edit.Before : Edit.After;
  const int page = target.PageIndex >= 0 ? target.PageIndex : source.PageIndex;
  const std::u16string& name = !target.Name.empty() ? target.Name : source.Name;
  const int index = markup.FindMark(page, name);
  int select = -1;
  switch (Edit.Kind) {
    case TEdit::ekAdd:
    case TEdit::ekRemove: {
      // Forward add and backward remove make the mark; the other two take it away.
      const bool make = (Edit.Kind == TEdit::ekAdd) == Forward;
      if (make) {
        if (index >= 0) return false;
        select = markup.Restore(target);
        if (select < 0) return false;
      } else {
        if (index < 0 || !markup.Remove(page, index)) return false;
      }
      break;
    }
    case TEdit::ekColor:
      if (index < 0) return false;
      markup.SetColor(page, index, target.Color);
      select = index;
      break;
    case TEdit::ekComment:
      if (index < 0) return false;
      markup.SetComment(page, index, target.Comment);
      select = index;
      break;
  }
  if (page != CurrentPageIndex()) FControl.SetPageIndex(page);
  AfterChange(page, select);
  return true;
}

bool TMarkupTool::Undo() {
  if (FUndo.empty()) return false;
  TEdit edit = std::move(FUndo.back());
  FUndo.pop_back();
  const bool done = Apply(edit, false);
  FRedo.push_back(std::move(edit));
  return done;
}

bool TMarkupTool::Redo() {
  if (FRedo.empty()) return false;
  TEdit edit = std::move(FRedo.back());
  FRedo.pop_back();
  const bool done = Apply(edit, true);
  FUndo.push_back(std::move(edit));
  return done;
}

QList<QAction*> TMarkupTool::MenuActions(const QPoint& At) {
  FMenuAt = At;
  const bool selected = FControl.SelLength() > 0;
  for (QAction* a : {HighlightAction, UnderlineAction, StrikeOutAction}) a->setEnabled(selected);
  AddNoteAction->setEnabled(CurrentPageIndex() >= 0);
  PenAction->setEnabled(CurrentPageIndex() >= 0);
  PenAction->setChecked(FPenMode);
  return {HighlightAction, UnderlineAction, StrikeOutAction, AddNoteAction, PenAction};
}

QMenu* TMarkupTool::MarkMenuAt(const QPoint& At, QWidget* Parent) {
  const int page = CurrentPageIndex();
  if (page < 0) return nullptr;
  const int index = Markup().MarkAt(page, ToPage(At));
  if (index < 0) return nullptr;
  SelectMark(index);
  auto* menu = new QMenu(Parent);
  menu->setObjectName(QStringLiteral("MarkContextMenu"));
  for (const TNamedColor& c : MenuColors()) {
    const uint32_t color = c.Color;
    menu->addAction(QString::fromUtf8(c.Caption), this, [this, color] { RecolorSelected(color); });
  }
  menu->addSeparator();
  menu->addAction(QStringLiteral("コメントを編集"), this, [this] { EditSelectedComment(); });
  menu->addAction(QStringLiteral("削除"), this, [this] { DeleteSelected(); });
  return menu;
}

bool TMarkupTool::HandleMouse(QEvent* Event) {
  auto* mouse = static_cast<QMouseEvent*>(Event);
  const QPoint at = mouse->position().toPoint();
  if (FPenMode && CurrentPageIndex() >= 0) {
    if (Event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
      FDrawing = true;
      FInk.push_back({ToPage(at)});
      // Scrolling moved the overlay with the viewport's other children.
      FOverlay->setGeometry(FControl.viewport()->rect());
      FOverlay->raise();
      FOverlay->show();
      FOverlay->update();
      return true;
    }
    if (Event->type() == QEvent::MouseMove && FDrawing) {
      FInk.back().push_back(ToPage(at));
      FOverlay->update();
      return true;
    }
    if (Event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton &&
        FDrawing) {
      FDrawing = false;
      const int page = CurrentPageIndex();
      // A stroke is a mark of its own, so that undo takes back one stroke at a time.
      std::vector<TPdfStroke> strokes = std::move(FInk);
      FInk.clear();
      const int index = Markup().AddInk(page, strokes, TPdfMarkup::kInkColor);
      if (index >= 0) {
        Record({TEdit::ekAdd, {}, Markup().ReadMark(page, index)});
        AfterChange(page, -1);
      }
      FOverlay->hide();
      return true;
    }
    return false;
  }
  if (Event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton &&
      CurrentPageIndex() >= 0) {
    // The press goes on to the view as well: a mark over text still lets the text be
    // selected.
    const int index = Markup().MarkAt(CurrentPageIndex(), ToPage(at));
    if (index != FSelected || FSelectedPage != CurrentPageIndex()) SelectMark(index);
  }
  return false;
}

bool TMarkupTool::HandleKey(QEvent* Event) {
  auto* key = static_cast<QKeyEvent*>(Event);
  if (FControl.FormFieldFocused()) return false;
  const bool plain = key->modifiers() == Qt::NoModifier;
  if (key->key() == Qt::Key_Escape && plain && FPenMode) {
    SetPenMode(false);
    return true;
  }
  if (key->key() == Qt::Key_Delete && plain && FSelected >= 0) return DeleteSelected() || true;
  if (key->matches(QKeySequence::Undo)) return Undo() || true;
  if (key->matches(QKeySequence::Redo) ||
      (key->key() == Qt::Key_Y && key->modifiers() == Qt::ControlModifier))
    return Redo() || true;
  return false;
}

bool TMarkupTool::eventFilter(QObject* Watched, QEvent* Event) {
  {
    if (Watched == FControl.viewport()) {
      switch (Event->type()) {
        case QEvent::Resize:
          FOverlay->setGeometry(FControl.viewport()->rect());
          break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
          return HandleMouse(Event);
        case QEvent::ToolTip: {
          auto* help = static_cast<QHelpEvent*>(Event);
          const int page = CurrentPageIndex();
          const int index = page < 0 ? -1 : Markup().MarkAt(page, ToPage(help->pos()));
          if (index < 0) {
            QToolTip::hideText();
            return false;
          }
          const QString comment = QString::fromStdU16String(Markup().ReadMark(page, index).Comment);
          if (comment.isEmpty())
            QToolTip::hideText();
          else
            QToolTip::showText(help->globalPos(), comment, FControl.viewport());
          return true;
        }
        default:
          break;
      }
    } else if (Watched == &FControl && Event->type() == QEvent::KeyPress) {
      return HandleKey(Event);
    } else if (Watched == &FControl && Event->type() == QEvent::ShortcutOverride) {
      // The keys go to the tool rather than to a window shortcut of the same keys.
      auto* key = static_cast<QKeyEvent*>(Event);
      if (!FControl.FormFieldFocused() &&
          (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
           (key->key() == Qt::Key_Y && key->modifiers() == Qt::ControlModifier) ||
           (key->key() == Qt::Key_Escape && FPenMode) ||
           (key->key() == Qt::Key_Delete && FSelected >= 0))) {
        Event->accept();
        return true;
      }
    }
  }
  return QObject::eventFilter(Watched, Event);
}

}  // namespace corvane

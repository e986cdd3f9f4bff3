#include "shell/reading/view_commands.h"

#include <QContextMenuEvent>
#include <QInputDialog>
#include <QMessageBox>
#include <QVBoxLayout>

#include "control/markup_tool.h"
#include "control/pdf_control.h"
#include "core/annotation.h"
#include "core/page.h"
#include "shell/app/application.h"
#include "shell/reading/all_documents_search.h"
#include "shell/reading/find_bar.h"
#include "shell/reading/night_reading.h"
#include "shell/reading/view_zoom.h"

using corvane::TPdfControl;

namespace {

const char* const CommandsProperty = "corvaneViewCommands";

corvane::TPdfPageRotation Turned(corvane::TPdfPageRotation Rotation, int Quarters) {
  return static_cast<corvane::TPdfPageRotation>((static_cast<int>(Rotation) + Quarters + 4) % 4);
}

}  // namespace

template <typename TCommand>
void TViewCommands::On(QAction* Action, TCommand Command) {
  // An error ends in the message loop's error box, as with the frame's commands.
  connect(Action, &QAction::triggered, this, [Command] { RunCommand(Command); });
}

TViewCommands::TViewCommands(QMdiSubWindow& Window, TPdfControl& Control)
    : QObject(&Window), FWindow(Window), FControl(Control) {
  Window.setProperty(CommandsProperty, QVariant::fromValue(static_cast<QObject*>(this)));
  // The window's widget becomes a pane of the view with the find bar below it (the window
  // shows its widget alone, to assistive technology too). The view fills the pane while the
  // bar is hidden.
  auto* pane = new QWidget(&Window);
  pane->setObjectName(QStringLiteral("ViewPane"));
  auto* layout = new QVBoxLayout(pane);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(&Control, 1);
  FFindBar = new TFindBar(Control, pane);
  new TAllDocumentsSearch(*FFindBar);
  layout->addWidget(FFindBar);
  Window.setWidget(pane);

  Find = Add("ViewFind", "検索...", "検索|文書の中の文字列を検索",
             {QKeySequence(Qt::CTRL | Qt::Key_F)});
  FindNextAction =
      Add("ViewFindNext", "次を検索", "次を検索|次の一致箇所へ移動", {QKeySequence(Qt::Key_F3)});
  FindPreviousAction = Add("ViewFindPrevious", "前を検索", "前を検索|前の一致箇所へ移動",
                           {QKeySequence(Qt::SHIFT | Qt::Key_F3)});
  Print = Add("ViewPrint", "印刷...", "印刷|文書を印刷", {QKeySequence(Qt::CTRL | Qt::Key_P)});
  GoTo = Add("ViewGoTo", "ページへ移動...", "ページへ移動|ページ番号を指定して移動",
             {QKeySequence(Qt::CTRL | Qt::Key_G)});
  ZoomInAction = Add("ViewZoomIn", "拡大", "拡大|ページを拡大して表示",
                     {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus)});
  ZoomOutAction = Add("ViewZoomOut", "縮小", "縮小|ページを縮小して表示",
                      {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
  FitWidth =
      Add("ViewFitWidth", "幅に合わせる", "幅に合わせる|ページの幅をウィンドウに合わせる", {});
  FitPage =
      Add("ViewFitPage", "ページに合わせる", "ページに合わせる|ページ全体をウィンドウに合わせる",
          {QKeySequence(Qt::CTRL | Qt::Key_0)});
  RotateRight = Add("ViewRotateRight", "右に回転", "右に回転|ページを時計回りに回転",
                    {QKeySequence(Qt::CTRL | Qt::Key_R)});
  RotateLeft = Add("ViewRotateLeft", "左に回転", "左に回転|ページを反時計回りに回転",
                   {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)});
  // The view keeps its own Ctrl+C and Ctrl+A (form fields included): no shortcuts here.
  Copy = Add("ViewCopy", "コピー", "コピー|選択範囲をクリップボードにコピー", {});
  SelectAll = Add("ViewSelectAll", "すべて選択", "すべて選択|ページの文字列をすべて選択", {});
  NightReading =
      Add("ViewNightReading", "夜間モード", "夜間モード|ページを暗い背景に明るい文字で表示",
          {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)});
  NightReading->setCheckable(true);
  AddMenuAction(NightReading);

  On(Find, [this] { FFindBar->Open(); });
  On(FindNextAction, [this] { FFindBar->FindNext(); });
  On(FindPreviousAction, [this] { FFindBar->FindPrevious(); });
  On(Print, [this] { FControl.PrintDocument(); });
  On(GoTo, [this] { GoToPage(); });
  On(ZoomInAction, [this] { ZoomIn(); });
  On(ZoomOutAction, [this] { ZoomOut(); });
  On(FitWidth, [this] { FControl.SetScaleMode(corvane::smFitWidth); });
  On(FitPage, [this] { FControl.SetScaleMode(corvane::smFitAuto); });
  On(RotateRight, [this] { RotateClockwise(); });
  On(RotateLeft, [this] { RotateCounterClockwise(); });
  On(Copy, [this] { FControl.CopyToClipboard(); });
  On(SelectAll, [this] { FControl.SelectAll(); });
  On(NightReading, [this] { ToggleNightReading(FControl, OnNightReadingChanged); });

  Control.installEventFilter(this);
  Control.viewport()->installEventFilter(this);
}

TViewCommands* TViewCommands::Of(const QWidget* Window) {
  if (Window == nullptr) return nullptr;
  return dynamic_cast<TViewCommands*>(Window->property(CommandsProperty).value<QObject*>());
}

QAction* TViewCommands::Add(const char* Name, const char* Caption, const char* Hint,
                            const QList<QKeySequence>& Keys) {
  auto* action = new QAction(QString::fromUtf8(Caption), this);
  action->setObjectName(QString::fromLatin1(Name));
  SetActionHint(*action, QString::fromUtf8(Hint));
  action->setShortcuts(Keys);
  action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  FWindow.addAction(action);
  return action;
}

void TViewCommands::ZoomIn() {
  ZoomTo(FControl, ZoomStepUp(ShownZoomPercent(FControl)));
}

void TViewCommands::ZoomOut() {
  const int shown = ShownZoomPercent(FControl);
  ZoomTo(FControl, ZoomStepDown(shown > 0 ? shown : 100));
}

void TViewCommands::RotateClockwise() {
  FControl.SetRotation(Turned(FControl.Rotation(), 1));
}

void TViewCommands::RotateCounterClockwise() {
  FControl.SetRotation(Turned(FControl.Rotation(), -1));
}

int TViewCommands::ParsePageNumber(const QString& Text, int PageCount) {
  bool ok = false;
  const int number = Text.trimmed().toInt(&ok);
  return ok && number >= 1 && number <= PageCount ? number - 1 : -1;
}

void TViewCommands::GoToPage() {
  const int count = FControl.PageCount();
  if (count == 0) return;
  QInputDialog dialog(&FWindow);
  dialog.setObjectName(QStringLiteral("GoToPageDialog"));
  dialog.setWindowTitle(QStringLiteral("ページへ移動"));
  dialog.setLabelText(QStringLiteral("ページ番号 (1 - %1):").arg(count));
  dialog.setTextValue(QString::number(FControl.PageIndex() + 1));
  dialog.setOkButtonText(QStringLiteral("OK"));
  dialog.setCancelButtonText(QStringLiteral("キャンセル"));
  if (dialog.exec() != QDialog::Accepted) return;
  const int page = ParsePageNumber(dialog.textValue(), count);
  if (page < 0) {
    QMessageBox::warning(
        &FWindow, QStringLiteral("ページへ移動"),
        QStringLiteral("ページ番号は 1 から %1 までの数で入力してください。").arg(count));
    return;
  }
  FControl.SetPageIndex(page);
}

QMenu* TViewCommands::BuildContextMenu(QWidget* Parent, const QPoint& At) {
  auto* menu = new QMenu(Parent);
  menu->setObjectName(QStringLiteral("ViewContextMenu"));
  Copy->setEnabled(FControl.SelLength() > 0);
  NightReading->setChecked(FControl.NightReading());
  menu->addAction(Copy);
  menu->addAction(SelectAll);
  menu->addSeparator();
  menu->addActions(FControl.MarkupTool().MenuActions(At));
  menu->addSeparator();
  menu->addAction(Find);
  menu->addAction(GoTo);
  menu->addAction(Print);
  // The frame's own save commands, which act on this window once it is the active one.
  for (const char* name : {"FileSave1", "FileSaveAs1"})
    if (auto* action = FWindow.window()->findChild<QAction*>(QLatin1String(name)))
      menu->addAction(action);
  menu->addSeparator();
  menu->addAction(ZoomInAction);
  menu->addAction(ZoomOutAction);
  menu->addAction(FitWidth);
  menu->addAction(FitPage);
  menu->addSeparator();
  menu->addAction(RotateRight);
  menu->addAction(RotateLeft);
  if (!FMenuActions.isEmpty()) menu->addSeparator();
  menu->addActions(FMenuActions);
  return menu;
}

bool TViewCommands::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() != QEvent::ContextMenu ||
      (Watched != &FControl && Watched != FControl.viewport()))
    return QObject::eventFilter(Watched, Event);
  auto* request = static_cast<QContextMenuEvent*>(Event);
  // A focused form field under the pointer keeps its own behaviour.
  if (FControl.FormFieldFocused() && request->reason() == QContextMenuEvent::Mouse) {
    const QPoint at = FControl.viewport()->mapFromGlobal(request->globalPos());
    if (corvane::TPdfPage* page = FControl.CurrentPage()) {
      const corvane::TPdfPoint pt = FControl.DeviceToPage(at.x(), at.y());
      if (page->HasFormFieldAtPoint(pt.X, pt.Y) != corvane::fftUnknown) return false;
    }
  }
  // The menu opens at the pointer, or from the keyboard at the view's middle.
  const QPoint at = request->reason() == QContextMenuEvent::Mouse
                        ? FControl.viewport()->mapFromGlobal(request->globalPos())
                        : FControl.viewport()->rect().center();
  std::unique_ptr<QMenu> menu(FControl.MarkupTool().MarkMenuAt(at, &FControl));
  if (!menu) menu.reset(BuildContextMenu(&FControl, at));
  menu->exec(request->reason() == QContextMenuEvent::Mouse ? request->globalPos()
                                                           : FControl.viewport()->mapToGlobal(at));
  return true;
}

#include "shell/frame/main_form.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "control/pdf_control.h"
#include "shell/app/application.h"
#include "shell/app/images.h"
#include "shell/documents/document_saver.h"
#include "shell/frame/about_box.h"
#include "shell/frame/close_guard.h"
#include "shell/frame/full_screen.h"
#include "shell/frame/mdi_child.h"
#include "shell/reading/page_status.h"

namespace {

struct TActionInfo {
  QAction* TMainForm::*Field;
  const char* Name;
  const char* Category;
  const char* Caption;
  int ImageIndex;  // -1: none
  QKeyCombination Shortcut;
  // Short text for the tool tip, "|", long text for the status bar; without a bar, both.
  const char* Hint;
};

constexpr QKeyCombination NoShortcut{};

// The comma in the hints of EditCut1 and HelpAbout1 is the full-width U+FF0C.
const TActionInfo Actions[] = {
    {&TMainForm::FileNew1, "FileNew1", "ファイル", "新規作成(&N)", 6, Qt::CTRL | Qt::Key_N,
     "新規|新規ファイルの作成"},
    {&TMainForm::FileOpen1, "FileOpen1", "ファイル", "開く(&O)", 7, Qt::CTRL | Qt::Key_O,
     "開く|ファイルを開く"},
    {&TMainForm::FileClose1, "FileClose1", "ファイル", "閉じる(&C)", -1, NoShortcut,
     "閉じる|現在のファイルを閉じる"},
    {&TMainForm::FileSave1, "FileSave1", "ファイル", "保存(&S)", 8, Qt::CTRL | Qt::Key_S,
     "保存|現在のファイルを保存"},
    {&TMainForm::FileSaveAs1, "FileSaveAs1", "ファイル", "名前を付けて保存(&A)...", -1,
     Qt::CTRL | Qt::SHIFT | Qt::Key_S, "名前を付けて保存|現在のファイルをほかの名前で保存"},
    {&TMainForm::FileExit1, "FileExit1", "ファイル", "終了(&X)", -1, NoShortcut,
     "終了|アプリケーションの終了"},
    {&TMainForm::EditCut1, "EditCut1", "編集", "切り取り(&T)", 0, Qt::CTRL | Qt::Key_X,
     "切り取り|選択部分を切り取り，クリップボードに送る"},
    {&TMainForm::EditCopy1, "EditCopy1", "編集", "コピー(&C)", 1, Qt::CTRL | Qt::Key_C,
     "コピー|選択範囲をクリップボードにコピー"},
    {&TMainForm::EditPaste1, "EditPaste1", "編集", "貼り付け(&P)", 2, Qt::CTRL | Qt::Key_V,
     "貼り付け|クリップボードの内容を貼り付ける"},
    {&TMainForm::WindowCascade1, "WindowCascade1", "ウィンドウ", "重ねて表示(&C)", 17, NoShortcut,
     "カスケード"},
    {&TMainForm::WindowTileHorizontal1, "WindowTileHorizontal1", "ウィンドウ", "横に並べて表示(&H)",
     15, NoShortcut, "横に並べて表示"},
    {&TMainForm::WindowTileVertical1, "WindowTileVertical1", "ウィンドウ", "縦に並べて表示(&V)", 16,
     NoShortcut, "縦に並べて表示"},
    {&TMainForm::WindowMinimizeAll1, "WindowMinimizeAll1", "ウィンドウ", "すべて最小化(&M)", -1,
     NoShortcut, "すべて最小化"},
    {&TMainForm::HelpAbout1, "HelpAbout1", "ヘルプ", "バージョン情報(&A)...", -1, NoShortcut,
     "バージョン情報|プログラム情報，バージョン番号，著作権の表示"},
};

const QString FrameCaption = QStringLiteral("Corvane");

// The image ToolButton3 shows, although its action has none.
constexpr int AboutButtonImage = 10;

// A tool-bar separator of a fixed width.
QWidget* Separator(QWidget* Parent, int Width) {
  auto* line = new QFrame(Parent);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setFixedWidth(Width);
  return line;
}

QToolButton* ToolButton(QToolBar* Bar, const char* Name) {
  auto* button = new QToolButton(Bar);
  button->setObjectName(QString::fromLatin1(Name));
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  Bar->addWidget(button);
  return button;
}

// What the standard edit actions may do with the focused text control.
struct TEditState {
  bool HasSelection = false;
  bool ReadOnly = true;
};

TEditState EditState(QWidget* Edit) {
  if (auto* line = qobject_cast<QLineEdit*>(Edit))
    return {line->hasSelectedText() && line->echoMode() == QLineEdit::Normal, line->isReadOnly()};
  if (auto* text = qobject_cast<QTextEdit*>(Edit))
    return {text->textCursor().hasSelection(), text->isReadOnly()};
  if (auto* plain = qobject_cast<QPlainTextEdit*>(Edit))
    return {plain->textCursor().hasSelection(), plain->isReadOnly()};
  return {};
}

}  // namespace

QString ExtractFileExt(const QString& Path) {
  const qsizetype dot = Path.lastIndexOf(u'.');
  if (dot < 0 || Path.indexOf(u'/', dot) >= 0) return QString();
  return Path.mid(dot);
}

bool SameText(const QString& A, const QString& B) {
  if (A.size() != B.size()) return false;
  auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
  for (qsizetype i = 0; i < A.size(); ++i)
    if (upper(A[i].unicode()) != upper(B[i].unicode())) return false;
  return true;
}

// As the Windows MDI tile command: rows and columns from the square root of the count (swapped
// for horizontal), the last column taking the windows that are left.
std::vector<QRect> MdiTileRects(int Count, const QRect& Client, bool Horizontal) {
  std::vector<QRect> rects;
  if (Count <= 0) return rects;
  int rows = static_cast<int>(std::sqrt(static_cast<double>(Count)));
  int columns = Count / rows;
  if (Horizontal) std::swap(rows, columns);
  const int xsize = Client.width() / columns;
  int ysize = Client.height() / rows;
  int x = Client.left();
  int placed = 0;
  for (int c = 1; c <= columns && placed < Count; ++c) {
    if (c == columns) {
      rows = Count - placed;
      ysize = Client.height() / rows;
    }
    int y = Client.top();
    for (int r = 1; r <= rows && placed < Count; ++r, ++placed) {
      rects.emplace_back(x, y, xsize, ysize);
      y += ysize;
    }
    x += xsize;
  }
  return rects;
}

TMainForm::TMainForm(QWidget* Parent) : QMainWindow(Parent) {
  setWindowTitle(FrameCaption);
  setWindowIcon(ProgramIcon());
  resize(636, 576);

  MdiArea = new QMdiArea(this);
  MdiArea->setViewMode(QMdiArea::SubWindowView);
  // The application-workspace colour of the system.
  MdiArea->setBackground(palette().brush(QPalette::Dark));
  // A maximised document window draws no title bar of its own: its tab carries the caption,
  // the close box and the system menu. Restored and tiled windows keep their frames.
  setAttribute(Qt::WA_CanHostQMdiSubWindowTitleBar);
  // The area would move the window's buttons into a menu bar of the frame, which has none: the
  // bar it makes for them stays hidden.
  menuBar()->hide();
  // The area then puts the window's caption into the frame's; the frame keeps its own.
  connect(this, &QWidget::windowTitleChanged, this, [this](const QString& Title) {
    if (Title != FrameCaption) setWindowTitle(FrameCaption);
  });
  FormTabsBar1 = new TFormTabsBar(MdiArea, this);
  auto* client = new QWidget(this);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FormTabsBar1);
  layout->addWidget(MdiArea, 1);
  setCentralWidget(client);

  StatusBar = statusBar();
  StatusBar->setFixedHeight(19);
  new TPageStatus(*MdiArea, *StatusBar);

  BuildActions();
  BuildToolBar();
  MdiWindowKeys = new TMdiWindowKeys(MdiArea, this);
  FullScreen = new TFullScreen(*this, *MdiArea, {ToolBar2, FormTabsBar1, StatusBar});

  DropFileTarget1 = new TDropFileTarget(this);
  DropFileTarget1->OnDrop = [this](const QStringList& Files) { DropFileTarget1Drop(Files); };

  FUpdateTimer.setSingleShot(true);
  FUpdateTimer.setInterval(0);
  connect(&FUpdateTimer, &QTimer::timeout, this, [this] { UpdateActions(); });
  // At once, and again when idle: a closing window leaves the area's list only after the tab
  // bar has heard of it.
  FormTabsBar1->OnChange = [this] {
    UpdateActions();
    ScheduleUpdateActions();
  };
  connect(qApp, &QApplication::focusChanged, this,
          [this](QWidget*, QWidget* Now) { FocusChanged(Now); });
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
          [this] { ScheduleUpdateActions(); });
  UpdateActions();
}

TMainForm::~TMainForm() {
  // Nothing may call back into the frame while Qt takes its parts apart; the document windows
  // go first, while everything they report to still exists.
  QObject::disconnect(qApp, nullptr, this, nullptr);
  QObject::disconnect(QApplication::clipboard(), nullptr, this, nullptr);
  QObject::disconnect(FEditWatch);
  FormTabsBar1->OnChange = nullptr;
  qDeleteAll(MdiArea->subWindowList());
}

void TMainForm::BuildActions() {
  for (const TActionInfo& info : Actions) {
    auto* action = new QAction(QString::fromUtf8(info.Caption), this);
    action->setObjectName(QString::fromLatin1(info.Name));
    action->setProperty("Category", QString::fromUtf8(info.Category));
    if (info.ImageIndex >= 0) action->setIcon(VirtualImageList1(info.ImageIndex));
    if (info.Shortcut != NoShortcut) action->setShortcut(QKeySequence(info.Shortcut));
    SetActionHint(*action, QString::fromUtf8(info.Hint));
    addAction(action);
    this->*info.Field = action;
  }

  auto command = [this](QAction* Action, void (TMainForm::*Handler)()) {
    connect(Action, &QAction::triggered, this,
            [this, Handler] { RunCommand([&] { (this->*Handler)(); }); });
  };
  command(FileNew1, &TMainForm::FileNew1Execute);
  command(FileOpen1, &TMainForm::FileOpen1Execute);
  command(FileExit1, &TMainForm::FileExit1Execute);
  command(HelpAbout1, &TMainForm::HelpAbout1Execute);
  command(WindowCascade1, &TMainForm::WindowCascade1Execute);
  command(WindowTileHorizontal1, &TMainForm::WindowTileHorizontal1Execute);
  command(WindowTileVertical1, &TMainForm::WindowTileVertical1Execute);

  // The toolkit's standard actions.
  connect(FileClose1, &QAction::triggered, this, [this] {
    RunCommand([this] {
      if (QMdiSubWindow* window = MdiArea->currentSubWindow()) window->close();
    });
  });
  connect(WindowMinimizeAll1, &QAction::triggered, this, [this] {
    RunCommand([this] {
      for (TMDIChild* child : MDIChildren()) child->showMinimized();
    });
  });
  connect(EditCut1, &QAction::triggered, this, [this] {
    if (QWidget* edit = FocusedEdit()) QMetaObject::invokeMethod(edit, "cut");
  });
  connect(EditCopy1, &QAction::triggered, this, [this] {
    if (QWidget* edit = FocusedEdit()) QMetaObject::invokeMethod(edit, "copy");
  });
  connect(EditPaste1, &QAction::triggered, this, [this] {
    if (QWidget* edit = FocusedEdit()) QMetaObject::invokeMethod(edit, "paste");
  });

  // Saving acts on the active document window.
  connect(FileSave1, &QAction::triggered, this, [this] {
    if (TDocumentSaver* saver = TDocumentSaver::Of(ActiveMDIChild())) saver->Save();
  });
  connect(FileSaveAs1, &QAction::triggered, this, [this] {
    if (TDocumentSaver* saver = TDocumentSaver::Of(ActiveMDIChild())) saver->SaveAs();
  });
  FCloseGuard = new TCloseGuard(*this, [this] { return MDIChildren(); });
}

void TMainForm::BuildToolBar() {
  ToolBar2 = new QToolBar(this);
  ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
  ToolBar2->setMovable(false);
  ToolBar2->setFloatable(false);
  ToolBar2->setFixedHeight(30);
  ToolBar2->setIconSize(QSize(16, 16));
  ToolBar2->setAutoFillBackground(true);
  ToolBar2->setContentsMargins(1, 1, 1, 1);
  addToolBar(Qt::TopToolBarArea, ToolBar2);

  auto* indent = new QWidget(ToolBar2);
  indent->setFixedWidth(5);
  ToolBar2->addWidget(indent);
  ToolButton1 = ToolButton(ToolBar2, "ToolButton1");
  ToolButton1->setDefaultAction(FileOpen1);
  ToolBar2->addWidget(Separator(ToolBar2, 8));
  ToolButton8 = ToolButton(ToolBar2, "ToolButton8");
  ToolButton8->setDefaultAction(WindowCascade1);
  ToolButton10 = ToolButton(ToolBar2, "ToolButton10");
  ToolButton10->setDefaultAction(WindowTileHorizontal1);
  ToolButton11 = ToolButton(ToolBar2, "ToolButton11");
  ToolButton11->setDefaultAction(WindowTileVertical1);
  ToolBar2->addWidget(Separator(ToolBar2, 8));
  // Bound to HelpAbout1 by hand: as the action's own button it would show the action's (no)
  // image.
  ToolButton3 = ToolButton(ToolBar2, "ToolButton3");
  ToolButton3->setIcon(VirtualImageList1(AboutButtonImage));
  ToolButton3->setText(HelpAbout1->text());
  ToolButton3->setToolTip(HelpAbout1->toolTip());
  ToolButton3->setStatusTip(HelpAbout1->statusTip());
  connect(ToolButton3, &QToolButton::clicked, HelpAbout1, &QAction::trigger);
  connect(HelpAbout1, &QAction::enabledChanged, ToolButton3, &QWidget::setEnabled);
}

QList<QAction*> TMainForm::ActionList1() const {
  QList<QAction*> list;
  for (const TActionInfo& info : Actions) list << this->*info.Field;
  return list;
}

QList<TMDIChild*> TMainForm::MDIChildren() const {
  QList<TMDIChild*> children;
  for (QMdiSubWindow* window : MdiArea->subWindowList(QMdiArea::CreationOrder))
    if (auto* child = dynamic_cast<TMDIChild*>(window)) children << child;
  return children;
}

TMDIChild* TMainForm::ActiveMDIChild() const {
  return dynamic_cast<TMDIChild*>(MdiArea->currentSubWindow());
}

void TMainForm::OpenChildWindow(const QString& Path, std::optional<int> InitialPage) {
  if (!SameText(ExtractFileExt(Path), QStringLiteral(".pdf"))) return;
  // Owned by the MDI area, which shows it maximised and gives it a tab.
  auto* child = new TMDIChild(MdiArea);
  FCloseGuard->Watch(*child);
  child->sourcefile = Path;
  child->initialpage = InitialPage;
  child->init();
  // Made active before it had its page view, the window keeps the focus itself: the page takes
  // it, so that keys and a screen reader reach it. A frame not yet active gives it to the page
  // itself once it is.
  if (isActiveWindow() && MdiArea->activeSubWindow() == child)
    if (corvane::TPdfControl* page = child->Control()) page->setFocus();
}

void TMainForm::TileChildren() {
  if (MDIChildCount() > 1) Tile(FTileHorizontal);
}

void TMainForm::Tile(bool Horizontal) {
  QList<QMdiSubWindow*> windows = MdiArea->subWindowList(QMdiArea::StackingOrder);
  std::reverse(windows.begin(), windows.end());  // topmost first
  QList<QMdiSubWindow*> tiled;
  int iconHeight = 0;
  for (QMdiSubWindow* window : windows) {
    if (window->isHidden()) continue;
    if (window->isMinimized()) {
      iconHeight = std::max(iconHeight, window->height());
      continue;
    }
    tiled << window;
  }
  if (tiled.isEmpty()) return;
  // A window leaving the maximised state is hidden for a moment, which would send the keyboard
  // focus on to another window's widgets and a screen reader after it: the focus waits and
  // comes back where it was.
  const QPointer<QWidget> focus = QApplication::focusWidget();
  if (focus && MdiArea->isAncestorOf(focus)) focus->clearFocus();
  for (QMdiSubWindow* window : tiled)
    if (window->isMaximized()) window->showNormal();
  if (focus && !focus->hasFocus() && focus->isVisible()) focus->setFocus(Qt::OtherFocusReason);
  QRect client = MdiArea->viewport()->rect();
  // Minimised windows keep a strip at the bottom.
  client.setHeight(client.height() - iconHeight);
  const std::vector<QRect> rects = MdiTileRects(tiled.size(), client, Horizontal);
  for (qsizetype i = 0; i < tiled.size(); ++i) tiled[i]->setGeometry(rects[i]);
}

void TMainForm::FileNew1Execute() {
  OpenChildWindow(QStringLiteral("NONAME%1").arg(MDIChildCount() + 1));
}

// One for each Open: a dialog kept for reuse keeps its file-name completion list, which can
// stay on the screen over the document after the dialog has gone and take the keyboard.
std::unique_ptr<QFileDialog> TMainForm::OpenDialog() {
  auto dialog = std::make_unique<QFileDialog>(this, QStringLiteral("開く"));
  // Qt's own dialog: a desktop's native one would record the file as recently used.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFiles);
  // The display text alone; the pattern still filters.
  dialog->setOption(QFileDialog::HideNameFilterDetails);
  dialog->setNameFilter(QStringLiteral("PDF files (*.pdf)"));
  dialog->setDefaultSuffix(QStringLiteral("PDF"));
  dialog->setSizeGripEnabled(true);
  // The folder of the last Open, kept in memory only, as one kept dialog would.
  if (!FOpenFolder.isEmpty()) dialog->setDirectory(FOpenFolder);
  return dialog;
}

void TMainForm::FileOpen1Execute() {
  QStringList chosen;
  {
    const std::unique_ptr<QFileDialog> dialog = OpenDialog();
    if (dialog->exec() == QDialog::Accepted) chosen = dialog->selectedFiles();
    FOpenFolder = chosen.isEmpty() ? dialog->directory().absolutePath()
                                   : QFileInfo(chosen.front()).absolutePath();
  }
  // The dialog and its lists are gone before the first document window shows.
  for (const QString& path : chosen) OpenChildWindow(path);
  TileChildren();
}

void TMainForm::FileExit1Execute() {
  close();
}

void TMainForm::HelpAbout1Execute() {
  if (OnAboutBoxWanted) OnAboutBoxWanted();
  if (FAboutBox != nullptr) FAboutBox->exec();
}

void TMainForm::WindowCascade1Execute() {
  MdiArea->cascadeSubWindows();
}

void TMainForm::WindowTileHorizontal1Execute() {
  FTileHorizontal = true;
  Tile(FTileHorizontal);
}

void TMainForm::WindowTileVertical1Execute() {
  FTileHorizontal = false;
  Tile(FTileHorizontal);
}

void TMainForm::DropFileTarget1Drop(const QStringList& Files) {
  for (const QString& path : Files) OpenChildWindow(path);
  TileChildren();
}

void TMainForm::ScheduleUpdateActions() {
  FUpdateTimer.start();
}

void TMainForm::UpdateActions() {
  const bool any = MDIChildCount() > 0;
  for (QAction* action :
       {WindowCascade1, WindowTileHorizontal1, WindowTileVertical1, WindowMinimizeAll1})
    action->setEnabled(any);
  FileClose1->setEnabled(ActiveMDIChild() != nullptr);
  FileSave1->setEnabled(ActiveMDIChild() != nullptr);
  FileSaveAs1->setEnabled(ActiveMDIChild() != nullptr);

  QWidget* edit = FocusedEdit();
  const TEditState state = EditState(edit);
  const QMimeData* clip = QApplication::clipboard()->mimeData();
  const bool clipText = clip != nullptr && clip->hasText();
  EditCut1->setEnabled(edit != nullptr && state.HasSelection && !state.ReadOnly);
  EditCopy1->setEnabled(edit != nullptr && state.HasSelection);
  EditPaste1->setEnabled(edit != nullptr && !state.ReadOnly && clipText);
}

// The standard edit actions act on a text control of this window that has the focus.
QWidget* TMainForm::FocusedEdit() const {
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr || !isAncestorOf(focus)) return nullptr;
  if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
      qobject_cast<QPlainTextEdit*>(focus))
    return focus;
  return nullptr;
}

void TMainForm::FocusChanged(QWidget*) {
  QObject::disconnect(FEditWatch);
  if (QWidget* edit = FocusedEdit()) {
    if (auto* line = qobject_cast<QLineEdit*>(edit))
      FEditWatch =
          connect(line, &QLineEdit::selectionChanged, this, [this] { ScheduleUpdateActions(); });
    else if (auto* text = qobject_cast<QTextEdit*>(edit))
      FEditWatch =
          connect(text, &QTextEdit::selectionChanged, this, [this] { ScheduleUpdateActions(); });
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
      FEditWatch = connect(plain, &QPlainTextEdit::selectionChanged, this,
                           [this] { ScheduleUpdateActions(); });
  }
  ScheduleUpdateActions();
}

// The frame: the path rule, tiling, the commands and their errors, drops, enabling, tabs.
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "control/pdf_control.h"
#include "core/document.h"
#include "core/library.h"
#include "pdfium/pdfium.h"
#include "shell/documents/file_watcher.h"
#include "shell/frame/about_box.h"
#include "shell/frame/main_form.h"
#include "shell/frame/mdi_child.h"
#include "shell/reading/side_pane.h"
#include "shell/shell_support.h"

namespace {

// ---------------------------------------------------------------------------
// The path rule.

struct TExtCase {
  const char* Path;
  const char* Ext;
  bool Opens;
};

void PrintTo(const TExtCase& c, std::ostream* os) {
  *os << c.Path;
}

class ExtensionRuleTest : public testing::TestWithParam<TExtCase> {};

TEST_P(ExtensionRuleTest, OnlyDotPdfInAnyLetterCaseOpens) {
  const TExtCase& c = GetParam();
  const QString path = QString::fromUtf8(c.Path);
  EXPECT_EQ(ExtractFileExt(path), QString::fromUtf8(c.Ext)) << c.Path;
  EXPECT_EQ(SameText(ExtractFileExt(path), QStringLiteral(".pdf")), c.Opens) << c.Path;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ExtensionRuleTest,
    testing::Values(TExtCase{"/d/a.pdf", ".pdf", true}, TExtCase{"/d/a.PDF", ".PDF", true},
                    TExtCase{"/d/a.Pdf", ".Pdf", true}, TExtCase{"/d/.pdf", ".pdf", true},
                    TExtCase{"/d/a.b.pdf", ".pdf", true}, TExtCase{"/d/a.pdf.txt", ".txt", false},
                    TExtCase{"/d/a", "", false}, TExtCase{"/d.pdf/a", "", false},
                    TExtCase{"/d/a.pdf/", "", false}, TExtCase{"/d/a.", ".", false},
                    TExtCase{"NONAME1", "", false}, TExtCase{"/d/a.pdff", ".pdff", false},
                    // Only A to Z fold: a dotless i or a full-width letter is another letter.
                    TExtCase{"/d/a.ｐｄｆ", ".ｐｄｆ", false},
                    TExtCase{"/d/a.pdf ", ".pdf ", false}));

// ---------------------------------------------------------------------------
// The tile geometry of the Windows MDI command.

struct TTileCase {
  int Count;
  bool Horizontal;
  std::vector<QRect> Rects;
};

void PrintTo(const TTileCase& c, std::ostream* os) {
  *os << c.Count << (c.Horizontal ? " horizontal" : " vertical");
}

class TileRectsTest : public testing::TestWithParam<TTileCase> {};

TEST_P(TileRectsTest, MatchesTheMdiTileCommand) {
  const TTileCase& c = GetParam();
  EXPECT_EQ(MdiTileRects(c.Count, QRect(0, 0, 600, 400), c.Horizontal), c.Rects)
      << c.Count << (c.Horizontal ? " horizontal" : " vertical");
}

INSTANTIATE_TEST_SUITE_P(
    Counts, TileRectsTest,
    testing::Values(
        TTileCase{1, true, {QRect(0, 0, 600, 400)}}, TTileCase{1, false, {QRect(0, 0, 600, 400)}},
        TTileCase{2, true, {QRect(0, 0, 600, 200), QRect(0, 200, 600, 200)}},
        TTileCase{2, false, {QRect(0, 0, 300, 400), QRect(300, 0, 300, 400)}},
        TTileCase{
            3, true, {QRect(0, 0, 600, 133), QRect(0, 133, 600, 133), QRect(0, 266, 600, 133)}},
        TTileCase{
            3, false, {QRect(0, 0, 200, 400), QRect(200, 0, 200, 400), QRect(400, 0, 200, 400)}},
        TTileCase{4,
                  true,
                  {QRect(0, 0, 300, 200), QRect(0, 200, 300, 200), QRect(300, 0, 300, 200),
                   QRect(300, 200, 300, 200)}},
        // The last column takes what is left.
        TTileCase{5,
                  false,
                  {QRect(0, 0, 300, 200), QRect(0, 200, 300, 200), QRect(300, 0, 300, 133),
                   QRect(300, 133, 300, 133), QRect(300, 266, 300, 133)}},
        TTileCase{6,
                  true,
                  {QRect(0, 0, 300, 133), QRect(0, 133, 300, 133), QRect(0, 266, 300, 133),
                   QRect(300, 0, 300, 133), QRect(300, 133, 300, 133), QRect(300, 266, 300, 133)}},
        TTileCase{0, true, {}}));

TEST(TileRects, KeepsTheClientOrigin) {
  EXPECT_EQ(MdiTileRects(2, QRect(10, 20, 100, 50), false),
            (std::vector<QRect>{QRect(10, 20, 50, 50), QRect(60, 20, 50, 50)}));
}

// ---------------------------------------------------------------------------
// The frame with real files.

class MainFormTest : public TFrameTest {
 protected:
  // Runs Action and answers the Open dialog it shows: chooses Names in the test folder (an
  // empty list cancels). Message boxes shown meanwhile are recorded and answered with OK.
  std::vector<TShownBox> WithOpenDialog(const QStringList& Names,
                                        const std::function<void()>& Action) {
    return AnswerFileDialog(
        [&](QFileDialog* Dialog) {
          if (Names.isEmpty()) {
            Dialog->reject();
            return;
          }
          Dialog->setDirectory(folder.Root());
          QStringList quoted;
          for (const QString& name : Names) quoted << QLatin1Char('"') + name + QLatin1Char('"');
          Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(quoted.join(u' '));
          QMetaObject::invokeMethod(Dialog, "accept");
        },
        Action);
  }

  std::vector<TShownBox> OpenInDialog(const QStringList& Names) {
    return WithOpenDialog(Names, [this] { form->FileOpen1->trigger(); });
  }

  // Drops Files at Where (frame coordinates) as the desktop would; true when it was taken.
  bool Drop(const QStringList& Files, QPoint Where) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& file : Files) urls << QUrl::fromLocalFile(file);
    data.setUrls(urls);
    const Qt::DropActions offered = Qt::CopyAction | Qt::LinkAction;
    QWindow* window = form->windowHandle();
    QDragEnterEvent enter(Where, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(Where), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    return drop.isAccepted() && drop.dropAction() != Qt::IgnoreAction;
  }

  QPoint MdiCentre() const {
    return form->MdiArea->mapTo(form.get(), form->MdiArea->rect().center());
  }

  static QString FormatMessage() {
    return QString::fromUtf8(corvane::PdfErrorMessage(FPDF_ERR_FORMAT));
  }
};

TEST_F(MainFormTest, OpenChildWindowTakesOnlyPdfPaths) {
  const QString upper = folder.CopyFixture("multipage.pdf", QStringLiteral("upper.PDF"));
  const QString mixed = folder.CopyFixture("multipage.pdf", QStringLiteral("mixed.Pdf"));
  const QString text = folder.CopyFixture("multipage.pdf", QStringLiteral("doc.pdf.txt"));
  const QString bare = folder.CopyFixture("multipage.pdf", QStringLiteral("doc"));
  ASSERT_TRUE(QDir(folder.Root()).mkdir(QStringLiteral("folder")));
  for (const QString& path : {upper, mixed, text, bare, folder.Path(QStringLiteral("folder"))})
    form->OpenChildWindow(path);
  EXPECT_EQ(Captions(), (QStringList{upper, mixed}));
}

TEST_F(MainFormTest, ADocumentWindowShowsItsFileMaximised) {
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Corvane"));
  const QString path = folder.CopyFixture("multipage.pdf", QStringLiteral("one.pdf"));
  EXPECT_TRUE(OpenInDialog({QStringLiteral("one.pdf")}).empty());
  ASSERT_EQ(Captions(), QStringList{path});
  TMDIChild* child = form->MDIChildren().front();
  EXPECT_TRUE(child->isMaximized());
  ASSERT_NE(child->Document(), nullptr);
  EXPECT_TRUE(child->Document()->Active());
  EXPECT_EQ(child->Document()->PageCount(), 4);
  EXPECT_FALSE(child->thread.expired()) << "no watcher";
}

TEST_F(MainFormTest, OpeningTwoFilesTilesThemTopToBottom) {
  const QString a = folder.CopyFixture("multipage.pdf", QStringLiteral("a.pdf"));
  const QString b = folder.CopyFixture("text.pdf", QStringLiteral("b.pdf"));
  EXPECT_TRUE(OpenInDialog({QStringLiteral("a.pdf"), QStringLiteral("b.pdf")}).empty());
  EXPECT_EQ(Captions(), (QStringList{a, b}));
  const QRect client = form->MdiArea->viewport()->rect();
  QList<QRect> frames;
  for (TMDIChild* child : form->MDIChildren()) {
    EXPECT_FALSE(child->isMaximized());
    frames << child->geometry();
  }
  std::sort(frames.begin(), frames.end(), [](QRect l, QRect r) { return l.y() < r.y(); });
  EXPECT_EQ(frames[0], QRect(0, 0, client.width(), client.height() / 2));
  EXPECT_EQ(frames[1], QRect(0, client.height() / 2, client.width(), client.height() / 2));
}

TEST_F(MainFormTest, TheTileModeStaysForLaterOpens) {
  folder.CopyFixture("multipage.pdf", QStringLiteral("a.pdf"));
  folder.CopyFixture("multipage.pdf", QStringLiteral("b.pdf"));
  form->OpenChildWindow(folder.Path(QStringLiteral("a.pdf")));
  form->OpenChildWindow(folder.Path(QStringLiteral("b.pdf")));
  form->WindowTileVertical1->trigger();
  EXPECT_FALSE(form->TileHorizontal());
  form->MDIChildren().front()->showMaximized();

  // Cancelling the dialog still tiles, now side by side.
  EXPECT_TRUE(OpenInDialog({}).empty());
  EXPECT_EQ(form->MDIChildCount(), 2);
  const int half = form->MdiArea->viewport()->width() / 2;
  for (TMDIChild* child : form->MDIChildren()) {
    EXPECT_FALSE(child->isMaximized());
    EXPECT_EQ(child->width(), half);
  }
  form->WindowTileHorizontal1->trigger();
  EXPECT_TRUE(form->TileHorizontal());
  for (TMDIChild* child : form->MDIChildren())
    EXPECT_EQ(child->width(), form->MdiArea->viewport()->width());
}

TEST_F(MainFormTest, CascadeAndMinimiseAll) {
  form->OpenChildWindow(folder.CopyFixture("multipage.pdf", QStringLiteral("a.pdf")));
  form->OpenChildWindow(folder.CopyFixture("multipage.pdf", QStringLiteral("b.pdf")));
  form->WindowCascade1->trigger();
  const auto children = form->MDIChildren();
  EXPECT_FALSE(children[0]->isMaximized());
  EXPECT_NE(children[0]->pos(), children[1]->pos());
  form->WindowMinimizeAll1->trigger();
  for (TMDIChild* child : form->MDIChildren()) EXPECT_TRUE(child->isMinimized());
}

TEST_F(MainFormTest, NewOpensNothingAndSaysNothing) {
  QSignalSpy triggered(form->FileNew1, &QAction::triggered);
  const auto boxes = AnswerMessageBoxes([&] {
    QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier);
    form->FileNew1->trigger();
  });
  EXPECT_EQ(triggered.count(), 2) << "Ctrl+N did not reach FileNew1";
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(form->MDIChildCount(), 0);
}

TEST_F(MainFormTest, ACorruptFileInTheDialogStopsTheRestWithTheErrorBox) {
  const QString good = folder.CopyFixture("multipage.pdf", QStringLiteral("1.pdf"));
  const QString bad = folder.CopyFixture("corrupt.pdf", QStringLiteral("2.pdf"));
  folder.CopyFixture("text.pdf", QStringLiteral("3.pdf"));
  const auto boxes =
      OpenInDialog({QStringLiteral("1.pdf"), QStringLiteral("2.pdf"), QStringLiteral("3.pdf")});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Text, FormatMessage());
  EXPECT_TRUE(boxes[0].CriticalIcon);
  EXPECT_TRUE(boxes[0].OkOnly);
  // The failing window stays, titled and watched but empty; the third is never opened and
  // nothing is tiled.
  EXPECT_EQ(Captions(), (QStringList{good, bad}));
  TMDIChild* failed = form->MDIChildren().back();
  EXPECT_TRUE(failed->isMaximized());
  ASSERT_NE(failed->Document(), nullptr);
  EXPECT_FALSE(failed->Document()->Active());
  EXPECT_FALSE(failed->thread.expired());
}

TEST_F(MainFormTest, ACorruptFileInADropStopsTheRestSilently) {
  const QString good = folder.CopyFixture("multipage.pdf", QStringLiteral("1.pdf"));
  const QString bad = folder.CopyFixture("notpdf.pdf", QStringLiteral("2.pdf"));
  const QString third = folder.CopyFixture("text.pdf", QStringLiteral("3.pdf"));
  bool taken = true;
  const auto boxes = AnswerMessageBoxes([&] { taken = Drop({good, bad, third}, MdiCentre()); });
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(taken) << "the failed drop was reported as done";
  EXPECT_EQ(Captions(), (QStringList{good, bad}));
  EXPECT_TRUE(form->MDIChildren().back()->isMaximized());
}

TEST_F(MainFormTest, DropsOnADocumentWindowOpenAndTile) {
  const QString a = folder.CopyFixture("multipage.pdf", QStringLiteral("a.pdf"));
  form->OpenChildWindow(a);
  TMDIChild* child = form->MDIChildren().front();
  const QPoint onChild = child->mapTo(form.get(), child->rect().center());
  const QString b = folder.CopyFixture("text.pdf", QStringLiteral("b.pdf"));
  ASSERT_TRUE(QDir(folder.Root()).mkdir(QStringLiteral("sub")));
  EXPECT_TRUE(
      Drop({folder.Path(QStringLiteral("sub")), b, folder.Path(QStringLiteral("x.txt"))}, onChild));
  EXPECT_EQ(Captions(), (QStringList{a, b}));
  for (TMDIChild* c : form->MDIChildren()) EXPECT_FALSE(c->isMaximized()) << "not tiled";
}

TEST_F(MainFormTest, AFileThatCannotBeReadLeavesAnEmptyTitledWindow) {
  const QString missing = folder.Path(QStringLiteral("gone.pdf"));
  const QString empty = folder.CopyFixture("empty.pdf", QStringLiteral("empty.pdf"));
  const auto boxes = AnswerMessageBoxes([&] {
    RunCommand([&] { form->OpenChildWindow(missing); });
    RunCommand([&] { form->OpenChildWindow(empty); });
  });
  ASSERT_EQ(boxes.size(), 1u) << "a zero-byte file must load without a message";
  EXPECT_EQ(boxes[0].Text,
            QStringLiteral("ファイル %1 は開けません。 No such file or directory ").arg(missing));
  EXPECT_EQ(Captions(), (QStringList{missing, empty}));
  for (TMDIChild* child : form->MDIChildren()) EXPECT_FALSE(child->Document()->Active());
}

TEST_F(MainFormTest, WithoutPdfiumEveryOpenLeavesAWindowWithTheDesignCaption) {
  if (pdfium::LibraryIsLoaded()) GTEST_SKIP() << "PDFium was loaded by an earlier test";
  LibraryFileName = folder.Path(QStringLiteral("missing/libpdfium.so")).toStdString();
  const QString path = folder.CopyFixture("multipage.pdf", QStringLiteral("a.pdf"));
  const auto boxes = AnswerMessageBoxes([&] {
    RunCommand([&] { form->OpenChildWindow(path); });
    RunCommand([&] { form->OpenChildWindow(path); });
  });
  LibraryFileName.clear();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_TRUE(boxes[0].Text.endsWith(QStringLiteral("libpdfium.so")))
      << boxes[0].Text.toStdString();
  EXPECT_EQ(Captions(),
            (QStringList{QStringLiteral("MDI チャイルド"), QStringLiteral("MDI チャイルド")}));
  for (TMDIChild* child : form->MDIChildren()) EXPECT_TRUE(child->thread.expired());
  EXPECT_EQ(TMyThread::LiveCount(), 0);
}

TEST_F(MainFormTest, WindowCommandsNeedADocumentWindow) {
  const QList<QAction*> windowActions = {form->WindowCascade1, form->WindowTileHorizontal1,
                                         form->WindowTileVertical1, form->WindowMinimizeAll1,
                                         form->FileClose1};
  auto enabled = [&] {
    Pump(20);
    int n = 0;
    for (QAction* action : windowActions) n += action->isEnabled();
    return n;
  };
  EXPECT_EQ(enabled(), 0);
  EXPECT_FALSE(form->ToolButton8->isEnabled());
  form->OpenChildWindow(folder.CopyFixture("multipage.pdf", QStringLiteral("a.pdf")));
  EXPECT_EQ(enabled(), windowActions.size());
  EXPECT_TRUE(form->ToolButton11->isEnabled());

  form->FileClose1->trigger();
  EXPECT_TRUE(WaitUntil([&] { return form->MDIChildCount() == 0; }));
  EXPECT_EQ(enabled(), 0);
  EXPECT_TRUE(TMyThread::WaitForAll(2000)) << "closing did not stop the watcher";

  // Disabled here: saving needs a document window, and there is no text control to edit.
  for (QAction* action :
       {form->FileSave1, form->FileSaveAs1, form->EditCut1, form->EditCopy1, form->EditPaste1})
    EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
  EXPECT_TRUE(form->FileOpen1->isEnabled());
  EXPECT_TRUE(form->HelpAbout1->isEnabled());
}

// Records the keys a widget gets, before the widget itself sees them.
class TKeyRecorder : public QObject {
 public:
  QList<QKeyCombination> Keys;

 protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(Event);
      if (key->key() != Qt::Key_Control) Keys << key->keyCombination();
    }
    return false;
  }
};

// Each document opened in the active frame gives the keys (and a screen reader's focus) to its
// page, not to its window, the first as well as those opened beside it, with its side pane
// closed or open.
TEST_F(MainFormTest, EachOpenedDocumentsPageTakesTheFocus) {
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == form.get(); }));
  for (const bool pane : {false, true}) {
    TSidePane::SessionDefault() = TSidePaneState{};
    TSidePane::SessionDefault().Open = pane;
    for (int i = 0; i < 2; ++i) {
      form->OpenChildWindow(
          folder.CopyFixture("multipage.pdf", QStringLiteral("%1-%2.pdf").arg(pane).arg(i)));
      form->TileChildren();
      TMDIChild* child = form->MDIChildren().back();
      ASSERT_NE(child->Control(), nullptr);
      EXPECT_EQ(TSidePane::Of(child)->IsOpen(), pane);
      QWidget* page = child->Control();
      EXPECT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == page; }))
          << "pane " << pane << ", window " << i << ": the focus is on "
          << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                          : "nothing");
    }
  }
  TSidePane::SessionDefault() = TSidePaneState{};
}

TEST_F(MainFormTest, InertShortcutsReachTheFocusedControl) {
  form->OpenChildWindow(folder.CopyFixture("multipage.pdf", QStringLiteral("a.pdf")));
  TMDIChild* child = form->MDIChildren().front();
  QWidget* view = child->widget();
  if (view == nullptr) {  // a window without its page view: a stand-in takes the keys
    view = new QWidget;
    child->setWidget(view);
  }
  view->setFocusPolicy(Qt::StrongFocus);
  TKeyRecorder recorder;
  view->installEventFilter(&recorder);
  view->setFocus();
  ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == view; }));
  Pump(20);
  // Ctrl+S saves the active window's document now; the edit keys stay inert.
  for (Qt::Key key : {Qt::Key_X, Qt::Key_C, Qt::Key_V})
    QTest::keyClick(view, key, Qt::ControlModifier);
  view->removeEventFilter(&recorder);
  EXPECT_EQ(recorder.Keys, (QList<QKeyCombination>{Qt::CTRL | Qt::Key_X, Qt::CTRL | Qt::Key_C,
                                                   Qt::CTRL | Qt::Key_V}));
  EXPECT_EQ(form->MDIChildCount(), 1);
}

TEST_F(MainFormTest, EditActionsFollowAFocusedTextControl) {
  // The program has no text control of its own: one is put on the tool bar for the test.
  auto* edit = new QLineEdit(QStringLiteral("some text"));
  form->ToolBar2->addWidget(edit);
  edit->setFocus();
  edit->selectAll();
  ASSERT_TRUE(WaitUntil([&] { return form->EditCopy1->isEnabled(); }));
  EXPECT_TRUE(form->EditCut1->isEnabled());
  form->EditCut1->trigger();
  EXPECT_EQ(edit->text(), QString());
  EXPECT_TRUE(WaitUntil([&] { return !form->EditCopy1->isEnabled(); }));
  EXPECT_TRUE(form->EditPaste1->isEnabled());
  form->EditPaste1->trigger();
  EXPECT_EQ(edit->text(), QStringLiteral("some text"));
  edit->clearFocus();
  EXPECT_TRUE(WaitUntil([&] { return !form->EditPaste1->isEnabled(); }));
}

TEST_F(MainFormTest, TabsFollowTheWindows) {
  const QString a = folder.CopyFixture("multipage.pdf", QStringLiteral("a.pdf"));
  const QString longName = QString(80, u'長') + QStringLiteral(".pdf");
  const QString b = folder.CopyFixture("multipage.pdf", longName);
  form->OpenChildWindow(a);
  form->OpenChildWindow(b);
  TTabBar* tabs = form->FormTabsBar1->Tabs();
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0), a);
  EXPECT_EQ(tabs->tabText(1), b);
  EXPECT_FALSE(tabs->tabIcon(0).isNull());
  EXPECT_EQ(tabs->currentIndex(), 1);
  for (int i = 0; i < 2; ++i) {
    EXPECT_GE(tabs->tabRect(i).width(), TFormTabsBar::MinTabWidth);
    EXPECT_LE(tabs->tabRect(i).width(), TFormTabsBar::MaxTabWidth);
  }
  EXPECT_TRUE(tabs->IsTruncated(1)) << "the long caption gets the hint";

  // Choosing a tab activates its window; the tab list does the same.
  tabs->setCurrentIndex(0);
  EXPECT_EQ(form->ActiveMDIChild(), form->MDIChildren()[0]);
  QMenu* menu = form->FormTabsBar1->TabsMenu();
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_EQ(menu->actions()[1]->text(), b);
  menu->actions()[1]->trigger();
  EXPECT_EQ(form->ActiveMDIChild(), form->MDIChildren()[1]);

  // A right click on a tab opens its window's system menu.
  bool systemMenu = false;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget* popup = QApplication::activePopupWidget();
    if (popup == nullptr) return;
    systemMenu = popup == form->MDIChildren()[0]->systemMenu();
    popup->close();
  });
  watch.start();
  const QPoint onTab = tabs->tabRect(0).center();
  QContextMenuEvent rightClick(QContextMenuEvent::Mouse, onTab, tabs->mapToGlobal(onTab));
  QCoreApplication::sendEvent(tabs, &rightClick);
  watch.stop();
  EXPECT_TRUE(systemMenu);

  // The tab's close button closes the window and stops its watcher; the other stays watched.
  QPointer<TMDIChild> first = form->MDIChildren()[0];
  std::weak_ptr<TMyThread> watcher = first->thread;
  emit tabs->tabCloseRequested(0);
  EXPECT_TRUE(WaitUntil([&] { return first.isNull() && watcher.expired(); }));
  ASSERT_EQ(tabs->count(), 1);
  EXPECT_EQ(tabs->tabText(0), b);
  ASSERT_TRUE(QFile::remove(a));
  Pump(100);
  EXPECT_EQ(form->MDIChildCount(), 1);
  ASSERT_TRUE(QFile::remove(b));
  EXPECT_TRUE(WaitUntil([&] { return form->MDIChildCount() == 0 && tabs->count() == 0; }));
}

TEST_F(MainFormTest, TheToolBarHoldsItsFiveButtons) {
  EXPECT_EQ(form->ToolButton1->defaultAction(), form->FileOpen1);
  EXPECT_EQ(form->ToolButton8->defaultAction(), form->WindowCascade1);
  EXPECT_EQ(form->ToolButton10->defaultAction(), form->WindowTileHorizontal1);
  EXPECT_EQ(form->ToolButton11->defaultAction(), form->WindowTileVertical1);
  EXPECT_LT(form->ToolButton1->x(), form->ToolButton8->x());
  EXPECT_LT(form->ToolButton11->x(), form->ToolButton3->x());
  // The About button shows an image although its action has none.
  EXPECT_TRUE(form->HelpAbout1->icon().isNull());
  EXPECT_FALSE(form->ToolButton3->icon().isNull());
  EXPECT_EQ(form->ToolButton3->toolTip(), QStringLiteral("バージョン情報"));
  // Tool tips take the hint's short part, the status bar its long part.
  EXPECT_EQ(form->EditCut1->toolTip(), QStringLiteral("切り取り"));
  EXPECT_EQ(form->EditCut1->statusTip(),
            QStringLiteral("選択部分を切り取り\uFF0Cクリップボードに送る"));
  EXPECT_EQ(form->WindowCascade1->toolTip(), QStringLiteral("カスケード"));
  EXPECT_EQ(form->WindowCascade1->statusTip(), QStringLiteral("カスケード"));
  EXPECT_EQ(form->ActionList1().size(), 14);
}

TEST_F(MainFormTest, HoveringAButtonShowsTheLongHint) {
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(form->ToolButton1, &enter);
  EXPECT_EQ(form->StatusBar->currentMessage(), QStringLiteral("ファイルを開く"));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(form->ToolButton1, &leave);
  EXPECT_EQ(form->StatusBar->currentMessage(), QString());
}

TEST_F(MainFormTest, TheAboutBoxShowsItsTextsAndClosesWithOk) {
  EXPECT_EQ(about->windowTitle(), QStringLiteral("バージョン情報"));
  EXPECT_EQ(about->size(), QSize(298, 213));
  EXPECT_EQ(about->ProductName->text(), QStringLiteral("製品名: Corvane"));
  EXPECT_EQ(about->Version->text(), QStringLiteral("バージョン1.1.2"));
  EXPECT_EQ(about->Copyright->text(), QStringLiteral("謝辞"));
  EXPECT_EQ(about->Comments->text(), QStringLiteral("PDFium & Qt"));
  EXPECT_EQ(about->OKButton->geometry(), QRect(111, 180, 75, 25));
  EXPECT_TRUE(about->OKButton->isDefault());

  int shown = 0;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (QApplication::activeModalWidget() != about.get()) return;
    ++shown;
    QTest::keyClick(about.get(), Qt::Key_Return);  // the default button
  });
  watch.start();
  form->ToolButton3->click();
  form->HelpAbout1->trigger();
  EXPECT_EQ(shown, 2);
  EXPECT_FALSE(about->isVisible());
}

TEST_F(MainFormTest, ExitClosesTheFrameAndEveryWatcherEnds) {
  form->OpenChildWindow(folder.CopyFixture("multipage.pdf", QStringLiteral("a.pdf")));
  form->OpenChildWindow(folder.CopyFixture("multipage.pdf", QStringLiteral("b.pdf")));
  EXPECT_EQ(TMyThread::LiveCount(), 2);
  form->FileExit1->trigger();
  EXPECT_FALSE(form->isVisible());
  // The windows go without being closed, as at the end of the program.
  about.reset();
  form.reset();
  EXPECT_TRUE(TMyThread::WaitForAll(2000));
}

// ---------------------------------------------------------------------------

class TThrowingObject : public QObject {
 protected:
  bool event(QEvent*) override { throw corvane::Exception("テスト エラー"); }
};

TEST(TApplication, AnExceptionThatReachesTheEventLoopShowsTheErrorBox) {
  App();
  TThrowingObject object;
  const auto boxes = AnswerMessageBoxes([&] {
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&object, &event);
  });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Text, QStringLiteral("テスト エラー"));
  EXPECT_TRUE(boxes[0].CriticalIcon);
}

}  // namespace

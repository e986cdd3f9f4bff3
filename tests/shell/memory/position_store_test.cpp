// Remembered positions: the state file's round trip, its bound, damaged and unwritable files,
// and a document window brought back to where its file was left.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <csignal>

#include "control/pdf_control.h"
#include "shell/frame/main_form.h"
#include "shell/frame/mdi_child.h"
#include "shell/frame/position_keeper.h"
#include "shell/memory/position_store.h"
#include "shell/memory/xdg_folders.h"
#include "shell/reading/side_pane.h"
#include "shell/shell_support.h"

namespace {

using corvane::TPdfControl;

QByteArray ReadAll(const QString& Path) {
  QFile file(Path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TViewPosition Position(int Page, qint64 Used) {
  TViewPosition p;
  p.Page = Page;
  p.ScaleMode = corvane::smZoom;
  p.Zoom = 150;
  p.Rotation = corvane::pr90Clockwise;
  p.ScrollX = 0.25;
  p.ScrollY = 0.5;
  p.Night = true;
  p.Opened = Used - 10;
  p.Used = Used;
  return p;
}

class PositionStoreTest : public testing::Test {
 protected:
  void SetUp() override { App(); }
  QString StateFile() const { return folder.Path(QStringLiteral("state/corvane/positions.json")); }
  TTestFolder folder;
};

TEST_F(PositionStoreTest, WhatIsRememberedComesBackFromTheFile) {
  TViewPosition withPane = Position(7, 2000);
  withPane.SidePane = TRememberedSidePane{true, QStringLiteral("thumbnails"), 240};
  {
    TPositionStore store(StateFile());
    store.Remember(QStringLiteral("/docs/a.pdf"), Position(3, 1000));
    store.Remember(QStringLiteral("/docs/../docs/b.pdf"), withPane);
    // The folders are made, private to the user.
  }
  struct stat folderStatus {};
  ASSERT_EQ(::stat(QFile::encodeName(folder.Path(QStringLiteral("state/corvane"))).constData(),
                   &folderStatus),
            0);
  EXPECT_EQ(folderStatus.st_mode & 0777, 0700u);
  TPositionStore again(StateFile());
  EXPECT_EQ(again.Count(), 2);
  EXPECT_EQ(again.Find(QStringLiteral("/docs/a.pdf")), Position(3, 1000));
  EXPECT_EQ(again.Find(QStringLiteral("/docs/b.pdf")), withPane);
  EXPECT_FALSE(again.Find(QStringLiteral("/docs/c.pdf")));
  EXPECT_EQ(again.RecentlyOpened(),
            (QStringList{QStringLiteral("/docs/b.pdf"), QStringLiteral("/docs/a.pdf")}));
  EXPECT_TRUE(again.SetAside().isEmpty());
}

TEST_F(PositionStoreTest, HeldChangesDoNotPostponeTheWriteWithinASecond) {
  static_assert(TPositionStore::SaveDelayMs < 1000, "a change reaches the disk within a second");
  TPositionStore store(StateFile());
  QElapsedTimer clock;
  clock.start();
  // A change every 100 ms, as a held key turns pages, and never a pause as long as the 500 ms
  // timer: one pushed back by each change would never write. The limit is only there to end
  // the test on a busy machine; the write comes after about half a second.
  int page = 0;
  while (!QFile::exists(StateFile()) && clock.elapsed() < 20000) {
    store.Remember(QStringLiteral("/docs/a.pdf"), Position(page, 1000 + page));
    ++page;
    Pump(100);
    store.Wait();
  }
  EXPECT_TRUE(QFile::exists(StateFile()));
}

TEST_F(PositionStoreTest, TwoFramesOnOneFileKeepEachOthersRecords) {
  {
    TPositionStore first(StateFile());
    first.Remember(QStringLiteral("/docs/old.pdf"), Position(1, 100));
  }
  TPositionStore first(StateFile());
  TPositionStore second(StateFile());
  first.Remember(QStringLiteral("/docs/a.pdf"), Position(1, 1000));
  first.Remember(QStringLiteral("/docs/old.pdf"), Position(2, 1001));
  first.Save();
  first.Wait();
  // The second frame never saw the first's changes; its own older view of old.pdf loses.
  second.Remember(QStringLiteral("/docs/b.pdf"), Position(3, 1002));
  second.Save();
  second.Wait();
  // And the first takes the second's in on its next write, without a change of its own lost.
  first.Remember(QStringLiteral("/docs/a.pdf"), Position(4, 1003));
  first.Save();
  first.Wait();
  TPositionStore after(StateFile());
  EXPECT_EQ(after.Count(), 3);
  EXPECT_EQ(after.Find(QStringLiteral("/docs/a.pdf"))->Page, 4);
  EXPECT_EQ(after.Find(QStringLiteral("/docs/b.pdf"))->Page, 3);
  EXPECT_EQ(after.Find(QStringLiteral("/docs/old.pdf"))->Page, 2);
}

TEST_F(PositionStoreTest, OnlyTheThousandMostRecentFilesAreKept) {
  {
    TPositionStore store(StateFile());
    for (int i = 0; i < TPositionStore::MaxFiles + 5; ++i)
      store.Remember(QStringLiteral("/docs/%1.pdf").arg(i), Position(i, 1000 + i));
    EXPECT_EQ(store.Count(), TPositionStore::MaxFiles);
    EXPECT_FALSE(store.Find(QStringLiteral("/docs/4.pdf")));
    EXPECT_TRUE(store.Find(QStringLiteral("/docs/5.pdf")));
    // Touching an old one keeps it when the next new one comes.
    store.Remember(QStringLiteral("/docs/5.pdf"), Position(0, 5000));
    store.Remember(QStringLiteral("/docs/new.pdf"), Position(0, 5001));
    EXPECT_TRUE(store.Find(QStringLiteral("/docs/5.pdf")));
    EXPECT_FALSE(store.Find(QStringLiteral("/docs/6.pdf")));
  }
  TPositionStore again(StateFile());
  EXPECT_EQ(again.Count(), TPositionStore::MaxFiles);
  EXPECT_TRUE(again.Find(QStringLiteral("/docs/new.pdf")));
}

TEST_F(PositionStoreTest, ADamagedFileIsSetAsideAndTheStoreStartsEmpty) {
  const QByteArray valid = TPositionStore::Serialize({{QStringLiteral("/a.pdf"), Position(1, 1)}});
  const struct {
    const char* Name;
    QByteArray Content;
  } cases[] = {
      {"garbage", QByteArray("\x00\xff\x13garbage", 10)},
      {"empty", QByteArray()},
      {"cut short", valid.left(valid.size() / 2)},
      {"another format", R"({"corvane-positions": 2, "files": []})"},
      {"not an object", "[1, 2, 3]"},
      {"relative path", R"({"corvane-positions": 1, "files": [{"path": "a.pdf"}]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QDir().mkpath(QFileInfo(StateFile()).path());
    folder.Write(QStringLiteral("state/corvane/positions.json"), c.Content);
    {
      TPositionStore store(StateFile());
      EXPECT_EQ(store.Count(), 0);
      EXPECT_EQ(store.SetAside(), StateFile() + QStringLiteral(".damaged"));
      EXPECT_EQ(ReadAll(store.SetAside()), c.Content);
      EXPECT_FALSE(QFile::exists(StateFile()));
      store.Remember(QStringLiteral("/docs/a.pdf"), Position(2, 10));
    }
    // Writing works again.
    EXPECT_EQ(TPositionStore(StateFile()).Count(), 1);
    QFile::remove(StateFile());
  }
  // Values out of range in a sound file are brought into range, not refused.
  folder.Write(QStringLiteral("state/corvane/positions.json"),
               R"({"corvane-positions": 1, "files": [{"path": "/a.pdf", "page": -4,
                   "zoom": 99999, "rotation": 9, "scale": 7, "x": 5, "y": -1}]})");
  TPositionStore store(StateFile());
  ASSERT_TRUE(store.Find(QStringLiteral("/a.pdf")));
  const TViewPosition p = *store.Find(QStringLiteral("/a.pdf"));
  EXPECT_EQ(p.Page, 0);
  EXPECT_EQ(p.Zoom, 10000);
  EXPECT_EQ(p.Rotation, corvane::pr90CounterClockwide);
  EXPECT_EQ(p.ScaleMode, corvane::smZoom);
  EXPECT_EQ(p.ScrollX, 1.0);
  EXPECT_EQ(p.ScrollY, 0.0);
}

TEST_F(PositionStoreTest, AnInterruptedWriteLeavesThePreviousFile) {
  {
    TPositionStore store(StateFile());
    store.Remember(QStringLiteral("/docs/a.pdf"), Position(1, 1000));
  }
  const QByteArray before = ReadAll(StateFile());
  ASSERT_FALSE(before.isEmpty());

  // A file-size limit below the new content: the write fails part way.
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = old;
  limit.rlim_cur = static_cast<rlim_t>(before.size() + 100);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  std::string error;
  {
    TPositionStore store(StateFile());
    for (int i = 0; i < 200; ++i)
      store.Remember(QStringLiteral("/docs/%1.pdf").arg(i), Position(i, 2000 + i));
    store.Save();
    store.Wait();
    error = store.LastWriteError();
  }
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadAll(StateFile()), before);
  // No temporary file is left beside it.
  EXPECT_EQ(QDir(QFileInfo(StateFile()).path()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("positions.json")});
}

TEST(XdgFolders, RelativeOrMissingValuesFallBackToTheHomeFolder) {
  const QByteArray home = qgetenv("HOME"), state = qgetenv("XDG_STATE_HOME"),
                   data = qgetenv("XDG_DATA_HOME");
  qputenv("HOME", "/home/reader");
  qputenv("XDG_STATE_HOME", "/var/state/");
  qputenv("XDG_DATA_HOME", "relative/share");
  EXPECT_EQ(XdgStateHome(), QStringLiteral("/var/state"));
  EXPECT_EQ(XdgDataHome(), QStringLiteral("/home/reader/.local/share"));
  qunsetenv("XDG_STATE_HOME");
  EXPECT_EQ(XdgStateHome(), QStringLiteral("/home/reader/.local/state"));
  EXPECT_EQ(TPositionStore::DefaultFileName(),
            QStringLiteral("/home/reader/.local/state/corvane/positions.json"));
  qputenv("HOME", home);
  qputenv("XDG_STATE_HOME", state);
  qputenv("XDG_DATA_HOME", data);
  if (state.isNull()) qunsetenv("XDG_STATE_HOME");
  if (data.isNull()) qunsetenv("XDG_DATA_HOME");
}

// A document window of the frame, with the program's store in the test's folder.
class PositionKeeperTest : public TFrameTest {
 protected:
  void SetUp() override {
    TFrameTest::SetUp();
    store = std::make_unique<TPositionStore>(folder.Path(QStringLiteral("positions.json")));
    TPositionStore::SetInstance(store.get());
    file = folder.CopyFixture("multipage.pdf", QStringLiteral("doc.pdf"));
  }
  void TearDown() override {
    TFrameTest::TearDown();
    TPositionStore::SetInstance(nullptr);
    store.reset();
  }
  TPdfControl& Open() {
    form->OpenChildWindow(file);
    TMDIChild* child = form->ActiveMDIChild();
    EXPECT_NE(child, nullptr);
    Pump(50);
    return *child->Control();
  }
  void CloseAll() {
    for (TMDIChild* child : form->MDIChildren()) child->close();
    EXPECT_TRUE(WaitUntil([&] { return form->MDIChildCount() == 0; }));
  }
  std::unique_ptr<TPositionStore> store;
  QString file;
};

TEST_F(PositionKeeperTest, AReopenedFileShowsItAsItWasLeft) {
  {
    TPdfControl& view = Open();
    EXPECT_EQ(view.PageIndex(), 0);
    view.SetZoomPercentage(200);
    view.SetScaleMode(corvane::smZoom);
    view.SetRotation(corvane::pr180);
    view.SetPageIndex(2);
    view.SetNightReading(true);
    // Night reading has no signal of its own: it is taken with the next change.
    view.ScrollContentTo(0, 300, false);
    ASSERT_GT(view.verticalScrollBar()->value(), 0);
  }
  const int scrolled = form->ActiveMDIChild()->Control()->verticalScrollBar()->value();
  CloseAll();
  const std::optional<TViewPosition> saved = store->Find(file);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Page, 2);
  EXPECT_TRUE(saved->Night);

  TPdfControl& view = Open();
  EXPECT_EQ(view.PageIndex(), 2);
  EXPECT_EQ(view.ScaleMode(), corvane::smZoom);
  EXPECT_EQ(view.ZoomPercentage(), 200);
  EXPECT_EQ(view.Rotation(), corvane::pr180);
  EXPECT_TRUE(view.NightReading());
  EXPECT_TRUE(WaitUntil([&] { return view.verticalScrollBar()->value() == scrolled; }))
      << view.verticalScrollBar()->value() << " instead of " << scrolled;
}

TEST_F(PositionKeeperTest, ThePageIsClampedAndAnExplicitPageWins) {
  TViewPosition beyond;
  beyond.Page = 40;
  beyond.ScrollY = 0.5;
  store->Remember(file, beyond);
  EXPECT_EQ(Open().PageIndex(), 3);
  CloseAll();

  store->Remember(file, beyond);
  form->OpenChildWindow(file);
  TMDIChild* child = form->ActiveMDIChild();
  // As the window's opening does it, with a page asked for.
  auto* keeper = new TPositionKeeper(child, *store, *child->Control(), file, std::optional<int>(1));
  EXPECT_EQ(child->Control()->PageIndex(), 1);
  EXPECT_EQ(keeper->Current().ScrollY, 0.0);
}

TEST_F(PositionKeeperTest, TheSidePaneComesBackAsItWasLeftAndItsChangesAreKept) {
  TViewPosition withPane;
  withPane.SidePane = TRememberedSidePane{true, QStringLiteral("pages"), 180};
  store->Remember(file, withPane);
  Open();
  TSidePane* pane = TSidePane::Of(form->ActiveMDIChild());
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(pane->IsOpen());
  EXPECT_EQ(pane->Tab(), sptPages);
  // The reader closes it: that is what is kept.
  pane->ToggleAction->trigger();
  EXPECT_FALSE(pane->IsOpen());
  ASSERT_TRUE(store->Find(file)->SidePane);
  EXPECT_FALSE(store->Find(file)->SidePane->Open);
}

TEST_F(PositionKeeperTest, AFileThatFailsToLoadLeavesNoRecord) {
  const QString broken = folder.CopyFixture("corrupt.pdf", QStringLiteral("broken.pdf"));
  AnswerMessageBoxes([&] { RunCommand([&] { form->OpenChildWindow(broken); }); });
  EXPECT_FALSE(store->Find(broken));
  EXPECT_EQ(store->Count(), 0);
}

}  // namespace

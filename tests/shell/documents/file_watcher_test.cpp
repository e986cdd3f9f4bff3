// The file watcher: which changes close the window, on real files, and how it ends.
#include <gtest/gtest.h>
#include <sys/inotify.h>

#include <QCloseEvent>
#include <QFile>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <cerrno>
#include <cstring>

#include "platform/output_file.h"
#include "shell/documents/file_watcher.h"
#include "shell/shell_support.h"

namespace {

// ---------------------------------------------------------------------------
// The record walk, on batches laid out as inotify delivers them.

struct TRecord {
  uint32_t Mask;
  const char* Name;
};

std::vector<char> Batch(std::initializer_list<TRecord> Records) {
  std::vector<char> bytes;
  for (const TRecord& r : Records) {
    const size_t nameLen = r.Name ? std::strlen(r.Name) : 0;
    // Names are NUL-padded to a multiple of 16, as the kernel does.
    const uint32_t len = nameLen == 0 ? 0 : static_cast<uint32_t>((nameLen / 16 + 1) * 16);
    inotify_event header{};
    header.wd = 1;
    header.mask = r.Mask;
    header.len = len;
    const size_t at = bytes.size();
    bytes.resize(at + sizeof header + len, '\0');
    std::memcpy(bytes.data() + at, &header, sizeof header);
    if (nameLen) std::memcpy(bytes.data() + at + sizeof header, r.Name, nameLen);
  }
  return bytes;
}

int Closes(const std::vector<char>& Bytes, const std::string& Name) {
  int closes = 0;
  WalkChangeRecords(
      Bytes.data(), Bytes.size(), Name, [] { return false; }, [&] { ++closes; });
  return closes;
}

struct TWalkCase {
  const char* What;
  uint32_t Mask;
  const char* Name;
  int Closes;
};

void PrintTo(const TWalkCase& c, std::ostream* os) {
  *os << c.What;
}

class WalkChangeRecordsTest : public testing::TestWithParam<TWalkCase> {};

TEST_P(WalkChangeRecordsTest, ActsOnRemovalAndRenameOfTheExactName) {
  const TWalkCase& c = GetParam();
  EXPECT_EQ(Closes(Batch({{c.Mask, c.Name}}), "doc.pdf"), c.Closes) << c.What;
}

INSTANTIATE_TEST_SUITE_P(
    Records, WalkChangeRecordsTest,
    testing::Values(TWalkCase{"removed", IN_DELETE, "doc.pdf", 1},
                    TWalkCase{"renamed, old name", IN_MOVED_FROM, "doc.pdf", 1},
                    TWalkCase{"renamed, new name", IN_MOVED_TO, "doc.pdf", 1},
                    TWalkCase{"added", IN_CREATE, "doc.pdf", 0},
                    TWalkCase{"modified", IN_MODIFY, "doc.pdf", 0},
                    TWalkCase{"closed after writing", IN_CLOSE_WRITE, "doc.pdf", 0},
                    TWalkCase{"other case", IN_DELETE, "Doc.pdf", 0},
                    TWalkCase{"longer name", IN_DELETE, "doc.pdf.bak", 0},
                    TWalkCase{"shorter name", IN_DELETE, "doc.pd", 0},
                    TWalkCase{"folder of that name", IN_DELETE | IN_ISDIR, "doc.pdf", 0},
                    TWalkCase{"queue overflow", IN_Q_OVERFLOW, nullptr, 0}));

TEST(WalkChangeRecords, WalksEveryRecordUntilStopped) {
  const auto bytes =
      Batch({{IN_CREATE, "a"}, {IN_DELETE, "doc.pdf"}, {IN_MODIFY, "b"}, {IN_MOVED_TO, "doc.pdf"}});
  EXPECT_EQ(Closes(bytes, "doc.pdf"), 2);

  // The close request stops the watcher: the rest of the batch is not looked at.
  bool stopped = false;
  int closes = 0;
  WalkChangeRecords(
      bytes.data(), bytes.size(), "doc.pdf", [&] { return stopped; },
      [&] { ++closes, stopped = true; });
  EXPECT_EQ(closes, 1);
}

TEST(WalkChangeRecords, IgnoresATruncatedRecord) {
  auto bytes = Batch({{IN_DELETE, "doc.pdf"}});
  bytes.resize(bytes.size() - 1);
  EXPECT_EQ(Closes(bytes, "doc.pdf"), 0);
  EXPECT_EQ(Closes(std::vector<char>(5, '\0'), "doc.pdf"), 0);
}

// ---------------------------------------------------------------------------
// Real folders. The window is a stand-in with the document window's close behaviour.

class TWatchedWindow : public QWidget {
 public:
  explicit TWatchedWindow(const QString& Path) { thread = TMyThread::Create(this, Path); }
  ~TWatchedWindow() override {
    if (auto watcher = thread.lock()) watcher->Terminate();
  }
  std::weak_ptr<TMyThread> thread;
  int CloseCount = 0;

 protected:
  void closeEvent(QCloseEvent* Event) override {
    ++CloseCount;
    setAttribute(Qt::WA_DeleteOnClose);
    if (auto watcher = thread.lock()) watcher->Terminate();
    Event->accept();
  }
};

// With the parameter set, no inotify instance is to be had (as when the user's 128 are all
// taken): every window must still be watched, the slower way.
class FileWatcherTest : public testing::TestWithParam<bool> {
 protected:
  static int RefuseInstance() {
    errno = EMFILE;
    return -1;
  }
  void SetUp() override {
    App();
    if (GetParam()) TMyThread::SetNotifyOpener(RefuseInstance);
  }
  void TearDown() override {
    for (QPointer<TWatchedWindow>& window : FWindows) delete window.data();
    EXPECT_TRUE(TMyThread::WaitForAll(5000)) << "a watcher did not end";
    TMyThread::SetNotifyOpener(nullptr);
    Pump(20);
  }

  QPointer<TWatchedWindow> Watch(const QString& Path) {
    FWindows.emplace_back(new TWatchedWindow(Path));
    // The watch is put in place on the watcher's own thread.
    EXPECT_TRUE(WaitUntil([&] {
      auto watcher = FWindows.back()->thread.lock();
      return !watcher || watcher->Watching();
    }));
    if (auto watcher = FWindows.back()->thread.lock()) {
      EXPECT_EQ(watcher->Polling(), GetParam());
    }
    return FWindows.back();
  }

  // Deletes a file that a second window watches and waits for that window to go: by then the
  // watchers have seen everything done in the folder before.
  void Settle() {
    const QString sentinel = folder.Write(QStringLiteral("sentinel.pdf"), "x");
    QPointer<TWatchedWindow> window = Watch(sentinel);
    ASSERT_TRUE(QFile::remove(sentinel));
    ASSERT_TRUE(WaitUntil([&] { return window.isNull(); }));
    Pump(50);
  }

  TTestFolder folder;
  std::vector<QPointer<TWatchedWindow>> FWindows;
};

TEST_P(FileWatcherTest, DeletingTheFileClosesItsWindow) {
  const QString path = folder.Write(QStringLiteral("doc.pdf"), "x");
  auto window = Watch(path);
  ASSERT_TRUE(QFile::remove(path));
  EXPECT_TRUE(WaitUntil([&] { return window.isNull(); }));
}

TEST_P(FileWatcherTest, RenamingTheFileAwayClosesItsWindow) {
  const QString path = folder.Write(QStringLiteral("doc.pdf"), "x");
  auto window = Watch(path);
  ASSERT_TRUE(QFile::rename(path, folder.Path(QStringLiteral("moved.pdf"))));
  EXPECT_TRUE(WaitUntil([&] { return window.isNull(); }));
}

TEST_P(FileWatcherTest, RenamingAnotherFileOntoItClosesItsWindow) {
  const QString path = folder.Write(QStringLiteral("doc.pdf"), "x");
  const QString other = folder.Write(QStringLiteral("other.pdf"), "y");
  auto window = Watch(path);
  ASSERT_EQ(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()),
            0);
  EXPECT_TRUE(WaitUntil([&] { return window.isNull(); }));
}

TEST_P(FileWatcherTest, ACaseOnlyRenameClosesItsWindow) {
  const QString path = folder.Write(QStringLiteral("doc.pdf"), "x");
  auto window = Watch(path);
  ASSERT_TRUE(QFile::rename(path, folder.Path(QStringLiteral("DOC.pdf"))));
  EXPECT_TRUE(WaitUntil([&] { return window.isNull(); }));
}

TEST_P(FileWatcherTest, ChangesThatLeaveTheFileInPlaceDoNotClose) {
  const QString path = folder.Write(QStringLiteral("doc.pdf"), "x");
  ASSERT_TRUE(QDir(folder.Root()).mkdir(QStringLiteral("sub")));
  const QString nested = folder.Write(QStringLiteral("sub/doc.pdf"), "z");
  const QString neighbour = folder.Write(QStringLiteral("neighbour.pdf"), "n");
  auto window = Watch(path);

  {
    QFile rewrite(path);
    ASSERT_TRUE(rewrite.open(QIODevice::WriteOnly | QIODevice::Truncate));
    rewrite.write("new content");
  }
  ASSERT_TRUE(QFile::remove(nested));
  ASSERT_TRUE(QFile::remove(neighbour));
  folder.Write(QStringLiteral("doc.pdf.tmp"), "t");
  ASSERT_TRUE(QDir(folder.Root()).mkdir(QStringLiteral("doc.pdfx")));
  Settle();

  ASSERT_FALSE(window.isNull());
  EXPECT_EQ(window->CloseCount, 0);
}

TEST_P(FileWatcherTest, TwoWindowsInOneFolderCloseIndependently) {
  const QString first = folder.Write(QStringLiteral("first.pdf"), "1");
  const QString second = folder.Write(QStringLiteral("second.pdf"), "2");
  auto one = Watch(first);
  auto two = Watch(second);
  ASSERT_TRUE(QFile::remove(first));
  EXPECT_TRUE(WaitUntil([&] { return one.isNull(); }));
  Settle();
  EXPECT_FALSE(two.isNull());
}

TEST_P(FileWatcherTest, TwoWindowsOnOneFileBothClose) {
  const QString path = folder.Write(QStringLiteral("doc.pdf"), "x");
  auto one = Watch(path);
  auto two = Watch(path);
  ASSERT_TRUE(QFile::remove(path));
  EXPECT_TRUE(WaitUntil([&] { return one.isNull() && two.isNull(); }));
}

TEST_P(FileWatcherTest, ClosingTheWindowEndsTheWatcherWithoutAnyChange) {
  const QString path = folder.Write(QStringLiteral("doc.pdf"), "x");
  auto window = Watch(path);
  std::weak_ptr<TMyThread> watcher = window->thread;
  window->close();
  EXPECT_TRUE(TMyThread::WaitForAll(2000));
  EXPECT_TRUE(WaitUntil([&] { return window.isNull() && watcher.expired(); }));
  // Deleting the file now reaches nothing.
  ASSERT_TRUE(QFile::remove(path));
  Pump(100);
}

TEST_P(FileWatcherTest, AWindowDestroyedWhileItsCloseRequestWaitsIsNotTouched) {
  const QString path = folder.Write(QStringLiteral("doc.pdf"), "x");
  auto window = Watch(path);
  ASSERT_TRUE(QFile::remove(path));
  // Without running the event loop the close request stays queued and the watcher waits for
  // it; the window goes meanwhile, as when the program ends.
  QThread::msleep(200);
  delete window.data();
  EXPECT_TRUE(TMyThread::WaitForAll(2000)) << "the watcher stayed blocked in its close request";
  Pump(50);  // the queued request runs now and must do nothing
}

TEST_P(FileWatcherTest, AFolderThatCannotBeWatchedEndsTheWatcherAtOnce) {
  auto window =
      QPointer<TWatchedWindow>(new TWatchedWindow(folder.Path(QStringLiteral("missing/doc.pdf"))));
  FWindows.push_back(window);
  EXPECT_TRUE(TMyThread::WaitForAll(2000));
  EXPECT_FALSE(window.isNull());
  window->close();  // stopping an ended watcher is harmless
}

TEST_P(FileWatcherTest, SplitsThePathIntoFolderAndName) {
  const QString path = folder.Write(QStringLiteral("名前 with space.pdf"), "x");
  auto window = Watch(path);
  auto watcher = window->thread.lock();
  ASSERT_TRUE(watcher);
  EXPECT_EQ(watcher->FileName(),
            QFile::encodeName(QStringLiteral("名前 with space.pdf")).toStdString());
  EXPECT_EQ(watcher->Folder(), QFile::encodeName(folder.Root() + QLatin1Char('/')).toStdString());
  watcher.reset();
  ASSERT_TRUE(QFile::remove(path));
  EXPECT_TRUE(WaitUntil([&] { return window.isNull(); }));
}

// Writes Content over Path as a save of the window does (a temporary file renamed onto the
// name) and tells the watcher, as the window does, before the event loop runs again.
void SaveAsTheWindowDoes(const QString& Path, const std::string& Content,
                         const std::shared_ptr<TMyThread>& Watcher) {
  corvane::TOutputFile file(QFile::encodeName(Path).toStdString());
  file.Write(reinterpret_cast<const uint8_t*>(Content.data()), Content.size());
  file.Commit();
  if (Watcher) Watcher->ExpectOwnFile(file.Committed());
}

TEST_P(FileWatcherTest, TheWindowsOwnSaveLeavesItOpenAndWatched) {
  const QString path = folder.Write(QStringLiteral("doc.pdf"), "x");
  auto window = Watch(path);
  SaveAsTheWindowDoes(path, "saved once", window->thread.lock());
  SaveAsTheWindowDoes(path, "saved twice", window->thread.lock());
  Settle();
  ASSERT_FALSE(window.isNull());
  EXPECT_EQ(window->CloseCount, 0);
  // Still watched: deleting the saved file closes the window.
  ASSERT_TRUE(QFile::remove(path));
  EXPECT_TRUE(WaitUntil([&] { return window.isNull(); }));
}

TEST_P(FileWatcherTest, AForeignFileRenamedOntoASavedOneStillCloses) {
  const QString path = folder.Write(QStringLiteral("doc.pdf"), "x");
  const QString other = folder.Write(QStringLiteral("other.pdf"), "saved once");
  auto window = Watch(path);
  SaveAsTheWindowDoes(path, "saved once", window->thread.lock());
  // Same size and content, another file: the window's own save it is not.
  ASSERT_EQ(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()),
            0);
  EXPECT_TRUE(WaitUntil([&] { return window.isNull(); }));
}

TEST_P(FileWatcherTest, ASaveThatTheWindowDidNotAnnounceCloses) {
  const QString path = folder.Write(QStringLiteral("doc.pdf"), "x");
  auto window = Watch(path);
  SaveAsTheWindowDoes(path, "someone else's save", nullptr);
  EXPECT_TRUE(WaitUntil([&] { return window.isNull(); }));
}

INSTANTIATE_TEST_SUITE_P(Instances, FileWatcherTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& Info) {
                           return Info.param ? "NoneLeft" : "Inotify";
                         });

}  // namespace

// The file watchers under load: twenty document windows in two folders while a few hundred
// random deletes, renames, replacements and rewrites go on around them. Afterwards exactly the
// windows whose file was deleted, renamed away or replaced are gone, the others still show
// their document, and every watcher of a closed window has ended.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "core/document.h"
#include "shell/documents/file_watcher.h"
#include "shell/frame/main_form.h"
#include "shell/frame/mdi_child.h"
#include "shell/shell_support.h"

namespace {

constexpr int kFolders = 2;
constexpr int kWindowsPerFolder = 10;
constexpr int kOthersPerFolder = 30;
constexpr int kOperations = 300;
constexpr unsigned kSeed = 20261212;

struct TWatchedFile {
  QString Path;
  QPointer<TMDIChild> Window;
  bool MustClose = false;
};

class WatcherStressTest : public testing::Test {
 protected:
  void SetUp() override {
    App();
    form = std::make_unique<TMainForm>();
    form->show();
  }

  void TearDown() override {
    form.reset();
    EXPECT_TRUE(TMyThread::WaitForAll(5000)) << "a watcher did not end";
    Pump(10);
  }

  QString NewName(int Folder, const char* Stem) {
    return folder.Path(
        QStringLiteral("f%1/%2%3.pdf").arg(Folder).arg(QLatin1String(Stem)).arg(serial++));
  }

  static void Rewrite(const QString& Path, const QByteArray& Bytes) {
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(Path);
    file.write(Bytes);
  }

  static void Rename(const QString& From, const QString& To) {
    // std::rename replaces an existing target, as a save through a temporary file does.
    ASSERT_EQ(std::rename(QFile::encodeName(From).constData(), QFile::encodeName(To).constData()),
              0)
        << qPrintable(From) << " -> " << qPrintable(To);
  }

  // The window on Path, if one is watched there and still expected open.
  TWatchedFile* WatchedAt(const QString& Path) {
    for (TWatchedFile& w : watched)
      if (w.Path == Path && !w.MustClose) return &w;
    return nullptr;
  }

  void Closes(const QString& Path) {
    if (TWatchedFile* w = WatchedAt(Path)) w->MustClose = true;
  }

  // A path present in Folder: one of the watched names with probability WatchedShare.
  QString Pick(int Folder, double WatchedShare) {
    std::vector<QString> names;
    const bool wantWatched = std::bernoulli_distribution(WatchedShare)(random);
    for (const QString& p : present[Folder])
      if ((WatchedAt(p) != nullptr) == wantWatched) names.push_back(p);
    if (names.empty()) names.assign(present[Folder].begin(), present[Folder].end());
    return names[std::uniform_int_distribution<size_t>(0, names.size() - 1)(random)];
  }

  void RandomOperation() {
    const int f = std::uniform_int_distribution<int>(0, kFolders - 1)(random);
    const int kind = std::uniform_int_distribution<int>(0, 99)(random);
    if (kind < 15) {  // delete
      const QString p = Pick(f, 0.1);
      ASSERT_TRUE(QFile::remove(p));
      present[f].erase(p);
      Closes(p);
    } else if (kind < 30) {  // rename away
      const QString p = Pick(f, 0.1);
      const QString to = NewName(f, "moved");
      Rename(p, to);
      present[f].erase(p);
      present[f].insert(to);
      Closes(p);
    } else if (kind < 45) {  // replace: a new file, or another present one, renamed onto it
      const QString target = Pick(f, 0.15);
      QString from;
      if (kind < 38) {
        from = NewName(f, "save");
        Rewrite(from, "%PDF-1.4 replacement");
      } else {
        from = Pick(f, 0.0);
        if (from == target) return;
        present[f].erase(from);
      }
      Rename(from, target);
      present[f].insert(target);
      Closes(target);
      Closes(from);
    } else if (kind < 85) {  // rewrite in place: the window stays
      const QString p = Pick(f, 0.5);
      Rewrite(p, QByteArray("rewritten ") + QByteArray::number(serial++));
    } else {  // a new file beside
      const QString p = NewName(f, "new");
      Rewrite(p, "new");
      present[f].insert(p);
    }
  }

  TTestFolder folder;
  std::unique_ptr<TMainForm> form;
  std::vector<TWatchedFile> watched;
  std::map<int, std::set<QString>> present;
  std::mt19937 random{kSeed};
  int serial = 0;
};

TEST_F(WatcherStressTest, ExactlyTheWindowsWhoseFileWentAreClosed) {
  for (int f = 0; f < kFolders; ++f) {
    ASSERT_TRUE(QDir(folder.Root()).mkdir(QStringLiteral("f%1").arg(f)));
    for (int i = 0; i < kWindowsPerFolder; ++i) {
      const QString path =
          folder.CopyFixture("text.pdf", QStringLiteral("f%1/doc%2.pdf").arg(f).arg(i));
      form->OpenChildWindow(path);
      TMDIChild* child = form->MDIChildren().back();
      ASSERT_EQ(child->sourcefile, path);
      watched.push_back({path, child});
      present[f].insert(path);
    }
    for (int i = 0; i < kOthersPerFolder; ++i) {
      const QString path = NewName(f, "other");
      Rewrite(path, "other");
      present[f].insert(path);
    }
  }
  ASSERT_TRUE(WaitUntil([] { return TMyThread::LiveCount() == kFolders * kWindowsPerFolder; }));
  ASSERT_TRUE(WaitUntil([this] {
    for (const TWatchedFile& w : watched) {
      auto watcher = w.Window->thread.lock();
      if (!watcher || !watcher->Watching()) return false;
    }
    return true;
  }));

  for (int op = 0; op < kOperations; ++op) {
    ASSERT_NO_FATAL_FAILURE(RandomOperation());
    // Close requests run now and then, in the middle of the changes.
    if (op % 7 == 0) Pump(1);
  }

  int mustClose = 0;
  for (const TWatchedFile& w : watched) mustClose += w.MustClose ? 1 : 0;
  // The seed gives both kinds; a change of the mix must not make the test say nothing.
  ASSERT_GT(mustClose, 2);
  ASSERT_LT(mustClose, static_cast<int>(watched.size()) - 2);
  std::printf("watcher stress: %d of %zu windows lose their file in %d changes\n", mustClose,
              watched.size(), kOperations);

  EXPECT_TRUE(WaitUntil(
      [this] {
        for (const TWatchedFile& w : watched)
          if (w.MustClose && !w.Window.isNull()) return false;
        return true;
      },
      20000));
  // A sentinel in each folder, deleted last: when its window has gone, the watchers have had
  // every earlier change of that folder.
  for (int f = 0; f < kFolders; ++f) {
    const QString sentinel = NewName(f, "sentinel");
    ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(CORVANE_FIXTURES)).filePath("text.pdf"), sentinel));
    form->OpenChildWindow(sentinel);
    QPointer<TMDIChild> window = form->MDIChildren().back();
    ASSERT_TRUE(WaitUntil([&] {
      auto watcher = window->thread.lock();
      return watcher && watcher->Watching();
    }));
    ASSERT_TRUE(QFile::remove(sentinel));
    ASSERT_TRUE(WaitUntil([&] { return window.isNull(); }));
  }
  Pump(200);

  int open = 0;
  for (const TWatchedFile& w : watched) {
    EXPECT_EQ(w.Window.isNull(), w.MustClose) << qPrintable(w.Path);
    if (w.Window.isNull()) continue;
    ++open;
    ASSERT_NE(w.Window->Document(), nullptr);
    EXPECT_TRUE(w.Window->Document()->Active()) << qPrintable(w.Path);
    EXPECT_EQ(w.Window->Document()->PageCount(), 1);
  }
  EXPECT_EQ(form->MDIChildCount(), open);
  EXPECT_TRUE(WaitUntil([open] { return TMyThread::LiveCount() == open; }))
      << TMyThread::LiveCount() << " watchers for " << open << " windows";
}

}  // namespace

// The document window's read step on what a user may pick instead of a PDF file: nothing
// blocks, nothing grows without bound, every failure names the file, and the windows opened
// before stay as they were.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "core/document.h"
#include "core/stream.h"
#include "shell/documents/file_watcher.h"
#include "shell/frame/main_form.h"
#include "shell/frame/mdi_child.h"
#include "shell/shell_support.h"

namespace {

struct TReadCase {
  const char* What;
  // Makes the path in the folder.
  std::function<QString(const TTestFolder&)> Make;
  // The system text of the open error; nullptr when the read succeeds.
  const char* SystemText;
  qint64 Bytes;
};

void PrintTo(const TReadCase& c, std::ostream* os) {
  *os << c.What;
}

QString OpenErrorText(const QString& Path, const char* SystemText) {
  return QStringLiteral("ファイル %1 は開けません。 %2 ").arg(Path, QString::fromUtf8(SystemText));
}

const TReadCase kReadCases[] = {
    {"a PDF file",
     [](const TTestFolder& f) { return f.CopyFixture("text.pdf", QStringLiteral("x.pdf")); },
     nullptr, -1},
    {"a zero-byte file", [](const TTestFolder& f) { return f.Write(QStringLiteral("x.pdf"), {}); },
     nullptr, 0},
    {"a file deleted after it was chosen",
     [](const TTestFolder& f) { return f.Path(QStringLiteral("x.pdf")); },
     "No such file or directory", 0},
    {"a folder named x.pdf",
     [](const TTestFolder& f) {
       QDir(f.Root()).mkdir(QStringLiteral("x.pdf"));
       return f.Path(QStringLiteral("x.pdf"));
     },
     "Is a directory", 0},
    {"a named pipe without a writer",
     [](const TTestFolder& f) {
       const QString path = f.Path(QStringLiteral("x.pdf"));
       EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
       return path;
     },
     "Operation not supported", 0},
    {"a link to an endless device",
     [](const TTestFolder& f) {
       const QString path = f.Path(QStringLiteral("x.pdf"));
       EXPECT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
       return path;
     },
     "Operation not supported", 0},
    {"a link to nothing",
     [](const TTestFolder& f) {
       const QString path = f.Path(QStringLiteral("x.pdf"));
       EXPECT_TRUE(QFile::link(f.Path(QStringLiteral("gone.pdf")), path));
       return path;
     },
     "No such file or directory", 0},
};

class ReadStepTest : public testing::TestWithParam<TReadCase> {
 protected:
  void SetUp() override { App(); }
  TTestFolder folder;
};

TEST_P(ReadStepTest, ReadsOnlyRegularFilesAndNamesTheFileOtherwise) {
  const TReadCase& c = GetParam();
  const QString path = c.Make(folder);
  corvane::TMemoryStream stream;
  if (c.SystemText == nullptr) {
    ASSERT_NO_THROW(LoadFileIntoStream(stream, path));
    const qint64 expected = c.Bytes >= 0 ? c.Bytes : QFileInfo(path).size();
    EXPECT_EQ(stream.Size(), expected);
    return;
  }
  try {
    LoadFileIntoStream(stream, path);
    FAIL() << "no error";
  } catch (const EFOpenError& E) {
    EXPECT_EQ(QString::fromUtf8(E.what()), OpenErrorText(path, c.SystemText));
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, ReadStepTest, testing::ValuesIn(kReadCases));

// ---------------------------------------------------------------------------
// Through the frame, as the Open command runs them: each bad file leaves its own titled,
// empty window and the message (or silence) of its kind; the good window opened first keeps
// its document.

class BadInputFrameTest : public testing::Test {
 protected:
  void SetUp() override {
    App();
    form = std::make_unique<TMainForm>();
    form->show();
    good = folder.CopyFixture("multipage.pdf", QStringLiteral("good.pdf"));
    form->OpenChildWindow(good);
    first = form->MDIChildren().front();
  }

  void TearDown() override {
    form.reset();
    EXPECT_TRUE(TMyThread::WaitForAll(5000)) << "a watcher did not end";
    Pump(10);
  }

  // Opens Path as the Open command does; returns the texts of the boxes shown. A password
  // question is cancelled: the file then fails as it does without one.
  QStringList Open(const QString& Path) {
    QStringList texts;
    std::vector<TShownBox> boxes;
    AnswerModals(
        [](QWidget* Modal) {
          if (qobject_cast<QMessageBox*>(Modal) == nullptr)
            if (auto* dialog = qobject_cast<QDialog*>(Modal)) dialog->reject();
        },
        [&] {
          boxes = AnswerMessageBoxes([&] { RunCommand([&] { form->OpenChildWindow(Path); }); });
        });
    for (const TShownBox& box : boxes) {
      EXPECT_TRUE(box.CriticalIcon && box.OkOnly) << qPrintable(box.Text);
      texts << box.Text;
    }
    return texts;
  }

  void ExpectFirstWindowIntact() {
    ASSERT_FALSE(first.isNull());
    ASSERT_NE(first->Document(), nullptr);
    EXPECT_TRUE(first->Document()->Active());
    EXPECT_EQ(first->Document()->PageCount(), 4);
    EXPECT_FALSE(first->thread.expired()) << "the good window lost its watcher";
  }

  TTestFolder folder;
  std::unique_ptr<TMainForm> form;
  QString good;
  QPointer<TMDIChild> first;
};

TEST_F(BadInputFrameTest, EachBadFileGivesItsMessageAndLeavesTheOtherWindows) {
  std::string truncated(8000, '\0');
  {
    std::ifstream in(QFile::encodeName(good).constData(), std::ios::binary);
    in.read(truncated.data(), static_cast<std::streamsize>(truncated.size()));
    truncated.resize(static_cast<size_t>(in.gcount() / 2));
  }
  const QString format = QString::fromUtf8(corvane::PdfErrorMessage(FPDF_ERR_FORMAT));
  const QString password = QString::fromUtf8(corvane::PdfErrorMessage(FPDF_ERR_PASSWORD));
  struct TCase {
    QString Path;
    QStringList Boxes;
  } cases[] = {
      {folder.Write(QStringLiteral("empty.pdf"), {}), {}},
      {folder.CopyFixture("notpdf.pdf", QStringLiteral("notpdf.pdf")), {format}},
      {folder.CopyFixture("password.pdf", QStringLiteral("locked.pdf")), {password}},
      {folder.Path(QStringLiteral("gone.pdf")),
       {OpenErrorText(folder.Path(QStringLiteral("gone.pdf")), "No such file or directory")}},
      {kReadCases[3].Make(folder),
       {OpenErrorText(folder.Path(QStringLiteral("x.pdf")), "Is a directory")}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Path.toStdString());
    EXPECT_EQ(Open(c.Path), c.Boxes);
    TMDIChild* child = form->MDIChildren().back();
    EXPECT_EQ(child->windowTitle(), c.Path);
    EXPECT_FALSE(child->Document()->Active());
    ExpectFirstWindowIntact();
  }

  const QString pipe = folder.Path(QStringLiteral("pipe.pdf"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  const QString device = folder.Path(QStringLiteral("zero.pdf"));
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
  for (const QString& special : {pipe, device}) {
    EXPECT_EQ(Open(special), QStringList{OpenErrorText(special, "Operation not supported")});
    ExpectFirstWindowIntact();
  }

  // A truncated file: PDFium may rebuild what is left or refuse it; either way the result is
  // a window with a document or the format message, never anything else.
  const QString cut = folder.Write(QStringLiteral("cut.pdf"), QByteArray::fromStdString(truncated));
  const QStringList boxes = Open(cut);
  EXPECT_TRUE(boxes.isEmpty() || boxes == QStringList{format}) << qPrintable(boxes.join('|'));
  ExpectFirstWindowIntact();
  EXPECT_EQ(form->MDIChildCount(), 1 + static_cast<int>(std::size(cases)) + 3);
}

// How much address space the process has mapped now, in bytes.
rlim_t MappedBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmSize:") {
      rlim_t kb = 0;
      status >> kb;
      return kb * 1024;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

TEST_F(BadInputFrameTest, AFileBiggerThanTheMemoryAllowedGivesAClearMessage) {
#if defined(CORVANE_SANITIZE) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "sanitizers reserve the address space a limit would need";
#endif
  constexpr rlim_t headroom = rlim_t{1} << 30;
  const QString big = folder.Path(QStringLiteral("big.pdf"));
  {
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(static_cast<qint64>(2 * headroom)));  // sparse: costs no disk
  }
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_AS, &saved), 0);
  const rlim_t mapped = MappedBytes();
  ASSERT_GT(mapped, 0u);
  rlimit limited = saved;
  limited.rlim_cur = mapped + headroom;
  ASSERT_EQ(::setrlimit(RLIMIT_AS, &limited), 0);
  QStringList boxes;
  try {
    boxes = Open(big);
  } catch (...) {
    ::setrlimit(RLIMIT_AS, &saved);
    throw;
  }
  ::setrlimit(RLIMIT_AS, &saved);
  EXPECT_EQ(boxes,
            QStringList{QStringLiteral("システム エラー。コード: 12。\r\nCannot allocate memory")});
  EXPECT_EQ(form->MDIChildren().back()->windowTitle(), big);
  ExpectFirstWindowIntact();
}

}  // namespace

// corvane's command line: options, file arguments as paths, and opening them in the frame.
#include <gtest/gtest.h>

#include <optional>

#include "control/pdf_control.h"
#include "shell/desktop/command_line.h"
#include "shell/frame/main_form.h"
#include "shell/frame/mdi_child.h"
#include "shell/shell_support.h"

namespace {

const QString Folder = QStringLiteral("/home/user/docs");

struct TParseCase {
  std::vector<const char*> Arguments;
  TCommandLine::TAction Action;
  std::vector<const char*> Files;
  bool NewWindow;
};

void PrintTo(const TParseCase& c, std::ostream* os) {
  for (const char* a : c.Arguments) *os << a << ' ';
}

class CommandLineTest : public testing::TestWithParam<TParseCase> {};

TEST_P(CommandLineTest, ReadsOptionsAndFiles) {
  const TParseCase& c = GetParam();
  QStringList arguments{QStringLiteral("corvane")};
  for (const char* a : c.Arguments) arguments << QString::fromUtf8(a);
  const TCommandLine line(arguments, Folder);
  EXPECT_EQ(line.Action(), c.Action);
  QStringList files;
  for (const char* f : c.Files) files << QString::fromUtf8(f);
  EXPECT_EQ(line.Files(), files);
  EXPECT_EQ(line.NewWindow(), c.NewWindow);
}

using TC = TCommandLine;
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    testing::Values(
        TParseCase{{}, TC::caRun, {}, false},
        TParseCase{
            {"a.pdf", "/tmp/b.pdf"}, TC::caRun, {"/home/user/docs/a.pdf", "/tmp/b.pdf"}, false},
        TParseCase{{"./sub/../c.pdf", "../d.PDF"},
                   TC::caRun,
                   {"/home/user/docs/c.pdf", "/home/user/d.PDF"},
                   false},
        TParseCase{{"notes.txt"}, TC::caRun, {"/home/user/docs/notes.txt"}, false},
        TParseCase{{"--new-window", "a.pdf"}, TC::caRun, {"/home/user/docs/a.pdf"}, true},
        TParseCase{{"a.pdf", "--new-window"}, TC::caRun, {"/home/user/docs/a.pdf"}, true},
        // A file whose name looks like an option, after "--".
        TParseCase{{"--", "--help.pdf", "-v.pdf"},
                   TC::caRun,
                   {"/home/user/docs/--help.pdf", "/home/user/docs/-v.pdf"},
                   false},
        // The application object's own options pass, with their values.
        TParseCase{{"-platform", "offscreen", "-style=fusion", "--reverse", "a.pdf"},
                   TC::caRun,
                   {"/home/user/docs/a.pdf"},
                   false},
        TParseCase{{"--help"}, TC::caHelp, {}, false},
        TParseCase{{"-h", "a.pdf"}, TC::caHelp, {}, false},
        TParseCase{{"--version"}, TC::caVersion, {}, false},
        TParseCase{{"-v"}, TC::caVersion, {}, false},
        TParseCase{{"--bogus", "a.pdf"}, TC::caError, {}, false},
        TParseCase{{"-x"}, TC::caError, {}, false},
        TParseCase{{"--new-window=yes"}, TC::caError, {}, false},
        TParseCase{{"-platform"}, TC::caError, {}, false}));

struct TPageCase {
  std::vector<const char*> Arguments;
  TCommandLine::TAction Action;
  std::optional<int> Page;  // 0-based
};

TEST(CommandLinePage, IsAPageNumberFromOne) {
  const TPageCase cases[] = {
      {{"a.pdf"}, TCommandLine::caRun, std::nullopt},
      {{"--page", "50", "a.pdf"}, TCommandLine::caRun, 49},
      {{"a.pdf", "--page=1"}, TCommandLine::caRun, 0},
      {{"--page", " 7 ", "a.pdf"}, TCommandLine::caRun, 6},
      {{"--page", "0", "a.pdf"}, TCommandLine::caError, std::nullopt},
      {{"--page", "-3", "a.pdf"}, TCommandLine::caError, std::nullopt},
      {{"--page", "x", "a.pdf"}, TCommandLine::caError, std::nullopt},
      {{"--page", "99999999999", "a.pdf"}, TCommandLine::caError, std::nullopt},
      {{"a.pdf", "--page"}, TCommandLine::caError, std::nullopt},
  };
  for (const TPageCase& c : cases) {
    QStringList arguments{QStringLiteral("corvane")};
    for (const char* a : c.Arguments) arguments << QString::fromUtf8(a);
    SCOPED_TRACE(arguments.join(u' ').toStdString());
    const TCommandLine line(arguments, Folder);
    EXPECT_EQ(line.Action(), c.Action);
    EXPECT_EQ(line.InitialPage(), c.Page);
    if (c.Action == TCommandLine::caError) {
      EXPECT_TRUE(line.Text().startsWith(QStringLiteral("corvane: "))) << line.Text().toStdString();
      EXPECT_TRUE(line.Text().contains(QStringLiteral("page"))) << line.Text().toStdString();
    }
  }
}

struct TPathCase {
  const char* Argument;
  const char* Path;
};

void PrintTo(const TPathCase& c, std::ostream* os) {
  *os << c.Argument;
}

class CommandLinePathTest : public testing::TestWithParam<TPathCase> {};

TEST_P(CommandLinePathTest, IsALocalPath) {
  EXPECT_EQ(CommandLinePath(QString::fromUtf8(GetParam().Argument), Folder),
            QString::fromUtf8(GetParam().Path));
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLinePathTest,
                         testing::Values(TPathCase{"/tmp/a.pdf", "/tmp/a.pdf"},
                                         TPathCase{"a.pdf", "/home/user/docs/a.pdf"},
                                         TPathCase{"file:///tmp/a%20b.pdf", "/tmp/a b.pdf"},
                                         TPathCase{"file:///tmp/%E6%97%A5%E6%9C%AC.pdf",
                                                   "/tmp/日本.pdf"},
                                         TPathCase{"file:///tmp/100%25.pdf", "/tmp/100%.pdf"},
                                         TPathCase{"FILE:///tmp/x.pdf", "/tmp/x.pdf"},
                                         TPathCase{"file://localhost/tmp/x.pdf", "/tmp/x.pdf"},
                                         // Percent signs in a plain path are part of the name.
                                         TPathCase{"/tmp/a%20b.pdf", "/tmp/a%20b.pdf"},
                                         TPathCase{"日本語.pdf", "/home/user/docs/日本語.pdf"}));

TEST(CommandLineText, HelpAndVersionGoToStandardOutputWithStatusZero) {
  const TCommandLine help({QStringLiteral("corvane"), QStringLiteral("--help")}, Folder);
  EXPECT_TRUE(help.Text().startsWith(QStringLiteral("Usage: corvane ")));
  EXPECT_TRUE(help.Text().contains(QStringLiteral("--new-window")));
  EXPECT_FALSE(help.Text().contains(QStringLiteral("platform"))) << "the toolkit's options show";
  const TCommandLine version({QStringLiteral("corvane"), QStringLiteral("--version")}, Folder);
  EXPECT_EQ(version.Text(), QStringLiteral("corvane 1.1.2\n"));
}

TEST(CommandLineText, AnUnknownOptionIsNamed) {
  const TCommandLine line({QStringLiteral("corvane"), QStringLiteral("--bogus")}, Folder);
  EXPECT_TRUE(line.Text().startsWith(QStringLiteral("corvane: ")));
  EXPECT_TRUE(line.Text().contains(QStringLiteral("bogus")));
  EXPECT_EQ(line.Report(), 2);
}

// ---------------------------------------------------------------------------
// Opening the files in the frame.

using OpenFromCommandLineTest = TFrameTest;

TEST_F(OpenFromCommandLineTest, OpensInOrderSkipsOtherNamesAndTiles) {
  const QString a = folder.CopyFixture("multipage.pdf", QStringLiteral("a.pdf"));
  const QString notes = folder.Write(QStringLiteral("notes.txt"), "text");
  const QString b = folder.CopyFixture("text.pdf", QStringLiteral("b.PDF"));
  const auto boxes = AnswerMessageBoxes([&] { OpenFromCommandLine(*form, {a, notes, b}); });
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Captions(), (QStringList{a, b}));
  for (TMDIChild* child : form->MDIChildren()) EXPECT_FALSE(child->isMaximized()) << "not tiled";
}

TEST_F(OpenFromCommandLineTest, OneFileStaysMaximised) {
  const QString a = folder.CopyFixture("multipage.pdf", QStringLiteral("a.pdf"));
  OpenFromCommandLine(*form, {a});
  ASSERT_EQ(Captions(), QStringList{a});
  EXPECT_TRUE(form->MDIChildren().front()->isMaximized());
}

TEST_F(OpenFromCommandLineTest, EveryFileOpensAtTheGivenPageOrItsLast) {
  const QString a = folder.CopyFixture("multipage.pdf", QStringLiteral("a.pdf"));
  const QString b = folder.CopyFixture("links.pdf", QStringLiteral("b.pdf"));
  OpenFromCommandLine(*form, {a, b}, 3);
  ASSERT_EQ(Captions(), (QStringList{a, b}));
  EXPECT_EQ(form->MDIChildren()[0]->Control()->PageIndex(), 3);
  EXPECT_EQ(form->MDIChildren()[1]->Control()->PageIndex(), 2);  // links.pdf has 3 pages
}

TEST_F(OpenFromCommandLineTest, ThePagesHaveTheirSizesBeforeTheFirstPaint) {
  // Laid out at once: the frame's first paint, which follows, then shows each page. Left to
  // the event loop, the views got their sizes only after that paint, and the pages came in a
  // second one.
  const QString a = folder.CopyFixture("multipage.pdf", QStringLiteral("a.pdf"));
  const QString b = folder.CopyFixture("text.pdf", QStringLiteral("b.pdf"));
  OpenFromCommandLine(*form, {a, b});
  ASSERT_EQ(Captions(), (QStringList{a, b}));
  for (TMDIChild* child : form->MDIChildren()) {
    const QWidget* view = child->Control();
    const QWidget* pane = child->widget();
    EXPECT_GT(pane->height(), 100) << "the window is not laid out";
    EXPECT_EQ(view->width(), pane->width());
  }
}

TEST_F(OpenFromCommandLineTest, AMissingFileShowsTheFileOpenErrorAndEndsTheList) {
  const QString a = folder.CopyFixture("multipage.pdf", QStringLiteral("a.pdf"));
  const QString missing = folder.Path(QStringLiteral("missing.pdf"));
  const QString c = folder.CopyFixture("text.pdf", QStringLiteral("c.pdf"));
  const auto boxes = AnswerMessageBoxes([&] { OpenFromCommandLine(*form, {a, missing, c}); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Text,
            QStringLiteral("ファイル %1 は開けません。 No such file or directory ").arg(missing));
  EXPECT_TRUE(boxes[0].CriticalIcon);
  EXPECT_EQ(Captions(), (QStringList{a, missing}));
  // As after a failed Open: no tiling, which would have restored the maximised window.
  EXPECT_TRUE(form->MDIChildren().back()->isMaximized());
  EXPECT_TRUE(form->isVisible());
}

}  // namespace

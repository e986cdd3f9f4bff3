// render: pixel sizes and pictures like other renderers', valid image files, worker
// processes that give the same files as one process, and their failures.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "cli_runner.h"

using namespace clitest;

extern char** environ;

namespace {

TRunResult Render(const std::vector<std::string>& Args) {
  std::vector<std::string> args{"render"};
  args.insert(args.end(), Args.begin(), Args.end());
  return RunCli(args);
}

void ExpectSuccess(const TRunResult& R) {
  EXPECT_EQ(R.ExitCode, 0) << R.Err;
  EXPECT_TRUE(R.Out.empty());
}

struct TSizeCase {
  const char* File;
  const char* Dpi;
};

void PrintTo(const TSizeCase& c, std::ostream* os) {
  *os << c.File << " at " << c.Dpi << " dpi";
}

class RenderLikePdftoppm : public testing::TestWithParam<TSizeCase> {};

// Same pixel size at the same resolution, and nearly the same picture.
TEST_P(RenderLikePdftoppm, SameSizeAndSimilarPicture) {
  REQUIRE_TOOL("pdftoppm");
  const TSizeCase& c = GetParam();
  TTempDir dir;
  ExpectSuccess(Render({Fixture(c.File), "--dpi", c.Dpi, "--out", dir / "ours-%d.ppm"}));
  const TRunResult p = RunProgram({"pdftoppm", "-r", c.Dpi, Fixture(c.File), dir / "theirs"});
  ASSERT_EQ(p.ExitCode, 0) << p.Err;
  std::vector<std::string> ours, theirs;
  for (const std::string& n : ListFolder(dir.Path()))
    (n.rfind("ours", 0) == 0 ? ours : theirs).push_back(n);
  ASSERT_EQ(ours.size(), theirs.size());
  ASSERT_FALSE(ours.empty());
  for (size_t i = 0; i < ours.size(); ++i) {
    SCOPED_TRACE(ours[i]);
    const TPpm a = ReadPpm(dir / ours[i]);
    const TPpm b = ReadPpm(dir / theirs[i]);
    ASSERT_EQ(a.Width, b.Width);
    ASSERT_EQ(a.Height, b.Height);
    // Anti-aliasing differs between the renderers; a missing or misplaced text line,
    // image or channel order costs far more than this.
    EXPECT_LT(MeanAbsoluteDifference(a, b), 4.0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cli, RenderLikePdftoppm,
    testing::Values(TSizeCase{"text.pdf", "96"}, TSizeCase{"multipage.pdf", "37"},
                    TSizeCase{"multipage.pdf", "150"}, TSizeCase{"rotated.pdf", "72"},
                    TSizeCase{"image.pdf", "100"}, TSizeCase{"forms.pdf", "72"}));

// The PNG must read back, in other programs, as exactly the PPM's pixels: a colour page and a
// grey one (written as a grey PNG); the sizes cover the row conversion's tail, one pixel, and
// tall and wide pages.
TEST(CliRender, PngHoldsTheSamePixelsAsPpm) {
  REQUIRE_TOOL("convert");
  for (const char* file : {"image.pdf", "text.pdf"}) {
    for (const char* size : {"1x1", "7x3", "333x77", "17x4000", "496x702"}) {
      SCOPED_TRACE(std::string(file) + " " + size);
      TTempDir dir;
      ExpectSuccess(
          Render({Fixture(file), "--page", "1", "--size", size, "--out", dir / "page.png"}));
      ExpectSuccess(
          Render({Fixture(file), "--page", "1", "--size", size, "--out", dir / "page.PPM"}));
      const TRunResult c = RunProgram({"convert", dir / "page.png", dir / "converted.ppm"});
      ASSERT_EQ(c.ExitCode, 0) << c.Err;
      const TPpm png = ReadPpm(dir / "converted.ppm");
      const TPpm ppm = ReadPpm(dir / "page.PPM");
      EXPECT_EQ(std::to_string(png.Width) + "x" + std::to_string(png.Height), size);
      EXPECT_EQ(png.Rgb, ppm.Rgb);
    }
  }
}

// A colour page stays RGB, a page of grey pixels only is written as grey.
TEST(CliRender, PngColourTypeFollowsThePixels) {
  REQUIRE_TOOL("file");
  TTempDir dir;
  // A4, 595 x 842 pt at 60 dpi, rounded up.
  ExpectSuccess(
      Render({Fixture("image.pdf"), "--page", "1", "--dpi", "60", "--out", dir / "page.png"}));
  TRunResult f = RunProgram({"file", dir / "page.png"});
  EXPECT_NE(f.Out.find("PNG image data, 496 x 702, 8-bit/color RGB"), std::string::npos) << f.Out;
  ExpectSuccess(
      Render({Fixture("text.pdf"), "--page", "1", "--dpi", "60", "--out", dir / "text.png"}));
  f = RunProgram({"file", dir / "text.png"});
  EXPECT_NE(f.Out.find("8-bit grayscale"), std::string::npos) << f.Out;
}

// A large page: strict readers accept it, and the mostly white text page is compressed far
// below its 11 MB of pixels.
TEST(CliRender, LargePngIsAcceptedByStrictReaders) {
  REQUIRE_TOOL("identify");
  TTempDir dir;
  ExpectSuccess(Render({Fixture("text.pdf"), "--dpi", "200", "--out", dir / "big.png"}));
  const TRunResult r =
      RunProgram({"identify", "-regard-warnings", "-format", "%w %h %[type]", dir / "big.png"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Out.substr(0, 9), "1653 2339");
  EXPECT_LT(std::filesystem::file_size(dir / "big.png"), 200'000u);
}

TEST(CliRender, SizeRotationAndPageSelection) {
  TTempDir dir;
  // A quarter turn exchanges the axes; --size 0 keeps the proportions.
  ExpectSuccess(Render({Fixture("multipage.pdf"), "--page", "4", "--rotate", "1", "--dpi", "72",
                        "--out", dir / "r.ppm"}));
  TPpm r = ReadPpm(dir / "r.ppm");
  EXPECT_EQ(r.Width, 300);
  EXPECT_EQ(r.Height, 200);
  ExpectSuccess(
      Render({Fixture("multipage.pdf"), "--page", "4", "--size", "100x0", "--out", dir / "s.ppm"}));
  r = ReadPpm(dir / "s.ppm");
  EXPECT_EQ(r.Width, 100);
  EXPECT_EQ(r.Height, 150);
  ExpectSuccess(
      Render({Fixture("multipage.pdf"), "--page", "4", "--size", "64x48", "--out", dir / "t.ppm"}));
  r = ReadPpm(dir / "t.ppm");
  EXPECT_EQ(r.Width, 64);
  EXPECT_EQ(r.Height, 48);
  // --pages with a zero-padded pattern names files by their page number.
  ExpectSuccess(Render(
      {Fixture("multipage.pdf"), "--pages", "2-3", "--dpi", "10", "--out", dir / "p%03d.png"}));
  EXPECT_TRUE(FileExists(dir / "p002.png"));
  EXPECT_TRUE(FileExists(dir / "p003.png"));
  EXPECT_FALSE(FileExists(dir / "p001.png"));
}

TEST(CliRender, StandardOutputTakesOnePage) {
  TTempDir dir;
  ExpectSuccess(Render({Fixture("text.pdf"), "--dpi", "20", "--out", dir / "p.png"}));
  ExpectSuccess(Render({Fixture("text.pdf"), "--dpi", "20", "--out", dir / "p.ppm"}));
  const TRunResult png = Render({Fixture("text.pdf"), "--dpi", "20", "--out", "-"});
  EXPECT_EQ(png.ExitCode, 0);
  EXPECT_EQ(std::vector<uint8_t>(png.Out.begin(), png.Out.end()), ReadBytes(dir / "p.png"));
  const TRunResult ppm =
      Render({Fixture("text.pdf"), "--dpi", "20", "--out", "-", "--format", "ppm"});
  EXPECT_EQ(std::vector<uint8_t>(ppm.Out.begin(), ppm.Out.end()), ReadBytes(dir / "p.ppm"));
}

TEST(CliRender, DiscardWritesNothing) {
  TTempDir dir;
  const TRunResult r = RunProgram({CORVANE_BIN_DIR "/corvane-pdf", "render",
                                   Fixture("multipage.pdf"), "--discard", "--jobs", "2"},
                                  dir.Path());
  ExpectSuccess(r);
  // Not a terminal: no progress line either.
  EXPECT_TRUE(r.Err.empty()) << r.Err;
  EXPECT_TRUE(ListFolder(dir.Path()).empty());
}

TEST(CliRender, AnnotationsAreDrawnUnlessTurnedOff) {
  TTempDir dir;
  ExpectSuccess(
      Render({Fixture("annots.pdf"), "--page", "1", "--dpi", "36", "--out", dir / "with.ppm"}));
  ExpectSuccess(Render({Fixture("annots.pdf"), "--page", "1", "--dpi", "36", "--no-annotations",
                        "--out", dir / "without.ppm"}));
  EXPECT_GT(MeanAbsoluteDifference(ReadPpm(dir / "with.ppm"), ReadPpm(dir / "without.ppm")), 0.5);
}

// The printing path draws form fields flattened and its own white background; it renders
// into a 32-bit target, whose pixels are converted on the way out.
TEST(CliRender, PrintingDrawsFieldsOnWhite) {
  TTempDir dir;
  ExpectSuccess(Render({Fixture("forms.pdf"), "--dpi", "50", "--out", dir / "screen.ppm"}));
  ExpectSuccess(
      Render({Fixture("forms.pdf"), "--dpi", "50", "--printing", "--out", dir / "print.ppm"}));
  const TPpm screen = ReadPpm(dir / "screen.ppm");
  const TPpm print = ReadPpm(dir / "print.ppm");
  EXPECT_EQ(print.Rgb[0], 255);  // corner: white, not the unfilled buffer
  EXPECT_LT(MeanAbsoluteDifference(screen, print), 8.0);
  // Without annotations both paths draw the same colours in the same channels.
  ExpectSuccess(Render(
      {Fixture("image.pdf"), "--page", "1", "--dpi", "40", "--out", dir / "image-screen.ppm"}));
  ExpectSuccess(Render({Fixture("image.pdf"), "--page", "1", "--dpi", "40", "--printing", "--out",
                        dir / "image-print.ppm"}));
  EXPECT_LT(
      MeanAbsoluteDifference(ReadPpm(dir / "image-screen.ppm"), ReadPpm(dir / "image-print.ppm")),
      0.5);
}

TEST(CliRender, OutDirNamesPagesInOrder) {
  TTempDir dir;
  ExpectSuccess(Render(
      {Fixture("multipage.pdf"), "--dpi", "10", "--out-dir", dir / "pages", "--format", "ppm"}));
  EXPECT_EQ(ListFolder(dir / "pages"),
            (std::vector<std::string>{"page-1.ppm", "page-2.ppm", "page-3.ppm", "page-4.ppm"}));
}

// Worker processes split the pages between them; the files are the same as from one.
TEST(CliRender, JobsGiveTheSameFilesAsOneProcess) {
  TTempDir dir;
  ExpectSuccess(Render({Fixture("multipage.pdf"), "--dpi", "30", "--out-dir", dir / "one"}));
  ExpectSuccess(
      Render({Fixture("multipage.pdf"), "--dpi", "30", "--out-dir", dir / "three", "--jobs", "3"}));
  // More workers than pages is fine too.
  ExpectSuccess(
      Render({Fixture("multipage.pdf"), "--dpi", "30", "--out-dir", dir / "many", "--jobs", "9"}));
  const std::vector<std::string> names = ListFolder(dir / "one");
  ASSERT_EQ(names.size(), 4u);
  for (const char* other : {"three", "many"}) {
    ASSERT_EQ(ListFolder(dir / other), names);
    for (const std::string& n : names)
      EXPECT_EQ(ReadBytes(dir / "one/" + n), ReadBytes(dir / other + "/" + n)) << other << n;
  }
}

// A worker's failure reaches the parent's exit status and message, once.
TEST(CliRender, JobsReportTheFirstFailure) {
  TTempDir dir;
  const TRunResult r =
      Render({Fixture("multipage.pdf"), "--out", dir / "missing/p%d.png", "--jobs", "2"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Err.rfind("corvane-pdf: " + dir / "missing/p", 0), 0u) << r.Err;
  EXPECT_TRUE(r.Err.ends_with(".png: No such file or directory\n")) << r.Err;
  EXPECT_EQ(r.Err.find('\n'), r.Err.size() - 1) << "one message only: " << r.Err;
}

}  // namespace

namespace {

// Runs corvane-pdf with standard error on a pseudo-terminal and returns what it wrote there.
std::string StderrOnTerminal(const std::vector<std::string>& Args) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return "no pty";
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, slave, 2);
  posix_spawn_file_actions_addclose(&actions, master);
  std::vector<std::string> argv{CORVANE_BIN_DIR "/corvane-pdf"};
  argv.insert(argv.end(), Args.begin(), Args.end());
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(slave);
  std::string text;
  if (rc == 0) {
    // The terminal reports EIO once the last writer has gone.
    char buf[4096];
    for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;) text.append(buf, n);
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
  ::close(master);
  return text;
}

TEST(CliRender, ProgressLineOnATerminalOnly) {
  for (const char* jobs : {"1", "2"}) {
    const std::string err =
        StderrOnTerminal({"render", Fixture("multipage.pdf"), "--discard", "--jobs", jobs});
    SCOPED_TRACE(err);
    // The terminal turns "\n" into "\r\n".
    EXPECT_NE(err.find("\rrendering: 4/4 pages\r\n"), std::string::npos);
    EXPECT_EQ(err.find("5/4"), std::string::npos);
  }
  // One page: no progress line.
  EXPECT_EQ(StderrOnTerminal({"render", Fixture("multipage.pdf"), "--page", "2", "--discard"}), "");
}

}  // namespace

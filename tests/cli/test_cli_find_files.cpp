// corvane-pdf find over several files, each hit naming its file, and --context with the text
// around each hit on one line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_runner.h"
#include "json_value.h"

using namespace clitest;

namespace {

struct TContextCase {
  const char* Name;
  std::vector<std::string> Args;               // after the file; the text last
  std::vector<std::vector<std::string>> Hits;  // before, text, after
};

void PrintTo(const TContextCase& c, std::ostream* os) {
  *os << c.Name;
}

class CliFindContext : public testing::TestWithParam<TContextCase> {};

// text.pdf page 1: "...the lazy dog." then "Apple apple APPLE pineapple" on the next line.
TEST_P(CliFindContext, GivesTheTextAroundEachHit) {
  const TContextCase& c = GetParam();
  std::vector<std::string> args{"find", Fixture("text.pdf")};
  args.insert(args.end(), c.Args.begin(), c.Args.end());
  const TJson matches = RunCliJson(args);
  ASSERT_EQ(matches.Size(), c.Hits.size());
  for (size_t i = 0; i < matches.Size(); ++i) {
    const TJson& m = matches[i];
    EXPECT_FALSE(m.Has("file")) << "one file names none";
    EXPECT_EQ(m["before"].AsString(), c.Hits[i][0]) << i;
    EXPECT_EQ(m["text"].AsString(), c.Hits[i][1]) << i;
    EXPECT_EQ(m["after"].AsString(), c.Hits[i][2]) << i;
    ASSERT_GE(m["rects"].Size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliFindContext,
    testing::Values(
        // The line end before "Apple" is one space.
        TContextCase{"Six",
                     {"--context", "6", "--match-case", "apple"},
                     {{"Apple ", "apple", " APPLE"}, {"E pine", "apple", " one"}}},
        TContextCase{"None",
                     {"--context=0", "--whole-word", "APPLE"},
                     {{"", "Apple", ""}, {"", "apple", ""}, {"", "APPLE", ""}}},
        // At the page's start there is nothing before.
        TContextCase{"PageStart", {"--context", "4", "The quick"}, {{"", "The quick", " bro"}}},
        // A phrase a line end breaks: the hit on one line too.
        TContextCase{
            "AcrossALine", {"--context", "3", "dog. Apple"}, {{"zy ", "dog. Apple", " ap"}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CliFindFiles, SearchesEveryFileInTurnAndNamesIt) {
  const std::string multipage = Fixture("multipage.pdf");
  const std::string text = Fixture("text.pdf");
  const size_t inMultipage = RunCliJson({"find", multipage, "page"}).Size();
  const size_t inText = RunCliJson({"find", text, "page"}).Size();
  ASSERT_GT(inMultipage, 0u);
  ASSERT_GT(inText, 0u);

  const TJson both = RunCliJson({"find", multipage, text, "--context", "5", "page"});
  ASSERT_EQ(both.Size(), inMultipage + inText);
  for (size_t i = 0; i < both.Size(); ++i) {
    EXPECT_EQ(both[i]["file"].AsString(), i < inMultipage ? multipage : text) << i;
    EXPECT_TRUE(both[i].Has("before"));
  }
  // Backward: the last file first, its last hit first.
  const TJson backward = RunCliJson({"find", "--backward", multipage, text, "page"});
  ASSERT_EQ(backward.Size(), both.Size());
  EXPECT_EQ(backward[0]["file"].AsString(), text);
  EXPECT_EQ(backward[backward.Size() - 1]["file"].AsString(), multipage);
  EXPECT_EQ(backward[backward.Size() - 1]["page"].AsInt(), 1);
  // The same file twice is searched twice.
  EXPECT_EQ(RunCliJson({"find", text, text, "page"}).Size(), 2 * inText);
}

TEST(CliFindFiles, AFileThatCannotBeReadFailsTheWholeCommand) {
  TTempDir dir;
  const TRunResult r = RunCli({"find", Fixture("text.pdf"), dir / "missing.pdf", "apple"});
  EXPECT_EQ(r.ExitCode, 1) << r.Err;
  EXPECT_TRUE(r.Out.empty()) << r.Out;
  EXPECT_FALSE(r.Err.empty());
  // --page applies to every file, and is checked against each.
  const TRunResult page =
      RunCli({"find", Fixture("multipage.pdf"), Fixture("text.pdf"), "--page", "3", "Page"});
  EXPECT_NE(page.ExitCode, 0);
  EXPECT_TRUE(page.Out.empty()) << page.Out;
}

}  // namespace

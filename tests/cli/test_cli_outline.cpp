// outline: the fixture's tree, and a generated outline held against what mutool reads.
#include <gtest/gtest.h>

#include <sstream>

#include "cli_runner.h"
#include "json_value.h"

using namespace clitest;

namespace {

// One line per entry: depth, open or closed, page (or -), title.
void Flatten(const TJson& Entries, int Depth, std::string& Out) {
  for (const TJson& e : Entries.AsArray()) {
    Out += std::to_string(Depth) + (e["open"].AsBool() ? " open " : " closed ") +
           (e["page"].IsNull() ? std::string("-") : std::to_string(e["page"].AsInt())) + " " +
           e["title"].AsString() + "\n";
    Flatten(e["children"], Depth + 1, Out);
  }
}

TEST(CliOutline, TreeOfTheFixture) {
  const TJson j = RunCliJson({"outline", Fixture("outline.pdf")});
  std::string tree;
  Flatten(j["outline"], 0, tree);
  EXPECT_EQ(tree,
            "0 open 1 Chapter 1\n"
            "1 closed 2 Section 1.1\n"
            "1 closed 3 Section 1.2\n"
            "0 closed 4 第2章 日本語の見出し\n"
            "1 open 5 Loop back\n"
            "1 closed - Dangling\n"
            "0 closed 6 \n"
            "0 closed - Web site\n"
            "0 closed 5 Named destination\n"
            "0 closed - Remote file\n");
}

TEST(CliOutline, EmptyWithoutOutline) {
  EXPECT_EQ(RunCliJson({"outline", Fixture("text.pdf")})["outline"].Size(), 0u);
}

// mutool prints "<mark>\t<tabs>\"title\"\t#page=N..." with "-" for an open entry with
// children, "+" for a closed one and "|" for a leaf.
TEST(CliOutline, SameTreeAsMutool) {
  if (!HaveTool("mutool")) GTEST_SKIP() << "mutool is not installed";
  TTempDir dir;
  const std::string file = dir / "generated.pdf";
  const TRunResult made = RunProgram({"python3", Fixture("make_fixtures.py"), "--many-pages", "40",
                                      file, "--outline", "90", "--outline-group", "7"});
  ASSERT_EQ(made.ExitCode, 0) << made.Err;
  const TRunResult theirs = RunProgram({"mutool", "show", file, "outline"});
  ASSERT_EQ(theirs.ExitCode, 0) << theirs.Err;
  std::string expected;
  std::istringstream lines(theirs.Out);
  for (std::string line; std::getline(lines, line);) {
    const size_t quote = line.find('"');
    const size_t end = line.find('"', quote + 1);
    const size_t page = line.find("#page=");
    ASSERT_NE(page, std::string::npos) << line;
    const int depth = static_cast<int>(quote) - 2;
    expected += std::to_string(depth) + (line[0] == '-' ? " open " : " closed ") +
                std::to_string(std::stoi(line.substr(page + 6))) + " " +
                line.substr(quote + 1, end - quote - 1) + "\n";
  }
  std::string ours;
  Flatten(RunCliJson({"outline", file})["outline"], 0, ours);
  EXPECT_EQ(ours, expected);
  EXPECT_NE(ours.find("1 closed 40 Entry 90\n"), std::string::npos) << ours;
}

}  // namespace

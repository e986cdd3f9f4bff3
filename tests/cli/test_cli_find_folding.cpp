// corvane-pdf find with folding: the case table of the search model, run through the program,
// and --backward over folded hits.
#include <gtest/gtest.h>

#include "cli_runner.h"
#include "folded_search_cases.h"
#include "json_value.h"

using namespace clitest;
using foldcases::TFoldCase;

namespace {

std::vector<std::string> FindArgs(const TFoldCase& c) {
  std::vector<std::string> args{"find", Fixture("folding.pdf"), "--page", std::to_string(c.Page)};
  if (c.Flags.MatchCase) args.push_back("--match-case");
  if (c.Flags.MatchWidth) args.push_back("--match-width");
  if (c.Flags.MatchKana) args.push_back("--match-kana");
  if (c.Flags.WholeWord) args.push_back("--whole-word");
  args.insert(args.end(), {"--", c.Query});
  return args;
}

class CliFindFolding : public testing::TestWithParam<TFoldCase> {};

TEST_P(CliFindFolding, ReportsTheModelsHits) {
  const TFoldCase& c = GetParam();
  const TJson matches = RunCliJson(FindArgs(c));
  std::vector<std::pair<int, int>> hits;
  for (size_t i = 0; i < matches.Size(); ++i) {
    EXPECT_EQ(matches[i]["page"].AsInt(), c.Page);
    EXPECT_GE(matches[i]["rects"].Size(), 1u);
    hits.emplace_back(matches[i]["index"].AsInt(), matches[i]["count"].AsInt());
  }
  EXPECT_EQ(hits, c.Hits);
}

INSTANTIATE_TEST_SUITE_P(Cli, CliFindFolding, testing::ValuesIn(foldcases::Cases()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(CliFindFoldingAll, BackwardListsFoldedHitsLastFirst) {
  const TJson forward = RunCliJson({"find", Fixture("folding.pdf"), "ぱっけーじ"});
  const TJson backward = RunCliJson({"find", Fixture("folding.pdf"), "--backward", "ぱっけーじ"});
  ASSERT_EQ(forward.Size(), 6u);
  ASSERT_EQ(backward.Size(), forward.Size());
  for (size_t i = 0; i < forward.Size(); ++i) {
    const TJson& f = forward[forward.Size() - 1 - i];
    EXPECT_EQ(backward[i]["page"].AsInt(), f["page"].AsInt());
    EXPECT_EQ(backward[i]["index"].AsInt(), f["index"].AsInt());
  }
  // Folding off: only the hiragana themselves.
  EXPECT_EQ(RunCliJson({"find", Fixture("kana.pdf"), "--match-width", "--match-kana", "ぱっけーじ"})
                .Size(),
            0u);
  EXPECT_EQ(RunCliJson({"find", Fixture("kana.pdf"), "ぱっけーじ"}).Size(), 3u);
}

}  // namespace

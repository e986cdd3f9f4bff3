// info, text and find on real documents, checked against the fixtures' known contents and
// against what poppler's tools report.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "cli_runner.h"
#include "json_value.h"

using namespace clitest;

namespace {

TEST(CliInfo, ReportsTheDocumentsFacts) {
  const TJson info = RunCliJson({"info", Fixture("multipage.pdf")});
  EXPECT_EQ(info["pages"].AsInt(), 4);
  EXPECT_EQ(info["version"].AsString(), "1.7");
  EXPECT_EQ(info["security_revision"].AsInt(), -1);
  EXPECT_FALSE(info["print_scaling"].AsBool());
  EXPECT_EQ(info["copies"].AsInt(), 3);
  EXPECT_FALSE(info["unsupported_features"].AsBool());
  EXPECT_EQ(info["form"].Kind(), TJson::TKind::Bool);
  const TJson& meta = info["meta"];
  EXPECT_EQ(meta.Keys(),
            (std::vector<std::string>{"Title", "Author", "Subject", "Keywords", "Creator",
                                      "Producer", "CreationDate", "ModDate"}));
  EXPECT_EQ(meta["Title"].AsString(), "Corvane Multipage Fixture");
  EXPECT_EQ(meta["CreationDate"].AsString(), "D:20240115103000+09'00'");
  const double sizes[4][2] = {{595, 842}, {612, 792}, {842, 595}, {200, 300}};
  ASSERT_EQ(info["page_sizes"].Size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(info["page_sizes"][i][0].AsNumber(), sizes[i][0]);
    EXPECT_EQ(info["page_sizes"][i][1].AsNumber(), sizes[i][1]);
  }
}

TEST(CliInfo, EncryptedDocumentsWithTheirPasswords) {
  const TJson user = RunCliJson({"info", Fixture("password.pdf"), "--password", "secret"});
  EXPECT_EQ(user["pages"].AsInt(), 4);
  EXPECT_EQ(user["security_revision"].AsInt(), 4);
  EXPECT_EQ(user["meta"]["Author"].AsString(), "Corvane Tests");
  const TJson owner = RunCliJson({"info", Fixture("owner_only.pdf")});
  EXPECT_EQ(static_cast<uint32_t>(owner["permissions"].AsNumber()), 0xFFFFF2C0u);
  EXPECT_EQ(owner["security_revision"].AsInt(), 4);
}

// A password on the command line can be read from the process list: it also comes from the
// first line of a file or of standard input, without its line end.
TEST(CliInfo, PasswordFromAFileOrStandardInput) {
  TTempDir dir;
  const std::string aes = Fixture("aes256.pdf");
  struct TCase {
    const char* Name;
    std::string Content;
  };
  const TCase files[] = {
      {"plain", "secret256"}, {"newline", "secret256\nsecond line\n"}, {"crlf", "secret256\r\n"}};
  for (const TCase& c : files) {
    SCOPED_TRACE(c.Name);
    const std::string path = dir / c.Name;
    WriteBytes(path, std::vector<uint8_t>(c.Content.begin(), c.Content.end()));
    const TJson info = RunCliJson({"info", aes, "--password-file", path});
    EXPECT_EQ(info["pages"].AsInt(), 4);
    EXPECT_EQ(info["security_revision"].AsInt(), 6);
  }
  const TRunResult piped =
      RunProgram({"sh", "-c", "printf 'secret256\\n' | \"$0\" info \"$1\" --password-file -",
                  CORVANE_BIN_DIR "/corvane-pdf", aes});
  EXPECT_EQ(piped.ExitCode, 0) << piped.Err;
  EXPECT_NE(piped.Out.find("\"pages\": 4"), std::string::npos) << piped.Out;

  const std::string wrong = dir / "wrong";
  WriteBytes(wrong, {'s', 'e', 'c', 'r', 'e', 't', '\n'});
  TRunResult r = RunCli({"info", aes, "--password-file", wrong});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Err, "Password required oder invalid password\n");
  r = RunCli({"info", aes, "--password-file", dir / "missing"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Err, "corvane-pdf: " + (dir / "missing") + ": No such file or directory\n");
  r = RunCli({"info", aes, "--password", "secret256", "--password-file", wrong});
  EXPECT_EQ(r.ExitCode, 2);
  EXPECT_NE(r.Err.find("--password and --password-file cannot be combined"), std::string::npos)
      << r.Err;
}

// pdfinfo's "Page N size: W x H pts" with its "Page N rot:" applied, as PDFium reports
// sizes of rotated pages.
TEST(CliInfo, PageCountsAndSizesAgreeWithPdfinfo) {
  REQUIRE_TOOL("pdfinfo");
  for (const char* name : {"multipage.pdf", "rotated.pdf", "text.pdf", "links.pdf", "forms.pdf",
                           "image.pdf", "annots.pdf"}) {
    SCOPED_TRACE(name);
    const TJson info = RunCliJson({"info", Fixture(name)});
    const int pages = info["pages"].AsInt();
    const TRunResult p =
        RunProgram({"pdfinfo", "-f", "1", "-l", std::to_string(pages), Fixture(name)});
    ASSERT_EQ(p.ExitCode, 0) << p.Err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(p.Out, m, std::regex("Pages:\\s+(\\d+)")));
    EXPECT_EQ(std::stoi(m[1]), pages);
    const std::regex sizeLine("Page\\s+(\\d+) size:\\s+([\\d.]+) x ([\\d.]+) pts");
    const std::regex rotLine("Page\\s+(\\d+) rot:\\s+(\\d+)");
    std::vector<int> rotation(static_cast<size_t>(pages) + 1, 0);
    for (auto it = std::sregex_iterator(p.Out.begin(), p.Out.end(), rotLine);
         it != std::sregex_iterator(); ++it)
      rotation[std::stoul((*it)[1])] = std::stoi((*it)[2]);
    int seen = 0;
    for (auto it = std::sregex_iterator(p.Out.begin(), p.Out.end(), sizeLine);
         it != std::sregex_iterator(); ++it, ++seen) {
      const size_t page = std::stoul((*it)[1]);
      double w = std::stod((*it)[2]), h = std::stod((*it)[3]);
      if (rotation[page] % 180 == 90) std::swap(w, h);
      EXPECT_NEAR(info["page_sizes"][page - 1][0].AsNumber(), w, 0.01) << "page " << page;
      EXPECT_NEAR(info["page_sizes"][page - 1][1].AsNumber(), h, 0.01) << "page " << page;
    }
    EXPECT_EQ(seen, pages);
  }
}

TEST(CliText, PrintsThePagesTextAsUtf8) {
  const TRunResult r = RunCli({"text", Fixture("text.pdf"), "--page", "1"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Out.rfind("The quick brown fox jumps over the lazy dog.\r\n", 0), 0u) << r.Out;
  EXPECT_NE(r.Out.find("Apple apple APPLE pineapple\r\n"), std::string::npos);
  EXPECT_NE(r.Out.find("Courier 0123456789"), std::string::npos);
  // One page asked for: exactly its text, no page separator.
  EXPECT_EQ(r.Out.substr(r.Out.size() - 30), "Bottom line far below the top.");
}

TEST(CliText, EveryPageEndsInAFormFeedWithoutPage) {
  const TRunResult r = RunCli({"text", Fixture("multipage.pdf")});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Out,
            "Page 1 of 4\r\nA4 portrait 595 x 842\fPage 2 of 4\r\nLetter portrait 612 x 792\f"
            "Page 3 of 4\r\nA4 landscape 842 x 595\fPage 4 of 4\r\nSmall 200 x 300\f");
}

TEST(CliText, AgreesWithPdftotextWordForWord) {
  REQUIRE_TOOL("pdftotext");
  const TRunResult ours = RunCli({"text", Fixture("text.pdf")});
  const TRunResult theirs = RunProgram({"pdftotext", Fixture("text.pdf"), "-"});
  ASSERT_EQ(ours.ExitCode, 0);
  ASSERT_EQ(theirs.ExitCode, 0);
  auto words = [](const std::string& s) {
    std::vector<std::string> w;
    std::istringstream in(s);
    for (std::string t; in >> t;) w.push_back(t);
    return w;
  };
  EXPECT_EQ(words(ours.Out), words(theirs.Out));
}

struct TFindCase {
  const char* Name;
  std::vector<std::string> Flags;
  std::vector<int> Indices;  // character indices of the matches, in report order
};

void PrintTo(const TFindCase& c, std::ostream* os) {
  *os << c.Name;
}

class CliFind : public testing::TestWithParam<TFindCase> {};

TEST_P(CliFind, ReportsMatchesWithTheirRectangles) {
  const TFindCase& c = GetParam();
  std::vector<std::string> args{"find", Fixture("text.pdf"), "--page", "1"};
  args.insert(args.end(), c.Flags.begin(), c.Flags.end());
  args.push_back("apple");
  const TJson matches = RunCliJson(args);
  ASSERT_EQ(matches.Size(), c.Indices.size());
  for (size_t i = 0; i < matches.Size(); ++i) {
    const TJson& m = matches[i];
    EXPECT_EQ(m["page"].AsInt(), 1);
    EXPECT_EQ(m["index"].AsInt(), c.Indices[i]);
    EXPECT_EQ(m["count"].AsInt(), 5);
    ASSERT_GE(m["rects"].Size(), 1u);
    // The second line's baseline is at y 770, Helvetica 12, x from 72.
    const TJson& r = m["rects"][0];
    EXPECT_GE(r[0].AsNumber(), 72);
    EXPECT_LT(r[0].AsNumber(), r[2].AsNumber());
    EXPECT_GT(r[1].AsNumber(), 770);
    EXPECT_LE(r[3].AsNumber(), 770.5);
    EXPECT_GT(r[3].AsNumber(), 765);
  }
}

// "Apple apple APPLE pineapple" starts at character 45 on its line.
INSTANTIATE_TEST_SUITE_P(Cli, CliFind,
                         testing::Values(TFindCase{"AnyCase", {}, {46, 52, 58, 68}},
                                         TFindCase{"WholeWord", {"--whole-word"}, {46, 52, 58}},
                                         TFindCase{"MatchCase", {"--match-case"}, {52, 68}},
                                         TFindCase{"Both", {"--match-case", "--whole-word"}, {52}},
                                         TFindCase{"Backward", {"--backward"}, {68, 58, 52, 46}}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(CliFindAll, SearchesEveryPageWithoutPageAndFindsNonAscii) {
  const TJson matches = RunCliJson({"find", Fixture("multipage.pdf"), "of 4"});
  ASSERT_EQ(matches.Size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(matches[i]["page"].AsInt(), i + 1);
  const TJson backward = RunCliJson({"find", Fixture("multipage.pdf"), "--backward", "of 4"});
  ASSERT_EQ(backward.Size(), 4u);
  EXPECT_EQ(backward[0]["page"].AsInt(), 4);
  // No match is an empty array, not an error.
  EXPECT_EQ(RunCliJson({"find", Fixture("multipage.pdf"), "日本語"}).Size(), 0u);
}

}  // namespace

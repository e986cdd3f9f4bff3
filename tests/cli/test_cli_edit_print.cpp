// attachments, merge, nup and print: the files they write open in other PDF tools, with
// the right pages, texts and attachment bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>

#include "cli_runner.h"
#include "json_value.h"

using namespace clitest;

namespace {

int PdfinfoPages(const std::string& File) {
  const TRunResult r = RunProgram({"pdfinfo", File});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  std::smatch m;
  if (!std::regex_search(r.Out, m, std::regex("Pages:\\s+(\\d+)"))) return -1;
  return std::stoi(m[1]);
}

std::string PdfText(const std::string& File) {
  const TRunResult r = RunProgram({"pdftotext", "-layout", File, "-"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  return r.Out;
}

void ExpectQpdfCheckPasses(const std::string& File) {
  if (!HaveTool("qpdf")) return;
  const TRunResult r = RunProgram({"qpdf", "--check", File});
  EXPECT_EQ(r.ExitCode, 0) << r.Out << r.Err;
}

std::vector<uint8_t> Bytes0To255() {
  std::vector<uint8_t> b(256);
  for (int i = 0; i < 256; ++i) b[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  return b;
}

TEST(CliAttachments, ListsAndExtracts) {
  const TJson list = RunCliJson({"attachments", Fixture("attachments.pdf")});
  ASSERT_EQ(list.Size(), 2u);
  EXPECT_EQ(list[0]["index"].AsInt(), 0);
  EXPECT_EQ(list[0]["name"].AsString(), "data.bin");
  EXPECT_EQ(list[0]["size"].AsInt(), 256);
  EXPECT_EQ(list[1]["name"].AsString(), "hello.txt");
  EXPECT_EQ(list[1]["size"].AsInt(), 18);
  EXPECT_EQ(RunCliJson({"attachments", Fixture("text.pdf")}).Size(), 0u);

  TTempDir dir;
  ASSERT_EQ(RunCli({"attachments", Fixture("attachments.pdf"), "--extract", "0", "--out",
                    dir / "data.bin"})
                .ExitCode,
            0);
  EXPECT_EQ(ReadBytes(dir / "data.bin"), Bytes0To255());
  const TRunResult toStdout =
      RunCli({"attachments", Fixture("attachments.pdf"), "--extract", "1", "--out", "-"});
  EXPECT_EQ(toStdout.ExitCode, 0);
  EXPECT_EQ(toStdout.Out, "Hello, attachment!");
}

// The added file's bytes come back out of the saved document, through pdfdetach too.
TEST(CliAttachments, AddSavesANewDocument) {
  TTempDir dir;
  std::vector<uint8_t> payload = Bytes0To255();
  payload.insert(payload.end(), {0, 0, 'x'});
  WriteBytes(dir / "payload.bin", payload);
  const TRunResult r =
      RunCli({"attachments", Fixture("attachments.pdf"), "--add", dir / "payload.bin", "--name",
              "新しい.bin", "--out", dir / "out.pdf"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  const TJson list = RunCliJson({"attachments", dir / "out.pdf"});
  ASSERT_EQ(list.Size(), 3u);
  EXPECT_EQ(list[2]["name"].AsString(), "新しい.bin");
  EXPECT_EQ(list[2]["size"].AsInt(), 259);
  ASSERT_EQ(RunCli({"attachments", dir / "out.pdf", "--extract", "2", "--out", dir / "back.bin"})
                .ExitCode,
            0);
  EXPECT_EQ(ReadBytes(dir / "back.bin"), payload);
  // Without --name the file's own name is used.
  ASSERT_EQ(RunCli({"attachments", Fixture("text.pdf"), "--add", dir / "payload.bin", "--out",
                    dir / "plain.pdf"})
                .ExitCode,
            0);
  EXPECT_EQ(RunCliJson({"attachments", dir / "plain.pdf"})[0]["name"].AsString(), "payload.bin");
  ExpectQpdfCheckPasses(dir / "out.pdf");

  REQUIRE_TOOL("pdfdetach");
  const TRunResult listed = RunProgram({"pdfdetach", "-list", dir / "out.pdf"});
  EXPECT_NE(listed.Out.find("3: 新しい.bin"), std::string::npos) << listed.Out;
  const TRunResult saved =
      RunProgram({"pdfdetach", "-save", "3", "-o", dir / "detached.bin", dir / "out.pdf"});
  ASSERT_EQ(saved.ExitCode, 0) << saved.Err;
  EXPECT_EQ(ReadBytes(dir / "detached.bin"), payload);
}

// Names with quotes, backslashes, control characters, characters outside the BMP and
// malformed UTF-8 come back as valid JSON strings.
TEST(CliAttachments, NamesSurviveTheJsonOutput) {
  TTempDir dir;
  WriteBytes(dir / "f", {'x'});
  const std::string names[] = {"q\"b\\s\x01\n\t.txt", "😀 絵文字", "bad\xff\xfe.bin"};
  std::string source = Fixture("text.pdf");
  for (size_t i = 0; i < std::size(names); ++i) {
    const std::string out = dir / ("a" + std::to_string(i) + ".pdf");
    ASSERT_EQ(RunCli({"attachments", source, "--add", dir / "f", "--name", names[i], "--out", out})
                  .ExitCode,
              0);
    source = out;
  }
  const TJson list = RunCliJson({"attachments", source});
  std::set<std::string> listed;
  for (const TJson& a : list.AsArray()) listed.insert(a["name"].AsString());
  // The name tree keeps its own order.
  EXPECT_EQ(listed, (std::set<std::string>{names[0], names[1], "bad\uFFFD\uFFFD.bin"}));
}

struct TEditError {
  const char* Name;
  std::vector<std::string> Args;  // "@" is the temporary folder
  int Exit;
  const char* Message;  // the start of standard error; "@" is the temporary folder
};
void PrintTo(const TEditError& c, std::ostream* os) {
  *os << c.Name;
}

class CliEditErrors : public testing::TestWithParam<TEditError> {};

// Every failure leaves the output folder empty.
TEST_P(CliEditErrors, ReportAndWriteNothing) {
  const TEditError& c = GetParam();
  TTempDir dir;
  std::vector<std::string> args;
  for (const std::string& a : c.Args) {
    if (a[0] == '@')
      args.push_back(dir.Path() + a.substr(1));
    else if (a.find(".pdf") != std::string::npos && a[0] != '/')
      args.push_back(Fixture(a));
    else
      args.push_back(a);
  }
  std::string message = c.Message;
  if (const size_t at = message.find('@'); at != std::string::npos)
    message.replace(at, 1, dir.Path());
  const TRunResult r = RunCli(args);
  EXPECT_EQ(r.ExitCode, c.Exit);
  EXPECT_EQ(r.Err.substr(0, message.size()), message) << r.Err;
  EXPECT_TRUE(ListFolder(dir.Path()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliEditErrors,
    testing::Values(
        TEditError{"ExtractOutside",
                   {"attachments", "attachments.pdf", "--extract", "2", "--out", "@/x"},
                   1,
                   "Function argument \"Index\" (2) out of range\n"},
        TEditError{"AddExistingName",
                   {"attachments", "attachments.pdf", "--add", "/etc/hostname", "--name",
                    "hello.txt", "--out", "@/x.pdf"},
                   1,
                   "Cannot add the PDF attachment \"hello.txt\"\n"},
        TEditError{"AddMissingFile",
                   {"attachments", "attachments.pdf", "--add", "@/none", "--out", "@/x.pdf"},
                   1,
                   "corvane-pdf: @/none: No such file or directory\n"},
        TEditError{"ExtractWithoutOut",
                   {"attachments", "attachments.pdf", "--extract", "0"},
                   2,
                   "corvane-pdf attachments: missing --out"},
        TEditError{"MergeBadRange",
                   {"merge", "--out", "@/m.pdf", "multipage.pdf", "text.pdf:3"},
                   1,
                   "Cannot import the pages \"3\" of \""},
        TEditError{"MergeMissingInput",
                   {"merge", "--out", "@/m.pdf", "multipage.pdf", "/nonexistent.pdf"},
                   1,
                   "File not found or can't be opened\n"},
        TEditError{"MergeWithoutOut", {"merge", "multipage.pdf"}, 2, "corvane-pdf merge:"},
        TEditError{"NupBadGrid",
                   {"nup", "--out", "@/n.pdf", "--grid", "0x2", "multipage.pdf"},
                   2,
                   "corvane-pdf nup: --grid must be between 1 and"},
        TEditError{"NupCorrupt",
                   {"nup", "--out", "@/n.pdf", "--grid", "2x2", "corrupt.pdf"},
                   1,
                   "File is not a PDF document or is corrupted\n"},
        TEditError{"PrintOutside",
                   {"print", "multipage.pdf", "--out", "@/p.pdf", "--pages", "3-5"},
                   1,
                   "page 5 is outside the document (4 pages)\n"},
        TEditError{"PrintPassword",
                   {"print", "password.pdf", "--out", "@/p.pdf"},
                   1,
                   "Password required oder invalid password\n"},
        TEditError{"PrintNoFolder",
                   {"print", "multipage.pdf", "--out", "@/none/p.pdf"},
                   1,
                   "corvane-pdf: @/none/p.pdf: No such file or directory\n"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CliMerge, PagesInOrderFromEveryInput) {
  REQUIRE_TOOL("pdfinfo");
  TTempDir dir;
  const TRunResult r = RunCli({"merge", "--out", dir / "m.pdf", Fixture("multipage.pdf") + ":2-3",
                               Fixture("text.pdf"), Fixture("links.pdf") + ":3,1"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(PdfinfoPages(dir / "m.pdf"), 5);
  const TJson info = RunCliJson({"info", dir / "m.pdf"});
  EXPECT_EQ(info["page_sizes"][0][0].AsNumber(), 612);  // multipage's Letter page 2
  EXPECT_EQ(info["page_sizes"][1][0].AsNumber(), 842);  // its landscape page 3
  ExpectQpdfCheckPasses(dir / "m.pdf");
  REQUIRE_TOOL("pdftotext");
  const std::string text = PdfText(dir / "m.pdf");
  const size_t p2 = text.find("Page 2 of 4");
  const size_t p3 = text.find("Page 3 of 4");
  const size_t fox = text.find("The quick brown fox");
  ASSERT_NE(p2, std::string::npos);
  EXPECT_LT(p2, p3);
  EXPECT_LT(p3, fox);
  EXPECT_EQ(text.find("Page 1 of 4"), std::string::npos);
}

// A file whose name has a colon is taken whole when it exists.
TEST(CliMerge, ColonInAnExistingFileName) {
  TTempDir dir;
  WriteBytes(dir / "a:1", ReadBytes(Fixture("multipage.pdf")));
  ASSERT_EQ(RunCli({"merge", "--out", dir / "m.pdf", dir / "a:1", dir / "a:1:4"}).ExitCode, 0);
  EXPECT_EQ(RunCliJson({"info", dir / "m.pdf"})["pages"].AsInt(), 5);
}

TEST(CliNup, PutsPagesOnSheets) {
  REQUIRE_TOOL("pdfinfo");
  TTempDir dir;
  ASSERT_EQ(
      RunCli({"nup", "--out", dir / "n.pdf", "--grid", "2x2", Fixture("multipage.pdf")}).ExitCode,
      0);
  EXPECT_EQ(PdfinfoPages(dir / "n.pdf"), 1);
  // The sheet takes the first page's size unless --size gives one.
  EXPECT_EQ(RunCliJson({"info", dir / "n.pdf"})["page_sizes"][0][0].AsNumber(), 595);
  ASSERT_EQ(RunCli({"nup", "--out", dir / "w.pdf", "--grid", "2x1", "--size", "842x595",
                    Fixture("multipage.pdf")})
                .ExitCode,
            0);
  EXPECT_EQ(PdfinfoPages(dir / "w.pdf"), 2);
  const TJson wide = RunCliJson({"info", dir / "w.pdf"});
  EXPECT_EQ(wide["page_sizes"][1][0].AsNumber(), 842);
  EXPECT_EQ(wide["page_sizes"][1][1].AsNumber(), 595);
  ExpectQpdfCheckPasses(dir / "n.pdf");
  REQUIRE_TOOL("pdftotext");
  const std::string text = PdfText(dir / "n.pdf");
  for (const char* line : {"Page 1 of 4", "Page 2 of 4", "Page 3 of 4", "Page 4 of 4"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

// The printed file: one sheet per page, A4 by default, the page drawn fitted and centred.
TEST(CliPrint, WritesOneSheetPerPage) {
  REQUIRE_TOOL("pdfinfo");
  TTempDir dir;
  const TRunResult r = RunCli(
      {"print", Fixture("multipage.pdf"), "--out", dir / "p.pdf", "--pages", "2-4", "--dpi", "72"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_TRUE(r.Err.empty()) << r.Err;
  EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"p.pdf"});
  EXPECT_EQ(PdfinfoPages(dir / "p.pdf"), 3);
  const TJson info = RunCliJson({"info", dir / "p.pdf"});
  for (const TJson& size : info["page_sizes"].AsArray()) {
    EXPECT_NEAR(size[0].AsNumber(), 595.3, 0.5);
    EXPECT_NEAR(size[1].AsNumber(), 841.9, 0.5);
  }
  EXPECT_EQ(RunCliJson({"info", dir / "p.pdf"})["meta"]["Title"].AsString(), "multipage.pdf");
  ExpectQpdfCheckPasses(dir / "p.pdf");
}

// The printed sheet looks like the page rendered directly: fitted into the printable
// area (or the whole sheet) and centred.
TEST(CliPrint, SheetShowsThePageFittedAndCentred) {
  TTempDir dir;
  ASSERT_EQ(
      RunCli({"print", Fixture("text.pdf"), "--out", dir / "fit.pdf", "--dpi", "72"}).ExitCode, 0);
  ASSERT_EQ(RunCli({"print", Fixture("text.pdf"), "--out", dir / "sheet.pdf", "--dpi", "72",
                    "--whole-sheet"})
                .ExitCode,
            0);
  for (const char* name : {"fit", "sheet"})
    ASSERT_EQ(RunCli({"render", dir / (std::string(name) + ".pdf"), "--dpi", "36", "--out",
                      dir / (std::string(name) + ".ppm")})
                  .ExitCode,
              0);
  ASSERT_EQ(
      RunCli({"render", Fixture("text.pdf"), "--dpi", "36", "--out", dir / "direct.ppm"}).ExitCode,
      0);
  const TPpm direct = ReadPpm(dir / "direct.ppm");
  const TPpm sheet = ReadPpm(dir / "sheet.ppm");
  const TPpm fit = ReadPpm(dir / "fit.ppm");
  // A4 on A4 over the whole sheet: the same picture.
  EXPECT_LT(MeanAbsoluteDifference(direct, sheet), 3.0);
  // Inside the margins the page is smaller, so it differs more.
  EXPECT_GT(MeanAbsoluteDifference(direct, fit), MeanAbsoluteDifference(direct, sheet));
}

// print runs corvane-pdf-print from the folder of the corvane-pdf file itself. A copy of
// corvane-pdf in a folder of its own, started with a working folder and a PATH that both hold
// a good corvane-pdf-print, must not find that one.
class TLoneCli {
 public:
  TLoneCli() {
    namespace fs = std::filesystem;
    fs::copy_file(CORVANE_BIN_DIR "/corvane-pdf", FDir / "corvane-pdf");
    fs::create_symlink(CORVANE_BIN_DIR "/libpdfium.so", FDir / "libpdfium.so");
    fs::create_directory(FDir / "out");
    if (const char* path = std::getenv("PATH")) FPath = path;
    ::setenv("PATH", (std::string(CORVANE_BIN_DIR ":") + FPath.value_or("")).c_str(), 1);
  }
  ~TLoneCli() {
    if (FPath)
      ::setenv("PATH", FPath->c_str(), 1);
    else
      ::unsetenv("PATH");
  }
  TLoneCli(const TLoneCli&) = delete;
  TLoneCli& operator=(const TLoneCli&) = delete;

  std::string operator/(const std::string& Name) const { return FDir / Name; }
  TRunResult Run(const std::vector<std::string>& Args) const {
    std::vector<std::string> argv{FDir / "corvane-pdf"};
    argv.insert(argv.end(), Args.begin(), Args.end());
    return RunProgram(argv, CORVANE_BIN_DIR);
  }

 private:
  TTempDir FDir;
  std::optional<std::string> FPath;
};

struct TPrintProgramCase {
  const char* Name;
  const char* Content;  // of the corvane-pdf-print beside the copy; nullptr: none
  std::filesystem::perms Permissions;
  const char* Reason;
};
void PrintTo(const TPrintProgramCase& c, std::ostream* os) {
  *os << c.Name;
}

class CliPrintProgram : public testing::TestWithParam<TPrintProgramCase> {};

TEST_P(CliPrintProgram, PrintFailsNamingTheProgram) {
  const TPrintProgramCase& c = GetParam();
  TLoneCli cli;
  const std::string program = cli / "corvane-pdf-print";
  if (c.Content) {
    WriteBytes(program, std::vector<uint8_t>(c.Content, c.Content + std::strlen(c.Content)));
    std::filesystem::permissions(program, c.Permissions);
  }
  const TRunResult r = cli.Run({"print", Fixture("text.pdf"), "--out", cli / "out/p.pdf"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Err, "Cannot run \"" + program + "\", the program that prints: " + c.Reason + "\n");
  EXPECT_TRUE(r.Out.empty()) << r.Out;
  EXPECT_TRUE(ListFolder(cli / "out").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliPrintProgram,
    testing::Values(TPrintProgramCase{"Missing", nullptr, {}, "No such file or directory"},
                    TPrintProgramCase{"NotExecutable", "#!/bin/sh\n",
                                      std::filesystem::perms::owner_read, "Permission denied"},
                    TPrintProgramCase{"NotAProgram", "garbage", std::filesystem::perms::owner_all,
                                      "Exec format error"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The usage needs no print program.
TEST(CliPrintProgram, HelpWithoutTheProgram) {
  TLoneCli cli;
  const TRunResult r = cli.Run({"print", "--help"});
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Out.rfind("corvane-pdf print FILE --out OUT.pdf", 0), 0u) << r.Out;
  EXPECT_TRUE(r.Err.empty()) << r.Err;
}

// Started through a link, corvane-pdf still finds the program beside its real file.
TEST(CliPrintProgram, FoundThroughALink) {
  TTempDir dir;
  std::filesystem::create_symlink(CORVANE_BIN_DIR "/corvane-pdf", dir / "corvane-pdf");
  const TRunResult r = RunProgram(
      {dir / "corvane-pdf", "print", Fixture("text.pdf"), "--out", dir / "p.pdf", "--dpi", "72"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(RunCliJson({"info", dir / "p.pdf"})["pages"].AsInt(), 1);
}

}  // namespace

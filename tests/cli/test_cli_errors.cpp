// Command-line conventions: usage errors exit 2 with a usage text, document errors exit 1
// with the document's message and nothing on standard output, never a crash.
#include <gtest/gtest.h>

#include "cli_runner.h"

using namespace clitest;

namespace {

struct TUsageCase {
  const char* Name;
  std::vector<std::string> Args;
  const char* ErrPart;  // expected somewhere in standard error
};

void PrintTo(const TUsageCase& c, std::ostream* os) {
  *os << c.Name;
}

class UsageErrors : public testing::TestWithParam<TUsageCase> {};

TEST_P(UsageErrors, ExitTwoWithUsageText) {
  const TUsageCase& c = GetParam();
  std::vector<std::string> args;
  for (const std::string& a : c.Args) args.push_back(a == "@" ? Fixture("multipage.pdf") : a);
  const TRunResult r = RunCli(args);
  EXPECT_EQ(r.ExitCode, 2) << r.Err;
  EXPECT_TRUE(r.Out.empty()) << r.Out;
  EXPECT_NE(r.Err.find(c.ErrPart), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("Usage"), std::string::npos) << r.Err;
}

// "@" stands for a valid document.
INSTANTIATE_TEST_SUITE_P(
    Cli, UsageErrors,
    testing::Values(
        TUsageCase{"NoArguments", {}, "corvane-pdf info"},
        TUsageCase{"UnknownCommand", {"explode", "@"}, "unknown command \"explode\""},
        TUsageCase{"UnknownOption", {"info", "@", "--colour"}, "unknown option \"--colour\""},
        TUsageCase{"MissingFile", {"info"}, "missing FILE"},
        TUsageCase{"ExtraArgument", {"info", "@", "more"}, "unexpected argument \"more\""},
        TUsageCase{"MissingValue", {"text", "@", "--page"}, "\"--page\" needs a value"},
        TUsageCase{"FlagWithValue", {"find", "@", "--backward=1", "x"}, "takes no value"},
        TUsageCase{"PageNotANumber", {"text", "@", "--page", "two"}, "whole number"},
        TUsageCase{"PageZero", {"text", "@", "--page", "0"}, "between 1 and"},
        TUsageCase{"FindWithoutText", {"find", "@"}, "missing FILE and TEXT"},
        TUsageCase{"FindContextNegative", {"find", "@", "--context", "-1", "x"}, "between 0 and"},
        TUsageCase{
            "FindContextNotANumber", {"find", "@", "--context", "some", "x"}, "whole number"},
        TUsageCase{"RenderWithoutTarget", {"render", "@"}, "--out, --out-dir or --discard"},
        TUsageCase{"RenderTwoTargets",
                   {"render", "@", "--discard", "--out", "a.png"},
                   "cannot be combined"},
        TUsageCase{
            "RenderBadExtension", {"render", "@", "--page", "1", "--out", "a.jpg"}, ".png or .ppm"},
        TUsageCase{"RenderManyPagesOneName", {"render", "@", "--out", "a.png"}, "%d"},
        TUsageCase{"RenderManyPagesToStdout", {"render", "@", "--out", "-"}, "takes one page"},
        TUsageCase{"RenderFormatWithFile",
                   {"render", "@", "--page", "1", "--out", "a.png", "--format", "ppm"},
                   "--format goes with"},
        TUsageCase{
            "RenderBadRotate", {"render", "@", "--discard", "--rotate", "4"}, "between 0 and 3"},
        TUsageCase{"RenderBadSize", {"render", "@", "--discard", "--size", "100"}, "WIDTHxHEIGHT"},
        TUsageCase{"RenderDpiAndSize",
                   {"render", "@", "--discard", "--dpi", "72", "--size", "10x10"},
                   "cannot be combined"},
        TUsageCase{"RenderBadRange",
                   {"render", "@", "--discard", "--pages", "3-2"},
                   "ends before it begins"},
        TUsageCase{
            "RenderBadJobs", {"render", "@", "--discard", "--jobs", "0"}, "between 1 and 64"},
        // print runs in a program of its own; its usage errors read the same.
        TUsageCase{"PrintWithoutOut", {"print", "@"}, "corvane-pdf print: missing --out"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Cli, HelpGoesToStandardOutputWithStatusZero) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"render", "--help"}}) {
    const TRunResult r = RunCli(args);
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_NE(r.Out.find("corvane-pdf render FILE"), std::string::npos) << r.Out;
    EXPECT_TRUE(r.Err.empty());
  }
}

struct TErrorCase {
  const char* Name;
  const char* File;  // a fixture, or a path when it starts with '/'
  std::vector<std::string> Extra;
  const char* Message;
};

void PrintTo(const TErrorCase& c, std::ostream* os) {
  *os << c.Name;
}

const std::vector<std::vector<std::string>>& ReadingCommands() {
  static const std::vector<std::vector<std::string>> commands = {
      {"info"},
      {"text"},
      {"find", "--", "apple"},
      {"render", "--discard"},
      // Workers load the document another way; the messages stay the same.
      {"render", "--discard", "--jobs", "2"},
      {"links"},
      {"annotations"},
      {"outline"},
      {"fields"},
      {"attachments"},
      {"signatures"},
  };
  return commands;
}

class DocumentErrors : public testing::TestWithParam<TErrorCase> {};

// Every reading command reports the same document message, exactly, and exits 1.
TEST_P(DocumentErrors, ExitOneWithTheDocumentsMessage) {
  const TErrorCase& c = GetParam();
  const std::string file = c.File[0] == '/' ? c.File : Fixture(c.File);
  for (const std::vector<std::string>& command : ReadingCommands()) {
    std::vector<std::string> args{command[0], file};
    args.insert(args.end(), c.Extra.begin(), c.Extra.end());
    args.insert(args.end(), command.begin() + 1, command.end());
    const TRunResult r = RunCli(args);
    SCOPED_TRACE(command[0]);
    EXPECT_EQ(r.Signal, 0);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Err, std::string(c.Message) + "\n");
    EXPECT_TRUE(r.Out.empty()) << r.Out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cli, DocumentErrors,
    testing::Values(
        TErrorCase{"Missing", "/nonexistent/nothing.pdf", {}, "File not found or can't be opened"},
        TErrorCase{"Folder", "/", {}, "File is not a PDF document or is corrupted"},
        TErrorCase{"Corrupt", "corrupt.pdf", {}, "File is not a PDF document or is corrupted"},
        TErrorCase{"NotPdf", "notpdf.pdf", {}, "File is not a PDF document or is corrupted"},
        TErrorCase{"Empty", "empty.pdf", {}, "File is not a PDF document or is corrupted"},
        TErrorCase{"NoPassword", "password.pdf", {}, "Password required oder invalid password"},
        TErrorCase{"WrongPassword",
                   "password.pdf",
                   {"--password", "guess"},
                   "Password required oder invalid password"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Cli, PageOutsideTheDocumentIsAnErrorOfEveryPageCommand) {
  for (const char* command : {"text", "find", "render", "links", "fields", "annotations"}) {
    std::vector<std::string> args{command, Fixture("multipage.pdf"), "--page", "5"};
    if (std::string(command) == "find") args.push_back("Page");
    if (std::string(command) == "render") args.push_back("--discard");
    const TRunResult r = RunCli(args);
    SCOPED_TRACE(command);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Err, "page 5 is outside the document (4 pages)\n");
  }
}

}  // namespace

// Where the commands' output goes: a link's target is replaced and the link kept, a named pipe
// or standard output takes the bytes as a stream, and a failed write leaves the old content,
// no temporary file and one line naming the path and the reason. Every destination here is
// made by the test in its own folder; a device is only ever the program's standard output.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

#include "cli_runner.h"

using namespace clitest;

namespace {

// A command that writes a file, with "OUT" in Args for the destination.
struct TWriter {
  const char* Name;
  std::vector<std::string> Args;  // names ending in ".pdf" without a folder are fixtures
  const char* Suffix;             // of the destination's name
  std::string Magic;              // the first bytes of the output
  long long Limit;                // a file-size limit the output exceeds
};
void PrintTo(const TWriter& w, std::ostream* os) {
  *os << w.Name;
}

const std::vector<TWriter>& Writers() {
  static const std::vector<TWriter> writers = {
      {"Merge", {"merge", "--out", "OUT", "multipage.pdf", "text.pdf"}, ".pdf", "%PDF-", 1000},
      {"Fill", {"fill", "forms.pdf", "--out", "OUT", "name=Carol"}, ".pdf", "%PDF-", 1000},
      {"Nup", {"nup", "--out", "OUT", "--grid", "2x2", "multipage.pdf"}, ".pdf", "%PDF-", 1000},
      {"AttachmentsAdd",
       {"attachments", "text.pdf", "--add", "multipage.pdf", "--out", "OUT"},
       ".pdf",
       "%PDF-",
       1000},
      {"Render", {"render", "text.pdf", "--dpi", "20", "--out", "OUT"}, ".png", "\x89PNG", 1000},
      {"AttachmentsExtract",
       {"attachments", "attachments.pdf", "--extract", "0", "--out", "OUT"},
       ".bin",
       std::string("\0\1\2\3", 4),
       100},
      {"Print", {"print", "text.pdf", "--out", "OUT", "--dpi", "72"}, ".pdf", "%PDF-", 4000},
  };
  return writers;
}

std::vector<std::string> ArgsFor(const TWriter& W, const std::string& Out) {
  std::vector<std::string> args;
  for (const std::string& a : W.Args) {
    if (a == "OUT")
      args.push_back(Out);
    else if (a.ends_with(".pdf") && a.find('/') == std::string::npos)
      args.push_back(Fixture(a));
    else
      args.push_back(a);
  }
  return args;
}

std::string WriterName(const testing::TestParamInfo<TWriter>& Info) {
  return Info.param.Name;
}

std::string NameOf(const std::string& Path) {
  return std::filesystem::path(Path).filename().string();
}

std::vector<uint8_t> Text(const std::string& S) {
  return {S.begin(), S.end()};
}

mode_t ModeOf(const std::string& Path) {
  struct stat st {};
  EXPECT_EQ(::lstat(Path.c_str(), &st), 0) << Path;
  return st.st_mode;
}

bool StartsWith(const std::vector<uint8_t>& Bytes, const std::string& Magic) {
  return Bytes.size() > Magic.size() &&
         std::equal(Magic.begin(), Magic.end(), Bytes.begin(),
                    [](char M, uint8_t B) { return static_cast<uint8_t>(M) == B; });
}

// Reads a named pipe from before the writer opens it until the writer closes it.
class TFifoReader {
 public:
  explicit TFifoReader(const std::string& Path)
      : FFd(::open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
    if (FFd < 0) throw std::system_error(errno, std::generic_category(), "open " + Path);
    FThread = std::thread([this] { Run(); });
  }
  ~TFifoReader() {
    Finish();
    ::close(FFd);
  }
  TFifoReader(const TFifoReader&) = delete;
  TFifoReader& operator=(const TFifoReader&) = delete;

  // What arrived; call once the writer has ended.
  std::string Bytes() {
    Finish();
    return FBytes;
  }

 private:
  void Finish() {
    FStop = true;
    if (FThread.joinable()) FThread.join();
  }
  void Run() {
    for (;;) {
      // Before a writer has come, the pipe shows neither data nor hang-up.
      pollfd p{FFd, POLLIN, 0};
      const int ready = ::poll(&p, 1, 50);
      if (ready == 0 && FStop) return;
      if (ready <= 0) continue;
      char buf[65536];
      const ssize_t n = ::read(FFd, buf, sizeof buf);
      if (n > 0)
        FBytes.append(buf, static_cast<size_t>(n));
      else if (n == 0 || errno != EAGAIN)
        return;  // the writer closed it
    }
  }

  int FFd;
  std::string FBytes;
  std::atomic<bool> FStop{false};
  std::thread FThread;
};

class CliOutputTo : public testing::TestWithParam<TWriter> {};

// The link's final target gets the output, with its mode kept; the link stays a link, and
// the temporary file was made beside the target, not beside the link.
TEST_P(CliOutputTo, ALinksTarget) {
  const TWriter& w = GetParam();
  TTempDir dir;
  std::filesystem::create_directory(dir / "real");
  std::filesystem::create_directory(dir / "links");
  const std::string target = dir / ("real/target" + std::string(w.Suffix));
  const std::string link = dir / ("links/link" + std::string(w.Suffix));
  WriteBytes(target, Text("old content"));
  ::chmod(target.c_str(), 0640);
  const std::string linkText = "../real/target" + std::string(w.Suffix);
  std::filesystem::create_symlink(linkText, link);

  const TRunResult r = RunCli(ArgsFor(w, link));
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(std::filesystem::read_symlink(link).string(), linkText);
  EXPECT_TRUE(StartsWith(ReadBytes(target), w.Magic));
  EXPECT_EQ(ModeOf(target) & 07777, 0640u);
  EXPECT_EQ(ListFolder(dir / "real"), std::vector<std::string>{NameOf(target)});
  EXPECT_EQ(ListFolder(dir / "links"), std::vector<std::string>{NameOf(link)});
}

// A named pipe with a reader gets the bytes and stays a pipe; nothing else appears.
TEST_P(CliOutputTo, ANamedPipe) {
  const TWriter& w = GetParam();
  TTempDir dir;
  const std::string pipe = dir / ("pipe" + std::string(w.Suffix));
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  TFifoReader reader(pipe);
  const TRunResult r = RunCli(ArgsFor(w, pipe));
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_TRUE(StartsWith(Text(reader.Bytes()), w.Magic));
  EXPECT_TRUE(S_ISFIFO(ModeOf(pipe)));
  EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{NameOf(pipe)});
}

// A file-size limit reached in the middle of the output: the command fails with one line,
// the old file keeps its content and no temporary file is left.
TEST_P(CliOutputTo, AFileSizeLimit) {
  const TWriter& w = GetParam();
  TTempDir dir;
  const std::string out = dir / ("out" + std::string(w.Suffix));
  WriteBytes(out, Text("old content"));
  TRunOptions options;
  options.FileSizeLimit = w.Limit;
  const TRunResult r = RunCli(ArgsFor(w, out), options);
  EXPECT_EQ(r.Signal, 0);
  EXPECT_EQ(r.ExitCode, 1);
  // Qt's printer cannot say why its file is incomplete.
  EXPECT_EQ(r.Err, std::string(w.Name) == "Print" ? "Cannot write \"" + out + "\"\n"
                                                  : "corvane-pdf: " + out + ": File too large\n");
  EXPECT_EQ(ReadBytes(out), Text("old content"));
  EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{NameOf(out)});
}

INSTANTIATE_TEST_SUITE_P(Cli, CliOutputTo, testing::ValuesIn(Writers()), WriterName);

// Every link of a chain is followed, absolute or relative, up to a target that is not there
// yet; the file is made there and the links stay.
TEST(CliOutput, MergeFollowsEveryLink) {
  TTempDir dir;
  std::filesystem::create_symlink(dir / "second", dir / "first");
  std::filesystem::create_symlink("new.pdf", dir / "second");
  const TRunResult r = RunCli({"merge", "--out", dir / "first", Fixture("text.pdf")});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "first"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "second"));
  EXPECT_EQ(RunCliJson({"info", dir / "new.pdf"})["pages"].AsInt(), 1);
  EXPECT_EQ(ListFolder(dir.Path()), (std::vector<std::string>{"first", "new.pdf", "second"}));
}

// A new file gets the usual mode; a replaced one keeps its own.
TEST(CliOutput, ModeOfNewAndReplacedFiles) {
  TTempDir dir;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ASSERT_EQ(RunCli({"merge", "--out", dir / "new.pdf", Fixture("text.pdf")}).ExitCode, 0);
  EXPECT_EQ(ModeOf(dir / "new.pdf") & 07777, 0666u & ~mask);
  WriteBytes(dir / "old.pdf", Text("old"));
  ::chmod((dir / "old.pdf").c_str(), 0604);
  ASSERT_EQ(RunCli({"merge", "--out", dir / "old.pdf", Fixture("text.pdf")}).ExitCode, 0);
  EXPECT_EQ(ModeOf(dir / "old.pdf") & 07777, 0604u);
  EXPECT_EQ(RunCliJson({"info", dir / "old.pdf"})["pages"].AsInt(), 1);
}

struct TBadDestination {
  const char* Name;
  const char* Reason;
  void (*Make)(const std::string& Path, const TTempDir& Dir);
};
void PrintTo(const TBadDestination& c, std::ostream* os) {
  *os << c.Name;
}

class CliOutputRefuses : public testing::TestWithParam<TBadDestination> {};

// Nothing is written, and what was there stays as it was.
TEST_P(CliOutputRefuses, ADestinationThatIsNoFile) {
  const TBadDestination& c = GetParam();
  TTempDir dir;
  const std::string out = dir / "out";
  c.Make(out, dir);
  const std::vector<std::string> before = ListFolder(dir.Path());
  const mode_t mode = ModeOf(out);
  const TRunResult r = RunCli({"merge", "--out", out, Fixture("text.pdf")});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Err, "corvane-pdf: " + out + ": " + c.Reason + "\n");
  EXPECT_EQ(ListFolder(dir.Path()), before);
  EXPECT_EQ(ModeOf(out), mode);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliOutputRefuses,
    testing::Values(TBadDestination{"Folder", "Is a directory",
                                    [](const std::string& Path, const TTempDir&) {
                                      std::filesystem::create_directory(Path);
                                    }},
                    TBadDestination{"LinkToAFolder", "Is a directory",
                                    [](const std::string& Path, const TTempDir& Dir) {
                                      std::filesystem::create_directory(Dir / "folder");
                                      std::filesystem::create_symlink("folder", Path);
                                    }},
                    TBadDestination{"LinkLoop", "Too many levels of symbolic links",
                                    [](const std::string& Path, const TTempDir& Dir) {
                                      std::filesystem::create_symlink("loop", Path);
                                      std::filesystem::create_symlink("out", Dir / "loop");
                                    }},
                    TBadDestination{"Socket", "not a regular file, named pipe or character device",
                                    [](const std::string& Path, const TTempDir&) {
                                      const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
                                      sockaddr_un address{};
                                      address.sun_family = AF_UNIX;
                                      ASSERT_LT(Path.size(), sizeof address.sun_path);
                                      std::strcpy(address.sun_path, Path.c_str());
                                      ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address),
                                                       sizeof address),
                                                0);
                                      ::close(s);
                                    }}),
    [](const auto& info) { return std::string(info.param.Name); });

// Every command's standard output is checked to the end: each one fails with one line,
// whether it wrote through stdio (the usage) or directly.
void ExpectStandardOutputFails(const TRunOptions& Options, const std::string& Reason) {
  const std::vector<std::vector<std::string>> commands = {
      {"--help"},
      {"info", Fixture("text.pdf")},
      {"text", Fixture("text.pdf")},
      {"links", Fixture("links.pdf")},
      {"render", "--help"},
      {"render", Fixture("text.pdf"), "--dpi", "10", "--out", "-"},
      {"attachments", Fixture("attachments.pdf"), "--extract", "1", "--out", "-"},
      {"merge", "--out", "-", Fixture("text.pdf")},
      {"print", Fixture("text.pdf"), "--out", "-", "--dpi", "72"},
  };
  for (const std::vector<std::string>& args : commands) {
    SCOPED_TRACE(args[0] + " " + args.back());
    const TRunResult r = RunCli(args, Options);
    EXPECT_EQ(r.Signal, 0);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Err, "corvane-pdf: standard output: " + Reason + "\n");
  }
}

TEST(CliOutput, StandardOutputOnAFullDevice) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  TRunOptions options;
  options.Stdout = full;
  ExpectStandardOutputFails(options, "No space left on device");
  ::close(full);
}

// With SIGPIPE ignored, as a caller may start it, a pipe nobody reads is a failed write too.
TEST(CliOutput, StandardOutputIntoAPipeNobodyReads) {
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  ::close(ends[0]);
  TRunOptions options;
  options.Stdout = ends[1];
  options.IgnoreBrokenPipe = true;
  ExpectStandardOutputFails(options, "Broken pipe");
  ::close(ends[1]);
}

// "-" is standard output for the files of every command, print's included.
TEST(CliOutput, DocumentsToStandardOutput) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"merge", "--out", "-", Fixture("text.pdf")},
        {"print", Fixture("text.pdf"), "--out", "-", "--dpi", "72"}}) {
    SCOPED_TRACE(args[0]);
    const TRunResult r = RunCli(args);
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out.rfind("%PDF-", 0), 0u);
    EXPECT_NE(r.Out.find("%%EOF"), std::string::npos);
  }
}

}  // namespace

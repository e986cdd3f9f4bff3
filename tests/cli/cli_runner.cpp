#include "cli_runner.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

extern char** environ;

namespace clitest {

namespace {

void Check(int Rc, const char* What) {
  if (Rc != 0) throw std::system_error(Rc, std::generic_category(), What);
}

// The soft file-size limit of this process for the life of the object; children started
// meanwhile inherit it.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(long long Bytes) {
    if (Bytes < 0) return;
    if (::getrlimit(RLIMIT_FSIZE, &FOld) != 0)
      throw std::system_error(errno, std::generic_category(), "getrlimit");
    rlimit limit = FOld;
    limit.rlim_cur = static_cast<rlim_t>(Bytes);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
      throw std::system_error(errno, std::generic_category(), "setrlimit");
    FSet = true;
  }
  ~TFileSizeLimit() {
    if (FSet) ::setrlimit(RLIMIT_FSIZE, &FOld);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

 private:
  rlimit FOld{};
  bool FSet = false;
};

}  // namespace

TRunResult RunProgram(const std::vector<std::string>& Argv, const std::string& WorkingDir) {
  TRunOptions options;
  options.WorkingDir = WorkingDir;
  return RunProgram(Argv, options);
}

TRunResult RunProgram(const std::vector<std::string>& Argv, const TRunOptions& Options) {
  int out[2] = {-1, -1}, err[2];
  if ((Options.Stdout < 0 && ::pipe2(out, O_CLOEXEC) != 0) || ::pipe2(err, O_CLOEXEC) != 0)
    throw std::system_error(errno, std::generic_category(), "pipe");
  posix_spawn_file_actions_t actions;
  Check(posix_spawn_file_actions_init(&actions), "spawn actions");
  Check(posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0), "stdin");
  Check(posix_spawn_file_actions_adddup2(&actions, Options.Stdout < 0 ? out[1] : Options.Stdout, 1),
        "stdout");
  Check(posix_spawn_file_actions_adddup2(&actions, err[1], 2), "stderr");
  if (!Options.WorkingDir.empty())
    Check(posix_spawn_file_actions_addchdir_np(&actions, Options.WorkingDir.c_str()), "chdir");
  // The program must cope with the limit's signal itself.
  posix_spawnattr_t attributes;
  Check(posix_spawnattr_init(&attributes), "spawn attributes");
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGXFSZ);
  Check(posix_spawnattr_setsigdefault(&attributes, &defaults), "signal defaults");
  Check(posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF), "spawn flags");
  std::vector<char*> argv;
  for (const std::string& a : Argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = 0;
  {
    const TFileSizeLimit limit(Options.FileSizeLimit);
    // An ignored signal stays ignored in the program; a spawn cannot ask for that otherwise.
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    if (Options.IgnoreBrokenPipe) ::sigaction(SIGPIPE, &ignore, &old);
    rc = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    if (Options.IgnoreBrokenPipe) ::sigaction(SIGPIPE, &old, nullptr);
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (out[1] >= 0) ::close(out[1]);
  ::close(err[1]);
  TRunResult result;
  if (rc != 0) {
    if (out[0] >= 0) ::close(out[0]);
    ::close(err[0]);
    throw std::system_error(rc, std::generic_category(), "spawn " + Argv[0]);
  }
  // Both pipes at once, so that neither can fill up and stall the child.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.Out, &result.Err};
  int open = out[0] >= 0 ? 2 : 1;
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[65536];
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.ExitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.Signal = WTERMSIG(status);
  return result;
}

TRunResult RunCli(const std::vector<std::string>& Args, const TRunOptions& Options) {
  std::vector<std::string> argv{CORVANE_BIN_DIR "/corvane-pdf"};
  argv.insert(argv.end(), Args.begin(), Args.end());
  return RunProgram(argv, Options);
}

TJson RunCliJson(const std::vector<std::string>& Args) {
  const TRunResult r = RunCli(Args);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_TRUE(r.Err.empty()) << r.Err;
  return TJson::Parse(r.Out);
}

bool HaveTool(const std::string& Name) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string dirs = path;
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? end : end - start);
    if (!dir.empty() && ::access((dir + "/" + Name).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

std::string Fixture(const std::string& Name) {
  return std::string(CORVANE_FIXTURES) + "/" + Name;
}

std::vector<uint8_t> ReadBytes(const std::string& Path) {
  std::ifstream f(Path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + Path);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::string ReadText(const std::string& Path) {
  const std::vector<uint8_t> bytes = ReadBytes(Path);
  return {bytes.begin(), bytes.end()};
}

void WriteBytes(const std::string& Path, const std::vector<uint8_t>& Bytes) {
  std::ofstream f(Path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  if (!f) throw std::runtime_error("cannot write " + Path);
}

bool FileExists(const std::string& Path) {
  return std::filesystem::exists(Path);
}

std::vector<std::string> ListFolder(const std::string& Path) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(Path))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TTempDir::TTempDir() {
  std::string pattern = std::filesystem::temp_directory_path().string() + "/corvane-cli-XXXXXX";
  if (!::mkdtemp(pattern.data()))
    throw std::system_error(errno, std::generic_category(), "mkdtemp");
  FPath = pattern;
}

TTempDir::~TTempDir() {
  std::error_code ec;
  std::filesystem::remove_all(FPath, ec);
}

TPpm ReadPpm(const std::string& Path) {
  const std::vector<uint8_t> bytes = ReadBytes(Path);
  // "P6" then width, height and maxval separated by white space, then one white space.
  size_t pos = 0;
  auto token = [&]() {
    while (pos < bytes.size() && std::isspace(bytes[pos])) ++pos;
    std::string t;
    while (pos < bytes.size() && !std::isspace(bytes[pos])) t += static_cast<char>(bytes[pos++]);
    return t;
  };
  if (token() != "P6") throw std::runtime_error(Path + " is not a binary PPM");
  TPpm ppm;
  ppm.Width = std::stoi(token());
  ppm.Height = std::stoi(token());
  if (token() != "255") throw std::runtime_error(Path + ": maxval is not 255");
  ++pos;
  const size_t size = static_cast<size_t>(ppm.Width) * ppm.Height * 3;
  if (bytes.size() - pos != size) throw std::runtime_error(Path + ": wrong pixel data size");
  ppm.Rgb.assign(bytes.begin() + static_cast<std::ptrdiff_t>(pos), bytes.end());
  return ppm;
}

double MeanAbsoluteDifference(const TPpm& A, const TPpm& B) {
  if (A.Width != B.Width || A.Height != B.Height) throw std::runtime_error("sizes differ");
  double sum = 0;
  for (size_t i = 0; i < A.Rgb.size(); ++i) sum += std::abs(int{A.Rgb[i]} - int{B.Rgb[i]});
  return A.Rgb.empty() ? 0 : sum / static_cast<double>(A.Rgb.size());
}

}  // namespace clitest

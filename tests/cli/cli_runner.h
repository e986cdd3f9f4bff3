#pragma once
// Running corvane-pdf and other programs from the tests, and small file helpers.
#include <cstdint>
#include <string>
#include <vector>

#include "json_value.h"

namespace clitest {

struct TRunResult {
  int ExitCode = -1;  // -1 when the program did not exit normally
  int Signal = 0;     // the signal that ended it, if any
  std::string Out;
  std::string Err;
};

struct TRunOptions {
  std::string WorkingDir;  // empty: the test's own
  // A descriptor the program gets as its standard output (then Out stays empty); -1: a pipe.
  int Stdout = -1;
  // RLIMIT_FSIZE in bytes for the program, with SIGXFSZ at its default action; -1: none.
  long long FileSizeLimit = -1;
  // The program starts with SIGPIPE ignored.
  bool IgnoreBrokenPipe = false;
};

// Runs Argv[0] (searched on PATH) with the rest as arguments, in WorkingDir if given;
// stdin is empty.
TRunResult RunProgram(const std::vector<std::string>& Argv, const std::string& WorkingDir = {});
TRunResult RunProgram(const std::vector<std::string>& Argv, const TRunOptions& Options);
// Runs the corvane-pdf under test.
TRunResult RunCli(const std::vector<std::string>& Args, const TRunOptions& Options = {});

// Runs corvane-pdf, expects success with nothing on standard error, and parses its JSON.
TJson RunCliJson(const std::vector<std::string>& Args);

// Whether a program of that name is on PATH.
bool HaveTool(const std::string& Name);

std::string Fixture(const std::string& Name);
std::vector<uint8_t> ReadBytes(const std::string& Path);
std::string ReadText(const std::string& Path);
void WriteBytes(const std::string& Path, const std::vector<uint8_t>& Bytes);
bool FileExists(const std::string& Path);
std::vector<std::string> ListFolder(const std::string& Path);  // sorted names

// A fresh folder, removed with everything in it at the end of the test.
class TTempDir {
 public:
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  const std::string& Path() const { return FPath; }
  std::string operator/(const std::string& Name) const { return FPath + "/" + Name; }

 private:
  std::string FPath;
};

// A binary PPM (P6, maxval 255) image.
struct TPpm {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Rgb;
};
TPpm ReadPpm(const std::string& Path);
// Mean absolute difference per channel, 0..255; images must have the same size.
double MeanAbsoluteDifference(const TPpm& A, const TPpm& B);

}  // namespace clitest

// Skips the test when an outside tool is missing.
#define REQUIRE_TOOL(name) \
  if (!::clitest::HaveTool(name)) GTEST_SKIP() << name << " is not installed"

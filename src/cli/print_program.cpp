// print in corvane-pdf: corvane-pdf-print takes over the process.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "cli/commands.h"
#include "platform/errors.h"

namespace corvane::cli {

namespace {

// The print program is the one installed beside this executable, never one found on PATH:
// /proc/self/exe names the real file even when corvane-pdf was started through a link.
std::filesystem::path PrintProgramPath() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) throw Exception("Cannot find the folder of corvane-pdf: " + ec.message());
  return self.parent_path() / "corvane-pdf-print";
}

}  // namespace

int RunPrintProgram(const TArgs& Args) {
  const std::string program = PrintProgramPath().string();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : Args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::fflush(nullptr);
  ::execv(program.c_str(), argv.data());
  const int error = errno;
  throw Exception("Cannot run \"" + program +
                  "\", the program that prints: " + std::strerror(error));
}

}  // namespace corvane::cli

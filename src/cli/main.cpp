// corvane-pdf: the command-line tool over the document model.
// Exit status: 0 success, 1 an error (its message on standard error), 2 a usage error.
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/output.h"

namespace corvane::cli {
namespace {

std::string OverallUsage() {
  std::string text = "Usage:\n";
  for (const TCommand& c : Commands()) text += c.Usage;
  text += "Pages are numbered from 1. Run corvane-pdf COMMAND --help for one command.\n";
  return text;
}

int Main(int argc, char** argv) {
  const TArgs all(argv + 1, argv + argc);
  if (all.empty()) {
    std::fputs(OverallUsage().c_str(), stderr);
    return 2;
  }
  if (all[0] == "--help" || all[0] == "-h" || all[0] == "help") {
    std::fputs(OverallUsage().c_str(), stdout);
    return 0;
  }
  const TCommand* command = FindCommand(all[0]);
  if (!command) {
    std::fprintf(stderr, "corvane-pdf: unknown command \"%s\"\n%s", all[0].c_str(),
                 OverallUsage().c_str());
    return 2;
  }
  return RunCommand(*command, TArgs(all.begin() + 1, all.end()));
}

}  // namespace
}  // namespace corvane::cli

int main(int argc, char** argv) {
  corvane::cli::IgnoreFileSizeSignal();
  return corvane::cli::FinishStandardOutput(corvane::cli::Main(argc, argv));
}

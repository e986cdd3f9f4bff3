#pragma once
// The subcommands of corvane-pdf. Each takes the arguments after its name and returns the
// exit status; errors leave as exceptions (EUsageError for a malformed command line).
#include <string>
#include <vector>

namespace corvane::cli {

using TArgs = std::vector<std::string>;

struct TCommand {
  const char* Name;
  const char* Usage;  // the synopsis lines, each ending in a line break
  int (*Run)(const TArgs& Args);
};

// Every subcommand, in the order of the overall usage text.
const std::vector<TCommand>& Commands();

int RunInfo(const TArgs& Args);
int RunText(const TArgs& Args);
int RunFind(const TArgs& Args);
int RunRender(const TArgs& Args);
int RunLinks(const TArgs& Args);
int RunFields(const TArgs& Args);
int RunAttachments(const TArgs& Args);
int RunMerge(const TArgs& Args);
int RunNup(const TArgs& Args);
int RunFill(const TArgs& Args);
int RunPrint(const TArgs& Args);

}  // namespace corvane::cli

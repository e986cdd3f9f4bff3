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
// The command of that name, or nullptr.
const TCommand* FindCommand(const std::string& Name);

// Runs one command and turns its outcome into the exit status: its usage on --help (0);
// a usage error prints "corvane-pdf NAME: message" and the usage (2); any other error
// prints its message (1).
int RunCommand(const TCommand& Command, const TArgs& Args);

int RunInfo(const TArgs& Args);
int RunText(const TArgs& Args);
int RunFind(const TArgs& Args);
int RunRender(const TArgs& Args);
int RunLinks(const TArgs& Args);
int RunAnnotations(const TArgs& Args);
int RunOutline(const TArgs& Args);
int RunFields(const TArgs& Args);
int RunAttachments(const TArgs& Args);
int RunMerge(const TArgs& Args);
int RunNup(const TArgs& Args);
int RunFill(const TArgs& Args);
int RunSignatures(const TArgs& Args);

// Printing needs Qt, whose loading would slow the start of every other command, so it lives
// in a program of its own, corvane-pdf-print: RunPrint is that program's command, and
// corvane-pdf's print (RunPrintProgram) replaces the process with it.
int RunPrint(const TArgs& Args);
int RunPrintProgram(const TArgs& Args);

}  // namespace corvane::cli

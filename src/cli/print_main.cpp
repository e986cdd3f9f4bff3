// corvane-pdf-print: corvane-pdf's print command, which corvane-pdf runs with the arguments
// after "print". Its usage, messages and exit status are those of corvane-pdf print.
#include "cli/commands.h"
#include "cli/output.h"

int main(int argc, char** argv) {
  using namespace corvane::cli;
  TCommand print = *FindCommand("print");
  print.Run = RunPrint;
  IgnoreFileSizeSignal();
  return FinishStandardOutput(RunCommand(print, TArgs(argv + 1, argv + argc)));
}

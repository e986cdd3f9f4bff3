// corvane-pdf: the command-line tool over the document model.
// Exit status: 0 success, 1 an error (its message on standard error), 2 a usage error.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "cli/args.h"
#include "cli/commands.h"

namespace corvane::cli {

const std::vector<TCommand>& Commands() {
  static const std::vector<TCommand> commands = {
      {"info", "corvane-pdf info FILE [--password PW]\n", RunInfo},
      {"text", "corvane-pdf text FILE [--page N] [--password PW]\n", RunText},
      {"find",
       "corvane-pdf find FILE [--page N] [--match-case] [--whole-word] [--backward]\n"
       "                 [--password PW] [--] TEXT\n",
       RunFind},
      {"render",
       "corvane-pdf render FILE [--page N | --pages A-B] [--dpi D | --size WxH]\n"
       "                   [--rotate 0..3] [--no-annotations] [--printing] [--jobs N]\n"
       "                   [--password PW] (--out PATH | --out-dir DIR | --discard)\n"
       "                   [--format png|ppm]\n"
       "    PATH ends in .png or .ppm; with several pages it holds %d (the page number,\n"
       "    %03d for leading zeros); - is standard output (--format, default png).\n"
       "    --out-dir writes DIR/page-N.png (or .ppm). --size W or H may be 0 to keep\n"
       "    the page's proportions. Default: every page at 150 dpi.\n",
       RunRender},
      {"links", "corvane-pdf links FILE [--page N] [--password PW]\n", RunLinks},
      {"fields", "corvane-pdf fields FILE [--page N] [--password PW]\n", RunFields},
      {"attachments",
       "corvane-pdf attachments FILE [--password PW]\n"
       "corvane-pdf attachments FILE --extract INDEX --out PATH [--password PW]\n"
       "corvane-pdf attachments FILE --add PATH [--name NAME] --out OUT.pdf [--password PW]\n",
       RunAttachments},
      {"merge",
       "corvane-pdf merge --out OUT.pdf IN1[:RANGE] IN2[:RANGE] ... [--password PW]\n"
       "    RANGE: pages from 1, such as 1,3,5-7\n",
       RunMerge},
      {"nup", "corvane-pdf nup --out OUT.pdf --grid XxY [--size WxH] [--password PW] IN\n", RunNup},
      {"fill",
       "corvane-pdf fill FILE --out OUT.pdf [NAME=VALUE ...] [--check NAME]\n"
       "                 [--uncheck NAME] [--select NAME=INDEX] [--password PW]\n",
       RunFill},
      {"print",
       "corvane-pdf print FILE --out OUT.pdf [--pages A-B] [--whole-sheet]\n"
       "                  [--paper a4|letter|WxH] [--dpi D] [--password PW]\n"
       "    --paper WxH in points; default a4 at 300 dpi\n",
       RunPrint},
  };
  return commands;
}

namespace {

std::string OverallUsage() {
  std::string text = "Usage:\n";
  for (const TCommand& c : Commands()) text += c.Usage;
  text += "Pages are numbered from 1. Run corvane-pdf COMMAND --help for one command.\n";
  return text;
}

const TCommand* FindCommand(const std::string& Name) {
  for (const TCommand& c : Commands())
    if (Name == c.Name) return &c;
  return nullptr;
}

bool WantsHelp(const TArgs& Args) {
  for (const std::string& a : Args) {
    if (a == "--") return false;
    if (a == "--help" || a == "-h") return true;
  }
  return false;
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
  const TArgs args(all.begin() + 1, all.end());
  if (WantsHelp(args)) {
    std::fputs(command->Usage, stdout);
    return 0;
  }
  try {
    return command->Run(args);
  } catch (const EUsageError& e) {
    std::fprintf(stderr, "corvane-pdf %s: %s\nUsage:\n%s", command->Name, e.what(), command->Usage);
    return 2;
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  } catch (...) {
    std::fflush(stdout);
    std::fputs("unknown error\n", stderr);
    return 1;
  }
}

}  // namespace
}  // namespace corvane::cli

int main(int argc, char** argv) {
  return corvane::cli::Main(argc, argv);
}

// The command table and the conventions every command shares for help, errors and exit status.
#include "cli/commands.h"

#include <cstdio>
#include <exception>

#include "cli/args.h"

namespace corvane::cli {

const std::vector<TCommand>& Commands() {
  static const std::vector<TCommand> commands = {
      {"info", "corvane-pdf info FILE [--password PW | --password-file FILE]\n", RunInfo},
      {"text", "corvane-pdf text FILE [--page N] [--password PW | --password-file FILE]\n",
       RunText},
      {"find",
       "corvane-pdf find FILE... [--page N] [--match-case] [--match-width] [--match-kana]\n"
       "                 [--whole-word] [--backward] [--context N]\n"
       "                 [--password PW | --password-file FILE] [--] TEXT\n"
       "    Full-width and half-width forms, hiragana and katakana, and capital and small\n"
       "    letters match each other unless --match-width, --match-kana, --match-case.\n"
       "    --context N adds \"before\", \"text\" and \"after\": the hit and up to N characters\n"
       "    on each side, on one line. With several files each hit names its \"file\".\n",
       RunFind},
      {"render",
       "corvane-pdf render FILE [--page N | --pages A-B] [--dpi D | --size WxH]\n"
       "                   [--rotate 0..3] [--no-annotations] [--printing] [--jobs N]\n"
       "                   [--password PW | --password-file FILE] (--out PATH | --out-dir DIR | "
       "--discard)\n"
       "                   [--format png|ppm]\n"
       "    PATH ends in .png or .ppm; with several pages it holds %d (the page number,\n"
       "    %03d for leading zeros); - is standard output (--format, default png).\n"
       "    --out-dir writes DIR/page-N.png (or .ppm). --size W or H may be 0 to keep\n"
       "    the page's proportions. Default: every page at 150 dpi.\n",
       RunRender},
      {"links", "corvane-pdf links FILE [--page N] [--password PW | --password-file FILE]\n",
       RunLinks},
      {"annotations",
       "corvane-pdf annotations FILE [--page N] [--password PW | --password-file FILE]\n",
       RunAnnotations},
      {"outline", "corvane-pdf outline FILE [--password PW | --password-file FILE]\n", RunOutline},
      {"fields", "corvane-pdf fields FILE [--page N] [--password PW | --password-file FILE]\n",
       RunFields},
      {"attachments",
       "corvane-pdf attachments FILE [--password PW | --password-file FILE]\n"
       "corvane-pdf attachments FILE --extract INDEX --out PATH [--password PW | --password-file "
       "FILE]\n"
       "corvane-pdf attachments FILE --add PATH [--name NAME] --out OUT.pdf [--password PW | "
       "--password-file FILE]\n",
       RunAttachments},
      {"merge",
       "corvane-pdf merge --out OUT.pdf IN1[:RANGE] IN2[:RANGE] ... [--password PW | "
       "--password-file FILE]\n"
       "    RANGE: pages from 1, such as 1,3,5-7\n",
       RunMerge},
      {"nup",
       "corvane-pdf nup --out OUT.pdf --grid XxY [--size WxH] [--password PW | --password-file "
       "FILE] IN\n",
       RunNup},
      {"fill",
       "corvane-pdf fill FILE --out OUT.pdf [NAME=VALUE ...] [--check NAME]\n"
       "                 [--uncheck NAME] [--select NAME=INDEX] [--password PW | --password-file "
       "FILE]\n",
       RunFill},
      {"signatures",
       "corvane-pdf signatures FILE [--password PW | --password-file FILE]\n"
       "    Certificates are judged against the system's store; revocation is not checked.\n",
       RunSignatures},
      {"print",
       "corvane-pdf print FILE --out OUT.pdf [--pages A-B] [--whole-sheet]\n"
       "                  [--paper a4|letter|WxH] [--dpi D] [--password PW | --password-file "
       "FILE]\n"
       "    --paper WxH in points; default a4 at 300 dpi\n",
       RunPrintProgram},
  };
  return commands;
}

const TCommand* FindCommand(const std::string& Name) {
  for (const TCommand& c : Commands())
    if (Name == c.Name) return &c;
  return nullptr;
}

namespace {

bool WantsHelp(const TArgs& Args) {
  for (const std::string& a : Args) {
    if (a == "--") return false;
    if (a == "--help" || a == "-h") return true;
  }
  return false;
}

}  // namespace

int RunCommand(const TCommand& Command, const TArgs& Args) {
  if (WantsHelp(Args)) {
    std::fputs(Command.Usage, stdout);
    return 0;
  }
  try {
    return Command.Run(Args);
  } catch (const EUsageError& e) {
    std::fprintf(stderr, "corvane-pdf %s: %s\nUsage:\n%s", Command.Name, e.what(), Command.Usage);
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

}  // namespace corvane::cli

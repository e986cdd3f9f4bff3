// print: a page range printed through the document printer onto a PDF file.
#include <QGuiApplication>
#include <cstdio>
#include <optional>

#include "cli/cli_printer.h"
#include "cli/commands.h"
#include "cli/document_io.h"
#include "cli/output.h"
#include "core/document.h"
#include "platform/output_file.h"

namespace corvane::cli {

namespace {

// Qt's printer wants an application object; a command-line tool has no display, so it
// runs on the offscreen platform.
class TOffscreenApplication {
 public:
  TOffscreenApplication() {
    // Qt's notes about its environment are not the command's output; its errors still are.
    qInstallMessageHandler([](QtMsgType Type, const QMessageLogContext&, const QString& Text) {
      if (Type == QtCriticalMsg || Type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", Text.toLocal8Bit().constData());
    });
    if (!QGuiApplication::instance()) FApp.emplace(FArgc, FArgv);
  }

 private:
  char FName[12] = "corvane-pdf";
  char FPlatform[10] = "-platform";
  char FOffscreen[10] = "offscreen";
  char* FArgv[4] = {FName, FPlatform, FOffscreen, nullptr};
  int FArgc = 3;
  std::optional<QGuiApplication> FApp;
};

struct TPaper {
  double Width;
  double Height;
};

TPaper PaperOf(const TArguments& A) {
  const std::string name = A.Value("--paper").value_or("a4");
  if (name == "a4") return {595.2756, 841.8898};
  if (name == "letter") return {612, 792};
  const TSizeArg size = ParseSize(name, "--paper", 36);
  return {size.Width, size.Height};
}

}  // namespace

int RunPrint(const TArgs& Args) {
  const TArguments a(Args, {kPasswordOption,
                            kPasswordFileOption,
                            {"--out", true},
                            {"--pages", true},
                            {"--whole-sheet"},
                            {"--paper", true},
                            {"--dpi", true}});
  a.RequirePositionals(1, "FILE");
  const auto out = a.Value("--out");
  if (!out) throw EUsageError("missing --out OUT.pdf");
  const TPaper paper = PaperOf(a);
  const int dpi = a.Has("--dpi") ? ParseInt(*a.Value("--dpi"), "--dpi", 36, 2400) : 300;
  const std::string& file = a.Positionals()[0];

  TPdfDocument doc;
  OpenDocument(doc, file, PasswordOption(a));
  TPageSpan pages{0, doc.PageCount() - 1};
  if (auto range = a.Value("--pages")) pages = ParsePageSpan(*range, doc.PageCount());

  // Before Qt starts threads: a new file's mode is read from the process's umask.
  TOutputFile output(*out);
  TOffscreenApplication app;
  TCliPrinter printer(output.ScratchName(), dpi, paper.Width, paper.Height);
  printer.SetFitPageToPrintArea(!a.Has("--whole-sheet"));
  if (!printer.BeginPrint(BaseName(file)))
    throw Exception("Cannot start printing to \"" + *out + "\"");
  {
    // EndPrint closes the job also when a page fails.
    struct TEndPrint {
      TCliPrinter& P;
      ~TEndPrint() { P.EndPrint(); }
    } endPrint{printer};
    if (!printer.Print(&doc, pages.First, pages.Last))
      throw Exception("Cannot print to \"" + *out + "\"");
  }
  if (printer.Failed()) throw Exception("Cannot write \"" + *out + "\"");
  output.Commit();
  return 0;
}

}  // namespace corvane::cli

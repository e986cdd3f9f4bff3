#include "shell/desktop/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QUrl>
#include <cstdio>

#include "shell/app/application.h"
#include "shell/frame/main_form.h"

const char* const ProgramVersion = CORVANE_VERSION;

namespace {

// The options the application object takes for itself ("-style fusion", "--platform xcb"):
// accepted here and left to it.
struct TToolkitOption {
  const char* Name;
  bool TakesValue;
};
const TToolkitOption ToolkitOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"geometry", true},
    {"title", true},           {"icon", true},
    {"display", true},         {"name", true},
    {"session", true},         {"style", true},
    {"stylesheet", true},      {"qmljsdebugger", true},
    {"reverse", false},        {"widgetcount", false},
    {"nograb", false},         {"dograb", false},
    {"sync", false},
};

const char* const HelpText =
    "Usage: corvane [--new-window] [--page N] [FILE...]\n"
    "A multiple-document PDF viewer.\n"
    "\n"
    "Opens each FILE (a path or a file: URI) in a document window; files whose names do not\n"
    "end in .pdf are skipped. When a corvane frame is already running in this session, the\n"
    "files open there and this command ends.\n"
    "\n"
    "Options:\n"
    "  --new-window   start a frame of its own, even when one is running\n"
    "  --page N       open the files at page N (past the end: at the last page)\n"
    "  -h, --help     show this help and end\n"
    "  -v, --version  show the version and end\n";

QString Line(const char* Text) {
  return QString::fromUtf8(Text);
}

}  // namespace

TCommandLine::TCommandLine(const QStringList& Arguments, const QString& WorkingFolder) {
  QCommandLineParser parser;
  // Qt's own options are single words after one dash.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
  const QCommandLineOption newWindow(QStringLiteral("new-window"));
  const QCommandLineOption page(QStringLiteral("page"), QString(), QStringLiteral("N"));
  parser.addOptions({help, version, newWindow, page});
  for (const TToolkitOption& option : ToolkitOptions) {
    QCommandLineOption toolkit(QString::fromLatin1(option.Name));
    if (option.TakesValue) toolkit.setValueName(QStringLiteral("value"));
    toolkit.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(toolkit);
  }

  if (!parser.parse(Arguments)) {
    FAction = caError;
    FText = QStringLiteral("corvane: %1\nRun corvane --help for the options.\n")
                .arg(parser.errorText());
    return;
  }
  if (parser.isSet(help)) {
    FAction = caHelp;
    FText = Line(HelpText);
    return;
  }
  if (parser.isSet(version)) {
    FAction = caVersion;
    FText = QStringLiteral("corvane %1\n").arg(Line(ProgramVersion));
    return;
  }
  FNewWindow = parser.isSet(newWindow);
  if (parser.isSet(page)) {
    bool ok = false;
    const int number = parser.value(page).trimmed().toInt(&ok);
    if (!ok || number < 1) {
      FAction = caError;
      FText = QStringLiteral(
                  "corvane: --page needs a page number from 1, not \"%1\"\nRun corvane --help for "
                  "the options.\n")
                  .arg(parser.value(page));
      return;
    }
    FInitialPage = number - 1;
  }
  for (const QString& argument : parser.positionalArguments())
    FFiles << CommandLinePath(argument, WorkingFolder);
}

TCommandLine TCommandLine::FromArgv(int argc, char** argv) {
  QStringList arguments;
  // The application object reads them the same way.
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return TCommandLine(arguments, QDir::currentPath());
}

int TCommandLine::Report() const {
  const QByteArray text = FText.toLocal8Bit();
  std::FILE* stream = FAction == caError ? stderr : stdout;
  std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stream);
  std::fflush(stream);
  return FAction == caError ? 2 : 0;
}

QString CommandLinePath(const QString& Argument, const QString& WorkingFolder) {
  QString path = Argument;
  if (Argument.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)) {
    QUrl url(Argument);
    // File managers name this machine so at times; it is no network share.
    if (url.host() == QStringLiteral("localhost")) url.setHost(QString());
    path = url.toLocalFile();
  }
  if (QDir::isRelativePath(path)) return QDir::cleanPath(QDir(WorkingFolder).filePath(path));
  return path;
}

void OpenFromCommandLine(TMainForm& Form, const QStringList& Paths,
                         std::optional<int> InitialPage) {
  if (Paths.isEmpty()) return;
  RunCommand([&] {
    for (const QString& path : Paths) Form.OpenChildWindow(path, InitialPage);
    Form.TileChildren();
  });
  // Lay the new windows out now (their show and layout requests wait as posted events):
  // otherwise the frame's first paint comes before the pages have their sizes, and each page
  // shows only in a second paint.
  QCoreApplication::sendPostedEvents();
}

#pragma once
// TCommandLine: what corvane was started with, "corvane [--new-window] [--page N] [FILE...]". Read
// before the application object exists, so that --help and --version need no display.
#include <QString>
#include <QStringList>
#include <optional>

class TMainForm;

// The program's version, as --version and the About box give it.
extern const char* const ProgramVersion;

class TCommandLine {
 public:
  enum TAction {
    caRun,      // start (or hand the files to the running frame)
    caHelp,     // print the help and end with status 0
    caVersion,  // print the version and end with status 0
    caError     // print the message on standard error and end with status 2
  };

  // Arguments as the program got them, the program's name first. Relative paths are taken
  // against WorkingFolder.
  TCommandLine(const QStringList& Arguments, const QString& WorkingFolder);
  // argv, read as the application object would read it, against the current folder.
  static TCommandLine FromArgv(int argc, char** argv);

  TAction Action() const { return FAction; }
  // The help text, the version line or the error message, each ending in a newline.
  QString Text() const { return FText; }
  // Prints Text to standard output (standard error for an error); returns the exit status.
  int Report() const;

  // The files, as absolute local paths in the order given.
  QStringList Files() const { return FFiles; }
  bool NewWindow() const { return FNewWindow; }
  // --page N as a 0-based page index; none without the option.
  std::optional<int> InitialPage() const { return FInitialPage; }

 private:
  TAction FAction = caRun;
  QString FText;
  QStringList FFiles;
  bool FNewWindow = false;
  std::optional<int> FInitialPage;
};

// A file argument as a local path: a file: URI percent-decoded, a relative path taken against
// WorkingFolder. Already absolute paths stay as given.
QString CommandLinePath(const QString& Argument, const QString& WorkingFolder);

// Opens Paths in Form as a multi-select Open does: each through OpenChildWindow in order, then
// the tiling. An error shows the error box and leaves the rest of the list unopened.
// InitialPage: the 0-based page every file opens at.
void OpenFromCommandLine(TMainForm& Form, const QStringList& Paths,
                         std::optional<int> InitialPage = std::nullopt);

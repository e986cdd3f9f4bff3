// corvane: the PDF viewer's start-up.
#include <QTimer>
#include <optional>

#include "platform/allocator_settings.h"
#include "platform/file_error.h"
#include "shell/app/application.h"
#include "shell/desktop/application_service.h"
#include "shell/desktop/command_line.h"
#include "shell/desktop/pdfium_preload.h"
#include "shell/documents/file_watcher.h"
#include "shell/frame/about_box.h"
#include "shell/frame/main_form.h"
#include "shell/frame/recent_files_menu.h"
#include "shell/memory/desktop_recent_list.h"
#include "shell/memory/position_store.h"
#include "shell/memory/recent_files.h"

namespace {

// A watcher ends within moments of its stop request; this only bounds a hung file system.
constexpr int WatcherExitTimeoutMs = 5000;

}  // namespace

int main(int argc, char* argv[]) {
  const TCommandLine commandLine = TCommandLine::FromArgv(argc, argv);
  if (commandLine.Action() != TCommandLine::caRun) return commandLine.Report();
  corvane::SetFileErrorProgram("corvane");
  // Before the toolkit starts: its start alone touches megabytes of heap.
  corvane::UseRenderingAllocator();
  // Files to show: the library loads beside the toolkit's start instead of after it.
  std::optional<TPdfiumPreload> preload;
  if (!commandLine.Files().isEmpty()) preload.emplace();
  // The desktop finds the entry, and so the icon and name, of the frame's windows by it.
  QGuiApplication::setDesktopFileName(ApplicationId());
  TApplicationService::PreventBusLaunch();
  int result;
  {
    TApplication application(argc, argv);
    {
      // Goes after the frame: requests reach the frame only while it exists.
      TApplicationService service(TApplicationService::SessionBus());
      if (service.Start(commandLine.Files(), commandLine.NewWindow(), commandLine.InitialPage()) ==
          TApplicationService::ssHandedOver)
        return 0;
      // Outlives the frame, so that the windows' last positions are written as it ends.
      TPositionStore positions(TPositionStore::DefaultFileName());
      TPositionStore::SetInstance(&positions);
      TMainForm MainForm;
      TDesktopRecentList desktopRecent(TDesktopRecentList::DefaultFileName());
      TRecentFiles recentFiles(&positions, &desktopRecent);
      TRecentFilesMenu recentMenu(MainForm, recentFiles);
      TAboutBox1 AboutBox1(&MainForm);
      MainForm.SetAboutBox(&AboutBox1);
      service.SetFrame(&MainForm);
      MainForm.show();
      QTimer::singleShot(0, &MainForm, [&] {
        OpenFromCommandLine(MainForm, commandLine.Files(), commandLine.InitialPage());
      });
      result = application.exec();
      // Leaving this scope destroys the document windows, each stopping its watcher and
      // closing its document.
    }
    TMyThread::WaitForAll(WatcherExitTimeoutMs);
  }
  // PDFium is destroyed and unloaded after this, when the document model's statics end.
  return result;
}

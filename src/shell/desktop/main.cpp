// corvane: the PDF viewer's start-up.
#include <QAccessible>
#include <QTimer>
#include <optional>

#include "platform/allocator_settings.h"
#include "platform/file_error.h"
#include "platform/startup_profile.h"
#include "shell/app/application.h"
#include "shell/desktop/after_first_paint.h"
#include "shell/desktop/application_service.h"
#include "shell/desktop/command_line.h"
#include "shell/desktop/font_preload.h"
#include "shell/desktop/pdfium_preload.h"
#include "shell/desktop/termination_signal.h"
#include "shell/documents/file_watcher.h"
#include "shell/frame/about_box.h"
#include "shell/frame/main_form.h"
#include "shell/frame/recent_files_menu.h"
#include "shell/memory/desktop_recent_list.h"
#include "shell/memory/position_store.h"
#include "shell/memory/recent_files.h"
#include "shell/recovery/recovery_journal.h"
#include "shell/recovery/recovery_store.h"

namespace {

// A watcher ends within moments of its stop request; this only bounds a hung file system.
constexpr int WatcherExitTimeoutMs = 5000;

}  // namespace

using corvane::TStartupProfile;

int main(int argc, char* argv[]) {
  TStartupProfile::Mark("main");
  const TCommandLine commandLine = TCommandLine::FromArgv(argc, argv);
  if (commandLine.Action() != TCommandLine::caRun) return commandLine.Report();
  corvane::SetFileErrorProgram("corvane");
  // Before the toolkit starts: its start alone touches megabytes of heap.
  corvane::UseRenderingAllocator();
  // Files to show: the library loads beside the toolkit's start instead of after it.
  std::optional<TPdfiumPreload> preload;
  if (!commandLine.Files().isEmpty()) preload.emplace();
  const TFontConfigPreload fontConfig;
  // The desktop finds the entry, and so the icon and name, of the frame's windows by it.
  QGuiApplication::setDesktopFileName(ApplicationId());
  TApplicationService::PreventBusLaunch();
  TStartupProfile::Mark("before-qt");
  int result;
  {
    TApplication application(argc, argv);
    TTerminationSignal termination;
    {
      // Goes after the frame: requests reach the frame only while it exists.
      TApplicationService service(TApplicationService::SessionBus());
      TStartupProfile::Mark("session-bus");
      // A start that hands its files over ends here, before any of the frame's own work.
      if (service.Start(commandLine.Files(), commandLine.NewWindow(), commandLine.InitialPage()) ==
          TApplicationService::ssHandedOver)
        return 0;
      TStartupProfile::Mark("single-instance");
      const TFontPreload fonts;
      // The toolkit starts its accessibility bridge on the first accessible event; asked here,
      // its cost is a step of its own in the start-up profile.
      QAccessible::isActive();
      TStartupProfile::Mark("accessibility-bridge");
      // Outlives the frame, so that the windows' last positions are written as it ends.
      TPositionStore positions(TPositionStore::DefaultFileName());
      TPositionStore::SetInstance(&positions);
      TStartupProfile::Mark("positions-read");
      // Outlives the frame too: the windows' last entries are written before it ends.
      TRecoveryStore recovery(TRecoveryStore::DefaultFolder());
      TRecoveryStore::SetInstance(&recovery);
      // A session manager that lets the program ask still gets the close questions after this.
      QObject::connect(&application, &QGuiApplication::commitDataRequest,
                       [] { TRecoveryJournal::WriteAll(); });
      TMainForm MainForm;
      TStartupProfile::Mark("frame-built");
      TDesktopRecentList desktopRecent(TDesktopRecentList::DefaultFileName());
      TRecentFiles recentFiles(&positions, &desktopRecent);
      TRecentFilesMenu recentMenu(MainForm, recentFiles);
      TStartupProfile::Mark("recent-lists");
      service.SetFrame(&MainForm);
      MainForm.show();
      TStartupProfile::Mark("frame-shown");
      // Made once the first page is on screen: nothing shows it before the user asks.
      std::optional<TAboutBox1> AboutBox1;
      TAfterFirstPaint afterFirstPaint([&] {
        AboutBox1.emplace(&MainForm);
        MainForm.SetAboutBox(&*AboutBox1);
        TStartupProfile::Mark("about-box");
      });
      // A command that comes first (the about button) finds the box made.
      MainForm.OnAboutBoxWanted = [&] { afterFirstPaint.RunNow(); };
      QTimer::singleShot(0, &MainForm, [&] {
        TStartupProfile::Mark("open-start");
        OpenFromCommandLine(MainForm, commandLine.Files(), commandLine.InitialPage());
        TStartupProfile::Mark("document-window-built");
        afterFirstPaint.Arm();
        // After the first document: reading every entry through costs time. Said without
        // waiting for an answer, so the start goes on.
        const QStringList damaged = recovery.SetAsideDamaged();
        if (!damaged.isEmpty()) recovery.OnNotice(damaged.join(u'\n'));
      });
      result = application.exec();
      TRecoveryStore::SetInstance(nullptr);
      // Leaving this scope destroys the document windows, each stopping its watcher and
      // closing its document.
    }
    TMyThread::WaitForAll(WatcherExitTimeoutMs);
  }
  // PDFium is destroyed and unloaded after this, when the document model's statics end.
  return result;
}

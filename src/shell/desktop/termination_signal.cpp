#include "shell/desktop/termination_signal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <system_error>

#include "shell/recovery/recovery_journal.h"

namespace {

// Written by the handler: only a descriptor and write(), which is safe in a signal handler.
volatile sig_atomic_t TheWriteEnd = -1;

void OnTerminate(int) {
  const int saved = errno;
  const char byte = 1;
  if (TheWriteEnd >= 0 && ::write(TheWriteEnd, &byte, 1) < 0) {
    // A full pipe already holds a quit.
  }
  errno = saved;
}

}  // namespace

TTerminationSignal::TTerminationSignal(QObject* Parent) : QObject(Parent) {
  if (::pipe2(FPipe, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::system_error(errno, std::generic_category(), "pipe2");
  TheWriteEnd = FPipe[1];
  FNotifier = std::make_unique<QSocketNotifier>(FPipe[0], QSocketNotifier::Read);
  connect(FNotifier.get(), &QSocketNotifier::activated, this, [this] {
    char bytes[16];
    while (::read(FPipe[0], bytes, sizeof bytes) > 0) {
    }
    // Nobody is there to answer a close question: the unsaved work is kept for the next start,
    // and the loop ends without asking the windows (a quit would ask them).
    TRecoveryJournal::WriteAll();
    QCoreApplication::exit(0);
  });
  struct sigaction action {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
}

TTerminationSignal::~TTerminationSignal() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGTERM, &action, nullptr);
  TheWriteEnd = -1;
  FNotifier.reset();
  ::close(FPipe[0]);
  ::close(FPipe[1]);
}

// SIGTERM ends the program through its event loop, as a quit does, and only while the
// handler lives.
#include "shell/desktop/termination_signal.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QTimer>

#include "shell/shell_support.h"

namespace {

TEST(TerminationSignal, SigtermReturnsFromTheEventLoopInsteadOfKillingTheProcess) {
  App();
  bool stillRunning = false;
  {
    TTerminationSignal termination;
    // A guard: if the signal does not reach the loop, the test fails instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
      stillRunning = true;
      QCoreApplication::exit(1);
    });
    guard.start(60000);
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
  }
  EXPECT_FALSE(stillRunning);
  // Gone with its handler: the default action is back.
  struct sigaction now {};
  ASSERT_EQ(::sigaction(SIGTERM, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

}  // namespace

// What the start leaves until after its first paint runs once: after a paint that came once it
// was armed, never inside that paint, and at once when something needs it earlier.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

#include "shell/desktop/after_first_paint.h"
#include "shell/shell_support.h"

namespace {

class TPaintCounter : public QWidget {
 public:
  int Paints = 0;
  int RunsSeenInPaint = 0;
  const int* Runs = nullptr;
  std::function<void()> OnPaint;

 protected:
  void paintEvent(QPaintEvent*) override {
    ++Paints;
    if (Runs != nullptr) RunsSeenInPaint = *Runs;
    if (OnPaint) OnPaint();
  }
};

// Runs the event loop as the program does, waiting for events between turns, until Condition
// holds or TimeoutMs pass; polling with processEvents never lets the loop come to wait.
bool WaitInLoop(const std::function<bool()>& Condition, int TimeoutMs = 5000) {
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (Condition()) loop.quit();
  });
  poll.start(5);
  QTimer::singleShot(TimeoutMs, &loop, &QEventLoop::quit);
  if (!Condition()) loop.exec();
  return Condition();
}

class AfterFirstPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    widget.resize(100, 100);
    widget.Runs = &runs;
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    ASSERT_TRUE(WaitUntil([&] { return widget.Paints > 0; }));
  }

  // First: the widget needs the application.
  TApplication& app = App();
  int runs = 0;
  TPaintCounter widget;
  TAfterFirstPaint after{[this] { ++runs; }};
};

TEST_F(AfterFirstPaintTest, RunsOnceAfterTheFirstPaintOnceArmed) {
  // Paints before arming do not count.
  widget.repaint();
  Pump(50);
  EXPECT_EQ(runs, 0);

  after.Arm();
  widget.repaint();
  // Not inside the paint: the page and its flush come first.
  EXPECT_EQ(widget.RunsSeenInPaint, 0);
  EXPECT_EQ(runs, 0);
  ASSERT_TRUE(WaitInLoop([&] { return runs == 1; }));

  widget.repaint();
  after.Arm();
  widget.repaint();
  Pump(50);
  EXPECT_EQ(runs, 1);
}

// The window system gets the painted page when the event loop is about to wait (the platform
// flushes then, from a handler connected at its start); the step must come after that.
TEST_F(AfterFirstPaintTest, RunsOnlyOnceTheLoopHasComeToWaitAfterThePaint) {
  int waits = 0;
  int waitsSeenByStep = -1;
  const QMetaObject::Connection counter =
      QObject::connect(QAbstractEventDispatcher::instance(),
                       &QAbstractEventDispatcher::aboutToBlock, [&] { ++waits; });
  TAfterFirstPaint step{[&] { waitsSeenByStep = waits; }};
  int waitsAtPaint = -1;
  widget.OnPaint = [&] {
    if (waitsAtPaint < 0) waitsAtPaint = waits;
  };
  step.Arm();
  // Painted from the event loop, as the program's first page is.
  widget.update();
  ASSERT_TRUE(WaitInLoop([&] { return waitsSeenByStep >= 0; }));
  QObject::disconnect(counter);
  widget.OnPaint = nullptr;
  ASSERT_GE(waitsAtPaint, 0);
  EXPECT_GT(waitsSeenByStep, waitsAtPaint);
}

TEST_F(AfterFirstPaintTest, RunNowBeforeThePaintRunsItOnlyThen) {
  after.Arm();
  after.RunNow();
  EXPECT_EQ(runs, 1);
  widget.repaint();
  Pump(50);
  after.RunNow();
  EXPECT_EQ(runs, 1);
}

TEST_F(AfterFirstPaintTest, TheAboutCommandBeforeThePaintMakesTheBoxAndShowsIt) {
  // As the program's start wires it: the box is made after the first paint, or when asked for.
  TMainForm form;
  std::optional<TAboutBox1> box;
  TAfterFirstPaint makeBox([&] {
    box.emplace(&form);
    form.SetAboutBox(&*box);
  });
  form.OnAboutBoxWanted = [&] { makeBox.RunNow(); };
  makeBox.Arm();
  int shown = 0;
  AnswerModalsOf<TAboutBox1>(
      [&](TAboutBox1* Box) {
        ++shown;
        QTest::keyClick(Box, Qt::Key_Return);
      },
      [&] { form.HelpAbout1->trigger(); });
  EXPECT_EQ(shown, 1);
  ASSERT_TRUE(box.has_value());
  EXPECT_FALSE(box->isVisible());
}

}  // namespace

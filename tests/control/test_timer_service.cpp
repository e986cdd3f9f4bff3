// The Qt timers behind the form layer's timer requests.
#include <QElapsedTimer>
#include <QTest>
#include <thread>

#include "control/timer_service.h"
#include "control_fixture.h"

namespace corvane::test {
namespace {

TEST(TimerServiceTest, ACreatedControlInstallsTheServiceOnce) {
  TPdfControl first;
  TPdfTimerService* service = PdfTimerService();
  ASSERT_NE(service, nullptr);
  TPdfControl second;
  EXPECT_EQ(PdfTimerService(), service);
}

TEST(TimerServiceTest, IdsAreNonZeroAndUniqueAndTicksArriveOnTheUiThread) {
  TQtTimerService service;
  std::vector<unsigned> ticks;
  bool onUiThread = true;
  const auto uiThread = std::this_thread::get_id();
  auto tick = [&](unsigned Id) {
    ticks.push_back(Id);
    onUiThread = onUiThread && std::this_thread::get_id() == uiThread;
  };
  const unsigned a = service.Start(5, tick);
  const unsigned b = service.Start(5, tick);
  EXPECT_NE(a, 0u);
  EXPECT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(service.ActiveCount(), 2);
  QTRY_VERIFY(std::count(ticks.begin(), ticks.end(), a) >= 2 &&
              std::count(ticks.begin(), ticks.end(), b) >= 2);
  EXPECT_TRUE(onUiThread);

  service.Stop(a);
  EXPECT_EQ(service.ActiveCount(), 1);
  ticks.clear();
  // Two ticks of b, with the same interval, give the stopped a its chances to tick.
  QTRY_VERIFY(std::count(ticks.begin(), ticks.end(), b) >= 2);
  EXPECT_EQ(std::count(ticks.begin(), ticks.end(), a), 0);
  service.Stop(b);
  service.Stop(b);  // twice is harmless
  service.Stop(12345);
  EXPECT_EQ(service.ActiveCount(), 0);
}

TEST(TimerServiceTest, ATickMayStopItsOwnTimer) {
  TQtTimerService service;
  int count = 0;
  service.Start(1, [&](unsigned Id) {
    ++count;
    service.Stop(Id);
  });
  QTRY_COMPARE(count, 1);
  QTest::qWait(20);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(service.ActiveCount(), 0);
}

int FormTimerCalls = 0;
void CountFormTimer(int) {
  ++FormTimerCalls;
}

TEST(TimerServiceTest, FormTimersRunThroughTheInstalledService) {
  TPdfControl control;  // installs the service
  FormTimerCalls = 0;
  const int id = PdfFormSetTimer(5, &CountFormTimer);
  ASSERT_GT(id, 0);
  QTRY_VERIFY(FormTimerCalls >= 2);
  PdfFormKillTimer(id);
  const int calls = FormTimerCalls;
  QTest::qWait(30);
  EXPECT_EQ(FormTimerCalls, calls);
}

}  // namespace
}  // namespace corvane::test

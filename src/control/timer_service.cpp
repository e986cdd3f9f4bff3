#include "control/timer_service.h"

#include <QCoreApplication>
#include <algorithm>
#include <climits>

namespace corvane {

TQtTimerService::~TQtTimerService() {
  if (PdfTimerService() == this) SetPdfTimerService(nullptr);
  for (auto& [id, timer] : FTimers) delete timer.data();
}

unsigned TQtTimerService::Start(unsigned ElapseMs, std::function<void(unsigned Id)> Tick) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return 0;
  // PDFium takes the id as an int: ids run 1..INT_MAX and stay unique among running timers
  // after the counter wraps.
  do {
    FLastId = FLastId >= INT_MAX ? 1 : FLastId + 1;
  } while (FTimers.count(FLastId));
  const unsigned id = FLastId;
  auto* timer = new QTimer(app);
  timer->setInterval(static_cast<int>(std::min<unsigned>(ElapseMs, INT32_MAX)));
  QObject::connect(timer, &QTimer::timeout, timer, [id, Tick = std::move(Tick)] { Tick(id); });
  FTimers[id] = timer;
  timer->start();
  return id;
}

void TQtTimerService::Stop(unsigned Id) {
  auto it = FTimers.find(Id);
  if (it == FTimers.end()) return;
  if (QTimer* timer = it->second) {
    timer->stop();
    // The tick that asks for its own end is still running inside the timer's signal.
    timer->deleteLater();
  }
  FTimers.erase(it);
}

int TQtTimerService::ActiveCount() const {
  int n = 0;
  for (const auto& [id, timer] : FTimers)
    if (timer && timer->isActive()) ++n;
  return n;
}

void EnsureQtTimerService() {
  static TQtTimerService service;
  static const bool installed = [] {
    SetPdfTimerService(&service);
    return true;
  }();
  (void)installed;
}

}  // namespace corvane

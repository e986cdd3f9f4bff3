#include "shell/desktop/after_first_paint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <utility>

TAfterFirstPaint::TAfterFirstPaint(std::function<void()> Step) : FStep(std::move(Step)) {}

TAfterFirstPaint::~TAfterFirstPaint() {
  Disarm();
}

void TAfterFirstPaint::Arm() {
  if (FArmed || !FStep) return;
  FArmed = true;
  QCoreApplication::instance()->installEventFilter(this);
}

void TAfterFirstPaint::Disarm() {
  if (!FArmed) return;
  FArmed = false;
  QCoreApplication::instance()->removeEventFilter(this);
}

void TAfterFirstPaint::RunNow() {
  Disarm();
  if (std::function<void()> step = std::exchange(FStep, nullptr)) step();
}

bool TAfterFirstPaint::eventFilter(QObject* Watched, QEvent* Event) {
  if (FArmed && Event->type() == QEvent::Paint && Watched->isWidgetType()) {
    Disarm();
    // Queued: the paint that is starting still has the page and the flush to the screen ahead.
    QTimer::singleShot(0, this, [this] { RunNow(); });
  }
  return QObject::eventFilter(Watched, Event);
}

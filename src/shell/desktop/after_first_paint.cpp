#include "shell/desktop/after_first_paint.h"

#include <QAbstractEventDispatcher>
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
  disconnect(FWaitSeen);
  if (std::function<void()> step = std::exchange(FStep, nullptr)) step();
}

bool TAfterFirstPaint::eventFilter(QObject* Watched, QEvent* Event) {
  if (FArmed && Event->type() == QEvent::Paint && Watched->isWidgetType()) {
    Disarm();
    // The paint that is starting still has the page ahead, and the window system gets it only
    // when the event loop is about to wait: the platform sends its buffered requests then, in
    // a handler connected long before this one. Queued from there, the step comes after.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
      FWaitSeen = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
        disconnect(FWaitSeen);
        QTimer::singleShot(0, this, [this] { RunNow(); });
      });
    } else {
      QTimer::singleShot(0, this, [this] { RunNow(); });
    }
  }
  return QObject::eventFilter(Watched, Event);
}

#pragma once
// TAfterFirstPaint: runs a piece of the start that nothing on screen needs (the about box) once
// the first paint after it was armed has gone out to the window system, so that it never stands
// between the window system's expose and the first page. Armed after the command line's documents
// were opened, the first paint is the frame's, with their pages.
#include <QObject>
#include <functional>

class TAfterFirstPaint : public QObject {
 public:
  explicit TAfterFirstPaint(std::function<void()> Step);
  ~TAfterFirstPaint() override;

  // From now on, the first paint of any widget queues Step for when the event loop has next
  // come to wait.
  void Arm();
  // Runs Step now unless it ran already (e.g. a command needs what it makes).
  void RunNow();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void Disarm();

  std::function<void()> FStep;
  bool FArmed = false;
  QMetaObject::Connection FWaitSeen;
};

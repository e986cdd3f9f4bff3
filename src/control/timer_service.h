#pragma once
// The form layer's timers on Qt: one QTimer per id, ticking on the UI thread.
#include <QPointer>
#include <QTimer>
#include <map>

#include "core/form_fill.h"

namespace corvane {

class TQtTimerService : public TPdfTimerService {
 public:
  ~TQtTimerService() override;
  // 0 when there is no application object to run timers on.
  unsigned Start(unsigned ElapseMs, std::function<void(unsigned Id)> Tick) override;
  void Stop(unsigned Id) override;
  int ActiveCount() const;

 private:
  // The timers are children of the application object, so none outlives it.
  std::map<unsigned, QPointer<QTimer>> FTimers;
  unsigned FLastId = 0;
};

// Installs one process-wide TQtTimerService for the document model, once.
void EnsureQtTimerService();

}  // namespace corvane

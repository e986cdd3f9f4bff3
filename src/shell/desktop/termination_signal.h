#pragma once
// TTerminationSignal: SIGTERM (the session ending, a kill) ends the program through its event
// loop instead of at once: the unsaved work of every document window is written to its
// recovery entry, the event loop returns, the document windows are destroyed in order and the
// files being written are finished or removed, so no temporary file is left in the state
// folder. Nothing asks the reader anything on the way out.
#include <QObject>
#include <memory>

class QSocketNotifier;

class TTerminationSignal : public QObject {
 public:
  // One at a time; from now on until destroyed, SIGTERM quits the application's event loop.
  explicit TTerminationSignal(QObject* Parent = nullptr);
  ~TTerminationSignal() override;

  TTerminationSignal(const TTerminationSignal&) = delete;
  TTerminationSignal& operator=(const TTerminationSignal&) = delete;

 private:
  int FPipe[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> FNotifier;
};

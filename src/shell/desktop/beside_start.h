#pragma once
// TBesideStart: a step of the start that runs on a thread of its own beside the main thread's
// steps, and is waited for when the object goes.
#include <functional>
#include <thread>

class TBesideStart {
 public:
  explicit TBesideStart(std::function<void()> Step);
  // Waits for the step to end.
  ~TBesideStart();
  TBesideStart(const TBesideStart&) = delete;
  TBesideStart& operator=(const TBesideStart&) = delete;

 private:
  std::thread FThread;
};

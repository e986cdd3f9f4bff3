#include "shell/desktop/beside_start.h"

#include <utility>

TBesideStart::TBesideStart(std::function<void()> Step) : FThread(std::move(Step)) {}

TBesideStart::~TBesideStart() {
  FThread.join();
}

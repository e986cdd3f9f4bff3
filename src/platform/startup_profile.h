#pragma once
// TStartupProfile: with CORVANE_STARTUP_PROFILE set, each step of the start writes a line
// "corvane-startup MS CPU STEP" to standard error, MS being CLOCK_MONOTONIC and CPU the calling
// thread's processor time, both in milliseconds, so that bench/startup.sh can lay the steps
// against the exec and the first page on screen; processor time tells a step's own work from
// waiting on a busy machine. Unset, a mark costs one branch.
namespace corvane {

class TStartupProfile {
 public:
  // Step: a short name without spaces, e.g. "frame-built".
  static void Mark(const char* Step);
  // Marks Step the first time it is called for that flag only: for events that repeat.
  static void MarkOnce(bool& Done, const char* Step);
  static bool Enabled();
};

}  // namespace corvane

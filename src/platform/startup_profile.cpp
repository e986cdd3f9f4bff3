#include "platform/startup_profile.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace corvane {

bool TStartupProfile::Enabled() {
  static const bool enabled = [] {
    const char* value = std::getenv("CORVANE_STARTUP_PROFILE");
    return value != nullptr && *value != '\0';
  }();
  return enabled;
}

void TStartupProfile::Mark(const char* Step) {
  if (!Enabled()) return;
  timespec now{}, cpu{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
  char line[160];
  const int length = std::snprintf(line, sizeof line, "corvane-startup %.3f %.3f %s\n",
                                   now.tv_sec * 1000.0 + now.tv_nsec / 1e6,
                                   cpu.tv_sec * 1000.0 + cpu.tv_nsec / 1e6, Step);
  // One write per line: marks from the preload thread never interleave with the others.
  if (length > 0) (void)!::write(STDERR_FILENO, line, static_cast<size_t>(length));
}

void TStartupProfile::MarkOnce(bool& Done, const char* Step) {
  if (Done || !Enabled()) return;
  Done = true;
  Mark(Step);
}

}  // namespace corvane

#include "cli/allocator_settings.h"

#include <unistd.h>

#include <cstdlib>

namespace corvane::cli {

namespace {

constexpr const char* kTunablesVariable = "GLIBC_TUNABLES";
// Huge pages for the heap; blocks up to 32 MiB from the heap, and up to 64 MiB of freed heap
// kept rather than given back.
constexpr const char* kRenderingTunables =
    "glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=33554432:"
    "glibc.malloc.trim_threshold=67108864";

}  // namespace

void RestartWithRenderingAllocator(char** Argv) {
  // Also what stops the restarted program from restarting again.
  if (std::getenv(kTunablesVariable)) return;
  if (::setenv(kTunablesVariable, kRenderingTunables, 1) != 0) return;
  ::execv("/proc/self/exe", Argv);
  ::unsetenv(kTunablesVariable);
}

}  // namespace corvane::cli

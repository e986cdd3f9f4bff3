#include "platform/allocator_settings.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace corvane {

namespace {

constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
constexpr int kHeapStep = 32 << 20;
// Blocks up to this size come from the heap, not from a mapping of their own.
constexpr int kLargestHeapBlock = 32 << 20;
// Freed memory at the top of the heap up to this size is kept: more than one step, so a
// step is never given back at once.
constexpr int kKeptFree = 64 << 20;

// The heap's break up to which 2 MiB pages were asked for.
uintptr_t advisedTop = 0;

uintptr_t HeapTop() {
  return reinterpret_cast<uintptr_t>(::sbrk(0));
}

void AdviseUpTo(uintptr_t Top) {
  // Only whole 2 MiB blocks can be huge pages; the ranges advised meet without gaps.
  const uintptr_t start = advisedTop & ~(kHugePage - 1);
  if (Top > start)
    ::madvise(reinterpret_cast<void*>(start), Top - start, MADV_HUGEPAGE);  // a hint only
  advisedTop = Top;
}

}  // namespace

void UseRenderingAllocator() {
#if !defined(CORVANE_SANITIZE) && !defined(__SANITIZE_ADDRESS__)
  if (advisedTop != 0) return;
  ::mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
  ::mallopt(M_TRIM_THRESHOLD, kKeptFree);
  ::mallopt(M_TOP_PAD, kHeapStep);
  // Grows the heap by one step now, so that it is advised before rendering touches it.
  advisedTop = (HeapTop() + kHugePage - 1) & ~(kHugePage - 1);
  void* volatile block = std::malloc(kHugePage);
  std::free(block);
  AdviseUpTo(HeapTop());
#endif
}

void FollowHeapGrowth() {
  if (advisedTop == 0) return;
  const uintptr_t top = HeapTop();
  if (top > advisedTop) AdviseUpTo(top);
}

}  // namespace corvane

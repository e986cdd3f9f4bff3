#include "platform/pixel_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>
#include <utility>

namespace corvane {

#if defined(CORVANE_SANITIZE) || defined(__SANITIZE_ADDRESS__)
// The address sanitizer checks the bounds of heap blocks only.
TPixelMemory::TPixelMemory(size_t Size) {
  if (Size == 0) return;
  FData = static_cast<uint8_t*>(::operator new(Size));
  FSize = Size;
  FMapped = Size;
}

void TPixelMemory::Release() noexcept {
  ::operator delete(FData);
  FData = nullptr;
  FSize = 0;
  FMapped = 0;
}
#else
namespace {

constexpr size_t kHugePage = size_t{2} << 20;

size_t RoundUp(size_t V, size_t To) {
  return (V + To - 1) / To * To;
}

}  // namespace

TPixelMemory::TPixelMemory(size_t Size) {
  if (Size == 0) return;
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  const bool huge = Size >= kHugePage;
  const size_t length = RoundUp(Size, huge ? kHugePage : page);
  // Huge pages need a 2 MiB-aligned range: map one page more and cut the ends off.
  const size_t reserve = huge ? length + kHugePage : length;
  if (reserve < Size) throw std::bad_alloc();
  void* mapped =
      ::mmap(nullptr, reserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  auto* start = static_cast<uint8_t*>(mapped);
  if (huge) {
    const auto address = reinterpret_cast<uintptr_t>(start);
    auto* aligned = reinterpret_cast<uint8_t*>(RoundUp(address, kHugePage));
    if (aligned > start) ::munmap(start, static_cast<size_t>(aligned - start));
    const size_t tail = reserve - static_cast<size_t>(aligned - start) - length;
    if (tail > 0) ::munmap(aligned + length, tail);
    start = aligned;
    // Advice only: without transparent huge pages the memory works as before.
    ::madvise(start, length, MADV_HUGEPAGE);
  }
  FData = start;
  FSize = Size;
  FMapped = length;
}

void TPixelMemory::Release() noexcept {
  if (FData) ::munmap(FData, FMapped);
  FData = nullptr;
  FSize = 0;
  FMapped = 0;
}
#endif

TPixelMemory::~TPixelMemory() {
  Release();
}

TPixelMemory::TPixelMemory(TPixelMemory&& Other) noexcept
    : FData(std::exchange(Other.FData, nullptr)),
      FSize(std::exchange(Other.FSize, 0)),
      FMapped(std::exchange(Other.FMapped, 0)) {}

TPixelMemory& TPixelMemory::operator=(TPixelMemory&& Other) noexcept {
  if (this != &Other) {
    Release();
    FData = std::exchange(Other.FData, nullptr);
    FSize = std::exchange(Other.FSize, 0);
    FMapped = std::exchange(Other.FMapped, 0);
  }
  return *this;
}

}  // namespace corvane

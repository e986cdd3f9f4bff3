#pragma once
// Memory for page pictures. Fresh anonymous memory is faulted in 4 KiB at a time on its first
// write: a new A4 picture at 96 dpi takes some 850 faults (about 8 ms on a virtual machine,
// more than rendering a plain page). Pictures of 2 MiB and more are asked for in 2 MiB pages,
// which the kernel fills in a handful of faults; where it has none, nothing changes.
#include <cstddef>
#include <cstdint>

namespace corvane {

class TPixelMemory {
 public:
  TPixelMemory() = default;
  // Size bytes, not cleared; std::bad_alloc when the system has no room.
  explicit TPixelMemory(size_t Size);
  ~TPixelMemory();
  TPixelMemory(TPixelMemory&& Other) noexcept;
  TPixelMemory& operator=(TPixelMemory&& Other) noexcept;
  TPixelMemory(const TPixelMemory&) = delete;
  TPixelMemory& operator=(const TPixelMemory&) = delete;

  uint8_t* Data() const { return FData; }
  size_t Size() const { return FSize; }

 private:
  void Release() noexcept;

  uint8_t* FData = nullptr;
  size_t FSize = 0;
  size_t FMapped = 0;  // what is mapped from FData on
};

}  // namespace corvane

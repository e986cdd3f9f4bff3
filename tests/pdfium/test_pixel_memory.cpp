// Picture memory: every byte asked for is writable and stays put across moves, for sizes on
// both sides of the 2 MiB pages it asks the kernel for.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "platform/pixel_memory.h"

namespace corvane {
namespace {

constexpr size_t kMiB = size_t{1} << 20;

TEST(PixelMemoryTest, EverySizeIsWritableToItsLastByte) {
  for (size_t size : {size_t{1}, size_t{4095}, size_t{4097}, 2 * kMiB - 1, 2 * kMiB, 2 * kMiB + 1,
                      size_t{794} * 1123 * 4, 9 * kMiB + 12345}) {
    SCOPED_TRACE(size);
    TPixelMemory memory(size);
    ASSERT_NE(memory.Data(), nullptr);
    EXPECT_EQ(memory.Size(), size);
    std::memset(memory.Data(), 0xA5, size);
    EXPECT_EQ(memory.Data()[0], 0xA5);
    EXPECT_EQ(memory.Data()[size - 1], 0xA5);
  }
}

TEST(PixelMemoryTest, EmptyHoldsNothing) {
  TPixelMemory memory(0);
  EXPECT_EQ(memory.Data(), nullptr);
  EXPECT_EQ(memory.Size(), 0u);
}

// Cutting the aligned range out of a larger mapping must leave neighbours alone: several
// buffers alive at once keep their contents.
TEST(PixelMemoryTest, BuffersAliveTogetherKeepTheirBytes) {
  std::vector<TPixelMemory> buffers;
  for (int i = 0; i < 6; ++i) {
    buffers.emplace_back(3 * kMiB + static_cast<size_t>(i) * 4096);
    std::memset(buffers.back().Data(), i + 1, buffers.back().Size());
  }
  buffers.erase(buffers.begin() + 2);
  for (const TPixelMemory& b : buffers) {
    const uint8_t first = b.Data()[0];
    EXPECT_EQ(b.Data()[b.Size() / 2], first);
    EXPECT_EQ(b.Data()[b.Size() - 1], first);
  }
}

TEST(PixelMemoryTest, MovesHandOverTheSameBytes) {
  TPixelMemory a(3 * kMiB);
  uint8_t* bytes = a.Data();
  bytes[0] = 7;
  TPixelMemory b(std::move(a));
  EXPECT_EQ(a.Data(), nullptr);
  EXPECT_EQ(b.Data(), bytes);
  TPixelMemory c(100);
  c = std::move(b);
  EXPECT_EQ(c.Data(), bytes);
  EXPECT_EQ(c.Data()[0], 7);
  EXPECT_EQ(c.Size(), 3 * kMiB);
}

}  // namespace
}  // namespace corvane

#pragma once
// PNG and PPM output of rendered pages. The PNG is deflated by libdeflate, which compresses a
// whole page in one call; pages whose every pixel is grey are written as grey PNGs, a third of
// the data with the same pixels. One writer is reused for every page, so its buffers and its
// compressor are allocated once.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

struct libdeflate_compressor;

namespace corvane::cli {

enum class TImageFormat { Png, Ppm };

// The pixel layouts the renderer produces.
enum class TPixelLayout {
  Bgrx,  // 4 bytes a pixel: B, G, R, unused
  Rgb,   // 3 bytes a pixel: R, G, B
};

struct TImageView {
  const uint8_t* Pixels = nullptr;
  int Width = 0;
  int Height = 0;
  int Stride = 0;  // bytes from one row to the next
  TPixelLayout Layout = TPixelLayout::Bgrx;
};

// The format for a file name's extension (".png", ".ppm", any letter case); a usage error
// for any other extension.
TImageFormat ImageFormatForPath(const std::string& Path);

// A growing block of bytes that are written before they are read, so growth does not
// clear them first.
class TByteBuffer {
 public:
  void Clear();
  // Room for Count more bytes at the end; the pointer is valid until the next Extend.
  uint8_t* Extend(size_t Count);
  const uint8_t* Data() const { return FData.get(); }
  size_t Size() const { return FSize; }

 private:
  std::unique_ptr<uint8_t[]> FData;
  size_t FSize = 0;
  size_t FCapacity = 0;
};

class TImageWriter {
 public:
  // The encoded file in memory, valid until the next call.
  std::span<const uint8_t> Encode(const TImageView& Image, TImageFormat Format);
  // Encodes and writes the file ("-": standard output); OS errors name the path.
  void Write(const TImageView& Image, TImageFormat Format, const std::string& Path);

 private:
  struct TCompressorFree {
    void operator()(libdeflate_compressor* Compressor) const;
  };

  void EncodePng(const TImageView& Image);
  void EncodePpm(const TImageView& Image);
  TByteBuffer FOut;
  TByteBuffer FRows;  // the PNG's filtered rows, before compression
  TByteBuffer FDeflated;
  TByteBuffer FPredicted;  // colour rows with Paeth prediction, tried as well
  TByteBuffer FPredictedDeflated;
  std::unique_ptr<libdeflate_compressor, TCompressorFree> FCompressor;
};

}  // namespace corvane::cli

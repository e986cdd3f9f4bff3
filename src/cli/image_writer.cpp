#include "cli/image_writer.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>

#include <libdeflate.h>

#include "cli/args.h"
#include "cli/output.h"
#include "platform/errors.h"

namespace corvane::cli {

namespace {

// Deflate levels above this gain under 1 % on rendered pages and take half as long again; at
// this level PNG files are about the size other renderers write.
constexpr int kDeflateLevel = 6;
// Well under the 2^31 - 1 bytes a PNG chunk may hold.
constexpr size_t kLargestChunk = size_t{1} << 30;

void StoreBE32(uint8_t* P, uint32_t V) {
  P[0] = static_cast<uint8_t>(V >> 24);
  P[1] = static_cast<uint8_t>(V >> 16);
  P[2] = static_cast<uint8_t>(V >> 8);
  P[3] = static_cast<uint8_t>(V);
}

int BytesPerPixel(TPixelLayout Layout) {
  return Layout == TPixelLayout::Rgb ? 3 : 4;
}

// Whether R, G and B are equal in every pixel.
bool IsGrey(const TImageView& Image) {
  const size_t step = BytesPerPixel(Image.Layout);
  const size_t rowEnd = static_cast<size_t>(Image.Width) * step;
  for (int y = 0; y < Image.Height; ++y) {
    const uint8_t* row = Image.Pixels + static_cast<size_t>(y) * Image.Stride;
    // No early exit inside a row, so the compiler can use vector registers.
    bool grey = true;
    for (size_t x = 0; x < rowEnd; x += step) grey &= row[x] == row[x + 1] && row[x] == row[x + 2];
    if (!grey) return false;
  }
  return true;
}

// One row of a grey image, one byte a pixel, into Dest.
void RowToGrey(const TImageView& Image, int Y, uint8_t* Dest) {
  const uint8_t* src = Image.Pixels + static_cast<size_t>(Y) * Image.Stride;
  const size_t step = BytesPerPixel(Image.Layout);
  const int width = Image.Width;
  for (int x = 0; x < width; ++x, src += step) Dest[x] = *src;
}

// Size bytes of an RGB row with PNG's Paeth prediction (filter type 4) into Dest; Prev is the
// row above, null for the first.
void PaethRow(const uint8_t* Row, const uint8_t* Prev, size_t Size, uint8_t* Dest) {
  for (size_t i = 0; i < Size; ++i) {
    const int a = i >= 3 ? Row[i - 3] : 0;
    const int b = Prev ? Prev[i] : 0;
    const int c = i >= 3 && Prev ? Prev[i - 3] : 0;
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    const int predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
    Dest[i] = static_cast<uint8_t>(Row[i] - predicted);
  }
}

// One row as R, G, B into Dest.
void RowToRgb(const TImageView& Image, int Y, uint8_t* Dest) {
  const uint8_t* src = Image.Pixels + static_cast<size_t>(Y) * Image.Stride;
  // A local: the stores through Dest could otherwise alias Image.
  const int width = Image.Width;
  if (Image.Layout == TPixelLayout::Rgb) {
    std::memcpy(Dest, src, static_cast<size_t>(width) * 3);
    return;
  }
  int x = 0;
  // Four pixels at a time in 32-bit words: a little-endian B, G, R, X word swapped and
  // shifted is R, G, B in its low three bytes; three of those make three output words.
  for (; x + 4 <= width; x += 4, src += 16, Dest += 12) {
    uint32_t p[4];
    std::memcpy(p, src, 16);
    for (uint32_t& v : p) v = __builtin_bswap32(v) >> 8;
    const uint32_t out[3] = {p[0] | p[1] << 24, p[1] >> 8 | p[2] << 16, p[2] >> 16 | p[3] << 8};
    std::memcpy(Dest, out, 12);
  }
  for (; x < width; ++x, src += 4, Dest += 3) {
    Dest[0] = src[2];
    Dest[1] = src[1];
    Dest[2] = src[0];
  }
}

// Appends one PNG chunk's bytes to a buffer, keeping its CRC while the bytes are hot.
class TChunk {
 public:
  TChunk(TByteBuffer& Out, const char* Type, size_t Length) : FOut(Out) {
    StoreBE32(FOut.Extend(4), static_cast<uint32_t>(Length));
    Put(reinterpret_cast<const uint8_t*>(Type), 4);
  }
  void Put(const uint8_t* Data, size_t Size) {
    std::memcpy(FOut.Extend(Size), Data, Size);
    FCrc = libdeflate_crc32(FCrc, Data, Size);
  }
  void PutBE32(uint32_t V) {
    uint8_t b[4];
    StoreBE32(b, V);
    Put(b, 4);
  }
  void Finish() { StoreBE32(FOut.Extend(4), FCrc); }

 private:
  TByteBuffer& FOut;
  uint32_t FCrc = 0;
};

}  // namespace

void TByteBuffer::Clear() {
  FSize = 0;
}

uint8_t* TByteBuffer::Extend(size_t Count) {
  if (FSize + Count > FCapacity) {
    // Uninitialised: every byte is written before it is read.
    const size_t capacity = std::max(FSize + Count, FCapacity * 2);
    auto bigger = std::make_unique_for_overwrite<uint8_t[]>(capacity);
    if (FSize > 0) std::memcpy(bigger.get(), FData.get(), FSize);
    FData = std::move(bigger);
    FCapacity = capacity;
  }
  uint8_t* p = FData.get() + FSize;
  FSize += Count;
  return p;
}

TImageFormat ImageFormatForPath(const std::string& Path) {
  const size_t dot = Path.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : Path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == "png") return TImageFormat::Png;
  if (ext == "ppm") return TImageFormat::Ppm;
  throw EUsageError("the output file must end in .png or .ppm: \"" + Path + "\"");
}

std::span<const uint8_t> TImageWriter::Encode(const TImageView& Image, TImageFormat Format) {
  FOut.Clear();
  if (Format == TImageFormat::Png)
    EncodePng(Image);
  else
    EncodePpm(Image);
  return {FOut.Data(), FOut.Size()};
}

void TImageWriter::EncodePpm(const TImageView& Image) {
  const std::string header =
      "P6\n" + std::to_string(Image.Width) + " " + std::to_string(Image.Height) + "\n255\n";
  std::memcpy(FOut.Extend(header.size()), header.data(), header.size());
  const size_t row = static_cast<size_t>(Image.Width) * 3;
  for (int y = 0; y < Image.Height; ++y) RowToRgb(Image, y, FOut.Extend(row));
}

void TImageWriter::TCompressorFree::operator()(libdeflate_compressor* Compressor) const {
  libdeflate_free_compressor(Compressor);
}

void TImageWriter::EncodePng(const TImageView& Image) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::memcpy(FOut.Extend(8), kSignature, 8);

  const bool grey = IsGrey(Image);
  TChunk ihdr(FOut, "IHDR", 13);
  ihdr.PutBE32(static_cast<uint32_t>(Image.Width));
  ihdr.PutBE32(static_cast<uint32_t>(Image.Height));
  // 8 bits, grey or RGB, deflate, filter method 0, no interlace.
  const uint8_t format[5] = {8, static_cast<uint8_t>(grey ? 0 : 2), 0, 0, 0};
  ihdr.Put(format, 5);
  ihdr.Finish();

  // Every row with filter type 0 (none): on rendered pages, flat areas and sharp edges, the
  // predicting filters make the files larger, not smaller. Colour pages with gradients are the
  // exception; for them the Paeth-predicted form is tried too and the smaller one kept.
  const size_t rowBytes = 1 + static_cast<size_t>(Image.Width) * (grey ? 1 : 3);
  FRows.Clear();
  for (int y = 0; y < Image.Height; ++y) {
    uint8_t* row = FRows.Extend(rowBytes);
    row[0] = 0;
    if (grey)
      RowToGrey(Image, y, row + 1);
    else
      RowToRgb(Image, y, row + 1);
  }

  if (!FCompressor) {
    FCompressor.reset(libdeflate_alloc_compressor(kDeflateLevel));
    if (!FCompressor) throw std::bad_alloc();
  }
  const size_t bound = libdeflate_zlib_compress_bound(FCompressor.get(), FRows.Size());
  FDeflated.Clear();
  uint8_t* plain = FDeflated.Extend(bound);
  size_t size =
      libdeflate_zlib_compress(FCompressor.get(), FRows.Data(), FRows.Size(), plain, bound);
  const uint8_t* deflated = plain;
  if (size == 0) throw Exception("the image could not be compressed");
  if (!grey) {
    FPredicted.Clear();
    for (int y = 0; y < Image.Height; ++y) {
      const uint8_t* row = FRows.Data() + static_cast<size_t>(y) * rowBytes;
      uint8_t* dest = FPredicted.Extend(rowBytes);
      dest[0] = 4;
      PaethRow(row + 1, y > 0 ? row + 1 - rowBytes : nullptr, rowBytes - 1, dest + 1);
    }
    FPredictedDeflated.Clear();
    uint8_t* other = FPredictedDeflated.Extend(bound);
    const size_t otherSize = libdeflate_zlib_compress(FCompressor.get(), FPredicted.Data(),
                                                      FPredicted.Size(), other, bound);
    if (otherSize != 0 && otherSize < size) {
      deflated = other;
      size = otherSize;
    }
  }
  // One zlib stream over as many image data chunks as it needs.
  for (size_t done = 0; done < size;) {
    const size_t n = std::min(size - done, kLargestChunk);
    TChunk idat(FOut, "IDAT", n);
    idat.Put(deflated + done, n);
    idat.Finish();
    done += n;
  }

  TChunk iend(FOut, "IEND", 0);
  iend.Finish();
}

void TImageWriter::Write(const TImageView& Image, TImageFormat Format, const std::string& Path) {
  const std::span<const uint8_t> bytes = Encode(Image, Format);
  WriteWholeFile(Path, bytes.data(), bytes.size());
}

}  // namespace corvane::cli

#include "cli/image_writer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "cli/args.h"
#include "cli/output.h"
#include "platform/errors.h"

namespace corvane::cli {

namespace {

// Slicing-by-8 tables: a rendered page is megabytes, and CRC speed shows in the PNG time.
struct TCrcTables {
  std::array<std::array<uint32_t, 256>, 8> T{};
  TCrcTables() {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      T[0][n] = c;
    }
    for (uint32_t n = 0; n < 256; ++n)
      for (size_t t = 1; t < 8; ++t) T[t][n] = (T[t - 1][n] >> 8) ^ T[0][T[t - 1][n] & 0xFF];
  }
};

const TCrcTables& CrcTables() {
  static const TCrcTables tables;
  return tables;
}

uint32_t LoadLE32(const uint8_t* P) {
  return static_cast<uint32_t>(P[0]) | static_cast<uint32_t>(P[1]) << 8 |
         static_cast<uint32_t>(P[2]) << 16 | static_cast<uint32_t>(P[3]) << 24;
}

void StoreBE32(uint8_t* P, uint32_t V) {
  P[0] = static_cast<uint8_t>(V >> 24);
  P[1] = static_cast<uint8_t>(V >> 16);
  P[2] = static_cast<uint8_t>(V >> 8);
  P[3] = static_cast<uint8_t>(V);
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
    FCrc = Crc32(FCrc, Data, Size);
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

uint32_t Crc32(uint32_t Crc, const uint8_t* Data, size_t Size) {
  const auto& t = CrcTables().T;
  uint32_t c = ~Crc;
  while (Size >= 8) {
    const uint32_t lo = c ^ LoadLE32(Data);
    const uint32_t hi = LoadLE32(Data + 4);
    c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
        t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
    Data += 8;
    Size -= 8;
  }
  while (Size--) c = t[0][(c ^ *Data++) & 0xFF] ^ (c >> 8);
  return ~c;
}

uint32_t Adler32(uint32_t Adler, const uint8_t* Data, size_t Size) {
  constexpr uint32_t kBase = 65521;
  constexpr size_t kMaxRun = 5552;  // largest run whose sums cannot overflow 32 bits
  uint32_t a = Adler & 0xFFFF;
  uint32_t b = Adler >> 16;
  while (Size > 0) {
    size_t n = std::min(Size, kMaxRun);
    Size -= n;
    // Sixteen independent lanes instead of one serial chain, so the compiler can use vector
    // registers: S sums each lane's bytes, P sums the lane sums before each block. Over the
    // blocks, b grows by 16 * (blocks * a + sum P) + sum (16 - i) * S[i], a by sum S.
    const size_t blocks = n / 16;
    if (blocks > 0) {
      uint32_t S[16] = {};
      uint32_t P[16] = {};
      for (size_t k = 0; k < blocks; ++k, Data += 16) {
        // Unrolled, GCC stops vectorising this loop.
#pragma GCC unroll 1
        for (int i = 0; i < 16; ++i) {
          P[i] += S[i];
          S[i] += Data[i];
        }
      }
      uint64_t sumS = 0;
      uint64_t sumP = 0;
      uint64_t weighted = 0;
      for (int i = 0; i < 16; ++i) {
        sumS += S[i];
        sumP += P[i];
        weighted += static_cast<uint64_t>(16 - i) * S[i];
      }
      const uint64_t newB = b + 16 * (blocks * a + sumP) + weighted;
      a = static_cast<uint32_t>((a + sumS) % kBase);
      b = static_cast<uint32_t>(newB % kBase);
      n -= blocks * 16;
    }
    while (n--) {
      a += *Data++;
      b += a;
    }
    a %= kBase;
    b %= kBase;
  }
  return (b << 16) | a;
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

void TImageWriter::EncodePng(const TImageView& Image) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::memcpy(FOut.Extend(8), kSignature, 8);

  TChunk ihdr(FOut, "IHDR", 13);
  ihdr.PutBE32(static_cast<uint32_t>(Image.Width));
  ihdr.PutBE32(static_cast<uint32_t>(Image.Height));
  const uint8_t format[5] = {8, 2, 0, 0, 0};  // 8 bits, RGB, deflate, filter 0, no interlace
  ihdr.Put(format, 5);
  ihdr.Finish();

  // Image data: a zlib stream of stored blocks over rows of (filter 0, R, G, B ...).
  const size_t rowBytes = 1 + static_cast<size_t>(Image.Width) * 3;
  const size_t raw = rowBytes * Image.Height;
  constexpr size_t kBlock = 65535;
  const size_t blocks = std::max<size_t>(1, (raw + kBlock - 1) / kBlock);
  const size_t zlibBytes = 2 + raw + 5 * blocks + 4;
  if (zlibBytes > 0x7FFFFFFF) throw Exception("the image is too large for a PNG file");
  TChunk idat(FOut, "IDAT", zlibBytes);
  const uint8_t zlibHeader[2] = {0x78, 0x01};  // deflate, 32 KB window, fastest; % 31 == 0
  idat.Put(zlibHeader, 2);
  size_t left = raw;     // bytes still to come
  size_t blockLeft = 0;  // room left in the current block
  auto append = [&](const uint8_t* Data, size_t Size) {
    while (Size > 0) {
      if (blockLeft == 0) {
        blockLeft = std::min(kBlock, left);
        const uint8_t header[5] = {
            static_cast<uint8_t>(blockLeft == left ? 1 : 0),  // final-block bit, type 00
            static_cast<uint8_t>(blockLeft), static_cast<uint8_t>(blockLeft >> 8),
            static_cast<uint8_t>(~blockLeft), static_cast<uint8_t>(~blockLeft >> 8)};
        idat.Put(header, 5);
      }
      const size_t n = std::min(Size, blockLeft);
      idat.Put(Data, n);
      Data += n;
      Size -= n;
      blockLeft -= n;
      left -= n;
    }
  };
  if (raw == 0) {
    const uint8_t empty[5] = {1, 0, 0, 0xFF, 0xFF};
    idat.Put(empty, 5);
  }
  FRow.resize(rowBytes);
  FRow[0] = 0;
  uint32_t adler = 1;
  for (int y = 0; y < Image.Height; ++y) {
    RowToRgb(Image, y, FRow.data() + 1);
    adler = Adler32(adler, FRow.data(), rowBytes);
    append(FRow.data(), rowBytes);
  }
  idat.PutBE32(adler);
  idat.Finish();

  TChunk iend(FOut, "IEND", 0);
  iend.Finish();
}

void TImageWriter::Write(const TImageView& Image, TImageFormat Format, const std::string& Path) {
  const std::span<const uint8_t> bytes = Encode(Image, Format);
  WriteWholeFile(Path, bytes.data(), bytes.size());
}

}  // namespace corvane::cli

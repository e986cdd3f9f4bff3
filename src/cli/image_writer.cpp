#include "cli/image_writer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "cli/args.h"
#include "cli/output.h"

namespace corvane::cli {

namespace {

// Slicing-by-4 tables: a rendered page is tens of megabytes, CRC speed shows.
struct TCrcTables {
  std::array<std::array<uint32_t, 256>, 4> T{};
  TCrcTables() {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      T[0][n] = c;
    }
    for (uint32_t n = 0; n < 256; ++n)
      for (int t = 1; t < 4; ++t) T[t][n] = (T[t - 1][n] >> 8) ^ T[0][T[t - 1][n] & 0xFF];
  }
};

const TCrcTables& CrcTables() {
  static const TCrcTables tables;
  return tables;
}

void PutBE32(std::vector<uint8_t>& Out, uint32_t V) {
  const uint8_t b[4] = {static_cast<uint8_t>(V >> 24), static_cast<uint8_t>(V >> 16),
                        static_cast<uint8_t>(V >> 8), static_cast<uint8_t>(V)};
  Out.insert(Out.end(), b, b + 4);
}

void PutText(std::vector<uint8_t>& Out, const std::string& S) {
  Out.insert(Out.end(), S.begin(), S.end());
}

// One row as R, G, B into Dest.
void RowToRgb(const TImageView& Image, int Y, uint8_t* Dest) {
  const uint8_t* src = Image.Pixels + static_cast<size_t>(Y) * Image.Stride;
  if (Image.Layout == TPixelLayout::Rgb) {
    std::memcpy(Dest, src, static_cast<size_t>(Image.Width) * 3);
    return;
  }
  for (int x = 0; x < Image.Width; ++x, src += 4, Dest += 3) {
    Dest[0] = src[2];
    Dest[1] = src[1];
    Dest[2] = src[0];
  }
}

}  // namespace

uint32_t Crc32(uint32_t Crc, const uint8_t* Data, size_t Size) {
  const auto& t = CrcTables().T;
  uint32_t c = ~Crc;
  while (Size >= 4) {
    c ^= static_cast<uint32_t>(Data[0]) | static_cast<uint32_t>(Data[1]) << 8 |
         static_cast<uint32_t>(Data[2]) << 16 | static_cast<uint32_t>(Data[3]) << 24;
    c = t[3][c & 0xFF] ^ t[2][(c >> 8) & 0xFF] ^ t[1][(c >> 16) & 0xFF] ^ t[0][c >> 24];
    Data += 4;
    Size -= 4;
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

const std::vector<uint8_t>& TImageWriter::Encode(const TImageView& Image, TImageFormat Format) {
  FOut.clear();
  if (Format == TImageFormat::Png)
    EncodePng(Image);
  else
    EncodePpm(Image);
  return FOut;
}

void TImageWriter::EncodePpm(const TImageView& Image) {
  PutText(FOut,
          "P6\n" + std::to_string(Image.Width) + " " + std::to_string(Image.Height) + "\n255\n");
  const size_t header = FOut.size();
  const size_t row = static_cast<size_t>(Image.Width) * 3;
  FOut.resize(header + row * Image.Height);
  for (int y = 0; y < Image.Height; ++y) RowToRgb(Image, y, FOut.data() + header + row * y);
}

void TImageWriter::EncodePng(const TImageView& Image) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  FOut.insert(FOut.end(), kSignature, kSignature + 8);

  auto chunk = [&](const char* Type, size_t Start) {
    // Start: where the chunk's type begins; its length field sits just before.
    const size_t length = FOut.size() - Start - 4;
    for (int i = 0; i < 4; ++i) FOut[Start - 4 + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
    std::memcpy(FOut.data() + Start, Type, 4);
    PutBE32(FOut, Crc32(0, FOut.data() + Start, FOut.size() - Start));
  };
  auto beginChunk = [&]() {
    FOut.resize(FOut.size() + 8);  // length and type, filled in by chunk()
    return FOut.size() - 4;
  };

  size_t start = beginChunk();
  PutBE32(FOut, static_cast<uint32_t>(Image.Width));
  PutBE32(FOut, static_cast<uint32_t>(Image.Height));
  const uint8_t ihdr[5] = {8, 2, 0, 0, 0};  // 8 bits, RGB, deflate, filter 0, no interlace
  FOut.insert(FOut.end(), ihdr, ihdr + 5);
  chunk("IHDR", start);

  // Image data: a zlib stream of stored blocks over rows of (filter 0, R, G, B ...).
  const size_t rowBytes = 1 + static_cast<size_t>(Image.Width) * 3;
  const size_t raw = rowBytes * Image.Height;
  constexpr size_t kBlock = 65535;
  const size_t blocks = std::max<size_t>(1, (raw + kBlock - 1) / kBlock);
  start = beginChunk();
  size_t pos = FOut.size();
  FOut.resize(pos + 2 + raw + 5 * blocks + 4);
  uint8_t* out = FOut.data();
  out[pos++] = 0x78;     // deflate, 32 KB window
  out[pos++] = 0x01;     // fastest, no dictionary; 0x7801 is a multiple of 31
  size_t left = raw;     // bytes still to come
  size_t blockLeft = 0;  // room left in the current block
  auto append = [&](const uint8_t* Data, size_t Size) {
    while (Size > 0) {
      if (blockLeft == 0) {
        blockLeft = std::min(kBlock, left);
        out[pos] = blockLeft == left ? 1 : 0;  // final-block bit; type 00 (stored)
        out[pos + 1] = static_cast<uint8_t>(blockLeft);
        out[pos + 2] = static_cast<uint8_t>(blockLeft >> 8);
        out[pos + 3] = static_cast<uint8_t>(~blockLeft);
        out[pos + 4] = static_cast<uint8_t>(~blockLeft >> 8);
        pos += 5;
      }
      const size_t n = std::min(Size, blockLeft);
      std::memcpy(out + pos, Data, n);
      pos += n;
      Data += n;
      Size -= n;
      blockLeft -= n;
      left -= n;
    }
  };
  if (raw == 0) {
    const uint8_t empty[5] = {1, 0, 0, 0xFF, 0xFF};
    std::memcpy(out + pos, empty, 5);
    pos += 5;
  }
  FRow.resize(rowBytes);
  FRow[0] = 0;
  uint32_t adler = 1;
  for (int y = 0; y < Image.Height; ++y) {
    RowToRgb(Image, y, FRow.data() + 1);
    adler = Adler32(adler, FRow.data(), rowBytes);
    append(FRow.data(), rowBytes);
  }
  for (int i = 0; i < 4; ++i) out[pos++] = static_cast<uint8_t>(adler >> (24 - 8 * i));
  chunk("IDAT", start);

  start = beginChunk();
  chunk("IEND", start);
}

void TImageWriter::Write(const TImageView& Image, TImageFormat Format, const std::string& Path) {
  const std::vector<uint8_t>& bytes = Encode(Image, Format);
  WriteWholeFile(Path, bytes.data(), bytes.size());
}

}  // namespace corvane::cli

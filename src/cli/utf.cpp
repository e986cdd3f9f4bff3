#include "cli/utf.h"

#include "core/wide_string.h"

#include <cstdint>

namespace corvane::cli {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendCodePoint(std::string& Out, char32_t C) {
  if (C < 0x80) {
    Out += static_cast<char>(C);
  } else if (C < 0x800) {
    Out += static_cast<char>(0xC0 | (C >> 6));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else if (C < 0x10000) {
    Out += static_cast<char>(0xE0 | (C >> 12));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (C >> 18));
    Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  }
}

// Length of the valid UTF-8 sequence at Text[I], or 0 when it is malformed (overlong
// forms, surrogates and values above U+10FFFF included).
size_t SequenceLength(std::string_view Text, size_t I) {
  const auto b = [&](size_t k) { return static_cast<uint8_t>(Text[I + k]); };
  const auto cont = [&](size_t k) { return I + k < Text.size() && (b(k) & 0xC0) == 0x80; };
  const uint8_t b0 = b(0);
  if (b0 < 0x80) return 1;
  if (b0 >= 0xC2 && b0 <= 0xDF) return cont(1) ? 2 : 0;
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (!cont(1) || !cont(2)) return 0;
    if (b0 == 0xE0 && b(1) < 0xA0) return 0;   // overlong
    if (b0 == 0xED && b(1) >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    if (b0 == 0xF0 && b(1) < 0x90) return 0;   // overlong
    if (b0 == 0xF4 && b(1) >= 0x90) return 0;  // above U+10FFFF
    return 4;
  }
  return 0;
}

}  // namespace

std::string ToUtf8(std::u16string_view Text) {
  return Utf16ToUtf8(Text);
}

namespace {

// Calls Emit with each code point of Text; malformed bytes give U+FFFD each.
template <typename F>
void DecodeUtf8(std::string_view Text, F&& Emit) {
  size_t i = 0;
  while (i < Text.size()) {
    const size_t n = SequenceLength(Text, i);
    if (n == 0) {
      Emit(kReplacement, std::string_view());
      ++i;
      continue;
    }
    const auto b = [&](size_t k) {
      return static_cast<char32_t>(static_cast<uint8_t>(Text[i + k]));
    };
    char32_t c = n == 1   ? b(0)
                 : n == 2 ? ((b(0) & 0x1F) << 6) | (b(1) & 0x3F)
                 : n == 3 ? ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F)
                          : ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) |
                                (b(3) & 0x3F);
    Emit(c, Text.substr(i, n));
    i += n;
  }
}

}  // namespace

std::string ValidUtf8(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  DecodeUtf8(Text, [&](char32_t C, std::string_view Bytes) {
    if (Bytes.empty())
      AppendCodePoint(out, C);
    else
      out.append(Bytes);
  });
  return out;
}

std::u16string ToUtf16(std::string_view Text) {
  std::u16string out;
  out.reserve(Text.size());
  DecodeUtf8(Text, [&](char32_t C, std::string_view) {
    if (C >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((C - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((C - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(C);
    }
  });
  return out;
}

}  // namespace corvane::cli

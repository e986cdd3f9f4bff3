#pragma once
// Geometry, option sets and exceptions shared by the whole document model.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"

namespace corvane {

// ---------------------------------------------------------------------------
// Small bit sets over an enumeration: element n is bit n of Bits.

template <typename E, typename Bits>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> items) {
    for (E e : items) insert(e);
  }
  static constexpr TSet FromBits(Bits bits) {
    TSet s;
    s.FBits = bits;
    return s;
  }

  constexpr bool contains(E e) const { return (FBits >> static_cast<unsigned>(e)) & 1u; }
  constexpr TSet& insert(E e) {
    FBits = static_cast<Bits>(FBits | Bit(e));
    return *this;
  }
  constexpr TSet& erase(E e) {
    FBits = static_cast<Bits>(FBits & ~Bit(e));
    return *this;
  }
  constexpr bool empty() const { return FBits == 0; }
  constexpr Bits bits() const { return FBits; }

  friend constexpr bool operator==(TSet a, TSet b) { return a.FBits == b.FBits; }
  friend constexpr TSet operator+(TSet a, TSet b) {
    return FromBits(static_cast<Bits>(a.FBits | b.FBits));
  }
  friend constexpr TSet operator-(TSet a, TSet b) {
    return FromBits(static_cast<Bits>(a.FBits & ~b.FBits));
  }

 private:
  static constexpr Bits Bit(E e) { return static_cast<Bits>(Bits{1} << static_cast<unsigned>(e)); }
  Bits FBits = 0;
};

// ---------------------------------------------------------------------------
// Page-space geometry: points (1/72 inch) as doubles, y growing upwards.

struct TPdfPoint {
  double X = 0;
  double Y = 0;

  static constexpr TPdfPoint Empty() { return {}; }
  void Offset(double XOffset, double YOffset) {
    X += XOffset;
    Y += YOffset;
  }
  friend constexpr bool operator==(const TPdfPoint&, const TPdfPoint&) = default;
};

struct TPdfRect {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;

  static constexpr TPdfRect New(double ALeft, double ATop, double ARight, double ABottom) {
    return {ALeft, ATop, ARight, ABottom};
  }
  static constexpr TPdfRect Empty() { return {}; }

  constexpr TPdfPoint TopLeft() const { return {Left, Top}; }
  constexpr TPdfPoint BottomRight() const { return {Right, Bottom}; }
  void SetTopLeft(const TPdfPoint& P) {
    Left = P.X;
    Top = P.Y;
  }
  void SetBottomRight(const TPdfPoint& P) {
    Right = P.X;
    Bottom = P.Y;
  }

  void Offset(double XOffset, double YOffset) {
    Left += XOffset;
    Right += XOffset;
    Top += YOffset;
    Bottom += YOffset;
  }

  // Half-open: the right edge and the edge with the larger y are outside. Only y is
  // normalised, so a rectangle with Left >= Right contains nothing.
  constexpr bool PtIn(const TPdfPoint& Pt) const {
    if (!(Left <= Pt.X && Pt.X < Right)) return false;
    if (Top > Bottom) return Bottom <= Pt.Y && Pt.Y < Top;
    return Top <= Pt.Y && Pt.Y < Bottom;
  }

  friend constexpr bool operator==(const TPdfRect&, const TPdfRect&) = default;
};

// The smallest page rectangle holding both, for rectangles whose Top is above their Bottom.
constexpr TPdfRect Union(const TPdfRect& A, const TPdfRect& B) {
  return {std::min(A.Left, B.Left), std::max(A.Top, B.Top), std::max(A.Right, B.Right),
          std::min(A.Bottom, B.Bottom)};
}

using TPdfRectArray = std::vector<TPdfRect>;
using TPdfFloatArray = std::vector<float>;

// Device-space geometry: pixels, origin top-left, y growing downwards.

struct TPoint {
  int X = 0;
  int Y = 0;
  friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  constexpr TPoint TopLeft() const { return {Left, Top}; }
  constexpr TPoint BottomRight() const { return {Right, Bottom}; }
  friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

// ---------------------------------------------------------------------------
// Rendering options.

// The ordinal is PDFium's rotate argument and what its rotation getter returns.
enum TPdfPageRotation : uint8_t {
  prNormal = 0,
  pr90Clockwise = 1,
  pr180 = 2,
  pr90CounterClockwide = 3,
};

enum TPdfPageRenderOptionType : uint8_t {
  proAnnotations,
  proLCDOptimized,
  proNoNativeText,
  proNoCatch,
  proLimitedImageCacheSize,
  proForceHalftone,
  proPrinting,
  proReverseByteOrder,
};
using TPdfPageRenderOptions = TSet<TPdfPageRenderOptionType, uint8_t>;

// PDFium render flags for a set of render options.
int GetRenderFlags(TPdfPageRenderOptions Options);

// PDFium's bitmap format numbers.
enum TPdfBitmapPixelFormat : uint8_t {
  pbfGray = 1,
  pbfBgr = 2,
  pbfBgrx = 3,
  pbfBgra = 4,
};

// ---------------------------------------------------------------------------
// Modifier keys and mouse buttons of an input event.

enum TShiftStateType : uint8_t {
  ssShift,
  ssAlt,
  ssCtrl,
  ssLeft,
  ssRight,
  ssMiddle,
  ssDouble,
  ssTouch,
  ssPen,
  ssCommand,
  ssHorizontal,
};
using TShiftState = TSet<TShiftStateType, uint16_t>;

// ---------------------------------------------------------------------------
// Exceptions of the document model.

class EPdfException : public Exception {
 public:
  using Exception::Exception;
};

// "Function argument \"%s\" (%d) out of range" for the named argument and its value.
class EPdfArgumentOutOfRange : public EPdfException {
 public:
  EPdfArgumentOutOfRange(std::string_view ArgumentName, long long Value);
};

inline constexpr const char* SPdfDocumentNotOpen = "PDF document is not open";

}  // namespace corvane

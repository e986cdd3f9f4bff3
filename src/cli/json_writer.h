#pragma once
// A small streaming JSON writer: indented output, arrays of scalars kept on one line,
// strings escaped, UTF-16 text converted to UTF-8, numbers in their shortest exact form.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::cli {

class TJsonWriter {
 public:
  void BeginObject();
  void EndObject();
  // Inline: the array is written on one line (for short arrays such as rectangles).
  void BeginArray(bool Inline = false);
  void EndArray();
  // The next value belongs to this member of the enclosing object.
  void Key(std::string_view Name);

  // UTF-8 text; bytes that are not valid UTF-8 become U+FFFD.
  void String(std::string_view Utf8);
  void String(std::u16string_view Utf16);
  // null for empty text.
  void StringOrNull(std::u16string_view Utf16);
  void Number(double Value);  // shortest form that reads back as the same double
  void Number(float Value);   // shortest form that reads back as the same float
  void Number(int64_t Value);
  void Number(int Value) { Number(static_cast<int64_t>(Value)); }
  void Number(uint32_t Value) { Number(static_cast<int64_t>(Value)); }
  // An inline array of values that PDFium computed in single precision (rectangles,
  // sizes): printed as floats, without the noise of their double widening.
  void Floats(std::initializer_list<double> Values);
  void Bool(bool Value);
  void Null();

  // The finished text, with a final line break.
  std::string Text() const;

  static std::string Escape(std::string_view Utf8);

 private:
  struct TLevel {
    bool IsObject = false;
    bool Inline = false;
    bool Empty = true;
  };
  void BeforeValue();
  void Open(char Bracket, bool IsObject, bool Inline);
  void Close(char Bracket, bool IsObject);
  void NewLine();

  std::string FOut;
  std::vector<TLevel> FLevels;
  bool FAfterKey = false;
};

}  // namespace corvane::cli

#include "cli/json_writer.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "cli/utf.h"

namespace corvane::cli {

namespace {

template <typename T>
void AppendShortest(std::string& Out, T Value) {
  // JSON has no infinities or NaN.
  if (!std::isfinite(Value)) {
    Out += "null";
    return;
  }
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, Value);
  Out.append(buf, ec == std::errc() ? end : buf);
}

}  // namespace

std::string TJsonWriter::Escape(std::string_view Utf8) {
  const std::string text = ValidUtf8(Utf8);
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          static const char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out += kHex[(c >> 4) & 0xF];
          out += kHex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

void TJsonWriter::NewLine() {
  FOut += '\n';
  FOut.append(FLevels.size() * 2, ' ');
}

void TJsonWriter::BeforeValue() {
  if (FAfterKey) {
    FAfterKey = false;
    return;
  }
  if (FLevels.empty()) return;
  TLevel& level = FLevels.back();
  if (!level.Empty) FOut += level.Inline ? ", " : ",";
  if (!level.Inline) NewLine();
  level.Empty = false;
}

void TJsonWriter::Open(char Bracket, bool IsObject, bool Inline) {
  BeforeValue();
  FOut += Bracket;
  // Inside an inline array everything stays on the line.
  const bool parentInline = !FLevels.empty() && FLevels.back().Inline;
  FLevels.push_back({IsObject, Inline || parentInline, true});
}

void TJsonWriter::Close(char Bracket, bool IsObject) {
  if (FLevels.empty() || FLevels.back().IsObject != IsObject)
    throw std::logic_error("unbalanced JSON writer calls");
  const TLevel level = FLevels.back();
  FLevels.pop_back();
  if (!level.Empty && !level.Inline) NewLine();
  FOut += Bracket;
}

void TJsonWriter::BeginObject() {
  Open('{', true, false);
}
void TJsonWriter::EndObject() {
  Close('}', true);
}
void TJsonWriter::BeginArray(bool Inline) {
  Open('[', false, Inline);
}
void TJsonWriter::EndArray() {
  Close(']', false);
}

void TJsonWriter::Key(std::string_view Name) {
  if (FLevels.empty() || !FLevels.back().IsObject || FAfterKey)
    throw std::logic_error("JSON key outside an object");
  BeforeValue();
  FOut += Escape(Name);
  FOut += ": ";
  FAfterKey = true;
}

void TJsonWriter::String(std::string_view Utf8) {
  BeforeValue();
  FOut += Escape(Utf8);
}

void TJsonWriter::String(std::u16string_view Utf16) {
  String(ToUtf8(Utf16));
}

void TJsonWriter::StringOrNull(std::u16string_view Utf16) {
  if (Utf16.empty())
    Null();
  else
    String(Utf16);
}

void TJsonWriter::Number(double Value) {
  BeforeValue();
  AppendShortest(FOut, Value);
}

void TJsonWriter::Number(float Value) {
  BeforeValue();
  AppendShortest(FOut, Value);
}

void TJsonWriter::Number(int64_t Value) {
  BeforeValue();
  FOut += std::to_string(Value);
}

void TJsonWriter::Floats(std::initializer_list<double> Values) {
  BeginArray(true);
  for (double v : Values) Number(static_cast<float>(v));
  EndArray();
}

void TJsonWriter::Bool(bool Value) {
  BeforeValue();
  FOut += Value ? "true" : "false";
}

void TJsonWriter::Null() {
  BeforeValue();
  FOut += "null";
}

std::string TJsonWriter::Text() const {
  if (!FLevels.empty() || FAfterKey) throw std::logic_error("unfinished JSON document");
  return FOut + "\n";
}

}  // namespace corvane::cli

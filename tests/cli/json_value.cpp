#include "json_value.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace clitest {

class TJsonParser {
 public:
  explicit TJsonParser(const std::string& Text) : FText(Text) {}

  TJson Document() {
    TJson v = Value();
    Space();
    if (FPos != FText.size()) Fail("text after the value");
    return v;
  }

 private:
  [[noreturn]] void Fail(const std::string& What) {
    throw std::runtime_error("JSON: " + What + " at offset " + std::to_string(FPos));
  }
  void Space() {
    while (FPos < FText.size() && (FText[FPos] == ' ' || FText[FPos] == '\n' ||
                                   FText[FPos] == '\r' || FText[FPos] == '\t'))
      ++FPos;
  }
  bool Eat(char C) {
    Space();
    if (FPos < FText.size() && FText[FPos] == C) {
      ++FPos;
      return true;
    }
    return false;
  }
  void Expect(char C) {
    if (!Eat(C)) Fail(std::string("expected '") + C + "'");
  }
  bool Word(const char* W) {
    const std::string w = W;
    if (FText.compare(FPos, w.size(), w) != 0) return false;
    FPos += w.size();
    return true;
  }

  TJson Value() {
    Space();
    if (FPos >= FText.size()) Fail("unexpected end");
    TJson v;
    const char c = FText[FPos];
    if (c == '{') {
      ++FPos;
      v.FKind = TJson::TKind::Object;
      if (Eat('}')) return v;
      do {
        Space();
        v.FKeys.push_back(String());
        Expect(':');
        v.FItems.push_back(Value());
      } while (Eat(','));
      Expect('}');
    } else if (c == '[') {
      ++FPos;
      v.FKind = TJson::TKind::Array;
      if (Eat(']')) return v;
      do v.FItems.push_back(Value());
      while (Eat(','));
      Expect(']');
    } else if (c == '"') {
      v.FKind = TJson::TKind::String;
      v.FString = String();
    } else if (Word("true") || Word("false")) {
      v.FKind = TJson::TKind::Bool;
      v.FBool = c == 't';
    } else if (Word("null")) {
    } else {
      v.FKind = TJson::TKind::Number;
      v.FNumber = Number();
    }
    return v;
  }

  double Number() {
    const size_t start = FPos;
    auto digits = [&] {
      const size_t from = FPos;
      while (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos]))) ++FPos;
      return FPos - from;
    };
    if (FPos < FText.size() && FText[FPos] == '-') ++FPos;
    const size_t intStart = FPos;
    if (digits() == 0) Fail("bad number");
    if (FText[intStart] == '0' && FPos - intStart > 1) Fail("leading zero");
    if (FPos < FText.size() && FText[FPos] == '.') {
      ++FPos;
      if (digits() == 0) Fail("bad fraction");
    }
    if (FPos < FText.size() && (FText[FPos] == 'e' || FText[FPos] == 'E')) {
      ++FPos;
      if (FPos < FText.size() && (FText[FPos] == '+' || FText[FPos] == '-')) ++FPos;
      if (digits() == 0) Fail("bad exponent");
    }
    return std::strtod(FText.substr(start, FPos - start).c_str(), nullptr);
  }

  unsigned Hex4() {
    if (FPos + 4 > FText.size()) Fail("short \\u escape");
    const std::string h = FText.substr(FPos, 4);
    for (char c : h)
      if (!std::isxdigit(static_cast<unsigned char>(c))) Fail("bad \\u escape");
    FPos += 4;
    return static_cast<unsigned>(std::stoul(h, nullptr, 16));
  }

  // Validates one UTF-8 sequence and copies it.
  void Utf8(std::string& Out) {
    const auto b0 = static_cast<unsigned char>(FText[FPos]);
    int n = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
    if (n == 0 || FPos + n > FText.size()) Fail("invalid UTF-8");
    unsigned cp = n == 1 ? b0 : b0 & (0x7F >> n);
    for (int k = 1; k < n; ++k) {
      const auto b = static_cast<unsigned char>(FText[FPos + k]);
      if ((b & 0xC0) != 0x80) Fail("invalid UTF-8");
      cp = (cp << 6) | (b & 0x3F);
    }
    static const unsigned kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) Fail("invalid UTF-8");
    Out.append(FText, FPos, static_cast<size_t>(n));
    FPos += static_cast<size_t>(n);
  }

  std::string String() {
    if (FPos >= FText.size() || FText[FPos] != '"') Fail("expected a string");
    ++FPos;
    std::string out;
    for (;;) {
      if (FPos >= FText.size()) Fail("unterminated string");
      const char c = FText[FPos];
      if (c == '"') {
        ++FPos;
        return out;
      }
      if (static_cast<unsigned char>(c) < 0x20) Fail("control character in a string");
      if (c != '\\') {
        Utf8(out);
        continue;
      }
      ++FPos;
      if (FPos >= FText.size()) Fail("unterminated escape");
      const char e = FText[FPos++];
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          // corvane-pdf writes text as UTF-8 and escapes control characters only.
          const unsigned cp = Hex4();
          if (cp >= 0x20) Fail("\\u escape where UTF-8 text was expected");
          out += static_cast<char>(cp);
          break;
        }
        default:
          Fail("bad escape");
      }
    }
  }

  const std::string& FText;
  size_t FPos = 0;
};

TJson TJson::Parse(const std::string& Text) {
  return TJsonParser(Text).Document();
}

namespace {
[[noreturn]] void WrongKind(const char* Want) {
  throw std::runtime_error(std::string("JSON value is not ") + Want);
}
}  // namespace

bool TJson::AsBool() const {
  if (FKind != TKind::Bool) WrongKind("a Boolean");
  return FBool;
}
double TJson::AsNumber() const {
  if (FKind != TKind::Number) WrongKind("a number");
  return FNumber;
}
int TJson::AsInt() const {
  const double n = AsNumber();
  if (n != std::floor(n)) WrongKind("a whole number");
  return static_cast<int>(n);
}
const std::string& TJson::AsString() const {
  if (FKind != TKind::String) WrongKind("a string");
  return FString;
}
const std::vector<TJson>& TJson::AsArray() const {
  if (FKind != TKind::Array) WrongKind("an array");
  return FItems;
}
const TJson& TJson::operator[](size_t Index) const {
  const auto& items = AsArray();
  if (Index >= items.size()) throw std::runtime_error("JSON index out of range");
  return items[Index];
}
bool TJson::Has(const std::string& Key) const {
  if (FKind != TKind::Object) WrongKind("an object");
  for (const auto& k : FKeys)
    if (k == Key) return true;
  return false;
}
const TJson& TJson::operator[](const std::string& Key) const {
  if (FKind != TKind::Object) WrongKind("an object");
  for (size_t i = 0; i < FKeys.size(); ++i)
    if (FKeys[i] == Key) return FItems[i];
  throw std::runtime_error("JSON object has no member \"" + Key + "\"");
}
const std::vector<std::string>& TJson::Keys() const {
  if (FKind != TKind::Object) WrongKind("an object");
  return FKeys;
}

}  // namespace clitest

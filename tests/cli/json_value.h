#pragma once
// A strict JSON reader for checking corvane-pdf's output: it rejects anything that is
// not well-formed JSON in valid UTF-8, and \u escapes of anything but control characters.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace clitest {

class TJson {
 public:
  enum class TKind { Null, Bool, Number, String, Array, Object };

  static TJson Parse(const std::string& Text);  // throws std::runtime_error

  TKind Kind() const { return FKind; }
  bool IsNull() const { return FKind == TKind::Null; }
  bool AsBool() const;
  double AsNumber() const;
  int AsInt() const;
  const std::string& AsString() const;
  const std::vector<TJson>& AsArray() const;
  size_t Size() const { return AsArray().size(); }
  const TJson& operator[](size_t Index) const;
  const TJson& operator[](const std::string& Key) const;  // throws for a missing key
  bool Has(const std::string& Key) const;
  // Member names in document order.
  const std::vector<std::string>& Keys() const;

 private:
  friend class TJsonParser;
  TKind FKind = TKind::Null;
  bool FBool = false;
  double FNumber = 0;
  std::string FString;
  std::vector<TJson> FItems;  // array items, or object values in key order
  std::vector<std::string> FKeys;
};

}  // namespace clitest

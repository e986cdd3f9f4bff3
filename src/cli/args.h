#pragma once
// Command-line parsing for corvane-pdf: options, positional arguments and the small
// value syntaxes (numbers, page ranges, sizes) shared by the subcommands.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::cli {

// A malformed command line. main prints the message and the command's usage and exits 2.
class EUsageError : public std::runtime_error {
 public:
  explicit EUsageError(const std::string& message) : std::runtime_error(message) {}
};

struct TOptionSpec {
  std::string_view Name;  // with the leading dashes: "--page"
  bool TakesValue = false;
};

// Options may come anywhere ("--page 3", "--page=3"); "--" ends them. An unknown option,
// a missing value or a value given to a flag is a usage error.
class TArguments {
 public:
  TArguments(const std::vector<std::string>& Args, const std::vector<TOptionSpec>& Specs);

  bool Has(std::string_view Name) const;
  // The last value given for the option.
  std::optional<std::string> Value(std::string_view Name) const;
  // Every value, in command-line order.
  std::vector<std::string> Values(std::string_view Name) const;
  const std::vector<std::string>& Positionals() const { return FPositionals; }

  // Exactly Count positional arguments, else a usage error naming What.
  void RequirePositionals(size_t Count, const char* What) const;
  // Options that may not be combined; at most one of them.
  void RequireAtMostOne(std::initializer_list<std::string_view> Names) const;

 private:
  std::vector<std::pair<std::string, std::string>> FOptions;  // name, value ("" for flags)
  std::vector<std::string> FPositionals;
};

// A whole decimal number in [Min, Max]; What names it in the error.
int ParseInt(std::string_view Text, std::string_view What, int Min, int Max);
double ParseDouble(std::string_view Text, std::string_view What, double Min, double Max);

// "WxH" (also "W×H" with capital X); each part parsed like ParseDouble with Min.
struct TSizeArg {
  double Width = 0;
  double Height = 0;
};
TSizeArg ParseSize(std::string_view Text, std::string_view What, double Min);

// "WxH" of whole numbers, each in [Min, Max].
struct TIntPair {
  int Width = 0;
  int Height = 0;
};
TIntPair ParseIntPair(std::string_view Text, std::string_view What, int Min, int Max);

// 1-based inclusive page range "A-B", "A-", "-B" or "A", checked against PageCount and
// returned 0-based.
struct TPageSpan {
  int First = 0;  // 0-based, inclusive
  int Last = -1;  // 0-based, inclusive
  int Count() const { return Last - First + 1; }
};
TPageSpan ParsePageSpan(std::string_view Text, int PageCount);
// The page of "--page N" (1-based), 0-based after the check against PageCount.
int ParsePageNumber(std::string_view Text, int PageCount);

}  // namespace corvane::cli

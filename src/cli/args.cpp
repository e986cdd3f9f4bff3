#include "cli/args.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/types.h"

namespace corvane::cli {

namespace {

const TOptionSpec* FindSpec(const std::vector<TOptionSpec>& Specs, std::string_view Name) {
  for (const TOptionSpec& s : Specs)
    if (s.Name == Name) return &s;
  return nullptr;
}

std::string Quoted(std::string_view Text) {
  return "\"" + std::string(Text) + "\"";
}

}  // namespace

TArguments::TArguments(const std::vector<std::string>& Args,
                       const std::vector<TOptionSpec>& Specs) {
  bool optionsEnded = false;
  for (size_t i = 0; i < Args.size(); ++i) {
    const std::string& a = Args[i];
    if (optionsEnded || a.size() < 2 || a[0] != '-' || a == "-") {
      FPositionals.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    const size_t eq = a.find('=');
    const std::string name = a.substr(0, eq);
    const TOptionSpec* option = FindSpec(Specs, name);
    if (!option) throw EUsageError("unknown option " + Quoted(name));
    if (!option->TakesValue) {
      if (eq != std::string::npos) throw EUsageError("option " + Quoted(name) + " takes no value");
      FOptions.emplace_back(name, std::string());
      continue;
    }
    if (eq != std::string::npos) {
      FOptions.emplace_back(name, a.substr(eq + 1));
    } else {
      if (i + 1 >= Args.size()) throw EUsageError("option " + Quoted(name) + " needs a value");
      FOptions.emplace_back(name, Args[++i]);
    }
  }
}

bool TArguments::Has(std::string_view Name) const {
  return std::any_of(FOptions.begin(), FOptions.end(),
                     [&](const auto& o) { return o.first == Name; });
}

std::optional<std::string> TArguments::Value(std::string_view Name) const {
  for (auto it = FOptions.rbegin(); it != FOptions.rend(); ++it)
    if (it->first == Name) return it->second;
  return std::nullopt;
}

std::vector<std::string> TArguments::Values(std::string_view Name) const {
  std::vector<std::string> values;
  for (const auto& o : FOptions)
    if (o.first == Name) values.push_back(o.second);
  return values;
}

void TArguments::RequirePositionals(size_t Count, const char* What) const {
  if (FPositionals.size() < Count) throw EUsageError(std::string("missing ") + What);
  if (FPositionals.size() > Count)
    throw EUsageError("unexpected argument " + Quoted(FPositionals[Count]));
}

void TArguments::RequireAtMostOne(std::initializer_list<std::string_view> Names) const {
  std::string_view first;
  for (std::string_view n : Names) {
    if (!Has(n)) continue;
    if (!first.empty())
      throw EUsageError(std::string(first) + " and " + std::string(n) + " cannot be combined");
    first = n;
  }
}

int ParseInt(std::string_view Text, std::string_view What, int Min, int Max) {
  int value = 0;
  const char* end = Text.data() + Text.size();
  const auto [p, ec] = std::from_chars(Text.data(), end, value);
  if (Text.empty() || ec != std::errc() || p != end)
    throw EUsageError(std::string(What) + " must be a whole number, not " + Quoted(Text));
  if (value < Min || value > Max)
    throw EUsageError(
        Format("%s must be between %d and %d, not %d", std::string(What).c_str(), Min, Max, value));
  return value;
}

double ParseDouble(std::string_view Text, std::string_view What, double Min, double Max) {
  double value = 0;
  const char* end = Text.data() + Text.size();
  const auto [p, ec] = std::from_chars(Text.data(), end, value);
  if (Text.empty() || ec != std::errc() || p != end || !std::isfinite(value))
    throw EUsageError(std::string(What) + " must be a number, not " + Quoted(Text));
  if (value < Min || value > Max)
    throw EUsageError(
        Format("%s must be between %g and %g, not %g", std::string(What).c_str(), Min, Max, value));
  return value;
}

namespace {

// The two sides of "WxH".
std::pair<std::string_view, std::string_view> SplitPair(std::string_view Text,
                                                        std::string_view What) {
  const size_t x = Text.find_first_of("xX");
  if (x == std::string_view::npos)
    throw EUsageError(std::string(What) + " must be WIDTHxHEIGHT, not " + Quoted(Text));
  return {Text.substr(0, x), Text.substr(x + 1)};
}

}  // namespace

TSizeArg ParseSize(std::string_view Text, std::string_view What, double Min) {
  constexpr double kMax = 1e6;
  const auto [w, h] = SplitPair(Text, What);
  return {ParseDouble(w, What, Min, kMax), ParseDouble(h, What, Min, kMax)};
}

TIntPair ParseIntPair(std::string_view Text, std::string_view What, int Min, int Max) {
  const auto [w, h] = SplitPair(Text, What);
  return {ParseInt(w, What, Min, Max), ParseInt(h, What, Min, Max)};
}

int ParsePageNumber(std::string_view Text, int PageCount) {
  // A page outside the document is a fact about the input, not a malformed command line.
  const int page = ParseInt(Text, "a page number", 1, std::numeric_limits<int>::max());
  if (page > PageCount)
    throw Exception(Format("page %d is outside the document (%d pages)", page, PageCount));
  return page - 1;
}

TPageSpan ParsePageSpan(std::string_view Text, int PageCount) {
  const size_t dash = Text.find('-');
  if (dash == std::string_view::npos) {
    const int page = ParsePageNumber(Text, PageCount);
    return {page, page};
  }
  const std::string_view a = Text.substr(0, dash);
  const std::string_view b = Text.substr(dash + 1);
  if (a.empty() && b.empty()) throw EUsageError("empty page range " + Quoted(Text));
  if (PageCount < 1) throw Exception("the document has no pages");
  TPageSpan span{0, PageCount - 1};
  if (!a.empty()) span.First = ParsePageNumber(a, PageCount);
  if (!b.empty()) span.Last = ParsePageNumber(b, PageCount);
  if (span.Last < span.First)
    throw EUsageError("page range " + Quoted(Text) + " ends before it begins");
  return span;
}

}  // namespace corvane::cli

/*
 * Provides trimming, ASCII case folding, case-insensitive comparison and search, and strict number
 * parsing built on std::from_chars. TrimView does the trimming for Trim, IsBlank and ParseDecimal.
 * SameTextIgnoringCase is the comparison behind the prefix and search helpers.
 */
#include "base/text.h"

#include <charconv>

namespace base {

namespace {

bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string_view TrimView(std::string_view text) {
  size_t first = 0;
  while (first < text.size() && IsBlankChar(text[first])) ++first;
  size_t last = text.size();
  while (last > first && IsBlankChar(text[last - 1])) --last;
  // All-blank input ends with first equal to last, giving an empty view.
  return text.substr(first, last - first);
}

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

bool IsBlank(std::string_view text) { return TrimView(text).empty(); }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = LowerAscii(c);
  return result;
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = UpperAscii(c);
  return result;
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameTextIgnoringCase(text.substr(0, prefix.size()), prefix);
}

size_t FindIgnoringCase(std::string_view text, std::string_view needle, size_t from) {
  // A from past the last possible start also yields npos. An empty needle matches at from when
  // from is at most the text's size.
  if (needle.size() > text.size()) return std::string_view::npos;
  for (size_t at = from; at + needle.size() <= text.size(); ++at)
    if (SameTextIgnoringCase(text.substr(at, needle.size()), needle)) return at;
  return std::string_view::npos;
}

std::optional<long long> ParseDecimal(std::string_view text) {
  std::string_view digits = TrimView(text);
  // from_chars accepts "-" but not "+", so a "+" is stripped here and "+-5" is refused. For
  // example " +42 " gives 42.
  if (!digits.empty() && digits.front() == '+') {
    digits.remove_prefix(1);
    if (!digits.empty() && digits.front() == '-') return std::nullopt;
  }
  if (digits.empty()) return std::nullopt;
  long long value = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Trailing characters, as in "12x", and values beyond long long both give nothing.
  if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::optional<double> ParseNumber(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  const size_t start = at;
  const auto digits = [&] {
    const size_t from = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return at > from;
  };
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  // Digits are required before a ".", so ".5" fails, and "5." fails at the fraction. "-1.5e+3"
  // passes every step.
  if (!digits()) return std::nullopt;
  if (at < text.size() && text[at] == '.') {
    ++at;
    if (!digits()) return std::nullopt;
  }
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (!digits()) return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;
  // from_chars takes no leading "+".
  std::string_view number = text.substr(start);
  // number is never empty here, since at least one digit was read.
  if (number.front() == '+') number.remove_prefix(1);
  double value = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  // An out-of-range value such as "1e999" gives nothing.
  if (result.ec != std::errc()) return std::nullopt;
  return value;
}

}  // namespace base

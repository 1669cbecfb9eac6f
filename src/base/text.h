#pragma once

// Small text helpers shared by every layer. Case is folded for ASCII letters only, so the
// result never depends on the locale the program runs in.

#include <optional>
#include <string>
#include <string_view>

namespace base {

// The text without leading and trailing blanks (spaces, tabs, line breaks).
std::string Trim(std::string_view text);
std::string_view TrimView(std::string_view text);
bool IsBlank(std::string_view text);

char LowerAscii(char c);
std::string LowerCase(std::string_view text);
std::string UpperCase(std::string_view text);

bool SameTextIgnoringCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);
// Where needle first occurs in text at or after from, letters matched without regard to case;
// npos when it does not.
size_t FindIgnoringCase(std::string_view text, std::string_view needle, size_t from = 0);

// A whole decimal integer with an optional sign and surrounding blanks; nothing otherwise.
std::optional<long long> ParseDecimal(std::string_view text);
// A number as a user types one into a calculation: optional leading blanks, an optional sign,
// digits with an optional "." and fraction digits, an optional exponent; nothing else.
std::optional<double> ParseNumber(std::string_view text);

}  // namespace base

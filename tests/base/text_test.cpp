// The text helpers every layer uses: trimming, case folding and the decimal reader.

#include "base/text.h"

#include <gtest/gtest.h>

namespace {

TEST(Text, TrimAndBlank) {
  // Trim strips spaces, tabs, CR and LF from both ends only, so the inner space of "a b" stays;
  // all-whitespace and empty input both give "".
  EXPECT_EQ(base::Trim(" \t a b \r\n"), "a b");
  EXPECT_EQ(base::Trim(" \t\r\n"), "");
  EXPECT_EQ(base::Trim(""), "");
  EXPECT_TRUE(base::IsBlank(" \t\r\n"));
  EXPECT_FALSE(base::IsBlank(" x "));
}

TEST(Text, CaseIsFoldedForAsciiLettersOnly) {
  EXPECT_TRUE(base::SameTextIgnoringCase("Connection1", "cONNECTION1"));
  // Texts of different lengths never match, even when one is a prefix of the other.
  EXPECT_FALSE(base::SameTextIgnoringCase("abc", "abcd"));
  // Bytes of UTF-8 text are compared as they stand, whatever the locale.
  EXPECT_FALSE(base::SameTextIgnoringCase("\xC3\x89", "\xC3\xA9"));
  // LowerCase changes only the ASCII letters; the two non-ASCII bytes come back unchanged.
  EXPECT_EQ(base::LowerCase("MSOLAP.3 \xC3\x89"), "msolap.3 \xC3\x89");
  EXPECT_EQ(base::UpperCase("members_x"), "MEMBERS_X");
  EXPECT_TRUE(base::StartsWithIgnoringCase("HTTPS://host", "https://"));
  // A text shorter than the prefix gives false.
  EXPECT_FALSE(base::StartsWithIgnoringCase("http", "https://"));
}

TEST(Text, FindIgnoringCase) {
  EXPECT_EQ(base::FindIgnoringCase("[measures].[A]+[MEASURES].[B]", "[Measures]."), 0u);
  // The third argument is where the search starts: from 1 the match at 0 is skipped, and the
  // upper-case copy is found at 15, just after the 15 characters of "[measures].[A]+".
  EXPECT_EQ(base::FindIgnoringCase("[measures].[A]+[MEASURES].[B]", "[Measures].", 1), 15u);
  // A needle longer than the text gives npos.
  EXPECT_EQ(base::FindIgnoringCase("abc", "abcd"), std::string_view::npos);
  EXPECT_EQ(base::FindIgnoringCase("abc", "x"), std::string_view::npos);
}

TEST(Text, ParseDecimal) {
  // ParseDecimal allows surrounding spaces and one sign, rejects trailing non-digits, and gives
  // nullopt for a value beyond the range of long long.
  const std::pair<const char*, std::optional<long long>> cases[] = {
      {" 42 ", 42}, {"-7", -7}, {"+7", 7}, {"+-7", std::nullopt}, {"", std::nullopt},
      {"4x", std::nullopt}, {"99999999999999999999", std::nullopt},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(base::ParseDecimal(text), value) << text;
}

TEST(Text, ParseNumber) {
  // Unlike ParseDecimal, ParseNumber accepts leading spaces but not trailing ones ("3 "). It needs
  // digits on both sides of a dot and after an exponent, takes no comma, and gives nullopt when
  // "1e400" overflows a double.
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"2.5", 2.5},         {"  -0.0", 0.0},         {"+4", 4},
      {"1e3", 1000},        {"2E-1", 0.2},           {"", std::nullopt},
      {" ", std::nullopt},  {"abc", std::nullopt},   {"1.", std::nullopt},
      {".5", std::nullopt}, {"1e", std::nullopt},    {"3 ", std::nullopt},
      {"1,5", std::nullopt}, {"--1", std::nullopt},  {"1e400", std::nullopt},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(base::ParseNumber(text), value) << text;
}

}  // namespace

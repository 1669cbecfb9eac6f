// Unique names whose names hold "]", written "]]", read as a whole in every helper.

#include "base/unique_name.h"

#include <gtest/gtest.h>

namespace {

TEST(UniqueName, QuoteAndSplitReadEachOther) {
  // QuoteName doubles each "]" inside the name and wraps the result in brackets, so "]" becomes
  // "[]]]".
  EXPECT_EQ(base::QuoteName("X]Y"), "[X]]Y]");
  EXPECT_EQ(base::QuoteName("]"), "[]]]");
  const std::vector<std::string> names = {"X]Y", "A]B", "]", "plain"};
  std::string unique_name;
  for (const std::string& name : names)
    unique_name += (unique_name.empty() ? "" : ".") + base::QuoteName(name);
  // Joining the quoted names with dots and splitting gives the names back, so a doubled "]" is
  // never taken as the end of a part.
  EXPECT_EQ(base::SplitUniqueName(unique_name), names);
  // Rejected: empty text, a bare name, an unclosed bracket, text after a closing bracket, a
  // trailing dot, and "[A]]", whose last "]" is escaped so the name never closes.
  for (const char* bad : {"", "Store", "[Store", "[Store]x", "[Store].", "[A]]"})
    EXPECT_FALSE(base::SplitUniqueName(bad)) << bad;
}

TEST(UniqueName, PartsOfANameWithBrackets) {
  struct Case {
    const char* unique_name;
    const char* dimension;
    const char* first_name;
    const char* two_parts;
    const char* last_name;
    const char* without_last;
  };
  // A leading "{" is skipped when picking parts but kept by WithoutLastPart. A "&" before a key is
  // not part of the last name. Text with no complete bracketed part has no leading parts, and its
  // last name is the text without brackets.
  const Case cases[] = {
      {"[Store].[USA].[CA]", "[Store]", "Store", "[Store].[USA]", "CA", "[Store].[USA]"},
      {"[X]]Y].[A]]B]", "[X]]Y]", "X]Y", "[X]]Y].[A]]B]", "A]B", "[X]]Y]"},
      {"[X]]Y]", "[X]]Y]", "X]Y", "[X]]Y]", "X]Y", "[X]]Y]"},
      {"{[X]]Y].[All]}", "[X]]Y]", "X]Y", "[X]]Y].[All]", "All", "{[X]]Y]"},
      {"[Time].&[2025]", "[Time]", "Time", "[Time]", "2025", "[Time]"},
      {"Store", "", "", "", "Store", "Store"},
      {"[Store", "", "", "", "Store", "[Store"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base::LeadingParts(c.unique_name, 1), c.dimension) << c.unique_name;
    EXPECT_EQ(base::FirstName(c.unique_name), c.first_name) << c.unique_name;
    EXPECT_EQ(base::LeadingParts(c.unique_name, 2), c.two_parts) << c.unique_name;
    EXPECT_EQ(base::LastName(c.unique_name), c.last_name) << c.unique_name;
    EXPECT_EQ(base::WithoutLastPart(c.unique_name), c.without_last) << c.unique_name;
  }
  // The result is the index just past the closing bracket. In "[A]]B]" the pair at 2–3 is an
  // escaped "]", so the name closes at 5 and the result is 6.
  EXPECT_EQ(base::BracketedNameEnd("[A]]B].[C]", 0), 6u);
  EXPECT_EQ(base::BracketedNameEnd("[A]]", 0), std::string_view::npos);
}

}  // namespace

// Slicer combinations and the drill-through statements made from them.

#include <gtest/gtest.h>

#include "query/drillthrough_query.h"
#include "query/filter_list.h"

namespace {

// Calls NextCombination calls times and keeps every result, so passing one more than
// CombinationCount shows what follows the last combination.
std::vector<std::string> AllCombinations(TFilterList& filters, int calls) {
  std::vector<std::string> combinations;
  for (int i = 0; i < calls; ++i)
    combinations.push_back(filters.NextCombination());
  return combinations;
}

// Only consecutive entries of one dimension form a filter, and CombinationCount is the product of
// the filters' sizes. The first filter varies fastest and the sequence wraps to the start: in "two
// by two" the calls give a1b1, a2b1, a1b2, a2b2, then a1b1 again. An empty slicer has no filters
// but still counts one combination, the empty string.
TEST(FilterList, EnumeratesEveryCombinationFirstFilterFastest) {
  struct Case {
    const char* name;
    std::vector<std::string> slicer;
    int filters;
    int combinations;
    std::vector<std::string> first_calls;  // CombinationCount + 1 calls
  };
  const Case cases[] = {
      {"two of one dimension, one of another",
       {"[A].[a1]", "[A].[a2]", "[B].[b1]"},
       2,
       2,
       {"[A].[a1],[B].[b1]", "[A].[a2],[B].[b1]", "[A].[a1],[B].[b1]"}},
      {"only consecutive entries group",
       {"[A].[a1]", "[B].[b1]", "[A].[a2]"},
       3,
       1,
       {"[A].[a1],[B].[b1],[A].[a2]", "[A].[a1],[B].[b1],[A].[a2]"}},
      {"empty slicer", {}, 0, 1, {"", ""}},
      {"two by two",
       {"[A].[a1]", "[A].[a2]", "[B].[b1]", "[B].[b2]"},
       2,
       4,
       {"[A].[a1],[B].[b1]", "[A].[a2],[B].[b1]", "[A].[a1],[B].[b2]", "[A].[a2],[B].[b2]",
        "[A].[a1],[B].[b1]"}},
  };
  for (const auto& c : cases) {
    TFilterList filters;
    filters.LoadFilters(c.slicer);
    EXPECT_EQ(filters.Count(), c.filters) << c.name;
    EXPECT_EQ(filters.CombinationCount(), c.combinations) << c.name;
    EXPECT_EQ(AllCombinations(filters, c.combinations + 1), c.first_calls) << c.name;
  }
}

// Entries for a slicer of `dimensions` dimensions with `members` members each.
std::vector<std::string> WideSlicer(int dimensions, int members) {
  // Each dimension's members are consecutive, so each dimension is one filter; WideSlicer(2, 2)
  // gives [D0].[m0], [D0].[m1], [D1].[m0], [D1].[m1].
  std::vector<std::string> entries;
  for (int d = 0; d < dimensions; ++d)
    for (int m = 0; m < members; ++m)
      entries.push_back("[D" + std::to_string(d) + "].[m" + std::to_string(m) + "]");
  return entries;
}

// The count is 64-bit: 2000^3 = 8,000,000,000 is above the int range, and 1000^7 = 10^21 is above
// the uint64_t range, where the count stops at UINT64_MAX instead of wrapping.
TEST(FilterList, CountsCombinationsBeyondTheIntegerRange) {
  struct Case {
    int dimensions;
    int members;
    uint64_t combinations;
  };
  const Case cases[] = {
      {3, 2000, 8'000'000'000},  // past 2^31
      {7, 1000, UINT64_MAX},     // 10^21, past 2^64: stays at the largest value
  };
  for (const auto& c : cases) {
    TFilterList filters;
    filters.LoadFilters(WideSlicer(c.dimensions, c.members));
    EXPECT_EQ(filters.CombinationCount(), c.combinations) << c.dimensions << "x" << c.members;
  }
}

// DimensionName is stored without brackets. The first call moves past [Store].[USA]; without
// ResetIndexes the next call would start at [Store].[Canada].
TEST(FilterList, ResetStartsAgainAndFiltersKeepTheirMembers) {
  TFilterList filters;
  filters.LoadFilters({"[Store].[USA]", "[Store].[Canada]", "[Gender].[F]"});
  EXPECT_EQ(filters.GetFilter(0).DimensionName, "Store");
  EXPECT_EQ(filters.GetFilter(0).Members,
            (std::vector<std::string>{"[Store].[USA]", "[Store].[Canada]"}));
  filters.NextCombination();
  filters.ResetIndexes();
  EXPECT_EQ(filters.NextCombination(), "[Store].[USA],[Gender].[F]");
}

// A value of -1 for MaximumRows or FirstRowSet leaves that clause out; axes are numbered from 0 in
// the order of AxisMembers and joined by a bare comma; with no axis member the SELECT list is
// empty, leaving two spaces. With no filters there is exactly one statement and no WHERE.
TEST(DrillthroughQuery, Statements) {
  struct Case {
    const char* name;
    std::vector<std::string> axis_members;
    int maximum_rows;
    int first_row_set;
    std::string statement;
  };
  const Case cases[] = {
      {"two axis members",
       {"[Store].[USA]", "[Measures].[Unit Sales]"},
       -1,
       -1,
       "DRILLTHROUGH SELECT {[Store].[USA]} ON 0,{[Measures].[Unit Sales]} ON 1 FROM [Sales]"},
      {"row limits",
       {"[Store].[USA]"},
       100,
       2,
       "DRILLTHROUGH MAXROWS 100 FIRSTROWSET 2 SELECT {[Store].[USA]} ON 0 FROM [Sales]"},
      {"no axis member", {}, 5, -1, "DRILLTHROUGH MAXROWS 5 SELECT  FROM [Sales]"},
  };
  for (const auto& c : cases) {
    TDrillthroughQuery query;
    query.CubeName = "Sales";
    query.AxisMembers = c.axis_members;
    query.MaximumRows = c.maximum_rows;
    query.FirstRowSet = c.first_row_set;
    EXPECT_EQ(query.StatementCount(), 1) << c.name;
    EXPECT_EQ(query.BuildStatement(), c.statement) << c.name;
  }
}

// Each BuildStatement call moves to the next slicer combination, so two calls give the F then M
// statements. Clear resets the cube name, axis members and MaximumRows but keeps Filters, so
// StatementCount is still 2.
TEST(DrillthroughQuery, OneStatementPerSlicerCombination) {
  TDrillthroughQuery query;
  query.CubeName = "Sales";
  query.AxisMembers = {"[Store].[USA]"};
  query.Filters.LoadFilters({"[Gender].[F]", "[Gender].[M]"});
  EXPECT_EQ(query.StatementCount(), 2);
  EXPECT_EQ(query.BuildStatement(),
            "DRILLTHROUGH SELECT {[Store].[USA]} ON 0 FROM [Sales] WHERE ([Gender].[F])");
  EXPECT_EQ(query.BuildStatement(),
            "DRILLTHROUGH SELECT {[Store].[USA]} ON 0 FROM [Sales] WHERE ([Gender].[M])");
  query.Clear();
  EXPECT_EQ(query.CubeName, "");
  EXPECT_TRUE(query.AxisMembers.empty());
  EXPECT_EQ(query.MaximumRows, -1);
  EXPECT_EQ(query.StatementCount(), 2);  // the filters stay
}

// StatementCount throws TooManyDrillthroughStatements above 1000 combinations: 1x1000 and 3x10
// make exactly 1000 and pass, 2x32 makes 1024 and is refused. The message gives the count, or
// "more than" the largest value once the count has saturated.
TEST(DrillthroughQuery, RefusesMoreStatementsThanTheLimit) {
  struct Case {
    int dimensions;
    int members;
    const char* refusal;  // empty: accepted
  };
  const Case cases[] = {
      {1, 1000, ""},
      {3, 10, ""},
      {2, 32, "filter members, 1024 in all; at most 1000 are run."},
      {3, 2000, "filter members, 8000000000 in all;"},
      {7, 1000, "filter members, more than 18446744073709551615 in all;"},
  };
  for (const auto& c : cases) {
    TDrillthroughQuery query;
    query.Filters.LoadFilters(WideSlicer(c.dimensions, c.members));
    if (std::string(c.refusal).empty()) {
      // An accepted count is at most 1000, so the cast to int cannot overflow.
      EXPECT_EQ(query.StatementCount(), static_cast<int>(query.Filters.CombinationCount()));
      continue;
    }
    try {
      query.StatementCount();
      // Reached only if StatementCount did not throw.
      ADD_FAILURE() << c.dimensions << "x" << c.members << " was not refused";
    } catch (const TooManyDrillthroughStatements& error) {
      EXPECT_NE(std::string(error.what()).find(c.refusal), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find("Tick fewer members in the filters"),
                std::string::npos);
    }
  }
}

}  // namespace

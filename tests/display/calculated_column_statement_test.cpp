/*
 * Checks how TCalculatedColumnBuilder writes the MDX statement of a calculated column from its
 * kind, grouping, value location, selected columns and their measures. It also checks how
 * TColumnSelectionList and TCalculatedColumns name, find, copy and remove columns. MakeColumn
 * turns a table row into a builder with the number 10, the row set {[Store].[USA]} and the cube
 * [Sales], so expected statements differ only between WITH and SELECT. Selections without members
 * give plain measure arithmetic; selections with year members become named sets summed over their
 * measure.
 */
#include <gtest/gtest.h>

#include "display/calculated_column_builder.h"
#include "display/calculated_columns.h"

namespace {

// One selected column: its group index and the members that pick it out; no members means it
// differs only by measure.
struct Selection {
  int group;
  std::vector<std::string> members;
};

// The kind is a raw number so that values beyond the named kinds can be tested.
struct StatementCase {
  const char* name;
  uint8_t kind;
  TGroupingType grouping;
  TValueLocation location;
  std::vector<Selection> selections;
  std::vector<std::string> measures;
  // The kind's definitions between "WITH " and " SELECT"; empty: no statement can be formed.
  std::string definitions;
};

const std::string A = "[Measures].[A]";
const std::string B = "[Measures].[B]";
// Two selected columns that differ only by their measure.
const std::vector<Selection> kByMeasure = {{0, {}}, {1, {}}};
// Two selected columns of two years.
const std::vector<Selection> kByYear = {{0, {"[Time].[1997]"}}, {1, {"[Time].[1998]"}}};
// Set names follow the group indices 0 and 1.
const std::string kYearSets =
    " set [set0] as '{{[Time].[1997]}}'  set [set1] as '{{[Time].[1998]}}' ";
// Some kinds number their sets from 1, so here [set2] holds the second year.
const std::string kYearPair =
    " set [set1] as '{{[Time].[1997]}}'  set [set2] as '{{[Time].[1998]}}' ";
const std::string S0 = "Sum([set0], [Measures].[A])";
const std::string S1 = "Sum([set1], [Measures].[A])";
// Sums over [set2], the second year in kYearPair's numbering.
const std::string SumB = "Sum([set2], [Measures].[A])";

// Selections are appended in order, so each one's position matches its measure's position in
// Measures.
std::unique_ptr<TCalculatedColumnBuilder> MakeColumn(const StatementCase& c) {
  auto column = std::make_unique<TCalculatedColumnBuilder>();
  column->CalculationType = c.kind;
  column->GroupingType = c.grouping;
  column->ValueLocation = c.location;
  // The constant used whenever the value location places a number before or after the selections.
  column->CalculationValue = "10";
  for (const Selection& s : c.selections) {
    TColumnSelection& selection = column->ColumnSelections.Add();
    selection.GroupIndex = s.group;
    selection.Members = s.members;
  }
  column->Measures = c.measures;
  column->RowSetMDX = "{[Store].[USA]}";
  column->CubeName = "[Sales]";
  return column;
}

// Kind 40 composes like add. Variance and growth subtract the first selection from the second.
// Division guards a zero divisor with iif giving 0, and percent kinds add a Percent format. A
// measure list shorter than the selections, or selections with unequal member counts, yield no
// statement.
TEST(CalculatedColumnStatement, EveryKindComposesItsMember) {
  const std::string m = "member [Measures].[calc] as '";
  const std::string pct = ", FORMAT_STRING = 'Percent'";
  const StatementCase cases[] = {
      {"add", ckAdd, gtSelection1First, vlNone, kByMeasure, {A, B}, m + A + " + " + B + "'"},
      {"add, number first", ckAdd, gtNumberThenSelections, vlBefore, kByMeasure, {A, B},
       m + "10 + " + A + " + " + B + "'"},
      {"a kind beyond 15 adds", 40, gtSelection1First, vlNone, kByMeasure, {A, B},
       m + A + " + " + B + "'"},
      {"subtract", ckSubtract, gtSelection1First, vlNone, kByMeasure, {A, B},
       m + A + " - " + B + "'"},
      {"subtract, second first", ckSubtract, gtSelection2First, vlNone, kByMeasure, {A, B},
       m + B + " - " + A + "'"},
      {"subtract a number from the sum", ckSubtract, gtSelectionsThenNumber, vlAfter, kByMeasure,
       {A, B}, m + "(" + A + " + " + B + ") - 10'"},
      {"subtract the sum from a number", ckSubtract, gtNumberThenSelections, vlBefore, kByMeasure,
       {A, B}, m + "10 - (" + A + " + " + B + ")'"},
      {"multiply", ckMultiply, gtSelection1First, vlNone, kByMeasure, {A, B},
       m + A + " * " + B + "'"},
      {"divide", ckDivide, gtSelection1First, vlNone, kByMeasure, {A, B},
       m + "iif (" + B + " = 0.0,  0,  " + A + " / " + B + ")'"},
      {"divide, second first", ckDivide, gtSelection2First, vlNone, kByMeasure, {A, B},
       m + "iif (" + A + " = 0.0,  0,  " + B + " / " + A + ")'"},
      {"divide by a number", ckDivide, gtSelectionsThenNumber, vlAfter, kByMeasure, {A, B},
       m + "iif (10 = 0.0,  0,  (" + A + "+" + B + ") / 10)'"},
      {"percent", ckPercent, gtSelection1First, vlNone, kByMeasure, {A, B},
       m + "iif (" + B + " = 0.0,  0,  " + A + " / " + B + ")'" + pct},
      {"maximum", ckMaximum, gtAllGrouped, vlNone, kByMeasure, {A, B},
       m + " Max({" + A + ", " + B + "})'"},
      {"standard deviation", ckStandardDeviation, gtAllGrouped, vlNone, kByMeasure, {A, B},
       m + " StDev({" + A + ", " + B + "})'"},
      {"variance", ckVariance, gtSelection1First, vlNone, kByMeasure, {A, B},
       m + B + " - " + A + "'"},
      {"growth is variance", ckGrowth, gtSelection1First, vlNone, kByMeasure, {A, B},
       m + B + " - " + A + "'"},
      {"percent variance", ckPercentVariance, gtSelection1First, vlNone, kByMeasure, {A, B},
       m + "IIF(" + A + "=0.0, 0, (" + B + " -" + A + ") /" + A + " )'" + pct},
      {"percent growth is percent variance", ckPercentGrowth, gtSelection1First, vlNone,
       kByMeasure, {A, B}, m + "IIF(" + A + "=0.0, 0, (" + B + " -" + A + ") /" + A + " )'" + pct},
      {"add over two years", ckAdd, gtSelection1First, vlNone, kByYear, {A, A},
       kYearSets + m + S0 + " + " + S1 + "'"},
      {"multiply two years by a number", ckMultiply, gtSelectionsThenNumber, vlAfter, kByYear,
       {A, A}, kYearSets + m + "(" + S0 + " + " + S1 + ") * 10'"},
      {"subtract the second year", ckSubtract, gtSelection1First, vlNone, kByYear, {A, A},
       kYearPair + m + S1 + " - " + SumB + " '"},
      {"divide two years", ckDivide, gtSelection1First, vlNone, kByYear, {A, A},
       kYearSets + "member [Measures].[calc] as 'IIF((" + S1 + " )=0.0, 0, " + S0 + " / " + S1 +
           ")'"},
      {"divide two years, the second first", ckDivide, gtSelection2First, vlNone, kByYear,
       {A, A},
       " set [set1] as '{{[Time].[1998]}}'  set [set0] as '{{[Time].[1997]}}' "
       "member [Measures].[calc] as 'IIF((" + S0 + " )=0.0, 0, " + S1 + " / " + S0 + " )'"},
      {"subtract the first year from the second", ckSubtract, gtSelection2First, vlNone, kByYear,
       {A, A}, kYearPair + m + SumB + " - " + S1 + " '"},
      {"growth over two years", ckGrowth, gtSelection1First, vlNone, kByYear, {A, A},
       kYearPair + m + SumB + " - " + S1 + " '"},
      {"percent growth over two years", ckPercentGrowth, gtSelection1First, vlNone, kByYear,
       {A, A},
       kYearPair + m + "(IIF(" + S1 + "=0.0, 0, (" + SumB + " - " + S1 + ") / " + S1 + ") )'" +
           pct},
      {"maximum over two years", ckMaximum, gtAllGrouped, vlNone, kByYear, {A, A},
       " set [set0] as '{([Time].[1997], " + A + "), ([Time].[1998], " + A + ")}' " + m +
           " Max([set0])'"},
      {"a selected column without a measure of its own", ckAdd, gtSelection1First, vlNone,
       kByYear, {A}, ""},
      {"selections of unequal member counts", ckAverage, gtAllGrouped, vlNone,
       {{0, {"[Time].[1997]", "[Store].[USA]"}}, {1, {"[Time].[1998]"}}}, {A, A}, ""},
  };
  for (const StatementCase& c : cases) {
    const std::optional<std::string> statement = MakeColumn(c)->BuildStatement();
    // An empty definitions string expects no value at all, not an empty statement.
    if (c.definitions.empty()) {
      EXPECT_FALSE(statement) << c.name;
      continue;
    }
    ASSERT_TRUE(statement) << c.name;
    EXPECT_EQ(*statement, "WITH " + c.definitions +
                              " SELECT {[Measures].[calc]} on COLUMNS,  {{[Store].[USA]}} on ROWS "
                              " from [Sales]")
        << c.name;
  }
}

TEST(CalculatedColumnStatement, RunsTheQuerysWithClauseAndSlicer) {
  auto column = MakeColumn({"", ckAdd, gtSelection1First, vlNone, kByMeasure, {A, B}, ""});
  column->AdditionalWithClause = "member [Measures].[P_CM] as '1' ";
  column->AdditionalWhereClause = "[Store].[Tellux_Vovizad_Filter_Set2]";
  // The extra WITH text goes before the calc member, and the extra where text becomes a
  // parenthesised WHERE slicer.
  EXPECT_EQ(*column->BuildStatement(),
            "WITH member [Measures].[P_CM] as '1' member [Measures].[calc] as '" + A + " + " + B +
                "' SELECT {[Measures].[calc]} on COLUMNS,  {{[Store].[USA]}} on ROWS  from [Sales]"
                " WHERE ([Store].[Tellux_Vovizad_Filter_Set2])");
  // Set MeasureCalculation leads the statement in place of "WITH " and the extra with text, so the
  // P_CM member no longer comes first.
  column->MeasureCalculation = "WITH member [Measures].[Q] as '2' ";
  EXPECT_TRUE(column->BuildStatement()->starts_with(
      "WITH member [Measures].[Q] as '2' member [Measures].[calc]"));
}

// With one column every caption part shows; once two columns share "Unit Sales" and "1997" only Q1
// and Q2 remain. SetText gives {} for no members and crosses two members as {{a} * {b}}.
TEST(ColumnSelections, DisplayNamesKeepThePartsThatTellColumnsApart) {
  TColumnSelectionList list;
  list.Add().CaptionParts = {"Unit Sales", "1997", "Q1"};
  EXPECT_EQ(list.DisplayName(0), "Unit Sales 1997 Q1");
  list.Add().CaptionParts = {"Unit Sales", "1997", "Q2"};
  EXPECT_EQ(list.DisplayName(0), "Q1");
  EXPECT_EQ(list.DisplayName(1), "Q2");
  EXPECT_EQ(list.Item(0).SetText(), "{}");
  list.Item(0).Members = {"[Time].[1997]", "[Store].[USA]"};
  EXPECT_EQ(list.Item(0).SetText(), "{{[Time].[1997]} * {[Store].[USA]}}");
}

// The four columns cover a plain kind, percent-of-display, maximum and rank; only the sum and the
// maximum count as plain columns.
TEST(CalculatedColumns, RemovingByCaptionTakesRankAndPercentOfDisplayAlong) {
  TCalculatedColumns columns;
  for (const auto& [caption, kind] : std::vector<std::pair<std::string, uint8_t>>{
           {"Sum", ckAdd}, {"Unit Sales as %", ckPercentOfDisplay}, {"Max", ckMaximum},
           {"Rank Unit Sales", ckRank}}) {
    auto column = std::make_unique<TCalculatedColumnBuilder>();
    column->Caption = caption;
    column->CalculationType = kind;
    columns.Add(std::move(column));
  }
  EXPECT_TRUE(columns.HasRank());
  EXPECT_EQ(columns.CountPlainColumns(), 2);
  EXPECT_EQ(columns.FindByCaption("Max"), &columns.Item(2));
  // Caption lookup is case-sensitive.
  EXPECT_EQ(columns.FindByCaption("max"), nullptr);

  TCalculatedColumns copy;
  copy.CopyFrom(columns);
  ASSERT_EQ(copy.Count(), 4);
  // Copies get their own Cellset and no CellLookup.
  EXPECT_NE(copy.Item(0).Cellset, columns.Item(0).Cellset);
  EXPECT_FALSE(copy.Item(0).CellLookup);

  // Removing Sum also drops the percent-of-display and rank columns, leaving only Max.
  columns.RemoveByCaption("Sum");
  ASSERT_EQ(columns.Count(), 1);
  EXPECT_EQ(columns.Item(0).Caption, "Max");
  // An empty caption matches no column yet still drops those two kinds, leaving 2 columns and no
  // rank.
  copy.RemoveByCaption("");
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_FALSE(copy.HasRank());
  EXPECT_EQ(copy.Clone()->Count(), 2);
}

}  // namespace

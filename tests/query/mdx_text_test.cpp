// The exact statement text of a query state: spacing, braces, set and member names and the
// numbering of slicer groups. Hierarchies are named from the sample cube.

#include <vector>

#include "query_fixture.h"

namespace {

// Pins the exact text the builder writes for a query state by loading row, column, measure, slicer
// and calculated-measure lists into the sample-cube fixture and comparing BuildMDX, the MDX field
// and ComposeStatement with literal strings. Each StatementCase is one state with its expected
// returned text, and StatementText::Load writes a case into the builder before each check. The
// returned texts and the validation form are also executed against the sample cube, so every
// expected string must be a statement that cube accepts. Relative time periods are stored straight
// into the builder's period list, and the plain-text view description is checked on its own.
struct StatementCase {
  const char* name;
  TEntryList rows;
  TEntryList columns;
  TEntryList measures;
  TEntryList filters;
  std::vector<std::shared_ptr<TCalculatedMeasure>> calculated;
  std::string returned;
};

// Measure unique names shared by most cases; kUnits is the measure every statement here lists
// first.
const std::string kUnits = "[Measures].[Unit Sales]";
const std::string kSales = "[Measures].[Store Sales]";

// Built afresh on each call, so no test can change another's cases. The expected texts start with
// a space, separate WITH clauses by two spaces, brace one hierarchy's entries as a single set, and
// crossjoin several hierarchies with * inside one outer pair of braces. With no row entries the
// ROWS axis is left out, while in every case here the COLUMNS axis is written, as {} when there
// are neither columns nor measures.
std::vector<StatementCase> StatementCases() {
  // The slicer numbers are pinned as written: one single-member group gets 2, two two-member
  // groups get 3 and 5. A visible calculated measure is appended after the listed measures with ",
  // " while listed entries are joined by a bare comma; one already listed is not added again, and
  // a division is wrapped in iif so a zero divisor gives 0.
  return {
      {"two members of one hierarchy on rows",
       {"[Store].[USA]", "[Store].[Canada]"},
       {},
       {kUnits},
       {},
       {},
       " SELECT {[Store].[USA],[Store].[Canada]} ON ROWS, {[Measures].[Unit Sales]} ON COLUMNS "
       "FROM [Sales]"},
      {"a second hierarchy on rows is crossjoined",
       {"[Store].[USA]", "[Store].[Canada]", "[Product].[Food]"},
       {},
       {kUnits},
       {},
       {},
       " SELECT {{[Store].[USA],[Store].[Canada]}*{[Product].[Food]}} ON ROWS, "
       "{[Measures].[Unit Sales]} ON COLUMNS FROM [Sales]"},
      {"two hierarchies of one dimension are two groups",
       {"[Time].[Calendar].[2023]", "[Time].[Weekly].[2023]"},
       {},
       {kUnits},
       {},
       {},
       " SELECT {{[Time].[Calendar].[2023]}*{[Time].[Weekly].[2023]}} ON ROWS, "
       "{[Measures].[Unit Sales]} ON COLUMNS FROM [Sales]"},
      {"measures are the innermost factor of the columns",
       {},
       {"[Time].[Calendar].[2023]", "[Time].[Calendar].[2024]"},
       {kUnits, kSales},
       {},
       {},
       " SELECT {{[Time].[Calendar].[2023],[Time].[Calendar].[2024]}*{[Measures].[Unit "
       "Sales],[Measures].[Store Sales]}} ON COLUMNS FROM [Sales]"},
      {"no columns and no measures",
       {"[Store].[USA]"},
       {},
       {},
       {},
       {},
       " SELECT {[Store].[USA]} ON ROWS, {} ON COLUMNS FROM [Sales]"},
      {"set expressions are written as entered",
       {"[Store].levels(0).members", "AddCalculatedMembers([Product].[Product Family].members)"},
       {"[Gender].[Female].Children"},
       {kUnits},
       {},
       {},
       " SELECT {{[Store].levels(0).members}*{AddCalculatedMembers([Product].[Product "
       "Family].members)}} ON ROWS, {{[Gender].[Female].Children}*{[Measures].[Unit Sales]}} ON "
       "COLUMNS FROM [Sales]"},
      {"one slicer member is a one-member set and its aggregate, numbered 2",
       {},
       {},
       {kUnits},
       {"[Store].[USA]"},
       {},
       " WITH  SET [StoreTellux_Vovizad_Slice_Name2] AS '{[Store].[USA]}'  MEMBER "
       "[Store].[Tellux_Vovizad_Filter_Set2] AS 'AGGREGATE([StoreTellux_Vovizad_Slice_Name2])'  "
       "SELECT {[Measures].[Unit Sales]} ON COLUMNS FROM [Sales] WHERE "
       "([Store].[Tellux_Vovizad_Filter_Set2])"},
      {"two slicer hierarchies of two members are numbered 3 and 5",
       {},
       {},
       {kUnits},
       {"[Store].[USA]", "[Store].[Canada]", "[Gender].[Female]", "[Gender].[Male]"},
       {},
       " WITH  SET [StoreTellux_Vovizad_Slice_Name3] AS '{[Store].[USA],[Store].[Canada]}'  SET "
       "[GenderTellux_Vovizad_Slice_Name5] AS '{[Gender].[Female],[Gender].[Male]}'  MEMBER "
       "[Store].[Tellux_Vovizad_Filter_Set3] AS 'AGGREGATE([StoreTellux_Vovizad_Slice_Name3])'  "
       "MEMBER [Gender].[Tellux_Vovizad_Filter_Set5] AS "
       "'AGGREGATE([GenderTellux_Vovizad_Slice_Name5])'  SELECT {[Measures].[Unit Sales]} ON "
       "COLUMNS FROM [Sales] WHERE "
       "([Store].[Tellux_Vovizad_Filter_Set3],[Gender].[Tellux_Vovizad_Filter_Set5])"},
      {"a slicer member of a dimension with several hierarchies names its hierarchy",
       {},
       {},
       {kUnits},
       {"[Time].[Weekly].[2024]"},
       {},
       " WITH  SET [TimeTellux_Vovizad_Slice_Name2] AS '{[Time].[Weekly].[2024]}'  MEMBER "
       "[Time].[Weekly].[Tellux_Vovizad_Filter_Set2] AS "
       "'AGGREGATE([TimeTellux_Vovizad_Slice_Name2])'  SELECT {[Measures].[Unit Sales]} ON "
       "COLUMNS FROM [Sales] WHERE ([Time].[Weekly].[Tellux_Vovizad_Filter_Set2])"},
      {"a visible calculated measure is defined and appended to the measures",
       {},
       {},
       {kUnits},
       {},
       {MeasureOfMeasures("Margin", "[Store Sales]", "-", "[Store Cost]")},
       " WITH MEMBER [Measures].[Margin] AS '[Store Sales] - [Store Cost]', FORMAT_STRING = "
       "'#,0.0###'  SELECT {[Measures].[Unit Sales], [Measures].[Margin]} ON COLUMNS FROM "
       "[Sales]"},
      {"a calculated measure already listed occurs once",
       {},
       {},
       {kUnits, "[Measures].[Margin]"},
       {},
       {MeasureOfMeasures("Margin", "[Store Sales]", "-", "[Store Cost]")},
       " WITH MEMBER [Measures].[Margin] AS '[Store Sales] - [Store Cost]', FORMAT_STRING = "
       "'#,0.0###'  SELECT {[Measures].[Unit Sales],[Measures].[Margin]} ON COLUMNS FROM "
       "[Sales]"},
      {"a hidden calculated measure is neither defined nor listed",
       {},
       {},
       {kUnits},
       {},
       {MeasureOfMeasures("Margin", "[Store Sales]", "-", "[Store Cost]", false)},
       " SELECT {[Measures].[Unit Sales]} ON COLUMNS FROM [Sales]"},
      {"slicer definitions come before calculated measures",
       {},
       {},
       {kUnits},
       {"[Gender].[Female]"},
       {MeasureOfMeasures("Ratio", "[Store Sales]", "/", "[Unit Sales]")},
       " WITH  SET [GenderTellux_Vovizad_Slice_Name2] AS '{[Gender].[Female]}'  MEMBER "
       "[Gender].[Tellux_Vovizad_Filter_Set2] AS 'AGGREGATE([GenderTellux_Vovizad_Slice_Name2])' "
       "MEMBER [Measures].[Ratio] AS 'iif([Unit Sales]=0.0, 0, [Store Sales] / [Unit Sales])', "
       "FORMAT_STRING = '#,0.0###'  SELECT {[Measures].[Unit Sales], [Measures].[Ratio]} ON "
       "COLUMNS FROM [Sales] WHERE ([Gender].[Tellux_Vovizad_Filter_Set2])"},
  };
}

// Fixture whose only addition is loading a whole StatementCase; it relies on SampleBuilderTest for
// the cube, builder and globals.
class StatementText : public SampleBuilderTest {
 protected:
  // Replaces all four entry lists and the calculated measures, so nothing from the previous case
  // in the same loop survives.
  void Load(const StatementCase& c) {
    LoadLists(c.rows, c.columns, c.measures, c.filters);
    // Without this clear, measures from earlier cases in one test would be added to every later
    // statement.
    builder_.CalcuatedMeasureList.Clear();
    for (const auto& measure : c.calculated)
      builder_.CalcuatedMeasureList.Add(measure);
  }
};

// Each case is checked four ways: the returned text, the copy kept in MDX, and that both the
// returned and the validation form run on the sample cube.
TEST_F(StatementText, ReturnedFormOfEachState) {
  for (const auto& c : StatementCases()) {
    Load(c);
    // An unchanged state is not executed: the text comes from the lists as they are.
    EXPECT_EQ(builder_.BuildMDX(), c.returned) << c.name;
    // BuildMDX also stores its result in MDX, so the field must equal the return value.
    EXPECT_EQ(builder_.MDX, c.returned) << c.name;
    // Both forms are statements the engine runs.
    EXPECT_NO_THROW(sample_.Execute(c.returned)) << c.name;
    // Only executability is checked here; the exact validation text is pinned by the next test.
    EXPECT_NO_THROW(
        sample_.Execute(builder_.ComposeStatement(TMDXBuilder::TStatementForm::Validation)))
        << c.name;
  }
}

// The validation form wraps each axis set in one more pair of braces than the returned form, e.g.
// {{{[Store].[USA]}*{[Product].[Food]}}} instead of {{...}}, and in the slicer case begins at WITH
// with no leading space.
TEST_F(StatementText, ValidationFormDiffersOnlyByWithAndBraces) {
  // The returned field of these StatementCase values is empty and unused; only the paired
  // validation text is compared.
  const std::pair<StatementCase, std::string> cases[] = {
      {{"rows and columns",
        {"[Store].[USA]", "[Product].[Food]"},
        {"[Gender].[Female]"},
        {kUnits},
        {},
        {},
        ""},
       " SELECT {{{[Store].[USA]}*{[Product].[Food]}}} ON ROWS, "
       "{{{[Gender].[Female]}*{[Measures].[Unit Sales]}}} ON COLUMNS FROM [Sales]"},
      {{"slicer", {"[Store].[USA]"}, {}, {kUnits}, {"[Gender].[Female]"}, {}, ""},
       "WITH  SET [GenderTellux_Vovizad_Slice_Name2] AS '{[Gender].[Female]}'  MEMBER "
       "[Gender].[Tellux_Vovizad_Filter_Set2] AS 'AGGREGATE([GenderTellux_Vovizad_Slice_Name2])' "
       " SELECT {{[Store].[USA]}} ON ROWS, {{[Measures].[Unit Sales]}} ON COLUMNS FROM [Sales] "
       "WHERE ([Gender].[Tellux_Vovizad_Filter_Set2])"},
  };
  for (const auto& [c, validation] : cases) {
    Load(c);
    EXPECT_EQ(builder_.ComposeStatement(TMDXBuilder::TStatementForm::Validation), validation)
        << c.name;
  }
}

// Current and last year of the Calendar hierarchy on rows yield two named sets and two calculated
// members in WITH; the sets share the same Tail(Filter(...)) expression and Last Year is then
// shifted back one year with ParallelPeriod.
TEST_F(StatementText, RelativeTimePeriodsOnRows) {
  using P = TCurrentTimeMDXBuilder;
  builder_.MeasuresMembers = {kUnits};
  builder_.CurrentTimeMDXBuilderList.Store(
      TimePeriod("[Time].[Calendar]", P::tpCurrentYear | P::tpLastYear, acRows));
  // The same definitions are expected whether or not the period members are already among the row
  // entries.
  const std::string with =
      " WITH  Set [Current Year Set0] as 'Tail(Filter([Time].[Calendar].[Year].Members, Not "
      "IsEmpty([Time].[Calendar].CurrentMember)),1)'  Set [Last Year Set0] as "
      "'Tail(Filter([Time].[Calendar].[Year].Members, Not "
      "IsEmpty([Time].[Calendar].CurrentMember)),1)'  MEMBER [Time].[Calendar].[Current Year] "
      "as 'Sum([Current Year Set0])' MEMBER [Time].[Calendar].[Last Year] as "
      "'ParallelPeriod([Time].[Calendar].[Year], 1, [Last Year Set0].item(0))'";
  // Before the first validation the periods are not in the rows yet: they are crossjoined.
  EXPECT_EQ(builder_.BuildMDX(),
            with +
                " SELECT {{[Time].[Calendar].[Last Year],[Time].[Calendar].[Current Year]}} ON "
                "ROWS, {[Measures].[Unit Sales]} ON COLUMNS FROM [Sales]");
  // After it they head their hierarchy's group.
  builder_.RowMembers = {"[Time].[Calendar].[Current Year]", "[Time].[Calendar].[Last Year]",
                         "[Store].[USA]"};
  // Although RowMembers lists Current Year before Last Year, the group is still written Last Year
  // first, and [Store].[USA] becomes a second crossjoined group.
  EXPECT_EQ(builder_.BuildMDX(),
            with +
                " SELECT {{[Time].[Calendar].[Last Year],[Time].[Calendar].[Current "
                "Year]}*{[Store].[USA]}} ON ROWS, {[Measures].[Unit Sales]} ON COLUMNS FROM "
                "[Sales]");
}

// Three period settings that add nothing: prior-year flags only, a month on the Weekly hierarchy,
// and no flags at all. The statement must match one built with no period stored.
TEST_F(StatementText, RelativeTimePeriodsThatWriteNothing) {
  using P = TCurrentTimeMDXBuilder;
  const std::pair<const char*, std::shared_ptr<TCurrentTimeMDXBuilder>> cases[] = {
      {"only prior-year periods",
       TimePeriod("[Time].[Calendar]", P::tpLastYearThisMonth | P::tpLastYearThisQuarter, acRows)},
      {"a period whose level the hierarchy lacks",
       TimePeriod("[Time].[Weekly]", P::tpCurrentMonth, acRows)},
      {"no period chosen", TimePeriod("[Time].[Calendar]", 0, acColumns)},
  };
  for (const auto& [name, period] : cases) {
    // Cleared before each Store so only this case's period is in the list.
    builder_.CurrentTimeMDXBuilderList.Clear();
    builder_.CurrentTimeMDXBuilderList.Store(period);
    builder_.RowMembers = {"[Store].[USA]"};
    builder_.MeasuresMembers = {kUnits};
    EXPECT_EQ(builder_.BuildMDX(),
              " SELECT {[Store].[USA]} ON ROWS, {[Measures].[Unit Sales]} ON COLUMNS FROM [Sales]")
        << name;
    // With no row entries the ROWS axis goes away entirely; the stored period does not create it.
    builder_.RowMembers.clear();
    EXPECT_EQ(builder_.BuildMDX(), " SELECT {[Measures].[Unit Sales]} ON COLUMNS FROM [Sales]")
        << name;
  }
}

// Two periods on columns from two hierarchies of [Time] become separate groups in the order
// stored, with the measures as the innermost factor, even though ColMembers is empty.
TEST_F(StatementText, RelativeTimePeriodsOnColumnsWithoutColumnEntries) {
  using P = TCurrentTimeMDXBuilder;
  builder_.MeasuresMembers = {kUnits};
  builder_.CurrentTimeMDXBuilderList.Store(
      TimePeriod("[Time].[Calendar]", P::tpCurrentMonth, acColumns));
  builder_.CurrentTimeMDXBuilderList.Store(
      TimePeriod("[Time].[Weekly]", P::tpCurrentWeek, acColumns));
  EXPECT_EQ(builder_.GetColumnsText(),
            "{{[Time].[Calendar].[Current Month]}*{[Time].[Weekly].[Current "
            "Week]}*{[Measures].[Unit Sales]}}");
}

// Sections come in the order measures, filters, columns, rows, each entry prefixed " -   " and
// ended by \r, later sections preceded by an empty \r line; lists left empty write no section, as
// the first expectation shows.
TEST_F(StatementText, ViewDescription) {
  builder_.MeasuresMembers = {kUnits};
  EXPECT_EQ(builder_.GetViewDescription(),
            "For Measures you are currently viewing: \r -   [Measures].[Unit Sales]\r");
  builder_.FilterMembers = {"[Gender].[Female]"};
  builder_.ColMembers = {"[Time].[Calendar].[2024]"};
  builder_.RowMembers = {"[Store].[USA]", "[Store].[Canada]"};
  EXPECT_EQ(builder_.GetViewDescription(),
            "For Measures you are currently viewing: \r -   [Measures].[Unit Sales]\r"
            "\rFilters which are limiting the current display:\r -   [Gender].[Female]\r"
            "\rIn Columns you are currently viewing:\r -   [Time].[Calendar].[2024]\r"
            "\rIn Rows you are currently viewing:\r -   [Store].[USA]\r -   [Store].[Canada]\r");
}

}  // namespace

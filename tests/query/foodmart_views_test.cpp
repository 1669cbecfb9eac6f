// Views a user builds on FoodMart 1997, run through the builder on the real engine; the
// figures are FoodMart's own.

#include <cmath>
#include <cstdio>

#include "query/drillthrough_query.h"
#include "query_fixture.h"

namespace {

using P = TCurrentTimeMDXBuilder;

// The cell values in ordinal order as numbers; NaN for an empty cell.
std::vector<double> Numbers(const adomd::Cellset& cellset) {
  // An empty cell becomes NaN, which compares unequal to everything, so views that may meet empty
  // cells go through CellTexts instead.
  std::vector<double> numbers;
  for (int64_t i = 0; i < cellset.CellCount(); ++i) {
    const auto value = cellset.ItemByOrdinal(i).Value();
    numbers.push_back(value.IsBlank() ? std::nan("") : value.ToDouble());
  }
  return numbers;
}

// Takes the member at position index of each tuple along the axis; the tests read axis 0 as
// columns and axis 1 as rows.
std::vector<std::string> Members(const adomd::Cellset& cellset, int axis, int index = 0) {
  std::vector<std::string> names;
  const auto positions = cellset.GetAxes()->Item(axis)->GetPositions();
  for (int p = 0; p < positions->Count(); ++p)
    names.push_back(positions->Item(p)->GetMembers()->Item(index)->UniqueName());
  return names;
}

class FoodMartViews : public ::testing::Test {
 protected:
  // The scripted interface goes into gUserInterface before the builder exists, so any prompt it
  // raises is recorded; the destructor resets the global.
  FoodMartViews() {
    auto prompts = std::make_unique<ScriptedUserInterface>();
    prompts_ = prompts.get();
    gUserInterface = std::move(prompts);
    builder_.SetCubeName("[Sales]");
    builder_.SetCube(foodmart_.Cube());
  }
  ~FoodMartViews() override { gUserInterface.reset(); }

  const adomd::Cellset& Show() {
    foodmart_.Execute(builder_.BuildMDX());
    return *foodmart_.ResultCellset();
  }

  ScriptedUserInterface* prompts_ = nullptr;
  // foodmart_ is declared before builder_, so it is constructed first and its address is valid
  // when the builder takes it.
  OpenTestCube foodmart_{FoodMartCubePath()};
  TMDXBuilder builder_{nullptr, &foodmart_};
};

TEST_F(FoodMartViews, FirstViewThenStoresByCountry) {
  // A new builder starts with Store's all member on rows.
  EXPECT_EQ(builder_.RowMembers, TEntryList{"[Store].[All Stores]"});
  EXPECT_EQ(Numbers(Show()), std::vector<double>{266773});

  // Expanding keeps the all member and adds its children, giving four rows; the all row and USA
  // hold the same total, so the other countries add nothing.
  builder_.ExpandMember("[Store].[All Stores]", acRows);
  const auto& grid = Show();
  EXPECT_EQ(Members(grid, 1), (std::vector<std::string>{"[Store].[All Stores]", "[Store].[Canada]",
                                                        "[Store].[Mexico]", "[Store].[USA]"}));
  const auto numbers = Numbers(grid);
  ASSERT_EQ(numbers.size(), 4u);
  EXPECT_EQ(numbers[0], 266773);
  EXPECT_EQ(numbers[3], 266773);
  EXPECT_TRUE(prompts_->Prompts().empty());
}

TEST_F(FoodMartViews, FamiliesByQuarterWithinCalifornia) {
  // One state is saved by hand, since the cmStep edits below record none.
  builder_.SaveUndoState();
  builder_.RemoveDimension("[Store]", cmStep, tpReset);
  builder_.AddSet("AddCalculatedMembers([Product].[Product Family].members)", acRows, cmStep);
  builder_.AddSet("[Time].[1997].Children", acColumns, cmStep);
  const auto& all_stores = Show();
  // After the run the lists hold the members the result returned, not the set expressions given.
  EXPECT_EQ(builder_.RowMembers,
            (TEntryList{"[Product].[Drink]", "[Product].[Food]", "[Product].[Non-Consumable]"}));
  // The result names the default hierarchy of Time.
  EXPECT_EQ(builder_.ColMembers,
            (TEntryList{"[Time].[Time].[1997].[Q1]", "[Time].[Time].[1997].[Q2]",
                        "[Time].[Time].[1997].[Q3]", "[Time].[Time].[1997].[Q4]"}));
  const auto numbers = Numbers(all_stores);
  ASSERT_EQ(numbers.size(), 12u);
  double q1 = 0;
  double drink = 0;
  // Cells run in ordinal order with the column index changing fastest: four quarters per family,
  // so every fourth cell is a Q1 and the first four are Drink.
  for (int family = 0; family < 3; ++family)
    q1 += numbers[static_cast<size_t>(family * 4)];
  for (int quarter = 0; quarter < 4; ++quarter)
    drink += numbers[static_cast<size_t>(quarter)];
  EXPECT_EQ(q1, 66291);
  EXPECT_EQ(drink, 24597);

  builder_.AddFilterMember("[Store].[USA].[CA]", cmUserAction);
  double california = 0;
  for (const double value : Numbers(Show()))
    california += value;
  EXPECT_EQ(california, 74748);
  // The slicer list holds a generated member name, not the California member that was added.
  EXPECT_EQ(builder_.SlicerMembers, TEntryList{"[Store].[Tellux_Vovizad_Filter_Set2]"});
}

TEST_F(FoodMartViews, RelativeMonthsAreTheLastWithData) {
  // FoodMart's Time runs through 1998, its sales only through 1997.
  auto period = std::make_shared<TCurrentTimeMDXBuilder>(FindDimension(foodmart_.Cube(), "[Time]"));
  period->Periods = P::tpCurrentMonth | P::tpLastMonth;
  period->Axis = acColumns;
  builder_.CurrentTimeMDXBuilderList.Store(period);
  builder_.Changed = true;
  const auto& grid = Show();
  // Last Month comes first on the axis, while ColMembers afterwards lists Current Month first.
  EXPECT_EQ(Members(grid, 0), (std::vector<std::string>{"[Time].[Time].[Last Month]",
                                                        "[Time].[Time].[Current Month]"}));
  EXPECT_EQ(Numbers(grid), (std::vector<double>{25270, 26796}));
  EXPECT_EQ(builder_.ColMembers,
            (TEntryList{"[Time].[Time].[Current Month]", "[Time].[Time].[Last Month]"}));
}

// The cell values in ordinal order with two decimals; "(empty)" for an empty cell.
std::vector<std::string> CellTexts(const adomd::Cellset& cellset) {
  // Two decimals make the float sums comparable as text; the formatted text of a NaN is discarded
  // in favour of "(empty)".
  std::vector<std::string> texts;
  for (const double number : Numbers(cellset)) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", number);
    texts.push_back(std::isnan(number) ? "(empty)" : text);
  }
  return texts;
}

struct StatementCase {
  const char* name;
  TEntryList rows;
  TEntryList columns;
  TEntryList measures;
  TEntryList filters;
  std::vector<std::shared_ptr<TCalculatedMeasure>> calculated;
  // Zero stores no period builder; otherwise a Weekly builder with these bits goes on rows.
  uint16_t weekly_periods_on_rows;
  // The exact text left in builder_.MDX, spaces included.
  std::string returned;
  std::vector<std::string> row_tuples;  // none: the statement has no rows axis
  std::vector<std::string> column_tuples;
  std::vector<std::string> cells;
};

const std::string kUnits = "[Measures].[Unit Sales]";

// Figures from the FoodMart 1997 star schema itself.
std::vector<StatementCase> StatementCases() {
  auto price = MeasureOfMeasures("Price", "[Store Sales]", "/", "[Unit Sales]");
  // Worked example: two Product and two Gender rows become the crossjoin {..}*{..}. Four slicer
  // entries of two dimensions become two named sets, each aggregated into a member that the WHERE
  // tuple takes.
  return {
      {"states of one country",
       {"[Store].[USA].[CA]", "[Store].[USA].[OR]", "[Store].[USA].[WA]"},
       {},
       {kUnits},
       {},
       {},
       0,
       " SELECT {[Store].[USA].[CA],[Store].[USA].[OR],[Store].[USA].[WA]} ON ROWS, "
       "{[Measures].[Unit Sales]} ON COLUMNS FROM [Sales]",
       {"[Store].[USA].[CA]", "[Store].[USA].[OR]", "[Store].[USA].[WA]"},
       {kUnits},
       {"74748.00", "67659.00", "124366.00"}},
      {"families crossjoined with genders",
       {"[Product].[Drink]", "[Product].[Food]", "[Gender].[F]", "[Gender].[M]"},
       {},
       {kUnits},
       {},
       {},
       0,
       " SELECT {{[Product].[Drink],[Product].[Food]}*{[Gender].[F],[Gender].[M]}} ON ROWS, "
       "{[Measures].[Unit Sales]} ON COLUMNS FROM [Sales]",
       {"[Product].[Drink] | [Gender].[F]", "[Product].[Drink] | [Gender].[M]",
        "[Product].[Food] | [Gender].[F]", "[Product].[Food] | [Gender].[M]"},
       {kUnits},
       {"12202.00", "12395.00", "94814.00", "97126.00"}},
      {"quarters by two measures on columns",
       {},
       {"[Time].[Time].[1997].[Q1]", "[Time].[Time].[1997].[Q4]"},
       {kUnits, "[Measures].[Store Sales]"},
       {},
       {},
       0,
       " SELECT {{[Time].[Time].[1997].[Q1],[Time].[Time].[1997].[Q4]}*{[Measures].[Unit "
       "Sales],[Measures].[Store Sales]}} ON COLUMNS FROM [Sales]",
       {},
       {"[Time].[Time].[1997].[Q1] | [Measures].[Unit Sales]",
        "[Time].[Time].[1997].[Q1] | [Measures].[Store Sales]",
        "[Time].[Time].[1997].[Q4] | [Measures].[Unit Sales]",
        "[Time].[Time].[1997].[Q4] | [Measures].[Store Sales]"},
       {"66291.00", "139628.35", "72024.00", "152671.62"}},
      {"two slicer groups of two members, numbered 3 and 5",
       {"[Gender].[F]", "[Gender].[M]"},
       {},
       {kUnits},
       {"[Store].[USA].[CA]", "[Store].[USA].[OR]", "[Product].[Drink]",
        "[Product].[Non-Consumable]"},
       {},
       0,
       " WITH  SET [StoreTellux_Vovizad_Slice_Name3] AS '{[Store].[USA].[CA],[Store].[USA].[OR]}'"
       "  SET [ProductTellux_Vovizad_Slice_Name5] AS "
       "'{[Product].[Drink],[Product].[Non-Consumable]}'  MEMBER "
       "[Store].[Tellux_Vovizad_Filter_Set3] AS 'AGGREGATE([StoreTellux_Vovizad_Slice_Name3])'  "
       "MEMBER [Product].[Tellux_Vovizad_Filter_Set5] AS "
       "'AGGREGATE([ProductTellux_Vovizad_Slice_Name5])'  SELECT {[Gender].[F],[Gender].[M]} ON "
       "ROWS, {[Measures].[Unit Sales]} ON COLUMNS FROM [Sales] WHERE "
       "([Store].[Tellux_Vovizad_Filter_Set3],[Product].[Tellux_Vovizad_Filter_Set5])",
       {"[Gender].[F]", "[Gender].[M]"},
       {kUnits},
       {"19661.00", "20553.00"}},
      // Canada has no sales in 1997: the guarded division gives 0 there.
      {"a division measure where the divisor is empty",
       {"[Store].[Canada]", "[Store].[USA]"},
       {},
       {kUnits},
       {},
       {price},
       0,
       " WITH MEMBER [Measures].[Price] AS 'iif([Unit Sales]=0.0, 0, [Store Sales] / [Unit "
       "Sales])', FORMAT_STRING = '#,0.0###'  SELECT {[Store].[Canada],[Store].[USA]} ON ROWS, "
       "{[Measures].[Unit Sales], [Measures].[Price]} ON COLUMNS FROM [Sales]",
       {"[Store].[Canada]", "[Store].[USA]"},
       {kUnits, "[Measures].[Price]"},
       {"(empty)", "0.00", "266773.00", "2.12"}},
      // Sales end with week 52 of 1997; the weeks of 1998 are empty.
      {"the current and last week of the weekly hierarchy",
       {},
       {},
       {kUnits},
       {},
       {},
       P::tpCurrentWeek | P::tpLastWeek,
       " WITH  Set [Current Week Set0] as 'Tail(Filter([Time].[Weekly].[Week].Members, Not "
       "IsEmpty([Time].[Weekly].CurrentMember)),1)'  Set [Last Week Set0] as "
       "'Tail(Filter([Time].[Weekly].[Week].Members, Not "
       "IsEmpty([Time].[Weekly].CurrentMember)),1)'  MEMBER [Time].[Weekly].[Current Week] as "
       "'Sum([Current Week Set0])' MEMBER [Time].[Weekly].[Last Week] as "
       "'ParallelPeriod([Time].[Weekly].[Week], 1, [Last Week Set0].item(0))' SELECT "
       "{{[Time].[Weekly].[Last Week],[Time].[Weekly].[Current Week]}} ON ROWS, "
       "{[Measures].[Unit Sales]} ON COLUMNS FROM [Sales]",
       {"[Time].[Weekly].[Last Week]", "[Time].[Weekly].[Current Week]"},
       {kUnits},
       {"5580.00", "906.00"}},
  };
}

TEST_F(FoodMartViews, StatementTextsAndTheirGrids) {
  for (const auto& c : StatementCases()) {
    // The lists are set directly, and the calculated and period lists cleared, so each case starts
    // from its own data only.
    builder_.RowMembers = c.rows;
    builder_.ColMembers = c.columns;
    builder_.MeasuresMembers = c.measures;
    builder_.FilterMembers = c.filters;
    builder_.CalcuatedMeasureList.Clear();
    for (const auto& measure : c.calculated)
      builder_.CalcuatedMeasureList.Add(measure);
    builder_.CurrentTimeMDXBuilderList.Clear();
    if (c.weekly_periods_on_rows != 0) {
      auto period =
          std::make_shared<TCurrentTimeMDXBuilder>(FindDimension(foodmart_.Cube(), "[Time]"));
      period->SetTimeHierarchy("[Time].[Weekly]");
      period->Periods = c.weekly_periods_on_rows;
      period->Axis = acRows;
      builder_.CurrentTimeMDXBuilderList.Store(period);
    }
    // The text of the lists as they are; the grid of that very text.
    builder_.Changed = false;
    const auto& grid = Show();
    EXPECT_EQ(builder_.MDX, c.returned) << c.name;
    const int axes = grid.GetAxes()->Count();
    // A statement with no rows axis returns a single axis, so row tuples are compared only when
    // two axes come back.
    EXPECT_EQ(axes, c.row_tuples.empty() ? 1 : 2) << c.name;
    if (axes == 2) {
      EXPECT_EQ(AxisTuples(grid, 1), c.row_tuples) << c.name;
    }
    EXPECT_EQ(AxisTuples(grid, 0), c.column_tuples) << c.name;
    EXPECT_EQ(CellTexts(grid), c.cells) << c.name;
  }
  EXPECT_TRUE(prompts_->Prompts().empty());
}

TEST_F(FoodMartViews, DrillThroughCollectsTheRowsOfEverySlicerCombination) {
  builder_.RowMembers = {"[Store].[USA].[CA]"};
  builder_.ColMembers = {"[Time].[Time].[1997].[Q1]"};
  builder_.MeasuresMembers = {"[Measures].[Sales Count]"};
  builder_.FilterMembers = {"[Product].[Drink]", "[Product].[Non-Consumable]", "[Gender].[F]"};
  builder_.Changed = true;
  // Two Product members by one Gender member in the slicer still show a single aggregated cell.
  EXPECT_EQ(Numbers(Show()), std::vector<double>{742});

  // As the grid window fills it for the one data cell.
  TDrillthroughQuery query;
  query.CubeName = "Sales";
  query.Filters.LoadFilters(builder_.FilterMembers);
  query.AxisMembers = {"[Store].[USA].[CA]", "[Time].[Time].[1997].[Q1]",
                       "[Measures].[Sales Count]"};
  // Two Product members times one Gender member give two WHERE tuples.
  ASSERT_EQ(query.StatementCount(), 2);
  const std::string select =
      "DRILLTHROUGH SELECT {[Store].[USA].[CA]} ON 0,{[Time].[Time].[1997].[Q1]} ON "
      "1,{[Measures].[Sales Count]} ON 2 FROM [Sales] WHERE ";
  const std::pair<std::string, int> statements[] = {
      {select + "([Product].[Drink],[Gender].[F])", 241},
      {select + "([Product].[Non-Consumable],[Gender].[F])", 501},
  };
  for (const auto& [statement, rows] : statements) {
    // Each call yields the next slicer combination in order; 241 plus 501 rows make up the grid's
    // 742.
    const std::string built = query.BuildStatement();
    EXPECT_EQ(built, statement);
    EXPECT_EQ(foodmart_.ActiveConnection()->Execute(built)->RecordCount(), rows) << built;
  }
}

}  // namespace

// The builder's statements run on the real engine: the validation run rewrites the lists
// from the result, a statement the engine rejects is reported, logged and undone (or the cube
// reset), and the grids are those the user would see.

#include <algorithm>
#include <fstream>
#include <sstream>

#include "query_fixture.h"

namespace {

using P = TCurrentTimeMDXBuilder;

// The one measure each Validation test starts with; the measures list is compared with it after a
// run to show that validation left it alone.
const std::string kUnits = "[Measures].[Unit Sales]";

// The cell values row by row, as numbers (empty cells as "(empty)").
std::vector<std::string> CellValues(const adomd::Cellset& cellset) {
  std::vector<std::string> values;
  for (int64_t i = 0; i < cellset.CellCount(); ++i) {
    const auto value = cellset.ItemByOrdinal(i).Value();
    // Blank cells become the marker rather than a number, so an expectation can tell a cell
    // without data from a zero.
    values.push_back(value.IsBlank() ? "(empty)" : value.ToText());
  }
  return values;
}

// Starts every test with the unit-sales measure and the builder marked as changed; each test then
// fills the row, column or filter lists and calls Show.
class Validation : public SampleBuilderTest {
 protected:
  Validation() {
    builder_.MeasuresMembers = {kUnits};
    builder_.Changed = true;
  }

  // Builds the statement and runs it into the grid's cell set, as the display manager does.
  void Show() { sample_.Execute(builder_.BuildMDX()); }
  // Dereferences the cell set of the last Show, so it is only used after a Show.
  const adomd::Cellset& Grid() const { return *sample_.ResultCellset(); }

  // The value of one cell of a statement of its own.
  std::string ValueOf(const std::string& mdx) {
    // A cell set of its own on the sample's connection, so the grid left by Show is not replaced;
    // at(0) throws if the statement returns no cell.
    adomd::Cellset cellset;
    cellset.Open(mdx, sample_.ActiveConnection());
    return CellValues(cellset).at(0);
  }

  // The log of the fixture's folder, where a rejected statement is written.
  std::string Log() const { return folder_.Read("ravenel.log"); }
};

// The sample's states of USA in the order the engine lists them; a USA.Children entry is expected
// to be replaced by exactly these.
const std::vector<std::string> kUsaStates = {
    "[Store].[USA].[CA]", "[Store].[USA].[CO]", "[Store].[USA].[FL]", "[Store].[USA].[IL]",
    "[Store].[USA].[NY]", "[Store].[USA].[OR]", "[Store].[USA].[TX]", "[Store].[USA].[WA]"};

// Expanding adds a Children entry; after the run validation replaces it with the eight state
// members, and the rows of the grid match the rewritten list one for one.
TEST_F(Validation, ChildrenBecomeExplicitMembers) {
  builder_.RowMembers = {"[Store].[USA]"};
  builder_.ExpandMember("[Store].[USA]", acRows);
  EXPECT_EQ(builder_.RowMembers, (TEntryList{"[Store].[USA]", "[Store].[USA].Children"}));
  Show();
  TEntryList expected = {"[Store].[USA]"};
  expected.insert(expected.end(), kUsaStates.begin(), kUsaStates.end());
  EXPECT_EQ(builder_.RowMembers, expected);
  EXPECT_EQ(builder_.MeasuresMembers, TEntryList{kUnits});
  EXPECT_TRUE(builder_.ColMembers.empty());
  EXPECT_EQ(AxisTuples(Grid(), 1), expected);
  // No prompt means the engine accepted the statement.
  EXPECT_TRUE(prompts_->Prompts().empty());
}

TEST_F(Validation, DoubleClickCollapsesAndExpandsAgain) {
  struct Case {
    const char* name;
    TEntryList rows;
    std::string member;
    TEntryList collapsed;
  };
  const Case cases[] = {
      {"a country among its siblings",
       {"[Store].[Canada]", "[Store].[USA]", "[Store].[USA].Children", "[Store].[Mexico]"},
       "[Store].[USA]",
       {"[Store].[Canada]", "[Store].[USA]", "[Store].[Mexico]"}},
      // Its children share the all member's parent path.
      {"the all member",
       {"[Store].[All Stores]", "[Store].[All Stores].Children"},
       "[Store].[All Stores]",
       {"[Store].[All Stores]"}},
      {"a state followed by a state of another country",
       {"[Store].[USA].[WA]", "[Store].[USA].[WA].Children", "[Store].[Mexico].[DF]"},
       "[Store].[USA].[WA]",
       {"[Store].[USA].[WA]", "[Store].[Mexico].[DF]"}},
      {"the inner hierarchy of a crossjoin",
       {"[Gender].[Female]", "[Gender].[Male]", "[Store].[USA]", "[Store].[USA].Children"},
       "[Store].[USA]",
       {"[Gender].[Female]", "[Gender].[Male]", "[Store].[USA]"}},
  };
  // History is cleared for each case, so the undo list counts 1 after the collapse and 2 after the
  // expand again.
  for (const auto& c : cases) {
    builder_.RowMembers = c.rows;
    builder_.ClearHistory();
    Show();
    // The rows of the expanded list, kept to check that collapsing and expanding again returns the
    // same grid.
    const auto expanded = AxisTuples(Grid(), 1);
    // The descendants up to the next member that is not deeper go.
    EXPECT_TRUE(builder_.ToggleExpand(c.member)) << c.name;
    EXPECT_EQ(builder_.RowMembers, c.collapsed) << c.name;
    EXPECT_EQ(builder_.UndoList.Count(), 1) << c.name;
    Show();
    // Double-clicked again, the member is expanded where it stands.
    EXPECT_TRUE(builder_.ToggleExpand(c.member)) << c.name;
    // The collapsed list with the Children entry put right after the member: the first case gives
    // Canada, USA, USA.Children, Mexico, the list it started with.
    TEntryList again = c.collapsed;
    again.insert(std::find(again.begin(), again.end(), c.member) + 1, c.member + ".Children");
    EXPECT_EQ(builder_.RowMembers, again) << c.name;
    EXPECT_EQ(builder_.UndoList.Count(), 2) << c.name;
    Show();
    EXPECT_EQ(AxisTuples(Grid(), 1), expanded) << c.name;
  }
  EXPECT_TRUE(prompts_->Prompts().empty());
}

// The lists are left as given; the rows cross 2 stores with 2 genders into 4 tuples, and the
// columns cross the years with the measures, years outermost.
TEST_F(Validation, CrossjoinedMembersAreListedOnceGroupedByHierarchy) {
  builder_.RowMembers = {"[Store].[USA]", "[Store].[Canada]", "[Gender].[Female]",
                         "[Gender].[Male]"};
  builder_.ColMembers = {"[Time].[Calendar].[2024]", "[Time].[Calendar].[2025]"};
  builder_.MeasuresMembers = {kUnits, "[Measures].[Store Sales]"};
  Show();
  EXPECT_EQ(builder_.RowMembers, (TEntryList{"[Store].[USA]", "[Store].[Canada]",
                                             "[Gender].[Female]", "[Gender].[Male]"}));
  EXPECT_EQ(builder_.ColMembers,
            (TEntryList{"[Time].[Calendar].[2024]", "[Time].[Calendar].[2025]"}));
  EXPECT_EQ(builder_.MeasuresMembers, (TEntryList{kUnits, "[Measures].[Store Sales]"}));
  EXPECT_EQ(AxisTuples(Grid(), 1).size(), 4u);
  EXPECT_EQ(AxisTuples(Grid(), 0).front(), "[Time].[Calendar].[2024] | [Measures].[Unit Sales]");
}

TEST_F(Validation, ShownCalculatedMeasureJoinsTheMeasures) {
  builder_.RowMembers = {"[Store].[USA]"};
  // The calculated measure is the difference of two stored measures; after the run it is listed
  // after the unit sales and gives the grid's second cell.
  builder_.AddCalculatedMeasure(MeasureOfMeasures("Margin", "[Store Sales]", "-", "[Store Cost]"));
  Show();
  EXPECT_EQ(builder_.MeasuresMembers, (TEntryList{kUnits, "[Measures].[Margin]"}));
  const auto cells = CellValues(Grid());
  ASSERT_EQ(cells.size(), 2u);
  // Sales and cost are read by separate statements and compared with a tolerance of a millionth of
  // the sales, for rounding.
  const double sales = std::stod(
      ValueOf("SELECT {[Measures].[Store Sales]} ON COLUMNS FROM [Sales] WHERE ([Store].[USA])"));
  const double cost = std::stod(
      ValueOf("SELECT {[Measures].[Store Cost]} ON COLUMNS FROM [Sales] WHERE ([Store].[USA])"));
  EXPECT_NEAR(std::stod(cells[1]), sales - cost, 1e-6 * sales);
}

TEST_F(Validation, SlicerAggregatesItsMembers) {
  builder_.RowMembers = {"[Product].[Food]", "[Product].[Drink]"};
  // Two of the filter members belong to Store and one to Gender.
  builder_.FilterMembers = {"[Store].[USA].[CA]", "[Store].[USA].[OR]", "[Gender].[Female]"};
  Show();
  // One named set per hierarchy of the filter, Store before Gender as in the filter list.
  EXPECT_EQ(builder_.SlicerMembers, (TEntryList{"[Store].[Tellux_Vovizad_Filter_Set3]",
                                                "[Gender].[Tellux_Vovizad_Filter_Set4]"}));
  const auto food = [&](const std::string& state) {
    return std::stod(
        ValueOf("SELECT {[Measures].[Unit Sales]} ON COLUMNS FROM [Sales] WHERE "
                "([Product].[Food], [Store].[USA].[" +
                state + "], [Gender].[Female])"));
  };
  // The first cell, Food, holds the female unit sales of CA and OR added together, each read by
  // its own statement.
  EXPECT_DOUBLE_EQ(std::stod(CellValues(Grid()).at(0)), food("CA") + food("OR"));
}

TEST_F(Validation, RelativeTimeFindsTheLastYearWithData) {
  // The sample's last year, 2026, has no facts: the current year is 2025.
  builder_.RowMembers = {"[Store].[USA]"};
  // Three relative periods of the calendar hierarchy, placed on the columns.
  builder_.CurrentTimeMDXBuilderList.Store(TimePeriod(
      "[Time].[Calendar]", P::tpCurrentYear | P::tpLastYear | P::tpCurrentMonth, acColumns));
  Show();
  // The list holds the periods in a different order from the axis, where Last Year comes first.
  EXPECT_EQ(builder_.ColMembers,
            (TEntryList{"[Time].[Calendar].[Current Year]", "[Time].[Calendar].[Current Month]",
                        "[Time].[Calendar].[Last Year]"}));
  EXPECT_EQ(
      AxisTuples(Grid(), 0),
      (std::vector<std::string>{"[Time].[Calendar].[Last Year] | [Measures].[Unit Sales]",
                                "[Time].[Calendar].[Current Year] | [Measures].[Unit Sales]",
                                "[Time].[Calendar].[Current Month] | [Measures].[Unit Sales]"}));
  const auto year = [&](const std::string& period) {
    return ValueOf(
        "SELECT {[Measures].[Unit Sales]} ON COLUMNS FROM [Sales] WHERE ([Store].[USA], " + period +
        ")");
  };
  // Last year is 2024, the current year 2025, and the current month the December of 2025.
  EXPECT_EQ(
      CellValues(Grid()),
      (std::vector<std::string>{year("[Time].[Calendar].[2024]"), year("[Time].[Calendar].[2025]"),
                                year("[Time].[Calendar].[2025].[Q4].[December]")}));
  // Built again from the rewritten lists, the statement shows the same grid.
  builder_.Changed = false;
  // With Changed cleared, the statement is built from the rewritten lists; it must cross the
  // periods, in axis order, with the measure.
  const std::string again = builder_.BuildMDX();
  EXPECT_NE(again.find("{{[Time].[Calendar].[Last Year],[Time].[Calendar].[Current "
                       "Year],[Time].[Calendar].[Current Month]}*{[Measures].[Unit Sales]}}"),
            std::string::npos)
      << again;
}

TEST_F(Validation, RejectedActionIsUndoneAndCanBeRedone) {
  builder_.RowMembers = {"[Store].[USA]"};
  // Fitler is not a function the engine knows, so the statement with it is rejected.
  builder_.AddMember("Fitler([Gender].members)", acRows, cmUserAction);
  // Captured before Show, since the rejected action is undone during the run.
  const TEntryList failed = builder_.RowMembers;
  const std::string failed_statement =
      builder_.ComposeStatement(TMDXBuilder::TStatementForm::Validation);
  Show();

  // Exactly one information prompt tells of the failure.
  const auto informations = prompts_->Texts(ScriptedUserInterface::Kind::Information);
  ASSERT_EQ(informations.size(), 1u);
  EXPECT_TRUE(informations[0].starts_with("Error building requested data display with error:"));
  EXPECT_NE(informations[0].find("\r\rWe will undo this last action.\r\rIf you need assistance"),
            std::string::npos);
  // The user is sent to the log and to the README, never to a made-up address or number.
  EXPECT_NE(informations[0].find("log file " + folder_.File("ravenel.log") + "."),
            std::string::npos)
      << informations[0];
  EXPECT_NE(informations[0].find("\"Reporting a problem\" of Hexvane's README"), std::string::npos);
  // None of these fragments may appear in the message.
  for (const char* invented : {"@", "1-800", "toll free", "Pivot Table Service"})
    EXPECT_EQ(informations[0].find(invented), std::string::npos) << invented;
  const std::string log = Log();
  // The log holds the statement in its validation form, as it was when the engine rejected it.
  EXPECT_NE(log.find("Current MDX was: \r\r" + failed_statement + "\n"), std::string::npos) << log;

  // The grid shows the state before the action.
  EXPECT_EQ(builder_.RowMembers, TEntryList{"[Store].[USA]"});
  // The statement of the restored state, which the grid was run from.
  EXPECT_EQ(builder_.MDX,
            " SELECT {[Store].[USA]} ON ROWS, {[Measures].[Unit Sales]} ON COLUMNS FROM [Sales]");
  EXPECT_EQ(AxisTuples(Grid(), 1), std::vector<std::string>{"[Store].[USA]"});
  // The undone action is on the redo list, and redoing it brings back the rejected rows.
  ASSERT_TRUE(builder_.CanRedo());
  builder_.Redo();
  EXPECT_EQ(builder_.RowMembers, failed);
}

// With no earlier state to go back to, the rejection resets the cube to its default query.
TEST_F(Validation, RejectedStateWithoutHistoryResetsTheCube) {
  builder_.RowMembers = {"Fitler([Gender].members)"};
  Show();
  const auto informations = prompts_->Texts(ScriptedUserInterface::Kind::Information);
  ASSERT_EQ(informations.size(), 1u);
  EXPECT_NE(informations[0].find("\r\rYour cube will be reset.\r\r"), std::string::npos);
  // The default query: the first measure by the top members of the first hierarchy.
  EXPECT_EQ(builder_.RowMembers,
            (TEntryList{"[Time].[Calendar].[2023]", "[Time].[Calendar].[2024]",
                        "[Time].[Calendar].[2025]", "[Time].[Calendar].[2026]"}));
  EXPECT_EQ(builder_.MeasuresMembers, TEntryList{kUnits});
  EXPECT_TRUE(builder_.ColMembers.empty());
  EXPECT_EQ(AxisTuples(Grid(), 1).size(), 4u);
  // The last row is 2026, which has no facts.
  EXPECT_EQ(CellValues(Grid()).back(), "(empty)");
  // The reset recorded the failed state; undoing it offers that state again.
  ASSERT_EQ(builder_.UndoList.Count(), 1);
  EXPECT_EQ(builder_.UndoList.Items(0).RowMembers, TEntryList{"Fitler([Gender].members)"});
}

// SetCube composes the generic default query; the undo state saved before it is not kept, and
// BuildMDX then names the four years explicitly.
TEST_F(Validation, NewCubeStartsWithItsDefaultQueryAndNoHistory) {
  TMDXBuilder builder(&columns_, &sample_);
  builder.SetCubeName("[Sales]");
  builder.SaveUndoState();
  builder.SetCube(sample_.Cube());
  EXPECT_EQ(builder.MDX,
            "SELECT {[Measures].members(0)} ON COLUMNS, "
            "{AddCalculatedMembers({[Time].[Calendar].levels(0).members})} ON ROWS FROM [Sales]");
  EXPECT_EQ(builder.RowMembers.size(), 4u);
  EXPECT_EQ(builder.MeasuresMembers, TEntryList{kUnits});
  EXPECT_FALSE(builder.CanUndo());
  EXPECT_FALSE(builder.CanRedo());
  EXPECT_FALSE(builder.Changed);
  EXPECT_EQ(builder.BuildMDX(),
            " SELECT {[Time].[Calendar].[2023],[Time].[Calendar].[2024],[Time].[Calendar].[2025],"
            "[Time].[Calendar].[2026]} ON ROWS, {[Measures].[Unit Sales]} ON COLUMNS FROM [Sales]");
  EXPECT_TRUE(prompts_->Prompts().empty());
}

// Apostrophes in dimension, level, member and measure names must be doubled inside the quoted set
// and member definitions, or the engine rejects the statement.
TEST(ValidationOfQuotedNames, ApostrophesStayInsideTheirDefinitions) {
  TestProgramFolder folder;
  auto prompts = std::make_unique<ScriptedUserInterface>();
  ScriptedUserInterface* shown = prompts.get();
  // gUserInterface takes ownership; shown keeps a plain pointer to read the prompts and is only
  // used until the reset at the end.
  gUserInterface = std::move(prompts);
  TemporaryFolder cube_folder;
  OpenTestCube shop(BuildCsvCube(cube_folder.File(""),
                                 R"(<Schema name="Shop"><Cube name="Shop">
  <Table name="facts"/>
  <Dimension name="Buyer's Club" foreignKey="buyer_id">
    <Hierarchy hasAll="true" allMemberName="All Buyers" primaryKey="buyer_id">
      <Table name="buyers"/>
      <Level name="Buyer" column="buyer_name" uniqueMembers="true"/>
    </Hierarchy>
  </Dimension>
  <Dimension name="Shop's Time" type="TimeDimension" foreignKey="day_id">
    <Hierarchy hasAll="true" allMemberName="All Days" primaryKey="day_id">
      <Table name="days"/>
      <Level name="Shop's Year" column="year" uniqueMembers="true" levelType="TimeYears"/>
    </Hierarchy>
  </Dimension>
  <Measure name="Buyer's Spend" column="amount" aggregator="sum"/>
  <Measure name="Items" column="items" aggregator="sum"/>
</Cube></Schema>)",
                                 {{"buyers", "buyer_id,buyer_name\n1,O'Brien\n2,Smith\n3,Jones\n"},
                                  {"days", "day_id,year\n1,2024\n2,2025\n3,2026\n"},
                                  {"facts",
                                   "buyer_id,day_id,amount,items\n1,1,10,2\n2,2,20,4\n"
                                   "3,2,40,5\n"}}));
  TMDXBuilder builder(nullptr, &shop);
  builder.SetCubeName("[Shop]");
  // CubeDef is assigned directly rather than through SetCube, which in the other tests sets a
  // default query.
  builder.CubeDef = shop.Cube();
  builder.MeasuresMembers = {"[Measures].[Items]"};
  builder.FilterMembers = {"[Buyer's Club].[O'Brien]", "[Buyer's Club].[Smith]"};
  builder.AddCalculatedMeasure(MeasureOfMeasures("Price", "[Buyer's Spend]", "/", "[Items]"));
  shop.Execute(builder.BuildMDX());
  EXPECT_TRUE(shown->Prompts().empty());
  EXPECT_NE(builder.MDX.find(" AS '{[Buyer''s Club].[O''Brien],[Buyer''s Club].[Smith]}' "),
            std::string::npos)
      << builder.MDX;
  EXPECT_NE(builder.MDX.find(" AS 'iif([Items]=0.0, 0, [Buyer''s Spend] / [Items])'"),
            std::string::npos)
      << builder.MDX;
  // The items and the spend per item of O'Brien and Smith together.
  const auto& grid = *shop.ResultCellset();
  // Items of O'Brien and Smith are 2 + 4 = 6, and the price is (10 + 20) / 6 = 5.
  ASSERT_EQ(grid.CellCount(), 2);
  EXPECT_EQ(grid.ItemByOrdinal(0).Value().ToDouble(), 6);
  EXPECT_EQ(grid.ItemByOrdinal(1).Value().ToDouble(), 5);

  // Relative time periods name their hierarchy and level inside quoted definitions too: the
  // current year is the last with data, 2025, and the last year the one before it.
  auto period =
      std::make_shared<TCurrentTimeMDXBuilder>(FindDimension(shop.Cube(), "[Shop's Time]"));
  period->SetTimeHierarchy("[Shop's Time]");
  period->Periods = TCurrentTimeMDXBuilder::tpCurrentYear | TCurrentTimeMDXBuilder::tpLastYear;
  period->Axis = acRows;
  builder.CurrentTimeMDXBuilderList.Store(period);
  // The filter is cleared so the year cells count every buyer.
  builder.FilterMembers.clear();
  builder.Changed = true;
  shop.Execute(builder.BuildMDX());
  EXPECT_TRUE(shown->Prompts().empty());
  EXPECT_NE(builder.MDX.find("Tail(Filter([Shop''s Time].[Shop''s Year].Members, Not "
                             "IsEmpty([Shop''s Time].CurrentMember)),1)"),
            std::string::npos)
      << builder.MDX;
  const auto& years = *shop.ResultCellset();
  // Two periods by two measures, Items and Price; last year comes first, so ordinal 2 is the
  // current year's items, 4 + 5 = 9.
  ASSERT_EQ(years.CellCount(), 4);
  EXPECT_EQ(years.ItemByOrdinal(0).Value().ToDouble(), 2);  // items of 2024
  EXPECT_EQ(years.ItemByOrdinal(2).Value().ToDouble(), 9);  // items of 2025
  gUserInterface.reset();
}

// Without a cube Reset returns false and leaves the lists, and the statement has empty columns and
// no cube name.
TEST(ValidationWithoutACube, ResetFailsAndChangesNothing) {
  TMDXBuilder builder;
  builder.RowMembers = {"[Store].[USA]"};
  EXPECT_FALSE(builder.Reset());
  EXPECT_EQ(builder.RowMembers, TEntryList{"[Store].[USA]"});
  EXPECT_EQ(builder.BuildMDX(), " SELECT {[Store].[USA]} ON ROWS, {} ON COLUMNS FROM ");
}

TEST(ValidationOfAnEmptyCube, ResetFailsAndIsUndone) {
  // A cube with no dimension but the measures cannot have a default query.
  TestProgramFolder folder;
  auto prompts = std::make_unique<ScriptedUserInterface>();
  ScriptedUserInterface* shown = prompts.get();
  gUserInterface = std::move(prompts);
  // A log file is opened because the failure path writes to it.
  gLogFile = std::make_unique<TLogFile>(folder.File("ravenel.log"));
  gLogFile->Open();
  TemporaryFolder cube_folder;
  OpenTestCube flat(BuildCsvCube(cube_folder.File(""),
                                 R"(<Schema name="Flat"><Cube name="Flat">
  <Table name="facts"/>
  <Measure name="Amount" column="amount" aggregator="sum"/>
</Cube></Schema>)",
                                 {{"facts", "amount\n1\n2\n"}}));
  TMDXBuilder builder(nullptr, &flat);
  builder.SetCubeName("[Flat]");
  builder.SetCube(flat.Cube());
  const auto texts = shown->Texts(ScriptedUserInterface::Kind::Information);
  // The reset fails, its failure is reported and undone, and no undo or redo is left.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].find("Your cube will be reset."), std::string::npos);
  EXPECT_NE(texts[1].find("We will undo this last action."), std::string::npos);
  EXPECT_FALSE(builder.CanUndo());
  EXPECT_FALSE(builder.CanRedo());
  gUserInterface.reset();
  gLogFile.reset();
}

}  // namespace

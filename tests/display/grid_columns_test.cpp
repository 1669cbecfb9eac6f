// Calculated columns in the grid: placing them, computing them on the engine and in the
// grid, and the questions about the selected columns.
#include <gtest/gtest.h>

#include "app/globals.h"
#include "display/calculation_commands.h"
#include "display/display_manager.h"
#include "depth_cube.h"
#include "sample_cube_connection.h"
#include "support/program_folder.h"
#include "support/scripted_user_interface.h"

namespace {

// Unique names of the second-level places, each under its first-level member; kA is A under A.
const std::string kA = "[Place].[A].[A]";
const std::string kR18 = "[Place].[B].[ABCDEFGHIJKLMNOPQR]";
const std::string kQ17 = "[Place].[C].[ABCDEFGHIJKLMNOPQ]";
const std::string kX = "[Place].[D].[X]";
const std::string kY = "[Place].[E].[Y]";
const std::string kZ = "[Place].[F].[Z]";

class GridColumns : public ::testing::Test {
 protected:
  void SetUp() override {
    auto prompts = std::make_unique<ScriptedUserInterface>();
    prompts_ = prompts.get();
    InitGlobals(std::move(prompts));
    // Each test opens the Depth cube built in its own folder, bound to grid_.
    gDisplayManager->OpenCube(OpenCubeFile(BuildDepthCube(folder_.Path()), "Depth"), &grid_);
  }
  void TearDown() override { FreeGlobals(); }

  TDisplayManager& Display() { return *gDisplayManager; }
  // Rows of those places, Amount on the columns (crossed with the kinds when given).
  void Show(const std::vector<std::string>& places, const std::vector<std::string>& kinds = {}) {
    // Both dimensions come off the axes first, so only the given members remain. Kinds go on
    // columns only when some are given.
    Display().RemoveFromAxes("[Place]", cmStep, tpKeep);
    Display().RemoveFromAxes("[Kind]", cmStep, tpKeep);
    Display().SetAxisMembers(places, acRows);
    if (!kinds.empty()) Display().SetAxisMembers(kinds, acColumns);
    Display().RefreshDisplay();
  }
  void Select(std::initializer_list<int> cols) {
    grid_.ClearColSelect();
    for (const int col : cols) grid_.SetColSelected(col, true);
  }
  std::string Texts() const { return grid_.DumpText(); }
  // Joins one column's texts below the fixed rows with single spaces, for example "75.00% 25.00%".
  std::string Column(int col) const {
    std::string text;
    for (int row = grid_.FixedRows(); row < grid_.RowCount(); ++row)
      text += (text.empty() ? "" : " ") + grid_.Text(col, row);
    return text;
  }

  TestProgramFolder folder_;
  ScriptedUserInterface* prompts_ = nullptr;
  TDisplayGrid grid_;
};

TEST_F(GridColumns, RankOrdersWholeRowsLargestFirstAndTiesKeepTheirOrder) {
  // The amounts are 5, 9, 9 and 1. The two 9s keep their given order, ABCDEFGHIJKLMNOPQR before
  // ABCDEFGHIJKLMNOPQ.
  Show({kA, kR18, kQ17, kX});
  Select({1});
  ASSERT_TRUE(AddRankColumn(Display()));
  EXPECT_EQ(Texts(),
            "grid 3x6, fixed 1 cols 2 rows\n"
            "                       | Measures        Rank Amount\n"
            "Place                  | Amount\n"
            "----------------------------------------------------\n"
            "    ABCDEFGHIJKLMNOPQR | 9               1\n"
            "    ABCDEFGHIJKLMNOPQ  | 9               2\n"
            "    A                  | 5               3\n"
            "    X                  | 1               4\n");
  // The identities moved with their rows.
  EXPECT_EQ(Display().CellIdentity(0, 2), kR18);
  EXPECT_EQ(Display().CellIdentity(0, 5), kX);
  // Data cells report d, and a calculated column's header reports -1.
  EXPECT_EQ(Display().CellIdentity(1, 5), "d");
  EXPECT_EQ(Display().CellIdentity(2, 0), "-1");
  EXPECT_TRUE(Display().IsRankingColumnAt(2));
  EXPECT_FALSE(Display().IsRankingColumnAt(1));
}

TEST_F(GridColumns, OneRankColumnOnlyAndOtherColumnsGoLeftOfIt) {
  Show({kX, kZ});
  Select({1});
  ASSERT_TRUE(AddRankColumn(Display()));
  // Counts undo states after the first rank, to see what a declined second rank adds.
  const int undo_states = Display().QueryBuilder().UndoList.Count();

  prompts_->Answer(TDialogResult::No);
  Select({1});
  // A second rank column asks whether to replace the first. No keeps a single rank column, yet one
  // undo state is still added.
  AddRankColumn(Display());
  EXPECT_EQ(Display().CalculatedColumns().Count(), 1);
  EXPECT_EQ(Display().QueryBuilder().UndoList.Count(), undo_states + 1);
  EXPECT_EQ(grid_.SelectedCols(), std::set<int>{1}) << "the selection stays";
  EXPECT_EQ(prompts_->Texts(ScriptedUserInterface::Kind::ConfirmYesNo).size(), 1u);

  Select({1});
  // Percent of display is placed before the rank column, which moves to column 3.
  ASSERT_TRUE(AddPercentOfDisplayColumn(Display()));
  ASSERT_EQ(Display().CalculatedColumns().Count(), 2);
  EXPECT_EQ(Display().CalculatedColumns().Item(1).CalculationType, ckRank);
  EXPECT_EQ(grid_.Text(2, 0), "Amount as %");
  EXPECT_EQ(grid_.Text(3, 0), "Rank Amount");
  // Percent of display is written before the rows move, and moves with them.
  EXPECT_EQ(Column(2), "75.00% 25.00%");
  EXPECT_EQ(Column(3), "1 2");

  prompts_->Answer(TDialogResult::Yes);
  Select({2});
  // Yes replaces the rank column with a rank of the percent column, so the count stays 2.
  ASSERT_TRUE(AddRankColumn(Display()));
  EXPECT_EQ(Display().CalculatedColumns().Count(), 2);
  EXPECT_EQ(grid_.Text(3, 0), "Rank Amount as %") << "a calculated column can be ranked";
  Select({3});
  EXPECT_FALSE(AddPercentOfDisplayColumn(Display()));
  EXPECT_EQ(prompts_->Texts(ScriptedUserInterface::Kind::Error).back(),
            "Cannot perform % Display on a Ranked column.");
}

TEST_F(GridColumns, PercentOfDisplayOverAZeroTotalIsDroppedAtTheNextRefresh) {
  Show({kX, kZ});
  Select({1});
  // X (1) and Z (3) give 25% and 75%.
  ASSERT_TRUE(AddPercentOfDisplayColumn(Display()));
  EXPECT_EQ(Column(2), "25.00% 75.00%");

  // Y's only fact is a Zero of 0, so the total is 0. The column leaves the list at once but stays
  // in the grid until the next refresh.
  Show({kY});
  EXPECT_EQ(Display().CalculatedColumns().Count(), 0);
  EXPECT_EQ(Column(2), "0.00%") << "shown once more";
  Display().RefreshDisplay();
  EXPECT_EQ(grid_.ColCount(), 2);
}

TEST_F(GridColumns, AColumnTheCubeCannotComputeLeavesTheGridAndTheList) {
  Show({kX, kZ});
  // A sum that uses a measure the cube lacks. Adding it returns true, then the failed computation
  // drops the column from the list and the grid and writes the error to the log.
  auto column = std::make_unique<TCalculatedColumnBuilder>();
  column->Caption = "Broken";
  column->CalculationType = ckAdd;
  column->ColumnSelections.Add();
  column->Measures = {"[Measures].[Nowhere]", "[Measures].[Amount]"};
  ASSERT_TRUE(Display().AddCalculatedColumn(std::move(column)));
  EXPECT_EQ(Display().CalculatedColumns().Count(), 0);
  EXPECT_EQ(grid_.ColCount(), 2);
  EXPECT_NE(folder_.Read("ravenel.log")
                .find("Error building requested calculated column data display with error:"),
            std::string::npos);
}

TEST_F(GridColumns, GrowthNeedsTwoResultColumnsAndTheCubeComputesIt) {
  // Columns 1 to 3 are Plain, Zero and Empty.
  Show({kA, kR18}, {"[Kind].[Plain]", "[Kind].[Zero]", "[Kind].[Empty]"});
  const struct {
    std::initializer_list<int> selected;
    const char* message;
  } refused[] = {
      {{}, "Please select the column(s) you wish to create calculations for."},
      {{1}, "Growth is only available when two columns are selected."},
      {{1, 2, 3}, "Growth is only available when two columns are selected."},
  };
  // Selecting no column, one column or three columns is each refused with the message shown.
  for (const auto& c : refused) {
    Select(c.selected);
    EXPECT_FALSE(AddGrowthColumn(Display(), false));
    EXPECT_EQ(prompts_->Texts(ScriptedUserInterface::Kind::Error).back(), c.message);
  }
  Select({1, 2});
  // Growth is the second column minus the first, here Zero minus Plain. So A gives 0 - 5 = -5 and
  // ABCDEFGHIJKLMNOPQR gives 0 - 9 = -9.
  ASSERT_TRUE(AddGrowthColumn(Display(), false));
  EXPECT_EQ(grid_.Text(4, 0), "Growth(Plain, Zero)");
  EXPECT_EQ(Column(4), "-5 -9");
  EXPECT_EQ(Display().CellIdentity(4, 2), "-1");

  Select({2, 4});
  // Column 4 is the growth column, so the selection holds one calculated column and growth is
  // refused.
  EXPECT_EQ(Display().SelectedCalculatedColumnCount(), 1);
  EXPECT_FALSE(AddGrowthColumn(Display(), true));
  EXPECT_EQ(prompts_->Texts(ScriptedUserInterface::Kind::Error).back(),
            "Calculations cannot be performed using other calculated columns.");

  Display().SetZeroSuppression(true);
  // While zero suppression is on, any calculated column is refused with an information message.
  EXPECT_FALSE(AddGrowthColumn(Display(), true));
  EXPECT_EQ(prompts_->Texts(ScriptedUserInterface::Kind::Information).back(),
            "Please turn off Zero Suppression to use Calculated Columns.");
}

TEST_F(GridColumns, EveryKindOfTheDialogIsComputedByTheCube) {
  // Rows A, ABCDEFGHIJKLMNOPQR and X. By measure: Amount 5 9 1 and Count 2 2 1. By kind:
  // Amount of Plain 5 9 1 and of Zero 0 0 (none).
  struct Case {
    const char* name;
    bool by_kind;
    uint8_t kind;
    TGroupingType grouping;
    TValueLocation location;  // of the number 10
    const char* values;
  };
  // In the measure cases the selected columns are Amount and Count. For A, add gives 5 + 2 = 7,
  // subtract 5 - 2 = 3 and percent 5 / 2 = 250%. Variance takes the first from the second (2 - 5 =
  // -3), and percent variance gives -3 / 5 = -60%. The number 10 placed after the selections acts
  // on their sum: 7 - 10 = -3 and 7 / 10 = 0.7.
  const Case cases[] = {
      {"add", false, ckAdd, gtSelection1First, vlNone, "7 11 2"},
      {"subtract", false, ckSubtract, gtSelection1First, vlNone, "3 7 0"},
      {"subtract 10 from the sum", false, ckSubtract, gtSelectionsThenNumber, vlAfter, "-3 1 -8"},
      {"multiply", false, ckMultiply, gtSelection1First, vlNone, "10 18 1"},
      {"divide", false, ckDivide, gtSelection1First, vlNone, "2.5 4.5 1"},
      {"divide the sum by 10", false, ckDivide, gtSelectionsThenNumber, vlAfter, "0.7 1.1 0.2"},
      {"percent", false, ckPercent, gtSelection1First, vlNone, "250.00% 450.00% 100.00%"},
      {"maximum", false, ckMaximum, gtAllGrouped, vlNone, "5 9 1"},
      {"minimum", false, ckMinimum, gtAllGrouped, vlNone, "2 2 1"},
      {"average", false, ckAverage, gtAllGrouped, vlNone, "3.5 5.5 1"},
      {"variance", false, ckVariance, gtSelection1First, vlNone, "-3 -7 0"},
      {"percent variance", false, ckPercentVariance, gtSelection1First, vlNone,
       "-60.00% -77.78% 0.00%"},
      {"add two kinds", true, ckAdd, gtSelection1First, vlNone, "5 9 1"},
      {"subtract two kinds", true, ckSubtract, gtSelection1First, vlNone, "5 9 1"},
      {"multiply the sum by 10", true, ckMultiply, gtSelectionsThenNumber, vlAfter, "50 90 10"},
      {"divide by a divisor of 0", true, ckDivide, gtSelection1First, vlNone, "0 0 0"},
      {"minimum over both kinds", true, ckMinimum, gtAllGrouped, vlNone, "0 0 1"},
      // The sample deviation of the two columns: of 5 and 0, of 9 and 0; X has one number.
      {"standard deviation over both kinds", true, ckStandardDeviation, gtAllGrouped, vlNone,
       "3.53553390593274 6.36396103067893 0"},
      {"growth", true, ckGrowth, gtSelection1First, vlNone, "-5 -9 -1"},
      {"percent growth", true, ckPercentGrowth, gtSelection1First, vlNone,
       "-100.00% -100.00% -100.00%"},
      {"10 relative to the sum", true, ckPercentVariance, gtNumberThenSelections, vlBefore,
       "200.00% 111.11% 1000.00%"},
  };
  // The measure pass runs first and adds Count. The kind pass then removes it, so Amount alone is
  // crossed with Plain and Zero.
  for (const bool by_kind : {false, true}) {
    if (by_kind) {
      Display().RemoveMeasure("[Measures].[Count]", cmStep);
      Show({kA, kR18, kX}, {"[Kind].[Plain]", "[Kind].[Zero]"});
    } else {
      Display().AddMeasure("[Measures].[Count]", acMeasures, cmStep);
      Show({kA, kR18, kX});
    }
    // In the kind cases X has no Zero cell, so its minimum over both kinds is its single 1. For A,
    // growth is Zero minus Plain, 0 - 5 = -5, and 10 placed before the selections gives 10 / 5 =
    // 200%.
    for (const Case& c : cases) {
      if (c.by_kind != by_kind)
        continue;
      // The new column lands at 3 every time, because the previous one is removed at the end of
      // each case.
      Select({1, 2});
      // As the calculated column dialog makes it.
      auto column = std::make_unique<TCalculatedColumnBuilder>();
      column->CalculationType = c.kind;
      // ColumnSelections returns a new list, whose entries are copied into the builder.
      column->ColumnSelections.CopyFrom(*Display().ColumnSelections());
      column->Measures = Display().SelectedMeasures();
      column->GroupingType = c.grouping;
      column->ValueLocation = c.location;
      column->CalculationValue = "10";
      column->Caption = c.name;
      ASSERT_TRUE(Display().AddCalculatedColumn(std::move(column))) << c.name;
      EXPECT_EQ(grid_.Text(3, 0), c.name);
      EXPECT_EQ(Column(3), c.values) << c.name;
      Display().RemoveAllCalculatedColumns();
    }
  }
}

TEST_F(GridColumns, RankAndPercentOfDisplayReadTheNumbersTheCubeComputedForAColumn) {
  // Zero is column 1 and Plain is column 2, so growth is Plain minus Zero: 5 9 1.
  Show({kA, kR18, kX}, {"[Kind].[Zero]", "[Kind].[Plain]"});
  Select({1, 2});
  ASSERT_TRUE(AddGrowthColumn(Display(), false));
  ASSERT_EQ(Column(3), "5 9 1");
  Select({3});
  // Percent of display reads the cube's growth numbers, which total 15: 9 is 60%, 5 is 33.33% and
  // 1 is 6.67%. Rank then sorts the rows by those growth numbers.
  ASSERT_TRUE(AddPercentOfDisplayColumn(Display()));
  Select({3});
  ASSERT_TRUE(AddRankColumn(Display()));
  // One line of the picture per line of the grid.
  // clang-format off
  EXPECT_EQ(grid_.DumpText(),
            "grid 6x6, fixed 1 cols 3 rows\n"
            "                       | Kind        Measures        Growth(Zero, Plain)   Growth(Zero, Plain) as %   Rank Growth(Zero, Plain)\n"
            "                       | Zero        Plain\n"
            "Place                  | Amount\n"
            "------------------------------------------------------------------------------------------------------------------------------\n"
            "    ABCDEFGHIJKLMNOPQR | 0           9               9                     60.00%                     1\n"
            "    A                  | 0           5               5                     33.33%                     2\n"
            "    X                  | 0           1               1                     6.67%                      3\n");
  // clang-format on
}

TEST_F(GridColumns, QuestionsAboutTheSelectedColumns) {
  Show({kA}, {"[Kind].[Plain]"});
  Display().AddMeasure("[Measures].[Count]", acMeasures, cmUserAction);
  // Plain over Amount and Count: the second Plain header is blank.
  ASSERT_EQ(grid_.Text(2, 1), "");
  // HeaderTextAt gives the text a blank header stands under; here that is Plain, spanning both
  // measures.
  EXPECT_EQ(Display().HeaderTextAt(2, 1), "Plain");
  EXPECT_EQ(Display().HeaderTextAt(2, 2), "Count");

  Select({});
  EXPECT_EQ(Display().LastSelectedColumn(), -1);
  Select({0});
  EXPECT_EQ(Display().LastSelectedColumn(), -1) << "fixed columns are not result columns";
  Select({1, 2});
  // With columns 1 and 2 selected, the last selected column is 2.
  EXPECT_EQ(Display().LastSelectedColumn(), 2);
  EXPECT_EQ(Display().SelectedMeasures(),
            (std::vector<std::string>{"[Measures].[Amount]", "[Measures].[Count]"}));
  // One entry per selected result column. Each carries the column's members, its GroupIndex and
  // its measure caption.
  const std::unique_ptr<TColumnSelectionList> selections = Display().ColumnSelections();
  ASSERT_EQ(selections->Count(), 2);
  EXPECT_EQ(selections->Item(0).Members, std::vector<std::string>{"[Kind].[Plain]"});
  EXPECT_EQ(selections->Item(1).GroupIndex, 1);
  EXPECT_EQ(selections->Item(0).DisplayText, "Amount");
  EXPECT_EQ(selections->Item(1).DisplayText, "Count");
  EXPECT_EQ(Display().SelectedCalculatedColumnCount(), 0);
  // ColumnValues counts result columns from 0, past the fixed column. Column 0 is Amount (A's 5),
  // and column 1 is Count (A's one Plain fact).
  EXPECT_EQ(Display().ColumnValues(1), std::vector<double>{1});
  EXPECT_EQ(Display().ColumnValues(0), std::vector<double>{5});
}

// Zero suppression does not stand beside calculated columns: turning it over asks to remove
// them, and a No leaves the columns, the flag and the undo history as they were.
TEST_F(GridColumns, SuppressZerosAsksBeforeRemovingTheCalculatedColumns) {
  Show({kA, kX});
  Select({1});
  ASSERT_TRUE(AddRankColumn(Display()));
  const bool could_undo = Display().CanUndo();

  prompts_->Answer(TDialogResult::No);
  EXPECT_FALSE(Display().ToggleZeroSuppression());
  EXPECT_FALSE(Display().ZeroSuppression());
  EXPECT_EQ(Display().CalculatedColumns().Count(), 1);
  EXPECT_EQ(Display().CanUndo(), could_undo);

  prompts_->Answer(TDialogResult::Yes);
  EXPECT_TRUE(Display().ToggleZeroSuppression());
  EXPECT_TRUE(Display().ZeroSuppression());
  EXPECT_EQ(Display().CalculatedColumns().Count(), 0);
  // Both scripted answers have been used.
  EXPECT_EQ(prompts_->UnusedAnswers(), 0u);

  // Without calculated columns it turns over without a question.
  EXPECT_TRUE(Display().ToggleZeroSuppression());
  EXPECT_FALSE(Display().ZeroSuppression());
  // Two questions in all, since the third toggle asked none.
  EXPECT_EQ(prompts_->Texts(ScriptedUserInterface::Kind::ConfirmYesNo).size(), 2u);
}

TEST_F(GridColumns, AColumnOfTheDialogNeedsASelectedColumnAndKeepsWhatTheDialogChose) {
  Show({kA, kX});
  bool asked = false;
  const auto choose = [&](TCalculatedColumnBuilder& column) {
    asked = true;
    column.Caption = "twice";
    column.CalculationValue = "2";
    column.ValueLocation = vlAfter;
    column.GroupingType = gtSelectionsThenNumber;
    return true;
  };
  Select({});
  // With nothing selected, the error comes before the chooser is called.
  EXPECT_FALSE(AddChosenColumn(Display(), ckMultiply, choose));
  EXPECT_FALSE(asked);
  EXPECT_EQ(prompts_->Texts(ScriptedUserInterface::Kind::Error).back(),
            "Please select the column(s) you wish to create calculations for.");
  Select({1});
  EXPECT_FALSE(AddChosenColumn(Display(), ckMultiply, [](TCalculatedColumnBuilder&) { return false; }))
      << "a cancelled dialog keeps nothing";
  EXPECT_EQ(Display().CalculatedColumns().Count(), 0);
  // The chooser's settings multiply each row by 2, so A's 5 becomes 10 and X's 1 becomes 2.
  ASSERT_TRUE(AddChosenColumn(Display(), ckMultiply, choose));
  EXPECT_EQ(grid_.Text(2, 0), "twice");
  EXPECT_EQ(Column(2), "10 2");
}

}  // namespace

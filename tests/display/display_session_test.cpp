// A browse session on the sample cube driven the way a user drives the program, with the
// rendered grid checked at every step.
#include <gtest/gtest.h>

#include <exception>
#include <fstream>
#include <functional>
#include <thread>

#include "adomd/provider_error.h"
#include "app/globals.h"
#include "config/ini_file.h"
#include "display/calculation_commands.h"
#include "display/display_manager.h"
#include "metadata/hierarchy_naming.h"
#include "query/calculated_measure.h"
#include "sample_cube_connection.h"
#include "support/program_folder.h"
#include "support/scripted_user_interface.h"

namespace {

// Each test gets fresh globals with a ScriptedUserInterface for the prompts. InitGlobals takes it
// by move, so prompts_ is a non-owning pointer, used to read prompts and script answers until
// FreeGlobals runs.
class DisplaySession : public ::testing::Test {
 protected:
  void SetUp() override {
    auto prompts = std::make_unique<ScriptedUserInterface>();
    prompts_ = prompts.get();
    InitGlobals(std::move(prompts));
    // Counts query starts. This slot is also the one the session test expects to survive
    // CloseCube.
    gDisplayManager->OnQueryStart = [this](void*) { ++queries_; };
  }
  void TearDown() override { FreeGlobals(); }

  TDisplayManager& Display() { return *gDisplayManager; }
  std::string Texts() const { return grid_.DumpText(); }
  // Each cell's text is followed by its CellIdentity in braces. In the pictures, d marks a data
  // cell.
  std::string Identities() const {
    return grid_.DumpText([](int c, int r) { return gDisplayManager->CellIdentity(c, r); });
  }
  // Replaces the column selection with the given columns.
  void Select(std::initializer_list<int> cols) {
    grid_.ClearColSelect();
    for (const int col : cols) grid_.SetColSelected(col, true);
  }

  TestProgramFolder folder_;
  ScriptedUserInterface* prompts_ = nullptr;
  TDisplayGrid grid_;
  int queries_ = 0;
};

// Each case starts from an empty view. A level of 64 members is placed without a question, while a
// level of 12,000 asks once and the answer decides.
TEST_F(DisplaySession, PlacingMoreThan500MembersAsksFirst) {
  struct Case {
    const char* level;
    int estimated_count;
    bool asks;
    bool answer;
  } cases[] = {
      {"[Store].[Store Name]", 64, false, false},
      {"[Customers].[Name]", 12000, true, false},
      {"[Customers].[Name]", 12000, true, true},
  };
  Display().OpenCube(OpenSampleCube(), &grid_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Display().EmptyView();
    // Kept so a declined placement can be shown to add no undo state.
    const bool could_undo = Display().CanUndo();
    TDimensionObject payload;
    payload.Kind = okLevel;
    payload.UniqueName = c.level;
    payload.EstimatedCount = c.estimated_count;
    int asked = 0;
    const bool placed = Display().PlaceOnAxis(payload, acRows, [&] {
      ++asked;
      return c.answer;
    });
    EXPECT_EQ(asked, c.asks ? 1 : 0);
    // A set is placed when no question was needed or the answer was yes.
    EXPECT_EQ(placed, !c.asks || c.answer);
    if (!placed)
      EXPECT_EQ(Display().CanUndo(), could_undo) << "declined: nothing is placed";
  }
  // An object of kind okGridHeader is refused outright, and no question callback is given.
  TDimensionObject header_cell;
  header_cell.Kind = okGridHeader;
  header_cell.UniqueName = "[Store].[USA]";
  EXPECT_FALSE(Display().PlaceOnAxis(header_cell, acRows, nullptr)) << "a grid cell places no set";
}

TEST_F(DisplaySession, BrowseCalculateUndoRedoSaveAndReopen) {
  // With no cube open, a refresh and an empty view start no query.
  Display().RefreshDisplay();
  EXPECT_EQ(queries_, 0) << "nothing runs before a cube is open";
  Display().EmptyView();

  Display().OpenCube(OpenSampleCube(), &grid_);
  ASSERT_TRUE(Display().IsCubeOpen());
  EXPECT_EQ(queries_, 1) << "the initial view runs once";
  // OpenCube runs the initial view, but the grid stays empty until RefreshDisplay.
  EXPECT_EQ(grid_.Text(1, 0), "") << "and is shown from the next refresh on";
  Display().RefreshDisplay();
  EXPECT_EQ(Identities(),
            "grid 2x6, fixed 1 cols 2 rows\n"
            "                                 | Measures     {[Measures]}\n"
            "Calendar     {[Time].[Calendar]} | Unit Sales{[Measures].[Unit Sales]}\n"
            "----------------------------------------------------------------------\n"
            "2023{[Time].[Calendar].[2023]}   | 84,254.00{d}\n"
            "2024{[Time].[Calendar].[2024]}   | 84,485.00{d}\n"
            "2025{[Time].[Calendar].[2025]}   | 83,546.00{d}\n"
            "2026{[Time].[Calendar].[2026]}   | 0{d}\n");
  // The grid after each action that records one undo state, oldest first.
  std::vector<std::string> states{Texts()};
  // states[0] is the initial view, and each recorded action appends its picture. So after i
  // actions, undoing back to states[i] is what the loop below expects.
  auto record = [&] { states.push_back(Texts()); };

  Display().AddSetToAxis("[Time].[Calendar].Levels(0).members", acColumns, cmUserAction);
  record();
  Display().AddSetToAxis("AddCalculatedMembers([Store].[Store Country].members)", acRows, cmUserAction);
  record();
  EXPECT_EQ(Identities(),
            "grid 5x6, fixed 1 cols 3 rows\n"
            "                           | Calendar     {[Time].[Calendar]}      Measures     {[Measures]}\n"
            "                           | 2023{[Time].[Calendar].[2023]}        2024{[Time].[Calendar].[2024]}   2025{[Time].[Calendar].[2025]}   2026{[Time].[Calendar].[2026]}\n"
            "Store     {[Store]}        | Unit Sales{[Measures].[Unit Sales]}   {[Measures].[Unit Sales]}        {[Measures].[Unit Sales]}        {[Measures].[Unit Sales]}\n"
            "-------------------------------------------------------------------------------------------------------------------------------------------------------------------\n"
            "  Canada{[Store].[Canada]} | 19,797.00{d}                          20,080.00{d}                     19,629.00{d}                     0{d}\n"
            "  Mexico{[Store].[Mexico]} | 20,821.00{d}                          20,736.00{d}                     20,773.00{d}                     0{d}\n"
            "  USA{[Store].[USA]}       | 43,636.00{d}                          43,669.00{d}                     43,144.00{d}                     0{d}\n");

  // Drilling USA adds its states as rows, 14 in all, indented one step deeper than USA. Drilling
  // it again collapses them.
  Display().Drill("[Store].[USA]");
  record();
  EXPECT_EQ(grid_.RowCount(), 14);
  EXPECT_EQ(grid_.Text(0, 6), "    CA");
  EXPECT_EQ(Display().CellIdentity(0, 6), "[Store].[USA].[CA]");
  Display().Drill("[Store].[USA]");
  record();
  // states[2] is the picture after the store countries were placed on rows.
  EXPECT_EQ(states.back(), states[2]) << "collapsed again";

  Display().AddFilterMember("[Product].[Drink]", cmUserAction);
  record();
  Display().AddFilterMember("[Product].[Food]", cmUserAction);
  record();
  EXPECT_EQ(Display().FilterEntries(),
            (std::vector<std::string>{"[Product].[Drink]", "[Product].[Food]"}));
  // With Drink and Food as filters, Canada's 2023 falls from 19,797.00 to 16,286.00.
  EXPECT_EQ(grid_.Text(1, 3), "16,286.00");

  Display().AddMeasure("[Measures].[Store Sales]", acMeasures, cmUserAction);
  record();
  // Nine columns: the fixed one plus four years times two measures.
  EXPECT_EQ(grid_.ColCount(), 9);
  EXPECT_EQ(grid_.Text(2, 2), "Store Sales");
  EXPECT_EQ(grid_.Text(2, 1), "") << "the year is shown once over its two measures";
  EXPECT_EQ(Display().CellIdentity(2, 1), "[Time].[Calendar].[2023]");
  int mode_events = 0;
  Display().OnMainSingleMeasureModeChanged = [&](void*) { ++mode_events; };
  Display().SetSingleMeasureMode(true);
  record();
  // Single measure mode keeps one column per year, so 1 + 4 = 5.
  EXPECT_EQ(grid_.ColCount(), 5);
  EXPECT_EQ(mode_events, 1);

  Display().Drill("[Store].[USA]");
  record();
  Select({1, 2});
  // Growth of columns 1 and 2 is 2024 minus 2023; for USA that is 35,702 - 35,690 = 12.
  ASSERT_TRUE(AddGrowthColumn(Display(), false));
  record();
  Select({2});
  ASSERT_TRUE(AddPercentOfDisplayColumn(Display()));
  record();
  Select({3});
  // Rank on column 3 (2025) reorders whole rows, largest first. So USA's states land after Canada,
  // and CA (4,331) ranks below WA (4,436).
  ASSERT_TRUE(AddRankColumn(Display()));
  record();
  EXPECT_EQ(Texts(),
            "grid 8x14, fixed 1 cols 3 rows\n"
            "           | Calendar        Measures                           Growth(2023, 2024)   Unit Sales 2024 as %   Rank Unit Sales 2025\n"
            "           | 2023            2024            2025        2026\n"
            "Store      | Unit Sales\n"
            "--------------------------------------------------------------------------------------------------------------------------------\n"
            "  USA      | 35,690.00       35,702.00       35,325.00   0      12                   34.11%                 1\n"
            "  Mexico   | 16,751.00       16,978.00       17,204.00   0      227                  16.22%                 2\n"
            "  Canada   | 16,286.00       16,298.00       15,975.00   0      12                   15.57%                 3\n"
            "    OR     | 5,500.00        5,558.00        5,467.00    0      58                   5.31%                  4\n"
            "    IL     | 5,125.00        5,106.00        4,936.00    0      -19                  4.88%                  5\n"
            "    FL     | 4,450.00        4,618.00        4,615.00    0      168                  4.41%                  6\n"
            "    CO     | 4,455.00        4,439.00        4,457.00    0      -16                  4.24%                  7\n"
            "    WA     | 4,402.00        4,281.00        4,436.00    0      -121                 4.09%                  8\n"
            "    CA     | 4,496.00        4,627.00        4,331.00    0      131                  4.42%                  9\n"
            "    NY     | 3,714.00        3,570.00        3,619.00    0      -144                 3.41%                  10\n"
            "    TX     | 3,548.00        3,503.00        3,464.00    0      -45                  3.35%                  11\n");
  // Row identities move with their rows, so row 3 is now USA.
  EXPECT_EQ(Display().CellIdentity(0, 3), "[Store].[USA]");

  // Zero suppression drops the 2026 column, taking the grid from 8 columns to 7. Column 4 then
  // holds the growth column, which has no year in row 1.
  Display().SetZeroSuppression(true);
  Display().RefreshDisplay();
  record();
  EXPECT_EQ(grid_.ColCount(), 7) << "2026 has no sales";
  EXPECT_EQ(grid_.Text(4, 1), "");

  // Undo walks back through every state, and the initial view's own. The first one leaves
  // single measure mode, since measures are shown.
  for (size_t i = states.size() - 1; i-- > 0;) {
    ASSERT_TRUE(Display().CanUndo());
    Display().Undo();
    EXPECT_EQ(Texts(), states[i]) << "undo to state " << i;
    EXPECT_FALSE(Display().SingleMeasureMode());
  }
  // One event came when single measure mode turned on, and one when undo turned it off.
  EXPECT_EQ(mode_events, 2);
  EXPECT_FALSE(Display().ZeroSuppression());
  // The initial view has an undo state of its own. Undoing it still shows states[0] and empties
  // the history.
  ASSERT_TRUE(Display().CanUndo());
  Display().Undo();
  EXPECT_EQ(Texts(), states[0]);
  EXPECT_FALSE(Display().CanUndo());
  // This first Redo returns to the initial view's state, which is still states[0], so the loop
  // checks from index 1.
  Display().Redo();
  for (size_t i = 1; i < states.size(); ++i) {
    ASSERT_TRUE(Display().CanRedo());
    Display().Redo();
    EXPECT_EQ(Texts(), states[i]) << "redo to state " << i;
  }
  EXPECT_FALSE(Display().CanRedo());
  EXPECT_TRUE(Display().ZeroSuppression());
  // All three calculated columns come back with the redone states.
  EXPECT_EQ(Display().CalculatedColumns().Count(), 3);

  const std::string view = folder_.File("session.TelluxView");
  ASSERT_TRUE(Display().SaveView(view, true));
  EXPECT_EQ(prompts_->Texts(ScriptedUserInterface::Kind::Information).back(),
            "View saved successfully.");

  // Closing the cube leaves nothing of its view; reopening starts from the initial view.
  Display().CloseCube();
  EXPECT_FALSE(Display().IsCubeOpen());
  EXPECT_EQ(Display().CalculatedColumns().Count(), 0);
  EXPECT_EQ(Display().FilterEntries().size(), 0u);
  EXPECT_EQ(Display().SelectedMeasureCount(), 0);
  EXPECT_FALSE(Display().CanUndo());
  // With no cube open, the identity of any cell is -1.
  EXPECT_EQ(Display().CellIdentity(0, 3), "-1");
  // CloseCube clears view slots such as OnFiltersChanged but keeps the OnQueryStart set in SetUp.
  EXPECT_FALSE(Display().OnFiltersChanged);
  EXPECT_TRUE(Display().OnQueryStart) << "the main window's slots stay";
  Display().OpenCube(OpenSampleCube(), &grid_);
  Display().RefreshDisplay();
  EXPECT_TRUE(Display().ZeroSuppression()) << "zero suppression stays with the program";
  // Two fixed rows plus three years, since 2026 has no sales.
  EXPECT_EQ(grid_.RowCount(), 5) << "2026 left out";
  Display().AddSetToAxis("[Store].[Store Country].members", acColumns, cmUserAction);
  // Undoing the placement brings back the zero suppression its state recorded, which was on.
  Display().Undo();
  EXPECT_TRUE(Display().ZeroSuppression()) << "an undo restores the flag it had";
  Display().SetZeroSuppression(false);
  Display().RefreshDisplay();
  // With suppression off, the reopened cube shows the same grid as at the start.
  EXPECT_EQ(Texts(), states[0]);

  // The saved file brings back the last redone picture together with its zero suppression.
  ASSERT_TRUE(Display().OpenView(view));
  EXPECT_EQ(Texts(), states.back());
  EXPECT_TRUE(Display().ZeroSuppression());

  // The saved view's CubeName is rewritten to another cube. The Undo beforehand leaves a picture
  // different from the file's, so a refused open can be seen to leave it alone.
  TIniFile other(view);
  other.WriteString("View", "CubeName", "[Budget]");
  other.UpdateFile();
  Display().Undo();
  const std::string before = Texts();
  EXPECT_FALSE(Display().OpenView(view));
  EXPECT_EQ(prompts_->Texts(ScriptedUserInterface::Kind::Error).back(),
            "The View you are trying to open was created for the cube [Budget], not for the one "
            "you currently have open ([Sales]).");
  EXPECT_EQ(Texts(), before);

  // Files that are no views are refused with what is wrong with them, and change nothing.
  const std::string damaged = view + ".damaged";
  {
    std::ofstream out(damaged, std::ios::binary);
    // The file has control bytes and an unrelated section, and no View section.
    out << "\x01\x02 not a view\n[Other]\nKey=1\n";
  }
  const struct {
    std::string file;
    std::string message;
  } refused[] = {
      {damaged, "The file " + damaged + " is not a view file, or it is damaged."},
      {view + ".missing", "The view file " + view + ".missing does not exist."},
  };
  for (const auto& c : refused) {
    EXPECT_FALSE(Display().OpenView(c.file));
    EXPECT_EQ(prompts_->Texts(ScriptedUserInterface::Kind::Error).back(), c.message);
    EXPECT_EQ(Texts(), before);
  }

  // Closing a second time leaves the same empty state as the first close.
  Display().CloseCube();
  EXPECT_FALSE(Display().IsCubeOpen());
  EXPECT_FALSE(Display().CanUndo());
  EXPECT_FALSE(Display().OnFiltersChanged);
  const int queries = queries_;
  Display().RefreshDisplay();
  EXPECT_EQ(queries_, queries) << "a closed cube runs nothing";
}

TEST_F(DisplaySession, AResetIsUndoneWithTheCalculationsItDropped) {
  Display().OpenCube(OpenSampleCube(), &grid_);
  // A calculated measure of Store Sales minus Store Cost. The grid header shows its member name,
  // Margin_CM, rather than its caption.
  auto margin = std::make_shared<TCalculatedMeasure>();
  margin->Caption = "Margin";
  margin->MemberName = "Margin_CM";
  margin->LeftSide = "[Measures].[Store Sales]";
  margin->LeftSideExpressionType = etMeasure;
  margin->Operator = "-";
  margin->RightSide = "[Measures].[Store Cost]";
  margin->RightSideExpressionType = etMeasure;
  Display().ShowCalculatedMeasure(margin);
  Select({1});
  ASSERT_TRUE(AddPercentOfDisplayColumn(Display()));
  const std::string before = Texts();
  ASSERT_EQ(grid_.Text(2, 1), "Margin_CM");

  // ResetView drops the percent column and hides the measure. The 2 columns are the fixed column
  // plus the one measure left.
  Display().ResetView();
  EXPECT_EQ(Display().CalculatedColumns().Count(), 0);
  EXPECT_FALSE(Display().CalculatedMeasures().Items(0)->Displayed) << "hidden, not deleted";
  EXPECT_EQ(grid_.ColCount(), 2);

  // A single Undo restores the column, the measure's Displayed flag and the picture.
  Display().Undo();
  EXPECT_EQ(Display().CalculatedColumns().Count(), 1);
  EXPECT_TRUE(Display().CalculatedMeasures().Items(0)->Displayed);
  EXPECT_EQ(Texts(), before);
}

TEST_F(DisplaySession, LocalCubeCopiesTakeOneFilterMemberPerDimension) {
  Display().OpenCube(OpenSampleCube(), &grid_);
  // Members of two different dimensions pass the check. A second Store member makes it fail, and
  // the error is compared on its first 60 characters only.
  Display().AddFilterMember("[Product].[Drink]", cmStep);
  Display().AddFilterMember("[Store].[USA]", cmStep);
  EXPECT_TRUE(Display().CheckLocalCubeFilters());
  Display().AddFilterMember("[Store].[Canada]", cmStep);
  EXPECT_FALSE(Display().CheckLocalCubeFilters());
  EXPECT_EQ(prompts_->Texts(ScriptedUserInterface::Kind::Error).back().substr(0, 60),
            "Due to limitations with the cube copy functionality while us");
  EXPECT_TRUE(Display().IsDrillThroughEnabled()) << "the cube file allows drill-through";
}

// A statement cancelled while it runs on the runner's thread fails as any failed statement
// does, leaving no result open; the next refresh shows the view again.
TEST_F(DisplaySession, ACancelledStatementFailsAndTheViewRecovers) {
  Display().OpenCube(OpenSampleCube(), &grid_);
  Display().RefreshDisplay();
  const std::string shown = Texts();
  int ran = 0;
  // The runner cancels first, then runs the work on a thread of its own. Because std::thread
  // cannot carry an exception out, any failure is captured there and rethrown on the calling
  // thread, so the ProviderError reaches the catch around RefreshDisplay.
  Display().StatementRunner = [&](const std::function<void()>& work) {
    ++ran;
    Display().CancelStatement();
    std::exception_ptr failure;
    std::thread worker([&] {
      try {
        work();
      } catch (...) {
        failure = std::current_exception();
      }
    });
    worker.join();
    if (failure) std::rethrow_exception(failure);
  };
  int ended = 0;
  Display().OnQueryEnd = [&](void*) { ++ended; };
  try {
    Display().RefreshDisplay();
    ADD_FAILURE() << "the cancelled statement gave a result";
  } catch (const adomd::ProviderError& error) {
    EXPECT_STREQ(error.what(), "The statement was cancelled.");
  }
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(ended, 1) << "the end of the query is told as after any failure";
  // The failed statement leaves the result cellset closed.
  EXPECT_EQ(Display().ResultCellset()->State(), adomd::Cellset::kStateClosed);

  // With the runner cleared, a refresh shows the same picture as before the cancel.
  Display().StatementRunner = nullptr;
  Display().RefreshDisplay();
  EXPECT_EQ(Texts(), shown);
}

TEST_F(DisplaySession, QuestionsAboutTheCubeAndTheQuery) {
  Display().OpenCube(OpenSampleCube(), &grid_);
  Display().RefreshDisplay();
  EXPECT_EQ(Display().CubeCaption(), "Sales");
  // Name lookup ignores surrounding spaces but not case: " Store " is found, "store" is not.
  EXPECT_EQ(Display().FindDimensionByName(" Store ")->UniqueName(), "[Store]");
  EXPECT_EQ(Display().FindDimensionByUniqueName("[Time]")->Name(), "Time");
  EXPECT_EQ(Display().FindDimensionByName("store"), nullptr);
  EXPECT_EQ(DimensionNameOf("[Store].[USA]"), "Store");
  EXPECT_EQ(DimensionPartOf("[Store].[USA]"), "[Store]");
  // A name without brackets has no dimension part.
  EXPECT_EQ(DimensionPartOf("Store"), "");
  // Cell (0, 1) holds the row hierarchy's label, while (0, 2) is the first year.
  EXPECT_TRUE(Display().IsHierarchyLabel(Display().CellIdentity(0, 1)));
  EXPECT_FALSE(Display().IsHierarchyLabel(Display().CellIdentity(0, 2)));
  EXPECT_TRUE(IsDataCell(Display().CellIdentity(1, 2)));
  EXPECT_GT(Display().HierarchyCardinality("[Store]"), 10);
  EXPECT_EQ(Display().HierarchyCardinality("[Nowhere]"), 0);
  const TResultAxisPlace years = Display().PlaceInResult("[Time].[Calendar].[2024]");
  EXPECT_EQ(years.Index, 0);
  EXPECT_EQ(years.Axis, 1);
  // USA is not in the result, so its index is -1.
  EXPECT_EQ(Display().PlaceInResult("[Store].[USA]").Index, -1);
  EXPECT_EQ(Display().AxisOfDimensionName("Time"), 1);
  EXPECT_TRUE(Display().IsMeasureShown("Unit Sales"));
  EXPECT_FALSE(Display().IsMeasureShown("Store Sales"));
  EXPECT_EQ(Display().SelectedMeasureCount(), 1);
  const std::unique_ptr<TDimension> time = Display().GetDimensionWithSelection("Time");
  ASSERT_TRUE(time);
  int shown = 0;
  // Selected adds 0 or 1 per member.
  for (const auto& member : time->Members) shown += member->Selected;
  EXPECT_EQ(shown, 4) << "the four years on rows";
  EXPECT_NE(Display().DescribeView().find("In Rows you are currently viewing:"),
            std::string::npos);
  EXPECT_EQ(Display().CellIdentity(-1, 0), "-1");

  // The chart's choices pass through while it is disabled.
  Display().SetChartColumn(1);
  Display().SetChartRow(4);
  // The values read back are the grid positions less the view's one fixed column and two fixed
  // rows.
  EXPECT_EQ(Display().ChartSelectedColumn(), 0);
  EXPECT_EQ(Display().ChartSelectedRow(), 2);
  EXPECT_FALSE(Display().ChartEnabled());
}

}  // namespace

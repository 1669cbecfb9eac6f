// What a cell set of the engine offers beyond its grid: the slicer axis, the members of
// calculated members, cell values by type, and cells by position ordinals.
#include <gtest/gtest.h>

#include "adomd/cellset.h"
#include "engine/engine_provider.h"
#include "engine_test_files.h"

namespace {

class EngineCellset : public testing::Test {
 protected:
  // Built once for the whole suite and shared by every test in it; the cube file behind
  // FoodMartCubePath is itself built at most once per process.
  static void SetUpTestSuite() {
    connection_ = std::make_shared<engine::EngineConnection>(FoodMartCubePath());
  }
  // Drops the suite's hold on the connection after every test in the suite has run.
  static void TearDownTestSuite() { connection_.reset(); }

  // Opens a cell set over the shared connection and returns it by value; any exception from
  // Cellset::Open passes straight to the test.
  adomd::Cellset Open(const std::string& statement) {
    adomd::Cellset cellset;
    cellset.Open(statement, connection_);
    return cellset;
  }

  static std::shared_ptr<engine::EngineConnection> connection_;
};

std::shared_ptr<engine::EngineConnection> EngineCellset::connection_;

// Collects unique names in index order, so a whole tuple can be checked with one EXPECT_EQ.
std::vector<std::string> UniqueNames(const adomd::Members& members) {
  std::vector<std::string> names;
  for (int i = 0; i < members.Count(); ++i)
    names.push_back(members.Item(i)->UniqueName());
  return names;
}

TEST_F(EngineCellset, TheSlicerAxisHoldsTheWhereMembersAndTheDefaultsOfTheRest) {
  const auto cellset = Open(
      "SELECT {[Measures].[Unit Sales]} ON COLUMNS, {[Store].[USA].Children} ON ROWS "
      "FROM [Sales] WHERE ([Product].[Drink], [Gender].[F])");
  const auto filter = cellset.FilterAxis();
  ASSERT_EQ(filter->GetPositions()->Count(), 1);
  // The slicer's one tuple holds every hierarchy placed on neither axis, in cube order. Product
  // and Gender take their WHERE members. [Time].[Time] falls back to the year 1997, since that
  // hierarchy has no all member, and the rest fall back to their all member.
  EXPECT_EQ(UniqueNames(*filter->GetPositions()->Item(0)->GetMembers()),
            (std::vector<std::string>{"[Time].[Time].[1997]", "[Time].[Weekly].[All Weeklys]",
                                      "[Product].[Drink]", "[Customers].[All Customers]",
                                      "[Promotion Media].[All Media]", "[Gender].[F]"}));
  // Six entries match the six hierarchies of the tuple, although two of them belong to the one
  // Time dimension.
  EXPECT_EQ(filter->DimensionCount(), 6);
}

// Depth is the parent's depth plus one, or 0 when the name has no parent member. [Store].[West]
// sits under the all level at depth 1, [Store].[USA].[West] under USA at depth 2, and the measure
// and the Time member sit at depth 0.
TEST_F(EngineCellset, CalculatedMembersSitOnTheLevelBelowTheirParent) {
  struct Case {
    std::string definition;
    std::string unique_name;
    int level_depth;
    std::string level_name;
  };
  const Case cases[] = {
      {"MEMBER [Measures].[Twice] AS '2 * [Measures].[Unit Sales]'", "[Measures].[Twice]", 0,
       "[Measures].[MeasuresLevel]"},
      {"MEMBER [Store].[West] AS 'Aggregate({[Store].[USA].[CA], [Store].[USA].[OR]})'",
       "[Store].[West]", 1, "[Store].[Store Country]"},
      {"MEMBER [Store].[USA].[West] AS 'Aggregate({[Store].[USA].[CA], [Store].[USA].[OR]})'",
       "[Store].[USA].[West]", 2, "[Store].[Store State]"},
      // A hierarchy without an all member has its calculated members at the top.
      {"MEMBER [Time].[Both Halves] AS 'Sum({[Time].[1997].[Q1], [Time].[1997].[Q2]})'",
       "[Time].[Both Halves]", 0, "[Time].[Time].[Year]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.definition);
    // For the first case this gives "WITH MEMBER [Measures].[Twice] AS '...' SELECT
    // {[Measures].[Twice]} ON COLUMNS FROM [Sales]", so the first member of the first column is
    // the calculated one.
    const auto cellset =
        Open("WITH " + c.definition + " SELECT {" + c.unique_name + "} ON COLUMNS FROM [Sales]");
    const auto member = cellset.GetAxes()->Item(0)->GetPositions()->Item(0)->GetMembers()->Item(0);
    EXPECT_EQ(member->UniqueName(), c.unique_name);
    EXPECT_EQ(member->LevelDepth(), c.level_depth);
    EXPECT_EQ(member->LevelName(), c.level_name);
    // None of the calculated members has children, whatever level it sits on.
    EXPECT_EQ(member->ChildCount(), 0);
  }
}

TEST_F(EngineCellset, CellsCarryNumbersStringsOrNothing) {
  const auto cellset = Open(
      "WITH MEMBER [Measures].[Name] AS '[Store].CurrentMember.Name' "
      "SELECT {[Measures].[Unit Sales], [Measures].[Name]} ON COLUMNS, "
      "{[Store].[USA].[CA], [Store].[Canada]} ON ROWS FROM [Sales]");
  // Item takes the ordinals as {column, row}: {0, 0} is Unit Sales for CA, formatted with grouping
  // and two decimals.
  EXPECT_EQ(cellset.Item({0, 0}).Value(), adomd::Variant(74748.0));
  EXPECT_EQ(cellset.Item({0, 0}).FormattedValue(), "74,748.00");
  EXPECT_EQ(cellset.Item({1, 0}).Value(), adomd::Variant("CA"));
  // Canada has no Unit Sales, so the cell holds an empty variant and formats to an empty string
  // rather than to zero.
  EXPECT_TRUE(cellset.Item({0, 1}).Value().IsEmpty());
  EXPECT_EQ(cellset.Item({0, 1}).FormattedValue(), "");
  // Ordinals run along the columns first: column 1 of row 1 in a grid two columns wide is 1 + 1 *
  // 2 = 3.
  EXPECT_EQ(cellset.Item({1, 1}).Ordinal(), 3);
  // Column 2 lies past the two columns, so Item throws instead of returning an empty cell.
  EXPECT_THROW(cellset.Item({2, 0}), adomd::ProviderError);
}

}  // namespace

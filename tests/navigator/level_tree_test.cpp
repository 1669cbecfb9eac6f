// What a dimension's tree lists: the levels of its default hierarchy, then the others in the
// "Hierarchies" branch grouped by display folder, with the captions of (All) levels and the
// member counts.
#include "navigator/model/level_tree.h"

#include <gtest/gtest.h>

#include "engine_test_files.h"
#include "metadata/schema_queries.h"
#include "open_test_cube.h"

namespace {

// Three hierarchies of one dimension. Calendar comes first and has an (All) level. Fiscal has an
// (All) level and sits in the "Finance" display folder. Season has no (All) level and no display
// folder, so it sits straight under "Hierarchies".
constexpr const char* kSchema = R"(<Schema name="Periods"><Cube name="Periods">
  <Table name="facts"/>
  <Dimension name="Period" foreignKey="day_id">
    <Hierarchy name="Calendar" hasAll="true" allMemberName="All Periods" primaryKey="day_id">
      <Table name="days"/>
      <Level name="Year" column="year" uniqueMembers="true"/>
      <Level name="Month" column="month"/>
    </Hierarchy>
    <Hierarchy name="Fiscal" hasAll="true" allMemberName="All Fiscal" primaryKey="day_id"
               displayFolder="Finance">
      <Table name="days"/>
      <Level name="Fiscal Year" column="fiscal_year" uniqueMembers="true"/>
    </Hierarchy>
    <Hierarchy name="Season" hasAll="false" primaryKey="day_id">
      <Table name="days"/>
      <Level name="Season" column="season" uniqueMembers="true"/>
    </Hierarchy>
  </Dimension>
  <Measure name="Amount" column="amount" aggregator="sum"/>
</Cube></Schema>)";

// Three days give the counts the tests expect. Years 2024 and 2025 give 2. Months are not unique,
// so 2024 Jan, 2024 Jul and 2025 Jan give 3. FY24 and FY25 give 2. Winter and Summer give 2.
constexpr const char* kDays =
    "day_id,year,month,fiscal_year,season\n"
    "1,2024,Jan,FY24,Winter\n"
    "2,2024,Jul,FY25,Summer\n"
    "3,2025,Jan,FY25,Winter\n";

// The tree as text: one line per node, two dots per depth, the caption, then the payload's
// unique name and estimated count in braces.
std::string Picture(const TLevelTree& tree, int depth = 0) {
  // Nodes with no payload, such as "Hierarchies" and "Finance", print only their caption.
  std::string text;
  for (const auto& node : tree) {
    text += std::string(static_cast<size_t>(depth) * 2, '.') + node->Caption;
    if (node->Object)
      text += " {" + node->Object->UniqueName + " " + std::to_string(node->Object->EstimatedCount) +
              "}";
    // Children go one depth further down, so Fiscal's levels under Finance under Hierarchies get
    // six dots.
    text += "\n" + Picture(node->Children, depth + 1);
  }
  return text;
}

class LevelTree : public ::testing::Test {
 protected:
  // The folder is declared before the cube because members are built in declaration order, and the
  // cube's CSV files are written into this folder.
  TemporaryFolder folder_;
  OpenTestCube cube_{BuildCsvCube(folder_.File(""), kSchema,
                                  {{"days", kDays}, {"facts", "day_id,amount\n1,1\n2,2\n3,3\n"}})};
  // Built last, because it needs the cube opened just above.
  std::shared_ptr<adomd::Dimension> period_ = FindDimension(cube_.Cube(), "[Period]");
};

// The default hierarchy's levels are root siblings, indented by leading spaces in their captions.
// The other hierarchies nest under "Hierarchies". Fiscal's node carries its (All) level as
// payload. Season has no (All), so its node carries the Season level.
TEST_F(LevelTree, DefaultHierarchyThenTheOthersByDisplayFolder) {
  EXPECT_EQ(Picture(BuildLevelTree(period_, {})),
            "(All) (Calendar) {[Period].[Calendar].[(All)] 1}\n"
            " Year (2) {[Period].[Calendar].[Year] 2}\n"
            "  Month (3) {[Period].[Calendar].[Month] 3}\n"
            "Hierarchies\n"
            "..Finance\n"
            "....Fiscal {[Period].[Fiscal].[(All)] 1}\n"
            "......(All)(Fiscal) {[Period].[Fiscal].[(All)] 1}\n"
            "...... Fiscal Year (2) {[Period].[Fiscal].[Fiscal Year] 2}\n"
            "..Season {[Period].[Season].[Season] 2}\n"
            "....Season (2) {[Period].[Season].[Season] 2}\n");
}

// With counts off, the "(n)" leaves the captions, but the payload's estimated count is still
// filled in. Ignoring additional hierarchies drops the whole "Hierarchies" branch.
TEST_F(LevelTree, WithoutCountsOrOtherHierarchies) {
  EXPECT_EQ(Picture(BuildLevelTree(
                period_, {.ShowMemberCounts = false, .IgnoreAdditionalHierarchies = true})),
            "(All) (Calendar) {[Period].[Calendar].[(All)] 1}\n"
            " Year {[Period].[Calendar].[Year] 2}\n"
            "  Month {[Period].[Calendar].[Month] 3}\n");
}

}  // namespace

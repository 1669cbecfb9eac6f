/*
 * Builds the Depth cube for the grid tests. An inline schema and three CSV tables go to
 * BuildCsvCube with the folder, and the string it returns is what the tests hand to OpenCubeFile.
 */
#include "depth_cube.h"

#include "open_test_cube.h"

namespace {

// Place joins the facts on place_id and runs twelve levels, of which only L1 declares unique
// members. Amount sums the amount column, and Count counts the rows of that same column.
constexpr const char* kSchema = R"(<Schema name="Depth"><Cube name="Depth">
  <Table name="facts"/>
  <Dimension name="Place" foreignKey="place_id">
    <Hierarchy hasAll="true" allMemberName="All Places" primaryKey="place_id">
      <Table name="places"/>
      <Level name="L1" column="l1" uniqueMembers="true"/>
      <Level name="L2" column="l2"/>
      <Level name="L3" column="l3"/>
      <Level name="L4" column="l4"/>
      <Level name="L5" column="l5"/>
      <Level name="L6" column="l6"/>
      <Level name="L7" column="l7"/>
      <Level name="L8" column="l8"/>
      <Level name="L9" column="l9"/>
      <Level name="L10" column="l10"/>
      <Level name="L11" column="l11"/>
      <Level name="L12" column="l12"/>
    </Hierarchy>
  </Dimension>
  <Dimension name="Kind" foreignKey="kind_id">
    <Hierarchy hasAll="true" allMemberName="All Kinds" primaryKey="kind_id">
      <Table name="kinds"/>
      <Level name="Kind" column="kind_name" uniqueMembers="true"/>
    </Hierarchy>
  </Dimension>
  <Measure name="Amount" column="amount" aggregator="sum" formatString="#,##0"/>
  <Measure name="Count" column="amount" aggregator="count"/>
</Cube></Schema>)";

constexpr const char* kPlaces =
    "place_id,l1,l2,l3,l4,l5,l6,l7,l8,l9,l10,l11,l12\n"
    "1,A,A,Deep3,D4,D5,D6,D7,D8,D9,D10,D11,D12\n"
    "2,B,ABCDEFGHIJKLMNOPQR,E3,E4,E5,E6,E7,E8,E9,E10,E11,E12\n"
    "3,C,ABCDEFGHIJKLMNOPQ,F3,F4,F5,F6,F7,F8,F9,F10,F11,F12\n"
    "4,D,X,X3,X4,X5,X6,X7,X8,X9,X10,X11,X12\n"
    "5,E,Y,Y3,Y4,Y5,Y6,Y7,Y8,Y9,Y10,Y11,Y12\n"
    "6,F,Z,Z3,Z4,Z5,Z6,Z7,Z8,Z9,Z10,Z11,Z12\n";
constexpr const char* kKinds = "kind_id,kind_name\n1,Plain\n2,Zero\n3,Empty\n";
// Kind 3 has no fact rows, and place 5 has only a Zero fact. So Count gives place 1 two rows (5
// and 0) and place 4 one row.
constexpr const char* kFacts =
    "place_id,kind_id,amount\n1,1,5\n2,1,9\n3,1,9\n4,1,1\n6,1,3\n1,2,0\n2,2,0\n5,2,0\n";

}  // namespace

// The map keys are the Table names that kSchema refers to.
std::string BuildDepthCube(const std::string& folder) {
  return BuildCsvCube(folder, kSchema, {{"places", kPlaces}, {"kinds", kKinds}, {"facts", kFacts}});
}

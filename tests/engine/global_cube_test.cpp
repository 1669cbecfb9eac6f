// CREATE GLOBAL CUBE on the FoodMart cube: the file it writes, read back with the engine,
// holds what the statement names, and its totals equal the source's under the same members.

#include <gtest/gtest.h>

#include <filesystem>

#include "adomd/catalog.h"
#include "adomd/cellset.h"
#include "adomd/provider_error.h"
#include "engine/engine_provider.h"
#include "engine/execution/fact_filter.h"
#include "engine/execution/fact_scan.h"
#include "engine_test_files.h"

namespace {

using engine::CubeData;

// Checks that CREATE GLOBAL CUBE writes a cube file that, when opened again, holds exactly the
// measures, dimensions and levels the statement names. Create sends each statement through a cell
// set on a new connection to the source cube file. Totals scans the facts of either cube under
// filters of one member list per dimension, so the copy's sums can be compared with the source's
// over the same slice. Each test uses its own TemporaryFolder, so every written file starts in an
// empty directory. The last test connects to a copy of the source file, so failing statements can
// be checked to change no file and add none.
std::shared_ptr<adomd::Connection> Connect(const std::string& path) {
  engine::RegisterEngineProvider();
  adomd::Catalog catalog;
  catalog.SetActiveConnection("Provider=MSOLAP.3;Data Source=\"" + path + "\";");
  return catalog.ActiveConnection();
}

// Runs the statement as the copy-cube wizard does: through a cell set, lines ended by CR.
void Create(const std::string& statement) {
  adomd::Cellset cellset;
  cellset.Open(statement, Connect(FoodMartCubePath()));
  // Checked before Close, so a statement that returned without leaving the cell set open fails the
  // test here.
  EXPECT_EQ(cellset.State(), adomd::Cellset::kStateOpen);
  cellset.Close();
}

// The totals of the measures under the members (one list per dimension, members added up).
std::vector<std::optional<double>> Totals(const CubeData& cube,
                                          const std::vector<std::string>& measures,
                                          const std::vector<std::vector<std::string>>& members) {
  // One filter takes one restriction per inner list. Lists for different dimensions narrow each
  // other, while the members within one list are combined by KeysOfAny.
  engine::FactFilter filter(cube);
  for (const auto& names : members) {
    std::vector<engine::MemberRef> refs;
    for (const auto& name : names)
      refs.push_back(cube.FindMember(name).value());
    // The dimension comes from the first member, so each inner list must be non-empty and hold
    // members of one dimension. An empty outer list leaves the scan unfiltered.
    filter.Restrict(refs.front().dimension, engine::KeysOfAny(cube, refs));
  }
  engine::ScanRequest request;
  request.filters = filter.Bitmaps();
  for (const auto& name : measures)
    request.measures.push_back(cube.FindMeasure(name));
  const auto groups = engine::ScanFacts(cube, request);
  // When the scan yields no group, this returns one empty optional per measure. Both cubes then
  // compare as all-empty, and front() is never called on an empty result.
  if (groups.empty())
    return std::vector<std::optional<double>>(measures.size());
  // Only the first group is returned; its values follow the order of the measures requested.
  return groups.front().values;
}

// Collects the level names from depth 0 downward. value() makes an unknown hierarchy name fail the
// test.
std::vector<std::string> LevelNames(const CubeData& cube, const std::string& hierarchy) {
  const auto ref = cube.FindHierarchy(hierarchy).value();
  std::vector<std::string> names;
  for (int depth = 0; depth < cube.Hierarchy(ref).LevelCount(); ++depth)
    names.push_back(cube.Hierarchy(ref).Level(depth).Name());
  return names;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines)
    text += (text.empty() ? "" : "\r") + line;
  return text;
}

// One statement body and what its copy must hold. source_members and copy_members name the same
// slice in the two cubes. A copy already cut down to some members needs no filter (an empty list),
// because the cut is already in its data.
struct CopyCase {
  const char* name;
  std::vector<std::string> body;                         // the lines between "(" and ")"
  std::vector<std::string> measures;                     // checked against the source
  std::vector<std::vector<std::string>> source_members;  // the same filter on the source
  std::vector<std::vector<std::string>> copy_members;    // and on the copy
  std::vector<std::string> dimensions;                   // of the copy, in order
  // Looked up in the copy. In the Weekly case the copy's single Time hierarchy is found by the
  // dimension name [Time] and shows the Weekly levels.
  std::string checked_hierarchy;
  std::vector<std::string> levels;  // of that hierarchy in the copy
};

// The first case filters both cubes to [Gender].[F]. The second keeps only CA and OR, so the
// copy's unfiltered totals must equal the source's over those two states. The third keeps only
// January and February at Month. The last keeps the City level under a WA member, so its totals
// must equal the source's WA.
const CopyCase kCopies[] = {
    {"every measure line, no filter",
     {"MEASURE [Sales].[Unit Sales],", "MEASURE [Sales].[Store Cost],",
      "MEASURE [Sales].[Sales Count],", "MEASURE [Sales].[Customer Count],",
      "MEASURE [Sales].[Max Unit Sales],", "MEASURE [Sales].[Average Unit Sales],",
      "DIMENSION [Sales].[Store],", "DIMENSION [Sales].[Gender]"},
     {"Unit Sales", "Store Cost", "Sales Count", "Customer Count", "Max Unit Sales",
      "Average Unit Sales"},
     {{"[Gender].[F]"}},
     {{"[Gender].[F]"}},
     {"Store", "Gender"},
     "[Store]",
     {"(All)", "Store Country", "Store State", "Store City", "Store Name"}},
    {"states with the all level",
     {"MEASURE [Sales].[Unit Sales],", "MEASURE [Sales].[Customer Count],",
      "DIMENSION [Sales].[Store] (LEVEL [(All)],LEVEL [Store State],MEMBER [Store].[USA].[CA],",
      "MEMBER [Store].[USA].[OR]),", "DIMENSION [Sales].[Product]"},
     {"Unit Sales", "Customer Count"},
     {{"[Store].[USA].[CA]", "[Store].[USA].[OR]"}},
     {},
     {"Store", "Product"},
     "[Store]",
     {"(All)", "Store State"}},
    {"two months of a hierarchy without an all level",
     {"MEASURE [Sales].[Store Sales],",
      "DIMENSION [Sales].[Time] (LEVEL [Month],"
      "MEMBER [Time].[1997].[Q1].[January],",
      "MEMBER [Time].[1997].[Q1].[February])"},
     {"Store Sales"},
     {{"[Time].[1997].[Q1].[January]", "[Time].[1997].[Q1].[February]"}},
     {},
     {"Time"},
     "[Time].[Time]",
     {"Month"}},
    {"one hierarchy of a dimension of two",
     {"MEASURE [Sales].[Unit Sales],", "DIMENSION [Sales].[Time].[Weekly]"},
     {"Unit Sales"},
     {},
     {},
     {"Time"},
     "[Time]",
     {"(All)", "Year", "Week", "Day"}},
    {"a member above the levels kept",
     {"MEASURE [Sales].[Unit Sales],",
      "DIMENSION [Sales].[Customers] (LEVEL [(All)],LEVEL [City],MEMBER [Customers].[USA].[WA])"},
     {"Unit Sales"},
     {{"[Customers].[USA].[WA]"}},
     {},
     {"Customers"},
     "[Customers]",
     {"(All)", "City"}},
};

TEST(GlobalCube, TheCopyHoldsWhatTheStatementNamesWithTheSourcesTotals) {
  const auto source = FirstCube(FoodMartCubePath());
  for (const CopyCase& c : kCopies) {
    SCOPED_TRACE(c.name);
    // A fresh folder for each case, so each Copy.cub is written as a new file.
    TemporaryFolder folder;
    const std::string path = folder.File("Copy.cub");
    // The statement is the header, CR, "(", CR, the body lines joined by CR, then ")".
    Create("CREATE GLOBAL CUBE [Copy] STORAGE '" + path + "' FROM [Sales]\r(\r" + Join(c.body) +
           ")");
    const auto copy = FirstCube(path);
    EXPECT_EQ(copy->Name(), "Copy");
    std::vector<std::string> measures;
    for (const auto& measure : copy->Measures())
      measures.push_back(measure.name);
    EXPECT_EQ(measures, c.measures);
    std::vector<std::string> dimensions;
    for (const auto& dimension : copy->Dimensions())
      dimensions.push_back(dimension.Name());
    EXPECT_EQ(dimensions, c.dimensions);
    EXPECT_EQ(LevelNames(*copy, c.checked_hierarchy), c.levels);
    // The copy's totals under copy_members must equal the source's under source_members, compared
    // measure by measure as optional values.
    EXPECT_EQ(Totals(*copy, c.measures, c.copy_members),
              Totals(*source, c.measures, c.source_members));
  }
}

TEST(GlobalCube, KeptMembersGroupAsInTheSource) {
  TemporaryFolder folder;
  const std::string path = folder.File("States.cub");
  Create("CREATE GLOBAL CUBE [States] STORAGE '" + path +
         "' FROM [Sales]\r(\r"
         "MEASURE [Sales].[Unit Sales],\rDIMENSION [Sales].[Store] (LEVEL [(All)],"
         "LEVEL [Store State],MEMBER [Store].[USA].[CA],\rMEMBER [Store].[USA].[OR]))");
  const auto source = FirstCube(FoodMartCubePath());
  const auto copy = FirstCube(path);
  const auto states = copy->FindLevel("[Store].[Store State]").value();
  // Exactly two members at Store State shows the MEMBER list removed the other states, not just
  // their totals.
  EXPECT_EQ(copy->Hierarchy({states.dimension, states.hierarchy}).LevelMembers(states.depth).size(),
            2u);
  for (const std::string state : {"CA", "OR"}) {
    SCOPED_TRACE(state);
    // In the copy the state sits directly under the dimension name, [Store].[CA], while the source
    // keeps the country level, [Store].[USA].[CA].
    EXPECT_EQ(Totals(*copy, {"Unit Sales"}, {{"[Store].[" + state + "]"}}),
              Totals(*source, {"Unit Sales"}, {{"[Store].[USA].[" + state + "]"}}));
  }
  // WA was not named, so no member of that name may exist in the copy.
  EXPECT_FALSE(copy->FindMember("[Store].[WA]"));
}

TEST(GlobalCube, RefusesToReplaceItsSourceAndLeavesNoFileOnFailure) {
  TemporaryFolder folder;
  const std::string source_copy = folder.File("Source.cub");
  // The statements run against a copy, so the first case, which targets the file the connection is
  // open on, leaves the shared test cube untouched.
  std::filesystem::copy_file(FoodMartCubePath(), source_copy);
  const auto before = std::filesystem::file_size(source_copy);
  adomd::Cellset cellset;
  const auto connection = Connect(source_copy);
  struct Case {
    std::string statement;
    std::string message;
  };
  // The statements write over the connection's own file, name an unknown dimension, and write into
  // a folder that does not exist. Each message only has to contain the given text.
  const Case cases[] = {
      {"CREATE GLOBAL CUBE [Sales] STORAGE '" + source_copy +
           "' FROM [Sales]\r(\rMEASURE [Sales].[Unit Sales],\r)",
       "that is the file of its source cube"},
      {"CREATE GLOBAL CUBE [Sales] STORAGE '" + folder.File("Bad.cub") +
           "' FROM [Sales]\r(\rMEASURE [Sales].[Unit Sales],\rDIMENSION [Sales].[Nowhere])",
       "The dimension [Sales].[Nowhere] was not found"},
      {"CREATE GLOBAL CUBE [Sales] STORAGE '" + folder.File("missing/Bad.cub") +
           "' FROM [Sales]\r(\rMEASURE [Sales].[Unit Sales],\r)",
       "Bad.cub"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    try {
      cellset.Open(c.statement, connection);
      // Reached only when Open did not throw, which fails that case.
      ADD_FAILURE() << "the statement ran";
    } catch (const adomd::ProviderError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
    // A failed Open must leave the reused cell set closed.
    EXPECT_EQ(cellset.State(), adomd::Cellset::kStateClosed);
  }
  // The same size, and a folder holding only Source.cub, show that no failed statement replaced
  // the source or left a file behind.
  EXPECT_EQ(std::filesystem::file_size(source_copy), before);
  EXPECT_EQ(folder.Listing(), "Source.cub");
}

}  // namespace

// The lookups on the open cube, asked of the bundled sample cube through the object model.

#include "metadata/schema_queries.h"

#include <gtest/gtest.h>

#include "engine_test_files.h"
#include "open_test_cube.h"

namespace {

// Each test opens the sample cube afresh. cube_ is declared after sample_, and members initialise
// in declaration order, so Cube() is asked of a catalog whose connection is already set.
class SampleCubeQueries : public ::testing::Test {
 protected:
  OpenTestCube sample_{SampleCubePath()};
  std::shared_ptr<adomd::CubeDef> cube_ = sample_.Cube();

  std::shared_ptr<adomd::Dimension> Dimension(const std::string& unique_name) {
    return FindDimension(cube_, unique_name);
  }
  // The lookups chain: an unknown dimension passes nullptr on to FindHierarchy, which then gives
  // nullptr as well (see DimensionsAndHierarchies).
  std::shared_ptr<adomd::Hierarchy> Hierarchy(const std::string& dimension,
                                              const std::string& unique_name) {
    return FindHierarchy(Dimension(dimension), unique_name);
  }
  // Depth counts the hierarchy's levels from 0; in the Store hierarchy depth 0 is the All level
  // and depth 2 is the Store State level with 16 members.
  std::shared_ptr<adomd::Level> Level(const std::string& dimension, const std::string& hierarchy,
                                      int depth) {
    return Hierarchy(dimension, hierarchy)->GetLevels()->Item(depth);
  }
};

TEST_F(SampleCubeQueries, ListsHierarchiesAndMeasures) {
  // Time's two hierarchies are listed by their full unique names, every other hierarchy by the
  // name of its dimension alone.
  EXPECT_EQ(
      ListBrowsableHierarchies(cube_),
      (TNameList{"[Time].[Calendar]", "[Time].[Weekly]", "[Store]", "[Product]", "[Customers]",
                 "[Supplier]", "[Promotion Media]", "[Gender]", "[Marital Status]"}));
  EXPECT_EQ(ListMeasureNames(cube_), (TNameList{"[Unit Sales]", "[Store Sales]", "[Store Cost]",
                                                "[Sales Count]", "[Customer Count]", "[Profit]"}));
  // Profit is a measure but not a stored one, and it is the only calculated definition, written as
  // name AS formula.
  EXPECT_EQ(ListStoredMeasureNames(cube_),
            (TNameList{"[Unit Sales]", "[Store Sales]", "[Store Cost]", "[Sales Count]",
                       "[Customer Count]"}));
  EXPECT_EQ(ListCalculatedMeasureDefinitions(cube_),
            (TNameList{"[Profit] AS [Store Sales - Store Cost]"}));
}

TEST_F(SampleCubeQueries, CubeProperties) {
  EXPECT_TRUE(IsDrillthroughEnabled(cube_));
  // Only the length of the last update text is checked, 19 characters, so the test does not depend
  // on the stored value itself.
  EXPECT_EQ(CubeLastDataUpdate(cube_).size(), 19u);
  // An unknown property and a null property collection both give an empty string rather than
  // failing.
  EXPECT_EQ(PropertyValue(cube_->GetProperties(), "NO_SUCH_PROPERTY"), "");
  EXPECT_EQ(PropertyValue(nullptr, "LAST_DATA_UPDATE"), "");
  EXPECT_EQ(FindDimension(cube_, "[store]"), nullptr);  // unique names match exactly
}

TEST_F(SampleCubeQueries, DimensionsAndHierarchies) {
  // Time has two hierarchies, and its default is Calendar.
  EXPECT_EQ(DefaultHierarchy(Dimension("[Time]"))->UniqueName(), "[Time].[Calendar]");
  EXPECT_EQ(DefaultHierarchy(nullptr), nullptr);
  EXPECT_EQ(FindHierarchy(nullptr, "[Store]"), nullptr);
  EXPECT_TRUE(IsTimeDimension(Dimension("[Time]")));
  EXPECT_FALSE(IsTimeDimension(Dimension("[Store]")));
  // The Store hierarchy counts 132 members over all of its levels; a null hierarchy counts 0.
  EXPECT_EQ(ReadHierarchyCardinality(Hierarchy("[Store]", "[Store]")), 132);
  EXPECT_EQ(ReadHierarchyCardinality(nullptr), 0);
  EXPECT_EQ(ReadHierarchyDisplayFolder(Hierarchy("[Gender]", "[Gender]")->GetProperties()),
            "Demographics");
  // The level is found from the member's path: [Store].[USA].[CA] sits at the Store State level,
  // and an unknown member gives nullptr.
  EXPECT_EQ(FindLevelOfMember(Hierarchy("[Store]", "[Store]"), "[Store].[USA].[CA]")->UniqueName(),
            "[Store].[Store State]");
  EXPECT_EQ(FindLevelOfMember(Hierarchy("[Store]", "[Store]"), "[Store].[USA].[Nowhere]"), nullptr);
}

TEST_F(SampleCubeQueries, LevelsAndMembers) {
  EXPECT_EQ(ReadLevelCardinality(Level("[Store]", "[Store]", 2)), 16);
  EXPECT_EQ(ReadLevelCardinalityText(Level("[Store]", "[Store]", 2)), "16");
  EXPECT_EQ(ReadLevelCardinality(nullptr), 0);
  EXPECT_TRUE(IsAllLevel(Level("[Store]", "[Store]", 0)));
  EXPECT_FALSE(IsAllLevel(Level("[Store]", "[Store]", 1)));
  // Calendar's top level is Year, so a hierarchy without an All member is not taken for one that
  // has it.
  EXPECT_FALSE(IsAllLevel(Level("[Time]", "[Time].[Calendar]", 0)));
  EXPECT_EQ(LevelTypeProperty(nullptr), std::nullopt);

  // The single level of Measures holds its members in the order of ListMeasureNames, so Item(5) is
  // Profit, the calculated one, and Item(0) is Unit Sales.
  const auto measures = Hierarchy("[Measures]", "[Measures]")->GetLevels()->Item(0)->GetMembers();
  EXPECT_FALSE(IsCalculatedMember(measures->Item(0)));
  EXPECT_TRUE(IsCalculatedMember(measures->Item(5)));
  EXPECT_EQ(MemberExpression(measures->Item(5)),
            "[Measures].[Store Sales] - [Measures].[Store Cost]");
}

TEST_F(SampleCubeQueries, TimeLevelOfEachKind) {
  struct Case {
    std::string hierarchy;
    int kind;
    std::string level;  // empty: none
  };
  const Case cases[] = {
      {"[Time].[Calendar]", tlYear, "[Time].[Calendar].[Year]"},
      {"[Time].[Calendar]", tlQuarter, "[Time].[Calendar].[Quarter]"},
      {"[Time].[Calendar]", tlMonth, "[Time].[Calendar].[Month]"},
      // A quarter level is never taken for weeks.
      {"[Time].[Calendar]", tlWeek, ""},
      {"[Time].[Weekly]", tlWeek, "[Time].[Weekly].[Week]"},
      {"[Time].[Weekly]", tlQuarter, ""},
      {"[Time].[Weekly]", 4, ""},  // not a kind
  };
  // An empty expected level stands for nullptr, so one comparison covers both outcomes; the
  // hierarchy and kind are printed to tell the failing case apart.
  for (const auto& c : cases) {
    const auto level = TimeLevel(Hierarchy("[Time]", c.hierarchy), c.kind);
    EXPECT_EQ(level ? level->UniqueName() : "", c.level) << c.hierarchy << " kind " << c.kind;
  }
  EXPECT_EQ(TimeLevel(nullptr, tlYear), nullptr);
  // Asked for months, the Time dimension answers with Calendar's Month; Store is no time dimension
  // and gives nullptr.
  EXPECT_EQ(DefaultTimeLevel(Dimension("[Time]"), tlMonth)->UniqueName(),
            "[Time].[Calendar].[Month]");
  EXPECT_EQ(DefaultTimeLevel(nullptr, tlMonth), nullptr);
  EXPECT_EQ(DefaultTimeLevel(Dimension("[Store]"), tlYear), nullptr);
}

// Every lookup takes a null argument without failing: lists give nullopt, texts an empty string,
// flags false and finders nullptr.
TEST(NoCube, EveryQuestionHasItsEmptyAnswer) {
  EXPECT_EQ(ListBrowsableHierarchies(nullptr), std::nullopt);
  EXPECT_EQ(ListMeasureNames(nullptr), std::nullopt);
  EXPECT_EQ(ListStoredMeasureNames(nullptr), std::nullopt);
  EXPECT_EQ(ListCalculatedMeasureDefinitions(nullptr), std::nullopt);
  EXPECT_EQ(FindDimension(nullptr, "[Store]"), nullptr);
  EXPECT_EQ(CubeLastDataUpdate(nullptr), "");
  EXPECT_FALSE(IsDrillthroughEnabled(nullptr));
  EXPECT_FALSE(IsTimeDimension(nullptr));
  EXPECT_EQ(FindLevelOfMember(nullptr, "[Store].[USA]"), nullptr);
  EXPECT_FALSE(IsAllLevel(nullptr));
  EXPECT_FALSE(IsTimeLevelOfKind(nullptr, tlYear));
  EXPECT_EQ(MemberExpression(nullptr), "");
  EXPECT_FALSE(IsCalculatedMember(nullptr));
}

// A cube with one fact table and one measure but no dimensions, built in a temporary folder. An
// empty list, not nullopt, marks a cube that exists but has no browsable hierarchy.
TEST(MeasuresOnlyCube, HasNoBrowsableHierarchies) {
  TemporaryFolder folder;
  const std::string path = BuildCsvCube(folder.File(""),
                                        R"(<Schema name="Flat"><Cube name="Flat">
  <Table name="facts"/>
  <Measure name="Amount" column="amount" aggregator="sum"/>
</Cube></Schema>)",
                                        {{"facts", "amount\n1\n2\n"}});
  OpenTestCube flat(path);
  EXPECT_EQ(ListBrowsableHierarchies(flat.Cube()), TNameList{});
  EXPECT_EQ(ListMeasureNames(flat.Cube()), TNameList{"[Amount]"});
}

// Concatenates the text the given number of times; zero or a negative count gives an empty string.
std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i)
    repeated += text;
  return repeated;
}

TEST(ObjectNames, ValidNames) {
  const std::pair<std::string, bool> cases[] = {
      {"Margin2024", true},
      {"Net margin #1, @store | all\\_", true},
      {"2024 Margin", false},
      {"_Margin", false},
      {"", false},
      {"   ", false},
      {std::string(50, 'a'), true},
      {std::string(51, 'a'), false},
      {"Net-Margin", false},
      {"Margin.Total", false},
      {"Margin[1]", false},
      {"Margin'", false},
      {"Émargin", false},
      // Characters are counted, not the bytes of their encoding.
      {"M" + Repeated("é", 49), true},
      {"M" + Repeated("é", 50), false},
  };
  for (const auto& [name, valid] : cases)
    EXPECT_EQ(IsValidObjectName(name), valid) << name;
}

// Only the exact, case-sensitive [Measures], or a bracketed member directly under it, counts; a
// lowercase prefix, an unbracketed member or Measures under another dimension does not.
TEST(ObjectNames, MeasureNames) {
  const std::pair<std::string, bool> cases[] = {
      {"[Measures]", true},
      {"[Measures].[Unit Sales]", true},
      {"[measures].[Unit Sales]", false},
      {"[Measures].Unit", false},
      {"[Store].[Measures]", false},
  };
  for (const auto& [text, is_measure] : cases)
    EXPECT_EQ(IsMeasureName(text), is_measure) << text;
}

}  // namespace

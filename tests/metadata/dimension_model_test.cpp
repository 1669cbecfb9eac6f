// The dimension models of the sample cube's dimensions and hierarchies.

#include "metadata/dimension_model.h"

#include <gtest/gtest.h>

#include "engine_test_files.h"
#include "open_test_cube.h"

namespace {

// Each test opens the sample cube afresh through this fixture.
class SampleDimensionModel : public ::testing::Test {
 protected:
  OpenTestCube sample_{SampleCubePath()};
};

TEST_F(SampleDimensionModel, DimensionWithTwoHierarchiesHasALevelRecordBeforeEach) {
  const auto model = BuildDimensionModel(sample_.Cube(), "Time");
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->Name, "Time");
  EXPECT_EQ(model->UniqueName, "[Time]");
  EXPECT_EQ(model->DimensionType, 1);
  EXPECT_FALSE(model->IsMeasures);
  // A level record and 1,529 members of Calendar, then a level record and 1,677 of Weekly.
  ASSERT_EQ(model->MemberCount(), 1 + 1529 + 1 + 1677);
  EXPECT_EQ(model->MemberAt(0)->UniqueName, "[Time].[Calendar].[Year]");
  // Index 1530 is 1 + 1529, the level record that starts Weekly, and it is at depth 0.
  EXPECT_EQ(model->MemberAt(1530)->UniqueName, "[Time].[Weekly].[Year]");
  EXPECT_EQ(model->MemberAt(1530)->LevelDepth, 0);
}

TEST_F(SampleDimensionModel, MembersFollowTheirParentsDepthFirst) {
  const auto model = BuildDimensionModel(sample_.Cube(), "Store");
  ASSERT_NE(model, nullptr);
  // Depth first means a member's children follow it before the next sibling: the level record, All
  // Stores, then Canada and its first state.
  const std::vector<std::pair<std::string, int>> head = {{"[Store].[(All)]", 0},
                                                         {"[Store].[All Stores]", 0},
                                                         {"[Store].[Canada]", 1},
                                                         {"[Store].[Canada].[AB]", 2}};
  for (size_t i = 0; i < head.size(); ++i) {
    EXPECT_EQ(model->MemberAt(static_cast<int>(i))->UniqueName, head[i].first);
    EXPECT_EQ(model->MemberAt(static_cast<int>(i))->LevelDepth, head[i].second);
    EXPECT_FALSE(model->MemberAt(static_cast<int>(i))->Selected);
  }
  EXPECT_EQ(model->MemberAt(1)->Caption, "All Stores");
  // The Store model holds one level record plus 132 members.
  EXPECT_EQ(model->MemberCount(), 1 + 132);
}

TEST_F(SampleDimensionModel, MeasuresHaveNoLevelRecord) {
  // Both builders must give the same six measures, with no level record in front and with type 2.
  for (const auto& model : {BuildDimensionModel(sample_.Cube(), "Measures"),
                            BuildHierarchyModel(sample_.Cube(), "[Measures]")}) {
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->IsMeasures);
    EXPECT_EQ(model->DimensionType, 2);
    ASSERT_EQ(model->MemberCount(), 6);
    EXPECT_EQ(model->MemberAt(0)->UniqueName, "[Measures].[Unit Sales]");
    EXPECT_EQ(model->MemberAt(5)->UniqueName, "[Measures].[Profit]");
  }
}

TEST_F(SampleDimensionModel, HierarchyModelHoldsThatHierarchyOnly) {
  // The model keeps the dimension's name but holds only Weekly's level record and its members, in
  // depth-first order.
  const auto model = BuildHierarchyModel(sample_.Cube(), "[Time].[Weekly]");
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->Name, "Time");
  ASSERT_EQ(model->MemberCount(), 1 + 1677);
  EXPECT_EQ(model->MemberAt(0)->UniqueName, "[Time].[Weekly].[Year]");
  EXPECT_EQ(model->MemberAt(1)->UniqueName, "[Time].[Weekly].[2023]");
  EXPECT_EQ(model->MemberAt(2)->UniqueName, "[Time].[Weekly].[2023].[W1]");
}

// Names match exactly, so 'store' finds nothing, and a null cube gives null. A known dimension
// with an unknown hierarchy gives an empty model, not null.
TEST_F(SampleDimensionModel, UnknownNamesGiveNoModel) {
  EXPECT_EQ(BuildDimensionModel(sample_.Cube(), "Nowhere"), nullptr);
  EXPECT_EQ(BuildDimensionModel(sample_.Cube(), "store"), nullptr);
  EXPECT_EQ(BuildHierarchyModel(sample_.Cube(), "[Nowhere].[X]"), nullptr);
  EXPECT_EQ(BuildDimensionModel(nullptr, "Store"), nullptr);
  const auto no_hierarchy = BuildHierarchyModel(sample_.Cube(), "[Time].[Fiscal]");
  ASSERT_NE(no_hierarchy, nullptr);
  EXPECT_EQ(no_hierarchy->MemberCount(), 0);
}

// A dimension as a provider may present it: only the properties it has.
class PropertyOnlyDimension final : public adomd::Dimension {
 public:
  // The given properties are wrapped in a collection. The dimension has no hierarchies.
  explicit PropertyOnlyDimension(std::vector<std::shared_ptr<adomd::Property>> properties)
      : properties_(std::make_shared<adomd::VectorCollection<adomd::Property>>(properties)) {}
  std::string Name() const override { return "Plain"; }
  std::string UniqueName() const override { return "[Plain]"; }
  std::shared_ptr<adomd::Properties> GetProperties() const override { return properties_; }
  std::shared_ptr<adomd::Hierarchies> GetHierarchies() const override {
    return std::make_shared<adomd::VectorCollection<adomd::Hierarchy>>();
  }

 private:
  std::shared_ptr<adomd::VectorCollection<adomd::Property>> properties_;
};

// The type comes from DIMENSION_TYPE, given either as a number or as numeric text. A missing
// property, text that is not a number, or a null dimension gives 4.
TEST(DimensionType, ReadFromTheProperty) {
  const auto property = [](const std::string& name, adomd::Variant value) {
    return std::make_shared<adomd::Property>(name, std::move(value));
  };
  const std::pair<std::vector<std::shared_ptr<adomd::Property>>, int> cases[] = {
      {{}, 4},
      {{property("DIMENSION_NAME", "Plain")}, 4},
      {{property("DIMENSION_NAME", "Plain"), property("DIMENSION_TYPE", 1)}, 1},
      {{property("DIMENSION_TYPE", "3")}, 3},
      {{property("DIMENSION_TYPE", "not a number")}, 4},
  };
  for (const auto& [properties, type] : cases)
    EXPECT_EQ(ReadDimensionType(std::make_shared<PropertyOnlyDimension>(properties)), type);
  EXPECT_EQ(ReadDimensionType(nullptr), 4);
}

}  // namespace

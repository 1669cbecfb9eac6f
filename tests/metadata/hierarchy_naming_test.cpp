// Which hierarchy an entry belongs to, named from the sample cube's definition.

#include "metadata/hierarchy_naming.h"

#include <gtest/gtest.h>

#include "engine_test_files.h"
#include "open_test_cube.h"

namespace {

// A key is the first two bracketed parts of a name, or its only one. It is also found inside a
// function call. A name with no bracket, or with an unclosed one, gives nullopt.
TEST(HierarchyNaming, KeyOfUniqueName) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"[Time].[Fiscal].[1997]", "[Time].[Fiscal]"},
      {"[Time].[1997]", "[Time].[1997]"},
      {"[Time]", "[Time]"},
      {"AddCalculatedMembers([Store].[Store State].members)", "[Store].[Store State]"},
      {"Time", std::nullopt},
      {"[Time", std::nullopt},
  };
  for (const auto& [name, key] : cases)
    EXPECT_EQ(HierarchyKeyOf(name), key) << name;
}

// Store has a single hierarchy, named after its dimension. A Time member has to name Calendar or
// Weekly, or both answers are empty.
TEST(HierarchyNaming, HierarchyAndCaptionFromTheCube) {
  OpenTestCube sample(SampleCubePath());
  struct Case {
    std::string dimension_key;
    std::string unique_name;
    std::string hierarchy;
    std::string caption;
  };
  const Case cases[] = {
      {"[Time]", "[Time].[Weekly].[2025].[W1]", "[Time].[Weekly]", "Weekly"},
      {"[Time]", "[Time].[Calendar]", "[Time].[Calendar]", "Calendar"},
      {"[Store]", "[Store].[USA].[CA]", "[Store]", "Store"},
      {"[Store]", "[Store].levels(0).members", "[Store]", "Store"},
      {"[Measures]", "[Measures].[Unit Sales]", "[Measures]", "Measures"},
      // A member of a dimension with several hierarchies that names none of them.
      {"[Time]", "[Time].[2025]", "", ""},
      {"[Nowhere]", "[Nowhere].[X]", "", ""},
      {"[Store]", "Store", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HierarchyOf(sample.Cube(), c.dimension_key, c.unique_name), c.hierarchy)
        << c.unique_name;
    EXPECT_EQ(HierarchyCaptionOf(sample.Cube(), c.dimension_key, c.unique_name), c.caption)
        << c.unique_name;
  }
  EXPECT_EQ(HierarchyOf(nullptr, "[Store]", "[Store].[USA]"), "");
  // Without a cube, measures still get the caption 'Measures', while HierarchyOf gives an empty
  // string.
  EXPECT_EQ(HierarchyCaptionOf(nullptr, "[Measures]", "[Measures].[Unit Sales]"), "Measures");
}

}  // namespace

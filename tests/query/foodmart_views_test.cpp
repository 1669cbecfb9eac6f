// Views a user builds on FoodMart 1997, run through the builder on the real engine; the
// figures are FoodMart's own.

#include <cmath>

#include "query_fixture.h"

namespace {

using P = TCurrentTimeMDXBuilder;

// The cell values in ordinal order as numbers; NaN for an empty cell.
std::vector<double> Numbers(const adomd::Cellset& cellset) {
  std::vector<double> numbers;
  for (int64_t i = 0; i < cellset.CellCount(); ++i) {
    const auto value = cellset.ItemByOrdinal(i).Value();
    numbers.push_back(value.IsBlank() ? std::nan("") : value.ToDouble());
  }
  return numbers;
}

std::vector<std::string> Members(const adomd::Cellset& cellset, int axis, int index = 0) {
  std::vector<std::string> names;
  const auto positions = cellset.GetAxes()->Item(axis)->GetPositions();
  for (int p = 0; p < positions->Count(); ++p)
    names.push_back(positions->Item(p)->GetMembers()->Item(index)->UniqueName());
  return names;
}

class FoodMartViews : public ::testing::Test {
 protected:
  FoodMartViews() {
    auto prompts = std::make_unique<ScriptedUserInterface>();
    prompts_ = prompts.get();
    gUserInterface = std::move(prompts);
    builder_.SetCubeName("[Sales]");
    builder_.SetCube(foodmart_.Cube());
  }
  ~FoodMartViews() override { gUserInterface.reset(); }

  const adomd::Cellset& Show() {
    foodmart_.Execute(builder_.BuildMDX());
    return *foodmart_.ResultCellset();
  }

  ScriptedUserInterface* prompts_ = nullptr;
  OpenTestCube foodmart_{FoodMartCubePath()};
  TMDXBuilder builder_{nullptr, &foodmart_};
};

TEST_F(FoodMartViews, FirstViewThenStoresByCountry) {
  EXPECT_EQ(builder_.RowMembers, TEntryList{"[Store].[All Stores]"});
  EXPECT_EQ(Numbers(Show()), std::vector<double>{266773});

  builder_.ExpandMember("[Store].[All Stores]", acRows);
  const auto& grid = Show();
  EXPECT_EQ(Members(grid, 1), (std::vector<std::string>{"[Store].[All Stores]", "[Store].[Canada]",
                                                        "[Store].[Mexico]", "[Store].[USA]"}));
  const auto numbers = Numbers(grid);
  ASSERT_EQ(numbers.size(), 4u);
  EXPECT_EQ(numbers[0], 266773);
  EXPECT_EQ(numbers[3], 266773);
  EXPECT_TRUE(prompts_->Prompts().empty());
}

TEST_F(FoodMartViews, FamiliesByQuarterWithinCalifornia) {
  builder_.SaveUndoState();
  builder_.RemoveDimension("[Store]", false, true);
  builder_.AddSet("AddCalculatedMembers([Product].[Product Family].members)", acRows, false);
  builder_.AddSet("[Time].[1997].Children", acColumns, false);
  const auto& all_stores = Show();
  EXPECT_EQ(builder_.RowMembers,
            (TEntryList{"[Product].[Drink]", "[Product].[Food]", "[Product].[Non-Consumable]"}));
  // The result names the default hierarchy of Time.
  EXPECT_EQ(builder_.ColMembers,
            (TEntryList{"[Time].[Time].[1997].[Q1]", "[Time].[Time].[1997].[Q2]",
                        "[Time].[Time].[1997].[Q3]", "[Time].[Time].[1997].[Q4]"}));
  const auto numbers = Numbers(all_stores);
  ASSERT_EQ(numbers.size(), 12u);
  double q1 = 0;
  double drink = 0;
  for (int family = 0; family < 3; ++family)
    q1 += numbers[static_cast<size_t>(family * 4)];
  for (int quarter = 0; quarter < 4; ++quarter)
    drink += numbers[static_cast<size_t>(quarter)];
  EXPECT_EQ(q1, 66291);
  EXPECT_EQ(drink, 24597);

  builder_.AddFilterMember("[Store].[USA].[CA]", true);
  double california = 0;
  for (const double value : Numbers(Show()))
    california += value;
  EXPECT_EQ(california, 74748);
  EXPECT_EQ(builder_.SlicerMembers, TEntryList{"[Store].[Tellux_Vovizad_Filter_Set2]"});
}

TEST_F(FoodMartViews, RelativeMonthsAreTheLastWithData) {
  // FoodMart's Time runs through 1998, its sales only through 1997.
  auto period = std::make_shared<TCurrentTimeMDXBuilder>(FindDimension(foodmart_.Cube(), "[Time]"));
  period->Periods = P::tpCurrentMonth | P::tpLastMonth;
  period->Axis = acColumns;
  builder_.CurrentTimeMDXBuilderList.Store(period);
  builder_.Changed = true;
  const auto& grid = Show();
  EXPECT_EQ(Members(grid, 0), (std::vector<std::string>{"[Time].[Time].[Last Month]",
                                                        "[Time].[Time].[Current Month]"}));
  EXPECT_EQ(Numbers(grid), (std::vector<double>{25270, 26796}));
  EXPECT_EQ(builder_.ColMembers,
            (TEntryList{"[Time].[Time].[Current Month]", "[Time].[Time].[Last Month]"}));
}

}  // namespace

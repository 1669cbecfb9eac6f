// Scans of the fact columns whatever the order of the facts (long runs of equal keys, none),
// with filters applied before grouping, with integer sums that stay exact however a scan is
// split, and through the cube's rollups with the same answers as from the facts.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>

#include "engine/execution/fact_filter.h"
#include "engine/execution/fact_scan.h"
#include "engine/model/cube_data.h"
#include "engine_test_files.h"

using namespace engine;

namespace {

// The cube with its fact rows in another order: row i of the result is row order[i].
std::shared_ptr<const CubeData> Reordered(const CubeData& cube, const std::vector<size_t>& order) {
  // Copies the cube's content and permutes every fact column by order. Each dimension's keys are
  // rebuilt with that dimension's key count, and each measure column's values and null bits are
  // rebuilt too. For order {2, 0, 1}, new row 0 is old row 2. order may repeat rows and need not
  // match the old row count; Repeated relies on both.
  CubeContent content = cube.Content();
  FactTable& facts = content.facts;
  // The new row count is the length of order, larger than the original when rows repeat.
  facts.row_count = order.size();
  for (size_t d = 0; d < facts.keys.size(); ++d) {
    std::vector<uint32_t> keys(order.size());
    for (size_t i = 0; i < order.size(); ++i)
      keys[i] = facts.keys[d][order[i]];
    facts.keys[d] =
        KeyColumn::FromKeys(keys, cube.Dimension(static_cast<int>(d)).KeyCount());
  }
  for (NumberColumn& column : facts.numbers) {
    std::vector<uint64_t> nulls;
    if (column.HasNulls()) {
      // One 64-bit word per 64 rows, rounded up: 130 rows need (130 + 63) / 64 = 3 words. Row i's
      // bit is bit i & 63 of word i >> 6, so row 70 is bit 6 of word 1. The bitmap is built only
      // when the source column has nulls; otherwise the vector stays empty.
      nulls.assign((order.size() + 63) / 64, 0);
      for (size_t i = 0; i < order.size(); ++i)
        if (column.IsNull(order[i]))
          nulls[i >> 6] |= uint64_t{1} << (i & 63);
    }
    // The storage is a variant of value vectors; a column with no values (monostate) is returned
    // as it is, and any other vector is permuted element by element into a vector of the same
    // type.
    NumberColumn::Storage storage = std::visit(
        [&](const auto& values) -> NumberColumn::Storage {
          using Values = std::decay_t<decltype(values)>;
          if constexpr (std::is_same_v<Values, std::monostate>) {
            return values;
          } else {
            Values moved(order.size());
            for (size_t i = 0; i < order.size(); ++i)
              moved[i] = values[order[i]];
            return moved;
          }
        },
        column.Data());
    // The scale and the value type stay as they were; only the row order, the row count and the
    // null bits change.
    column = NumberColumn(std::move(storage), column.Scale(), order.size(), std::move(nulls));
  }
  return std::make_shared<CubeData>(std::move(content));
}

// Stable sort of the row indexes, comparing the given dimensions' keys in turn, with ties kept in
// file order. With {store, product}, all rows of one store come together, ordered by product
// within it.
std::vector<size_t> OrderBy(const CubeData& cube, const std::vector<int>& dimensions) {
  std::vector<size_t> order(cube.FactCount());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    for (int d : dimensions)
      if (cube.KeysOf(d)[a] != cube.KeysOf(d)[b])
        return cube.KeysOf(d)[a] < cube.KeysOf(d)[b];
    return false;
  });
  return order;
}

// Keys a scan must pass, per dimension.
using Filters = std::vector<std::pair<int, const KeyBitmap*>>;

// The filters vector has one slot per dimension, nullptr where there is no filter. Only pointers
// to the bitmaps are stored, so the bitmaps must outlive the request.
ScanRequest RequestOf(const CubeData& cube, std::vector<LevelRef> group_by,
                      std::vector<int> measures, const Filters& filters) {
  ScanRequest request;
  request.group_by = std::move(group_by);
  request.measures = std::move(measures);
  request.filters.assign(cube.Dimensions().size(), nullptr);
  for (const auto& [dimension, keys] : filters)
    request.filters[static_cast<size_t>(dimension)] = keys;
  return request;
}

// Every group alike: members, rows and values to the last bit.
void ExpectSameGroups(const std::vector<ScanGroup>& got, const std::vector<ScanGroup>& expected) {
  // Without this check two empty results would compare equal and the test would pass without
  // checking anything.
  ASSERT_FALSE(expected.empty());
  ASSERT_EQ(got.size(), expected.size());
  for (size_t g = 0; g < got.size(); ++g) {
    EXPECT_EQ(got[g].members, expected[g].members);
    EXPECT_EQ(got[g].row_count, expected[g].row_count);
    // Values are compared with ==, so they must agree exactly, not within a tolerance.
    EXPECT_EQ(got[g].values, expected[g].values);
  }
}

class FactScan : public ::testing::Test {
 protected:
  // The FoodMart cube is read once for the suite and shared by every test in it.
  static void SetUpTestSuite() { cube_ = FirstCube(FoodMartCubePath()); }
  static void TearDownTestSuite() { cube_.reset(); }

  // Throws on a name not in the cube, so a misspelled member fails the test instead of
  // dereferencing an empty result.
  static MemberRef Find(const std::string& unique_name) {
    const auto found = cube_->FindMember(unique_name);
    if (!found)
      throw std::runtime_error("no member " + unique_name);
    return *found;
  }
  // The union of the keys under every named member, as computed by KeysOfAny.
  static KeyBitmap Keys(const std::vector<std::string>& members) {
    std::vector<MemberRef> refs;
    for (const auto& name : members)
      refs.push_back(Find(name));
    return KeysOfAny(*cube_, refs);
  }
  // The dimension index of a member, used to address both filters and key columns.
  static int Dimension(const std::string& member) { return Find(member).dimension; }
  static LevelRef Level(const std::string& unique_name) {
    const auto found = cube_->FindLevel(unique_name);
    if (!found)
      throw std::runtime_error("no level " + unique_name);
    return *found;
  }

  static std::shared_ptr<const CubeData> cube_;
};

std::shared_ptr<const CubeData> FactScan::cube_;

TEST_F(FactScan, GivesTheSameAnswersWhateverTheOrderOfTheFacts) {
  const int store = Dimension("[Store].[USA]");
  const int product = Dimension("[Product].[Drink]");
  const int time = Dimension("[Time].[1997]");
  const int gender = Dimension("[Gender].[F]");
  const KeyBitmap two_states = Keys({"[Store].[USA].[CA]", "[Store].[USA].[WA]"});
  const KeyBitmap march = Keys({"[Time].[1997].[Q1].[March]"});
  const KeyBitmap drink = Keys({"[Product].[Drink]"});
  const LevelRef state = *cube_->FindLevel("[Store].[Store State]");
  const LevelRef city = *cube_->FindLevel("[Store].[Store City]");
  const LevelRef family = *cube_->FindLevel("[Product].[Product Family]");
  const LevelRef quarter = *cube_->FindLevel("[Time].[Quarter]");
  const LevelRef sex = *cube_->FindLevel("[Gender].[Gender]");
  std::vector<int> all;
  for (const char* name : {"Unit Sales", "Store Sales", "Store Cost", "Sales Count",
                           "Customer Count", "Max Unit Sales", "Min Store Sales",
                           "Average Unit Sales"})
    all.push_back(cube_->FindMeasure(name));

  struct Case {
    const char* name;
    std::vector<LevelRef> group_by;
    Filters filters;
  };
  const std::vector<Case> cases = {
      {"one total", {}, {}},
      {"states by genders", {state, sex}, {}},
      {"three levels", {quarter, state, family}, {}},
      {"families by quarters of two states", {family, quarter}, {{store, &two_states}}},
      {"cities of two states, grouped and filtered alike", {city}, {{store, &two_states}}},
      {"one month's drinks by gender", {sex}, {{time, &march}, {product, &drink}}},
      {"one month's total", {}, {{time, &march}}},
  };
  // Long runs of equal keys (sorted), runs of a slicer's passing and failing rows (sorted by
  // time), and the reverse of the file's order.
  std::vector<size_t> reversed(cube_->FactCount());
  // Iota over reverse iterators writes 0 into the last slot, so for four facts reversed is {3, 2,
  // 1, 0}.
  std::iota(reversed.rbegin(), reversed.rend(), size_t{0});
  const std::vector<std::pair<const char*, std::vector<size_t>>> orders = {
      {"sorted by store and product", OrderBy(*cube_, {store, product})},
      {"sorted by time", OrderBy(*cube_, {time})},
      {"sorted by gender", OrderBy(*cube_, {gender})},
      {"reversed", reversed},
  };

  // With rollups off, the scan must read the fact rows, whose order is the thing being varied.
  auto scan = [&](const CubeData& cube, const Case& c) {
    ScanRequest request = RequestOf(cube, c.group_by, all, c.filters);
    // The facts themselves, whose order is the point.
    request.rollups = false;
    return ScanFacts(cube, request);
  };
  for (const auto& [order_name, order] : orders) {
    // The reordered cube is built once per order and reused for every case.
    const auto reordered = Reordered(*cube_, order);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(order_name) + ": " + c.name);
      // Every FoodMart measure is stored as exact integers: equal to the last bit.
      ExpectSameGroups(scan(*reordered, c), scan(*cube_, c));
    }
  }
}

TEST_F(FactScan, FiltersRowsBeforeGroupingThem) {
  // Families by quarters under one filter or several of different selectivity (those passing
  // a few runs of keys are tested on every row, else the most selective; the others on the
  // rows that passed; one that fails only keys no fact has, as 1997 does for FoodMart's facts,
  // is dropped), against a walk over the rows one by one.
  const int store = Dimension("[Store].[USA]");
  const int time = Dimension("[Time].[1997]");
  const int gender = Dimension("[Gender].[F]");
  const KeyBitmap two_states = Keys({"[Store].[USA].[CA]", "[Store].[USA].[WA]"});
  const KeyBitmap march = Keys({"[Time].[1997].[Q1].[March]"});
  const KeyBitmap women = Keys({"[Gender].[F]"});
  const KeyBitmap year = Keys({"[Time].[1997]"});
  // Months apart from each other: four runs of days, tested against the runs, and five,
  // looked up day by day.
  const KeyBitmap four_months = Keys({"[Time].[1997].[Q1].[January]", "[Time].[1997].[Q1].[March]",
                                      "[Time].[1997].[Q2].[May]", "[Time].[1997].[Q3].[July]"});
  const KeyBitmap five_months =
      Keys({"[Time].[1997].[Q1].[January]", "[Time].[1997].[Q1].[March]",
            "[Time].[1997].[Q2].[May]", "[Time].[1997].[Q3].[July]",
            "[Time].[1997].[Q3].[September]"});
  const LevelRef family = *cube_->FindLevel("[Product].[Product Family]");
  const LevelRef quarter = *cube_->FindLevel("[Time].[Quarter]");
  const std::vector<Filters> filter_sets = {
      {{store, &two_states}},
      {{store, &two_states}, {time, &march}},
      {{gender, &women}, {time, &march}, {store, &two_states}},
      {{time, &year}, {gender, &women}},
      {{time, &four_months}, {store, &two_states}},
      {{time, &five_months}, {gender, &women}},
  };
  const HierarchyData& families = cube_->Hierarchy({family.dimension, family.hierarchy});
  const HierarchyData& quarters = cube_->Hierarchy({quarter.dimension, quarter.hierarchy});
  // MemberOfKey maps a fact key to the member of that level above it, such as a product to its
  // family, so the walk can group rows the way the scan does.
  const auto family_of = families.Level(family.depth).MemberOfKey();
  const auto quarter_of = quarters.Level(quarter.depth).MemberOfKey();
  const int unit_sales = cube_->FindMeasure("Unit Sales");
  // The Unit Sales column is reached through the measure's column index into the facts' number
  // columns.
  const NumberColumn& units = cube_->Facts().numbers[static_cast<size_t>(
      cube_->Measures()[static_cast<size_t>(unit_sales)].column)];
  for (size_t f = 0; f < filter_sets.size(); ++f) {
    SCOPED_TRACE("filter set " + std::to_string(f));
    ScanRequest request = RequestOf(*cube_, {family, quarter},
                                    {unit_sales, cube_->FindMeasure("Sales Count")}, filter_sets[f]);
    request.rollups = false;
    const auto groups = ScanFacts(*cube_, request);

    // The reference total for each (family, quarter) pair holds the sum of unit sales and the
    // number of rows that pass every filter.
    std::map<std::pair<MemberId, MemberId>, std::pair<double, uint64_t>> walked;
    for (size_t row = 0; row < cube_->FactCount(); ++row) {
      bool passes = true;
      for (const auto& [dimension, keys] : filter_sets[f])
        passes = passes && keys->Test(cube_->KeysOf(dimension)[row]);
      if (!passes)
        continue;
      auto& cell = walked[{family_of[cube_->KeysOf(family.dimension)[row]],
                           quarter_of[cube_->KeysOf(quarter.dimension)[row]]}];
      cell.first += units.Value(row);
      ++cell.second;
    }
    ASSERT_FALSE(walked.empty());
    // The equal sizes, together with at() throwing on a pair the walk never produced, make the
    // scan's groups and the walk's cells the same set.
    ASSERT_EQ(groups.size(), walked.size());
    for (const ScanGroup& group : groups) {
      const auto& cell = walked.at({group.members[0], group.members[1]});
      EXPECT_EQ(*group.values[0], cell.first);
      // Sales Count must equal the number of passing rows, as must the group's own row count.
      EXPECT_EQ(*group.values[1], static_cast<double>(cell.second));
      EXPECT_EQ(group.row_count, cell.second);
    }
  }
}

TEST_F(FactScan, SplitsDistinctCountsAmongTheMembersTheirCodesDetermine) {
  // A customer has one gender, country and city: a scan that need not count rows
  // groups the customers by the other levels and splits each group's customers among those
  // members afterwards. It must give what grouping row by row gives.
  const int customer_count = cube_->FindMeasure("Customer Count");
  const int store = Dimension("[Store].[USA]");
  const int time = Dimension("[Time].[1997]");
  const int gender = Dimension("[Gender].[F]");
  const int customers = Dimension("[Customers].[USA]");
  // Customer Count has codes for Gender and Customers but none for Store and Time; this decides
  // which dimensions the scan may split the customers among afterwards.
  EXPECT_FALSE(cube_->KeysOfCodes(customer_count, gender).empty());
  EXPECT_FALSE(cube_->KeysOfCodes(customer_count, customers).empty());
  EXPECT_TRUE(cube_->KeysOfCodes(customer_count, store).empty());
  EXPECT_TRUE(cube_->KeysOfCodes(customer_count, time).empty());

  const KeyBitmap women = Keys({"[Gender].[F]"});
  const KeyBitmap march = Keys({"[Time].[1997].[Q1].[March]"});
  const KeyBitmap california = Keys({"[Customers].[USA].[CA]"});
  const LevelRef city = Level("[Store].[Store City]");
  const LevelRef quarter = Level("[Time].[Quarter]");
  const LevelRef sex = Level("[Gender].[Gender]");
  const LevelRef country = Level("[Customers].[Country]");
  const LevelRef customer_state = Level("[Customers].[State Province]");
  const LevelRef customer_city = Level("[Customers].[City]");
  struct Case {
    const char* name;
    std::vector<LevelRef> group_by;
    Filters filters;
  };
  const std::vector<Case> cases = {
      {"store cities by gender", {city, sex}, {}},
      {"gender by store cities in March", {sex, city}, {{time, &march}}},
      {"gender by the customers' countries, nothing read by rows", {sex, country}, {}},
      {"women by quarter", {quarter, sex}, {{gender, &women}}},
      {"customer states by gender", {customer_state, sex}, {}},
      {"one state's customers by gender, filtered on a split dimension", {sex},
       {{customers, &california}}},
      {"customer cities, too many to split", {customer_city}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScanRequest request = RequestOf(*cube_, c.group_by, {customer_count}, c.filters);
    const auto by_rows = ScanFacts(*cube_, request);
    // Turning row counts off lets the scan take the splitting path; each group's row_count is then
    // 0, while the values must stay as they were.
    request.row_counts = false;
    const auto split = ScanFacts(*cube_, request);
    ASSERT_FALSE(by_rows.empty());
    ASSERT_EQ(split.size(), by_rows.size());
    for (size_t g = 0; g < split.size(); ++g) {
      // Groups must come out in the same order on both paths, since they are compared index by
      // index.
      EXPECT_EQ(split[g].members, by_rows[g].members);
      EXPECT_EQ(split[g].values, by_rows[g].values);
      EXPECT_EQ(split[g].row_count, 0u);
    }
  }
}

// The cube with its facts repeated, so that rollups of two dimensions are small enough beside
// them to be kept; and with some values of some measures left out, so that rollups must count
// the rows that have a value apart from the rows.
std::shared_ptr<const CubeData> Repeated(const CubeData& cube, size_t times,
                                         const std::vector<int>& nulled_measures) {
  // i % N repeats the facts: with N = 3 and times = 2, order is {0, 1, 2, 0, 1, 2}.
  std::vector<size_t> order(cube.FactCount() * times);
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = i % cube.FactCount();
  CubeContent content = Reordered(cube, order)->Content();
  const size_t rows = content.facts.row_count;
  for (int m : nulled_measures) {
    NumberColumn& column = content.facts.numbers[static_cast<size_t>(
        cube.Measures()[static_cast<size_t>(m)].column)];
    // Nulls cover the first tenth of the rows plus every fifth row. With 1,000 rows, rows 0 to 99
    // have no value, then 100, 105, 110 and so on.
    std::vector<uint64_t> nulls((rows + 63) / 64, 0);
    // A long stretch without a value, so that whole groups have none, and scattered rows.
    for (size_t row = 0; row < rows; ++row)
      if (row % 5 == 0 || row < rows / 10)
        nulls[row >> 6] |= uint64_t{1} << (row & 63);
    // The values are kept and only the null bits change, so a nulled row still holds a value that
    // must be ignored.
    column = NumberColumn(column.Data(), column.Scale(), rows, std::move(nulls));
  }
  return std::make_shared<CubeData>(std::move(content));
}

TEST_F(FactScan, RollupsGiveWhatTheFactsGive) {
  const int store = Dimension("[Store].[USA]");
  const int product = Dimension("[Product].[Drink]");
  const int time = Dimension("[Time].[1997]");
  const int customers = Dimension("[Customers].[USA]");
  const KeyBitmap two_states = Keys({"[Store].[USA].[CA]", "[Store].[USA].[WA]"});
  const KeyBitmap two_stores = Keys({"[Store].[USA].[CA].[Los Angeles].[Store 7]",
                                     "[Store].[USA].[WA].[Seattle].[Store 15]"});
  const KeyBitmap march = Keys({"[Time].[1997].[Q1].[March]"});
  const KeyBitmap drink = Keys({"[Product].[Drink]"});
  const KeyBitmap beer = Keys({"[Product].[Drink].[Alcoholic Beverages].[Beer and Wine].[Beer]"});
  const KeyBitmap one_city = Keys({"[Customers].[USA].[CA].[Berkeley]"});
  const LevelRef state = *cube_->FindLevel("[Store].[Store State]");
  const LevelRef store_name = *cube_->FindLevel("[Store].[Store Name]");
  const LevelRef family = *cube_->FindLevel("[Product].[Product Family]");
  const LevelRef category = *cube_->FindLevel("[Product].[Product Category]");
  const LevelRef brand = *cube_->FindLevel("[Product].[Brand Name]");
  const LevelRef year = *cube_->FindLevel("[Time].[Year]");
  const LevelRef quarter = *cube_->FindLevel("[Time].[Quarter]");
  const LevelRef month = *cube_->FindLevel("[Time].[Month]");
  const LevelRef sex = *cube_->FindLevel("[Gender].[Gender]");
  const LevelRef customer_state = *cube_->FindLevel("[Customers].[State Province]");
  const LevelRef customer_city = *cube_->FindLevel("[Customers].[City]");
  std::vector<int> stored;
  for (const char* name : {"Unit Sales", "Store Sales", "Store Cost", "Sales Count",
                           "Max Unit Sales", "Min Store Sales", "Average Unit Sales"})
    stored.push_back(cube_->FindMeasure(name));
  std::vector<int> with_distinct = stored;
  with_distinct.push_back(cube_->FindMeasure("Customer Count"));

  struct Case {
    const char* name;
    std::vector<LevelRef> group_by;
    Filters filters;
    const std::vector<int>* measures;
  };
  // Shapes at the rollups' grains and above them, and shapes below them (a brand, a city of
  // customers, the weekly hierarchy's weeks), which only the facts can answer.
  const std::vector<Case> cases = {
      {"the years' totals", {year}, {}, &stored},
      {"families by quarters", {family, quarter}, {}, &stored},
      {"states by categories by months", {state, category, month}, {}, &stored},
      {"stores by genders", {store_name, sex}, {}, &stored},
      {"customer states by quarters of two states", {customer_state, quarter},
       {{store, &two_states}}, &stored},
      {"families of two stores in March", {family}, {{store, &two_stores}, {time, &march}},
       &stored},
      {"one month's drinks by state", {state}, {{time, &march}, {product, &drink}}, &stored},
      {"brands of drinks", {brand}, {{product, &drink}}, &stored},
      {"beer by store", {store_name}, {{product, &beer}}, &stored},
      {"customer cities by year", {customer_city, year}, {}, &stored},
      {"one customer city by gender", {sex}, {{customers, &one_city}}, &stored},
      {"weeks", {*cube_->FindLevel("[Time].[Weekly].[Week]")}, {}, &stored},
      {"families by quarters with distinct customers", {family, quarter}, {}, &with_distinct},
  };
  // Eight copies of the facts, with no measure nulled.
  const auto repeated = Repeated(*cube_, 8, {});
  const auto with_nulls =
      Repeated(*cube_, 8,
               {cube_->FindMeasure("Store Sales"), cube_->FindMeasure("Min Store Sales"),
                cube_->FindMeasure("Sales Count")});
  for (const auto& [cube_name, cube] : std::vector<std::pair<const char*, const CubeData*>>{
           {"FoodMart", cube_.get()},
           {"FoodMart eight times", repeated.get()},
           {"with nulls", with_nulls.get()}}) {
    // Each cube must have rollups; without them both scans would read the facts and the comparison
    // would prove nothing.
    ASSERT_FALSE(cube->Rollups().empty());
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(cube_name) + ": " + c.name);
      ScanRequest request = RequestOf(*cube, c.group_by, *c.measures, c.filters);
      const auto rolled = ScanFacts(*cube, request);
      // The same request with rollups off is the reference: the facts answer every shape,
      // including those below the rollups' grains.
      request.rollups = false;
      ExpectSameGroups(rolled, ScanFacts(*cube, request));
    }
  }
}

TEST(FactScanSums, StayExactAcrossSplitScansOfLargeIntegers) {
  // Large 64-bit values among small ones: summed as doubles, the small ones would vanish
  // and the figure would depend on how the rows were split among the workers.
  const auto sample = FirstCube(SampleCubePath());
  const int measure = sample->FindMeasure("Unit Sales");
  CubeContent content = sample->Content();
  const size_t rows = content.facts.row_count;
  // More than 65,536 rows are needed, so that the scan is split among workers as the assertion's
  // message requires.
  ASSERT_GT(rows, 2u * 32768u) << "enough rows for several morsels";
  std::vector<int64_t> values(rows);
  for (size_t row = 0; row < rows; ++row)
    values[row] = row % 3 == 0 ? int64_t{4000000000000000} : 1000 + static_cast<int64_t>(row % 7);
  const size_t column =
      static_cast<size_t>(sample->Measures()[static_cast<size_t>(measure)].column);
  // Replaces the Unit Sales column with these 64-bit integers at scale 0 and no nulls.
  content.facts.numbers[column] = NumberColumn(NumberColumn::Storage(values), 0, rows, {});
  const CubeData cube(std::move(content));

  const LevelRef state = *cube.FindLevel("[Store].[Store State]");
  const HierarchyData& states = cube.Hierarchy({state.dimension, state.hierarchy});
  const auto state_of = states.Level(state.depth).MemberOfKey();
  // The reference sums in 128 bits, which neither overflows nor rounds, and is converted to double
  // once, at the comparison.
  __int128 total = 0;
  std::map<MemberId, __int128> by_state;
  for (size_t row = 0; row < rows; ++row) {
    total += values[row];
    by_state[state_of[cube.KeysOf(state.dimension)[row]]] += values[row];
  }

  ScanRequest request;
  request.measures = {measure};
  // With no group_by, the scan returns a single group holding the grand total.
  const auto one = ScanFacts(cube, request);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(*one[0].values[0], static_cast<double>(total));
  request.group_by = {state};
  const auto groups = ScanFacts(cube, request);
  ASSERT_EQ(groups.size(), by_state.size());
  for (const ScanGroup& group : groups)
    EXPECT_EQ(*group.values[0], static_cast<double>(by_state.at(group.members[0])))
        << states.Member(group.members[0]).name;
}

}  // namespace

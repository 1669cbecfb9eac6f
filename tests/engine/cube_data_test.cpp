// The lookups and scans the MDX evaluator builds on, on real cube files.

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "base/unique_name.h"
#include "engine/execution/fact_filter.h"
#include "engine/execution/fact_scan.h"
#include "engine/model/cube_data.h"
#include "engine_test_files.h"

using namespace engine;

namespace {

// Fixture shared by every FoodMart TEST_F: the cube is loaded once per suite into the static cube_
// and only read afterwards, so tests cannot disturb one another. The helpers turn names into refs
// and ids into names.
class FoodMartCube : public ::testing::Test {
 protected:
  // gtest runs SetUpTestSuite once before the first test of the suite, so the cost of reading the
  // cube file is paid once and not per test.
  static void SetUpTestSuite() { cube_ = FirstCube(FoodMartCubePath()); }
  // Drops the shared cube after the suite's last test, so it is not kept alive until the program
  // exits.
  static void TearDownTestSuite() { cube_.reset(); }

  // Throws instead of returning an empty optional. gtest reports the uncaught exception as a
  // failure of the running test, so callers can use the result without checking it.
  static MemberRef Find(const std::string& unique_name) {
    const auto found = cube_->FindMember(unique_name);
    if (!found)
      throw std::runtime_error("no member " + unique_name);
    return *found;
  }
  // A member id means something only within its own hierarchy, so Depth, Children, Parent and the
  // other walks must go through the hierarchy the ref names by dimension and hierarchy index.
  static const HierarchyData& HierarchyOf(const MemberRef& ref) {
    return cube_->Hierarchy({ref.dimension, ref.hierarchy});
  }
  // Keeps the order of the ids, so a whole list of members can be compared with one vector of
  // strings.
  static std::vector<std::string> Names(const HierarchyData& hierarchy,
                                        std::span<const MemberId> members) {
    std::vector<std::string> names;
    for (MemberId m : members)
      names.push_back(hierarchy.Member(m).name);
    return names;
  }
  // Returns the measure's index into Measures(); an unknown name gives -1, as the case-sensitive
  // lookup below shows.
  static int Measure(const std::string& name) { return cube_->FindMeasure(name); }

  static std::shared_ptr<const CubeData> cube_;
};

// The static member declared in the fixture needs this one definition outside the class.
std::shared_ptr<const CubeData> FoodMartCube::cube_;

// Inside brackets a "]" is written doubled; SplitUniqueName undoes that and turns "Odd]]Name" back
// into "Odd]Name".
TEST(MdxName, QuotesAndSplitsNamesWithBrackets) {
  EXPECT_EQ(base::QuoteName("Odd]Name"), "[Odd]]Name]");
  EXPECT_EQ(base::SplitUniqueName("[Store].[USA].[Odd]]Name]"),
            (std::vector<std::string>{"Store", "USA", "Odd]Name"}));
  // Each malformed input gives no value: an empty string, a name without brackets, an unclosed
  // bracket, a trailing dot, text after a closing bracket, and an empty part between two dots.
  for (const char* bad : {"", "Store", "[Store", "[Store].", "[Store]x", "[Store]..[USA]"})
    EXPECT_FALSE(base::SplitUniqueName(bad)) << bad;
}

TEST_F(FoodMartCube, FindsMembersLevelsAndHierarchiesByUniqueName) {
  const MemberRef ca = Find("[Store].[USA].[CA]");
  EXPECT_EQ(HierarchyOf(ca).MemberUniqueName(ca.member), "[Store].[USA].[CA]");
  // Depth counts from the all member at 0, so All Stores is 0, USA is 1 and CA is 2.
  EXPECT_EQ(HierarchyOf(ca).Depth(ca.member), 2);
  // The all member may lead the path, or stand alone.
  EXPECT_EQ(Find("[Store].[All Stores].[USA].[CA]"), ca);
  // Member id 0 is taken here as the all member, and it sits at depth 0.
  EXPECT_EQ(HierarchyOf(Find("[Store].[All Stores]")).Depth(0), 0);
  // A dimension of two hierarchies: named ones, and the default one through the dimension.
  const MemberRef week = Find("[Time].[Weekly].[1997].[2]");
  EXPECT_EQ(HierarchyOf(week).Name(), "Weekly");
  // A path without a hierarchy name goes to the dimension's default hierarchy, which is named
  // after the dimension.
  EXPECT_EQ(Find("[Time].[1997].[Q1]"), Find("[Time].[Time].[1997].[Q1]"));
  // HierarchyRef is {dimension, hierarchy}: Time is dimension 1, Weekly its hierarchy 1, and the
  // default Time hierarchy is 0.
  EXPECT_EQ(cube_->FindHierarchy("[Time].[Weekly]"), (HierarchyRef{1, 1}));
  EXPECT_EQ(cube_->FindHierarchy("[Time]"), (HierarchyRef{1, 0}));
  // LevelRef adds the depth: Store State is at 2, below the all level at 0 and Store Country at 1.
  EXPECT_EQ(cube_->FindLevel("[Store].[Store State]"), (LevelRef{0, 0, 2}));
  EXPECT_EQ(cube_->FindLevel("[Time].[Weekly].[Week]"), (LevelRef{1, 1, 2}));
  // Lookup is case-sensitive for dimensions and members, needs brackets, and never finds measures,
  // because they are not members of a hierarchy.
  for (const char* missing : {"[Store].[USA].[XX]", "[Nowhere].[USA]", "[store].[USA]",
                              "[Store].[usa]", "Store.USA", "[Measures].[Unit Sales]"})
    EXPECT_FALSE(cube_->FindMember(missing)) << missing;
  // FindMeasure also matches exactly, so a name that differs only in case gives -1.
  EXPECT_EQ(cube_->FindMeasure("Unit Sales"), 0);
  EXPECT_EQ(cube_->FindMeasure("unit sales"), -1);
}

TEST_F(FoodMartCube, WalksChildrenParentsAncestorsDescendantsAndNeighbours) {
  const MemberRef usa = Find("[Store].[USA]");
  const HierarchyData& store = HierarchyOf(usa);
  // Children keep the hierarchy's member order, which here is alphabetical.
  EXPECT_EQ(Names(store, store.Children(usa.member)), (std::vector<std::string>{"CA", "OR", "WA"}));
  // TopMembers holds only the all member.
  EXPECT_EQ(Names(store, store.TopMembers()), (std::vector<std::string>{"All Stores"}));
  // LevelMembers lists a whole level across all parents.
  EXPECT_EQ(Names(store, store.LevelMembers(1)),
            (std::vector<std::string>{"Canada", "Mexico", "USA"}));

  const MemberRef sf = Find("[Store].[USA].[CA].[San Francisco]");
  EXPECT_EQ(store.Parent(sf.member), Find("[Store].[USA].[CA]").member);
  // Ancestor takes an absolute depth, not a distance. San Francisco is at depth 3, so depth 1
  // gives USA and depth 0 gives the all member. Depth 4 is below the member, so it gives
  // kNoMember.
  EXPECT_EQ(store.Ancestor(sf.member, 1), usa.member);
  EXPECT_EQ(store.Ancestor(sf.member, 0), store.AllMember());
  EXPECT_EQ(store.Ancestor(sf.member, 4), kNoMember);
  // The first argument is the candidate ancestor and the second the descendant, so swapping them
  // gives false.
  EXPECT_TRUE(store.IsAncestorOrSelf(usa.member, sf.member));
  EXPECT_FALSE(store.IsAncestorOrSelf(sf.member, usa.member));

  // Descendants at a level are the level's members under the member, in order.
  const auto cities = store.Descendants(usa.member, 3);
  // 14 cities across CA, OR and WA, sorted by state and then by name, so the list runs from
  // Alameda to Yakima.
  ASSERT_EQ(cities.size(), 14u);
  EXPECT_EQ(store.Member(cities.front()).name, "Alameda");
  EXPECT_EQ(store.Member(cities.back()).name, "Yakima");
  // Asking for the member's own depth gives the member itself. A depth above the member gives
  // nothing.
  EXPECT_EQ(store.Descendants(usa.member, 1).size(), 1u);
  EXPECT_TRUE(store.Descendants(sf.member, 1).empty());

  // Neighbours within a level cross parents.
  const MemberRef q4 = Find("[Time].[1997].[Q4]");
  const HierarchyData& time = HierarchyOf(q4);
  // NextMember crosses from 1997 into 1998. The unique name spells out the [Time] hierarchy even
  // though the member was found by the short path.
  EXPECT_EQ(time.MemberUniqueName(time.NextMember(q4.member)), "[Time].[Time].[1998].[Q1]");
  EXPECT_EQ(time.MemberUniqueName(time.PrevMember(q4.member)), "[Time].[Time].[1997].[Q3]");
  // Lag moves back within the level: three back from Q4 is Q1. Four back leaves 1997, and a
  // negative count moves forward. Running off either end of the level gives kNoMember and is not
  // clamped.
  EXPECT_EQ(time.Lag(q4.member, 3), Find("[Time].[1997].[Q1]").member);
  EXPECT_EQ(time.Lag(q4.member, 4), kNoMember);
  EXPECT_EQ(time.Lag(q4.member, -5), kNoMember);
  // Months are in ordinal order, not by name.
  EXPECT_EQ(Names(time, time.Children(Find("[Time].[1997].[Q1]").member)),
            (std::vector<std::string>{"January", "February", "March"}));
}

TEST_F(FoodMartCube, TotalsMatchTheKnownFoodMartFigures) {
  ScanRequest request;
  for (const char* name :
       {"Unit Sales", "Store Sales", "Store Cost", "Sales Count", "Customer Count",
        "Max Unit Sales", "Min Store Sales", "Average Unit Sales"})
    request.measures.push_back(Measure(name));
  // Without group_by every fact row falls into one group.
  const auto groups = ScanFacts(*cube_, request);
  ASSERT_EQ(groups.size(), 1u);
  const auto& v = groups[0].values;
  // row_count is the number of fact rows scanned, and Sales Count below equals it because that
  // measure counts rows.
  EXPECT_EQ(groups[0].row_count, 86837u);
  EXPECT_EQ(*v[0], 266773);
  EXPECT_NEAR(*v[1], 565238.13, 1e-6);
  EXPECT_NEAR(*v[2], 225627.2336, 1e-6);  // 225,627.23 rounded
  EXPECT_EQ(*v[3], 86837);
  EXPECT_EQ(*v[4], 5581);
  // The Max and Min aggregators pick one row's value: 6 units at most, and 0.5 as the least store
  // sales.
  EXPECT_EQ(*v[5], 6);
  EXPECT_NEAR(*v[6], 0.5, 1e-9);
  // Average Unit Sales is the sum of Unit Sales divided by the row count.
  EXPECT_NEAR(*v[7], 266773.0 / 86837.0, 1e-9);
}

TEST_F(FoodMartCube, GroupsByLevelsAndFiltersByKeyBitmaps) {
  const LevelRef state = *cube_->FindLevel("[Store].[Store State]");
  const LevelRef gender = *cube_->FindLevel("[Gender].[Gender]");
  ScanRequest request;
  request.group_by = {state, gender};
  request.measures = {Measure("Unit Sales"), Measure("Customer Count")};
  const auto groups = ScanFacts(*cube_, request);
  // Only states with sales appear, in level order, genders varying fastest.
  const HierarchyData& store = cube_->Hierarchy({state.dimension, state.hierarchy});
  // Each entry is "state/gender" for one group, read from the two hierarchies the group's members
  // belong to.
  std::vector<std::string> seen;
  double total = 0;
  for (const auto& g : groups) {
    seen.push_back(
        store.Member(g.members[0]).name + "/" +
        cube_->Hierarchy({gender.dimension, gender.hierarchy}).Member(g.members[1]).name);
    // Each fact row lands in exactly one group, so the groups' sums add up to the grand total of
    // 266773.
    total += *g.values[0];
  }
  // Groups come in the order of the levels, with the last group_by level varying fastest. States
  // without sales, such as those in Canada and Mexico, give no group.
  EXPECT_EQ(seen, (std::vector<std::string>{"CA/F", "CA/M", "OR/F", "OR/M", "WA/F", "WA/M"}));
  EXPECT_EQ(total, 266773);

  // A slicer of two members of one dimension is the union of their key bitmaps.
  const MemberRef ca = Find("[Store].[USA].[CA]");
  const MemberRef wa = Find("[Store].[USA].[WA]");
  // KeysOf gives the bitmap of dimension keys under a member; |= joins the CA and WA keys into one
  // filter.
  KeyBitmap stores = KeysOf(HierarchyOf(ca), ca.member);
  stores |= KeysOf(HierarchyOf(wa), wa.member);
  const MemberRef q1 = Find("[Time].[1997].[Q1]");
  const KeyBitmap quarter = KeysOf(HierarchyOf(q1), q1.member);
  ScanRequest sliced;
  // The filters are indexed by dimension, and nullptr leaves that dimension unfiltered. The vector
  // must cover every dimension even when only two are filtered.
  sliced.filters.assign(cube_->Dimensions().size(), nullptr);
  sliced.filters[static_cast<size_t>(ca.dimension)] = &stores;
  sliced.filters[static_cast<size_t>(q1.dimension)] = &quarter;
  sliced.measures = {Measure("Unit Sales")};
  const auto slice = ScanFacts(*cube_, sliced);
  ASSERT_EQ(slice.size(), 1u);
  // Cross-checked against the star schema with SQL.
  EXPECT_EQ(*slice[0].values[0], 16890 + 30114);
  // An empty filter leaves no group at all.
  const KeyBitmap none(cube_->Dimension(ca.dimension).KeyCount());
  sliced.filters[static_cast<size_t>(ca.dimension)] = &none;
  // With no rows matched, the scan returns no group at all, not one group of zero, even without
  // group_by.
  EXPECT_TRUE(ScanFacts(*cube_, sliced).empty());
}

TEST_F(FoodMartCube, ScansOfMoreGroupsThanCanBeNumberedDenselyAgreeWithFewerGroups) {
  // Products by customers are some 16 million possible groups: slots are given to the groups
  // as they appear. Rolled up by product they must give the scan by product alone.
  const LevelRef product = *cube_->FindLevel("[Product].[Product Name]");
  const LevelRef customer = *cube_->FindLevel("[Customers].[Name]");
  const MemberRef q1 = Find("[Time].[1997].[Q1]");
  const KeyBitmap quarter = KeysOf(HierarchyOf(q1), q1.member);
  ScanRequest request;
  request.filters.assign(cube_->Dimensions().size(), nullptr);
  request.filters[static_cast<size_t>(q1.dimension)] = &quarter;
  request.measures = {Measure("Unit Sales"), Measure("Sales Count"), Measure("Customer Count"),
                      Measure("Max Unit Sales"), Measure("Min Store Sales")};
  request.group_by = {product, customer};
  const auto many = ScanFacts(*cube_, request);
  request.group_by = {product};
  const auto few = ScanFacts(*cube_, request);

  const HierarchyData& products = cube_->Hierarchy({product.dimension, product.hierarchy});
  const HierarchyData& customers = cube_->Hierarchy({customer.dimension, customer.hierarchy});
  // The r[3] and r[4] sentinels start at -1e300 and 1e300, so the first group's max and min
  // replace them.
  std::map<MemberId, std::vector<double>> rolled;  // sum, count, customers, max, min
  // Starts below every level index, so the first group passes the strict check.
  std::pair<int32_t, int32_t> previous{-1, -1};
  for (const ScanGroup& group : many) {
    const std::pair<int32_t, int32_t> order{products.IndexInLevel(group.members[0]),
                                            customers.IndexInLevel(group.members[1])};
    // Pairs compare product index first, then customer index. Strictly increasing order also rules
    // out any group appearing twice.
    ASSERT_LT(previous, order) << "groups come in level order";
    previous = order;
    // Customer Count is a distinct count. In a (product, customer) group it is 1, so summing it
    // over a product's groups counts that product's distinct customers.
    EXPECT_EQ(*group.values[2], 1) << "one customer in a group of one customer";
    auto& r = rolled.try_emplace(group.members[0], std::vector<double>{0, 0, 0, -1e300, 1e300})
                  .first->second;
    r[0] += *group.values[0];
    r[1] += *group.values[1];
    r[2] += *group.values[2];
    r[3] = std::max(r[3], *group.values[3]);
    r[4] = std::min(r[4], *group.values[4]);
  }
  ASSERT_EQ(rolled.size(), few.size());
  // Guards against the comparison passing trivially over almost no groups.
  ASSERT_GT(few.size(), 1000u);
  for (const ScanGroup& group : few) {
    const auto& r = rolled.at(group.members[0]);
    // Exact equality is sound here: the sums are of whole numbers and counts, and max and min are
    // picked values, not computed ones.
    EXPECT_EQ(r[0], *group.values[0]);
    EXPECT_EQ(r[1], *group.values[1]);
    EXPECT_EQ(r[2], *group.values[2]);
    EXPECT_EQ(r[3], *group.values[3]);
    EXPECT_EQ(r[4], *group.values[4]);
  }
}

TEST_F(FoodMartCube, RefusesDistinctCountCodesThatAreNoBitPositions) {
  // Scans keep a bit per code, so a negative or fractional code must never reach them.
  const int measure = Measure("Customer Count");
  // The measure's column is its index into the fact number columns, which several measures may
  // share.
  const size_t column = static_cast<size_t>(cube_->Measures()[static_cast<size_t>(measure)].column);
  for (const double bad : {-1.0, 2.5}) {
    // Works on a copy of the cube's content, so the shared cube_ is left untouched.
    CubeContent content = cube_->Content();
    // Reads out every row's stored code so that one of them can be replaced.
    std::vector<double> codes(content.facts.row_count);
    for (size_t row = 0; row < codes.size(); ++row)
      codes[row] = content.facts.numbers[column].Value(row);
    // Row 7 gets a code that cannot be a bit position: negative in one pass, fractional in the
    // other.
    codes[7] = bad;
    content.facts.numbers[column] = NumberColumn(NumberColumn::Storage(codes), 0, codes.size(), {});
    try {
      // The CubeData constructor must check the codes and throw invalid_argument. Reaching the
      // next line means the bad code was accepted.
      CubeData data(std::move(content));
      ADD_FAILURE() << "a code of " << bad << " was taken";
    } catch (const std::invalid_argument& error) {
      // Only the wording is checked, and it must name the measure.
      EXPECT_NE(std::string(error.what())
                    .find("the codes of measure \"Customer Count\" are not "
                          "whole numbers"),
                std::string::npos)
          << error.what();
    }
  }
}

TEST_F(FoodMartCube, MatchingRowsAreTheFactsBehindACell) {
  const MemberRef store = Find("[Store].[USA].[CA].[San Francisco].[Store 14]");
  // A filter on the single store's keys; every other dimension stays open.
  const KeyBitmap keys = KeysOf(HierarchyOf(store), store.member);
  std::vector<const KeyBitmap*> filters(cube_->Dimensions().size(), nullptr);
  filters[static_cast<size_t>(store.dimension)] = &keys;
  // The last two arguments are an offset and a row limit, so 0 with UINT64_MAX asks for every
  // matching row.
  const auto all = MatchingRows(*cube_, filters, 0, UINT64_MAX);
  ASSERT_FALSE(all.empty());
  // KeysOf(dimension) gives the key column, one key per fact row, so each returned row's key must
  // pass the bitmap.
  const auto& column = cube_->KeysOf(store.dimension);
  for (uint64_t row : all)
    ASSERT_TRUE(keys.Test(column[row]));
  // An offset of 10 and a limit of 5 give the eleventh to fifteenth matches. The offset counts
  // matching rows, not table rows.
  const auto page = MatchingRows(*cube_, filters, 10, 5);
  ASSERT_EQ(page.size(), 5u);
  EXPECT_EQ(page.front(), all[10]);
}

TEST(SampleCubeData, CardinalitiesAndKeyMapsAgree) {
  const auto cube = FirstCube(SampleCubePath());
  // Checks every level of every hierarchy in every dimension of the sample cube.
  for (const auto& dimension : cube->Dimensions())
    for (const auto& hierarchy : dimension.Hierarchies())
      for (int depth = 0; depth < hierarchy.LevelCount(); ++depth) {
        // Every key belongs to a member of each level that is an ancestor of its leaf.
        const auto map = hierarchy.Level(depth).MemberOfKey();
        ASSERT_EQ(map.size(), dimension.KeyCount());
        // The leaf-level map fixes each key's deepest member. Walking up from it to this depth
        // must reach the same member this level's map names.
        const auto leaves = hierarchy.Level(hierarchy.LevelCount() - 1).MemberOfKey();
        for (uint32_t key = 0; key < dimension.KeyCount(); ++key)
          ASSERT_EQ(hierarchy.Ancestor(leaves[key], depth), map[key]);
      }
}

}  // namespace

TEST(SampleCubeData, DistinctCountsOverVeryManyGroupsAgreeWithFewerGroups) {
  // Nearly every fact row of the sample is a group of its own here: too many groups to keep
  // a bit per customer code for each, so the scan keeps the (group, code) pairs it meets.
  const auto cube = FirstCube(SampleCubePath());
  const LevelRef product = *cube->FindLevel("[Product].[Product Name]");
  const LevelRef customer = *cube->FindLevel("[Customers].[Name]");
  ScanRequest request;
  request.measures = {cube->FindMeasure("Customer Count")};
  // Customer comes first, so the product is members[1] in these groups.
  request.group_by = {customer, product};
  const auto many = ScanFacts(*cube, request);
  // More than 90000 groups forces the scan to keep the (group, code) pairs it meets.
  ASSERT_GT(many.size(), 90000u);
  std::map<MemberId, double> customers_of_product;
  for (const ScanGroup& group : many) {
    // Each group holds one customer, so its distinct count is 1.
    ASSERT_EQ(*group.values[0], 1);
    // Each (customer, product) pair is a single group, so counting the groups per product counts
    // that product's distinct customers.
    customers_of_product[group.members[1]] += 1;
  }
  request.group_by = {product};
  const auto few = ScanFacts(*cube, request);
  // Both scans must see the same set of products before their values are compared.
  ASSERT_EQ(few.size(), customers_of_product.size());
  for (const ScanGroup& group : few)
    EXPECT_EQ(*group.values[0], customers_of_product.at(group.members[0]));
}

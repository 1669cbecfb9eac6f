// The functions that give sets.
#include <algorithm>
#include <iterator>
#include <map>
#include <tuple>
#include <numeric>

#include "engine/execution/evaluation_error.h"
#include "engine/execution/fact_filter.h"
#include "engine/execution/expression_evaluator.h"
#include "engine/execution/function_arguments.h"
#include "engine/execution/scalar_operations.h"
#include "engine/execution/set_algebra.h"
#include "engine/mdx/parser.h"

namespace engine {

using mdx::FunctionId;

namespace {

// One single-member tuple per id, in the order of the span, with no calculated-member pointer.
TupleSet MembersAsSet(int hierarchy, std::span<const MemberId> members) {
  TupleSet set;
  set.reserve(members.size());
  for (MemberId member : members)
    set.push_back({QueryMember{hierarchy, member, nullptr}});
  return set;
}

// Where a member stands in hierarchy order: real members by their place in the member
// table, calculated members after them in the order defined.
int64_t OrderKey(const QueryMember& member) {
  // The 1 << 40 offset sorts calculated members after every real id below 2^40, and
  // definition_order orders them among themselves.
  if (member.IsCalculated())
    return (int64_t{1} << 40) + member.calculated->definition_order;
  return member.id;
}

// Whether a comes before b in hierarchy order; with post, descendants before ancestors.
bool HierarchyBefore(const QueryHierarchies& hierarchies, const QueryMember& a,
                     const QueryMember& b, bool post) {
  // Members of different hierarchies order by hierarchy index before anything else.
  if (a.hierarchy != b.hierarchy)
    return a.hierarchy < b.hierarchy;
  // Post order applies only to two distinct, real, non-null members outside measures; all other
  // pairs use plain key order.
  if (post && !a.IsCalculated() && !b.IsCalculated() && !a.IsNull() && !b.IsNull() &&
      a.hierarchy != QueryHierarchies::kMeasures && a.id != b.id) {
    const HierarchyData& data = hierarchies.Data(a.hierarchy);
    // With post, an ancestor never comes before its descendant, so a being b's ancestor answers
    // false.
    if (data.IsAncestorOrSelf(a.id, b.id))
      return false;
    if (data.IsAncestorOrSelf(b.id, a.id))
      return true;
  }
  return OrderKey(a) < OrderKey(b);
}

}  // namespace

// Each member of each tuple contributes the calculated members of its hierarchy at its own depth.
// Calculated measures contribute only when their cube measure is visible. Each new candidate is a
// one-member tuple, appended after all original tuples, and it is skipped if it is already in the
// set or was already added.
TupleSet ExpressionEvaluator::AddCalculatedMembers(TupleSet set) const {
  TupleSet added;
  for (const Tuple& tuple : set)
    for (const QueryMember& member : tuple)
      for (const CalculatedMember* calculated : scope_.CalculatedOf(member.hierarchy))
        if (calculated->depth == DepthOf(member) &&
            (calculated->cube_measure < 0 ||
             scope_.Cube().Measures()[static_cast<size_t>(calculated->cube_measure)].visible)) {
          // A calculated measure keeps its cube measure index as id; other calculated members get
          // kNoMember.
          Tuple candidate{QueryMember{
              member.hierarchy,
              calculated->cube_measure >= 0 ? calculated->cube_measure : kNoMember, calculated}};
          if (std::find(set.begin(), set.end(), candidate) == set.end() &&
              std::find(added.begin(), added.end(), candidate) == added.end())
            added.push_back(std::move(candidate));
        }
  set.insert(set.end(), added.begin(), added.end());
  return set;
}

// Sorts by a key's value while keeping each parent ahead of its children. Siblings order among
// themselves by the value the key takes at them.
TupleSet ExpressionEvaluator::OrderInHierarchy(TupleSet set, const mdx::Expression& key,
                                               bool descending, const Tuple& coordinate) {
  const QueryHierarchies& hierarchies = scope_.Hierarchies();
  // A member and its ancestors, the top one first; a calculated member below its parent.
  auto path = [&](const QueryMember& member) {
    // The member's ancestors are gathered bottom-up and then reversed, so the path starts at the
    // top level.
    std::vector<QueryMember> members{member};
    MemberId parent = kNoMember;
    if (member.IsCalculated())
      parent = member.calculated->parent;
    else if (!member.IsNull() && member.hierarchy != QueryHierarchies::kMeasures)
      parent = hierarchies.Data(member.hierarchy).Parent(member.id);
    // A calculated member starts the walk at its own parent; a real member starts at its stored
    // parent.
    for (; parent != kNoMember; parent = hierarchies.Data(member.hierarchy).Parent(parent))
      members.push_back(QueryMember{member.hierarchy, parent, nullptr});
    std::reverse(members.begin(), members.end());
    return members;
  };
  // The key's values by the tuples they were taken at: an ancestor is asked for by many.
  auto member_less = [](const QueryMember& a, const QueryMember& b) {
    return std::tie(a.hierarchy, a.id, a.calculated) < std::tie(b.hierarchy, b.id, b.calculated);
  };
  auto tuple_less = [&](const Tuple& a, const Tuple& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), member_less);
  };
  // Keyed by prefix tuples with a total member order, since the same ancestor prefix recurs across
  // many comparisons.
  std::map<Tuple, Scalar, decltype(tuple_less)> values(tuple_less);
  // The tuple is taken by value so it can be moved into the cache on a miss.
  auto value_at = [&](Tuple at) -> const Scalar& {
    auto found = values.find(at);
    if (found == values.end()) {
      // The key is evaluated with the coordinate overridden by the prefix and the branch member.
      Scalar value = EvaluateScalar(key, Override(coordinate, at));
      found = values.emplace(std::move(at), std::move(value)).first;
    }
    return found->second;
  };
  // Tuples compare at the first member where they differ: an ancestor before its
  // descendants, else the two branches below their last shared ancestor by the key's value
  // at those branches (with the members before it), ties in hierarchy order.
  auto before = [&](const Tuple& a, const Tuple& b) {
    // Members before position i are equal, so they form the shared prefix used for the key's
    // context.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
      if (a[i] == b[i])
        continue;
      const std::vector<QueryMember> pa = path(a[i]);
      const std::vector<QueryMember> pb = path(b[i]);
      // k ends as the length of the path the two members share. Paths [A] and [A, B] give k = 1.
      size_t k = 0;
      while (k < pa.size() && k < pb.size() && pa[k] == pb[k])
        ++k;
      // a's path is exhausted, so a[i] is an ancestor of b[i] and comes first. With [A] and [A,
      // B], k equals pa.size() and A sorts before B.
      if (k == pa.size())
        return true;
      if (k == pb.size())
        return false;
      // Each side is valued at the members before i plus its branch member: the child of the last
      // shared ancestor on that side.
      Tuple at_a(a.begin(), a.begin() + static_cast<long>(i));
      Tuple at_b = at_a;
      at_a.push_back(pa[k]);
      at_b.push_back(pb[k]);
      const Scalar& x = value_at(std::move(at_a));
      const Scalar& y = value_at(std::move(at_b));
      // Equal or incomparable values fall through to hierarchy order on the two branch members.
      if (TruthOf(ApplyOperator(mdx::BinaryOperator::kLess, x, y)))
        return !descending;
      if (TruthOf(ApplyOperator(mdx::BinaryOperator::kGreater, x, y)))
        return descending;
      return HierarchyBefore(hierarchies, pa[k], pb[k], false);
    }
    return false;
  };
  // Stable, so tuples that compare equal keep their input order.
  std::stable_sort(set.begin(), set.end(), before);
  return set;
}

// True only when every pair of members across the two tuples can coexist. The loop returns false
// at the first conflicting pair.
bool ExpressionEvaluator::ExistTogether(const Tuple& tuple, const Tuple& other) {
  const QueryHierarchies& hierarchies = scope_.Hierarchies();
  for (const QueryMember& a : tuple)
    for (const QueryMember& b : other) {
      // A null member on either side makes the tuples never exist together.
      if (a.IsNull() || b.IsNull())
        return false;
      // Calculated members, measures and members of different dimensions never constrain each
      // other.
      if (a.IsCalculated() || b.IsCalculated() || a.hierarchy == QueryHierarchies::kMeasures ||
          b.hierarchy == QueryHierarchies::kMeasures ||
          hierarchies.Ref(a.hierarchy).dimension != hierarchies.Ref(b.hierarchy).dimension)
        continue;
      // Within one hierarchy, the two members must lie on a single ancestor line.
      if (a.hierarchy == b.hierarchy) {
        const HierarchyData& data = hierarchies.Data(a.hierarchy);
        if (!data.IsAncestorOrSelf(a.id, b.id) && !data.IsAncestorOrSelf(b.id, a.id))
          return false;
        continue;
      }
      // Two hierarchies of one dimension: whether some dimension key lies under both.
      KeyBitmap keys = KeysOf(hierarchies.Data(a.hierarchy), a.id);
      keys &= KeysOf(hierarchies.Data(b.hierarchy), b.id);
      if (keys.None())
        return false;
    }
  return true;
}

// Handles the set-valued functions; for any other function id it returns nullopt.
std::optional<QueryValue> ExpressionEvaluator::SetFunction(const mdx::FunctionCall& call,
                                                           const Tuple& coordinate) {
  const auto& args = call.arguments;
  // place points into place_text, which must outlive every use of place below.
  const std::string place_text = FunctionPlace(call);
  const char* place = place_text.c_str();
  const QueryHierarchies& hierarchies = scope_.Hierarchies();
  auto set_argument = [&](size_t i) { return EvaluateSet(*args[i], coordinate, place); };
  // A missing argument yields the fallback; negative counts are clamped to 0.
  auto count_argument = [&](size_t i, int64_t fallback) -> int64_t {
    if (i >= args.size())
      return fallback;
    const int64_t n = WholeNumber(EvaluateNumber(*args[i], coordinate, place), place);
    return n < 0 ? 0 : n;
  };
  // A missing argument yields an empty string; an argument that is not a flag raises an error.
  auto flag_argument = [&](size_t i) -> std::string {
    if (i >= args.size())
      return "";
    auto flag = FlagOf(*args[i]);
    if (!flag)
      throw EvaluationError(place_text + " needs a flag as its argument " + std::to_string(i + 1) +
                            ".");
    return *flag;
  };

  switch (call.Id()) {
    case FunctionId::kMembers:
    case FunctionId::kAllMembers: {
      const QueryValue object = Evaluate(*args[0], coordinate);
      TupleSet set;
      int hierarchy = 0;
      // A level yields only the members at its depth; a hierarchy or dimension yields every
      // member.
      if (const auto* level = std::get_if<LevelValue>(&object)) {
        hierarchy = level->hierarchy;
        if (hierarchy == QueryHierarchies::kMeasures) {
          // Only measures that are both visible and not calculated are kept, in cube order.
          for (size_t m = 0; m < scope_.Cube().Measures().size(); ++m)
            if (!scope_.Cube().Measures()[m].calculated && scope_.Cube().Measures()[m].visible)
              set.push_back({scope_.Measure(static_cast<int>(m))});
        } else {
          set = MembersAsSet(hierarchy, hierarchies.Data(hierarchy).LevelMembers(level->depth));
        }
      } else {
        hierarchy = HierarchyOf(object, coordinate, place);
        // A member is refused here, after HierarchyOf has resolved the object.
        if (std::holds_alternative<QueryMember>(object))
          throw EvaluationError(place_text +
                                " needs a level, a hierarchy or a dimension, but "
                                "was given a member.");
        if (hierarchy == QueryHierarchies::kMeasures) {
          for (size_t m = 0; m < scope_.Cube().Measures().size(); ++m)
            if (!scope_.Cube().Measures()[m].calculated && scope_.Cube().Measures()[m].visible)
              set.push_back({scope_.Measure(static_cast<int>(m))});
        } else {
          // Ids 0 to MemberCount() - 1, so the set follows the order of the member table.
          std::vector<MemberId> all(static_cast<size_t>(hierarchies.Data(hierarchy).MemberCount()));
          std::iota(all.begin(), all.end(), 0);
          set = MembersAsSet(hierarchy, all);
        }
      }
      // Only AllMembers appends the calculated members; Members returns the real ones alone.
      return call.Id() == FunctionId::kAllMembers ? AddCalculatedMembers(std::move(set)) : set;
    }
    case FunctionId::kChildren: {
      const QueryMember member = EvaluateMember(*args[0], coordinate, place);
      // Null, calculated and measure members have no children here.
      if (member.IsNull() || member.IsCalculated() ||
          member.hierarchy == QueryHierarchies::kMeasures)
        return TupleSet{};
      return MembersAsSet(member.hierarchy, hierarchies.Data(member.hierarchy).Children(member.id));
    }
    case FunctionId::kSiblings: {
      const QueryMember member = EvaluateMember(*args[0], coordinate, place);
      // Such a member is returned as a set of its own through ToSet.
      if (member.IsNull() || member.IsCalculated() ||
          member.hierarchy == QueryHierarchies::kMeasures)
        return ToSet(member, coordinate, place);
      const HierarchyData& data = hierarchies.Data(member.hierarchy);
      const MemberId parent = data.Parent(member.id);
      // A top-level member has the top members as its siblings, itself included.
      return MembersAsSet(member.hierarchy,
                          parent == kNoMember ? data.TopMembers() : data.Children(parent));
    }
    case FunctionId::kDescendants: {
      const TupleSet roots = set_argument(0);
      TupleSet result;
      // Each root is expanded on its own and the results are concatenated in root order. Roots
      // that overlap can therefore repeat members.
      for (const Tuple& root : roots) {
        if (root.size() != 1)
          throw EvaluationError(place_text + " needs members of one hierarchy.");
        const QueryMember& member = root.front();
        if (member.IsNull() || member.IsCalculated() ||
            member.hierarchy == QueryHierarchies::kMeasures) {
          // Null, calculated and measure roots pass through unchanged.
          result.push_back(root);
          continue;
        }
        const HierarchyData& data = hierarchies.Data(member.hierarchy);
        const int own = data.Depth(member.id);
        int target = own;
        std::string flag = args.size() > 2 ? flag_argument(2) : "";
        if (args.size() > 1) {
          const QueryValue level = Evaluate(*args[1], coordinate);
          if (const auto* l = std::get_if<LevelValue>(&level)) {
            if (l->hierarchy != member.hierarchy)
              throw EvaluationError(place_text + " needs a level of the member's hierarchy.");
            target = l->depth;
          } else {
            // A number is a distance from the member's depth, clamped to [-1, LevelCount()]. With
            // own depth 1, distance 5 and 4 levels, target is 4, past the last level 3, so SELF
            // keeps nothing while BEFORE keeps depths 1 to 3.
            const int64_t distance =
                WholeNumber(NumberOf(ToScalar(level, coordinate), place), place);
            target = static_cast<int>(std::clamp<int64_t>(own + distance, -1, data.LevelCount()));
          }
        } else {
          // With no second argument, the member and all its descendants are returned.
          flag = "SELF_AND_AFTER";
        }
        if (flag.empty())
          flag = "SELF";
        const int last = data.LevelCount() - 1;
        std::vector<int> depths;
        // Only depths from the member's own down to the last level are scanned, so a target above
        // own keeps nothing at the target itself.
        for (int d = own; d <= last; ++d) {
          // Any flag beginning with "SELF_" keeps the target depth. LEAVES scans every depth down
          // to the target or the last level, whichever is higher up.
          const bool keep =
              (d == target && (flag == "SELF" || flag.starts_with("SELF_"))) ||
              (d < target &&
               (flag == "BEFORE" || flag == "SELF_AND_BEFORE" || flag == "SELF_BEFORE_AFTER")) ||
              (d > target &&
               (flag == "AFTER" || flag == "SELF_AND_AFTER" || flag == "SELF_BEFORE_AFTER")) ||
              (flag == "LEAVES" && d <= std::min(target, last));
          if (keep)
            depths.push_back(d);
        }
        // The flag is checked only after the depths are chosen; every flag starting with "SELF_"
        // passes this check.
        if (flag != "SELF" && flag != "AFTER" && flag != "BEFORE" && flag != "LEAVES" &&
            !flag.starts_with("SELF_"))
          throw EvaluationError(place_text + " does not know the flag " + flag + ".");
        std::vector<MemberId> found;
        for (int d : depths) {
          const auto members = data.Descendants(member.id, d);
          // Above the level, leaves are those of an unbalanced or ragged branch that ends
          // early.
          if (flag == "LEAVES" && d < std::min(target, last)) {
            std::copy_if(members.begin(), members.end(), std::back_inserter(found),
                         [&](MemberId m) { return data.Children(m).empty(); });
            continue;
          }
          found.insert(found.end(), members.begin(), members.end());
        }
        // Sorting ids merges the depths into member-table order, separately for each root.
        std::sort(found.begin(), found.end());
        const TupleSet part = MembersAsSet(member.hierarchy, found);
        result.insert(result.end(), part.begin(), part.end());
      }
      return result;
    }
    case FunctionId::kAddCalculatedMembers:
      return AddCalculatedMembers(set_argument(0));
    case FunctionId::kHierarchize: {
      TupleSet set = set_argument(0);
      const std::string flag = flag_argument(1);
      if (!flag.empty() && flag != "POST" && flag != "PRE")
        throw EvaluationError(place_text + " does not know the flag " + flag + ".");
      const bool post = flag == "POST";
      // Tuples compare member by member with HierarchyBefore and stop at the first member that
      // decides. Tuples equal over their shared length keep their input order.
      std::stable_sort(set.begin(), set.end(), [&](const Tuple& a, const Tuple& b) {
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
          if (HierarchyBefore(hierarchies, a[i], b[i], post))
            return true;
          if (HierarchyBefore(hierarchies, b[i], a[i], post))
            return false;
        }
        return false;
      });
      return set;
    }
    case FunctionId::kUnion:
    case FunctionId::kCrossJoin: {
      size_t count = args.size();
      bool all = false;
      // The last argument is read as a flag only for Union with more than two arguments and only
      // if FlagOf recognises it. Any flag other than ALL removes repeats.
      if (call.Id() == FunctionId::kUnion && count > 2 && FlagOf(*args[count - 1])) {
        all = flag_argument(count - 1) == "ALL";
        --count;
      }
      TupleSet result = set_argument(0);
      // The sets are folded from the left: ((s0 op s1) op s2).
      for (size_t i = 1; i < count; ++i)
        result = call.Id() == FunctionId::kUnion ? UnionOf(result, set_argument(i), all)
                                                 : CrossJoin(result, set_argument(i), Budget());
      // A single-argument Union never reaches UnionOf, so DistinctOf still removes its repeats.
      return call.Id() == FunctionId::kUnion && !all ? DistinctOf(result) : result;
    }
    case FunctionId::kExcept:
      return ExceptOf(set_argument(0), set_argument(1));
    case FunctionId::kIntersect:
      return IntersectOf(set_argument(0), set_argument(1));
    case FunctionId::kDistinct:
      return DistinctOf(set_argument(0));
    case FunctionId::kFilter: {
      TupleSet result;
      // The condition is evaluated once per tuple, in the coordinate overridden by that tuple.
      for (const Tuple& tuple : set_argument(0))
        if (EvaluateBoolean(*args[1], Override(coordinate, tuple)))
          result.push_back(tuple);
      return result;
    }
    case FunctionId::kHead:
    case FunctionId::kTail: {
      TupleSet set = set_argument(0);
      // The count defaults to 1 and is clamped to [0, size].
      const auto n = static_cast<size_t>(
          std::min<int64_t>(count_argument(1, 1), static_cast<int64_t>(set.size())));
      if (call.Id() == FunctionId::kHead)
        return TupleSet(set.begin(), set.begin() + static_cast<long>(n));
      // Tail keeps the last n tuples in their original order.
      return TupleSet(set.end() - static_cast<long>(n), set.end());
    }
    case FunctionId::kTopCount:
    case FunctionId::kBottomCount:
    case FunctionId::kOrder: {
      TupleSet set = set_argument(0);
      const bool order = call.Id() == FunctionId::kOrder;
      // Order's key is its second argument. TopCount and BottomCount take an optional third;
      // without it the set keeps its order and is only cut.
      const mdx::Expression* key =
          order ? args[1].get() : (args.size() > 2 ? args[2].get() : nullptr);
      // TopCount sorts descending and BottomCount ascending; Order's flag overrides this below.
      bool descending = call.Id() == FunctionId::kTopCount;
      if (order) {
        const std::string flag = args.size() > 2 ? flag_argument(2) : "ASC";
        if (flag != "ASC" && flag != "DESC" && flag != "BASC" && flag != "BDESC")
          throw EvaluationError(place_text + " does not know the flag " + flag + ".");
        descending = flag == "DESC" || flag == "BDESC";
        // ASC and DESC keep the hierarchy through OrderInHierarchy; BASC and BDESC fall through to
        // the flat sort, which ignores it.
        if (flag == "ASC" || flag == "DESC")
          return OrderInHierarchy(std::move(set), *key, descending, coordinate);
      }
      if (key) {
        std::vector<Scalar> values;
        values.reserve(set.size());
        for (const Tuple& tuple : set)
          values.push_back(EvaluateScalar(*key, Override(coordinate, tuple)));
        std::vector<size_t> index(set.size());
        std::iota(index.begin(), index.end(), 0);
        // Values are computed once per tuple before sorting. The sort is stable, so ties and
        // incomparable values keep input order.
        std::stable_sort(index.begin(), index.end(), [&](size_t a, size_t b) {
          const Scalar& x = values[a];
          const Scalar& y = values[b];
          const bool less = TruthOf(ApplyOperator(mdx::BinaryOperator::kLess, x, y));
          const bool greater = TruthOf(ApplyOperator(mdx::BinaryOperator::kGreater, x, y));
          return descending ? greater : less;
        });
        TupleSet sorted;
        sorted.reserve(set.size());
        for (size_t i : index)
          sorted.push_back(std::move(set[i]));
        set = std::move(sorted);
      }
      // TopCount and BottomCount default to a count of 0, which gives an empty set.
      if (!order) {
        const auto n = static_cast<size_t>(
            std::min<int64_t>(count_argument(1, 0), static_cast<int64_t>(set.size())));
        set.resize(n);
      }
      return set;
    }
    case FunctionId::kTopPercent:
    case FunctionId::kBottomPercent:
    case FunctionId::kTopSum:
    case FunctionId::kBottomSum: {
      // The fewest tuples, largest (smallest) values first, whose values add up to the
      // target: a sum, or a percentage of the set's total.
      const TupleSet set = set_argument(0);
      const double given = EvaluateNumber(*args[1], coordinate, place);
      const bool top = call.Id() == FunctionId::kTopPercent || call.Id() == FunctionId::kTopSum;
      const bool percent =
          call.Id() == FunctionId::kTopPercent || call.Id() == FunctionId::kBottomPercent;
      std::vector<double> values;
      values.reserve(set.size());
      for (const Tuple& tuple : set)
        values.push_back(NumberOf(EvaluateScalar(*args[2], Override(coordinate, tuple)), place));
      std::vector<size_t> index(set.size());
      std::iota(index.begin(), index.end(), 0);
      std::stable_sort(index.begin(), index.end(), [&](size_t a, size_t b) {
        return top ? values[a] > values[b] : values[a] < values[b];
      });
      double target = given;
      if (percent) {
        double total = 0;
        for (size_t i : index)
          total += values[i];
        // Percent of 100 or more takes the whole total. Values 50, 30, 20 with TopPercent 60 give
        // target 60: 50 is taken (sum 50), then 30 (sum 80), and the loop stops, leaving two
        // tuples.
        target = given >= 100 ? total : total * given / 100;
      }
      TupleSet result;
      double sum = 0;
      for (size_t i : index) {
        // The test comes before adding, so the tuple that reaches the target is included; a target
        // of 0 or less gives an empty set.
        if (sum >= target)
          break;
        result.push_back(set[i]);
        sum += values[i];
      }
      return result;
    }
    case FunctionId::kSubset: {
      const TupleSet set = set_argument(0);
      const auto start = static_cast<size_t>(
          std::min<int64_t>(count_argument(1, 0), static_cast<int64_t>(set.size())));
      // start is clamped first, so set.size() - start cannot wrap. With 5 tuples, start 3 and
      // count 10, the result is the tuples at 3 and 4.
      const auto count = static_cast<size_t>(std::min<int64_t>(
          count_argument(2, static_cast<int64_t>(set.size())),
          static_cast<int64_t>(set.size() - start)));
      return TupleSet(set.begin() + static_cast<long>(start),
                      set.begin() + static_cast<long>(start + count));
    }
    case FunctionId::kAscendants: {
      const QueryMember member = EvaluateMember(*args[0], coordinate, place);
      if (member.IsNull())
        return TupleSet{};
      // The member comes first, then each parent up to the top. A measure has no parents here, so
      // it comes back alone.
      TupleSet result{{member}};
      MemberId parent = kNoMember;
      if (member.IsCalculated())
        parent = member.calculated->parent;
      else if (member.hierarchy != QueryHierarchies::kMeasures)
        parent = hierarchies.Data(member.hierarchy).Parent(member.id);
      for (; parent != kNoMember; parent = hierarchies.Data(member.hierarchy).Parent(parent))
        result.push_back({QueryMember{member.hierarchy, parent, nullptr}});
      return result;
    }
    case FunctionId::kExtract: {
      const TupleSet set = set_argument(0);
      std::vector<size_t> places;  // the place of each named hierarchy in the set's tuples
      for (size_t i = 1; i < args.size(); ++i) {
        // Every named hierarchy is resolved even when the set is empty, so a bad argument still
        // raises its error.
        const int hierarchy = HierarchyOf(Evaluate(*args[i], coordinate), coordinate, place);
        if (set.empty())
          continue;
        const Tuple& first = set.front();
        // Positions are looked up in the first tuple only.
        const auto found = std::find_if(first.begin(), first.end(), [&](const QueryMember& m) {
          return m.hierarchy == hierarchy;
        });
        if (found == first.end())
          throw EvaluationError(place_text + " names the hierarchy " +
                                hierarchies.UniqueName(hierarchy) +
                                ", which the set's tuples do not hold.");
        const auto at = static_cast<size_t>(found - first.begin());
        if (std::find(places.begin(), places.end(), at) != places.end())
          throw EvaluationError(place_text + " names the hierarchy " +
                                hierarchies.UniqueName(hierarchy) + " twice.");
        places.push_back(at);
      }
      TupleSet result;
      result.reserve(set.size());
      for (const Tuple& tuple : set) {
        Tuple part;
        for (size_t at : places) {
          // Every tuple is checked against the first tuple's hierarchy at each chosen position.
          if (at >= tuple.size() || tuple[at].hierarchy != set.front()[at].hierarchy)
            throw EvaluationError(place_text + " needs tuples of the same hierarchies.");
          part.push_back(tuple[at]);
        }
        result.push_back(std::move(part));
      }
      // Extracted parts can repeat, so the result is made distinct.
      return DistinctOf(result);
    }
    case FunctionId::kExists: {
      const TupleSet set = set_argument(0);
      const TupleSet others = set_argument(1);
      TupleSet result;
      // A tuple is kept when it can coexist with at least one tuple of the second set; an empty
      // second set gives an empty result.
      for (const Tuple& tuple : set)
        if (std::any_of(others.begin(), others.end(),
                        [&](const Tuple& other) { return ExistTogether(tuple, other); }))
          result.push_back(tuple);
      return result;
    }
    case FunctionId::kGenerate: {
      const bool all = args.size() > 2 && flag_argument(2) == "ALL";
      // Gathered in place and made distinct once at the end: a union per step would copy
      // the growing result every time.
      TupleSet result;
      for (const Tuple& tuple : set_argument(0)) {
        // The second argument is evaluated anew for each tuple, in the coordinate overridden by
        // that tuple.
        TupleSet part = EvaluateSet(*args[1], Override(coordinate, tuple), place);
        result.insert(result.end(), std::make_move_iterator(part.begin()),
                      std::make_move_iterator(part.end()));
      }
      return all ? result : DistinctOf(result);
    }
    case FunctionId::kStrToSet: {
      const Scalar text = EvaluateScalar(*args[0], coordinate);
      // The text is parsed at evaluation time and the parsed expression is evaluated in the
      // current coordinate.
      const mdx::ExpressionPtr parsed = mdx::ParseExpression(TextOf(text));
      return EvaluateSet(*parsed, coordinate, place);
    }
    default:
      return std::nullopt;
  }
}

}  // namespace engine

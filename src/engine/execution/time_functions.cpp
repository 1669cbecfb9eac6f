// The functions that step through periods of time: periods to date, opening and closing
// periods, the last periods, ParallelPeriod and Cousin.
#include <algorithm>

#include "engine/execution/evaluation_error.h"
#include "engine/execution/expression_evaluator.h"
#include "engine/execution/function_arguments.h"
#include "engine/execution/scalar_operations.h"

namespace engine {

using mdx::FunctionId;

namespace {

// The member at the same place below `other` as `member` is below its own ancestor at the
// depth of `other` (the n-th child of the n-th child ...); kNoMember where `other` has no
// such descendant.
MemberId SamePlaceUnder(const HierarchyData& data, MemberId member, MemberId other) {
  // Climbs from member up to the depth of other, recording at each depth the member's place among
  // its siblings. It then descends from other, taking children at those places in reverse. For the
  // third month of a second quarter, the path is [2, 1], so the walk takes the other year's child
  // 1 and then that child's child 2. When other is as deep as member the path is empty and other
  // itself is returned; a shorter list of children gives kNoMember.
  const int depth = data.Depth(other);
  if (depth > data.Depth(member))
    return kNoMember;
  std::vector<size_t> path;  // the place among its siblings at each depth below `other`
  for (MemberId walk = member; data.Depth(walk) > depth; walk = data.Parent(walk)) {
    const auto siblings = data.Children(data.Parent(walk));
    path.push_back(static_cast<size_t>(std::find(siblings.begin(), siblings.end(), walk) -
                                       siblings.begin()));
  }
  MemberId cousin = other;
  for (auto it = path.rbegin(); it != path.rend() && cousin != kNoMember; ++it) {
    const auto children = data.Children(cousin);
    cousin = *it < children.size() ? children[*it] : kNoMember;
  }
  return cousin;
}

// The level type a to-date function runs from.
int PeriodLevelType(FunctionId id) {
  // Only the four to-date ids reach this, so the default stands for WTD.
  switch (id) {
    case FunctionId::kYTD:
      return kLevelTimeYears;
    case FunctionId::kQTD:
      return kLevelTimeQuarters;
    case FunctionId::kMTD:
      return kLevelTimeMonths;
    default:
      return kLevelTimeWeeks;
  }
}

const char* PeriodLevelTypeName(int type) {
  switch (type) {
    case kLevelTimeYears:
      return "Years";
    case kLevelTimeQuarters:
      return "Quarters";
    case kLevelTimeMonths:
      return "Months";
    default:
      return "Weeks";
  }
}

}  // namespace

std::optional<QueryValue> ExpressionEvaluator::TimeFunction(const mdx::FunctionCall& call,
                                                            const Tuple& coordinate) {
  const auto& args = call.arguments;
  const std::string place_text = FunctionPlace(call);
  const char* place = place_text.c_str();
  const QueryHierarchies& hierarchies = scope_.Hierarchies();
  // Null, calculated and measure members have no place in a hierarchy's tree, so the functions
  // below give an empty set or a null member for them.
  auto plain = [&](const QueryMember& member) {
    return !member.IsNull() && !member.IsCalculated() &&
           member.hierarchy != QueryHierarchies::kMeasures;
  };
  auto null_of = [](int hierarchy) { return QueryMember{hierarchy, kNoMember, nullptr}; };
  auto member_of = [](int hierarchy, MemberId id) { return QueryMember{hierarchy, id, nullptr}; };
  // The first hierarchy of a time dimension (with a level of the type, when one is asked
  // for): whose current member stands in for a member left out.
  auto time_hierarchy = [&](int level_type) {
    // Starts at hierarchy 1, so hierarchy 0 is never taken; with a level_type below 0, the first
    // hierarchy of any time dimension is taken.
    for (int h = 1; h < hierarchies.Count(); ++h) {
      if (scope_.Cube().Dimension(hierarchies.Ref(h).dimension).DimensionType() !=
          kDimensionTime)
        continue;
      if (level_type < 0)
        return h;
      const HierarchyData& data = hierarchies.Data(h);
      for (int d = 0; d < data.LevelCount(); ++d)
        if (data.Level(d).LevelType() == level_type)
          return h;
    }
    throw EvaluationError(place_text + " needs a member when the cube has no time dimension" +
                          (level_type < 0 ? std::string()
                                          : std::string(" with a level of type ") +
                                                PeriodLevelTypeName(level_type)) +
                          ".");
  };
  auto time_member = [&](int level_type) {
    // The coordinate's current member of that hierarchy stands in for the member left out.
    return coordinate[static_cast<size_t>(time_hierarchy(level_type))];
  };
  // The members of the member's level from the first descendant of its ancestor at the
  // depth to the member.
  auto to_date = [&](const QueryMember& member, int depth) -> TupleSet {
    // A depth above the member's own names the period. A depth below it gives the empty set. For
    // May at month depth 2 and depth 0, the ancestor is the year, its first month-depth descendant
    // is January, and the set runs from January to May.
    if (!plain(member))
      return {};
    const HierarchyData& data = hierarchies.Data(member.hierarchy);
    const int own = data.Depth(member.id);
    if (depth > own)
      return {};
    // Above the top level: from the first member of the member's level.
    const MemberId first = depth < 0 ? data.LevelMembers(own).front()
                                     : data.Descendants(data.Ancestor(member.id, depth), own).front();
    return RangeSet(member_of(member.hierarchy, first), member);
  };

  switch (call.Id()) {
    case FunctionId::kYTD:
    case FunctionId::kQTD:
    case FunctionId::kMTD:
    case FunctionId::kWTD: {
      const int type = PeriodLevelType(call.Id());
      const QueryMember member =
          args.empty() ? time_member(type) : EvaluateMember(*args[0], coordinate, place);
      if (!plain(member))
        return TupleSet{};
      const HierarchyData& data = hierarchies.Data(member.hierarchy);
      // The first level of the period's type wins; a hierarchy without one is an error, not an
      // empty set.
      for (int d = 0; d < data.LevelCount(); ++d)
        if (data.Level(d).LevelType() == type)
          return to_date(member, d);
      throw EvaluationError(place_text + " needs a level of type " + PeriodLevelTypeName(type) +
                            " in the hierarchy " + hierarchies.UniqueName(member.hierarchy) + ".");
    }
    case FunctionId::kPeriodsToDate: {
      if (args.empty()) {
        // Without arguments the period is the parent's level; at the top, DepthOf - 1 is -1, which
        // to_date takes as the whole level up to the member.
        const QueryMember member = time_member(-1);
        return to_date(member, DepthOf(member) - 1);
      }
      const QueryValue level_value = Evaluate(*args[0], coordinate);
      const LevelValue level = ToLevel(level_value, coordinate, place);
      const QueryMember member = args.size() > 1
                                     ? EvaluateMember(*args[1], coordinate, place)
                                     : coordinate[static_cast<size_t>(level.hierarchy)];
      // The hierarchy check applies only to a plain member; any other member gets an empty set
      // from to_date.
      if (plain(member) && level.hierarchy != member.hierarchy)
        throw EvaluationError(place_text + " needs a level of the member's hierarchy.");
      return to_date(member, level.depth);
    }
    case FunctionId::kOpeningPeriod:
    case FunctionId::kClosingPeriod: {
      QueryMember member;
      int depth = 0;
      if (args.empty()) {
        member = time_member(-1);
        // Without arguments the level is the one below the member's own; the min further down
        // keeps it from passing the deepest level.
        depth = DepthOf(member) + 1;
      } else {
        const LevelValue level = ToLevel(Evaluate(*args[0], coordinate), coordinate, place);
        member = args.size() > 1 ? EvaluateMember(*args[1], coordinate, place)
                                 : coordinate[static_cast<size_t>(level.hierarchy)];
        if (plain(member) && level.hierarchy != member.hierarchy)
          throw EvaluationError(place_text + " needs a level of the member's hierarchy.");
        depth = level.depth;
      }
      if (!plain(member))
        return null_of(member.hierarchy);
      const HierarchyData& data = hierarchies.Data(member.hierarchy);
      // A level deeper than the hierarchy's last is cut back to the last, so at the leaf level the
      // descendants are taken at the member's own depth.
      depth = std::min(depth, data.LevelCount() - 1);
      const auto descendants = data.Descendants(member.id, depth);
      if (descendants.empty())
        return null_of(member.hierarchy);
      return member_of(member.hierarchy, call.Id() == FunctionId::kOpeningPeriod
                                             ? descendants.front()
                                             : descendants.back());
    }
    case FunctionId::kLastPeriods: {
      const int64_t n = WholeNumber(EvaluateNumber(*args[0], coordinate, place), place);
      const QueryMember member =
          args.size() > 1 ? EvaluateMember(*args[1], coordinate, place) : time_member(-1);
      if (!plain(member) || n == 0)
        return TupleSet{};
      const HierarchyData& data = hierarchies.Data(member.hierarchy);
      const auto level = data.LevelMembers(data.Depth(member.id));
      const int64_t own = data.IndexInLevel(member.id);
      const int64_t last = static_cast<int64_t>(level.size()) - 1;
      // n counts periods including the member: n = 3 at index 10 gives index 8 as the other end,
      // and n = -3 gives index 12. The clamp keeps that end inside the level, so n = 5 at index 1
      // gives 0.
      const int64_t other = std::clamp<int64_t>(n > 0 ? own - (n - 1) : own - (n + 1), 0, last);
      return RangeSet(member_of(member.hierarchy, level[static_cast<size_t>(other)]), member);
    }
    case FunctionId::kCousin: {
      const QueryMember member = EvaluateMember(*args[0], coordinate, place);
      const QueryMember ancestor = EvaluateMember(*args[1], coordinate, place);
      // A null or calculated argument gives the null member of the first argument's hierarchy
      // before the two hierarchies are compared.
      if (!plain(member) || !plain(ancestor))
        return null_of(member.hierarchy);
      if (member.hierarchy != ancestor.hierarchy)
        throw EvaluationError(place_text + " needs two members of one hierarchy.");
      return member_of(member.hierarchy,
                       SamePlaceUnder(hierarchies.Data(member.hierarchy), member.id, ancestor.id));
    }
    case FunctionId::kParallelPeriod: {
      // ParallelPeriod(level, n, member): the member at the same place in the period n
      // periods of the level earlier.
      const QueryMember member =
          args.size() > 2 ? EvaluateMember(*args[2], coordinate, place) : time_member(-1);
      // Without a level the period is the member's parent's level, kept at the top level or below;
      // the lag defaults to 1.
      const LevelValue level =
          args.empty() ? LevelValue{member.hierarchy, std::max(0, DepthOf(member) - 1)}
                       : ToLevel(Evaluate(*args[0], coordinate), coordinate, place);
      const int64_t lag =
          args.size() > 1 ? WholeNumber(EvaluateNumber(*args[1], coordinate, place), place) : 1;
      // Checked after every argument is evaluated, so a non-plain member gives null even with a
      // level of another hierarchy.
      if (!plain(member))
        return null_of(member.hierarchy);
      if (level.hierarchy != member.hierarchy)
        throw EvaluationError(place_text + " needs a level of the member's hierarchy.");
      const HierarchyData& data = hierarchies.Data(member.hierarchy);
      if (level.depth > data.Depth(member.id))
        return null_of(member.hierarchy);
      // Lag moves the member's ancestor at the level, and SamePlaceUnder then finds the member's
      // place under that period. A period with too few children gives kNoMember, which member_of
      // turns into the same null member as null_of.
      const MemberId period = data.Lag(data.Ancestor(member.id, level.depth), lag);
      if (period == kNoMember)
        return null_of(member.hierarchy);
      return member_of(member.hierarchy, SamePlaceUnder(data, member.id, period));
    }
    default:
      return std::nullopt;
  }
}

}  // namespace engine

// The functions that open and close members in a set as a user drills through a grid, and
// VisualTotals, which totals what such a set shows.
#include <algorithm>
#include <functional>

#include "engine/execution/evaluation_error.h"
#include "engine/execution/expression_evaluator.h"
#include "engine/execution/function_arguments.h"
#include "engine/execution/scalar_operations.h"

namespace engine {

using mdx::FunctionId;

std::optional<QueryValue> ExpressionEvaluator::DrillFunction(const mdx::FunctionCall& call,
                                                             const Tuple& coordinate) {
  const auto& args = call.arguments;
  const std::string place_text = FunctionPlace(call);
  const char* place = place_text.c_str();
  const QueryHierarchies& hierarchies = scope_.Hierarchies();
  auto plain = [&](const QueryMember& member) {
    return !member.IsNull() && !member.IsCalculated() &&
           member.hierarchy != QueryHierarchies::kMeasures;
  };
  // Whether member lies below ancestor (not the member itself).
  auto below = [&](const QueryMember& ancestor, const QueryMember& member) {
    return plain(ancestor) && plain(member) && ancestor.hierarchy == member.hierarchy &&
           ancestor.id != member.id &&
           hierarchies.Data(member.hierarchy).IsAncestorOrSelf(ancestor.id, member.id);
  };
  auto with_member = [](Tuple tuple, size_t at, const QueryMember& member) {
    tuple[at] = member;
    return tuple;
  };
  auto children_of = [&](const QueryMember& member) -> std::span<const MemberId> {
    if (!plain(member))
      return {};
    return hierarchies.Data(member.hierarchy).Children(member.id);
  };
  // The place of the hierarchy in a tuple; raises when the tuple has no member of it.
  auto place_of = [&](const Tuple& tuple, int hierarchy) {
    for (size_t i = 0; i < tuple.size(); ++i)
      if (tuple[i].hierarchy == hierarchy)
        return i;
    throw EvaluationError(place_text + " needs a level of a hierarchy of the set's tuples, not " +
                          hierarchies.UniqueName(hierarchy) + ".");
  };
  auto recursive_flag = [&](size_t i) {
    if (i >= args.size())
      return false;
    const auto flag = FlagOf(*args[i]);
    if (!flag || *flag != "RECURSIVE")
      throw EvaluationError(place_text + " takes RECURSIVE as its last argument.");
    return true;
  };

  switch (call.Id()) {
    case FunctionId::kDrilldownLevel:
    case FunctionId::kDrillupLevel: {
      // Without a level, down from the lowest level of the set's first hierarchy, or up to
      // the level above it.
      const TupleSet set = EvaluateSet(*args[0], coordinate, place);
      if (set.empty() || set.front().empty())
        return set;
      const bool down = call.Id() == FunctionId::kDrilldownLevel;
      int hierarchy = set.front().front().hierarchy;
      int depth = -1;
      if (args.size() > 1) {
        const LevelValue level = ToLevel(Evaluate(*args[1], coordinate), coordinate, place);
        hierarchy = level.hierarchy;
        depth = level.depth;
      }
      const size_t at = place_of(set.front(), hierarchy);
      for (const Tuple& tuple : set)
        if (tuple.size() <= at || tuple[at].hierarchy != hierarchy)
          throw EvaluationError(place_text + " needs tuples of the same hierarchies.");
      if (depth < 0) {
        for (const Tuple& tuple : set)
          depth = std::max(depth, DepthOf(tuple[at]));
        if (!down)
          --depth;
      }
      TupleSet result;
      for (const Tuple& tuple : set) {
        const int own = DepthOf(tuple[at]);
        if (!down) {
          if (own <= depth)
            result.push_back(tuple);
          continue;
        }
        result.push_back(tuple);
        if (own == depth)
          for (MemberId child : children_of(tuple[at]))
            result.push_back(with_member(tuple, at, QueryMember{hierarchy, child, nullptr}));
      }
      return result;
    }
    case FunctionId::kDrilldownMember:
    case FunctionId::kDrillupMember:
    case FunctionId::kToggleDrillState: {
      const TupleSet set = EvaluateSet(*args[0], coordinate, place);
      const TupleSet targets = EvaluateSet(*args[1], coordinate, place);
      const bool recursive = recursive_flag(2);
      // The place in a tuple of its first member that the second set names, or the size.
      auto target_place = [&](const Tuple& tuple) {
        for (size_t i = 0; i < tuple.size(); ++i)
          for (const Tuple& target : targets)
            if (std::find(target.begin(), target.end(), tuple[i]) != target.end())
              return i;
        return tuple.size();
      };
      TupleSet result;
      // The tuple, then the tuples of its member's children at the place (and theirs, when
      // recursive and named by the second set).
      std::function<void(const Tuple&, size_t)> drill_down = [&](const Tuple& tuple, size_t at) {
        result.push_back(tuple);
        for (MemberId child : children_of(tuple[at])) {
          Tuple opened = with_member(tuple, at, QueryMember{tuple[at].hierarchy, child, nullptr});
          if (recursive && target_place(opened) == at)
            drill_down(opened, at);
          else
            result.push_back(std::move(opened));
        }
      };
      for (size_t i = 0; i < set.size();) {
        const Tuple& tuple = set[i++];
        const size_t at = target_place(tuple);
        if (at == tuple.size()) {
          result.push_back(tuple);
          continue;
        }
        // Drilled down already: the tuples right after it hold members below its member.
        const bool open = i < set.size() && set[i].size() == tuple.size() &&
                          below(tuple[at], set[i][at]);
        const bool up = call.Id() == FunctionId::kDrillupMember ||
                        (call.Id() == FunctionId::kToggleDrillState && open);
        if (up) {
          result.push_back(tuple);
          while (i < set.size() && set[i].size() == tuple.size() && below(tuple[at], set[i][at]))
            ++i;
        } else if (call.Id() == FunctionId::kDrilldownMember || !open) {
          drill_down(tuple, at);
        } else {
          result.push_back(tuple);
        }
      }
      return result;
    }
    case FunctionId::kVisualTotals: {
      const TupleSet set = EvaluateSet(*args[0], coordinate, place);
      const std::string pattern =
          args.size() > 1 ? TextOf(EvaluateScalar(*args[1], coordinate)) : std::string();
      // The set's plain members in hierarchy order, each with whether a member of the set lies
      // below it: a member's descendants follow it in that order.
      std::vector<MemberId> shown;
      for (const Tuple& tuple : set) {
        if (tuple.size() != 1 || tuple.front().hierarchy != set.front().front().hierarchy)
          throw EvaluationError(place_text + " needs a set of members of one hierarchy.");
        if (plain(tuple.front()))
          shown.push_back(tuple.front().id);
      }
      std::sort(shown.begin(), shown.end());
      shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
      TupleSet result;
      result.reserve(set.size());
      for (const Tuple& tuple : set) {
        const QueryMember& member = tuple.front();
        if (!plain(member)) {
          result.push_back(tuple);
          continue;
        }
        const HierarchyData& data = hierarchies.Data(member.hierarchy);
        TupleSet leaves;  // the shown members below it with no shown member below them
        auto it = std::upper_bound(shown.begin(), shown.end(), member.id);
        for (; it != shown.end() && data.IsAncestorOrSelf(member.id, *it); ++it)
          if (it + 1 == shown.end() || !data.IsAncestorOrSelf(*it, *(it + 1)))
            leaves.push_back({QueryMember{member.hierarchy, *it, nullptr}});
        if (leaves.empty()) {
          result.push_back(tuple);
          continue;
        }
        result.push_back({VisualTotal(member, leaves, pattern)});
      }
      return result;
    }
    default:
      return std::nullopt;
  }
}

QueryMember ExpressionEvaluator::VisualTotal(const QueryMember& member, const TupleSet& leaves,
                                             const std::string& pattern) {
  const CalculatedMember* keys = KeyAggregateOf(leaves);
  const std::string signature = "visual:" + std::to_string(member.id) + ":" +
                                keys->keys_signature + ":" + pattern;
  for (const auto& [known, made] : key_aggregates_)
    if (known == signature)
      return QueryMember{member.hierarchy, kNoMember, made};
  const HierarchyData& data = scope_.Hierarchies().Data(member.hierarchy);
  CalculatedMember total = *keys;
  total.name = NameOf(member);
  if (!pattern.empty()) {
    // "Total of *": the star stands for the member's caption.
    total.name.clear();
    for (char c : pattern)
      total.name += c == '*' ? CaptionOf(member) : std::string(1, c);
  }
  total.unique_name = UniqueNameOf(member);
  total.parent = data.Parent(member.id);
  total.depth = data.Depth(member.id);
  const CalculatedMember* made = scope_.AddCalculated(std::move(total));
  key_aggregates_.emplace_back(signature, made);
  return QueryMember{member.hierarchy, kNoMember, made};
}

}  // namespace engine

// The functions that give members, levels, hierarchies, dimensions and names.
#include <algorithm>

#include "base/text.h"
#include "engine/execution/evaluation_error.h"
#include "engine/execution/expression_evaluator.h"
#include "engine/execution/function_arguments.h"
#include "engine/execution/scalar_operations.h"
#include "engine/mdx/parser.h"
#include "engine/objects/engine_object_ref.h"

namespace engine {

using mdx::FunctionId;

// Finds a value's hierarchy index. Hierarchies and levels carry it, a dimension is mapped through
// the scope's hierarchies, and any other value is converted to a member whose hierarchy is taken.
int ExpressionEvaluator::HierarchyOf(const QueryValue& value, const Tuple& coordinate,
                                     const char* place) const {
  if (const auto* hierarchy = std::get_if<HierarchyValue>(&value))
    return hierarchy->hierarchy;
  if (const auto* level = std::get_if<LevelValue>(&value))
    return level->hierarchy;
  if (const auto* dimension = std::get_if<DimensionValue>(&value))
    return scope_.Hierarchies().IndexOfDimension(dimension->dimension);
  return ToMember(value, coordinate, place).hierarchy;
}

// Levels pass through unchanged. A member or tuple is reduced to a member, whose hierarchy and
// depth give the level. Any other kind of value raises an EvaluationError naming the place and the
// kind that was given.
LevelValue ExpressionEvaluator::ToLevel(const QueryValue& value, const Tuple& coordinate,
                                        const char* place) const {
  if (const auto* level = std::get_if<LevelValue>(&value))
    return *level;
  if (std::holds_alternative<QueryMember>(value) || std::holds_alternative<Tuple>(value)) {
    const QueryMember member = ToMember(value, coordinate, place);
    return LevelValue{member.hierarchy, DepthOf(member)};
  }
  throw EvaluationError(std::string(place) + " needs a level, but was given " + KindName(value) +
                        ".");
}

// Looks up a property defined on the member's level by case-insensitive name and returns that
// member's value for it. Null, calculated and measure members give nothing, as does a name the
// level lacks, so the caller can fall back to built-in properties.
std::optional<std::string> ExpressionEvaluator::MemberPropertyOf(const QueryMember& member,
                                                                 std::string_view name) const {
  if (member.IsNull() || member.IsCalculated() || member.hierarchy == QueryHierarchies::kMeasures)
    return std::nullopt;
  const HierarchyData& data = scope_.Hierarchies().Data(member.hierarchy);
  const LevelData& level = data.Level(data.Depth(member.id));
  const auto& properties = level.Properties();
  for (size_t p = 0; p < properties.size(); ++p)
    if (base::SameTextIgnoringCase(properties[p].name, name)) {
      const auto& values = data.Member(member.id).properties;
      // A member whose stored list is shorter than the level's list gets an empty string rather
      // than nothing, so the property still counts as found.
      return p < values.size() ? values[p] : std::string();
    }
  return std::nullopt;
}

// Evaluates, at the given coordinate, the functions that give members, levels, hierarchies,
// dimensions, names and properties. The place text names the function in error messages and stays
// alive as a local while place points into it.
std::optional<QueryValue> ExpressionEvaluator::MemberFunction(const mdx::FunctionCall& call,
                                                              const Tuple& coordinate) {
  const auto& args = call.arguments;
  const std::string place_text = FunctionPlace(call);
  const char* place = place_text.c_str();
  const QueryHierarchies& hierarchies = scope_.Hierarchies();
  auto member_argument = [&](size_t i) { return EvaluateMember(*args[i], coordinate, place); };
  // A member that has a place in a hierarchy's member table, or nothing.
  auto plain = [&](const QueryMember& member) {
    return !member.IsNull() && !member.IsCalculated() &&
           member.hierarchy != QueryHierarchies::kMeasures;
  };
  auto member_of = [](int hierarchy, MemberId id) { return QueryMember{hierarchy, id, nullptr}; };

  switch (call.Id()) {
    // The coordinate holds one member per hierarchy, indexed by hierarchy number, so the current
    // member is just that slot.
    case FunctionId::kCurrentMember:
      return coordinate[static_cast<size_t>(
          HierarchyOf(Evaluate(*args[0], coordinate), coordinate, place))];
    case FunctionId::kDefaultMember:
      return scope_.DefaultMember(HierarchyOf(Evaluate(*args[0], coordinate), coordinate, place));
    // A calculated member's parent is stored with it. Other non-plain members, such as measures or
    // null, give the null member of their hierarchy.
    case FunctionId::kParent: {
      const QueryMember member = member_argument(0);
      if (member.IsCalculated())
        return member_of(member.hierarchy, member.calculated->parent);
      if (!plain(member))
        return QueryMember{member.hierarchy, kNoMember, nullptr};
      return member_of(member.hierarchy, hierarchies.Data(member.hierarchy).Parent(member.id));
    }
    case FunctionId::kFirstChild:
    case FunctionId::kLastChild: {
      const QueryMember member = member_argument(0);
      if (!plain(member))
        return QueryMember{member.hierarchy, kNoMember, nullptr};
      // A leaf has no children, so both its first and last child are null.
      const auto children = hierarchies.Data(member.hierarchy).Children(member.id);
      if (children.empty())
        return QueryMember{member.hierarchy, kNoMember, nullptr};
      return member_of(member.hierarchy,
                       call.Id() == FunctionId::kFirstChild ? children.front() : children.back());
    }
    case FunctionId::kFirstSibling:
    case FunctionId::kLastSibling: {
      const QueryMember member = member_argument(0);
      // Unlike the other navigation functions, a null, calculated or measure member is returned as
      // it is rather than as null.
      if (!plain(member))
        return member;
      const HierarchyData& data = hierarchies.Data(member.hierarchy);
      const MemberId parent = data.Parent(member.id);
      // Top-level members have no parent, so their siblings are the hierarchy's top members.
      const auto siblings = parent == kNoMember ? data.TopMembers() : data.Children(parent);
      return member_of(member.hierarchy,
                       call.Id() == FunctionId::kFirstSibling ? siblings.front() : siblings.back());
    }
    case FunctionId::kPrevMember:
    case FunctionId::kNextMember:
    case FunctionId::kLag:
    case FunctionId::kLead: {
      const QueryMember member = member_argument(0);
      // The offset counts backwards, as Lag does: PrevMember is 1, NextMember is -1, Lag(n) is n
      // and Lead(n) is -n, so Lead(3) becomes a lag of -3.
      int64_t offset = call.Id() == FunctionId::kPrevMember ? 1 : -1;
      if (call.Id() == FunctionId::kLag || call.Id() == FunctionId::kLead) {
        // The count is read before the plain check, so a bad count raises an error even for a null
        // member.
        offset = WholeNumber(EvaluateNumber(*args[1], coordinate, place), place);
        if (call.Id() == FunctionId::kLead)
          offset = -offset;
      }
      if (!plain(member))
        return QueryMember{member.hierarchy, kNoMember, nullptr};
      return member_of(member.hierarchy, hierarchies.Data(member.hierarchy).Lag(member.id, offset));
    }
    case FunctionId::kAncestor: {
      const QueryMember member = member_argument(0);
      // The second argument is either a level of the member's own hierarchy or a number of steps
      // up from the member.
      const QueryValue target = Evaluate(*args[1], coordinate);
      if (!plain(member))
        return QueryMember{member.hierarchy, kNoMember, nullptr};
      const HierarchyData& data = hierarchies.Data(member.hierarchy);
      int depth = 0;
      if (const auto* level = std::get_if<LevelValue>(&target)) {
        if (level->hierarchy != member.hierarchy)
          throw EvaluationError(place_text + " needs a level of the member's hierarchy.");
        depth = level->depth;
      } else {
        const int64_t distance = WholeNumber(NumberOf(ToScalar(target, coordinate), place), place);
        // The target depth is the member's depth minus the distance, clamped to -1 .. LevelCount.
        // At depth 3, distance 1 gives depth 2 and distance 5 gives -1.
        depth = static_cast<int>(
            std::clamp<int64_t>(data.Depth(member.id) - distance, -1, data.LevelCount()));
      }
      return member_of(member.hierarchy, data.Ancestor(member.id, depth));
    }
    case FunctionId::kItem: {
      const QueryValue object = Evaluate(*args[0], coordinate);
      // On a set, a string index selects the first single-member tuple whose member has that
      // unique name, and a number selects by zero-based position.
      if (const auto* set = std::get_if<TupleSet>(&object)) {
        const Scalar index = EvaluateScalar(*args[1], coordinate);
        if (index.kind == Scalar::Kind::kString) {
          for (const Tuple& tuple : *set)
            if (tuple.size() == 1 && UniqueNameOf(tuple.front()) == index.text)
              return tuple.front();
          return QueryMember{};
        }
        const int64_t n = WholeNumber(NumberOf(index, place), place);
        // An index outside the set gives a null member, or a tuple of null members as wide as the
        // set's first tuple, so the result keeps the set's shape.
        if (n < 0 || n >= static_cast<int64_t>(set->size()))
          return set->empty() || set->front().size() == 1
                     ? QueryValue{QueryMember{}}
                     : QueryValue{Tuple(set->front().size(), QueryMember{})};
        const Tuple& tuple = (*set)[static_cast<size_t>(n)];
        // One-member tuples are unwrapped into the member itself.
        return tuple.size() == 1 ? QueryValue{tuple.front()} : QueryValue{tuple};
      }
      // Any other value is taken as a tuple, and the index picks one of its members by position.
      // An index out of range gives a default-constructed member.
      const Tuple tuple = ToTuple(object, coordinate, place);
      const int64_t n = WholeNumber(EvaluateNumber(*args[1], coordinate, place), place);
      if (n < 0 || n >= static_cast<int64_t>(tuple.size()))
        return QueryMember{};
      return tuple[static_cast<size_t>(n)];
    }
    case FunctionId::kDimension: {
      const int hierarchy = HierarchyOf(Evaluate(*args[0], coordinate), coordinate, place);
      return DimensionValue{hierarchies.Ref(hierarchy).dimension};
    }
    case FunctionId::kHierarchy:
      return HierarchyValue{HierarchyOf(Evaluate(*args[0], coordinate), coordinate, place)};
    case FunctionId::kLevel: {
      const QueryMember member = member_argument(0);
      return LevelValue{member.hierarchy, DepthOf(member)};
    }
    // A level is chosen by case-insensitive name or by zero-based depth. An unknown name, or a
    // depth outside 0 .. count - 1, raises an error naming the hierarchy.
    case FunctionId::kLevels: {
      const int hierarchy = HierarchyOf(Evaluate(*args[0], coordinate), coordinate, place);
      const Scalar index = EvaluateScalar(*args[1], coordinate);
      const int count = hierarchies.LevelCount(hierarchy);
      if (index.kind == Scalar::Kind::kString) {
        for (int d = 0; d < count; ++d)
          if (base::SameTextIgnoringCase(hierarchies.LevelName(hierarchy, d), index.text))
            return LevelValue{hierarchy, d};
        throw EvaluationError("The hierarchy " + hierarchies.UniqueName(hierarchy) +
                              " has no level named " + index.text + ".");
      }
      const int64_t n = WholeNumber(NumberOf(index, place), place);
      if (n < 0 || n >= count)
        throw EvaluationError("The hierarchy " + hierarchies.UniqueName(hierarchy) +
                              " has no level " + TextOf(index) + "; it has " +
                              std::to_string(count) + " levels.");
      return LevelValue{hierarchy, static_cast<int>(n)};
    }
    case FunctionId::kStrToMember:
    case FunctionId::kStrToTuple: {
      // The text is parsed as an expression and evaluated at the current coordinate, so a unique
      // name in a string resolves as if it had been written in the query.
      const mdx::ExpressionPtr parsed =
          mdx::ParseExpression(TextOf(EvaluateScalar(*args[0], coordinate)));
      if (call.Id() == FunctionId::kStrToTuple)
        return EvaluateTuple(*parsed, coordinate, place);
      return EvaluateMember(*parsed, coordinate, place);
    }
    case FunctionId::kIsLeaf: {
      const QueryMember member = member_argument(0);
      // A null member is not a leaf, while calculated and measure members count as leaves because
      // they have no children in a member table.
      if (member.IsNull())
        return Scalar::Boolean(false);
      return Scalar::Boolean(!plain(member) ||
                             hierarchies.Data(member.hierarchy).Children(member.id).empty());
    }
    case FunctionId::kIsAncestor: {
      const QueryMember ancestor = member_argument(0);
      const QueryMember member = member_argument(1);
      // Only a stored member can be an ancestor, and only of a member in the same hierarchy.
      if (!plain(ancestor) || member.IsNull() || ancestor.hierarchy != member.hierarchy)
        return Scalar::Boolean(false);
      const HierarchyData& data = hierarchies.Data(member.hierarchy);
      if (member.IsCalculated())  // below its parent, when it has one
        return Scalar::Boolean(member.calculated->parent != kNoMember &&
                               data.IsAncestorOrSelf(ancestor.id, member.calculated->parent));
      // The test is strict: a member is not its own ancestor.
      return Scalar::Boolean(member.id != ancestor.id &&
                             data.IsAncestorOrSelf(ancestor.id, member.id));
    }
    case FunctionId::kName:
    case FunctionId::kCaption:
    case FunctionId::kUniqueName: {
      const bool unique = call.Id() == FunctionId::kUniqueName;
      const QueryValue object = Evaluate(*args[0], coordinate);
      // Levels, hierarchies and dimensions answer from their own names. Caption on them gives the
      // plain name, since only the unique flag picks between the two.
      if (const auto* level = std::get_if<LevelValue>(&object))
        return Scalar::String(unique ? hierarchies.LevelUniqueName(level->hierarchy, level->depth)
                                     : hierarchies.LevelName(level->hierarchy, level->depth));
      if (const auto* hierarchy = std::get_if<HierarchyValue>(&object))
        return Scalar::String(unique ? hierarchies.UniqueName(hierarchy->hierarchy)
                                     : hierarchies.Name(hierarchy->hierarchy));
      if (const auto* dimension = std::get_if<DimensionValue>(&object)) {
        // The measures dimension has no dimension data in the cube, so its names are fixed.
        if (dimension->dimension == kMeasuresDimension)
          return Scalar::String(unique ? "[Measures]" : kMeasuresName);
        const DimensionData& data = scope_.Cube().Dimension(dimension->dimension);
        return Scalar::String(unique ? data.UniqueName() : data.Name());
      }
      const QueryMember member = ToMember(object, coordinate, place);
      if (call.Id() == FunctionId::kCaption)
        return Scalar::String(CaptionOf(member));
      return Scalar::String(unique ? UniqueNameOf(member) : NameOf(member));
    }
    case FunctionId::kProperties: {
      const QueryMember member = member_argument(0);
      const std::string written = TextOf(EvaluateScalar(*args[1], coordinate));
      // Properties defined on the level are checked first, so a level property called NAME would
      // shadow the built-in name.
      if (const auto value = MemberPropertyOf(member, written))
        return Scalar::String(*value);
      // Built-in names match case-insensitively, with or without the seven-letter MEMBER_ prefix;
      // for example, member_caption becomes CAPTION.
      std::string property = base::UpperCase(written);
      if (property.starts_with("MEMBER_"))
        property = property.substr(7);
      if (property == "CAPTION")
        return Scalar::String(CaptionOf(member));
      if (property == "NAME")
        return Scalar::String(NameOf(member));
      if (property == "UNIQUE_NAME")
        return Scalar::String(UniqueNameOf(member));
      if (property == "LEVEL_NUMBER")
        return Scalar::Number(DepthOf(member));
      if (property == "KEY")
        return Scalar::String(plain(member)
                                  ? hierarchies.Data(member.hierarchy).Member(member.id).key
                                  : NameOf(member));
      throw EvaluationError("The member " + UniqueNameOf(member) + " has no property \"" + written +
                            "\".");
    }
    default:
      // Any other function is left to the caller.
      return std::nullopt;
  }
}

}  // namespace engine

/*
 * Resolves the names of one MDX statement against a cube and the definitions gathered for it. The
 * constructor parses the cube's calculated measures and named sets into calculated_ and sets_,
 * keeping the parsed trees in cube_formulas_. Define then appends the statement's WITH definitions
 * after them, so lookups that walk from the back let the statement's names hide the cube's.
 * Resolve tries measures, then a hierarchy named by the leading parts and what lies below it, and
 * otherwise searches every hierarchy.
 */
#include "engine/execution/query_scope.h"

#include <algorithm>

#include "base/text.h"
#include "base/unique_name.h"
#include "engine/execution/evaluation_error.h"
#include "engine/mdx/parser.h"
#include "engine/objects/engine_object_ref.h"

namespace engine {

namespace {

// Joins the parts with dots and no brackets, so Top and Five give "Top.Five"; a WITH set's name is
// stored this way and FindSet compares against it.
std::string Joined(std::span<const mdx::NamePart> parts) {
  std::string text;
  for (const auto& part : parts)
    text += (text.empty() ? "" : ".") + part.name;
  return text;
}

// The number a property such as SOLVE_ORDER = 2 or SOLVE_ORDER = -1 gives.
std::optional<double> LiteralNumber(const mdx::Expression& expression) {
  // Only a number literal, or a minus over one, counts, applied recursively so -(-2) gives 2.
  // Anything else, such as 1 + 1, gives nothing, and Define then raises.
  if (const auto* number = expression.As<mdx::NumberLiteral>())
    return number->value;
  if (const auto* unary = expression.As<mdx::UnaryOperation>())
    if (unary->op == mdx::UnaryOperator::kMinus)
      if (auto inner = LiteralNumber(*unary->operand))
        return -*inner;
  return std::nullopt;
}

// [&1997], the key written inside the brackets, names a member by key when no member has
// that name.
bool MatchesKey(const MemberRow& member, const mdx::NamePart& part) {
  // Applies only to parts not written as keys and longer than "&" alone; the text after the
  // ampersand must equal the key exactly, so "&1997" matches the key "1997".
  return part.style != mdx::NamePart::Style::kKey && part.name.size() > 1 &&
         part.name[0] == '&' && member.key == std::string_view(part.name).substr(1);
}

// Whether a member answers to a part of a name: "&[key]" parts by key (or name), others by
// name without regard to case.
bool Matches(const MemberRow& member, const mdx::NamePart& part) {
  if (part.style == mdx::NamePart::Style::kKey)
    return member.key == part.name || member.name == part.name;
  return base::SameTextIgnoringCase(member.name, part.name) || MatchesKey(member, part);
}

// The level of a hierarchy with that name, or -1.
int LevelNamed(const HierarchyData& data, const mdx::NamePart& part) {
  // A key part never names a level. Otherwise FindLevel is asked first, and when it finds nothing
  // each level name is compared without regard to case, the lowest depth winning.
  if (part.style == mdx::NamePart::Style::kKey)
    return -1;
  const int depth = data.FindLevel(part.name);
  if (depth >= 0)
    return depth;
  for (int d = 0; d < data.LevelCount(); ++d)
    if (base::SameTextIgnoringCase(data.Level(d).Name(), part.name))
      return d;
  return -1;
}

[[noreturn]] void Ambiguous(const std::string& written, const std::vector<std::string>& candidates) {
  std::string text;
  for (const std::string& candidate : candidates)
    text += (text.empty() ? "" : ", ") + candidate;
  throw EvaluationError("The name " + written + " is ambiguous: it may name " + text +
                        "; write the name in full.");
}

}  // namespace

// hierarchies_ is built from *cube_ after cube_ has taken the pointer, which holds because cube_
// is declared before hierarchies_; cube_ also keeps alive the cube that hierarchies_ refers to.
QueryScope::QueryScope(std::shared_ptr<const CubeData> cube)
    : cube_(std::move(cube)), hierarchies_(*cube_) {
  const auto& measures = cube_->Measures();
  for (size_t i = 0; i < measures.size(); ++i) {
    // Only calculated measures get a CalculatedMember. cube_measure ties it back to measure i, and
    // definition_order is its place in calculated_, so cube measures come before any statement
    // definition.
    if (!measures[i].calculated)
      continue;
    CalculatedMember member;
    member.hierarchy = QueryHierarchies::kMeasures;
    member.name = measures[i].name;
    member.unique_name = measures[i].unique_name;
    member.format_string = measures[i].format_string;
    member.has_format_string = !member.format_string.empty();
    member.solve_order = measures[i].solve_order;
    member.cube_measure = static_cast<int>(i);
    member.definition_order = static_cast<int>(calculated_.size());
    try {
      // The tree is pushed before its pointer is taken, so a parse that throws leaves
      // cube_formulas_ unchanged; the member is still added, with the message kept in
      // formula_error. Named sets below follow the same rule.
      cube_formulas_.push_back(mdx::ParseExpression(measures[i].expression));
      member.formula = cube_formulas_.back().get();
    } catch (const adomd::ProviderError& error) {
      member.formula_error =
          "The formula of " + member.unique_name + " cannot be read: " + error.what();
    }
    calculated_.push_back(std::move(member));
  }
  for (const auto& cube_set : cube_->NamedSets()) {
    NamedSet set;
    set.name = cube_set.name;
    try {
      cube_formulas_.push_back(mdx::ParseExpression(cube_set.expression));
      set.expression = cube_formulas_.back().get();
    } catch (const adomd::ProviderError& error) {
      set.formula_error =
          "The formula of the set " + base::QuoteName(set.name) + " cannot be read: " + error.what();
    }
    sets_.push_back(std::move(set));
  }
}

std::vector<std::pair<int, const mdx::Expression*>> QueryScope::CubeFormulas() const {
  std::vector<std::pair<int, const mdx::Expression*>> formulas;
  for (const CalculatedMember& member : calculated_)
    if (member.cube_measure >= 0 && member.formula)
      formulas.emplace_back(member.cube_measure, member.formula);
  return formulas;
}

std::string QueryScope::CubeName() const {
  return base::QuoteName(cube_->Name());
}

void QueryScope::Define(const mdx::WithDefinition& definition) {
  // Sets and members keep raw pointers into the definition's expression, so the definition must
  // outlive their use through the scope.
  const auto& parts = definition.name.parts;
  if (definition.kind == mdx::WithDefinition::Kind::kSet) {
    NamedSet set;
    set.name = Joined(parts);
    set.expression = definition.expression.get();
    sets_.push_back(std::move(set));
    return;
  }
  CalculatedMember member;
  member.name = parts.back().name;
  member.unique_name = definition.name.UniqueName();
  member.formula = definition.expression.get();
  member.definition_order = static_cast<int>(calculated_.size());
  // A single part, or a first part of Measures in any case, makes a calculated measure. For
  // example, Profit alone becomes [Measures].[Profit], while [Measures].[A].[B] raises.
  if (parts.size() == 1 || base::SameTextIgnoringCase(parts.front().name, kMeasuresName)) {
    if (parts.size() > 2)
      throw EvaluationError("The calculated measure " + member.unique_name +
                            " may not have a parent.");
    member.hierarchy = QueryHierarchies::kMeasures;
    if (parts.size() == 1)
      member.unique_name = "[Measures]." + base::QuoteName(member.name);
  } else {
    mdx::Identifier prefix;
    // For [Store].[USA].[X] the prefix is [Store].[USA]; ResolveHierarchy takes [Store] as one
    // part and leaves [USA] as the parent path.
    prefix.parts.assign(parts.begin(), parts.end() - 1);
    const auto hierarchy = ResolveHierarchy(prefix);
    if (!hierarchy)
      throw EvaluationError("The calculated member " + member.unique_name +
                            " names no dimension or hierarchy of the cube " + CubeName() + ".");
    member.hierarchy = hierarchy->first;
    const HierarchyData& data = hierarchies_.Data(member.hierarchy);
    const std::span<const mdx::NamePart> parent_path(
        prefix.parts.begin() + static_cast<long>(hierarchy->second), prefix.parts.end());
    if (!parent_path.empty()) {
      member.parent = FindMemberPath(member.hierarchy, parent_path);
      if (member.parent == kNoMember)
        throw EvaluationError("The parent of the calculated member " + member.unique_name +
                              " was not found in the cube " + CubeName() + ".");
      member.depth = data.Depth(member.parent) + 1;
    } else if (data.HasAll()) {
      member.parent = data.AllMember();
      member.depth = 1;
    }
    // Depth never passes the last level: a parent on the leaf level of a four-level hierarchy
    // gives 4, which is held to 3.
    member.depth = std::min(member.depth, data.LevelCount() - 1);
  }
  // Only FORMAT_STRING and SOLVE_ORDER are read, with names compared without regard to case; other
  // properties are ignored. SOLVE_ORDER is truncated toward zero, so 2.7 gives 2 and -1.5 gives
  // -1.
  for (const auto& property : definition.properties) {
    if (base::SameTextIgnoringCase(property.name, "FORMAT_STRING")) {
      if (const auto* text = property.value->As<mdx::StringLiteral>()) {
        member.format_string = text->value;
        member.has_format_string = true;
      } else {
        throw EvaluationError("The FORMAT_STRING of " + member.unique_name +
                              " must be a string in quotes.");
      }
    } else if (base::SameTextIgnoringCase(property.name, "SOLVE_ORDER")) {
      const auto number = LiteralNumber(*property.value);
      if (!number)
        throw EvaluationError("The SOLVE_ORDER of " + member.unique_name + " must be a number.");
      member.solve_order = static_cast<int>(*number);
    }
  }
  calculated_.push_back(std::move(member));
}

const CalculatedMember* QueryScope::AddCalculated(CalculatedMember member) {
  // calculated_ is a deque, so appending never moves existing members; the returned pointer, like
  // those FindCalculated gives, stays valid while the scope lives.
  member.definition_order = static_cast<int>(calculated_.size());
  calculated_.push_back(std::move(member));
  return &calculated_.back();
}

std::vector<const CalculatedMember*> QueryScope::CalculatedOf(int hierarchy) const {
  std::vector<const CalculatedMember*> members;
  for (const auto& member : calculated_)
    if (member.hierarchy == hierarchy && !member.IsKeyAggregate())
      members.push_back(&member);
  return members;
}

NamedSet* QueryScope::FindSet(std::string_view name) {
  // The statement's own sets come later and hide the cube's.
  for (auto it = sets_.rbegin(); it != sets_.rend(); ++it)
    if (base::SameTextIgnoringCase(it->name, name))
      return &*it;
  return nullptr;
}

const CalculatedMember* QueryScope::FindCalculated(int hierarchy, std::string_view name) const {
  // The statement's own definitions come later and hide the cube's.
  for (auto it = calculated_.rbegin(); it != calculated_.rend(); ++it)
    if (it->hierarchy == hierarchy && !it->IsKeyAggregate() && base::SameTextIgnoringCase(it->name, name))
      return &*it;
  return nullptr;
}

// A measure's id is its index. A calculated cube measure also points at the CalculatedMember whose
// cube_measure matches, and the last such entry wins because the loop does not stop.
QueryMember QueryScope::Measure(int index) const {
  QueryMember member{QueryHierarchies::kMeasures, index, nullptr};
  if (cube_->Measures()[static_cast<size_t>(index)].calculated)
    for (const auto& calculated : calculated_)
      if (calculated.cube_measure == index)
        member.calculated = &calculated;
  return member;
}

QueryMember QueryScope::DefaultMeasure() const {
  const auto& measures = cube_->Measures();
  // A cube default of 0 is treated as unset. The first stored measure is taken instead, then
  // measure 0 even if it is calculated, then the null member when there are no measures; measures
  // [calc, Sales] give Sales, index 1.
  if (cube_->DefaultMeasure() != 0)
    return Measure(cube_->DefaultMeasure());
  for (size_t i = 0; i < measures.size(); ++i)
    if (!measures[i].calculated)
      return Measure(static_cast<int>(i));
  return measures.empty() ? QueryMember{} : Measure(0);
}

QueryMember QueryScope::DefaultMember(int hierarchy) const {
  if (hierarchy == QueryHierarchies::kMeasures)
    return DefaultMeasure();
  return QueryMember{hierarchy, hierarchies_.Data(hierarchy).DefaultMember(), nullptr};
}

std::optional<std::pair<int, size_t>> QueryScope::ResolveHierarchy(
    const mdx::Identifier& name) const {
  const auto& parts = name.parts;
  if (parts.empty())
    return std::nullopt;
  int dimension = cube_->FindDimension(parts[0].name);
  for (size_t d = 0; dimension < 0 && d < cube_->Dimensions().size(); ++d)
    if (base::SameTextIgnoringCase(cube_->Dimensions()[d].Name(), parts[0].name))
      dimension = static_cast<int>(d);
  if (dimension < 0)
    return std::nullopt;
  const DimensionData& data = cube_->Dimension(dimension);
  // A second part is tried as a hierarchy name only when the dimension has several hierarchies.
  // For example, [Time].[Fiscal].[1997] gives the Fiscal hierarchy and 2 parts, while
  // [Time].[1997] gives the default hierarchy and 1 part.
  if (data.Hierarchies().size() > 1 && parts.size() > 1)
    for (size_t h = 0; h < data.Hierarchies().size(); ++h)
      if (base::SameTextIgnoringCase(data.Hierarchies()[h].Name(), parts[1].name))
        return std::make_pair(hierarchies_.IndexOf({dimension, static_cast<int>(h)}), size_t{2});
  return std::make_pair(hierarchies_.IndexOfDimension(dimension), size_t{1});
}

MemberId QueryScope::FindMemberPath(int hierarchy, std::span<const mdx::NamePart> path) const {
  const HierarchyData& data = hierarchies_.Data(hierarchy);
  if (path.empty())
    return kNoMember;
  MemberId member = kNoMember;
  size_t next = 0;
  // With an All member the walk starts there, and a first part naming it (not written as a key) is
  // skipped, so [All Stores].[USA] and [USA] both reach USA. A path of the All name alone gives
  // the All member.
  if (data.HasAll()) {
    member = data.AllMember();
    if (path[0].style != mdx::NamePart::Style::kKey &&
        base::SameTextIgnoringCase(path[0].name, data.Member(member).name))
      next = 1;
  }
  for (; next < path.size(); ++next) {
    const mdx::NamePart& part = path[next];
    const std::span<const MemberId> candidates =
        member == kNoMember ? data.TopMembers() : data.Children(member);
    MemberId found = kNoMember;
    if (part.style == mdx::NamePart::Style::kKey) {
      for (MemberId candidate : candidates)
        if (data.Member(candidate).key == part.name || data.Member(candidate).name == part.name) {
          found = candidate;
          break;
        }
    } else {
      // FindChild is asked first, then names are compared without regard to case, then against a
      // &key written inside brackets. In the scans the first candidate that fits is taken, and a
      // part that fits none ends the walk with kNoMember.
      found = data.FindChild(member, part.name);
      if (found == kNoMember)
        for (MemberId candidate : candidates)
          if (base::SameTextIgnoringCase(data.Member(candidate).name, part.name)) {
            found = candidate;
            break;
          }
      if (found == kNoMember)
        for (MemberId candidate : candidates)
          if (MatchesKey(data.Member(candidate), part)) {
            found = candidate;
            break;
          }
    }
    if (found == kNoMember)
      return kNoMember;
    member = found;
  }
  return member;
}

QueryValue QueryScope::Resolve(const mdx::Identifier& name) const {
  const auto& parts = name.parts;
  const std::string written = name.UniqueName();
  if (parts.empty())
    throw EvaluationError("An empty name cannot be evaluated.");
  // Under Measures a calculated measure hides a stored one of the same name, and a second part
  // naming the measures level gives that level. A name of three or more parts always raises.
  if (base::SameTextIgnoringCase(parts[0].name, kMeasuresName)) {
    if (parts.size() == 1)
      return HierarchyValue{QueryHierarchies::kMeasures};
    if (parts.size() == 2) {
      if (const auto* calculated = FindCalculated(QueryHierarchies::kMeasures, parts[1].name))
        return QueryMember{QueryHierarchies::kMeasures,
                           calculated->cube_measure >= 0 ? calculated->cube_measure : kNoMember,
                           calculated};
      const auto& measures = cube_->Measures();
      for (size_t i = 0; i < measures.size(); ++i)
        if (base::SameTextIgnoringCase(measures[i].name, parts[1].name))
          return Measure(static_cast<int>(i));
      if (base::SameTextIgnoringCase(parts[1].name, kMeasuresLevelName))
        return LevelValue{QueryHierarchies::kMeasures, 0};
    }
    throw EvaluationError("The measure " + written + " was not found in the cube " + CubeName() +
                          ".");
  }
  if (parts.size() == 1) {
    // A bare name: a measure first, as in [Store Sales], then a dimension.
    if (const auto* calculated = FindCalculated(QueryHierarchies::kMeasures, parts[0].name))
      return QueryMember{QueryHierarchies::kMeasures,
                         calculated->cube_measure >= 0 ? calculated->cube_measure : kNoMember,
                         calculated};
    const auto& measures = cube_->Measures();
    for (size_t i = 0; i < measures.size(); ++i)
      if (base::SameTextIgnoringCase(measures[i].name, parts[0].name))
        return Measure(static_cast<int>(i));
  }
  const auto hierarchy = ResolveHierarchy(name);
  if (!hierarchy)
    return ResolveWithoutHierarchy(name);
  const int h = hierarchy->first;
  const std::span<const mdx::NamePart> rest(parts.begin() + static_cast<long>(hierarchy->second),
                                            parts.end());
  if (rest.empty())
    return HierarchyValue{h};
  // A calculated member is matched by the last part alone, whatever parts come before it on that
  // hierarchy.
  if (const auto* calculated = FindCalculated(h, rest.back().name))
    return QueryMember{h, kNoMember, calculated};
  const HierarchyData& data = hierarchies_.Data(h);
  if (rest.size() == 1 && rest[0].style != mdx::NamePart::Style::kKey) {
    int depth = data.FindLevel(rest[0].name);
    for (int d = 0; depth < 0 && d < data.LevelCount(); ++d)
      if (base::SameTextIgnoringCase(data.Level(d).Name(), rest[0].name))
        depth = d;
    if (depth >= 0)
      return LevelValue{h, depth};
  }
  MemberId member = FindMemberPath(h, rest);
  // A path that does not lead from the top may start with a level, as in [Store State].[CA].
  // FindInLevel reads path[1], so it is called only with two parts or more.
  if (member == kNoMember && rest.size() > 1)
    member = FindInLevel(h, rest, written);
  if (member == kNoMember)
    throw EvaluationError(std::string(rest.size() == 1 ? "The level or member " : "The member ") +
                          written + " was not found in the cube " + CubeName() + ".");
  return QueryMember{h, member, nullptr};
}

MemberId QueryScope::FindInLevel(int hierarchy, std::span<const mdx::NamePart> path,
                                 const std::string& written) const {
  const HierarchyData& data = hierarchies_.Data(hierarchy);
  // path[0] must name a level, and path[1] is matched against every member of that level; more
  // than one match raises, listing their unique names.
  const int depth = LevelNamed(data, path[0]);
  if (depth < 0)
    return kNoMember;
  std::vector<MemberId> found;
  for (MemberId candidate : data.LevelMembers(depth))
    if (Matches(data.Member(candidate), path[1]))
      found.push_back(candidate);
  if (found.size() > 1) {
    std::vector<std::string> names;
    for (MemberId candidate : found)
      names.push_back(data.MemberUniqueName(candidate));
    Ambiguous(written, names);
  }
  if (found.empty())
    return kNoMember;
  MemberId member = found.front();
  // Below the first match each part takes the first child that Matches, with no check for
  // ambiguity; a part with no match gives kNoMember.
  for (size_t next = 2; next < path.size() && member != kNoMember; ++next) {
    const auto children = data.Children(member);
    const auto child = std::find_if(children.begin(), children.end(), [&](MemberId c) {
      return Matches(data.Member(c), path[next]);
    });
    member = child == children.end() ? kNoMember : *child;
  }
  return member;
}

QueryValue QueryScope::ResolveWithoutHierarchy(const mdx::Identifier& name) const {
  const auto& parts = name.parts;
  const std::string written = name.UniqueName();
  std::vector<QueryValue> found;
  std::vector<std::string> candidates;
  // The loop starts at 1 to skip the measures. On each hierarchy a single part naming a level is
  // taken as that level, and that hierarchy's members are not searched.
  for (int h = 1; h < hierarchies_.Count(); ++h) {
    const HierarchyData& data = hierarchies_.Data(h);
    if (parts.size() == 1)
      if (const int depth = LevelNamed(data, parts[0]); depth >= 0) {
        found.emplace_back(LevelValue{h, depth});
        candidates.push_back(hierarchies_.LevelUniqueName(h, depth));
        continue;
      }
    const MemberId member = FindMemberPath(h, parts);
    if (member != kNoMember) {
      found.emplace_back(QueryMember{h, member, nullptr});
      candidates.push_back(data.MemberUniqueName(member));
    }
  }
  // The name must fit exactly one hierarchy: a level Year on two time hierarchies raises listing
  // both, and finding no fit raises too.
  if (found.size() > 1)
    Ambiguous(written, candidates);
  if (found.empty())
    throw EvaluationError("The name " + written +
                          " names no dimension, hierarchy, level, member, measure or set of the "
                          "cube " +
                          CubeName() + ".");
  return found.front();
}

}  // namespace engine

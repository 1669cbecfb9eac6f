#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/execution/calculated_member.h"
#include "engine/execution/query_hierarchies.h"
#include "engine/execution/query_value.h"
#include "engine/mdx/syntax_tree.h"
#include "engine/model/cube_data.h"

namespace engine {

// A named set of the WITH clause. It is evaluated once, at its first use, in the context of
// the slicer.
struct NamedSet {
  std::string name;
  const mdx::Expression* expression = nullptr;
  std::optional<TupleSet> value;
  bool evaluating = false;
};

// What the names of one statement can refer to: the cube's hierarchies, levels, members and
// measures, the cube's calculated measures and the statement's calculated members and named
// sets. Owned by one statement's evaluation, so it needs no locking.
class QueryScope {
 public:
  // Defines the cube's calculated measures; raises EvaluationError when one of their
  // formulas does not parse.
  explicit QueryScope(std::shared_ptr<const CubeData> cube);

  const CubeData& Cube() const { return *cube_; }
  const std::shared_ptr<const CubeData>& CubePtr() const { return cube_; }
  const QueryHierarchies& Hierarchies() const { return hierarchies_; }

  // Adds the statement's WITH definitions, in the order written.
  void Define(const mdx::WithDefinition& definition);
  // A calculated member made while evaluating, such as the aggregate of a set's keys; it
  // lives as long as the scope.
  const CalculatedMember* AddCalculated(CalculatedMember member);

  // The calculated members of a hierarchy, in the order defined.
  std::vector<const CalculatedMember*> CalculatedOf(int hierarchy) const;
  NamedSet* FindSet(std::string_view name);
  // The calculated member on a hierarchy with that name, or nullptr.
  const CalculatedMember* FindCalculated(int hierarchy, std::string_view name) const;

  // What a name refers to; raises EvaluationError naming it when nothing is found.
  QueryValue Resolve(const mdx::Identifier& name) const;
  // The member of a hierarchy that a path of names below the hierarchy leads to, or
  // kNoMember; names compare exactly first, then without regard to case; "&[key]" parts
  // match keys.
  MemberId FindMemberPath(int hierarchy, std::span<const mdx::NamePart> path) const;

  // A member named by a level and the names (or "&[key]") below it, as in
  // [Store].[Store State].[CA].[Alameda]; kNoMember when the first part names no level or
  // nothing is found; raises naming the candidates when several members of the level fit.
  MemberId FindInLevel(int hierarchy, std::span<const mdx::NamePart> path,
                       const std::string& written) const;

  // The measure a statement evaluates when it names none: the first stored measure.
  QueryMember DefaultMeasure() const;
  QueryMember DefaultMember(int hierarchy) const;
  QueryMember Measure(int index) const;

  // The formulas of the cube's calculated measures that could be read, each with the index
  // of its measure.
  std::vector<std::pair<int, const mdx::Expression*>> CubeFormulas() const;

  // "[Sales]" for messages.
  std::string CubeName() const;

 private:
  // The hierarchy named by the first parts of a name and how many parts it took, or
  // nothing; a dimension name alone names its default hierarchy.
  std::optional<std::pair<int, size_t>> ResolveHierarchy(const mdx::Identifier& name) const;
  // A name that starts with no dimension: a level alone or a member path from the top of a
  // hierarchy, when exactly one hierarchy has it; raises naming the candidates otherwise.
  QueryValue ResolveWithoutHierarchy(const mdx::Identifier& name) const;

  std::shared_ptr<const CubeData> cube_;
  QueryHierarchies hierarchies_;
  std::deque<CalculatedMember> calculated_;
  std::deque<NamedSet> sets_;
  std::vector<mdx::ExpressionPtr> cube_formulas_;
};

}  // namespace engine

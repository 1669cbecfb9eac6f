#pragma once

#include <string>

#include "engine/execution/fact_query.h"
#include "engine/execution/query_scope.h"
#include "engine/execution/query_value.h"
#include "engine/execution/statement_budget.h"
#include "engine/mdx/syntax_tree.h"

namespace engine {

// Evaluates the expressions of one statement. A coordinate holds one member per hierarchy
// (QueryHierarchies order): the current members, which CurrentMember reads and which a cell
// is the value of. The functions live in set_functions.cpp, member_functions.cpp,
// time_functions.cpp, drill_functions.cpp, string_functions.cpp and numeric_functions.cpp;
// the value of a cell in cell_value.cpp.
class ExpressionEvaluator {
 public:
  ExpressionEvaluator(QueryScope& scope, FactQuery& facts, StatementBudget& budget)
      : scope_(scope), facts_(facts), budget_(budget) {}

  // The statement's time and tuples. Every evaluation checks it and every set built through
  // EvaluateSet is counted; a function that builds a large set without evaluating its parts
  // one by one should Spend what it builds as it goes.
  StatementBudget& Budget() { return budget_; }

  QueryValue Evaluate(const mdx::Expression& expression, const Tuple& coordinate);

  // The evaluation in the kind a caller needs, converted as MDX does (a member is a set of
  // one tuple, a tuple in a numeric place is the value of its cell, ...); raises
  // EvaluationError naming the function or place when the kind does not fit.
  TupleSet EvaluateSet(const mdx::Expression& expression, const Tuple& coordinate,
                       const char* place);
  Tuple EvaluateTuple(const mdx::Expression& expression, const Tuple& coordinate,
                      const char* place);
  QueryMember EvaluateMember(const mdx::Expression& expression, const Tuple& coordinate,
                             const char* place);
  Scalar EvaluateScalar(const mdx::Expression& expression, const Tuple& coordinate);
  // Empty counts as 0.
  double EvaluateNumber(const mdx::Expression& expression, const Tuple& coordinate,
                        const char* place);
  bool EvaluateBoolean(const mdx::Expression& expression, const Tuple& coordinate);

  TupleSet ToSet(const QueryValue& value, const Tuple& coordinate, const char* place) const;
  Tuple ToTuple(const QueryValue& value, const Tuple& coordinate, const char* place) const;
  QueryMember ToMember(const QueryValue& value, const Tuple& coordinate, const char* place) const;
  Scalar ToScalar(const QueryValue& value, const Tuple& coordinate);

  // The value of the cell at a coordinate: its calculated members evaluated by solve order,
  // its stored measure read from the facts.
  Scalar CellValue(const Tuple& coordinate);
  // The FORMAT_STRING of the cell at a coordinate.
  const std::string& CellFormat(const Tuple& coordinate) const;

  // The coordinate with the tuple's members put in; raises when a hierarchy repeats.
  static Tuple Override(const Tuple& coordinate, const Tuple& tuple);
  // The context named sets are evaluated in: the default members with the slicer's.
  void SetSlicerContext(Tuple coordinate) { slicer_context_ = std::move(coordinate); }
  const Tuple& SlicerContext() const { return slicer_context_; }

  // The aggregate of a set of plain members of one hierarchy as a filter of dimension keys,
  // made once per statement and set; nullptr for any other set.
  const CalculatedMember* KeyAggregateOf(const TupleSet& set);

  // The members that stand for a WHERE set of tuples across hierarchies, one per hierarchy
  // the tuples name; raises when a tuple holds a calculated member or a measure.
  Tuple CompoundSlicer(const TupleSet& set);

  // "[Store].[USA].[CA]", "[Measures].[Profit]" for positions and messages.
  std::string UniqueNameOf(const QueryMember& member) const;
  std::string NameOf(const QueryMember& member) const;
  // The value of a member property of the member's level (matched without regard to case), or
  // nothing when its level has no such property.
  std::optional<std::string> MemberPropertyOf(const QueryMember& member,
                                              std::string_view name) const;
  std::string CaptionOf(const QueryMember& member) const;
  int DepthOf(const QueryMember& member) const;

 private:
  QueryValue EvaluateIdentifier(const mdx::Identifier& identifier, const Tuple& coordinate);
  QueryValue EvaluateCall(const mdx::FunctionCall& call, const Tuple& coordinate);
  QueryValue EvaluateUnary(const mdx::UnaryOperation& operation, const Tuple& coordinate);
  QueryValue EvaluateBinary(const mdx::BinaryOperation& operation, const Tuple& coordinate);
  QueryValue EvaluateTupleConstructor(const mdx::TupleConstructor& tuple, const Tuple& coordinate);
  QueryValue EvaluateSetConstructor(const mdx::SetConstructor& set, const Tuple& coordinate);

  // The functions by what they return; each returns nothing for a function not its own.
  std::optional<QueryValue> SetFunction(const mdx::FunctionCall& call, const Tuple& coordinate);
  std::optional<QueryValue> MemberFunction(const mdx::FunctionCall& call,
                                           const Tuple& coordinate);
  std::optional<QueryValue> NumericFunction(const mdx::FunctionCall& call,
                                            const Tuple& coordinate);
  std::optional<QueryValue> TimeFunction(const mdx::FunctionCall& call, const Tuple& coordinate);
  std::optional<QueryValue> DrillFunction(const mdx::FunctionCall& call, const Tuple& coordinate);
  std::optional<QueryValue> StringFunction(const mdx::FunctionCall& call,
                                           const Tuple& coordinate);

  // The values of an expression (or of the cells) at each tuple of a set, for Sum, Avg, ...
  std::vector<Scalar> ValuesOver(const TupleSet& set, const mdx::Expression* expression,
                                 const Tuple& coordinate);
  // Aggregate(set): a set of plain members of one hierarchy becomes a filter of keys, so
  // that every measure (a distinct count too) aggregates its own way.
  Scalar Aggregate(const TupleSet& set, const mdx::Expression* expression, const Tuple& coordinate);
  TupleSet NamedSetValue(NamedSet& set);
  // A stored measure at a coordinate under a compound slicer: aggregated over the fact rows
  // of the union of its tuples (compound_slicer.cpp).
  std::optional<double> CompoundValue(const Tuple& coordinate, int measure);
  // The member of a VisualTotals set that stands for a member and totals the leaves shown
  // below it; its name from the pattern when one is given. Made once per statement.
  QueryMember VisualTotal(const QueryMember& member, const TupleSet& leaves,
                          const std::string& pattern);
  // Calculated members of the hierarchy and depth of a member of the set, after the set.
  TupleSet AddCalculatedMembers(TupleSet set) const;
  // Order with ASC or DESC: parents before their children, siblings sorted among themselves
  // by the key's value.
  TupleSet OrderInHierarchy(TupleSet set, const mdx::Expression& key, bool descending,
                            const Tuple& coordinate);
  // Whether two tuples can meet in the facts: their members of a shared hierarchy lie on one
  // line of ancestors, and those of two hierarchies of one dimension share a dimension key.
  bool ExistTogether(const Tuple& tuple, const Tuple& other);
  // The members of a level from one to the other, both included.
  TupleSet RangeSet(const QueryMember& from, const QueryMember& to) const;
  int HierarchyOf(const QueryValue& value, const Tuple& coordinate, const char* place) const;
  LevelValue ToLevel(const QueryValue& value, const Tuple& coordinate, const char* place) const;

  QueryScope& scope_;
  FactQuery& facts_;
  StatementBudget& budget_;
  Tuple slicer_context_;
  // The calculated cells being evaluated, outermost first, each with its coordinate.
  std::vector<std::pair<const CalculatedMember*, Tuple>> cells_in_progress_;
  int evaluation_depth_ = 0;
  std::vector<std::pair<std::string, const CalculatedMember*>> key_aggregates_;
};

}  // namespace engine

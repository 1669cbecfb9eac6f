/*
 * Evaluates a statement's syntax tree at a coordinate that holds one member per hierarchy, where
 * each hierarchy's number is its slot. Evaluate dispatches each node kind to its own method, and a
 * function call is offered to each group of functions in turn. Results are QueryValue alternatives
 * that the To* converters turn into the kind a caller needs; a tuple in a scalar place becomes the
 * cell at the coordinate with that tuple put in. Each Evaluate call checks the nesting depth, the
 * thread's stack headroom and the statement budget, and EvaluateSet also spends each set's size.
 * Named sets are evaluated on first use in the slicer context and kept on the NamedSet.
 */
#include "engine/execution/expression_evaluator.h"

#include <cmath>

#include "base/text.h"
#include "engine/execution/depth_guard.h"
#include "engine/execution/stack_headroom.h"
#include "engine/execution/evaluation_error.h"
#include "engine/execution/scalar_operations.h"
#include "engine/execution/set_algebra.h"

namespace engine {

using mdx::BinaryOperator;

// Names the kind by the position of the held alternative, so the names are right only while
// QueryValue keeps its alternatives in this order. Any index past 5 is called a dimension.
const char* KindName(const QueryValue& value) {
  switch (value.index()) {
    case 0:
      return "a value";
    case 1:
      return "a member";
    case 2:
      return "a tuple";
    case 3:
      return "a set";
    case 4:
      return "a level";
    case 5:
      return "a hierarchy";
    default:
      return "a dimension";
  }
}

namespace {

// How deep expressions may be evaluated inside one another, calculated members and named
// sets included. Deep chains of calculated cells need several levels per cell; the stack
// itself is guarded apart from this bound.
constexpr int kMaxEvaluationDepth = 200'000;

// Marked noreturn so converters such as ToSet can end on this call without a return. For example:
// "A set operator needs a set, but was given a level."
[[noreturn]] void WrongKind(const char* place, const char* wanted, const QueryValue& value) {
  throw EvaluationError(std::string(place) + " needs " + wanted + ", but was given " +
                        KindName(value) + ".");
}

}  // namespace

// Copies the coordinate and writes each member of the tuple into its hierarchy's slot. Members the
// tuple does not name keep the coordinate's current members.
Tuple ExpressionEvaluator::Override(const Tuple& coordinate, const Tuple& tuple) {
  Tuple result = coordinate;
  for (size_t i = 0; i < tuple.size(); ++i) {
    // A pairwise check over the tuple's earlier members, so a repeated hierarchy raises rather
    // than letting the later member silently win.
    for (size_t j = 0; j < i; ++j)
      if (tuple[j].hierarchy == tuple[i].hierarchy)
        throw EvaluationError("A tuple holds two members of one hierarchy.");
    // The hierarchy number is the slot index, so the coordinate must have a slot for every
    // hierarchy a tuple can name.
    result[static_cast<size_t>(tuple[i].hierarchy)] = tuple[i];
  }
  return result;
}

QueryValue ExpressionEvaluator::Evaluate(const mdx::Expression& expression,
                                         const Tuple& coordinate) {
  // Bounds how deeply evaluations nest, counted in evaluation_depth_, at kMaxEvaluationDepth.
  const DepthGuard<EvaluationError> guard(
      evaluation_depth_, kMaxEvaluationDepth,
      "The statement's calculations go deeper into one another than the engine follows.");
  // Catches a chain that would exhaust the native stack before the depth bound does. It raises an
  // EvaluationError instead of crashing the thread.
  if (StackHeadroom() < kStackReserve)
    throw EvaluationError(
        "The statement's calculations go deeper into one another than the stack of the "
        "engine's thread holds.");
  // Checked on every node, so even a long loop of small evaluations stops when the statement's
  // budget runs out.
  budget_.Check();
  // Any node kind that none of the earlier branches names reaches EvaluateBinary.
  return std::visit(
      [&](const auto& node) -> QueryValue {
        using T = std::decay_t<decltype(node)>;
        if constexpr (std::is_same_v<T, mdx::NumberLiteral>)
          return Scalar::Number(node.value);
        else if constexpr (std::is_same_v<T, mdx::StringLiteral>)
          return Scalar::String(node.value);
        else if constexpr (std::is_same_v<T, mdx::NullLiteral>)
          return Scalar::Empty();
        else if constexpr (std::is_same_v<T, mdx::Identifier>)
          return EvaluateIdentifier(node, coordinate);
        else if constexpr (std::is_same_v<T, mdx::SetConstructor>)
          return EvaluateSetConstructor(node, coordinate);
        else if constexpr (std::is_same_v<T, mdx::TupleConstructor>)
          return EvaluateTupleConstructor(node, coordinate);
        else if constexpr (std::is_same_v<T, mdx::FunctionCall>)
          return EvaluateCall(node, coordinate);
        else if constexpr (std::is_same_v<T, mdx::UnaryOperation>)
          return EvaluateUnary(node, coordinate);
        else
          return EvaluateBinary(node, coordinate);
      },
      expression.node);
}

QueryValue ExpressionEvaluator::EvaluateIdentifier(const mdx::Identifier& identifier,
                                                   const Tuple&) {
  // A one-part name is looked up among named sets first, so a named set hides a member or
  // dimension of the same name. Names of more parts go straight to the scope.
  if (identifier.parts.size() == 1)
    if (NamedSet* set = scope_.FindSet(identifier.parts[0].name))
      return NamedSetValue(*set);
  return scope_.Resolve(identifier);
}

TupleSet ExpressionEvaluator::NamedSetValue(NamedSet& set) {
  // Returns the cached value, so a named set is evaluated at most once however often it is
  // referenced.
  if (set.value)
    return *set.value;
  // A set whose formula could not be read has no expression and raises the error recorded for it.
  if (!set.expression)
    throw EvaluationError(set.formula_error);
  // The flag catches a set that reaches itself, directly or through other sets: [A] defined as
  // {[B]} and [B] as {[A]}.
  if (set.evaluating)
    throw EvaluationError("The set [" + set.name + "] is defined by itself.");
  set.evaluating = true;
  try {
    // Evaluated in the slicer context rather than the caller's coordinate, so the value does not
    // depend on which cell first asks for it. The place string is a temporary that lives until the
    // end of this full expression, which covers the call.
    set.value =
        EvaluateSet(*set.expression, slicer_context_, ("The set [" + set.name + "]").c_str());
  } catch (...) {
    // Clears the flag before rethrowing, so a later reference evaluates the set again instead of
    // reporting a false self-reference.
    set.evaluating = false;
    throw;
  }
  set.evaluating = false;
  return *set.value;
}

QueryValue ExpressionEvaluator::EvaluateSetConstructor(const mdx::SetConstructor& set,
                                                       const Tuple& coordinate) {
  TupleSet result;
  for (const auto& element : set.elements) {
    TupleSet part = EvaluateSet(*element, coordinate, "A set in braces");
    // Only the first tuple of each part is compared with the first tuple of the result, and an
    // empty part is never checked. For example, {[A], ([B], [C])} raises because it mixes 1 and 2
    // hierarchies.
    if (!result.empty() && !part.empty() && part.front().size() != result.front().size())
      throw EvaluationError("A set in braces mixes tuples of " +
                            std::to_string(result.front().size()) + " and " +
                            std::to_string(part.front().size()) + " hierarchies.");
    result.insert(result.end(), part.begin(), part.end());
  }
  return result;
}

QueryValue ExpressionEvaluator::EvaluateTupleConstructor(const mdx::TupleConstructor& tuple,
                                                         const Tuple& coordinate) {
  Tuple result;
  for (const auto& element : tuple.elements) {
    // Each element becomes a tuple, a member becoming a tuple of one, and the parts are flattened
    // in order.
    Tuple part = EvaluateTuple(*element, coordinate, "A tuple in parentheses");
    result.insert(result.end(), part.begin(), part.end());
  }
  // (Time.Q1, (Store.CA, Time.Q2)) flattens to three members and raises here because Time repeats.
  for (size_t i = 0; i < result.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (result[i].hierarchy == result[j].hierarchy)
        throw EvaluationError("The tuple names two members of the hierarchy " +
                              scope_.Hierarchies().UniqueName(result[i].hierarchy) + ".");
  return result;
}

QueryValue ExpressionEvaluator::EvaluateCall(const mdx::FunctionCall& call,
                                             const Tuple& coordinate) {
  // The groups are tried in this fixed order and the first that returns a value wins, so a
  // function id claimed by two groups goes to the earlier one.
  if (auto value = SetFunction(call, coordinate))
    return std::move(*value);
  if (auto value = MemberFunction(call, coordinate))
    return std::move(*value);
  if (auto value = NumericFunction(call, coordinate))
    return std::move(*value);
  if (auto value = TimeFunction(call, coordinate))
    return std::move(*value);
  if (auto value = DrillFunction(call, coordinate))
    return std::move(*value);
  if (auto value = StringFunction(call, coordinate))
    return std::move(*value);
  throw EvaluationError("The function " + std::string(call.function->name) +
                        " cannot be evaluated here.");
}

QueryValue ExpressionEvaluator::EvaluateUnary(const mdx::UnaryOperation& operation,
                                              const Tuple& coordinate) {
  if (operation.op == mdx::UnaryOperator::kNot)
    return Scalar::Boolean(!EvaluateBoolean(*operation.operand, coordinate));
  const Scalar value = EvaluateScalar(*operation.operand, coordinate);
  // An empty operand stays empty, so -NULL is empty rather than 0.
  if (value.IsEmpty())
    return value;
  return Scalar::Number(-NumberOf(value, "The operand of -"));
}

QueryValue ExpressionEvaluator::EvaluateBinary(const mdx::BinaryOperation& operation,
                                               const Tuple& coordinate) {
  const BinaryOperator op = operation.op;
  if (op == BinaryOperator::kAnd || op == BinaryOperator::kOr) {
    // The right side is evaluated only when it decides, as IIf guards rely on.
    const bool left = EvaluateBoolean(*operation.left, coordinate);
    if (op == BinaryOperator::kAnd && !left)
      return Scalar::Boolean(false);
    if (op == BinaryOperator::kOr && left)
      return Scalar::Boolean(true);
    return Scalar::Boolean(EvaluateBoolean(*operation.right, coordinate));
  }
  // Unlike AND and OR, both sides are always evaluated.
  if (op == BinaryOperator::kXor)
    return Scalar::Boolean(EvaluateBoolean(*operation.left, coordinate) !=
                           EvaluateBoolean(*operation.right, coordinate));
  if (op == BinaryOperator::kRange)
    return RangeSet(EvaluateMember(*operation.left, coordinate, "The start of a range"),
                    EvaluateMember(*operation.right, coordinate, "The end of a range"));
  if (op == BinaryOperator::kIs) {
    const QueryMember left = EvaluateMember(*operation.left, coordinate, "IS");
    // IS NULL tests the left member alone, without evaluating the right side. Any other right side
    // is compared as a member.
    if (operation.right->Is<mdx::NullLiteral>())
      return Scalar::Boolean(left.IsNull());
    return Scalar::Boolean(left == EvaluateMember(*operation.right, coordinate, "IS"));
  }
  QueryValue left = Evaluate(*operation.left, coordinate);
  QueryValue right = Evaluate(*operation.right, coordinate);
  // Set arithmetic applies only when either side is already a set. [A] + [B] on two members adds
  // their cells' values through ToScalar.
  if ((op == BinaryOperator::kPlus || op == BinaryOperator::kMinus ||
       op == BinaryOperator::kMultiply) &&
      (std::holds_alternative<TupleSet>(left) || std::holds_alternative<TupleSet>(right))) {
    const TupleSet a = ToSet(left, coordinate, "A set operator");
    const TupleSet b = ToSet(right, coordinate, "A set operator");
    if (op == BinaryOperator::kMultiply)
      return CrossJoin(a, b, budget_);
    if (op == BinaryOperator::kPlus)
      return UnionOf(a, b, false);
    return ExceptOf(a, b);
  }
  return ApplyOperator(op, ToScalar(left, coordinate), ToScalar(right, coordinate));
}

TupleSet ExpressionEvaluator::ToSet(const QueryValue& value, const Tuple& coordinate,
                                    const char* place) const {
  if (const auto* set = std::get_if<TupleSet>(&value))
    return *set;
  if (const auto* tuple = std::get_if<Tuple>(&value))
    return {*tuple};
  if (const auto* member = std::get_if<QueryMember>(&value))
    return member->IsNull() ? TupleSet{} : TupleSet{{*member}};
  if (std::holds_alternative<HierarchyValue>(value) ||
      std::holds_alternative<DimensionValue>(value))
    return {{ToMember(value, coordinate, place)}};
  WrongKind(place, "a set", value);
}

Tuple ExpressionEvaluator::ToTuple(const QueryValue& value, const Tuple& coordinate,
                                   const char* place) const {
  if (const auto* tuple = std::get_if<Tuple>(&value))
    return *tuple;
  // Only a set of exactly one tuple is accepted where a tuple is needed.
  if (const auto* set = std::get_if<TupleSet>(&value)) {
    if (set->size() == 1)
      return set->front();
    WrongKind(place, "a tuple", value);
  }
  // Every other kind goes through ToMember, so a value that is not member-like raises saying the
  // place needs a member.
  return {ToMember(value, coordinate, place)};
}

QueryMember ExpressionEvaluator::ToMember(const QueryValue& value, const Tuple& coordinate,
                                          const char* place) const {
  if (const auto* member = std::get_if<QueryMember>(&value))
    return *member;
  if (const auto* tuple = std::get_if<Tuple>(&value))
    if (tuple->size() == 1)
      return tuple->front();
  if (const auto* set = std::get_if<TupleSet>(&value))
    if (set->size() == 1 && set->front().size() == 1)
      return set->front().front();
  // A hierarchy where a member belongs stands for its current member.
  if (const auto* hierarchy = std::get_if<HierarchyValue>(&value))
    return coordinate[static_cast<size_t>(hierarchy->hierarchy)];
  if (const auto* dimension = std::get_if<DimensionValue>(&value))
    return coordinate[static_cast<size_t>(
        scope_.Hierarchies().IndexOfDimension(dimension->dimension))];
  WrongKind(place, "a member", value);
}

Scalar ExpressionEvaluator::ToScalar(const QueryValue& value, const Tuple& coordinate) {
  if (const auto* scalar = std::get_if<Scalar>(&value))
    return *scalar;
  // A level has no cell, so it raises rather than being turned into a tuple.
  if (std::holds_alternative<LevelValue>(value))
    WrongKind("A value", "a number or string", value);
  if (const auto* set = std::get_if<TupleSet>(&value)) {
    if (set->size() != 1)
      WrongKind("A value", "a number or string", value);
    // A set of one tuple is read as that tuple's cell. For example, {[Measures].[Sales]} gives
    // Sales at the current coordinate.
    return CellValue(Override(coordinate, set->front()));
  }
  // Members, tuples, hierarchies and dimensions become a tuple, then the value of the cell where
  // that tuple replaces the coordinate's members.
  return CellValue(Override(coordinate, ToTuple(value, coordinate, "A value")));
}

TupleSet ExpressionEvaluator::EvaluateSet(const mdx::Expression& expression,
                                          const Tuple& coordinate, const char* place) {
  TupleSet set = ToSet(Evaluate(expression, coordinate), coordinate, place);
  // Every set built through this path is counted against the budget, including sets converted from
  // a single member.
  budget_.Spend(set.size());
  return set;
}

Tuple ExpressionEvaluator::EvaluateTuple(const mdx::Expression& expression, const Tuple& coordinate,
                                         const char* place) {
  return ToTuple(Evaluate(expression, coordinate), coordinate, place);
}

QueryMember ExpressionEvaluator::EvaluateMember(const mdx::Expression& expression,
                                                const Tuple& coordinate, const char* place) {
  return ToMember(Evaluate(expression, coordinate), coordinate, place);
}

Scalar ExpressionEvaluator::EvaluateScalar(const mdx::Expression& expression,
                                           const Tuple& coordinate) {
  return ToScalar(Evaluate(expression, coordinate), coordinate);
}

double ExpressionEvaluator::EvaluateNumber(const mdx::Expression& expression,
                                           const Tuple& coordinate, const char* place) {
  return NumberOf(EvaluateScalar(expression, coordinate), place);
}

bool ExpressionEvaluator::EvaluateBoolean(const mdx::Expression& expression,
                                          const Tuple& coordinate) {
  return TruthOf(EvaluateScalar(expression, coordinate));
}

TupleSet ExpressionEvaluator::RangeSet(const QueryMember& from, const QueryMember& to) const {
  // A null at either end gives an empty set rather than an error.
  if (from.IsNull() || to.IsNull())
    return {};
  if (from.IsCalculated() || to.IsCalculated() || from.hierarchy != to.hierarchy ||
      from.hierarchy == QueryHierarchies::kMeasures)
    throw EvaluationError("A range needs two members of one level.");
  const HierarchyData& data = scope_.Hierarchies().Data(from.hierarchy);
  // Ends on different levels raise; ends in different hierarchies, calculated members and measures
  // were rejected above.
  if (data.Depth(from.id) != data.Depth(to.id))
    throw EvaluationError("A range needs two members of one level.");
  int32_t first = data.IndexInLevel(from.id);
  int32_t last = data.IndexInLevel(to.id);
  // Reversed ends are swapped, so the range always runs in level order: indexes 5 and 2 give the
  // members at 2, 3, 4 and 5.
  if (first > last)
    std::swap(first, last);
  const auto members = data.LevelMembers(data.Depth(from.id));
  TupleSet result;
  for (int32_t i = first; i <= last; ++i)
    result.push_back({QueryMember{from.hierarchy, members[static_cast<size_t>(i)], nullptr}});
  return result;
}

std::string ExpressionEvaluator::UniqueNameOf(const QueryMember& member) const {
  // Calculated members are checked first and use their own stored names, whatever hierarchy they
  // carry.
  if (member.IsCalculated())
    return member.calculated->unique_name;
  if (member.IsNull())
    return "";
  // A measure's id is its index into the cube's list of measures.
  if (member.hierarchy == QueryHierarchies::kMeasures)
    return scope_.Cube().Measures()[static_cast<size_t>(member.id)].unique_name;
  return scope_.Hierarchies().Data(member.hierarchy).MemberUniqueName(member.id);
}

std::string ExpressionEvaluator::NameOf(const QueryMember& member) const {
  if (member.IsCalculated())
    return member.calculated->name;
  if (member.IsNull())
    return "";
  if (member.hierarchy == QueryHierarchies::kMeasures)
    return scope_.Cube().Measures()[static_cast<size_t>(member.id)].name;
  return scope_.Hierarchies().Data(member.hierarchy).Member(member.id).name;
}

std::string ExpressionEvaluator::CaptionOf(const QueryMember& member) const {
  // A calculated member tied to a cube measure (cube_measure of 0 or more) shows that measure's
  // caption. Other calculated members and null fall back to NameOf.
  if (member.IsCalculated() && member.calculated->cube_measure >= 0)
    return scope_.Cube().Measures()[static_cast<size_t>(member.calculated->cube_measure)].caption;
  if (member.IsCalculated() || member.IsNull())
    return NameOf(member);
  if (member.hierarchy == QueryHierarchies::kMeasures)
    return scope_.Cube().Measures()[static_cast<size_t>(member.id)].caption;
  return scope_.Hierarchies().Data(member.hierarchy).Member(member.id).caption;
}

int ExpressionEvaluator::DepthOf(const QueryMember& member) const {
  if (member.IsCalculated())
    return member.calculated->depth;
  // Null members and measures count as depth 0; calculated members use the depth stored on them.
  if (member.IsNull() || member.hierarchy == QueryHierarchies::kMeasures)
    return 0;
  return scope_.Hierarchies().Data(member.hierarchy).Depth(member.id);
}

}  // namespace engine

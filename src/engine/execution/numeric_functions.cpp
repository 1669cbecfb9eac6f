// The functions that give numbers and other values, and Aggregate.
#include <algorithm>
#include <cmath>

#include "engine/execution/evaluation_error.h"
#include "engine/execution/expression_evaluator.h"
#include "engine/execution/fact_filter.h"
#include "engine/execution/function_arguments.h"
#include "engine/execution/scalar_operations.h"

namespace engine {

using mdx::FunctionId;

namespace {

// Converts each non-empty value to a number. Empty values are dropped rather than counted as zero,
// so the average of 4, empty and 6 is 5.
std::vector<double> NumbersOf(const std::vector<Scalar>& values, const char* place) {
  std::vector<double> numbers;
  numbers.reserve(values.size());
  for (const Scalar& value : values)
    if (!value.IsEmpty())
      numbers.push_back(NumberOf(value, place));
  return numbers;
}

// The sample variance, as the OLAP providers compute Var and StDev.
std::optional<double> Variance(const std::vector<double>& numbers) {
  // Fewer than two numbers give nothing. Otherwise the squared deviations are divided by n - 1, so
  // 1 and 3 give a mean of 2, squares summing to 2, and a variance of 2.
  if (numbers.size() < 2)
    return std::nullopt;
  double mean = 0;
  for (double x : numbers)
    mean += x;
  mean /= static_cast<double>(numbers.size());
  double squares = 0;
  for (double x : numbers)
    squares += (x - mean) * (x - mean);
  return squares / static_cast<double>(numbers.size() - 1);
}

}  // namespace

// Evaluates the expression, or the cell value when there is none, once per tuple with the tuple
// laid over the coordinate. The result has one value per tuple in set order, empties included.
std::vector<Scalar> ExpressionEvaluator::ValuesOver(const TupleSet& set,
                                                    const mdx::Expression* expression,
                                                    const Tuple& coordinate) {
  std::vector<Scalar> values;
  values.reserve(set.size());
  for (const Tuple& tuple : set) {
    const Tuple at = Override(coordinate, tuple);
    values.push_back(expression ? EvaluateScalar(*expression, at) : CellValue(at));
  }
  return values;
}

// Gives a calculated member whose keys are the union of the keys of a set of stored members from
// one non-measures hierarchy; any other set gives nothing. Ids are sorted and deduplicated into a
// signature such as 3:5,9, which is looked up among the members already made, so each distinct set
// is added to the scope only once.
const CalculatedMember* ExpressionEvaluator::KeyAggregateOf(const TupleSet& set) {
  if (set.empty())
    return nullptr;
  const int hierarchy = set.front().empty() ? -1 : set.front().front().hierarchy;
  // An empty first tuple gives -1, so it is turned away here together with the measures hierarchy.
  if (hierarchy <= QueryHierarchies::kMeasures)
    return nullptr;
  std::vector<MemberId> ids;
  for (const Tuple& tuple : set) {
    if (tuple.size() != 1 || tuple.front().hierarchy != hierarchy ||
        tuple.front().IsCalculated() || tuple.front().IsNull())
      return nullptr;
    ids.push_back(tuple.front().id);
  }
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  std::string signature = std::to_string(hierarchy) + ":";
  for (MemberId id : ids)
    signature += std::to_string(id) + ",";
  for (const auto& [known, member] : key_aggregates_)
    if (known == signature)
      return member;

  const QueryHierarchies& hierarchies = scope_.Hierarchies();
  const HierarchyData& data = hierarchies.Data(hierarchy);
  CalculatedMember aggregate;
  aggregate.hierarchy = hierarchy;
  aggregate.name = "Aggregate";
  aggregate.unique_name = hierarchies.UniqueName(hierarchy) + ".[Aggregate]";
  aggregate.dimension = hierarchies.Ref(hierarchy).dimension;
  auto keys = std::make_shared<KeyBitmap>(KeysOf(data, ids.front()));
  for (size_t i = 1; i < ids.size(); ++i)
    *keys |= KeysOf(data, ids[i]);
  aggregate.keys = std::move(keys);
  aggregate.keys_signature = signature;
  const CalculatedMember* made = scope_.AddCalculated(std::move(aggregate));
  key_aggregates_.emplace_back(signature, made);
  return made;
}

// An empty set aggregates to empty. Without an expression, a set with a key aggregate is evaluated
// as a single cell with that member in its hierarchy's slot.
Scalar ExpressionEvaluator::Aggregate(const TupleSet& set, const mdx::Expression* expression,
                                      const Tuple& coordinate) {
  if (set.empty())
    return Scalar::Empty();
  if (!expression)
    if (const CalculatedMember* aggregate = KeyAggregateOf(set)) {
      Tuple at = coordinate;
      at[static_cast<size_t>(aggregate->hierarchy)] =
          QueryMember{aggregate->hierarchy, kNoMember, aggregate};
      return CellValue(at);
    }
  // Tuples of several hierarchies or calculated members: combined the way the measure
  // aggregates, as far as values can be combined.
  const std::vector<double> numbers = NumbersOf(ValuesOver(set, expression, coordinate), "Aggregate");
  if (numbers.empty())
    return Scalar::Empty();
  // The combining rule comes from the current measure: Min, Max and Avg are kept, while any other
  // aggregator, or a calculated or null measure, falls back to a sum.
  const QueryMember& measure = coordinate[QueryHierarchies::kMeasures];
  Aggregator aggregator = Aggregator::Sum;
  if (!measure.IsCalculated() && !measure.IsNull())
    aggregator = scope_.Cube().Measures()[static_cast<size_t>(measure.id)].aggregator;
  if (aggregator == Aggregator::Min)
    return Scalar::Number(*std::min_element(numbers.begin(), numbers.end()));
  if (aggregator == Aggregator::Max)
    return Scalar::Number(*std::max_element(numbers.begin(), numbers.end()));
  double sum = 0;
  for (double x : numbers)
    sum += x;
  if (aggregator == Aggregator::Avg)
    return Scalar::Number(sum / static_cast<double>(numbers.size()));
  return Scalar::Number(sum);
}

std::optional<QueryValue> ExpressionEvaluator::NumericFunction(const mdx::FunctionCall& call,
                                                               const Tuple& coordinate) {
  const auto& args = call.arguments;
  const std::string place_text = FunctionPlace(call);
  const char* place = place_text.c_str();
  auto set_argument = [&](size_t i) { return EvaluateSet(*args[i], coordinate, place); };
  // The optional second argument is the expression evaluated for each tuple; without it, each
  // tuple's cell value is used.
  auto values_argument = [&]() {
    return NumbersOf(
        ValuesOver(set_argument(0), args.size() > 1 ? args[1].get() : nullptr, coordinate), place);
  };

  switch (call.Id()) {
    case FunctionId::kSum: {
      const std::vector<double> numbers = values_argument();
      // A set with no non-empty value sums to empty, not zero.
      if (numbers.empty())
        return Scalar::Empty();
      double sum = 0;
      for (double x : numbers)
        sum += x;
      return Scalar::Number(sum);
    }
    case FunctionId::kAggregate:
      return Aggregate(set_argument(0), args.size() > 1 ? args[1].get() : nullptr, coordinate);
    case FunctionId::kAvg:
    case FunctionId::kMin:
    case FunctionId::kMax:
    case FunctionId::kMedian: {
      std::vector<double> numbers = values_argument();
      if (numbers.empty())
        return Scalar::Empty();
      if (call.Id() == FunctionId::kMin)
        return Scalar::Number(*std::min_element(numbers.begin(), numbers.end()));
      if (call.Id() == FunctionId::kMax)
        return Scalar::Number(*std::max_element(numbers.begin(), numbers.end()));
      if (call.Id() == FunctionId::kMedian) {
        std::sort(numbers.begin(), numbers.end());
        const size_t n = numbers.size();
        // With an even count the two middle numbers are averaged, so 1, 3, 7, 9 gives (3 + 7) / 2
        // = 5.
        return Scalar::Number(n % 2 ? numbers[n / 2] : (numbers[n / 2 - 1] + numbers[n / 2]) / 2);
      }
      double sum = 0;
      for (double x : numbers)
        sum += x;
      return Scalar::Number(sum / static_cast<double>(numbers.size()));
    }
    case FunctionId::kVar:
    case FunctionId::kStDev: {
      const auto variance = Variance(values_argument());
      if (!variance)
        return Scalar::Empty();
      // StDev is the square root of the sample variance, and fewer than two values give empty.
      return Scalar::Number(call.Id() == FunctionId::kVar ? *variance : std::sqrt(*variance));
    }
    case FunctionId::kCount: {
      const TupleSet set = set_argument(0);
      // INCLUDEEMPTY is the default and counts tuples without evaluating them. EXCLUDEEMPTY counts
      // only tuples whose cell value is not empty, and any other flag raises an error.
      std::string flag = "INCLUDEEMPTY";
      if (args.size() > 1) {
        const auto given = FlagOf(*args[1]);
        if (!given || (*given != "INCLUDEEMPTY" && *given != "EXCLUDEEMPTY"))
          throw EvaluationError(place_text + " takes INCLUDEEMPTY or EXCLUDEEMPTY after the set.");
        flag = *given;
      }
      if (flag == "INCLUDEEMPTY")
        return Scalar::Number(static_cast<double>(set.size()));
      double count = 0;
      for (const Scalar& value : ValuesOver(set, nullptr, coordinate))
        count += value.IsEmpty() ? 0 : 1;
      return Scalar::Number(count);
    }
    case FunctionId::kRank: {
      const Tuple tuple = EvaluateTuple(*args[0], coordinate, place);
      const TupleSet set = set_argument(1);
      const auto found = std::find(set.begin(), set.end(), tuple);
      // A tuple not in the set ranks 0. Without a third argument, the rank is its one-based
      // position in the set.
      if (found == set.end())
        return Scalar::Number(0);
      if (args.size() < 3)
        return Scalar::Number(static_cast<double>(found - set.begin() + 1));
      const std::vector<Scalar> values = ValuesOver(set, args[2].get(), coordinate);
      const Scalar& own = values[static_cast<size_t>(found - set.begin())];
      // With a value expression, the rank is one more than the number of greater values, so ties
      // share a rank: among values 5, 8, 5, each 5 ranks 2.
      double rank = 1;
      for (const Scalar& value : values)
        if (TruthOf(ApplyOperator(mdx::BinaryOperator::kGreater, value, own)))
          ++rank;
      return Scalar::Number(rank);
    }
    case FunctionId::kAbs: {
      const Scalar value = EvaluateScalar(*args[0], coordinate);
      return value.IsEmpty() ? value : Scalar::Number(std::fabs(NumberOf(value, place)));
    }
    case FunctionId::kRound: {
      const Scalar value = EvaluateScalar(*args[0], coordinate);
      if (value.IsEmpty())
        return value;
      // Digits are floored and used as a power of ten, so Round(3.14159, 2) is round(314.159) /
      // 100 = 3.14.
      const double digits = args.size() > 1 ? EvaluateNumber(*args[1], coordinate, place) : 0;
      const double scale = std::pow(10.0, std::floor(digits));
      return Scalar::Number(std::round(NumberOf(value, place) * scale) / scale);
    }
    case FunctionId::kIIf:
      // Only the chosen branch is evaluated.
      return Evaluate(EvaluateBoolean(*args[0], coordinate) ? *args[1] : *args[2], coordinate);
    case FunctionId::kCoalesceEmpty: {
      // Arguments are evaluated in order; the first non-empty one is returned, and later ones are
      // never evaluated.
      for (const auto& argument : args) {
        Scalar value = EvaluateScalar(*argument, coordinate);
        if (!value.IsEmpty())
          return value;
      }
      return Scalar::Empty();
    }
    case FunctionId::kIsEmpty: {
      const QueryValue value = Evaluate(*args[0], coordinate);
      // A null member counts as empty without evaluating a cell; any other value is empty when its
      // scalar is.
      if (const auto* member = std::get_if<QueryMember>(&value))
        if (member->IsNull())
          return Scalar::Boolean(true);
      return Scalar::Boolean(ToScalar(value, coordinate).IsEmpty());
    }
    case FunctionId::kValue:
      return EvaluateScalar(*args[0], coordinate);
    case FunctionId::kOrdinal:
      // Ordinal is the zero-based depth of the level, or of the member's level.
      return Scalar::Number(ToLevel(Evaluate(*args[0], coordinate), coordinate, place).depth);
    default:
      return std::nullopt;
  }
}

}  // namespace engine

// The value and the format of one cell of a statement.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/execution/expression_evaluator.h"

namespace engine {

namespace {

// The longest chain of calculated cells one cell may depend on, each needing the next (a
// running total over the days of several years is a chain of a few thousand). The stack is
// guarded on its own (see Evaluate), so this only names a sane bound.
constexpr size_t kMaxCellChain = 20'000;

// The calculated member whose formula answers the cell: the highest solve order, and on a
// tie the one of the lowest hierarchy, so that calculated measures (ratios) are computed
// from the aggregates of the others' members, not aggregated themselves.
const CalculatedMember* FormulaMember(const Tuple& coordinate) {
  const CalculatedMember* chosen = nullptr;
  for (const QueryMember& member : coordinate)
    if (member.IsCalculated() && !member.calculated->IsKeyAggregate() &&
        !member.calculated->compound_slicer &&
        (!chosen || member.calculated->solve_order > chosen->solve_order))
      chosen = member.calculated;
  return chosen;
}

}  // namespace

Scalar ExpressionEvaluator::CellValue(const Tuple& coordinate) {
  for (const QueryMember& member : coordinate)
    if (member.IsNull())
      return Scalar::Empty();
  if (const CalculatedMember* calculated = FormulaMember(coordinate)) {
    if (!calculated->formula)
      throw CellError("#Error: " + calculated->formula_error);
    // A cell whose calculation needs itself again, at the same coordinate, is a loop; a long
    // chain of different cells is not.
    for (const auto& [member, at] : cells_in_progress_)
      if (member == calculated && at == coordinate)
        throw CellError("#Error: the calculation of the cell refers to itself.");
    if (cells_in_progress_.size() >= kMaxCellChain)
      throw CellError("#Error: the calculation of the cell depends on a chain of more than " +
                      std::to_string(kMaxCellChain) + " other calculated cells.");
    cells_in_progress_.emplace_back(calculated, coordinate);
    struct Done {
      std::vector<std::pair<const CalculatedMember*, Tuple>>& cells;
      ~Done() { cells.pop_back(); }
    } done{cells_in_progress_};
    QueryValue value = Evaluate(*calculated->formula, coordinate);
    if (std::holds_alternative<Scalar>(value))
      return std::get<Scalar>(value);
    return ToScalar(value, coordinate);
  }
  const int measure = coordinate[QueryHierarchies::kMeasures].id;
  const bool compound = std::any_of(coordinate.begin(), coordinate.end(), [](const QueryMember& m) {
    return m.IsCalculated() && m.calculated->compound_slicer;
  });
  const auto value = compound ? CompoundValue(coordinate, measure)
                              : facts_.StoredValue(coordinate, measure);
  return value ? Scalar::Number(*value) : Scalar::Empty();
}

const std::string& ExpressionEvaluator::CellFormat(const Tuple& coordinate) const {
  static const std::string kNone;
  if (const CalculatedMember* calculated = FormulaMember(coordinate))
    if (calculated->has_format_string)
      return calculated->format_string;
  const QueryMember& measure = coordinate[QueryHierarchies::kMeasures];
  if (measure.IsCalculated())
    return measure.calculated->format_string;
  if (measure.IsNull())
    return kNone;
  return scope_.Cube().Measures()[static_cast<size_t>(measure.id)].format_string;
}

}  // namespace engine

// The value and the format of one cell of a statement.
#include <algorithm>

#include "engine/execution/depth_guard.h"
#include "engine/execution/expression_evaluator.h"

namespace engine {

namespace {

// Beyond this many calculated members inside one another a cell is taken to refer to
// itself without end.
constexpr int kMaxCellDepth = 64;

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
    const DepthGuard<CellError> guard(cell_depth_, kMaxCellDepth,
                                      "#Error: the calculation of the cell refers to itself.");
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

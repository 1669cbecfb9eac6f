/*
 * Collects the indexes of the stored measures a SELECT can read. A MeasureCollector walks the
 * definitions, axes and slicer. It notes every measure whose name matches any part of any
 * identifier, and whether [Measures] stands alone. The cube's calculated-measure formulas that the
 * noted names reach are then walked until none is new. The first stored measure is added as the
 * default, and Result turns the notes into stored measures in cube order.
 */
#include "engine/execution/statement_measures.h"

#include <algorithm>

#include "base/text.h"
#include "engine/objects/engine_object_ref.h"

namespace engine {

namespace {

class MeasureCollector {
 public:
  explicit MeasureCollector(const CubeData& cube) : cube_(cube) {}

  // Only identifiers, set and tuple constructors, function calls and unary and binary operations
  // are looked into; any other node kind adds nothing.
  void Walk(const mdx::Expression* expression) {
    if (!expression)
      return;
    std::visit(
        [&](const auto& node) {
          using T = std::decay_t<decltype(node)>;
          if constexpr (std::is_same_v<T, mdx::Identifier>) {
            Name(node);
          } else if constexpr (std::is_same_v<T, mdx::SetConstructor> ||
                               std::is_same_v<T, mdx::TupleConstructor>) {
            for (const auto& element : node.elements)
              Walk(element.get());
          } else if constexpr (std::is_same_v<T, mdx::FunctionCall>) {
            for (const auto& argument : node.arguments)
              Walk(argument.get());
          } else if constexpr (std::is_same_v<T, mdx::UnaryOperation>) {
            Walk(node.operand.get());
          } else if constexpr (std::is_same_v<T, mdx::BinaryOperation>) {
            Walk(node.left.get());
            Walk(node.right.get());
          }
        },
        expression->node);
  }

  // Goes through the cube's measures rather than named_, so duplicates in named_ fall away and the
  // order is the cube's; calculated measures are never listed, only reached through their
  // formulas.
  std::vector<int> Result() {
    const auto& measures = cube_.Measures();
    std::vector<int> result;
    for (size_t m = 0; m < measures.size(); ++m)
      if (!measures[m].calculated &&
          (all_ || std::find(named_.begin(), named_.end(), static_cast<int>(m)) != named_.end()))
        result.push_back(static_cast<int>(m));
    return result;
  }

  void Add(int measure) { named_.push_back(measure); }
  bool Reads(int measure) const {
    return all_ || std::find(named_.begin(), named_.end(), measure) != named_.end();
  }

 private:
  // A part matches a measure by its name alone, whatever dimension the identifier is under, so
  // [Product].[Sales] notes a measure named Sales too.
  void Name(const mdx::Identifier& identifier) {
    if (identifier.parts.size() == 1 && base::SameTextIgnoringCase(identifier.parts[0].name, kMeasuresName))
      all_ = true;
    for (const auto& part : identifier.parts) {
      const auto& measures = cube_.Measures();
      for (size_t m = 0; m < measures.size(); ++m)
        if (base::SameTextIgnoringCase(measures[m].name, part.name))
          named_.push_back(static_cast<int>(m));
    }
  }

  const CubeData& cube_;
  std::vector<int> named_;
  bool all_ = false;
};

}  // namespace

std::vector<int> StatementMeasures(
    const mdx::SelectStatement& select, const CubeData& cube,
    const std::vector<std::pair<int, const mdx::Expression*>>& cube_formulas) {
  MeasureCollector collector(cube);
  for (const auto& definition : select.definitions)
    collector.Walk(definition.expression.get());
  for (const auto& axis : select.axes)
    collector.Walk(axis.set.get());
  collector.Walk(select.slicer.get());
  // A calculated measure of the cube may name another: walk until no new one is read.
  std::vector<bool> walked(cube_formulas.size(), false);
  // Each pass walks the formulas whose measure is now read, and walked keeps each formula to one
  // walk, so the loop ends. If the statement names [Profit] and its formula names [Sales] and
  // [Cost], the first pass walks that formula and notes both, and the next pass finds nothing new.
  for (bool more = true; more;) {
    more = false;
    for (size_t f = 0; f < cube_formulas.size(); ++f)
      if (!walked[f] && collector.Reads(cube_formulas[f].first)) {
        walked[f] = true;
        more = true;
        collector.Walk(cube_formulas[f].second);
      }
  }
  // The first stored measure in cube order is added even when nothing names it.
  const auto& measures = cube.Measures();
  for (size_t m = 0; m < measures.size(); ++m)
    if (!measures[m].calculated) {
      collector.Add(static_cast<int>(m));  // the default measure
      break;
    }
  return collector.Result();
}

}  // namespace engine

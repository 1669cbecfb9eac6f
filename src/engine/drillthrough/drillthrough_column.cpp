/*
 * Defines the columns a drill-through returns and reads one column's value from one fact row. A
 * column is either a level column, with measure -1 and a LevelRef, or a measure column with a
 * measure index; ValueAt branches on the sign of measure. The default columns are every non-All
 * level of every hierarchy in dimension order, then the stored measures; RETURN columns keep the
 * statement's order.
 */
#include "engine/drillthrough/drillthrough_column.h"

#include "adomd/provider_error.h"

namespace engine {

namespace {

DrillthroughColumn LevelColumn(const CubeData& cube, LevelRef level) {
  const auto& data = cube.Hierarchy({level.dimension, level.hierarchy}).Level(level.depth);
  // The -1 in the measure slot marks a level column for ValueAt.
  return {data.UniqueName(), level, -1};
}

DrillthroughColumn MeasureColumn(const CubeData& cube, int measure) {
  // The level stays value-initialized, since ValueAt never reads it when measure is 0 or more.
  return {cube.Measures()[static_cast<size_t>(measure)].unique_name, {}, measure};
}

}  // namespace

adomd::Variant DrillthroughColumn::ValueAt(const CubeData& cube, uint64_t row) const {
  if (measure < 0) {
    const HierarchyData& hierarchy = cube.Hierarchy({level.dimension, level.hierarchy});
    // A fact row holds one key per dimension, and the hierarchy maps that key to its member at the
    // level's depth.
    const uint32_t key = cube.KeysOf(level.dimension)[row];
    const MemberId member = hierarchy.MemberOfKey(level.depth, key);
    // A parent-child or ragged row may have no member at the level.
    if (member == kNoMember)
      return adomd::Variant::Null();
    return hierarchy.Member(member).caption;
  }
  const MeasureInfo& info = cube.Measures()[static_cast<size_t>(measure)];
  const NumberColumn& column = cube.Facts().numbers[static_cast<size_t>(info.column)];
  // A null number gives Null under every aggregator, count included.
  if (column.IsNull(row))
    return adomd::Variant::Null();
  // A count measure counts each row with a value once.
  return info.aggregator == Aggregator::Count ? 1.0 : column.Value(row);
}

std::vector<DrillthroughColumn> DefaultDrillthroughColumns(const CubeData& cube) {
  std::vector<DrillthroughColumn> columns;
  for (int d = 0; d < static_cast<int>(cube.Dimensions().size()); ++d) {
    const DimensionData& dimension = cube.Dimension(d);
    for (int h = 0; h < static_cast<int>(dimension.Hierarchies().size()); ++h) {
      const HierarchyData& hierarchy = dimension.Hierarchy(h);
      for (int depth = 0; depth < hierarchy.LevelCount(); ++depth)
        if (!hierarchy.Level(depth).IsAll())
          columns.push_back(LevelColumn(cube, {d, h, depth}));
    }
  }
  for (int m = 0; m < static_cast<int>(cube.Measures().size()); ++m) {
    const MeasureInfo& measure = cube.Measures()[static_cast<size_t>(m)];
    // Calculated measures have no fact column, and distinct counts are the measures that RETURN
    // refuses below.
    if (!measure.calculated && measure.aggregator != Aggregator::DistinctCount)
      columns.push_back(MeasureColumn(cube, m));
  }
  return columns;
}

std::vector<DrillthroughColumn> ReturnedDrillthroughColumns(
    const StatementNames& names, const std::vector<mdx::ExpressionPtr>& returned) {
  const CubeData& cube = names.Cube();
  std::vector<DrillthroughColumn> columns;
  for (const auto& expression : returned) {
    const auto* name = expression->As<mdx::Identifier>();
    if (!name)
      throw adomd::ProviderError("RETURN names levels and measures only.");
    // A non-measure name of two or more parts is read as a level; a one-part name or a measure
    // name goes to StoredMeasure.
    if (!IsMeasureName(*name) && name->parts.size() > 1) {
      columns.push_back(LevelColumn(cube, names.Level(*name)));
      continue;
    }
    const int m = names.StoredMeasure(*name);
    if (cube.Measures()[static_cast<size_t>(m)].aggregator == Aggregator::DistinctCount)
      throw adomd::ProviderError("The measure " + name->UniqueName() +
                                 " keeps no value of its own in a fact row.");
    columns.push_back(MeasureColumn(cube, m));
  }
  return columns;
}

}  // namespace engine

/*
 * Runs a drill-through statement against one cube file. It resolves the cube, builds a row filter
 * from the cell the statement names, chooses the returned columns, scans the matching fact rows
 * and packs their values into an adomd::Recordset. The cube and MAXROWS checks come before any
 * scan, so a refused statement reads no facts. The field names are built even when no rows are
 * read, so such a result still carries its columns.
 */
#include "engine/drillthrough/drillthrough.h"

#include "adomd/provider_error.h"
#include "base/unique_name.h"
#include "engine/drillthrough/drillthrough_cell.h"
#include "engine/drillthrough/drillthrough_column.h"
#include "engine/execution/fact_scan.h"
#include "engine/statement_names.h"

namespace engine {

std::shared_ptr<adomd::Recordset> ExecuteDrillthrough(const CubeFile& file,
                                                      const mdx::DrillthroughStatement& statement,
                                                      const adomd::StatementLimits& limits) {
  const StatementNames names(CubeNamedInStatement(file, statement.select.cube_name));
  const CubeData& cube = names.Cube();
  if (!cube.DrillthroughEnabled())
    throw adomd::ProviderError("Drill-through is not enabled on the cube " +
                               base::QuoteName(cube.Name()) + ".");
  // Only an explicit MAXROWS of 0 is refused; an absent MAXROWS compares unequal to 0 and takes
  // kDefaultDrillthroughRows below.
  if (statement.max_rows == 0)
    throw adomd::ProviderError("MAXROWS must be a positive number.");
  const FactFilter filter = DrillthroughCellFilter(names, statement.select);
  // An empty RETURN list gives every non-All level and stored measure; otherwise the statement's
  // own order is kept.
  const std::vector<DrillthroughColumn> columns =
      statement.return_columns.empty()
          ? DefaultDrillthroughColumns(cube)
          : ReturnedDrillthroughColumns(names, statement.return_columns);

  std::vector<std::string> field_names;
  for (const auto& column : columns)
    field_names.push_back(column.name);
  std::vector<std::vector<adomd::Variant>> rows;
  // An absent FIRSTROWSET counts as 1; above 1 the rows stay empty.
  if (statement.first_rowset.value_or(1) <= 1) {
    const uint64_t wanted =
        static_cast<uint64_t>(statement.max_rows.value_or(kDefaultDrillthroughRows));
    const uint64_t most = limits.max_drillthrough_rows;
    // Asking for one row more than the limit lets exactly most rows pass, while any excess shows
    // as found.size() > most. With most 1000 and MAXROWS 5000 the scan stops at 1001 rows and
    // throws; with MAXROWS 500 it can never throw.
    const std::vector<uint64_t> found =
        MatchingRows(cube, filter.Bitmaps(), 0, std::min(wanted, most + 1));
    if (found.size() > most)
      throw adomd::ProviderError("The drill-through would return more than " +
                                 std::to_string(most) +
                                 " rows; give a smaller MAXROWS or a narrower cell.");
    rows.reserve(found.size());
    for (uint64_t row : found) {
      // Each row's values follow the columns' order, matching field_names.
      auto& values = rows.emplace_back();
      values.reserve(columns.size());
      for (const auto& column : columns)
        values.push_back(column.ValueAt(cube, row));
    }
  }
  return std::make_shared<adomd::Recordset>(std::move(field_names), std::move(rows));
}

}  // namespace engine

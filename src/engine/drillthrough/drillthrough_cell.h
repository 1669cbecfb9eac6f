#pragma once

#include "engine/mdx/syntax_tree.h"
#include "engine/execution/fact_filter.h"
#include "engine/statement_names.h"

namespace engine {

// The fact rows behind the cell a drill-through names: one member or tuple per axis and the
// WHERE tuple. Members of one hierarchy in the WHERE tuple add up (the browser sends a slicer
// of several members of a dimension that way); the axes and the WHERE tuple narrow each
// other. Measures pick no rows. Raises ProviderError for unknown members and for an axis that
// is not one member or tuple.
FactFilter DrillthroughCellFilter(const StatementNames& names, const mdx::SelectStatement& select);

}  // namespace engine

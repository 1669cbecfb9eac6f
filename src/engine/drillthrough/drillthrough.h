#pragma once

#include <memory>

#include "adomd/recordset.h"
#include "adomd/statement_limits.h"
#include "engine/mdx/syntax_tree.h"
#include "engine/storage/cube_file.h"

namespace engine {

// Without MAXROWS a drill-through returns at most this many rows, the first in fact order.
inline constexpr uint64_t kDefaultDrillthroughRows = 10000;

// The fact rows behind the cell the statement names, in fact order. The cube file is one
// partition, so FIRSTROWSET above 1 leaves no rows. Raises ProviderError for an unknown cube
// or member, a cube without drill-through, for MAXROWS 0 and when more rows than the limits'
// max_drillthrough_rows would be returned.
std::shared_ptr<adomd::Recordset> ExecuteDrillthrough(const CubeFile& file,
                                                      const mdx::DrillthroughStatement& statement,
                                                      const adomd::StatementLimits& limits);

}  // namespace engine

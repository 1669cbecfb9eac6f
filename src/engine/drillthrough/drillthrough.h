#pragma once

#include <memory>

#include "adomd/recordset.h"
#include "engine/mdx/syntax_tree.h"
#include "engine/storage/cube_file.h"

namespace engine {

// Without MAXROWS a drill-through returns at most this many rows, the first in fact order.
inline constexpr uint64_t kDefaultDrillthroughRows = 10000;
// No drill-through returns more rows than this; one that would is refused.
inline constexpr uint64_t kMaxDrillthroughRows = 1000000;

// The fact rows behind the cell the statement names, in fact order. The cube file is one
// partition, so FIRSTROWSET above 1 leaves no rows. Raises ProviderError for an unknown cube
// or member, a cube without drill-through and for MAXROWS 0.
std::shared_ptr<adomd::Recordset> ExecuteDrillthrough(const CubeFile& file,
                                                      const mdx::DrillthroughStatement& statement);

}  // namespace engine

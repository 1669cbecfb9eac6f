#pragma once

#include <memory>

#include "adomd/cellset_data.h"
#include "adomd/statement_limits.h"
#include "engine/mdx/syntax_tree.h"
#include "engine/storage/cube_file.h"

namespace engine {

// Evaluates a SELECT on a cube of the file: its axes, slicer and every cell. Raises
// EvaluationError (a adomd::ProviderError) naming what is wrong, and StatementStopped when
// the statement goes over its limits or is cancelled; a result of more cells than the limits
// allow is refused from the sizes of its axes, before any cell is computed. A cell whose
// calculation fails, such as a division by zero, carries the message instead of a value.
// Statements on one file may run on several threads at once: each keeps its own state.
std::shared_ptr<adomd::CellsetData> ExecuteSelect(const CubeFile& file,
                                                  const mdx::SelectStatement& select,
                                                  const adomd::StatementLimits& limits);

}  // namespace engine

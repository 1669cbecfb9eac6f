#pragma once

#include <memory>

#include "adomd/cellset_data.h"
#include "engine/mdx/syntax_tree.h"
#include "engine/storage/cube_file.h"

namespace engine {

// The most cells one statement may return; more is refused before any is computed.
inline constexpr int64_t kMaxCells = 10'000'000;

// Evaluates a SELECT on a cube of the file: its axes, slicer and every cell. Raises
// EvaluationError (a adomd::ProviderError) naming what is wrong; a cell whose calculation
// fails, such as a division by zero, carries the message instead of a value. Statements on
// one file may run on several threads at once: each keeps its own state.
std::shared_ptr<adomd::CellsetData> ExecuteSelect(const CubeFile& file,
                                                  const mdx::SelectStatement& select);

}  // namespace engine

#pragma once

#include <vector>

#include "engine/mdx/syntax_tree.h"
#include "engine/model/cube_data.h"

namespace engine {

// The stored measures a statement may read: those its names mention, anywhere, those the
// formulas of the cube's calculated measures it mentions mention, and the default measure;
// all of them when it names [Measures] itself (as [Measures].Members does). One scan of the
// facts aggregates them together; a measure reached otherwise (through StrToMember) is
// scanned on its own.
std::vector<int> StatementMeasures(
    const mdx::SelectStatement& select, const CubeData& cube,
    const std::vector<std::pair<int, const mdx::Expression*>>& cube_formulas);

}  // namespace engine

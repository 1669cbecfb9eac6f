#pragma once

#include <memory>

#include "adomd/cellset_data.h"
#include "engine/mdx/syntax_tree.h"
#include "engine/storage/cube_file.h"

namespace engine {

// Writes the cube the statement describes to the file its STORAGE names, as a cube file of
// one cube, replacing a file there but never the statement's own source file; a failure
// leaves no file behind. Returns the empty cell set the statement answers with. Raises
// ProviderError saying why the cube cannot be made or written.
// What CREATE GLOBAL CUBE answers: no axes and one empty cell.
std::shared_ptr<adomd::CellsetData> GlobalCubeAnswer();

std::shared_ptr<adomd::CellsetData> CreateGlobalCube(
    const CubeFile& file, const mdx::CreateGlobalCubeStatement& statement);

}  // namespace engine

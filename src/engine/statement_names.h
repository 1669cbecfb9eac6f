#pragma once

#include <string_view>

#include "engine/mdx/syntax_tree.h"
#include "engine/model/cube_data.h"
#include "engine/storage/cube_file.h"

namespace engine {

// The cube a statement names after FROM. The browser writes the cube's caption there, its
// "_" shown as blanks, so that spelling finds the cube too. Raises ProviderError naming the
// cube when the file has none of that name.
const CubeData& CubeNamedInStatement(const CubeFile& file, std::string_view name);

// Whether a name lies in [Measures].
bool IsMeasureName(const mdx::Identifier& name);

// The member a statement names; raises ProviderError naming it when the cube has none.
MemberRef MemberNamedInStatement(const CubeData& cube, const mdx::Identifier& name);

}  // namespace engine

#pragma once

#include "engine/mdx/syntax_tree.h"
#include "engine/model/cube_content.h"
#include "engine/model/cube_data.h"
#include "engine/statement_names.h"

namespace engine {

// The parts of the cube a CREATE GLOBAL CUBE statement describes, taken from its source
// cube: the named stored measures; the named dimensions, or single hierarchies of them, each
// restricted to its LEVEL list (the levels kept; none given keeps them all) and to its MEMBER
// list (the members kept with their ancestors and descendants); and the fact rows of the
// kept members, whose totals thus equal the source's under the same members. Raises
// ProviderError naming an unknown or unfit measure, dimension, level or member.
CubeContent GlobalCubeContent(const StatementNames& source,
                              const mdx::CreateGlobalCubeStatement& statement);

}  // namespace engine

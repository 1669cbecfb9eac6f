#pragma once

#include <string>
#include <vector>

#include "adomd/variant.h"
#include "engine/mdx/syntax_tree.h"
#include "engine/model/cube_data.h"
#include "engine/statement_names.h"

namespace engine {

// A column of a drill-through's rows: the caption of a row's member at a level, or a row's
// value of a stored measure.
struct DrillthroughColumn {
  std::string name;  // the level's or the measure's unique name
  LevelRef level;    // depth -1 for a measure
  int measure = -1;  // index into CubeData::Measures()

  adomd::Variant ValueAt(const CubeData& cube, uint64_t row) const;
};

// Every level below the all level of every hierarchy, then every stored measure but the
// distinct counts, whose rows keep only codes for their values.
std::vector<DrillthroughColumn> DefaultDrillthroughColumns(const CubeData& cube);

// The columns a RETURN clause names, in its order: levels and stored measures. Raises
// ProviderError for anything else.
std::vector<DrillthroughColumn> ReturnedDrillthroughColumns(
    const StatementNames& names, const std::vector<mdx::ExpressionPtr>& returned);

}  // namespace engine

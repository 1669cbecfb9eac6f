#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "engine/execution/query_scope.h"
#include "engine/mdx/syntax_tree.h"
#include "engine/model/cube_data.h"
#include "engine/storage/cube_file.h"

namespace engine {

// The cube a statement names after FROM: by its name, then without regard to case, then by
// its caption (the browser writes the name with blanks for underscores). Raises
// ProviderError naming the cube when the file has none of that name.
std::shared_ptr<const CubeData> CubeNamedInStatement(const CubeFile& file, std::string_view name);

// Whether a name lies in [Measures].
bool IsMeasureName(const mdx::Identifier& name);

// The members, levels and measures a DRILLTHROUGH or CREATE GLOBAL CUBE statement names,
// found as SELECT finds them (exact names first, then without regard to case; "&[key]"
// parts). Every lookup raises ProviderError naming what is not found or not of its kind.
class StatementNames {
 public:
  explicit StatementNames(std::shared_ptr<const CubeData> cube) : scope_(std::move(cube)) {}

  const CubeData& Cube() const { return scope_.Cube(); }
  MemberRef Member(const mdx::Identifier& name) const;
  LevelRef Level(const mdx::Identifier& name) const;
  // The index into CubeData::Measures() of a stored measure.
  int StoredMeasure(const mdx::Identifier& name) const;

 private:
  QueryScope scope_;
};

}  // namespace engine

/*
 * Resolves the names a statement gives outside SELECT: the cube after FROM, and members, levels
 * and stored measures through a QueryScope built on that cube. Each lookup resolves the identifier
 * to a QueryValue and checks its kind and hierarchy. It then turns the scope's hierarchy index
 * into dimension and hierarchy indexes through HierarchyRef. Anything of the wrong kind becomes a
 * ProviderError naming the identifier and the cube.
 */
#include "engine/statement_names.h"

#include <algorithm>

#include "adomd/provider_error.h"
#include "base/text.h"
#include "base/unique_name.h"

namespace engine {

namespace {

// Turns underscores into blanks, so the cube Sales_Detail matches a statement that writes Sales
// Detail.
std::string Caption(std::string name) {
  std::replace(name.begin(), name.end(), '_', ' ');
  return name;
}

}  // namespace

std::shared_ptr<const CubeData> CubeNamedInStatement(const CubeFile& file, std::string_view name) {
  // An exact match wins over any case-blind or caption match, even one from a cube earlier in the
  // file.
  for (const auto& cube : file.cubes)
    if (cube->Name() == name)
      return cube;
  for (const auto& cube : file.cubes)
    if (base::SameTextIgnoringCase(cube->Name(), name) || base::SameTextIgnoringCase(Caption(cube->Name()), name))
      return cube;
  throw adomd::ProviderError("The cube " + base::QuoteName(name) + " was not found in the catalog " +
                             file.catalog + ".");
}

bool IsMeasureName(const mdx::Identifier& name) {
  // Only the first part is checked, so [measures].[Profit] counts as a measure name; an identifier
  // with no parts does not.
  return !name.parts.empty() && base::SameTextIgnoringCase(name.parts.front().name, "Measures");
}

MemberRef StatementNames::Member(const mdx::Identifier& name) const {
  const QueryValue value = scope_.Resolve(name);
  const auto* member = std::get_if<QueryMember>(&value);
  // Measures and calculated members are refused, because a MemberRef can address only a stored
  // member of a dimension hierarchy.
  if (!member || member->hierarchy == QueryHierarchies::kMeasures || member->IsCalculated())
    throw adomd::ProviderError(name.UniqueName() + " is not a member of a dimension of the cube " +
                               base::QuoteName(Cube().Name()) + ".");
  const HierarchyRef ref = scope_.Hierarchies().Ref(member->hierarchy);
  return {ref.dimension, ref.hierarchy, member->id};
}

LevelRef StatementNames::Level(const mdx::Identifier& name) const {
  std::optional<QueryValue> value;
  // Resolve errors are swallowed so that an unknown name and a name that is not a level raise the
  // same "level not found" message.
  try {
    value = scope_.Resolve(name);
  } catch (const adomd::ProviderError&) {
  }
  const auto* level = value ? std::get_if<LevelValue>(&*value) : nullptr;
  if (!level || level->hierarchy == QueryHierarchies::kMeasures)
    throw adomd::ProviderError("The level " + name.UniqueName() + " was not found in the cube " +
                               base::QuoteName(Cube().Name()) + ".");
  const HierarchyRef ref = scope_.Hierarchies().Ref(level->hierarchy);
  return {ref.dimension, ref.hierarchy, level->depth};
}

int StatementNames::StoredMeasure(const mdx::Identifier& name) const {
  const QueryValue value = scope_.Resolve(name);
  const auto* member = std::get_if<QueryMember>(&value);
  if (!member || member->hierarchy != QueryHierarchies::kMeasures)
    throw adomd::ProviderError(name.UniqueName() + " is not a measure of the cube " +
                               base::QuoteName(Cube().Name()) + ".");
  // A calculated measure is refused separately so that the message says why it cannot be used.
  if (member->IsCalculated())
    throw adomd::ProviderError(
        "The measure " + name.UniqueName() +
        " is calculated: only stored measures are copied or drilled through.");
  return member->id;
}

}  // namespace engine

#include "engine/statement_names.h"

#include <algorithm>

#include "adomd/provider_error.h"
#include "engine/model/mdx_name.h"

namespace engine {

namespace {

std::string Caption(std::string name) {
  std::replace(name.begin(), name.end(), '_', ' ');
  return name;
}

}  // namespace

const CubeData& CubeNamedInStatement(const CubeFile& file, std::string_view name) {
  for (const auto& cube : file.cubes)
    if (cube->Name() == name)
      return *cube;
  for (const auto& cube : file.cubes)
    if (Caption(cube->Name()) == name)
      return *cube;
  throw adomd::ProviderError("The cube " + QuoteName(name) + " was not found in the catalog " +
                             file.catalog + ".");
}

bool IsMeasureName(const mdx::Identifier& name) {
  if (name.parts.empty())
    return false;
  std::string first = name.parts.front().name;
  std::transform(first.begin(), first.end(), first.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return first == "measures";
}

MemberRef MemberNamedInStatement(const CubeData& cube, const mdx::Identifier& name) {
  const std::string unique_name = name.UniqueName();
  if (const auto member = cube.FindMember(unique_name))
    return *member;
  throw adomd::ProviderError("The member " + unique_name + " does not exist in the cube " +
                             QuoteName(cube.Name()) + ".");
}

}  // namespace engine

#include "metadata/hierarchy_naming.h"

#include "metadata/schema_queries.h"

namespace {

// The dimension's hierarchy the unique name belongs to, or none.
std::shared_ptr<adomd::Hierarchy> HierarchyOfMember(const std::shared_ptr<adomd::CubeDef>& cube,
                                                    const std::string& dimension_key,
                                                    const std::string& unique_name) {
  if (!cube)
    return nullptr;
  const auto key = HierarchyKeyOf(unique_name);
  if (!key)
    return nullptr;
  const auto dimension = FindDimension(cube, dimension_key);
  if (!dimension)
    return nullptr;
  const auto hierarchies = dimension->GetHierarchies();
  if (hierarchies->Count() == 1)
    return hierarchies->Item(0);
  return FindHierarchy(dimension, *key);
}

}  // namespace

std::optional<std::string> HierarchyKeyOf(const std::string& unique_name) {
  const size_t open = unique_name.find('[');
  const size_t first_close = unique_name.find(']');
  if (open == std::string::npos || first_close == std::string::npos)
    return std::nullopt;
  const size_t second_close = unique_name.find(']', first_close + 1);
  const size_t end = second_close == std::string::npos ? first_close : second_close;
  if (end < open)
    return std::nullopt;
  return unique_name.substr(open, end - open + 1);
}

std::string HierarchyOf(const std::shared_ptr<adomd::CubeDef>& cube,
                        const std::string& dimension_key, const std::string& unique_name) {
  const auto hierarchy = HierarchyOfMember(cube, dimension_key, unique_name);
  return hierarchy ? hierarchy->UniqueName() : std::string();
}

std::string HierarchyCaptionOf(const std::shared_ptr<adomd::CubeDef>& cube,
                               const std::string& dimension_key, const std::string& unique_name) {
  if (dimension_key == "[Measures]")
    return "Measures";
  if (!cube || !HierarchyKeyOf(unique_name))
    return {};
  const auto dimension = FindDimension(cube, dimension_key);
  if (!dimension)
    return {};
  if (dimension->GetHierarchies()->Count() == 1)
    return dimension->Name();
  const auto hierarchy = HierarchyOfMember(cube, dimension_key, unique_name);
  return hierarchy ? hierarchy->Name() : std::string();
}

#include "metadata/hierarchy_naming.h"

#include "metadata/schema_queries.h"

namespace {

// The dimension a key names. Servers such as Mondrian name a dimension's second hierarchy
// [Time.Weekly] and start its members' names with that, so a key that is no dimension's name
// may be a hierarchy's, and then stands for the hierarchy's dimension.
std::shared_ptr<adomd::Dimension> DimensionOfKey(const std::shared_ptr<adomd::CubeDef>& cube,
                                                 const std::string& key) {
  if (auto dimension = FindDimension(cube, key))
    return dimension;
  const auto dimensions = cube->GetDimensions();
  for (int i = 0; i < dimensions->Count(); ++i)
    if (FindHierarchy(dimensions->Item(i), key))
      return dimensions->Item(i);
  return nullptr;
}

// The dimension's hierarchy the unique name belongs to, or none.
std::shared_ptr<adomd::Hierarchy> HierarchyOfMember(const std::shared_ptr<adomd::CubeDef>& cube,
                                                    const std::string& dimension_key,
                                                    const std::string& unique_name) {
  if (!cube)
    return nullptr;
  const auto key = HierarchyKeyOf(unique_name);
  if (!key)
    return nullptr;
  const auto dimension = DimensionOfKey(cube, dimension_key);
  if (!dimension)
    return nullptr;
  const auto hierarchies = dimension->GetHierarchies();
  if (hierarchies->Count() == 1)
    return hierarchies->Item(0);
  if (auto hierarchy = FindHierarchy(dimension, *key))
    return hierarchy;
  if (auto hierarchy = FindHierarchy(dimension, DimensionPartOf(unique_name)))
    return hierarchy;
  // A name without a hierarchy part, such as [Time].[1997], means the dimension's default
  // hierarchy, as in MDX; no hierarchy at all would make slicer member names invalid.
  return DefaultHierarchy(dimension);
}

}  // namespace

std::string DimensionPartOf(const std::string& unique_name) {
  const size_t open = unique_name.find('[');
  if (open == std::string::npos)
    return {};
  const size_t close = unique_name.find(']', open);
  if (close == std::string::npos)
    return {};
  return unique_name.substr(open, close - open + 1);
}

std::string DimensionNameOf(const std::string& unique_name) {
  const size_t open = unique_name.find('[');
  const size_t close = unique_name.find(']');
  if (open == std::string::npos || close == std::string::npos || close < open)
    return {};
  return unique_name.substr(open + 1, close - open - 1);
}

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
  const auto dimension = DimensionOfKey(cube, dimension_key);
  if (!dimension)
    return {};
  if (dimension->GetHierarchies()->Count() == 1)
    return dimension->Name();
  const auto hierarchy = HierarchyOfMember(cube, dimension_key, unique_name);
  return hierarchy ? hierarchy->Name() : std::string();
}

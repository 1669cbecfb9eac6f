/*
 * Collects, for the measures of a cube, the format string their values are shown in, keyed by each
 * measure's unique name. MeasureFormats walks the hierarchies, levels and members of the dimension
 * named [Measures], and FormatOf picks one member's format from its properties.
 */
#include "drillthrough/measure_formats.h"

namespace {

std::string FormatOf(const adomd::Member& measure) {
  const auto properties = measure.GetProperties();
  std::string fallback;
  // FORMAT_STRING with a value returns at once; DEFAULT_FORMAT_STRING is only the answer when no
  // such FORMAT_STRING appears, and the last one seen wins.
  for (int i = 0; i < properties->Count(); ++i) {
    const auto property = properties->Item(i);
    if (property->Name() == "FORMAT_STRING" && !property->Value().IsBlank())
      return property->Value().ToText();
    if (property->Name() == "DEFAULT_FORMAT_STRING" && !property->Value().IsBlank())
      fallback = property->Value().ToText();
  }
  return fallback;
}

}  // namespace

std::map<std::string, std::string> MeasureFormats(const adomd::CubeDef& cube) {
  std::map<std::string, std::string> formats;
  const auto dimensions = cube.GetDimensions();
  for (int d = 0; d < dimensions->Count(); ++d) {
    const auto dimension = dimensions->Item(d);
    if (dimension->UniqueName() != "[Measures]")
      continue;
    const auto hierarchies = dimension->GetHierarchies();
    for (int h = 0; h < hierarchies->Count(); ++h) {
      const auto levels = hierarchies->Item(h)->GetLevels();
      for (int l = 0; l < levels->Count(); ++l) {
        const auto members = levels->Item(l)->GetMembers();
        for (int m = 0; m < members->Count(); ++m)
          if (std::string format = FormatOf(*members->Item(m)); !format.empty())
            formats.emplace(members->Item(m)->UniqueName(), std::move(format));
      }
    }
  }
  return formats;
}

/*
 * Defines the syntax tree's out-of-line helpers: the unique-name text of an identifier, a
 * case-insensitive property lookup and axis names.
 */
#include "engine/mdx/syntax_tree.h"

#include <array>

#include "base/text.h"
#include "base/unique_name.h"

namespace engine::mdx {

std::string Identifier::UniqueName() const {
  std::string result;
  for (const NamePart& part : parts) {
    if (!result.empty())
      result += '.';
    // Key parts take "&" before the bracketed name, for example &[1997].
    if (part.style == NamePart::Style::kKey)
      result += '&';
    result += base::QuoteName(part.name);
  }
  return result;
}

const CalculationProperty* WithDefinition::FindProperty(std::string_view property_name) const {
  // If a property is given twice, the first one written is returned.
  for (const CalculationProperty& property : properties)
    if (base::SameTextIgnoringCase(property.name, property_name))
      return &property;
  return nullptr;
}

std::string AxisName(int ordinal) {
  static constexpr std::array<std::string_view, 5> kNames = {"COLUMNS", "ROWS", "PAGES", "SECTIONS",
                                                             "CHAPTERS"};
  // Negative ordinals and ordinals past 4 fall through, so 5 gives "AXIS(5)".
  if (ordinal >= 0 && ordinal < static_cast<int>(kNames.size()))
    return std::string(kNames[static_cast<size_t>(ordinal)]);
  return "AXIS(" + std::to_string(ordinal) + ")";
}

}  // namespace engine::mdx

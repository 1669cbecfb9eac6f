#pragma once

// Which hierarchy a member or entry belongs to, named from the open cube's definition.

#include <memory>
#include <optional>
#include <string>

#include "adomd/object_model.h"

// From the first "[" to the second "]" inclusive, or to the first "]" when there is no
// second: [Time].[Fiscal].[1997] gives [Time].[Fiscal]. Nothing without both brackets.
std::optional<std::string> HierarchyKeyOf(const std::string& unique_name);

// The hierarchy's unique name: the dimension's only hierarchy, or the one the member's
// hierarchy key names. Empty when the cube, the dimension or the hierarchy is not found.
std::string HierarchyOf(const std::shared_ptr<adomd::CubeDef>& cube,
                        const std::string& dimension_key, const std::string& unique_name);

// "Measures" for the measures; the dimension's name when it has one hierarchy, else the
// member's hierarchy's name. Empty when not found.
std::string HierarchyCaptionOf(const std::shared_ptr<adomd::CubeDef>& cube,
                               const std::string& dimension_key, const std::string& unique_name);

#pragma once

// Which hierarchy a member or entry belongs to, named from the open cube's definition.

#include <memory>
#include <optional>
#include <string>

#include "adomd/object_model.h"

// The dimension's part of a unique name as written: [Time] for [Time].[1997].[Q1]; empty
// when it has no closed bracketed part.
std::string DimensionPartOf(const std::string& unique_name);
// The dimension's name, without brackets and with "]]" read as "]".
std::string DimensionNameOf(const std::string& unique_name);

// The first two parts as written, or the first alone when there is no second:
// [Time].[Fiscal].[1997] gives [Time].[Fiscal]. Nothing without a closed bracketed part.
std::optional<std::string> HierarchyKeyOf(const std::string& unique_name);

// The hierarchy's unique name: the dimension's only hierarchy, the one the member's
// hierarchy key names, or else (a name without a hierarchy part) the dimension's default
// hierarchy.
// Empty when the cube, the dimension or the hierarchy is not found.
std::string HierarchyOf(const std::shared_ptr<adomd::CubeDef>& cube,
                        const std::string& dimension_key, const std::string& unique_name);

// "Measures" for the measures; the dimension's name when it has one hierarchy, else the
// member's hierarchy's name. Empty when not found.
std::string HierarchyCaptionOf(const std::shared_ptr<adomd::CubeDef>& cube,
                               const std::string& dimension_key, const std::string& unique_name);

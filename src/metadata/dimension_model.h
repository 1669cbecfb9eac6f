#pragma once

// Builds the dimension model (TDimension) of a dimension or hierarchy of the open cube: a
// record for each hierarchy's first level followed by all its members, depth first.

#include <memory>
#include <string>

#include "adomd/object_model.h"
#include "metadata/cube_dimension.h"

// DIMENSION_TYPE of the dimension; 4 for none or when it has no such property.
int ReadDimensionType(const std::shared_ptr<adomd::Dimension>& dimension);

// The model of the dimension with that Name; none without a cube or such a dimension.
std::unique_ptr<TDimension> BuildDimensionModel(const std::shared_ptr<adomd::CubeDef>& cube,
                                                const std::string& name);
// The model of that one hierarchy, its dimension found by the name inside the first brackets.
std::unique_ptr<TDimension> BuildHierarchyModel(const std::shared_ptr<adomd::CubeDef>& cube,
                                                const std::string& hierarchy_unique_name);
// Appends a record per member and, before the next member, its descendants.
void AddMemberTree(TDimension& model, const std::shared_ptr<adomd::Members>& members);

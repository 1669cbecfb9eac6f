#pragma once

// Stateless questions about the open cube, answered from the object model's collections and
// provider properties. Property names and unique names are compared exactly. Without a cube,
// dimension, hierarchy or level (none is open) every question has its empty answer.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adomd/object_model.h"

using TNameList = std::vector<std::string>;

// The text of the first property of that name; empty when none. A property that cannot be
// read is passed over.
std::string PropertyValue(const std::shared_ptr<adomd::Properties>& properties,
                          const std::string& name);

// The dimensions' unique names, or those of each hierarchy of a dimension with several,
// without the measures. Nothing when the provider fails.
std::optional<TNameList> ListBrowsableHierarchies(const std::shared_ptr<adomd::CubeDef>& cube);
// Every measure's unique name without the leading "[Measures].".
std::optional<TNameList> ListMeasureNames(const std::shared_ptr<adomd::CubeDef>& cube);
// As ListMeasureNames, without the calculated measures.
std::optional<TNameList> ListStoredMeasureNames(const std::shared_ptr<adomd::CubeDef>& cube);
// "name AS [expression]" per calculated measure, the expression without "[Measures].",
// "[" and "]".
std::optional<TNameList> ListCalculatedMeasureDefinitions(
    const std::shared_ptr<adomd::CubeDef>& cube);

std::shared_ptr<adomd::Dimension> FindDimension(const std::shared_ptr<adomd::CubeDef>& cube,
                                                const std::string& unique_name);
// The dimension of that Name (not its unique name).
std::shared_ptr<adomd::Dimension> FindDimensionByName(const std::shared_ptr<adomd::CubeDef>& cube,
                                                      const std::string& name);
// LAST_DATA_UPDATE of the cube.
std::string CubeLastDataUpdate(const std::shared_ptr<adomd::CubeDef>& cube);
// IS_DRILLTHROUGH_ENABLED; false when missing or unreadable.
bool IsDrillthroughEnabled(const std::shared_ptr<adomd::CubeDef>& cube);

// The hierarchy DEFAULT_HIERARCHY names, or none when that is blank or names none.
std::shared_ptr<adomd::Hierarchy> DefaultHierarchy(
    const std::shared_ptr<adomd::Dimension>& dimension);
std::shared_ptr<adomd::Hierarchy> FindHierarchy(const std::shared_ptr<adomd::Dimension>& dimension,
                                                const std::string& unique_name);
// DIMENSION_TYPE is 1.
bool IsTimeDimension(const std::shared_ptr<adomd::Dimension>& dimension);
// HIERARCHY_CARDINALITY; 0 when it cannot be read.
int ReadHierarchyCardinality(const std::shared_ptr<adomd::Hierarchy>& hierarchy);
std::string ReadHierarchyDisplayFolder(const std::shared_ptr<adomd::Properties>& properties);
// The first level, in level order, with a member of that unique name; none when no level has.
std::shared_ptr<adomd::Level> FindLevelOfMember(const std::shared_ptr<adomd::Hierarchy>& hierarchy,
                                                const std::string& member_unique_name);

// LEVEL_CARDINALITY; 0 on any failure.
int ReadLevelCardinality(const std::shared_ptr<adomd::Level>& level);
std::string ReadLevelCardinalityText(const std::shared_ptr<adomd::Level>& level);
std::optional<adomd::Property> LevelTypeProperty(const std::shared_ptr<adomd::Level>& level);
// LEVEL_TYPE is 1.
bool IsAllLevel(const std::shared_ptr<adomd::Level>& level);
// EXPRESSION of the member; empty when none or unreadable.
std::string MemberExpression(const std::shared_ptr<adomd::Member>& member);
bool IsCalculatedMember(const std::shared_ptr<adomd::Member>& member);
// Begins with "[Measures].[" or is "[Measures]".
bool IsMeasureName(const std::string& text);

enum TTimeLevelKind : uint8_t { tlYear = 0, tlQuarter = 1, tlMonth = 2, tlWeek = 3 };

// LEVEL_TYPE is one of the values that count for the kind.
bool IsTimeLevelOfKind(const std::shared_ptr<adomd::Level>& level, int kind);
// The hierarchy's first level of that kind, or none.
std::shared_ptr<adomd::Level> TimeLevel(const std::shared_ptr<adomd::Hierarchy>& hierarchy,
                                        int kind);
std::shared_ptr<adomd::Level> DefaultTimeLevel(const std::shared_ptr<adomd::Dimension>& dimension,
                                               int kind);

// A name the user may give a calculated measure: a letter first, at most 50 characters, none
// of the characters MDX gives a meaning.
bool IsValidObjectName(const std::string& text);

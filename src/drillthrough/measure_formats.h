#pragma once

#include <map>
#include <string>

#include "adomd/object_model.h"

// The FORMAT_STRING of every measure of a cube that has one, by the measure's unique name
// ("[Measures].[Unit Sales]"), as the drill-through's measure columns are named. A server
// that lists only DEFAULT_FORMAT_STRING (MDSCHEMA_MEASURES) is read through that.
std::map<std::string, std::string> MeasureFormats(const adomd::CubeDef& cube);

#pragma once

#include <memory>

#include "adomd/object_model.h"

// A cube offered by the connection wizard's cube list: one line, one cube.
struct TCubeDef {
  std::shared_ptr<adomd::CubeDef> CubeDef;
};

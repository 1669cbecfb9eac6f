#pragma once

#include "metadata/dimension_object.h"

// Places what the user dragged or chose on rows (1) or columns (2) as one user action. A level
// estimated at more than 500 members, or a hierarchy whose second and last level has that
// many, is placed only after the user accepts the volume warning. False when nothing was
// placed.
bool AddToAxis(TDimensionObject* object, int axis);

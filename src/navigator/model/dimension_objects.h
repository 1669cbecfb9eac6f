#pragma once

// The drag and add payloads the navigator makes for a dimension header, and the set each
// payload places on an axis.

#include <memory>
#include <string>

#include "adomd/object_model.h"
#include "metadata/dimension_object.h"

enum THeaderGesture {
  // A drag, or "Add To" with no tree node under the pointer.
  hgDrag = 0,
  hgDoubleClick = 1,
};

// The okDimension payload for a gesture on a dimension's header. For a drag: the dimension's
// own unique name when it has one hierarchy, else its default hierarchy's (the dimension's
// when it has none); for a double-click: the default hierarchy's, or the dimension's.
std::unique_ptr<TDimensionObject> HeaderObject(const std::shared_ptr<adomd::Dimension>& dimension,
                                               THeaderGesture gesture);

#pragma once

#include <QMimeData>

#include <utility>

#include "metadata/dimension_object.h"

// The MIME type of a drag from the navigator or the grid; other programs see the dragged
// object's unique name as its data.
inline constexpr const char* kDragObjectMimeType = "application/x-hexvane-drag-object";

// The MIME data of a drag from the navigator or the grid: it carries its own copy of what is
// dragged, so a drop never reads an object that a rebuilt tree or grid has freed meanwhile.
class TDragPayload : public QMimeData {
 public:
  explicit TDragPayload(TDimensionObject object);

  const TDimensionObject& Object() const { return object_; }
  // What the drag carries; none for a drag from another program.
  static const TDimensionObject* Of(const QMimeData* data);
  // True the first time a target refuses the drag: a refusal is told once per drag, not at
  // every move over the target.
  bool FirstRefusal() const { return !std::exchange(refused_, true); }

 private:
  TDimensionObject object_;
  mutable bool refused_ = false;
};

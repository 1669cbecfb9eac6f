/*
 * Keeps its own copy of the dragged object, publishes that object's unique name as the MIME data,
 * and Of recovers the copy from a payload.
 */
#include "dialogs/drag_payload.h"

#include <utility>

TDragPayload::TDragPayload(TDimensionObject object) : object_(std::move(object)) {
  setData(kDragObjectMimeType, QByteArray::fromStdString(object_.UniqueName));
}

const TDimensionObject* TDragPayload::Of(const QMimeData* data) {
  const auto* payload = dynamic_cast<const TDragPayload*>(data);
  return payload ? &payload->object_ : nullptr;
}

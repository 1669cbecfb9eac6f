/*
 * Handles drag and drop for the navigator. PressForDrag records the pressed object, BeginDrag
 * wraps it in a TDragPayload and runs a move drag, and AcceptedPayload and the drop handlers
 * decide what a drop does. A drop on the dimensions area takes the dropped hierarchy off the grid
 * axes, while grid-header payloads from the Measures dimension are refused.
 */
#include "navigator/main_left_menu.h"

#include <QDrag>

#include "config/user_interface.h"
#include "dialogs/drag_payload.h"
#include "display/display_manager.h"
#include "metadata/hierarchy_naming.h"
#include "navigator/model/dimension_objects.h"

namespace {

constexpr const char* kMeasureDragMessage =
    "You cannot remove a Measure with this method. \r\rYou can select and unselect Measures "
    "from the Grid Menu. \r\rAlternatively you can double click Measures from the Grid View and "
    "select from the Members Popup Window.";

}  // namespace

void TfrmMainLeftMenuWithFilter::PressForDrag(QWidget* source, const TDimensionObject* object,
                                              const QPoint& global_point) {
  // An earlier pending drag is dropped even when this press is rejected, so a press during the
  // quiet period or while busy starts nothing.
  pending_drag_.reset();
  if (quiet_period_ || busy_ || !object || !gDisplayManager)
    return;
  pending_drag_ = *object;
  drag_source_ = source;
  drag_start_ = global_point;
}

std::unique_ptr<QMimeData> TfrmMainLeftMenuWithFilter::DragData() const {
  if (!pending_drag_)
    return nullptr;
  return std::make_unique<TDragPayload>(*pending_drag_);
}

// The pending object is used up before the drag runs. The QDrag takes ownership of the mime data,
// and exec blocks until the drop or cancel.
void TfrmMainLeftMenuWithFilter::BeginDrag(QWidget* source) {
  std::unique_ptr<QMimeData> data = DragData();
  pending_drag_.reset();
  if (!data)
    return;
  auto* drag = new QDrag(source);
  drag->setMimeData(data.release());
  drag->exec(Qt::MoveAction);
}

std::unique_ptr<TDimensionObject> TfrmMainLeftMenuWithFilter::HeaderObjectOf(
    const QLabel* caption, THeaderGesture gesture) const {
  return HeaderObject(
      gDisplayManager->FindDimensionByName(caption->text().trimmed().toStdString()), gesture);
}

// Active payloads outside the Measures dimension pass. Measures payloads are refused, and the
// message appears only on the payload's first refusal. layout_in_progress_ is held while the
// message is open, so a nested check returns false without showing it again.
bool TfrmMainLeftMenuWithFilter::PassesGridRule(const QMimeData* data) {
  const TDimensionObject* payload = TDragPayload::Of(data);
  if (!payload || !payload->Active)
    return false;
  if (DimensionNameOf(payload->UniqueName) != "Measures")
    return true;
  // Told once for the drag, not again at every move over the navigator.
  if (layout_in_progress_ || !static_cast<const TDragPayload*>(data)->FirstRefusal())
    return false;
  layout_in_progress_ = true;
  if (gUserInterface)
    gUserInterface->ShowInformation(kMeasureDragMessage);
  layout_in_progress_ = false;
  return false;
}

const TDimensionObject* TfrmMainLeftMenuWithFilter::AcceptedPayload(const QMimeData* data) {
  const TDimensionObject* payload = TDragPayload::Of(data);
  if (!payload || !gDisplayManager)
    return nullptr;
  // The navigator's own payloads come from its trees and dimension headers.
  if (payload->Kind == okGridHeader && !PassesGridRule(data))
    return nullptr;
  return payload;
}

void TfrmMainLeftMenuWithFilter::ipDimensionsDragDrop(const TDimensionObject& payload,
                                                      QWidget* target) {
  // A level dragged from a tree and dropped onto any tree (the target or one of its ancestors is a
  // QTreeWidget) is ignored.
  const bool from_tree = payload.Kind == okLevel;
  for (QWidget* up = target; from_tree && up; up = up->parentWidget())
    if (qobject_cast<QTreeWidget*>(up))
      return;
  std::string name = payload.UniqueName;
  // A cell dragged back from the grid takes its whole hierarchy off the display, be it the
  // hierarchy's label or one of its members.
  if (payload.Kind == okGridHeader)
    name = gDisplayManager->HierarchyOf(DimensionPartOf(name), name);
  Action([&] { gDisplayManager->RemoveFromAxes(name, cmUserAction, tpReset); });
}

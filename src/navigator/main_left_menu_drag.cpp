#include "navigator/main_left_menu.h"

#include <QDrag>
#include <QMimeData>

#include "config/user_interface.h"
#include "display/display_manager.h"
#include "display/windows/grid_display_form.h"
#include "metadata/hierarchy_naming.h"

namespace {

constexpr const char* kMeasureDragMessage =
    "You cannot remove a Measure with this method. \r\rYou can select and unselect Measures "
    "from the Grid Menu. \r\rAlternatively you can double click Measures from the Grid View and "
    "select from the Members Popup Window.";

}  // namespace

void TfrmMainLeftMenuWithFilter::PressForDrag(QWidget* source, TDimensionObject* object,
                                              const QPoint& global_point) {
  drag_pending_ = false;
  if (quiet_period_ || busy_ || !object || !gDisplayManager)
    return;
  gDisplayManager->DragObject = object;
  drag_source_ = source;
  drag_start_ = global_point;
  drag_pending_ = true;
}

void TfrmMainLeftMenuWithFilter::BeginDrag(QWidget* source) {
  drag_pending_ = false;
  if (!gDisplayManager || !gDisplayManager->DragObject)
    return;
  auto* drag = new QDrag(source);
  auto* data = new QMimeData;
  data->setData(kDragObjectMimeType,
                QByteArray::fromStdString(gDisplayManager->DragObject->UniqueName));
  drag->setMimeData(data);
  drag->exec(Qt::MoveAction);
  // The payload belongs to a tree node or to this navigator: nobody may keep pointing at it.
  ClearDragObject();
}

TDimensionObject* TfrmMainLeftMenuWithFilter::NewHeaderObject(const QLabel* caption,
                                                              THeaderGesture gesture) {
  return ReplaceHeaderObject(HeaderObject(
      gDisplayManager->FindDimensionByName(caption->text().trimmed().toStdString()), gesture));
}

TDimensionObject* TfrmMainLeftMenuWithFilter::ReplaceHeaderObject(
    std::unique_ptr<TDimensionObject> object) {
  if (gDisplayManager && header_object_ && gDisplayManager->DragObject == header_object_.get())
    gDisplayManager->DragObject = nullptr;
  header_object_ = std::move(object);
  return header_object_.get();
}

void TfrmMainLeftMenuWithFilter::ClearDragObject() {
  if (!gDisplayManager || !gDisplayManager->DragObject)
    return;
  if (gDisplayManager->DragObject->Kind != okGridHeader)
    gDisplayManager->DragObject = nullptr;
}

bool TfrmMainLeftMenuWithFilter::PassesGridRule() {
  TDimensionObject* payload = gDisplayManager ? gDisplayManager->DragObject : nullptr;
  if (!payload || payload->Kind != okGridHeader || !payload->Active)
    return false;
  if (DimensionNameOf(payload->UniqueName) == "Measures") {
    if (layout_in_progress_)
      return false;
    layout_in_progress_ = true;
    if (gUserInterface)
      gUserInterface->ShowInformation(kMeasureDragMessage);
    gDisplayManager->DragObject = nullptr;
    layout_in_progress_ = false;
    return false;
  }
  return true;
}

bool TfrmMainLeftMenuWithFilter::AcceptsDrag() {
  const TDimensionObject* payload = gDisplayManager ? gDisplayManager->DragObject : nullptr;
  if (!payload)
    return false;
  // The navigator's own payloads come from its trees and dimension headers.
  return payload->Kind == okGridHeader ? PassesGridRule() : true;
}

void TfrmMainLeftMenuWithFilter::ipDimensionsDragDrop(QWidget* target) {
  if (!gDisplayManager || !gDisplayManager->DragObject)
    return;
  const bool from_tree = gDisplayManager->DragObject->Kind == okLevel;
  for (QWidget* up = target; from_tree && up; up = up->parentWidget())
    if (qobject_cast<QTreeWidget*>(up))
      return;
  std::string name = gDisplayManager->DragObject->UniqueName;
  // A cell dragged back from the grid takes its whole hierarchy off the display, be it the
  // hierarchy's label or one of its members.
  if (gDisplayManager->DragObject->Kind == okGridHeader)
    name = gDisplayManager->HierarchyOf(DimensionPartOf(name), name);
  gDisplayManager->DragObject = nullptr;
  Action([&] { gDisplayManager->RemoveFromAxes(name, true, true); });
}

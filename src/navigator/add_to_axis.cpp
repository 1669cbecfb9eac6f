/*
 * Checks the object and the display manager, asks the user to confirm a large volume, then
 * resolves the object's axis set, marks the object active and adds that set to the axis.
 */
#include "navigator/add_to_axis.h"

#include "dialogs/high_volume_warning.h"
#include "display/display_manager.h"
#include "navigator/model/dimension_objects.h"

namespace {

constexpr int kWarnAbove = 500;

}  // namespace

bool AddToAxis(TDimensionObject* object, int axis) {
  if (!object || !gDisplayManager)
    return false;
  if ((object->EstimatedCount > kWarnAbove || gDisplayManager->IsLargeSecondLevel(*object)) &&
      !ConfirmHighVolume())
    return false;
  const std::string set = AxisSetOf(*object);
  if (set.empty())
    return false;
  object->Active = true;
  return gDisplayManager->AddSetToAxis(set, axis, true, -1);
}

/*
 * Makes the payload for a gesture on a dimension header. It chooses a hierarchy, a unique name and
 * an estimated member count from the dimension's hierarchies, and the gesture decides which.
 */
#include "navigator/model/dimension_objects.h"

#include "metadata/schema_queries.h"

std::unique_ptr<TDimensionObject> HeaderObject(const std::shared_ptr<adomd::Dimension>& dimension,
                                               THeaderGesture gesture) {
  if (!dimension)
    return nullptr;
  auto object = std::make_unique<TDimensionObject>();
  object->Dimension = dimension;
  object->Kind = okDimension;
  object->Position = -1;
  object->Active = true;
  const auto hierarchies = dimension->GetHierarchies();
  const bool single = hierarchies->Count() == 1;
  // A drag on a dimension with a single hierarchy uses that hierarchy, and the payload carries the
  // dimension's own unique name.
  const auto main =
      single && gesture == hgDrag ? hierarchies->Item(0) : DefaultHierarchy(dimension);
  object->Hierarchy = main;
  object->UniqueName =
      main && !(single && gesture == hgDrag) ? main->UniqueName() : dimension->UniqueName();
  // The count comes from the first level; a double-click always counts the default hierarchy's
  // first level. With no such level, EstimatedCount is left as is.
  std::shared_ptr<adomd::Hierarchy> counted = single ? hierarchies->Item(0) : main;
  if (gesture == hgDoubleClick)
    counted = DefaultHierarchy(dimension);
  if (counted && counted->GetLevels()->Count() > 0)
    object->EstimatedCount = ReadLevelCardinality(counted->GetLevels()->Item(0));
  return object;
}

/*
 * Builds the object-model views of one cube from its CubeData: its properties, its dimensions and
 * its named-set definitions. Each call makes new handles. Every EngineDimension holds an
 * EngineObjectRef that shares ownership of the cube, so it stays usable after this object is gone.
 */
#include "engine/objects/engine_cube_def.h"

#include "engine/objects/engine_dimension.h"

namespace engine {

std::shared_ptr<adomd::Properties> EngineCubeDef::GetProperties() const {
  PropertyList list;
  list.Add("CUBE_NAME", cube_->Name())
      .Add("CUBE_CAPTION", cube_->Caption())
      .Add("CUBE_TYPE", "CUBE")
      .Add("DESCRIPTION", cube_->Description())
      .Add("LAST_DATA_UPDATE", cube_->LastDataUpdate())
      .Add("IS_DRILLTHROUGH_ENABLED", cube_->DrillthroughEnabled());
  return list.Collection();
}

std::shared_ptr<adomd::Dimensions> EngineCubeDef::GetDimensions() const {
  auto dimensions = std::make_shared<adomd::VectorCollection<adomd::Dimension>>();
  // The measures take the first slot, so collection position 0 is [Measures] and cube dimension d
  // sits at d + 1.
  dimensions->Add(std::make_shared<EngineDimension>(EngineObjectRef{cube_, kMeasuresDimension, 0}));
  for (int d = 0; d < static_cast<int>(cube_->Dimensions().size()); ++d)
    dimensions->Add(std::make_shared<EngineDimension>(EngineObjectRef{cube_, d, 0}));
  return dimensions;
}

std::vector<adomd::NamedSetDef> EngineCubeDef::NamedSets() const {
  std::vector<adomd::NamedSetDef> sets;
  // A named set without a caption reports its name as the caption.
  for (const NamedSetContent& set : cube_->NamedSets())
    sets.push_back({set.name, set.caption.empty() ? set.name : set.caption, set.expression});
  return sets;
}

}  // namespace engine

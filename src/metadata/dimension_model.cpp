/*
 * Turns one dimension, or one hierarchy of it, into a flat TDimension list. NewModel finds the
 * dimension by Name and fills the model's header fields. BuildDimensionModel and
 * BuildHierarchyModel then append, for each hierarchy they take, a record for its first level and
 * then its members through AddMemberTree. Record indexes therefore follow tree order, and the
 * measures hierarchy gets no level record.
 */
#include "metadata/dimension_model.h"

#include <exception>
#include <utility>

#include "metadata/hierarchy_naming.h"
#include "metadata/schema_queries.h"

namespace {

// A new model of the dimension of that Name, with the dimension; none when not found.
std::pair<std::unique_ptr<TDimension>, std::shared_ptr<adomd::Dimension>> NewModel(
    const std::shared_ptr<adomd::CubeDef>& cube, const std::string& name) {
  // Matched by Name, not by unique name; the empty pair makes both builders return null.
  const auto dimension = FindDimensionByName(cube, name);
  if (!dimension)
    return {};
  auto model = std::make_unique<TDimension>();
  model->Name = name;
  model->DimensionType = ReadDimensionType(dimension);
  model->UniqueName = dimension->UniqueName();
  return {std::move(model), dimension};
}

void AddLevelRecord(TDimension& model, const std::shared_ptr<adomd::Level>& level) {
  auto record = std::make_unique<TDimensionMember>();
  record->Caption = level->Caption();
  record->LevelDepth = level->Depth();
  record->UniqueName = level->UniqueName();
  model.AddMember(std::move(record));
}

std::unique_ptr<TDimensionMember> MemberRecord(const std::shared_ptr<adomd::Member>& member) {
  auto record = std::make_unique<TDimensionMember>();
  record->Caption = member->Caption();
  record->LevelDepth = member->LevelDepth();
  record->UniqueName = member->UniqueName();
  return record;
}

}  // namespace

int ReadDimensionType(const std::shared_ptr<adomd::Dimension>& dimension) {
  if (!dimension)
    return TDimension::kUnknownDimensionType;
  const auto properties = dimension->GetProperties();
  for (int i = 0; i < properties->Count(); ++i) {
    const auto property = properties->Item(i);
    if (property->Name() != "DIMENSION_TYPE")
      continue;
    // Only the first DIMENSION_TYPE property counts: a value that will not convert gives 4 at
    // once, and later properties are not looked at.
    try {
      return static_cast<int>(property->Value().ToInteger());
    } catch (const std::exception&) {
      return TDimension::kUnknownDimensionType;
    }
  }
  return TDimension::kUnknownDimensionType;
}

std::unique_ptr<TDimension> BuildDimensionModel(const std::shared_ptr<adomd::CubeDef>& cube,
                                                const std::string& name) {
  auto [model, dimension] = NewModel(cube, name);
  if (!model)
    return nullptr;
  const auto hierarchies = dimension->GetHierarchies();
  for (int i = 0; i < hierarchies->Count(); ++i) {
    const auto hierarchy = hierarchies->Item(i);
    // The first level's members are the roots of the member tree.
    const auto level = hierarchy->GetLevels()->Item(0);
    if (hierarchy->UniqueName() != "[Measures]") {
      // Set again for each hierarchy, so it ends holding the last hierarchy's value.
      model->IsMeasures = false;
      AddLevelRecord(*model, level);
      AddMemberTree(*model, level->GetMembers());
      continue;
    }
    // Measures are taken flat: only the first level's members, with no level record and no
    // children.
    model->IsMeasures = true;
    const auto measures = level->GetMembers();
    for (int j = 0; j < measures->Count(); ++j)
      model->AddMember(MemberRecord(measures->Item(j)));
  }
  return model;
}

std::unique_ptr<TDimension> BuildHierarchyModel(const std::shared_ptr<adomd::CubeDef>& cube,
                                                const std::string& hierarchy_unique_name) {
  // "[Time].[Fiscal]" gives the dimension Name "Time"; the hierarchy itself is then matched by its
  // full unique name.
  auto [model, dimension] = NewModel(cube, DimensionNameOf(hierarchy_unique_name));
  if (!model)
    return nullptr;
  const auto hierarchies = dimension->GetHierarchies();
  for (int i = 0; i < hierarchies->Count(); ++i) {
    const auto hierarchy = hierarchies->Item(i);
    if (hierarchy->UniqueName() != hierarchy_unique_name)
      continue;
    model->IsMeasures = hierarchy_unique_name == "[Measures]";
    const auto level = hierarchy->GetLevels()->Item(0);
    // Unlike BuildDimensionModel, the measures here keep their children through AddMemberTree.
    if (!model->IsMeasures)
      AddLevelRecord(*model, level);
    AddMemberTree(*model, level->GetMembers());
  }
  return model;
}

void AddMemberTree(TDimension& model, const std::shared_ptr<adomd::Members>& members) {
  for (int i = 0; i < members->Count(); ++i) {
    const auto member = members->Item(i);
    model.AddMember(MemberRecord(member));
    // Recursing before the next sibling gives pre-order, for example [1997], [1997].[Q1], its
    // months, then [1997].[Q2].
    if (member->ChildCount() > 0)
      AddMemberTree(model, member->Children());
  }
}

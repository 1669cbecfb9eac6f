#include "metadata/dimension_model.h"

#include <exception>

namespace {

std::shared_ptr<adomd::Dimension> FindDimensionByName(const std::shared_ptr<adomd::CubeDef>& cube,
                                                      const std::string& name) {
  if (!cube)
    return nullptr;
  const auto dimensions = cube->GetDimensions();
  for (int i = 0; i < dimensions->Count(); ++i)
    if (dimensions->Item(i)->Name() == name)
      return dimensions->Item(i);
  return nullptr;
}

std::unique_ptr<TDimension> NewModel(const std::string& name,
                                     const std::shared_ptr<adomd::Dimension>& dimension) {
  auto model = std::make_unique<TDimension>();
  model->Name = name;
  model->DimensionType = ReadDimensionType(dimension);
  model->UniqueName = dimension->UniqueName();
  return model;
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

// The text between the first "[" and the first "]".
std::string NameInFirstBrackets(const std::string& unique_name) {
  const size_t open = unique_name.find('[');
  const size_t close = unique_name.find(']');
  if (open == std::string::npos || close == std::string::npos || close < open)
    return {};
  return unique_name.substr(open + 1, close - open - 1);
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
  const auto dimension = FindDimensionByName(cube, name);
  if (!dimension)
    return nullptr;
  auto model = NewModel(name, dimension);
  const auto hierarchies = dimension->GetHierarchies();
  for (int i = 0; i < hierarchies->Count(); ++i) {
    const auto hierarchy = hierarchies->Item(i);
    const auto level = hierarchy->GetLevels()->Item(0);
    if (hierarchy->UniqueName() != "[Measures]") {
      model->IsMeasures = false;
      AddLevelRecord(*model, level);
      AddMemberTree(*model, level->GetMembers());
      continue;
    }
    model->IsMeasures = true;
    const auto measures = level->GetMembers();
    for (int j = 0; j < measures->Count(); ++j)
      model->AddMember(MemberRecord(measures->Item(j)));
  }
  return model;
}

std::unique_ptr<TDimension> BuildHierarchyModel(const std::shared_ptr<adomd::CubeDef>& cube,
                                                const std::string& hierarchy_unique_name) {
  const std::string name = NameInFirstBrackets(hierarchy_unique_name);
  const auto dimension = FindDimensionByName(cube, name);
  if (!dimension)
    return nullptr;
  auto model = NewModel(name, dimension);
  const auto hierarchies = dimension->GetHierarchies();
  for (int i = 0; i < hierarchies->Count(); ++i) {
    const auto hierarchy = hierarchies->Item(i);
    if (hierarchy->UniqueName() != hierarchy_unique_name)
      continue;
    model->IsMeasures = hierarchy_unique_name == "[Measures]";
    const auto level = hierarchy->GetLevels()->Item(0);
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
    if (member->ChildCount() > 0)
      AddMemberTree(model, member->Children());
  }
}

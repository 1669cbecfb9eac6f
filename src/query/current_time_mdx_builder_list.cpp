/*
 * Holds one relative-time builder per hierarchy and answers the query writer's questions per axis.
 * A builder's index is passed as n to its MEMBER and SET definitions, so both are numbered alike,
 * and removing a builder renumbers every later one. The Placed marks are shared state for writing
 * an axis. ClearPlaced resets them, AxisNamesFor marks the builder it names, and UnplacedOnAxis
 * returns and marks those still unmarked.
 */
#include "query/current_time_mdx_builder_list.h"

void TCurrentTimeMDXBuilderList::Store(Builder builder) {
  for (auto& item : items_)
    if (item->Hierarchy == builder->Hierarchy) {
      // Replacing in place keeps the builder's index, and with it the number in its set names.
      item = std::move(builder);
      return;
    }
  items_.push_back(std::move(builder));
}

void TCurrentTimeMDXBuilderList::CopyFrom(const TCurrentTimeMDXBuilderList& other) {
  if (&other == this)
    return;
  Clear();
  for (const auto& source : other.items_) {
    auto copy = std::make_shared<TCurrentTimeMDXBuilder>(source->Dimension);
    copy->Axis = source->Axis;
    copy->Periods = source->Periods;
    // This runs again because the constructor took the dimension's default hierarchy, which may
    // differ from the source's; Placed stays false.
    copy->SetTimeHierarchy(source->Hierarchy);
    items_.push_back(std::move(copy));
  }
}

TCurrentTimeMDXBuilderList::Builder TCurrentTimeMDXBuilderList::Find(
    const std::string& hierarchy) const {
  for (const auto& item : items_)
    if (item->Hierarchy == hierarchy)
      return item;
  return nullptr;
}

TCurrentTimeMDXBuilderList::Builder TCurrentTimeMDXBuilderList::FindOrCreate(
    const std::string& hierarchy, const std::shared_ptr<adomd::Dimension>& dimension) const {
  if (auto found = Find(hierarchy))
    return found;
  auto builder = std::make_shared<TCurrentTimeMDXBuilder>(dimension);
  builder->SetTimeHierarchy(hierarchy);
  builder->Axis = acRows;
  // The caller must Store this builder for it to enter the list.
  return builder;
}

std::string TCurrentTimeMDXBuilderList::AxisNamesFor(const std::string& hierarchy, TAxisCode axis) {
  for (const auto& item : items_)
    if (item->Hierarchy == hierarchy && item->Axis == axis) {
      item->Placed = true;
      return item->MemberNameList();
    }
  return {};
}

std::vector<std::string> TCurrentTimeMDXBuilderList::NamesOnAxis(TAxisCode axis) const {
  std::vector<std::string> names;
  for (const auto& item : items_)
    if (item->Axis == axis)
      for (auto& name : item->MemberNames())
        names.push_back(std::move(name));
  return names;
}

std::string TCurrentTimeMDXBuilderList::AllMemberDefinitions() const {
  std::string text;
  // Passing the index as n matches the set numbers that AllSetDefinitions writes for the same
  // builder.
  for (int n = 0; n < Count(); ++n)
    text += items_[static_cast<size_t>(n)]->MemberDefinitions(n);
  return text;
}

std::string TCurrentTimeMDXBuilderList::AllSetDefinitions() const {
  std::string text;
  for (int n = 0; n < Count(); ++n)
    text += items_[static_cast<size_t>(n)]->SetDefinitions(n);
  return text;
}

std::vector<TCurrentTimeMDXBuilderList::Builder> TCurrentTimeMDXBuilderList::UnplacedOnAxis(
    TAxisCode axis) {
  std::vector<Builder> unplaced;
  for (const auto& item : items_)
    if (item->Axis == axis && !item->Placed) {
      item->Placed = true;
      unplaced.push_back(item);
    }
  return unplaced;
}

void TCurrentTimeMDXBuilderList::ClearPlaced(TAxisCode axis) {
  for (const auto& item : items_)
    if (item->Axis == axis)
      item->Placed = false;
}

bool TCurrentTimeMDXBuilderList::AxisHasNoNames(TAxisCode axis) const {
  for (const auto& item : items_)
    if (item->Axis == axis && item->HasNames())
      return false;
  return true;
}

bool TCurrentTimeMDXBuilderList::IsRelativeTimeMember(const std::string& name) const {
  for (const auto& item : items_)
    if (item->IsOwnMember(name))
      return true;
  return false;
}

void TCurrentTimeMDXBuilderList::SetAxisOfDimension(const std::string& dimension_unique_name,
                                                    TAxisCode axis) {
  // Builders without a dimension are never moved.
  for (const auto& item : items_)
    if (item->Dimension && item->Dimension->UniqueName() == dimension_unique_name)
      item->Axis = axis;
}

void TCurrentTimeMDXBuilderList::RemoveHierarchy(const std::string& hierarchy) {
  // Later builders shift down one index, so their set names change the next time the definitions
  // are written.
  std::erase_if(items_, [&](const Builder& item) { return item->Hierarchy == hierarchy; });
}

void TCurrentTimeMDXBuilderList::ClearPeriodEverywhere(const std::string& name) {
  for (const auto& item : items_)
    item->ClearPeriod(name);
}

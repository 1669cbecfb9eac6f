#pragma once

#include <memory>
#include <string>
#include <vector>

#include "query/current_time_mdx_builder.h"

// The relative time periods of the query, one builder per time hierarchy, in insertion
// order; a builder's position is the number in its set names.
class TCurrentTimeMDXBuilderList {
 public:
  using Builder = std::shared_ptr<TCurrentTimeMDXBuilder>;

  int Count() const { return static_cast<int>(items_.size()); }
  const Builder& Items(int index) const { return items_.at(static_cast<size_t>(index)); }
  void Clear() { items_.clear(); }

  // Replaces the builder of the same hierarchy in place, or appends.
  void Store(Builder builder);
  // New builders with the other's dimension, axis, flags and hierarchy, placed clear.
  void CopyFrom(const TCurrentTimeMDXBuilderList& other);
  Builder Find(const std::string& hierarchy) const;
  // Find, or a new builder on rows for the hierarchy that is not added to the list.
  Builder FindOrCreate(const std::string& hierarchy,
                       const std::shared_ptr<adomd::Dimension>& dimension) const;
  // The names of the first builder of the hierarchy on the axis, which is marked placed.
  std::string AxisNamesFor(const std::string& hierarchy, TAxisCode axis);
  std::vector<std::string> NamesOnAxis(TAxisCode axis) const;
  std::string AllMemberDefinitions() const;
  std::string AllSetDefinitions() const;
  // The builders of the axis not yet placed; each is marked placed.
  std::vector<Builder> UnplacedOnAxis(TAxisCode axis);
  // Clears the placed marks of the builders on the axis, before its set is written anew.
  void ClearPlaced(TAxisCode axis);
  bool AxisHasNoNames(TAxisCode axis) const;
  bool IsRelativeTimeMember(const std::string& name) const;
  void SetAxisOfDimension(const std::string& dimension_unique_name, TAxisCode axis);
  void RemoveHierarchy(const std::string& hierarchy);
  void ClearPeriodEverywhere(const std::string& name);

 private:
  std::vector<Builder> items_;
};

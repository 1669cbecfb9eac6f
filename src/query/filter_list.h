#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One dimension of the slicer and its entries, in slicer order.
struct TFilter {
  std::string DimensionName;
  std::vector<std::string> Members;
};

// The slicer grouped by dimension, with every combination of one member per dimension
// enumerated like an odometer (first filter fastest): a drill-through statement takes only
// one member per dimension in its WHERE tuple.
class TFilterList {
 public:
  // Groups consecutive entries of one dimension; the indexes start at 0.
  void LoadFilters(const std::vector<std::string>& entries);
  void ResetIndexes();
  // The product of the member counts; 1 for an empty slicer. A product beyond the range of
  // the type stays at its largest value, so a huge slicer still reads as huge.
  uint64_t CombinationCount() const;
  // The current members joined by ","; then the indexes advance.
  std::string NextCombination();
  const TFilter& GetFilter(int index) const { return filters_.at(static_cast<size_t>(index)); }
  int Count() const { return static_cast<int>(filters_.size()); }

 private:
  std::vector<TFilter> filters_;
  std::vector<int> indexes_;
};

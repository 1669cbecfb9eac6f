/*
 * Groups slicer entries by dimension and walks every one-member-per-dimension combination with one
 * index per group: LoadFilters builds the groups and zeroes the indexes, and NextCombination
 * returns the current tuple, then advances.
 */
#include "query/filter_list.h"

#include "query/mdx_entry.h"

void TFilterList::LoadFilters(const std::vector<std::string>& entries) {
  filters_.clear();
  for (const auto& entry : entries) {
    const std::string name = DimensionNameOf(entry);
    // Only adjacent entries merge: A1,B1,A2 makes three groups. Each group holds at least one
    // member, which the indexing in NextCombination relies on.
    if (filters_.empty() || filters_.back().DimensionName != name)
      filters_.push_back(TFilter{name, {}});
    filters_.back().Members.push_back(entry);
  }
  indexes_.assign(filters_.size(), 0);
}

void TFilterList::ResetIndexes() {
  indexes_.assign(filters_.size(), 0);
}

uint64_t TFilterList::CombinationCount() const {
  uint64_t count = 1;
  for (const auto& filter : filters_)
    if (!filter.Members.empty() && __builtin_mul_overflow(count, filter.Members.size(), &count))
      return UINT64_MAX;
  return count;
}

std::string TFilterList::NextCombination() {
  std::string combination;
  for (size_t i = 0; i < filters_.size(); ++i) {
    if (i > 0)
      combination += ",";
    combination += filters_[i].Members[static_cast<size_t>(indexes_[i])];
  }
  // With group sizes 2 and 3 the indexes go (0,0),(1,0),(0,1) and so on; after (1,2) every index
  // wraps to 0 and the cycle restarts.
  for (size_t i = 0; i < filters_.size(); ++i) {
    if (indexes_[i] + 1 < static_cast<int>(filters_[i].Members.size())) {
      ++indexes_[i];
      break;
    }
    indexes_[i] = 0;
  }
  return combination;
}

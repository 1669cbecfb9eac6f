#pragma once

#include <memory>
#include <vector>

#include "query/calculated_measure.h"

// The calculated measures of the query. Records are shared: the navigator and the dialogs
// refer to the same ones, and a record taken out of the list stays valid for them.
class TCalcuatedMeasureList {
 public:
  const std::shared_ptr<TCalculatedMeasure>& Items(int index) const {
    return items_.at(static_cast<size_t>(index));
  }
  int Count() const { return static_cast<int>(items_.size()); }
  void Add(std::shared_ptr<TCalculatedMeasure> record) { items_.push_back(std::move(record)); }
  void Delete(int index) { items_.erase(items_.begin() + index); }
  void Clear() { items_.clear(); }
  // Replaces the records by new copies of the other list's, never sharing one.
  void CopyFrom(const TCalcuatedMeasureList& other);
  void SetAllDisplayed(bool displayed);
  int DisplayedCount() const;

 private:
  std::vector<std::shared_ptr<TCalculatedMeasure>> items_;
};

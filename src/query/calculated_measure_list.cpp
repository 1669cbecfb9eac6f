/*
 * Copies, bulk-flags and counts the shared calculated-measure records.
 */
#include "query/calculated_measure_list.h"

void TCalcuatedMeasureList::CopyFrom(const TCalcuatedMeasureList& other) {
  if (&other == this)
    return;
  Clear();
  // Each record is a new object, so editing the copy leaves the other list's records untouched.
  for (const auto& record : other.items_)
    items_.push_back(std::make_shared<TCalculatedMeasure>(record->Copy()));
}

void TCalcuatedMeasureList::SetAllDisplayed(bool displayed) {
  for (const auto& record : items_)
    record->Displayed = displayed;
}

int TCalcuatedMeasureList::DisplayedCount() const {
  int count = 0;
  for (const auto& record : items_)
    count += record->Displayed ? 1 : 0;
  return count;
}

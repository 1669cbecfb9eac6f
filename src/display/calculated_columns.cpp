/*
 * Keeps the calculated columns as owned pointers in grid column order. Index operations clamp or
 * ignore indexes outside the list, removal loops walk backwards so that erasing never skips a
 * column, and copies go through each column's own Copy, so no two lists share a column.
 */
#include "display/calculated_columns.h"

#include <algorithm>

void TCalculatedColumns::Add(std::unique_ptr<TCalculatedColumnBuilder> column) {
  items_.push_back(std::move(column));
}

void TCalculatedColumns::Insert(int index,
                                          std::unique_ptr<TCalculatedColumnBuilder> column) {
  // An index below 0 inserts at the front; one past Count appends at the end.
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, std::move(column));
}

void TCalculatedColumns::Delete(int index) {
  // An index outside the list is ignored.
  if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
}

bool TCalculatedColumns::HasRank() const {
  return std::any_of(items_.begin(), items_.end(),
                     [](const auto& column) { return column->CalculationType == ckRank; });
}

void TCalculatedColumns::RemoveRanks() {
  // Walking from the end means each erase shifts only columns already visited.
  for (int i = Count() - 1; i >= 0; --i)
    if (Item(i).CalculationType == ckRank) Delete(i);
}

TCalculatedColumnBuilder* TCalculatedColumns::FindByCaption(
    const std::string& caption) const {
  for (const auto& column : items_)
    if (column->Caption == caption) return column.get();
  return nullptr;
}

void TCalculatedColumns::RemoveByCaption(const std::string& caption) {
  // One caption match is not needed for the rank and percent-of-display columns: any of them goes,
  // whatever its caption.
  for (int i = Count() - 1; i >= 0; --i)
    if (Item(i).Caption == caption || IsGridComputedKind(Item(i).CalculationType)) Delete(i);
}

int TCalculatedColumns::CountPlainColumns() const {
  return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const auto& column) {
    return !IsGridComputedKind(column->CalculationType);
  }));
}

std::unique_ptr<TCalculatedColumnBuilderList> TCalculatedColumns::Clone() const {
  auto copy = std::make_unique<TCalculatedColumns>();
  copy->CopyFrom(*this);
  return copy;
}

void TCalculatedColumns::CopyFrom(const TCalculatedColumnBuilderList& other) {
  // Without this, Clear would empty the source before anything is copied.
  if (&other == this) return;
  Clear();
  // Only the display's own lists are ever handed to the builder.
  const auto& columns = dynamic_cast<const TCalculatedColumns&>(other);
  for (const auto& column : columns.items_) items_.push_back(column->Copy());
}

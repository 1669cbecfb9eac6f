/*
 * Keeps owned calculated-column builders in order. Edits by index ignore or clamp bad indices,
 * lookups go by caption and kind, and copying is deep.
 */
#include "query/calculated_column_builder_list.h"

#include <algorithm>

void TCalculatedColumnBuilderList::Add(std::unique_ptr<TCalculatedColumnBuilder> column) {
  items_.push_back(std::move(column));
}

void TCalculatedColumnBuilderList::Insert(int index,
                                          std::unique_ptr<TCalculatedColumnBuilder> column) {
  // An index past the end appends and a negative one prepends: Insert(7, c) on three columns puts
  // c at index 3.
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, std::move(column));
}

void TCalculatedColumnBuilderList::Delete(int index) {
  if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
}

bool TCalculatedColumnBuilderList::HasRank() const {
  return std::any_of(items_.begin(), items_.end(),
                     [](const auto& column) { return column->CalculationType == ckRank; });
}

void TCalculatedColumnBuilderList::RemoveRanks() {
  // Walks backwards so that each Delete shifts only columns already visited.
  for (int i = Count() - 1; i >= 0; --i)
    if (Item(i).CalculationType == ckRank) Delete(i);
}

TCalculatedColumnBuilder* TCalculatedColumnBuilderList::FindByCaption(
    const std::string& caption) const {
  for (const auto& column : items_)
    if (column->Caption == caption) return column.get();
  return nullptr;
}

void TCalculatedColumnBuilderList::RemoveByCaption(const std::string& caption) {
  // Besides any column with this caption, every column of a grid-computed kind is removed as well.
  for (int i = Count() - 1; i >= 0; --i)
    if (Item(i).Caption == caption || IsGridComputedKind(Item(i).CalculationType)) Delete(i);
}

int TCalculatedColumnBuilderList::CountPlainColumns() const {
  return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const auto& column) {
    return !IsGridComputedKind(column->CalculationType);
  }));
}

void TCalculatedColumnBuilderList::CopyFrom(const TCalculatedColumnBuilderList& other) {
  // Without this guard, Clear would empty the source before its columns were copied.
  if (&other == this) return;
  Clear();
  for (const auto& column : other.items_) items_.push_back(column->Copy());
}

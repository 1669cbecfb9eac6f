#pragma once

#include <memory>
#include <string>
#include <vector>

#include "query/calculated_column_builder.h"

// The calculated columns of a view, in grid column order; owns them. At most one rank
// column exists, and it is the last.
class TCalculatedColumnBuilderList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  TCalculatedColumnBuilder& Item(int index) const { return *items_.at(static_cast<size_t>(index)); }
  void Add(std::unique_ptr<TCalculatedColumnBuilder> column);
  void Insert(int index, std::unique_ptr<TCalculatedColumnBuilder> column);
  void Delete(int index);
  void Clear() { items_.clear(); }

  bool HasRank() const;
  void RemoveRanks();
  // The first column of that caption, exactly; nothing when none has it.
  TCalculatedColumnBuilder* FindByCaption(const std::string& caption) const;
  // Removes every column of that caption, and every rank and percent-of-display column,
  // whose numbers would no longer match the columns left.
  void RemoveByCaption(const std::string& caption);
  // The columns that are neither rank nor percent of display.
  int CountPlainColumns() const;
  // Deep copies: each copy has its own closed cell set and no cell lookup.
  void CopyFrom(const TCalculatedColumnBuilderList& other);

 private:
  std::vector<std::unique_ptr<TCalculatedColumnBuilder>> items_;
};

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "display/calculated_column_builder.h"
#include "query/calculated_column_builder_list.h"

// The calculated columns of a view, in grid column order; owns them. At most one rank
// column exists, and it is the last. The query builder sees the list through its interface
// to copy it into undo states.
class TCalculatedColumns : public TCalculatedColumnBuilderList {
 public:
  int Count() const override { return static_cast<int>(items_.size()); }
  std::string ColumnCaption(int index) const override { return Item(index).Caption; }
  std::unique_ptr<TCalculatedColumnBuilderList> Clone() const override;
  // Deep copies: each copy has its own closed cell set and no cell lookup.
  void CopyFrom(const TCalculatedColumnBuilderList& other) override;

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

 private:
  std::vector<std::unique_ptr<TCalculatedColumnBuilder>> items_;
};

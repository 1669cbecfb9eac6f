#pragma once

#include <memory>
#include <string>
#include <vector>

// One selected grid column, as a calculated column remembers it: the members of its header
// cells (measures aside), top header row first, and a short name for captions.
struct TColumnSelection {
  // The column's header texts, the measure caption first; only used for DisplayText.
  std::vector<std::string> CaptionParts;
  std::string DisplayText;
  // 0 for the first (left-most) selected column, 1 for every other.
  int GroupIndex = 0;
  std::vector<std::string> Members;

  // A crossjoin of one-member sets: {{[Time].[1997]} * {[Store].[USA]}}.
  std::string SetText() const;
};

// The selected columns left to right; owns them.
class TColumnSelectionList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  TColumnSelection& Item(int index) { return *items_.at(static_cast<size_t>(index)); }
  const TColumnSelection& Item(int index) const { return *items_.at(static_cast<size_t>(index)); }
  TColumnSelection& Add();
  void Clear() { items_.clear(); }
  // The short name of selection i: with one selection all its caption parts; with several,
  // the parts that tell it apart from at least one other selection.
  std::string DisplayName(int index) const;
  // Display text, group index and members of every selection; not the caption parts.
  void CopyFrom(const TColumnSelectionList& other);

 private:
  std::vector<std::unique_ptr<TColumnSelection>> items_;
};

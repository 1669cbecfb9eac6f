#pragma once

#include <memory>
#include <vector>

#include "query/calculated_column_builder_list.h"
#include "query/calculated_measure_list.h"
#include "query/current_time_mdx_builder_list.h"
#include "query/mdx_entry.h"

// One query state: the unit of undo and redo. Everything in it is a copy, so later changes
// of the live state never reach it.
struct TMDXAxisState {
  TEntryList RowMembers;
  TEntryList ColMembers;
  TEntryList MeasuresMembers;
  TEntryList FilterMembers;
  TCalcuatedMeasureList CalcuatedMeasureList;
  // None when the builder had no calculated column list.
  std::unique_ptr<TCalculatedColumnBuilderList> CalculatedColumnBuilderList;
  TCurrentTimeMDXBuilderList CurrentTimeMDXBuilderList;
  bool ZeroSuppression = false;
};

// What a state is made from: the builder's live items.
struct TMDXStateSource {
  const TEntryList& RowMembers;
  const TEntryList& ColMembers;
  const TEntryList& MeasuresMembers;
  const TEntryList& FilterMembers;
  const TCalcuatedMeasureList& CalcuatedMeasureList;
  const TCalculatedColumnBuilderList* CalculatedColumnBuilderList;
  const TCurrentTimeMDXBuilderList& CurrentTimeMDXBuilderList;
  bool ZeroSuppression;
};

// An ordered list of states that owns them; the undo and the redo stack.
class TMDXAxisStateList {
 public:
  void Add(std::unique_ptr<TMDXAxisState> state) { states_.push_back(std::move(state)); }
  void Clear() { states_.clear(); }
  bool DeleteLast();
  int Count() const { return static_cast<int>(states_.size()); }
  const TMDXAxisState& Items(int index) const { return *states_.at(static_cast<size_t>(index)); }

  // Copies the live items into a new state at the end.
  void Push(const TMDXStateSource& source);
  bool CanPop() const { return !states_.empty(); }
  // Hands the last state to the caller.
  std::unique_ptr<TMDXAxisState> Pop();

 private:
  std::vector<std::unique_ptr<TMDXAxisState>> states_;
};

class TMDXUndoList : public TMDXAxisStateList {};
class TMDXRedoList : public TMDXAxisStateList {};

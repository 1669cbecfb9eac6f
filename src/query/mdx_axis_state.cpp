/*
 * Keeps undo or redo states as an owned stack. Push deep-copies the builder's live items into a
 * new last state, Pop moves that state out to the caller, and DeleteLast drops it; on an empty
 * stack they give null or false.
 */
#include "query/mdx_axis_state.h"

bool TMDXAxisStateList::DeleteLast() {
  if (states_.empty())
    return false;
  states_.pop_back();
  return true;
}

void TMDXAxisStateList::Push(const TMDXStateSource& source) {
  auto state = std::make_unique<TMDXAxisState>();
  state->RowMembers = source.RowMembers;
  state->ColMembers = source.ColMembers;
  state->MeasuresMembers = source.MeasuresMembers;
  state->FilterMembers = source.FilterMembers;
  state->CalcuatedMeasureList.CopyFrom(source.CalcuatedMeasureList);
  // Without a source list the state keeps a null pointer, which Restore skips.
  if (source.CalculatedColumnBuilderList)
    state->CalculatedColumnBuilderList = source.CalculatedColumnBuilderList->Clone();
  state->CurrentTimeMDXBuilderList.CopyFrom(source.CurrentTimeMDXBuilderList);
  state->ZeroSuppression = source.ZeroSuppression;
  Add(std::move(state));
}

std::unique_ptr<TMDXAxisState> TMDXAxisStateList::Pop() {
  if (states_.empty())
    return nullptr;
  // Ownership passes to the caller; the stack no longer holds the state.
  auto state = std::move(states_.back());
  states_.pop_back();
  return state;
}

// The operations that change the query state, and the queries that read it.

#include <exception>

#include "base/unique_name.h"
#include "config/user_interface.h"
#include "query/mdx_builder.h"
#include "query/result_axis_lookup.h"

namespace {

// The index after which an entry is inserted: the last entry that occurs inside the text,
// or the list's last index when none does.
size_t InsertionIndex(const TEntryList& list, const std::string& text) {
  // Walks from the back, so the last entry found inside the text decides, and returns the index
  // after it. Example: list {"[Store]", "[Time].[1997]"} and text "[Store]": index 1 is not found
  // inside the text, index 0 is, so 1 is returned and the new entry goes between them.
  for (size_t i = list.size(); i-- > 0;)
    if (text.find(list[i]) != std::string::npos)
      return i + 1;
  // Nothing in the list occurs inside the text, or the list is empty, so the entry is appended.
  return list.size();
}

void InsertAfterLastContaining(TEntryList& list, const std::string& text,
                               const std::string& entry) {
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(InsertionIndex(list, text)), entry);
}

// A prefix test, so an empty text begins every entry and any non-empty list answers true.
bool BeginsAnEntry(const TEntryList& list, const std::string& text) {
  for (const auto& entry : list)
    if (entry.starts_with(text))
      return true;
  return false;
}

}  // namespace

bool TMDXBuilder::IsDimensionOnOtherAxis(const std::string& dimension_part, TAxisCode axis) const {
  // Without this guard an empty dimension part would match every entry on every other axis.
  if (dimension_part.empty())
    return false;
  return (axis != acColumns && BeginsAnEntry(ColMembers, dimension_part)) ||
         (axis != acRows && BeginsAnEntry(RowMembers, dimension_part)) ||
         (axis != acMeasures && BeginsAnEntry(MeasuresMembers, dimension_part)) ||
         (axis != acSlicer && BeginsAnEntry(FilterMembers, dimension_part));
}

bool TMDXBuilder::AddMember(const std::string& entry, TAxisCode axis, TChangeMode change) {
  // Only user actions take an undo snapshot. cmStep calls made from inside other operations fall
  // under the snapshot of the action that caused them.
  if (change == cmUserAction)
    SaveUndoState();
  if (!AxisList(axis))
    return false;
  const std::string dimension_part = DimensionPartOf(entry);
  // A dimension is kept on one axis. Adding a member elsewhere first takes the whole dimension off
  // the other axes, keeping its time periods (tpKeep).
  if (IsDimensionOnOtherAxis(dimension_part, axis))
    RemoveDimension(dimension_part, cmStep, tpKeep);
  // The entry leaves the measures whatever the target axis, so a measure moved to rows or columns
  // is not listed twice.
  RemoveAll(MeasuresMembers, entry);
  // PrefixOf cuts "[Store].[USA]" down to its leading bracketed name. The member then lands after
  // the last entry that occurs inside that prefix, such as a bare "[Store]". With no such entry it
  // is appended.
  InsertAfterLastContaining(*AxisList(axis), PrefixOf(entry), entry);
  Changed = true;
  return true;
}

bool TMDXBuilder::AddSet(const std::string& entry, TAxisCode axis, TChangeMode change) {
  if (change == cmUserAction)
    SaveUndoState();
  if (!AxisList(axis))
    return false;
  const std::string dimension_part = DimensionPartOf(entry);
  CurrentTimeMDXBuilderList.SetAxisOfDimension(dimension_part, axis);
  if (IsDimensionOnOtherAxis(dimension_part, axis))
    RemoveDimension(dimension_part, cmStep, tpKeep);
  TEntryList& list = *AxisList(axis);
  const std::string hierarchy = HierarchyOfEntry(entry);
  // Finds the first entry of the same hierarchy. Only this first run of consecutive entries is
  // merged; later runs of the hierarchy stay apart.
  size_t run_start = 0;
  while (run_start < list.size() && HierarchyOfEntry(list[run_start]) != hierarchy)
    ++run_start;
  if (run_start < list.size()) {
    size_t run_end = run_start;
    while (run_end < list.size() && HierarchyOfEntry(list[run_end]) == hierarchy)
      ++run_end;
    const auto first = list.begin() + static_cast<std::ptrdiff_t>(run_start);
    const auto last = list.begin() + static_cast<std::ptrdiff_t>(run_end);
    // Example: {"[Store].[USA]", "[Store].[Mexico]", "[Time].[1997]"} plus "[Store].[Canada]"
    // becomes {"HIERARCHIZE(UNION({[Store].[USA],[Store].[Mexico]},{[Store].[Canada]}))",
    // "[Time].[1997]"}. The run is replaced by one set expression at its old index.
    const std::string run = Join(TEntryList(first, last), ",");
    list.erase(first, last);
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(run_start),
                "HIERARCHIZE(UNION({" + run + "},{" + entry + "}))");
  } else {
    InsertAfterLastContaining(list, PrefixOf(entry), entry);
  }
  Changed = true;
  return true;
}

bool TMDXBuilder::AddFilterMember(const std::string& entry, TChangeMode change) {
  if (change == cmUserAction)
    SaveUndoState();
  const std::string dimension_part = DimensionPartOf(entry);
  // Unlike AddMember, taking the dimension off the other axes resets its time periods (tpReset).
  // The entry is then appended with no check for one already there.
  if (!dimension_part.empty() &&
      (BeginsAnEntry(RowMembers, dimension_part) || BeginsAnEntry(ColMembers, dimension_part) ||
       BeginsAnEntry(MeasuresMembers, dimension_part)))
    RemoveDimension(dimension_part, cmStep, tpReset);
  FilterMembers.push_back(entry);
  Changed = true;
  return true;
}

bool TMDXBuilder::InsertMembers(const TEntryList& entries, int group_position, TAxisCode axis) {
  TEntryList* list = AxisList(axis);
  if (!list)
    return false;
  // The end is the default start. It is used when group_position is negative or names no existing
  // group.
  size_t start = list->size();
  if (group_position >= 0) {
    int group = -1;
    std::string previous;
    // Groups are runs of consecutive entries of one hierarchy, numbered from 0. Example:
    // hierarchies A, A, B, C give groups 0, 0, 1, 2. A group_position of 1 starts at index 2,
    // before the B entry, and 3 appends.
    for (size_t i = 0; i < list->size(); ++i) {
      const std::string hierarchy = HierarchyOfEntry((*list)[i]);
      if (i == 0 || hierarchy != previous)
        ++group;
      previous = hierarchy;
      if (group == group_position) {
        start = i;
        break;
      }
    }
  }
  list->insert(list->begin() + static_cast<std::ptrdiff_t>(start), entries.begin(), entries.end());
  Changed = true;
  return true;
}

void TMDXBuilder::MoveDimension(const std::string& entry, TAxisCode axis, int group_position,
                                TChangeMode change) {
  const std::string dimension_part = DimensionPartOf(entry);
  const TAxisCode current = GetAxisOf(entry);
  TEntryList* current_list = AxisList(current);
  // Groups here are runs by dimension part, not by hierarchy as in InsertMembers. The loop stops
  // at the dimension's first entry, which leaves group_index at its group.
  int group_index = -1;
  if (current_list) {
    std::string previous;
    for (size_t i = 0; i < current_list->size(); ++i) {
      const std::string part = DimensionPartOf((*current_list)[i]);
      if (i == 0 || part != previous)
        ++group_index;
      previous = part;
      if (part == dimension_part)
        break;
    }
  }
  // Already in the asked group on the asked axis, so nothing changes and no undo state is saved.
  if (current_list && group_index == group_position && current == axis)
    return;
  if (change == cmUserAction)
    SaveUndoState();
  // RemoveDimension with tpReset zeroes the periods of the dimension, so the count is saved here
  // and put back after the removal.
  const auto period = CurrentTimeMDXBuilderList.Find(HierarchyOfEntry(entry));
  const uint16_t periods = period ? period->Periods : 0;
  // The dimension's entries are copied in their order before RemoveDimension deletes them, then go
  // back as one block.
  TEntryList moved;
  if (current_list)
    for (const auto& item : *current_list)
      if (DimensionPartOf(item) == dimension_part)
        moved.push_back(item);
  CurrentTimeMDXBuilderList.SetAxisOfDimension(dimension_part, axis);
  RemoveDimension(dimension_part, cmStep, tpReset);
  if (period)
    period->Periods = periods;
  InsertMembers(moved, group_position, axis);
}

void TMDXBuilder::RemoveDimension(const std::string& dimension_part, TChangeMode change,
                                  TTimePeriodsOnRemove time_periods) {
  if (change == cmUserAction)
    SaveUndoState();
  // The dot keeps "[Store]" from matching the entries of a dimension such as "[Store Type]".
  const std::string prefix = dimension_part + ".";
  TEntryList* lists[] = {&ColMembers, &RowMembers, &MeasuresMembers, &FilterMembers};
  // The dimension counts as in use when any entry of it other than a relative time member is on an
  // axis. With tpReset, a time period registered for it also counts.
  bool in_use = false;
  for (const TEntryList* list : lists)
    for (const auto& entry : *list)
      if (entry.starts_with(prefix) && !CurrentTimeMDXBuilderList.IsRelativeTimeMember(entry))
        in_use = true;
  if (time_periods == tpReset)
    for (int i = 0; i < CurrentTimeMDXBuilderList.Count(); ++i) {
      const auto& period = CurrentTimeMDXBuilderList.Items(i);
      if (period->Dimension && period->Dimension->UniqueName() == dimension_part)
        in_use = true;
    }
  size_t deleted = 0;
  if (in_use) {
    for (TEntryList* list : lists)
      deleted += std::erase_if(*list, [&](const std::string& e) { return e.starts_with(prefix); });
    if (time_periods == tpReset)
      for (int i = 0; i < CurrentTimeMDXBuilderList.Count(); ++i) {
        const auto& period = CurrentTimeMDXBuilderList.Items(i);
        if (period->Dimension && period->Dimension->UniqueName() == dimension_part)
          period->Periods = 0;
      }
  }
  // Entries equal to the bare dimension part are removed, unless the dimension was in use only
  // through a time period and no prefixed entry was deleted.
  if (!in_use || deleted > 0)
    for (TEntryList* list : lists)
      RemoveAll(*list, dimension_part);
  Changed = true;
}

bool TMDXBuilder::RemoveFilterHierarchy(const std::string& entry, TChangeMode change) {
  if (change == cmUserAction)
    SaveUndoState();
  const std::string hierarchy = HierarchyOfEntry(entry);
  // Every filter entry of the entry's hierarchy goes, not only the entry itself.
  const bool deleted = std::erase_if(FilterMembers, [&](const std::string& item) {
                         return HierarchyOfEntry(item) == hierarchy;
                       }) > 0;
  if (deleted)
    Changed = true;
  return deleted;
}

bool TMDXBuilder::RemoveMeasure(const std::string& entry, TChangeMode change) {
  if (change == cmUserAction)
    SaveUndoState();
  // Only exact matches are removed; a set expression that holds the measure stays.
  const bool deleted = RemoveAll(MeasuresMembers, entry);
  if (deleted)
    Changed = true;
  return deleted;
}

void TMDXBuilder::RemoveEntry(const std::string& entry) {
  // Takes no undo snapshot, sets no Changed flag and leaves the measures as they are.
  RemoveAll(RowMembers, entry);
  RemoveAll(ColMembers, entry);
  RemoveAll(FilterMembers, entry);
  CurrentTimeMDXBuilderList.ClearPeriodEverywhere(entry);
}

void TMDXBuilder::RemoveTimeMembers(const std::string& hierarchy) {
  // Only relative time members of the hierarchy are erased, from rows, columns and filter; the
  // measures are not searched.
  const auto is_time_member_of_hierarchy = [&](const std::string& entry) {
    return CurrentTimeMDXBuilderList.IsRelativeTimeMember(entry) &&
           HierarchyOfEntry(entry) == hierarchy;
  };
  size_t deleted = 0;
  for (TEntryList* list : {&RowMembers, &ColMembers, &FilterMembers})
    deleted += std::erase_if(*list, is_time_member_of_hierarchy);
  if (deleted > 0)
    Changed = true;
}

bool TMDXBuilder::ToggleExpand(const std::string& member) {
  // Collapses when the last result shows deeper members right after the member on its axis;
  // otherwise it expands.
  try {
    bool deleted = false;
    const auto cellset = Host ? Host->ResultCellset() : nullptr;
    // Without a host, a cell set, or the hierarchy on a shown axis, Index stays -1 and the member
    // is expanded.
    const TResultAxisPlace place =
        cellset ? AxisOfHierarchy(*cellset, CubeDef, member) : TResultAxisPlace{};
    if (place.Index >= 0) {
      const auto positions = cellset->GetAxes()->Item(place.Axis)->GetPositions();
      bool inside = false;
      int member_depth = -1;
      for (int p = 0; p < positions->Count(); ++p) {
        const auto shown = positions->Item(p)->GetMembers()->Item(place.Index);
        const std::string name = shown->UniqueName();
        // A later tuple showing the member again, as in a crossjoin, starts a new run of
        // descendants.
        if (name == member) {
          inside = true;
          member_depth = shown->LevelDepth();
          continue;
        }
        if (!inside)
          continue;
        // The descendants end at the first member that is not deeper: a sibling, a cousin or
        // one of a higher level. A shared parent path does not tell siblings: the children of
        // an all member share its path ([Store].[All Stores], [Store].[USA]).
        if (shown->LevelDepth() <= member_depth) {
          inside = false;
          continue;
        }
        if (!deleted)
          SaveUndoState();
        // Set for any deeper member shown, whether or not a list held its name, and that alone
        // skips the expand.
        deleted = true;
        for (TEntryList* list : {&ColMembers, &RowMembers, &MeasuresMembers, &FilterMembers})
          RemoveAll(*list, name);
      }
    }
    if (!deleted)
      ExpandMember(member, GetAxisOf(member));
    Changed = true;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TMDXBuilder::ExpandMember(const std::string& member, TAxisCode axis) {
  // The snapshot is saved even when the axis is not rows or columns and nothing changes.
  SaveUndoState();
  if (axis != acRows && axis != acColumns)
    return;
  // Example: rows {"[Store].[USA]"} and member "[Store].[USA]" give {"[Store].[USA]",
  // "[Store].[USA].Children"}. The set goes after the last entry found inside the member's name,
  // or at the end.
  InsertAfterLastContaining(*AxisList(axis), member, member + ".Children");
  Changed = true;
}

bool TMDXBuilder::SwapRowsAndColumns() {
  try {
    // With no columns the user is asked first. With no user interface, or a No, nothing changes
    // and false is returned.
    if (ColMembers.empty() &&
        !(gUserInterface &&
          gUserInterface->ConfirmYesNo(
              "This option swaps the row and column data.  With no column data this request "
              "will result in an empty display.\rDo you wish to continue?")))
      return false;
    SaveUndoState();
    std::swap(RowMembers, ColMembers);
    // Periods on rows move to columns, and every other period moves to rows.
    for (int i = 0; i < CurrentTimeMDXBuilderList.Count(); ++i) {
      const auto& period = CurrentTimeMDXBuilderList.Items(i);
      period->Axis = period->Axis == acRows ? acColumns : acRows;
    }
    Changed = true;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TMDXBuilder::ClearAxes() {
  SaveUndoState();
  // The measures stay; only columns, filter, rows and time periods are emptied.
  ColMembers.clear();
  FilterMembers.clear();
  RowMembers.clear();
  CurrentTimeMDXBuilderList.Clear();
  Changed = true;
}

bool TMDXBuilder::AddCalculatedMeasure(std::shared_ptr<TCalculatedMeasure> measure) {
  SaveUndoState();
  // Every listed record with the same MemberName is shown again and the argument is dropped.
  // Otherwise the argument itself is marked shown and added. MeasuresMembers is not touched.
  bool found = false;
  for (int i = 0; i < CalcuatedMeasureList.Count(); ++i) {
    const auto& item = CalcuatedMeasureList.Items(i);
    if (item->MemberName == measure->MemberName) {
      item->Displayed = true;
      found = true;
    }
  }
  if (!found) {
    measure->Displayed = true;
    CalcuatedMeasureList.Add(std::move(measure));
  }
  Changed = true;
  return true;
}

bool TMDXBuilder::HideCalculatedMeasure(const TCalculatedMeasure& measure) {
  SaveUndoState();
  // Copied first: the record may be one of the list's own.
  const std::string name = measure.MemberName;
  bool matched = false;
  for (int i = 0; i < CalcuatedMeasureList.Count(); ++i) {
    const auto& item = CalcuatedMeasureList.Items(i);
    if (item->MemberName == name) {
      item->Displayed = false;
      matched = true;
    }
  }
  // RemoveAll stands first so the || never skips it. The result is true when a record or an entry
  // matched.
  matched = RemoveAll(MeasuresMembers, MeasureEntry(name)) || matched;
  Changed = true;
  return matched;
}

// ---- Reading the state ----------------------------------------------------------------------

TAxisCode TMDXBuilder::GetAxisOf(const std::string& text) const {
  // Searches columns, then rows, then measures. Filter entries are not searched, so a text found
  // only in the filter gives acNone.
  if (BeginsAnEntry(ColMembers, text))
    return acColumns;
  if (BeginsAnEntry(RowMembers, text))
    return acRows;
  if (BeginsAnEntry(MeasuresMembers, text))
    return acMeasures;
  return acNone;
}

TEntryList TMDXBuilder::GetDimensionMembers(const std::string& dimension_name) const {
  const std::string dimension_part = base::QuoteName(dimension_name);
  const TAxisCode axis = GetAxisOf(dimension_part);
  const TEntryList* list = axis == acNone ? &FilterMembers : AxisList(axis);
  TEntryList members;
  for (const auto& entry : *list)
    if (DimensionPartOf(entry) == dimension_part)
      members.push_back(entry);
  return members;
}

namespace {

std::unique_ptr<TDimension> SelectionOf(const std::string& dimension_name, const TEntryList& list) {
  auto model = std::make_unique<TDimension>();
  model->Name = dimension_name;
  const std::string dimension_part = base::QuoteName(dimension_name);
  for (const auto& entry : list) {
    if (DimensionPartOf(entry) != dimension_part)
      continue;
    auto record = std::make_unique<TDimensionMember>();
    record->UniqueName = entry;
    record->Selected = true;
    model->AddMember(std::move(record));
  }
  return model;
}

}  // namespace

std::unique_ptr<TDimension> TMDXBuilder::GetDimensionSelection(
    const std::string& dimension_name) const {
  const TAxisCode axis = GetAxisOf(base::QuoteName(dimension_name));
  // A dimension found only in the filter gives nullptr here; ShownMembersModel falls back to the
  // filter for that case.
  if (axis == acNone)
    return nullptr;
  return SelectionOf(dimension_name, *AxisList(axis));
}

std::unique_ptr<TDimension> TMDXBuilder::ShownMembersModel(
    const std::string& dimension_name) const {
  if (auto model = GetDimensionSelection(dimension_name))
    return model;
  if (!BeginsAnEntry(FilterMembers, base::QuoteName(dimension_name)))
    return nullptr;
  return SelectionOf(dimension_name, FilterMembers);
}

int TMDXBuilder::CountStoredMeasures() const {
  // Counts the measure entries that name no calculated measure. Example: {"[Measures].[Unit
  // Sales]", "[Measures].[Profit]"} with Profit calculated gives 1.
  int count = 0;
  for (const auto& entry : MeasuresMembers) {
    bool calculated = false;
    for (int i = 0; i < CalcuatedMeasureList.Count(); ++i)
      calculated = calculated || entry == MeasureEntry(CalcuatedMeasureList.Items(i)->MemberName);
    count += calculated ? 0 : 1;
  }
  return count;
}

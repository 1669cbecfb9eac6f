// The query state, its statement text, and its undo and redo history.

#include "query/mdx_builder.h"

#include <exception>
#include <utility>

#include "base/unique_name.h"
#include "metadata/hierarchy_naming.h"

namespace {

// Ends every line of the view description.
constexpr const char* kCR = "\r";
constexpr const char* kSliceSetName = "Tellux_Vovizad_Slice_Name";
constexpr const char* kSliceMemberName = "Tellux_Vovizad_Filter_Set";
constexpr const char* kCalculatedMeasureFormat = "', FORMAT_STRING = '#,0.0###' ";

// Writes the heading line, then one indented line per entry; an empty list still writes its
// heading.
void AppendSection(std::string& text, const std::string& heading, const TEntryList& lines) {
  text += heading + kCR;
  for (const auto& line : lines)
    text += " -   " + line + kCR;
}

}  // namespace

TMDXBuilder::TMDXBuilder(TCalculatedColumnBuilderList* calculated_columns, TMDXBuilderHost* host)
    : CalculatedColumnBuilderList(calculated_columns), Host(host) {}

// The cache is cleared before the default query so lookups use the new cube; the history is
// emptied after it, so no state of the earlier cube can be restored. Passing the current pointer
// again does nothing.
void TMDXBuilder::SetCube(std::shared_ptr<adomd::CubeDef> cube) {
  if (cube == CubeDef)
    return;
  CubeDef = std::move(cube);
  hierarchy_cache_.clear();
  RunDefaultQuery();
  ClearHistory();
}

void TMDXBuilder::SetCubeName(const std::string& cube_name) {
  if (cube_name != CubeName)
    CubeName = cube_name;
}

// An entry without a hierarchy key, or a builder without a cube, gives an empty name and caches
// nothing.
std::string TMDXBuilder::HierarchyOfEntry(const std::string& entry) const {
  if (!CubeDef)
    return {};
  const std::string dimension_part = DimensionPartOf(entry);
  const auto key = HierarchyKeyOf(entry);
  if (!key)
    return {};
  const auto cache_key = std::make_pair(dimension_part, *key);
  if (const auto found = hierarchy_cache_.find(cache_key); found != hierarchy_cache_.end())
    return found->second;
  std::string hierarchy;
  try {
    hierarchy = HierarchyOf(CubeDef, dimension_part, entry);
  } catch (const std::exception&) {
    return {};  // not kept: the provider may answer next time
  }
  hierarchy_cache_.emplace(cache_key, hierarchy);
  return hierarchy;
}

TEntryList* TMDXBuilder::AxisList(TAxisCode axis) {
  // Calls the const overload; the cast only removes the const this call added.
  return const_cast<TEntryList*>(std::as_const(*this).AxisList(axis));
}

const TEntryList* TMDXBuilder::AxisList(TAxisCode axis) const {
  switch (axis) {
    case acRows:
      return &RowMembers;
    case acColumns:
      return &ColMembers;
    case acMeasures:
      return &MeasuresMembers;
    default:
      return nullptr;
  }
}

// ---- The statement --------------------------------------------------------------------------

std::string TMDXBuilder::AxisText(const TEntryList& entries, TAxisCode axis, bool is_columns) {
  // Every set of the axis places its relative time periods anew.
  CurrentTimeMDXBuilderList.ClearPlaced(axis);
  // opened means a "{" is written, crossed that "*" joined two factors so the whole text needs
  // outer braces, and group_has_item decides whether the next entry needs a comma.
  std::string text;
  bool opened = false;
  bool crossed = false;
  bool group_has_item = false;
  bool first = true;
  std::string previous_hierarchy;
  for (const auto& entry : entries) {
    const std::string hierarchy = HierarchyOfEntry(entry);
    // The first entry always opens a group, also when its hierarchy is not found.
    if (first || hierarchy != previous_hierarchy) {
      first = false;
      if (!opened) {
        text += "{";
        opened = true;
      } else {
        text += "}*{";
        crossed = true;
      }
      // The hierarchy's relative time names lead the group; entries of that hierarchy follow them.
      const std::string names = CurrentTimeMDXBuilderList.AxisNamesFor(hierarchy, axis);
      text += names;
      group_has_item = !names.empty();
      previous_hierarchy = hierarchy;
    }
    // A relative time member is not written itself; its group may still hold names from
    // AxisNamesFor.
    if (CurrentTimeMDXBuilderList.IsRelativeTimeMember(entry))
      continue;
    if (group_has_item)
      text += ",";
    text += entry;
    group_has_item = true;
  }
  if (is_columns) {
    if (opened)
      text += "}";
  } else if (text == "{") {
    text.clear();
    opened = false;
  } else if (opened) {
    text += "}";
  }
  // Time periods of this axis that no group took are crossjoined after the groups as sets of their
  // own.
  for (const auto& builder : CurrentTimeMDXBuilderList.UnplacedOnAxis(axis)) {
    const std::string names = builder->MemberNameList();
    if (names.empty())
      continue;  // only prior-year periods: nothing to show
    if (opened)
      text += "*";
    text += "{" + names + "}";
    opened = true;
    crossed = true;
  }
  if (is_columns) {
    const std::string measures = GetMeasuresSet();
    if (measures != "{}") {
      text += "*" + measures;
      crossed = true;
    }
  }
  // Entries a,b of one hierarchy and c of another give "{a,b}*{c}", wrapped to "{{a,b}*{c}}"; a
  // single group stays "{a,b}".
  if (crossed)
    text = "{" + text + "}";
  return text;
}

std::string TMDXBuilder::GetRowsText() {
  // No entries and no time names give empty text, so ComposeStatement writes no ON ROWS.
  if (RowMembers.empty() && CurrentTimeMDXBuilderList.AxisHasNoNames(acRows))
    return {};
  return AxisText(RowMembers, acRows, false);
}

std::string TMDXBuilder::GetColumnsText() {
  // Without column entries or time names, the columns axis is the measures set alone.
  if (ColMembers.empty() && CurrentTimeMDXBuilderList.AxisHasNoNames(acColumns))
    return GetMeasuresSet();
  return AxisText(ColMembers, acColumns, true);
}

std::string TMDXBuilder::GetMeasuresSet() const {
  // No stored measures gives "{}" even when calculated measures are shown.
  if (MeasuresMembers.empty())
    return "{}";
  std::string text = Join(MeasuresMembers, ",");
  for (int i = 0; i < CalcuatedMeasureList.Count(); ++i) {
    const auto& measure = CalcuatedMeasureList.Items(i);
    const std::string entry = MeasureEntry(measure->MemberName);
    // The substring test stops a shown calculated measure from being added when its entry already
    // appears in the list; measures [M] plus shown C give "{[M], " + C's entry + "}".
    if (measure->Displayed && text.find(entry) == std::string::npos)
      text += ", " + entry;
  }
  return "{" + text + "}";
}

std::string TMDXBuilder::GetWithClause() {
  std::string sets;
  std::string members;
  // Refilled on every call, so GetSlicerText reflects only the last WITH clause; ComposeStatement
  // builds that clause before the WHERE tuple.
  SlicerMembers.clear();
  const auto close_group = [&](int number, const std::string& last_entry,
                               const std::string& group) {
    // Each group gets a set of its entries and an aggregating member on the hierarchy of its last
    // entry; the number keeps the names of several groups apart.
    const std::string set_name =
        base::QuoteName(DimensionNameOf(last_entry) + kSliceSetName + std::to_string(number));
    sets += " SET " + set_name + " AS '{" + EscapeQuotes(group) + "}' ";
    const std::string member_name =
        HierarchyOfEntry(last_entry) + ".[" + kSliceMemberName + std::to_string(number) + "]";
    members += " MEMBER " + member_name + " AS 'AGGREGATE(" + EscapeQuotes(set_name) + ")' ";
    SlicerMembers.push_back(member_name);
  };
  if (!FilterMembers.empty()) {
    // A group's number is the 1-based position of the entry after it.
    int number = 0;
    std::string group;
    for (size_t i = 0; i < FilterMembers.size(); ++i) {
      const std::string& entry = FilterMembers[i];
      ++number;
      if (i == 0) {
        group = entry;
      } else if (HierarchyOfEntry(entry) != HierarchyOfEntry(FilterMembers[i - 1])) {
        close_group(number, FilterMembers[i - 1], group);
        group = entry;
      } else {
        group += "," + entry;
      }
    }
    // The last group closes with a number past every earlier one: A1,A2,B1 closes A's group as 3
    // and B's as 4.
    close_group(number + 1, FilterMembers.back(), group);
  }
  // All set definitions come before all member definitions, followed by the shown calculated
  // measures only.
  sets += CurrentTimeMDXBuilderList.AllSetDefinitions();
  members += CurrentTimeMDXBuilderList.AllMemberDefinitions();
  std::string definitions = sets + members;
  for (int i = 0; i < CalcuatedMeasureList.Count(); ++i) {
    const auto& measure = CalcuatedMeasureList.Items(i);
    if (measure->Displayed)
      definitions += "MEMBER " + MeasureEntry(measure->MemberName) + " AS '" +
                     EscapeQuotes(measure->Expression()) + kCalculatedMeasureFormat;
  }
  return definitions;
}

std::string TMDXBuilder::GetSlicerText() const {
  return Join(SlicerMembers, ",");
}

bool TMDXBuilder::HasWithPart() const {
  return CalcuatedMeasureList.DisplayedCount() > 0 || !FilterMembers.empty() ||
         CurrentTimeMDXBuilderList.Count() > 0;
}

std::string TMDXBuilder::ComposeStatement(TStatementForm form) {
  const bool validation_form = form == TStatementForm::Validation;
  std::string text;
  const std::string definitions = GetWithClause();
  // The definitions can be empty even when HasWithPart holds; then no WITH is written.
  if (HasWithPart() && !definitions.empty())
    text += (validation_form ? "WITH " : " WITH ") + definitions;
  const std::string rows = GetRowsText();
  const std::string columns = GetColumnsText();
  text += " SELECT ";
  if (!rows.empty())
    text += validation_form ? "{" + rows + "} ON ROWS, " : rows + " ON ROWS, ";
  text += validation_form ? "{" + columns + "}" : columns;
  text += " ON COLUMNS FROM " + CubeName;
  // The WHERE tuple lists the aggregate members GetWithClause just made, not the slicer entries
  // themselves.
  if (!FilterMembers.empty())
    text += " WHERE (" + GetSlicerText() + ")";
  return text;
}

std::string TMDXBuilder::BuildMDX() {
  // MDX holds the validation form while ValidateAndSync executes it; the statement is then
  // composed again because that run may rewrite the lists. Changed is not reset here, so every
  // build after the first change validates again.
  if (Changed) {
    MDX = ComposeStatement(TStatementForm::Validation);
    ValidateAndSync();
  }
  MDX = ComposeStatement(TStatementForm::Returned);
  return MDX;
}

std::string TMDXBuilder::GetViewDescription() const {
  std::string text;
  AppendSection(text, "For Measures you are currently viewing: ", MeasuresMembers);
  // Calculated columns appear only when the display manager's list exists and has entries; the
  // later sections are left out when empty, but the measures section always appears.
  if (CalculatedColumnBuilderList && CalculatedColumnBuilderList->Count() > 0) {
    TEntryList captions;
    for (int i = 0; i < CalculatedColumnBuilderList->Count(); ++i)
      captions.push_back(CalculatedColumnBuilderList->ColumnCaption(i));
    text += kCR;
    AppendSection(text, "Calculated columns you are currently viewing:", captions);
  }
  const auto section = [&](const std::string& heading, const TEntryList& entries) {
    if (entries.empty())
      return;
    text += kCR;
    AppendSection(text, heading, entries);
  };
  section("Filters which are limiting the current display:", FilterMembers);
  section("In Columns you are currently viewing:", ColMembers);
  section("In Rows you are currently viewing:", RowMembers);
  return text;
}

// ---- Undo and redo --------------------------------------------------------------------------

TMDXStateSource TMDXBuilder::CurrentState() const {
  // Holds references to the live lists, so Push must copy it before any of them change.
  return TMDXStateSource{RowMembers,
                         ColMembers,
                         MeasuresMembers,
                         FilterMembers,
                         CalcuatedMeasureList,
                         CalculatedColumnBuilderList,
                         CurrentTimeMDXBuilderList,
                         ZeroSuppression};
}

// Changed is left alone here; ApplyState sets it.
void TMDXBuilder::Restore(const TMDXAxisState& state) {
  RowMembers = state.RowMembers;
  MeasuresMembers = state.MeasuresMembers;
  ColMembers = state.ColMembers;
  FilterMembers = state.FilterMembers;
  CalcuatedMeasureList.CopyFrom(state.CalcuatedMeasureList);
  // The calculated columns are taken over only when both the builder and the state have a list;
  // otherwise the builder's list stays as it is.
  if (CalculatedColumnBuilderList && state.CalculatedColumnBuilderList)
    CalculatedColumnBuilderList->CopyFrom(*state.CalculatedColumnBuilderList);
  CurrentTimeMDXBuilderList.CopyFrom(state.CurrentTimeMDXBuilderList);
  ZeroSuppression = state.ZeroSuppression;
}

void TMDXBuilder::ApplyState(const TMDXAxisState& state) {
  Restore(state);
  Changed = true;
}

void TMDXBuilder::SaveUndoState() {
  // A new action leaves the redo states unreachable, so they are dropped.
  if (RedoList.CanPop())
    RedoList.Clear();
  UndoList.Push(CurrentState());
}

bool TMDXBuilder::Undo() {
  if (!UndoList.CanPop())
    return false;
  // The current state is copied before Restore overwrites it, so Redo can return to it.
  RedoList.Push(CurrentState());
  Restore(*UndoList.Pop());
  return true;
}

bool TMDXBuilder::Redo() {
  if (!RedoList.CanPop())
    return false;
  // Unlike SaveUndoState, this keeps the remaining redo states, so several redos can follow one
  // another.
  UndoList.Push(CurrentState());
  Restore(*RedoList.Pop());
  return true;
}

void TMDXBuilder::ClearHistory() {
  RedoList.Clear();
  UndoList.Clear();
}

#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "adomd/object_model.h"
#include "metadata/cube_dimension.h"
#include "query/calculated_column_builder_list.h"
#include "query/change_mode.h"
#include "query/calculated_measure_list.h"
#include "query/current_time_mdx_builder_list.h"
#include "query/mdx_axis_state.h"
#include "query/mdx_builder_host.h"
#include "query/mdx_entry.h"

// The query state of the open cube and the one MDX SELECT statement it makes.
//
// The state is four lists of entries (rows, columns, slicer, measures), the calculated
// measures, the relative time periods and the calculated columns shared with the display
// manager. An entry is a member unique name or a set expression an editing operation
// inserted (a hierarchy's ".Levels(0).members", "AddCalculatedMembers(<level>.members)",
// "<member>.Children", "HIERARCHIZE(UNION({...},{...}))", or a relative time member).
// Consecutive entries of one hierarchy form a group; the groups of an axis are crossjoined
// in list order. Every build of a changed state first executes it once and rewrites the row,
// column and measure lists from the result, so that after a build the lists hold explicit
// members in the server's order.
//
// The display manager owns one builder per open cube, implements TMDXBuilderHost for it,
// calls the editing operations for the user's actions, and then executes BuildMDX's text.
// Zero suppression and single-measure mode are the display manager's: the builder only
// carries the zero-suppression flag in its undo states.
//
// Prompts go through gUserInterface, failures of the validation run are logged to gLogFile.
class TMDXBuilder {
 public:
  // The calculated column list belongs to the display manager and may be none; the host
  // may be set later with SetHost.
  explicit TMDXBuilder(TCalculatedColumnBuilderList* calculated_columns = nullptr,
                       TMDXBuilderHost* host = nullptr);

  // ---- Attaching the cube -----------------------------------------------------------------

  void SetHost(TMDXBuilderHost* host) { Host = host; }
  // When the cube differs from the current one: store it, run the default query of the cube
  // (which needs the host's connection) and empty both history stacks.
  void SetCube(std::shared_ptr<adomd::CubeDef> cube);
  // The FROM target, "[" + cube name + "]".
  void SetCubeName(const std::string& cube_name);
  void SetConnectionString(const std::string& connection_string) {
    ConnectionString = connection_string;
  }
  // The display manager hands its list (again) before an undo state is recorded.
  void SetCalculatedColumns(TCalculatedColumnBuilderList* list) {
    CalculatedColumnBuilderList = list;
  }

  // ---- The statement ----------------------------------------------------------------------

  // The rows set, or empty when the statement has no rows axis.
  std::string GetRowsText();
  // The columns set; the measures set alone when there are no column entries, and otherwise
  // crossjoined with the measures as the innermost factor.
  std::string GetColumnsText();
  // "{" + measures + visible calculated measures not listed + "}", or "{}" without measures.
  std::string GetMeasuresSet() const;
  // The WITH definitions: slicer sets and aggregate members, relative time sets and members,
  // calculated measures. Refills SlicerMembers.
  std::string GetWithClause();
  // SlicerMembers joined by ",", as GetWithClause last made them.
  std::string GetSlicerText() const;
  // Validates a changed state (ValidateAndSync), then returns the statement of the lists as
  // they are after it; the text is kept in MDX. Without a WITH part it begins " SELECT ".
  std::string BuildMDX();
  // The statement of the lists as they are, without executing anything: the validation form
  // ("WITH " + definitions, rows and columns in extra braces) or the form BuildMDX returns
  // (" WITH " + definitions).
  enum class TStatementForm { Validation, Returned };
  std::string ComposeStatement(TStatementForm form);
  // The text of the grid window's summary, each line ending with a carriage return.
  std::string GetViewDescription() const;

  // ---- Validation and recovery ------------------------------------------------------------

  // Executes MDX on a new cell set and rewrites the column, row and measure lists from its
  // axes. When the execution fails: tells the user, logs the failed statement, and undoes
  // the last action, or resets the cube when there is nothing to undo. Never raises.
  void ValidateAndSync();
  // The first query of a cube: the top members of its first non-measures hierarchy on rows
  // and its first measure. False when anything failed. Records no undo state.
  bool RunDefaultQuery();
  // Records an undo state, runs the default query and marks the state changed. The display
  // manager's initial view and "Reset Cube" use it.
  bool Reset();

  // ---- Undo and redo ----------------------------------------------------------------------

  // Empties the redo stack, then pushes the current state on the undo stack.
  void SaveUndoState();
  // Pushes the current state on the redo stack and restores the last undo state. Only when
  // CanUndo.
  bool Undo();
  // Pushes the current state on the undo stack (keeping the redo stack) and restores the last
  // redo state. Only when CanRedo.
  bool Redo();
  bool CanUndo() const { return UndoList.CanPop(); }
  bool CanRedo() const { return RedoList.CanPop(); }
  void ClearHistory();

  // ---- Editing (each sets Changed unless said otherwise) ----------------------------------

  // Places an entry on rows, columns or measures, after the last entry
  // that its prefix contains; its dimension leaves every other axis first. False for an axis
  // code without a list.
  bool AddMember(const std::string& entry, TAxisCode axis, TChangeMode change);
  // Places a dropped dimension, level or member set; joins it with an existing run of its
  // hierarchy as HIERARCHIZE(UNION(...)). False for an axis code without a list.
  bool AddSet(const std::string& entry, TAxisCode axis, TChangeMode change);
  // Appends a slicer entry, taking its dimension off rows, columns and measures.
  bool AddFilterMember(const std::string& entry, TChangeMode change);
  // Inserts entries at the start of group number `group_position` (-1 or no such group:
  // appends). No undo state.
  bool InsertMembers(const TEntryList& entries, int group_position, TAxisCode axis);
  // Moves the entry's dimension, with all its entries, to the axis at that group position.
  // Nothing happens when it is already there.
  void MoveDimension(const std::string& entry, TAxisCode axis, int group_position,
                     TChangeMode change);
  // Takes every entry of the dimension part (and the entry equal to it) off all four lists.
  void RemoveDimension(const std::string& dimension_part, TChangeMode change,
                       TTimePeriodsOnRemove time_periods);
  // Deletes the slicer entries of the entry's hierarchy; true when something was deleted.
  bool RemoveFilterHierarchy(const std::string& entry, TChangeMode change);
  bool RemoveMeasure(const std::string& entry, TChangeMode change);
  // Deletes this exact entry from rows, columns and slicer and its relative time period. No
  // undo state, Changed untouched.
  void RemoveEntry(const std::string& entry);
  // Deletes the relative time members of the hierarchy from rows, columns and slicer.
  void RemoveTimeMembers(const std::string& hierarchy);
  // Collapses the member when the grid shows its descendants, else expands it. False when
  // something failed.
  bool ToggleExpand(const std::string& member);
  // Inserts member + ".Children" after the member on rows or columns; records an undo state.
  void ExpandMember(const std::string& member, TAxisCode axis);
  // Exchanges rows and columns; asks first when there are no columns. False when declined or
  // failed.
  bool SwapRowsAndColumns();
  // Empties rows, columns, slicer and relative time periods; the measures stay.
  void ClearAxes();
  // Shows every calculated measure of that name, or appends this one shown.
  bool AddCalculatedMeasure(std::shared_ptr<TCalculatedMeasure> measure);
  // Hides every calculated measure of that name and takes it off the measures.
  bool HideCalculatedMeasure(const TCalculatedMeasure& measure);

  // ---- Saved views --------------------------------------------------------------------------

  // A copy of the whole query state, the items a saved view stores (with CubeName).
  std::unique_ptr<TMDXAxisState> CopyState() const { return ::CopyState(CurrentState()); }
  // Takes every item of a saved state and marks the state changed; the display manager then
  // takes ZeroSuppression over (recording an undo state when it differs).
  void ApplyState(const TMDXAxisState& state);

  // ---- Reading the state ------------------------------------------------------------------

  // The columns when a column entry begins with the text, else the rows for a row entry, else
  // the measures for a measure entry, else none. The slicer is not searched.
  TAxisCode GetAxisOf(const std::string& text) const;
  // The entries of the dimension of that name from its axis, or from the slicer.
  TEntryList GetDimensionMembers(const std::string& dimension_name) const;
  // The entries of the dimension on its axis as selected records; none when not on one.
  std::unique_ptr<TDimension> GetDimensionSelection(const std::string& dimension_name) const;
  // As GetDimensionSelection, also looking at the slicer.
  std::unique_ptr<TDimension> ShownMembersModel(const std::string& dimension_name) const;
  // The measures that are not calculated measures of the query.
  int CountStoredMeasures() const;
  // The list of the rows, the columns or the measures; none for the others.
  TEntryList* AxisList(TAxisCode axis);
  const TEntryList* AxisList(TAxisCode axis) const;
  // The hierarchy an entry belongs to, named from the cube; empty when not found.
  std::string HierarchyOfEntry(const std::string& entry) const;

  // ---- The state (read by the display manager, saved views and the navigator) ------------

  std::shared_ptr<adomd::CubeDef> CubeDef;
  TCalculatedColumnBuilderList* CalculatedColumnBuilderList;
  TCalcuatedMeasureList CalcuatedMeasureList;
  TCurrentTimeMDXBuilderList CurrentTimeMDXBuilderList;
  TEntryList ColMembers;
  std::string ConnectionString;
  std::string CubeName;
  // The statement last built.
  std::string MDX;
  TEntryList FilterMembers;
  TEntryList MeasuresMembers;
  // False until the first change of the state, never cleared afterwards.
  bool Changed = false;
  TMDXRedoList RedoList;
  TEntryList RowMembers;
  bool ZeroSuppression = false;
  TMDXUndoList UndoList;
  // The aggregate slicer members of the last WITH clause, which the WHERE tuple lists.
  TEntryList SlicerMembers;
  TMDXBuilderHost* Host;

 private:
  std::string AxisText(const TEntryList& entries, TAxisCode axis, bool is_columns);
  bool HasWithPart() const;
  TMDXStateSource CurrentState() const;
  void Restore(const TMDXAxisState& state);
  void SyncAxis(TEntryList& list, const adomd::Axis& axis, TAxisCode axis_code,
                bool redirect_measures);
  // Inserts after the last entry of the name's hierarchy, or appends.
  void PlaceMember(TEntryList& list, const std::string& unique_name);
  void RecoverFromFailedRun(const std::string& message);
  bool IsDimensionOnOtherAxis(const std::string& dimension_part, TAxisCode axis) const;

  // Hierarchy lookups by (dimension part, hierarchy key); the cube does not change while
  // attached.
  mutable std::map<std::pair<std::string, std::string>, std::string> hierarchy_cache_;
};

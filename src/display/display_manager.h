#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adomd/cellset.h"
#include "chart/graph_display_manager.h"
#include "connection/cube_connection.h"
#include "display/calculated_column_host.h"
#include "display/calculated_columns.h"
#include "display/cell_identity.h"
#include "display/column_selection.h"
#include "display/display_grid.h"
#include "display/grid_renderer_host.h"
#include "display/mdx_display_manager.h"
#include "metadata/cube_dimension.h"
#include "metadata/dimension_object.h"
#include "query/mdx_builder.h"
#include "query/mdx_builder_host.h"
#include "query/result_axis_lookup.h"

class TTelluxViewManager;

// A notification; the sender is empty unless a window passes itself (the grid view passes
// its grid with OnColumnSelectionChanged).
using TNotifyEvent = std::function<void(void* sender)>;

// The one controller between the windows and the query: it owns the query builder, the
// grid renderer, the chart builder, the calculated columns and the result cell set. A
// window calls an operation; a typical one records an undo state, changes the query through
// the builder, runs it, renders the grid, the calculated columns and the chart, and raises
// the notifications below. Windows never hold query state: they ask the questions here.
//
// Axis codes: 0 none, 1 rows, 2 columns, 3 slicer, 4 measures.
class TDisplayManager : public TMDXBuilderHost,
                        public TGridRendererHost,
                        public TCalculatedColumnHost {
 public:
  TDisplayManager();
  ~TDisplayManager() override;
  TDisplayManager(const TDisplayManager&) = delete;
  TDisplayManager& operator=(const TDisplayManager&) = delete;

  // ---- Notifications: one handler per slot, a later one replaces it ----------------------

  TNotifyEvent OnQueryStart;                 // before a query runs
  TNotifyEvent OnQueryEnd;                   // after rendering, or after a failure
  TNotifyEvent OnColumnSelectionChanged;     // raised by the grid view on mouse-up
  TNotifyEvent OnQueryStateChanged;          // the commands' enabled states may change
  TNotifyEvent OnFiltersChanged;
  TNotifyEvent OnCalculatedMeasuresChanged;
  TNotifyEvent OnChartDisabled;              // the chart was switched off for its size
  TNotifyEvent OnAxisDimensionsChanged;
  TNotifyEvent OnMeasureChoicesChanged;
  TNotifyEvent OnShowAllLevelCleared;
  TNotifyEvent OnInitialView;
  TNotifyEvent OnMeasuresChanged;
  TNotifyEvent OnSingleMeasureModeChanged;
  TNotifyEvent OnMainSingleMeasureModeChanged;

  // ---- Lifecycle and refresh --------------------------------------------------------------

  // Closes an open cube, takes the connection (its current cube is the one opened) and the
  // grid, runs the initial view and marks the cube open. The grid shows a result from the
  // next RefreshDisplay on. The chart panel may be none.
  void OpenCube(std::unique_ptr<TMSOLAPConnection> connection, TDisplayGrid* grid,
                TChartPanel* chart_panel = nullptr);
  // Drops everything of the cube's view: builder, history, calculated measures and columns,
  // renderer, chart builder; keeps only the main window's notification slots.
  void CloseCube();
  bool IsCubeOpen() const { return is_cube_open_; }
  // Executes the current query and renders grid, calculated columns and chart. Nothing
  // before the first cube. Failures pass to the caller after OnQueryEnd.
  void RefreshDisplay();
  // Runs the work of a statement and returns when it is done, letting its exception pass.
  // The main window runs it on a worker thread while the "Loading ..." window stays
  // answerable; without a runner it runs on the caller's thread.
  std::function<void(const std::function<void()>& work)> StatementRunner;
  // Stops the statement running at its next check; it then fails with "The statement was
  // cancelled." and the view recovers as from any failed statement. Safe from any thread.
  void CancelStatement() { cancel_requested_ = true; }
  // Renders into another grid for once (the settings dialog's theme preview).
  void RenderIntoGrid(TDisplayGrid* grid);
  void RedrawChart();
  void SetGrid(TDisplayGrid* grid);
  void SetChartPanel(TChartPanel* panel);
  void SetChartEnabled(bool enabled);

  // ---- Query state (a user action records undo and runs; a step does neither) -----------

  bool AddMeasure(const std::string& unique_name, TAxisCode axis, TChangeMode change);
  // On the rows or the columns.
  bool AddSetToAxis(const std::string& set, TAxisCode axis, TChangeMode change);
  // Places a payload of the navigator or the grid on the rows or the columns as one user
  // action. A level estimated at more than 500 members, or a hierarchy whose second and last
  // level has that many, is placed only when confirm_volume answers yes. False when nothing
  // was placed.
  bool PlaceOnAxis(const TDimensionObject& payload, TAxisCode axis,
                   const std::function<bool()>& confirm_volume);
  // Appends the members to the axis; no undo, no run.
  bool SetAxisMembers(const std::vector<std::string>& members, TAxisCode axis);
  bool AddFilterMember(const std::string& unique_name, TChangeMode change);
  void RemoveFromAxes(const std::string& unique_name, TChangeMode change,
                      TTimePeriodsOnRemove time_periods);
  void RemoveFilter(const std::string& entry, TChangeMode change);
  void RemoveMeasure(const std::string& unique_name, TChangeMode change);
  bool RemoveAllMeasures();
  bool ShowCalculatedMeasure(std::shared_ptr<TCalculatedMeasure> measure);
  bool HideCalculatedMeasure(const TCalculatedMeasure& measure);
  void ClearMeasures(bool refresh);
  // Expands the member, or collapses it when its descendants are shown.
  bool Drill(const std::string& unique_name);
  void MoveDimension(const std::string& entry, TAxisCode axis, int group_position,
                     TChangeMode change);
  void RemoveRelativeTimeSet(const std::string& hierarchy);
  void RemoveEntry(const std::string& entry);
  void SaveUndoState();
  // Exchanges rows and columns (asking when there are no columns).
  bool Flip();
  void EmptyView();
  // "Reset Cube": no calculated columns, every calculated measure hidden, the initial view.
  void ResetView();
  bool Undo();
  bool Redo();
  bool CanUndo() const;
  bool CanRedo() const;
  void ClearUndoRedo();
  // Records an undo state when the flag changes; the caller refreshes.
  void SetZeroSuppression(bool on);
  // The user's Suppress Zeros command: zero suppression does not stand beside calculated
  // columns, so while there are some it first asks to remove them. Turns it over, keeps the
  // choice for the next start and refreshes; false when the user declined.
  bool ToggleZeroSuppression();
  bool ZeroSuppression() const { return zero_suppression_; }
  void SetSingleMeasureMode(bool on);
  bool SingleMeasureMode() const { return single_measure_mode_; }
  void SetColumnHeaderSizing(uint8_t mode);
  void SetRowHeaderSizing(uint8_t mode);
  // Writes the view file; "View saved successfully." when confirm is set and it worked.
  bool SaveView(const std::string& file_name, bool confirm);
  // Reads a view file and shows it; a view of another cube is refused with a message.
  bool OpenView(const std::string& file_name);

  // ---- Questions about the cube, the query and the grid -----------------------------------

  std::shared_ptr<adomd::CubeDef> CurrentCubeDef() const;
  // The cube's name with every "_" shown as a space.
  std::string CubeCaption() const;
  std::shared_ptr<adomd::Dimension> FindDimensionByName(const std::string& name) const;
  std::shared_ptr<adomd::Dimension> FindDimensionByUniqueName(const std::string& name) const;
  std::string HierarchyOf(const std::string& dimension_key,
                          const std::string& unique_name) override;
  std::string HierarchyCaptionOf(const std::string& dimension_key,
                                 const std::string& unique_name) override;
  std::string HierarchyKeyOf(const std::string& unique_name) const;
  // HIERARCHY_CARDINALITY; 0 when the dimension or hierarchy is not found.
  int HierarchyCardinality(const std::string& hierarchy_unique_name) const;
  // The payload's hierarchy has two levels and more than 500 members on the second.
  bool IsLargeSecondLevel(const TDimensionObject& payload);
  // Where the result shows that hierarchy; nowhere without an open result.
  TResultAxisPlace PlaceInResult(const std::string& unique_name) const;
  // Every member of the dimension (by Name) or hierarchy (by unique name), those the query
  // shows flagged; none without a connection. The caller owns it.
  std::unique_ptr<TDimension> GetDimensionWithSelection(const std::string& name);
  std::vector<std::string> SelectedMembersOf(const std::string& unique_name) const;
  TAxisCode AxisOfDimensionName(const std::string& name) const;
  const std::vector<std::string>& FilterEntries() const;
  TCalcuatedMeasureList& CalculatedMeasures();
  TCurrentTimeMDXBuilderList& RelativeTimeBuilders();
  int SelectedMeasureCount() const;
  bool IsCalculatedMeasure(const std::string& unique_name) const;
  // The measure name without brackets.
  bool IsMeasureShown(const std::string& name) const;
  std::string CurrentMdx() const;
  std::string DescribeView() const;
  std::shared_ptr<adomd::Cellset> ResultCellset() const override { return result_cellset_; }
  TDisplayGrid* Grid() const;
  std::string CellIdentity(int col, int row) const override;
  bool IsHierarchyLabel(const std::string& identity);
  bool IsDrillThroughEnabled() const;
  // Before copying a local cube: one filter member per dimension, else a message and false.
  bool CheckLocalCubeFilters();
  // The current view as a view manager; the caller owns it.
  std::unique_ptr<TTelluxViewManager> CreateViewManager() const;
  TMSOLAPConnection* Connection() const { return connection_.get(); }
  TMDXBuilder& QueryBuilder() const { return *query_builder_; }
  TMDXDisplayManager& GridRenderer() const { return *grid_renderer_; }

  bool MeasuresPanelExpanded = false;

  // ---- Chart pass-throughs (they work with the chart disabled) ---------------------------

  TGraphDisplayManager& Chart() const { return *chart_builder_; }
  bool ChartEnabled() const { return chart_builder_->Enabled; }
  // Grid coordinates, turned into result positions.
  void SetChartColumn(int grid_col);
  void SetChartRow(int grid_row);
  void SetChartGroupBy(const std::string& group_by);
  void SetChartMarksStyle(int style);
  // "[Measures].[calc]" while a calculated column is charted.
  void SetChartMeasure(const std::string& measure);
  void SetChartOrientation(int orientation);
  void SetChartFilterByMeasure(bool on);
  void SetChartShowAllLevel(bool on);
  void SetChartKind(int kind);
  int ChartSelectedColumn() const { return chart_builder_->SelectedColumn; }
  int ChartSelectedRow() const { return chart_builder_->SelectedRow; }
  int ChartOrientation() const { return chart_builder_->Orientation; }
  std::string ChartGroupBy() const { return chart_builder_->GroupBy; }
  int ChartKind() const { return chart_builder_->Kind; }
  // The chart shows the calculated column of this caption instead of the result.
  bool ChartFromCalculatedColumn = false;
  std::string ChartCalculatedColumn;

  // ---- Grid column services ---------------------------------------------------------------

  TCalculatedColumns& CalculatedColumns() const { return *calculated_columns_; }
  // Places a new calculated column (one rank column at most, always last) and refreshes.
  bool AddCalculatedColumn(std::unique_ptr<TCalculatedColumnBuilder> column);
  void RemoveAllCalculatedColumns();
  // Lets every calculated column compute its grid column; failing ones leave the list.
  void RenderCalculatedColumns();
  // The selected result columns as column selections; the caller owns them.
  std::unique_ptr<TColumnSelectionList> ColumnSelections();
  // The cell's text, or for a blank repeated header the nearest text to its left.
  std::string HeaderTextAt(int col, int row) const;
  // The measure identities of the selected columns' header cells.
  std::vector<std::string> SelectedMeasures() const;
  // The right-most selected non-fixed column; -1 when none.
  int LastSelectedColumn() const;
  int SelectedCalculatedColumnCount() const;
  int SelectedColumnCount() const;
  bool IsCalculatedColumn(int grid_col) const;
  bool IsRankingColumnAt(int grid_col) const;
  std::vector<double> ColumnValues(int column_index) const override;
  void SetCellIdentity(int col, int row, const std::string& identity) override;
  void ClearColumnSelections();

  // TMDXBuilderHost, TGridRendererHost
  std::shared_ptr<adomd::Connection> ActiveConnection() const override;
  bool ZeroSuppressionOn() const override { return zero_suppression_; }

 private:
  static void Raise(const TNotifyEvent& slot) {
    if (slot) slot(nullptr);
  }
  void CreateViewObjects();
  // The builder records undo states with our calculated columns and zero suppression.
  void SyncBuilderState();
  // The builder's initial view, shown; a reset of the view also drops its calculated columns
  // and hides its calculated measures.
  void ShowInitialView(bool drop_calculations = false);
  void AfterUndoOrRedo();
  void RefreshAfter(TChangeMode change);

  bool is_cube_open_ = false;
  std::atomic<bool> cancel_requested_{false};
  std::unique_ptr<TCalculatedColumns> calculated_columns_;
  std::shared_ptr<adomd::Cellset> result_cellset_;
  std::unique_ptr<TGraphDisplayManager> chart_builder_;
  std::unique_ptr<TMDXDisplayManager> grid_renderer_;
  std::unique_ptr<TMDXBuilder> query_builder_;
  std::unique_ptr<TMSOLAPConnection> connection_;
  bool single_measure_mode_ = false;
  bool zero_suppression_ = false;
  // The grid's column count when the result was laid out, before the calculated columns.
  int result_column_count_ = 0;
};

extern std::unique_ptr<TDisplayManager> gDisplayManager;

/*
 * Ties the open cube, the query builder, the grid renderer, the chart builder and the calculated
 * columns together: user actions edit axes, filters and measures through the builder, and
 * RefreshDisplay builds its MDX statement, opens it into a new cellset and hands that to the
 * renderer and the chart. Named notification slots are raised after each change so that windows
 * can update. CloseCube destroys and rebuilds the builder, renderer, chart builder and calculated
 * column list through CreateViewObjects, so references to them do not outlive it. Many actions
 * call SyncBuilderState first so the builder works with the current calculated columns and zero
 * suppression.
 */
#include "display/display_manager.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "base/text.h"
#include "base/unique_name.h"
#include "config/ravenel_config.h"
#include "config/user_interface.h"
#include "display/tellux_view_manager.h"
#include "metadata/dimension_model.h"
#include "metadata/hierarchy_naming.h"
#include "metadata/schema_queries.h"

// Empty until a manager is created and stored here.
std::unique_ptr<TDisplayManager> gDisplayManager;

namespace {

// Member count above which placing a level, or a two-level hierarchy's second level, needs the
// caller's confirmation.
constexpr int kLargeLevel = 500;

// A no-op when there is no user interface.
void Busy(bool busy) {
  if (gUserInterface) gUserInterface->SetBusy(busy);
}

}  // namespace

TDisplayManager::TDisplayManager() {
  // Off when no configuration is loaded.
  MeasuresPanelExpanded = gConfig && gConfig->ExpandMeasuresOnStartup;
  // Made before CreateViewObjects, which hands a pointer to this list to the new builder.
  calculated_columns_ = std::make_unique<TCalculatedColumns>();
  CreateViewObjects();
  // A connection object exists before any cube opens, so ActiveConnection and CurrentCubeDef
  // always have something to ask until OpenCube replaces it.
  connection_ = std::make_unique<TMSOLAPConnection>();
}

TDisplayManager::~TDisplayManager() {
  if (is_cube_open_) CloseCube();
}

void TDisplayManager::CreateViewObjects() {
  query_builder_ = std::make_unique<TMDXBuilder>(calculated_columns_.get(), this);
  // Zero suppression outlives the cube; the builder records it in every undo state, so a new
  // builder must start with it, or undoing the first action after a reopen would switch it off.
  query_builder_->ZeroSuppression = zero_suppression_;
  grid_renderer_ = std::make_unique<TMDXDisplayManager>(*this);
  if (gConfig) {
    // Header sizing modes come from the configuration only when one is loaded; otherwise the
    // renderer keeps its own.
    grid_renderer_->SetColumnHeaderSizing(gConfig->ColsizingMode);
    grid_renderer_->SetRowHeaderSizing(gConfig->RowsizingMode);
  }
  chart_builder_ = std::make_unique<TGraphDisplayManager>(this);
}

// ---- Lifecycle and refresh ------------------------------------------------------------

void TDisplayManager::OpenCube(std::unique_ptr<TMSOLAPConnection> connection, TDisplayGrid* grid,
                               TChartPanel* chart_panel) {
  // On an exception the busy state is cleared and the exception rethrown, and none of the three
  // notifications below are raised.
  Busy(true);
  try {
    // Closing first rebuilds the builder and renderer, which is why the grid and chart panel are
    // assigned afterwards.
    if (is_cube_open_) CloseCube();
    SetGrid(grid);
    SetChartPanel(chart_panel);
    connection_ = std::move(connection);
    // A fresh, still closed cellset shared with the renderer and chart; RefreshDisplay does
    // nothing while it is absent.
    result_cellset_ = std::make_shared<adomd::Cellset>();
    result_cellset_->SetActiveConnection(ActiveConnection());
    const std::shared_ptr<adomd::CubeDef> cube = connection_->GetCubeDef();
    query_builder_->SetConnectionString(connection_->GetConnectionText());
    // With no cube definition the builder gets the quoted form of an empty name.
    query_builder_->SetCubeName(base::QuoteName(cube ? cube->Name() : std::string()));
    query_builder_->SetCube(cube);
    // Without a grid no initial view is shown and the cube is not marked open, so later refreshes
    // run the statement but skip rendering, and EmptyView does nothing.
    if (grid_renderer_->Grid()) {
      ShowInitialView();
      is_cube_open_ = true;
    }
  } catch (...) {
    Busy(false);
    throw;
  }
  Raise(OnQueryStateChanged);
  Raise(OnFiltersChanged);
  Raise(OnCalculatedMeasuresChanged);
  Busy(false);
}

void TDisplayManager::ShowInitialView(bool drop_calculations) {
  // Reads the cube definition already held by the builder rather than asking the connection again.
  const std::shared_ptr<adomd::CubeDef> cube = query_builder_->CubeDef;
  query_builder_->SetConnectionString(connection_->GetConnectionText());
  query_builder_->SetCubeName(base::QuoteName(cube ? cube->Name() : std::string()));
  query_builder_->SetCube(cube);
  // The reset records its undo state first, so that an undo brings back the calculations
  // dropped here along with the axes.
  const bool reset = query_builder_->Reset();
  if (drop_calculations) {
    calculated_columns_->Clear();
    query_builder_->CalcuatedMeasureList.SetAllDisplayed(false);
  }
  // Only when Reset reports success is the statement run and OnInitialView raised.
  if (reset) {
    RefreshDisplay();
    Raise(OnInitialView);
  }
}

void TDisplayManager::CloseCube() {
  // The chart is disabled first so nothing redraws it while the objects are torn down.
  chart_builder_->Enabled = false;
  is_cube_open_ = false;
  // Empties the measure lists without running a statement.
  ClearMeasures(false);
  // The windows of these slots are rebuilt for the next cube and register again.
  for (TNotifyEvent* slot : {&OnMeasuresChanged, &OnFiltersChanged, &OnCalculatedMeasuresChanged,
                             &OnSingleMeasureModeChanged, &OnMeasureChoicesChanged,
                             &OnAxisDimensionsChanged, &OnInitialView})
    *slot = nullptr;
  // The builder goes before the list it points at.
  query_builder_.reset();
  // A new list only after the builder that pointed at the old one is gone.
  calculated_columns_ = std::make_unique<TCalculatedColumns>();
  result_cellset_.reset();
  // The rebuilt builder picks up zero_suppression_, which survives the close.
  CreateViewObjects();
  connection_ = std::make_unique<TMSOLAPConnection>();
  result_column_count_ = 0;
}

void TDisplayManager::RefreshDisplay() {
  // Nothing to open into before OpenCube or after CloseCube.
  if (!result_cellset_) return;
  // OnQueryStart is always paired with OnQueryEnd, raised on success and on failure alike.
  Raise(OnQueryStart);
  Busy(true);
  try {
    const std::string statement = query_builder_->BuildMDX();
    // Opened apart and moved in once complete: while a runner keeps the windows painting,
    // the grid goes on showing the previous result, never one half made.
    adomd::Cellset opened;
    const std::shared_ptr<adomd::Connection> connection = ActiveConnection();
    adomd::StatementLimits limits;
    // The flag is reset per statement; the cancelled check polled during Open returns a message
    // once cancel_requested_ is set.
    cancel_requested_ = false;
    limits.cancelled = [this]() -> std::optional<std::string> {
      if (!cancel_requested_) return std::nullopt;
      return "The statement was cancelled.";
    };
    // Captures opened and statement by reference, so a StatementRunner must run it before it
    // returns.
    const std::function<void()> open = [&] { opened.Open(statement, connection, limits); };
    try {
      // With a runner installed the open goes through it; otherwise it runs here directly.
      if (StatementRunner)
        StatementRunner(open);
      else
        open();
    } catch (...) {
      // As before the statement ran: a failed statement leaves no result open.
      if (result_cellset_->State() == adomd::Cellset::kStateOpen) result_cellset_->Close();
      throw;
    }
    *result_cellset_ = std::move(opened);
    // Rendering needs both a grid and an open cube; otherwise the result is kept but not shown.
    if (grid_renderer_->Grid() && is_cube_open_) {
      // The renderer learns the calculated column count before it lays out the result.
      grid_renderer_->SetExtraColumnCount(calculated_columns_->Count());
      grid_renderer_->AssignCellset(result_cellset_);
      grid_renderer_->Render();
      // Taken after Render and before RenderCalculatedColumns runs.
      result_column_count_ = grid_renderer_->Grid()->ColCount();
      RenderCalculatedColumns();
      // Column selections are cleared because the rendered columns may have changed.
      ClearColumnSelections();
      grid_renderer_->ApplyLineSizes();
      RedrawChart();
    }
  } catch (...) {
    // On failure the busy state is cleared and OnQueryEnd raised before the exception goes on.
    Busy(false);
    Raise(OnQueryEnd);
    throw;
  }
  Busy(false);
  Raise(OnQueryEnd);
}

void TDisplayManager::RenderIntoGrid(TDisplayGrid* grid) {
  // Points the renderer at another grid for one refresh and restores the previous grid whether the
  // refresh succeeds or throws.
  TDisplayGrid* previous = grid_renderer_->Grid();
  grid_renderer_->AssignGrid(grid);
  try {
    RefreshDisplay();
  } catch (...) {
    grid_renderer_->AssignGrid(previous);
    throw;
  }
  grid_renderer_->AssignGrid(previous);
}

void TDisplayManager::RedrawChart() {
  TGraphDisplayManager& chart = *chart_builder_;
  // Nothing happens without a chart panel or while the chart is disabled.
  if (!chart.Chart() || !chart.Enabled) return;
  std::shared_ptr<adomd::Cellset> source = result_cellset_;
  // When charting a calculated column and one with that caption exists, the chart reads that
  // column's cellset under the measure "[Measures].[calc]"; if no column matches, it reads the
  // main result.
  if (ChartFromCalculatedColumn)
    if (TCalculatedColumnBuilder* column = calculated_columns_->FindByCaption(ChartCalculatedColumn)) {
      chart.Measure = "[Measures].[calc]";
      source = column->Cellset;
    }
  chart.AssignCellset(source);
  chart.Build();
  // Within kChartPointLimit the chart stays and only OnAxisDimensionsChanged is raised.
  if (chart.ItemCount() <= kChartPointLimit) {
    Raise(OnAxisDimensionsChanged);
    return;
  }
  // With the (All) levels already hidden nothing more can be cut, so the chart is disabled after a
  // message.
  if (!chart.ShowAllLevel) {
    if (gUserInterface)
      gUserInterface->ShowInformation(
          "You have above the maximum number or display items for the chart. The chart will now "
          "be disabled.");
    Raise(OnChartDisabled);
    return;
  }
  // Without a user interface the answer counts as no, and the chart is disabled.
  const bool drop_all_levels =
      gUserInterface &&
      gUserInterface->ConfirmYesNo(
          "You have exceeded the maximum number for displaying items in the Chart View.  In some "
          "cases displaying the Chart View without the (All) levels will reduce enough items to "
          "keep the Chart View displaying. \r\rWould you like to remove the (All) levels?");
  // The rebuilt chart is not checked against the limit again, and OnAxisDimensionsChanged is not
  // raised on this path.
  if (drop_all_levels) {
    chart.ShowAllLevel = false;
    Raise(OnShowAllLevelCleared);
    chart.Build();
  } else {
    Raise(OnChartDisabled);
  }
}

void TDisplayManager::SetGrid(TDisplayGrid* grid) { grid_renderer_->AssignGrid(grid); }

void TDisplayManager::SetChartPanel(TChartPanel* panel) {
  chart_builder_->SetChart(panel);
  // Attaching a panel enables the chart; a null panel leaves the flag as it was, and a
  // still-enabled chart is rebuilt from the current cellset.
  if (panel) chart_builder_->Enabled = true;
  if (chart_builder_->Enabled) {
    chart_builder_->AssignCellset(result_cellset_);
    chart_builder_->Build();
  }
}

void TDisplayManager::SetChartEnabled(bool enabled) { chart_builder_->Enabled = enabled; }

// ---- Query state ----------------------------------------------------------------------

void TDisplayManager::RefreshAfter(TChangeMode change) {
  // Only cmUserAction runs the statement; every other mode leaves the refresh to the caller.
  if (change == cmUserAction) RefreshDisplay();
}

bool TDisplayManager::AddMeasure(const std::string& unique_name, TAxisCode axis,
                                 TChangeMode change) {
  // The notifications below are raised whatever the change mode.
  const bool result = query_builder_->AddMember(unique_name, axis, change);
  RefreshAfter(change);
  Raise(OnQueryStateChanged);
  Raise(OnFiltersChanged);
  return result;
}

bool TDisplayManager::AddSetToAxis(const std::string& set, TAxisCode axis, TChangeMode change) {
  const bool result = query_builder_->AddSet(set, axis, change);
  RefreshAfter(change);
  Raise(OnAxisDimensionsChanged);
  Raise(OnQueryStateChanged);
  Raise(OnFiltersChanged);
  return result;
}

namespace {

// The set expression a payload places; empty for a kind that places nothing.
std::string AxisSetOf(const TDimensionObject& payload) {
  // A dimension places the members of its first level, a level its members with calculated members
  // added, and an expression is used as it stands; other kinds give "", which PlaceOnAxis refuses.
  switch (payload.Kind) {
    case okDimension:
      return payload.UniqueName + ".Levels(0).members";
    case okLevel:
      return "AddCalculatedMembers(" + payload.UniqueName + ".members)";
    case okExpression:
      return payload.UniqueName;
    default:
      return "";
  }
}

}  // namespace

bool TDisplayManager::PlaceOnAxis(const TDimensionObject& payload, TAxisCode axis,
                                  const std::function<bool()>& confirm_volume) {
  // A large estimate or large second level needs the callback's approval; with no callback the
  // placement is refused.
  if ((payload.EstimatedCount > kLargeLevel || IsLargeSecondLevel(payload)) &&
      !(confirm_volume && confirm_volume()))
    return false;
  const std::string set = AxisSetOf(payload);
  if (set.empty()) return false;
  // Placed as a user action, so the statement runs at once.
  return AddSetToAxis(set, axis, cmUserAction);
}

bool TDisplayManager::SetAxisMembers(const std::vector<std::string>& members, TAxisCode axis) {
  // No refresh here; the caller runs the statement when it wants the result.
  const bool result = query_builder_->InsertMembers(members, -1, axis);
  Raise(OnQueryStateChanged);
  Raise(OnFiltersChanged);
  return result;
}

bool TDisplayManager::AddFilterMember(const std::string& unique_name, TChangeMode change) {
  const bool result = query_builder_->AddFilterMember(unique_name, change);
  RefreshAfter(change);
  return result;
}

void TDisplayManager::RemoveFromAxes(const std::string& unique_name, TChangeMode change,
                                     TTimePeriodsOnRemove time_periods) {
  query_builder_->RemoveDimension(unique_name, change, time_periods);
  RefreshAfter(change);
  // A removal clears any chart grouping, since it may have named the removed dimension, and
  // redraws the chart.
  if (chart_builder_->Enabled && chart_builder_->GroupBy != -1) {
    chart_builder_->GroupBy = -1;
    Raise(OnAxisDimensionsChanged);
    RedrawChart();
  }
  Raise(OnQueryStateChanged);
  Raise(OnFiltersChanged);
}

void TDisplayManager::RemoveFilter(const std::string& entry, TChangeMode change) {
  query_builder_->RemoveFilterHierarchy(entry, change);
  RefreshAfter(change);
  if (chart_builder_->Enabled) Raise(OnAxisDimensionsChanged);
  Raise(OnQueryStateChanged);
  Raise(OnFiltersChanged);
}

void TDisplayManager::RemoveMeasure(const std::string& unique_name, TChangeMode change) {
  query_builder_->RemoveMeasure(unique_name, change);
  RefreshAfter(change);
  Raise(OnQueryStateChanged);
  Raise(OnFiltersChanged);
}

bool TDisplayManager::RemoveAllMeasures() {
  // A copy, because RemoveMeasure edits the builder's list; measures go last to first with no
  // refresh or notification, and the result is always true.
  const TEntryList measures = query_builder_->MeasuresMembers;
  for (auto measure = measures.rbegin(); measure != measures.rend(); ++measure)
    query_builder_->RemoveMeasure(*measure, cmStep);
  return true;
}

bool TDisplayManager::ShowCalculatedMeasure(std::shared_ptr<TCalculatedMeasure> measure) {
  // Syncing first means the builder's undo state and statement use the current calculated columns
  // and zero suppression.
  SyncBuilderState();
  const bool result = query_builder_->AddCalculatedMeasure(std::move(measure));
  RefreshDisplay();
  Raise(OnQueryStateChanged);
  return result;
}

bool TDisplayManager::HideCalculatedMeasure(const TCalculatedMeasure& measure) {
  SyncBuilderState();
  const bool result = query_builder_->HideCalculatedMeasure(measure);
  RefreshDisplay();
  Raise(OnQueryStateChanged);
  return result;
}

void TDisplayManager::ClearMeasures(bool refresh) {
  // No notifications are raised; CloseCube relies on this while it clears the slots.
  query_builder_->CalcuatedMeasureList.Clear();
  query_builder_->MeasuresMembers.clear();
  if (refresh) RefreshDisplay();
}

bool TDisplayManager::Drill(const std::string& unique_name) {
  SyncBuilderState();
  const bool result = query_builder_->ToggleExpand(unique_name);
  RefreshDisplay();
  Raise(OnQueryStateChanged);
  Raise(OnFiltersChanged);
  return result;
}

void TDisplayManager::MoveDimension(const std::string& entry, TAxisCode axis, int group_position,
                                    TChangeMode change) {
  SyncBuilderState();
  query_builder_->MoveDimension(entry, axis, group_position, change);
  RefreshDisplay();
  Raise(OnFiltersChanged);
}

void TDisplayManager::RemoveRelativeTimeSet(const std::string& hierarchy) {
  // Changes the builder only: no refresh and no notification.
  query_builder_->RemoveTimeMembers(hierarchy);
}

void TDisplayManager::RemoveEntry(const std::string& entry) {
  // The undo state is recorded before the removal, so an undo brings the entry back; no statement
  // runs.
  SaveUndoState();
  query_builder_->RemoveEntry(entry);
}

void TDisplayManager::SyncBuilderState() {
  // The builder keeps a pointer to the manager's column list and its own copy of zero suppression;
  // both are owned here and pushed in before it acts.
  query_builder_->SetCalculatedColumns(calculated_columns_.get());
  query_builder_->ZeroSuppression = zero_suppression_;
}

void TDisplayManager::SaveUndoState() {
  SyncBuilderState();
  query_builder_->SaveUndoState();
  Raise(OnQueryStateChanged);
  Raise(OnFiltersChanged);
}

bool TDisplayManager::Flip() {
  SyncBuilderState();
  // The display refreshes and chart grouping resets only when the builder actually swapped the
  // axes.
  const bool swapped = query_builder_->SwapRowsAndColumns();
  if (swapped) {
    RefreshDisplay();
    chart_builder_->GroupBy = -1;
    Raise(OnAxisDimensionsChanged);
  }
  return swapped;
}

void TDisplayManager::EmptyView() {
  // Does nothing with no cube open; an open result is closed before the axes are cleared.
  if (!is_cube_open_) return;
  if (result_cellset_->State() == adomd::Cellset::kStateOpen) result_cellset_->Close();
  SyncBuilderState();
  query_builder_->ClearAxes();
  RefreshDisplay();
  Raise(OnAxisDimensionsChanged);
  Raise(OnQueryStateChanged);
  Raise(OnFiltersChanged);
  Raise(OnCalculatedMeasuresChanged);
}

void TDisplayManager::ResetView() {
  SyncBuilderState();
  // Passing true drops the calculated columns and hides every calculated measure.
  ShowInitialView(true);
  Raise(OnMeasuresChanged);
  Raise(OnFiltersChanged);
  Raise(OnCalculatedMeasuresChanged);
  Raise(OnAxisDimensionsChanged);
  Raise(OnMeasureChoicesChanged);
}

bool TDisplayManager::Undo() {
  SyncBuilderState();
  const bool result = query_builder_->Undo();
  AfterUndoOrRedo();
  return result;
}

bool TDisplayManager::Redo() {
  SyncBuilderState();
  const bool result = query_builder_->Redo();
  AfterUndoOrRedo();
  return result;
}

void TDisplayManager::AfterUndoOrRedo() {
  // The builder restored the calculated columns into the list it shares with us.
  zero_suppression_ = query_builder_->ZeroSuppression;
  RefreshDisplay();
  Raise(OnMeasuresChanged);
  Raise(OnQueryStateChanged);
  Raise(OnFiltersChanged);
  Raise(OnCalculatedMeasuresChanged);
  Raise(OnMeasureChoicesChanged);
  // Single measure mode is switched off when the restored state has measures selected.
  if (single_measure_mode_ && !query_builder_->MeasuresMembers.empty()) SetSingleMeasureMode(false);
  RefreshDisplay();
}

bool TDisplayManager::CanUndo() const { return query_builder_->CanUndo(); }

bool TDisplayManager::CanRedo() const { return query_builder_->CanRedo(); }

void TDisplayManager::ClearUndoRedo() {
  query_builder_->ClearHistory();
  Raise(OnQueryStateChanged);
  Raise(OnFiltersChanged);
  Raise(OnCalculatedMeasuresChanged);
}

void TDisplayManager::SetZeroSuppression(bool on) {
  // Setting the current value records no undo state.
  if (on == zero_suppression_) return;
  // Saved before the change, so an undo restores the previous setting.
  SaveUndoState();
  zero_suppression_ = on;
  query_builder_->ZeroSuppression = on;
}

bool TDisplayManager::ToggleZeroSuppression() {
  // With calculated columns shown the user must agree to remove them; without a user interface the
  // toggle is refused.
  if (CalculatedColumns().Count() > 0) {
    if (!gUserInterface ||
        !gUserInterface->ConfirmYesNo(
            "You currently have calculated columns displaying.\r\rWould you like to remove all "
            "your current Calculated Columns and enable Zero Suppression?"))
      return false;
    // Removal and the switch each record an undo state, so one toggle leaves two.
    SaveUndoState();
    RemoveAllCalculatedColumns();
  }
  const bool on = !zero_suppression_;
  SetZeroSuppression(on);
  // The new setting is also stored in the configuration when one is loaded.
  if (gConfig) gConfig->SuppressZeros = on;
  RefreshDisplay();
  return true;
}

void TDisplayManager::SetSingleMeasureMode(bool on) {
  // Turning on keeps only the first measure: with three, indexes 2 and then 1 are removed. Turning
  // off changes no measures and only raises the notifications.
  single_measure_mode_ = on;
  if (on) {
    SaveUndoState();
    const TEntryList measures = query_builder_->MeasuresMembers;
    for (size_t i = measures.size(); i-- > 1;) query_builder_->RemoveMeasure(measures[i], cmStep);
    Raise(OnMeasuresChanged);
    Raise(OnMeasureChoicesChanged);
    RefreshDisplay();
  }
  Raise(OnSingleMeasureModeChanged);
  Raise(OnMainSingleMeasureModeChanged);
}

void TDisplayManager::SetColumnHeaderSizing(uint8_t mode) {
  grid_renderer_->SetColumnHeaderSizing(mode);
}

void TDisplayManager::SetRowHeaderSizing(uint8_t mode) { grid_renderer_->SetRowHeaderSizing(mode); }

// ---- Views --------------------------------------------------------------------------------

std::unique_ptr<TTelluxViewManager> TDisplayManager::CreateViewManager() const {
  // A snapshot of the builder's axes, filters, measures, calculations and relative time sets, plus
  // the calculated columns and zero suppression held here.
  auto view = std::make_unique<TTelluxViewManager>();
  const TMDXBuilder& builder = *query_builder_;
  view->CubeName = builder.CubeName;
  view->ZeroSuppression = zero_suppression_;
  view->Columns = builder.ColMembers;
  view->Filters = builder.FilterMembers;
  view->Measures = builder.MeasuresMembers;
  view->Rows = builder.RowMembers;
  view->CalculatedMeasures.CopyFrom(builder.CalcuatedMeasureList);
  view->CalculatedColumns.CopyFrom(*calculated_columns_);
  view->RelativeTimeSets.CopyFrom(builder.CurrentTimeMDXBuilderList);
  return view;
}

bool TDisplayManager::SaveView(const std::string& file_name, bool confirm) {
  // The success message appears only when saving worked and the caller asked for it.
  const bool saved = CreateViewManager()->Save(file_name);
  if (saved && confirm && gUserInterface) gUserInterface->ShowInformation("View saved successfully.");
  return saved;
}

bool TDisplayManager::OpenView(const std::string& file_name) {
  // Every refusal leaves the current view as it is, and the caller learns it did not open.
  auto refuse = [](const std::string& message) {
    if (gUserInterface) gUserInterface->ShowError(message);
    return false;
  };
  std::error_code error;
  // The error_code overload makes a missing or unreadable path a refusal instead of an exception.
  if (!std::filesystem::is_regular_file(file_name, error))
    return refuse("The view file " + file_name + " does not exist.");
  TTelluxViewManager view;
  // A file without the cube name every saved view carries is not a view, whatever it holds.
  if (!view.Load(file_name,
                 [this](const std::string& name) { return FindDimensionByName(name); }) ||
      view.CubeName.empty())
    return refuse("The file " + file_name + " is not a view file, or it is damaged.");
  // Compared exactly as stored, so names differing only in quoting count as different cubes.
  if (view.CubeName != query_builder_->CubeName)
    return refuse("The View you are trying to open was created for the cube " + view.CubeName +
                  ", not for the one you currently have open (" + query_builder_->CubeName +
                  ").");
  // The current view is reset before the loaded state replaces it.
  ResetView();
  TMDXBuilder& builder = *query_builder_;
  builder.SetCubeName(view.CubeName);
  // Records an undo state when the loaded setting differs from the current one.
  SetZeroSuppression(view.ZeroSuppression);
  builder.ColMembers = view.Columns;
  builder.FilterMembers = view.Filters;
  builder.MeasuresMembers = view.Measures;
  builder.RowMembers = view.Rows;
  builder.CalcuatedMeasureList.CopyFrom(view.CalculatedMeasures);
  calculated_columns_->CopyFrom(view.CalculatedColumns);
  builder.CurrentTimeMDXBuilderList.CopyFrom(view.RelativeTimeSets);
  builder.Changed = true;
  SyncBuilderState();
  // Each loaded calculated column is bound to the current grid and the builder's connection string
  // before the statement runs.
  for (int i = 0; i < calculated_columns_->Count(); ++i) {
    calculated_columns_->Item(i).Grid = Grid();
    calculated_columns_->Item(i).ConnectionString = builder.ConnectionString;
  }
  RefreshDisplay();
  Raise(OnFiltersChanged);
  Raise(OnMeasureChoicesChanged);
  Raise(OnMeasuresChanged);
  Raise(OnCalculatedMeasuresChanged);
  RefreshDisplay();
  return true;
}

// ---- Questions ----------------------------------------------------------------------------

std::shared_ptr<adomd::Connection> TDisplayManager::ActiveConnection() const {
  // Null when no connection object exists.
  return connection_ ? connection_->GetActiveConnection() : nullptr;
}

std::shared_ptr<adomd::CubeDef> TDisplayManager::CurrentCubeDef() const {
  // A cube definition is returned only while the connection is active.
  return connection_ && connection_->Active ? connection_->GetCubeDef() : nullptr;
}

std::string TDisplayManager::CubeCaption() const {
  const std::shared_ptr<adomd::CubeDef> cube = CurrentCubeDef();
  std::string caption = cube ? cube->Name() : std::string();
  // Underscores read as spaces: "Sales_Cube" becomes "Sales Cube".
  std::replace(caption.begin(), caption.end(), '_', ' ');
  return caption;
}

std::shared_ptr<adomd::Dimension> TDisplayManager::FindDimensionByName(
    const std::string& name) const {
  // Surrounding whitespace is trimmed before the lookup.
  return ::FindDimensionByName(CurrentCubeDef(), base::Trim(name));
}

std::shared_ptr<adomd::Dimension> TDisplayManager::FindDimensionByUniqueName(
    const std::string& name) const {
  return FindDimension(CurrentCubeDef(), base::Trim(name));
}

std::string TDisplayManager::HierarchyOf(const std::string& dimension_key,
                                         const std::string& unique_name) {
  return ::HierarchyOf(query_builder_->CubeDef, dimension_key, unique_name);
}

std::string TDisplayManager::HierarchyCaptionOf(const std::string& dimension_key,
                                                const std::string& unique_name) {
  return ::HierarchyCaptionOf(query_builder_->CubeDef, dimension_key, unique_name);
}

std::string TDisplayManager::HierarchyKeyOf(const std::string& unique_name) const {
  // Empty when the name yields no key.
  return ::HierarchyKeyOf(unique_name).value_or("");
}

int TDisplayManager::HierarchyCardinality(const std::string& hierarchy_unique_name) const {
  // The dimension is found from the hierarchy name's dimension part; 0 when that dimension or a
  // hierarchy with exactly this unique name is missing.
  const std::shared_ptr<adomd::Dimension> dimension =
      FindDimensionByUniqueName(DimensionPartOf(hierarchy_unique_name));
  if (!dimension) return 0;
  const std::shared_ptr<adomd::Hierarchies> hierarchies = dimension->GetHierarchies();
  for (int i = 0; i < hierarchies->Count(); ++i)
    if (hierarchies->Item(i)->UniqueName() == hierarchy_unique_name)
      return ReadHierarchyCardinality(hierarchies->Item(i));
  return 0;
}

// True only for the payload's hierarchy having exactly two levels and a level at index 1 above
// kLargeLevel; false without a dimension or a matching hierarchy.
bool TDisplayManager::IsLargeSecondLevel(const TDimensionObject& payload) {
  if (!payload.Dimension) return false;
  const std::string hierarchy = HierarchyOf(DimensionPartOf(payload.UniqueName), payload.UniqueName);
  const std::shared_ptr<adomd::Hierarchies> hierarchies = payload.Dimension->GetHierarchies();
  for (int i = 0; i < hierarchies->Count(); ++i) {
    if (hierarchies->Item(i)->UniqueName() != hierarchy) continue;
    const std::shared_ptr<adomd::Levels> levels = hierarchies->Item(i)->GetLevels();
    return levels->Count() == 2 && ReadLevelCardinality(levels->Item(1)) > kLargeLevel;
  }
  return false;
}

TResultAxisPlace TDisplayManager::PlaceInResult(const std::string& unique_name) const {
  // A default place when there is no result cellset.
  if (!result_cellset_) return {};
  return AxisOfHierarchy(*result_cellset_, CurrentCubeDef(), unique_name);
}

std::unique_ptr<TDimension> TDisplayManager::GetDimensionWithSelection(const std::string& name) {
  const std::shared_ptr<adomd::CubeDef> cube = CurrentCubeDef();
  if (!cube) return nullptr;
  // A name that matches a dimension builds a dimension model; any other builds a hierarchy model.
  std::unique_ptr<TDimension> model = FindDimensionByName(name)
                                          ? BuildDimensionModel(cube, name)
                                          : BuildHierarchyModel(cube, name);
  if (!model) return nullptr;
  // Names without a "[" are quoted before the builder is asked for their members.
  const std::vector<std::string> shown = SelectedMembersOf(name.find('[') == std::string::npos
                                                               ? base::QuoteName(name)
                                                               : name);
  // Only members on the builder's list are marked, and calculated measures never are.
  for (const std::unique_ptr<TDimensionMember>& member : model->Members)
    if (std::find(shown.begin(), shown.end(), member->UniqueName) != shown.end() &&
        !IsCalculatedMeasure(member->UniqueName))
      member->Selected = true;
  return model;
}

std::vector<std::string> TDisplayManager::SelectedMembersOf(const std::string& unique_name) const {
  return query_builder_->GetDimensionMembers(DimensionNameOf(unique_name));
}

TAxisCode TDisplayManager::AxisOfDimensionName(const std::string& name) const {
  return query_builder_->GetAxisOf(base::QuoteName(name));
}

const std::vector<std::string>& TDisplayManager::FilterEntries() const {
  return query_builder_->FilterMembers;
}

TCalcuatedMeasureList& TDisplayManager::CalculatedMeasures() {
  return query_builder_->CalcuatedMeasureList;
}

TCurrentTimeMDXBuilderList& TDisplayManager::RelativeTimeBuilders() {
  return query_builder_->CurrentTimeMDXBuilderList;
}

int TDisplayManager::SelectedMeasureCount() const {
  return static_cast<int>(query_builder_->MeasuresMembers.size());
}

bool TDisplayManager::IsCalculatedMeasure(const std::string& unique_name) const {
  const TCalcuatedMeasureList& measures = query_builder_->CalcuatedMeasureList;
  for (int i = 0; i < measures.Count(); ++i)
    if ("[Measures].[" + measures.Items(i)->MemberName + "]" == unique_name) return true;
  return false;
}

bool TDisplayManager::IsMeasureShown(const std::string& name) const {
  const TEntryList& measures = query_builder_->MeasuresMembers;
  // Takes a bare name and checks plain measures first, then calculated measures by member name.
  if (std::find(measures.begin(), measures.end(), "[Measures].[" + name + "]") != measures.end())
    return true;
  const TCalcuatedMeasureList& calculated = query_builder_->CalcuatedMeasureList;
  for (int i = 0; i < calculated.Count(); ++i)
    if (calculated.Items(i)->MemberName == name) return true;
  return false;
}

std::string TDisplayManager::CurrentMdx() const { return query_builder_->MDX; }

std::string TDisplayManager::DescribeView() const { return query_builder_->GetViewDescription(); }

TDisplayGrid* TDisplayManager::Grid() const { return grid_renderer_->Grid(); }

std::string TDisplayManager::CellIdentity(int col, int row) const {
  // Without a renderer every cell reads as kNoCellIdentity.
  return grid_renderer_ ? grid_renderer_->CellIdentity(col, row)
                        : std::string(kNoCellIdentity);
}

bool TDisplayManager::IsHierarchyLabel(const std::string& identity) {
  // A member cell is a hierarchy label when its hierarchy's name is the identity itself.
  return IsMemberCell(identity) &&
         HierarchyOf(DimensionPartOf(identity), identity) == identity;
}

bool TDisplayManager::IsDrillThroughEnabled() const {
  // The cube says so for every kind of connection: local cube files drill through as well.
  return connection_ && IsDrillthroughEnabled(CurrentCubeDef());
}

bool TDisplayManager::CheckLocalCubeFilters() {
  // False without a connection or connection string; cubes other than local ones always pass.
  if (!connection_ || !connection_->GetConnectionString()) return false;
  if (connection_->GetConnectionString()->ConnectionType != ctLocalCube) return true;
  const TEntryList& filters = query_builder_->FilterMembers;
  for (size_t i = 1; i < filters.size(); ++i) {
    // Only neighbouring entries are compared: filters [Time].[1997] then [Time].[1998] share a
    // dimension name and are refused.
    if (DimensionNameOf(filters[i]) != DimensionNameOf(filters[i - 1])) continue;
    if (gUserInterface)
      gUserInterface->ShowError(
          "Due to limitations with the cube copy functionality while using local cubes. When "
          "using filters you can only have one member selected for each dimension. \rPlease "
          "modifiy your current filter before slicing your cube.");
    return false;
  }
  return true;
}

// ---- Chart pass-throughs --------------------------------------------------------------

void TDisplayManager::SetChartColumn(int grid_col) {
  // Grid coordinates are turned into the renderer's result positions before reaching the chart.
  chart_builder_->SetSelectedColumn(grid_renderer_->ColumnPositionAt(grid_col));
}

void TDisplayManager::SetChartRow(int grid_row) {
  chart_builder_->SetSelectedRow(grid_renderer_->RowPositionAt(grid_row));
}

void TDisplayManager::SetChartGroupBy(int group_by) {
  chart_builder_->GroupBy = group_by;
}

void TDisplayManager::SetChartMarksStyle(int style) { chart_builder_->SetMarksStyle(style); }

void TDisplayManager::SetChartMeasure(const std::string& measure) {
  // While charting a calculated column the given measure is ignored and "[Measures].[calc]" used.
  chart_builder_->Measure = ChartFromCalculatedColumn ? "[Measures].[calc]" : measure;
}

void TDisplayManager::SetChartOrientation(int orientation) {
  chart_builder_->Orientation = orientation;
}

void TDisplayManager::SetChartFilterByMeasure(bool on) { chart_builder_->FilterByMeasure = on; }

void TDisplayManager::SetChartShowAllLevel(bool on) { chart_builder_->ShowAllLevel = on; }

void TDisplayManager::SetChartKind(int kind) { chart_builder_->ChartKind = kind; }

bool TDisplayManager::IsRelativeTimeMember(const std::string& unique_name) const {
  return query_builder_->CurrentTimeMDXBuilderList.IsRelativeTimeMember(unique_name);
}

#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "adomd/object_model.h"
#include "forms/content_form.h"
#include "navigator/dimension_panel.h"
#include "navigator/model/dimension_objects.h"
#include "navigator/model/filter_lines.h"
#include "query/mdx_entry.h"

class TfrmSelectMembersForDisplayV3;

// The cube navigator at the left of the main window: the query's filters, the cube's
// measures and the user's calculated measures, and one panel per dimension with its levels.
// Every gesture on it becomes a call on the display manager; the grid is the other end of its
// drags.
class TfrmMainLeftMenuWithFilter : public TContentForm {
  Q_OBJECT
 public:
  static constexpr int kFilterItemHeight = 20;
  static constexpr int kMeasureItemHeight = 18;
  static constexpr int kQuietPeriodMs = 400;
  static constexpr int kEmptyFiltersHeight = 45;

  explicit TfrmMainLeftMenuWithFilter(QWidget* parent = nullptr);
  ~TfrmMainLeftMenuWithFilter() override;

  bool ApplyTheme(const TTheme* theme) override;
  // Builds everything for the cube; nothing when it is the cube already held.
  void SetCube(std::shared_ptr<adomd::CubeDef> cube);
  void SetIgnoreAdditionalHierarchies(bool value);
  void ScrollToTop();
  void RefreshMeasureChecks();
  void RefreshFilterList();
  void RefreshCalculatedMeasures();
  void UpdateSingleMeasureModeCheck();

  const std::vector<TDimensionPanel*>& Panels() const { return panels_; }
  TDimensionPanel* PanelOf(const std::string& dimension_unique_name) const;
  const std::vector<TFilterLine>& FilterLines() const { return filter_lines_; }
  bool InQuietPeriod() const { return quiet_period_; }
  // The MIME data of the drag that a press on a tree node or a header made ready; none when
  // no drag is ready.
  std::unique_ptr<QMimeData> DragData() const;

  QScrollArea* sbLeftMenu;
  QLabel* imgHeader;
  QWidget* panFilters;
  QLabel* lblFiltersHeader;
  QLabel* lblFilterDragItemsHere;
  QListWidget* ipFilters;
  QMenu* pmFilters;
  QAction* pmiRemoveFiilter;
  QWidget* panMeasuserLabelContainer;
  QLabel* lblMeasuresHeader;
  QLabel* imgCollapseMeasures;
  QLabel* imgMeasuresExpand;
  QLabel* imgSelectMeasuresForDisplay;
  QLabel* imgCalcMeasures;
  QWidget* panMeasures;
  QListWidget* cblMeasures;
  QMenu* pmMeasures;
  QAction* pmiSingleMeasureMode;
  QLabel* imgCalcMeasuresIndicator;
  QWidget* panCalculatedMeasures;
  QListWidget* cblCalculatedMeasures;
  QWidget* panDimensionsLabelContainer;
  QLabel* lblDimensions;
  QLabel* imgDimensionsMaximize;
  QLabel* imgDimensionsMinimize;
  QCheckBox* chkShowAttributes;
  QWidget* panDimensionContainer;
  QWidget* panDimensions;
  QMenu* pmDimensions;
  QMenu* pmiAddTo;
  QAction* pmiToRows;
  QAction* pmiToColumns;
  QAction* pmiAddFilter;
  QMenu* pmSelectHiearchy;
  QTimer* timDoubleClickJustRan;

  // Commands, reachable as the menus and gestures reach them. The popup point is where the
  // menu opened, in screen coordinates; the current panel is the one last pressed on.
  void SetPopupPoint(int panel_index, const QPoint& global_point);
  void pmiToRowsClick();
  void pmiToColumnsClick();
  void pmiAddFilterClick();
  void pmiRemoveFiilterClick();
  void pmiSingleMeasureModeClick();
  void ipFiltersDblClick(const QPoint& viewport_point);
  void ipFiltersDragDrop(const TDimensionObject& payload);
  // A drop on the navigator outside the Filters area takes the dragged dimension off the
  // display; a level dropped back onto a tree does nothing.
  void ipDimensionsDragDrop(const TDimensionObject& payload, QWidget* target);
  void lblSelectMeasuresClick();
  // The calculated measure list, then the display and the list of calculated measures anew.
  void imgCalcMeasuresClick();
  // The relative time periods of the time dimension of that unique name.
  void OnSelectTimeMembersClickedForDimension(const std::string& sDimensionName);
  void OnSelectMembersClickedForDimension(QObject* sender);
  // Member selection for the dimension's hierarchy of that index.
  void SelectMembersOfHierarchy(const std::shared_ptr<adomd::Dimension>& dimension, int index);
  void ToggleMeasures();
  void ToggleDimensions();
  void chkShowAttributesClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildLayout();
  void RebuildDimensionPanels();
  void AddDimension(const std::shared_ptr<adomd::Dimension>& dimension);
  void FillMeasures(const std::shared_ptr<adomd::Members>& members);
  void UpdateMeasuresHeight();
  void RelayoutPanels();
  void cblMeasuresStateChange(int line);
  void cblCalculatedMeasuresStateChange(int line);
  void AddToRowsOrColumns(TAxisCode axis);
  void DoubleClickAdd(const TDimensionObject* object);
  void StartQuietPeriod();
  // A press that may begin a drag from a tree (item under the point) or a header.
  void PressForDrag(QWidget* source, const TDimensionObject* object, const QPoint& global_point);
  void BeginDrag(QWidget* source);
  // The payload of a gesture on a dimension header.
  std::unique_ptr<TDimensionObject> HeaderObjectOf(const QLabel* caption,
                                                   THeaderGesture gesture) const;
  // The Filters area and the rest of the navigator take what the navigator itself drags and
  // what comes from the grid, measures apart.
  const TDimensionObject* AcceptedPayload(const QMimeData* data);
  // The rule for a drag from the grid: measures cannot leave the display this way.
  bool PassesGridRule(const QMimeData* data);
  void FilterFlow(const TDimensionObject* payload);
  void ApplyFilterSelection(const std::string& hierarchy, TfrmSelectMembersForDisplayV3& dialog);
  // Gives the dialog the hierarchy of that unique name and the query's selection of it.
  bool PrepareFilterDialog(TfrmSelectMembersForDisplayV3& dialog, const std::string& hierarchy);
  void MemberSelection(const std::shared_ptr<adomd::Hierarchy>& hierarchy);
  int FilterLineAt(const QPoint& viewport_point) const;
  void ShowFilterHint(const QPoint& viewport_point, const QPoint& global_point);
  TDimensionPanel* CurrentPanel() const;
  // Runs a user action; a failure is told to the user.
  void Action(const std::function<void()>& action);

  std::shared_ptr<adomd::CubeDef> cube_;
  std::vector<TDimensionPanel*> panels_;
  std::vector<TFilterLine> filter_lines_;
  int current_panel_ = -1;
  QPoint popup_point_{-1, -1};
  std::shared_ptr<adomd::Dimension> hierarchy_choice_dimension_;
  // What a press made ready to drag, until the button is let go or the drag starts.
  std::optional<TDimensionObject> pending_drag_;
  QWidget* drag_source_ = nullptr;
  QPoint drag_start_;
  bool built_ = false;
  // The measure list of this cube was filled once: the first fill shows the first measure.
  bool measures_filled_ = false;
  bool suppress_measure_checks_ = false;
  bool suppress_calculated_checks_ = false;
  bool layout_in_progress_ = false;
  bool quiet_period_ = false;
  bool busy_ = false;
  bool apply_immediately_ = true;
  int saved_scroll_position_ = 0;
};

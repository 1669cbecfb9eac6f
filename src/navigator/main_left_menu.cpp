#include "navigator/main_left_menu.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "config/ravenel_config.h"
#include "config/user_interface.h"
#include "display/display_manager.h"
#include "display/grid_display_form.h"
#include "forms/fit_to_viewport_width.h"
#include "forms/help_viewer.h"
#include "forms/ui_dialog.h"
#include "metadata/schema_queries.h"
#include "navigator/add_to_axis.h"
#include "navigator/large_hierarchy_warning.h"
#include "navigator/model/dimension_objects.h"
#include "navigator/navigator_images.h"
#include "navigator/select_members_dialog.h"

namespace {

constexpr int kLargeHierarchy = 2501;
constexpr int kEmptyFiltersHeight = 45;
constexpr const char* kMeasureDragMessage =
    "You cannot remove a Measure with this method. \r\rYou can select and unselect Measures "
    "from the Grid Menu. \r\rAlternatively you can double click Measures from the Grid View and "
    "select from the Members Popup Window.";
constexpr const char* kMembersInstructions =
    "Select the items you wish to have displayed on the grid.";
constexpr const char* kFilterInstructions =
    "Please select the items you would like to filter your display by.";

QLabel* HeaderLabel(const char* name, const char* text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

QLabel* ImageButton(const char* name, TNavigatorImage image, const char* hint, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setPixmap(NavigatorPixmap(image));
  label->setFixedSize(20, 19);
  label->setAlignment(Qt::AlignCenter);
  label->setCursor(Qt::PointingHandCursor);
  if (hint)
    label->setToolTip(hint);
  return label;
}

QListWidget* LineList(const char* name, QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setObjectName(name);
  list->setFrameShape(QFrame::NoFrame);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QFont bold = list->font();
  bold.setBold(true);
  list->setFont(bold);
  return list;
}

// The object a tree or a filter line carries for the mouse position.
bool IsTreeViewport(QObject* object) {
  return object && object->parent() && qobject_cast<QTreeWidget*>(object->parent());
}

}  // namespace

TfrmMainLeftMenuWithFilter::TfrmMainLeftMenuWithFilter(QWidget* parent) : TContentForm(parent) {
  setObjectName("frmMainLeftMenuWithFilter");
  BuildLayout();
  chkShowAttributes->blockSignals(true);
  chkShowAttributes->setChecked(!(gConfig && gConfig->IgnoreAdditionalHierarchies));
  chkShowAttributes->blockSignals(false);
  apply_immediately_ = true;
  RefreshFilterList();
  if (gDisplayManager) {
    gDisplayManager->OnMeasuresChanged = [this](void*) { RefreshMeasureChecks(); };
    gDisplayManager->OnFiltersChanged = [this](void*) { RefreshFilterList(); };
    gDisplayManager->OnCalculatedMeasuresChanged = [this](void*) { RefreshCalculatedMeasures(); };
    gDisplayManager->OnSingleMeasureModeChanged = [this](void*) { UpdateSingleMeasureModeCheck(); };
  }
}

TfrmMainLeftMenuWithFilter::~TfrmMainLeftMenuWithFilter() {
  if (!gDisplayManager)
    return;
  // The slots must not call a navigator that is gone.
  gDisplayManager->OnMeasuresChanged = nullptr;
  gDisplayManager->OnFiltersChanged = nullptr;
  gDisplayManager->OnCalculatedMeasuresChanged = nullptr;
  gDisplayManager->OnSingleMeasureModeChanged = nullptr;
  if (cube_)
    gDisplayManager->OnMeasureChoicesChanged = nullptr;
  ClearDragObject();
}

void TfrmMainLeftMenuWithFilter::BuildLayout() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  sbLeftMenu = new QScrollArea(this);
  sbLeftMenu->setObjectName("sbLeftMenu");
  sbLeftMenu->setWidgetResizable(true);
  sbLeftMenu->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  sbLeftMenu->setFrameShape(QFrame::NoFrame);
  outer->addWidget(sbLeftMenu);
  auto* content = new QWidget;
  content->setObjectName("panLeftMenuContent");
  content->setAcceptDrops(true);
  content->installEventFilter(this);
  sbLeftMenu->setWidget(content);
  FitToViewportWidth(sbLeftMenu);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  imgHeader = new QLabel(content);
  imgHeader->setObjectName("imgHeader");
  imgHeader->setPixmap(NavigatorHeaderPixmap(200));
  imgHeader->setFixedHeight(28);
  imgHeader->setCursor(Qt::PointingHandCursor);
  imgHeader->installEventFilter(this);
  layout->addWidget(imgHeader);

  // Filters
  panFilters = new QWidget(content);
  panFilters->setObjectName("panFilters");
  panFilters->setAcceptDrops(true);
  panFilters->installEventFilter(this);
  auto* filters = new QVBoxLayout(panFilters);
  filters->setContentsMargins(0, 0, 0, 0);
  filters->setSpacing(0);
  lblFiltersHeader = HeaderLabel("lblFiltersHeader", " Filters", panFilters);
  lblFiltersHeader->setFixedHeight(18);
  lblFilterDragItemsHere = new QLabel("To Filter - Drag Dimensions Here", panFilters);
  lblFilterDragItemsHere->setObjectName("lblFilterDragItemsHere");
  lblFilterDragItemsHere->setAlignment(Qt::AlignCenter);
  ipFilters = LineList("ipFilters", panFilters);
  ipFilters->setCursor(Qt::PointingHandCursor);
  ipFilters->setMouseTracking(true);
  ipFilters->setContextMenuPolicy(Qt::CustomContextMenu);
  ipFilters->viewport()->installEventFilter(this);
  filters->addWidget(lblFiltersHeader);
  filters->addWidget(lblFilterDragItemsHere, 1);
  filters->addWidget(ipFilters, 1);
  layout->addWidget(panFilters);
  pmFilters = new QMenu(this);
  pmFilters->setObjectName("pmFilters");
  pmiRemoveFiilter = pmFilters->addAction("&Remove Fiilter");
  pmiRemoveFiilter->setObjectName("pmiRemoveFiilter");
  connect(pmiRemoveFiilter, &QAction::triggered, this, [this] { pmiRemoveFiilterClick(); });
  connect(ipFilters, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
    popup_point_ = ipFilters->viewport()->mapToGlobal(point);
    pmFilters->popup(popup_point_);
  });

  // Measures
  panMeasuserLabelContainer = new QWidget(content);
  panMeasuserLabelContainer->setObjectName("panMeasuserLabelContainer");
  panMeasuserLabelContainer->installEventFilter(this);
  auto* measures = new QVBoxLayout(panMeasuserLabelContainer);
  measures->setContentsMargins(0, 4, 0, 0);
  measures->setSpacing(0);
  auto* measures_top = new QHBoxLayout;
  measures_top->setSpacing(0);
  imgCollapseMeasures = ImageButton("imgCollapseMeasures", TNavigatorImage::Collapse, nullptr,
                                    panMeasuserLabelContainer);
  imgMeasuresExpand =
      ImageButton("imgMeasuresExpand", TNavigatorImage::Expand, nullptr, panMeasuserLabelContainer);
  imgMeasuresExpand->hide();
  lblMeasuresHeader = HeaderLabel("lblMeasuresHeader", " Measures", panMeasuserLabelContainer);
  lblMeasuresHeader->setFixedHeight(19);
  imgSelectMeasuresForDisplay =
      ImageButton("imgSelectMeasuresForDisplay", TNavigatorImage::SelectMembers,
                  "Select Measures for Display", panMeasuserLabelContainer);
  for (QWidget* widget :
       {static_cast<QWidget*>(imgCollapseMeasures), static_cast<QWidget*>(imgMeasuresExpand),
        static_cast<QWidget*>(lblMeasuresHeader),
        static_cast<QWidget*>(imgSelectMeasuresForDisplay)})
    widget->installEventFilter(this);
  measures_top->addWidget(imgCollapseMeasures);
  measures_top->addWidget(imgMeasuresExpand);
  measures_top->addWidget(lblMeasuresHeader, 1);
  measures_top->addWidget(imgSelectMeasuresForDisplay);
  measures->addLayout(measures_top);
  panMeasures = new QWidget(panMeasuserLabelContainer);
  panMeasures->setObjectName("panMeasures");
  auto* measure_list = new QVBoxLayout(panMeasures);
  measure_list->setContentsMargins(0, 0, 0, 0);
  measure_list->setSpacing(0);
  cblMeasures = LineList("cblMeasures", panMeasures);
  cblMeasures->setContextMenuPolicy(Qt::CustomContextMenu);
  measure_list->addWidget(cblMeasures);
  panCalculatedMeasures = new QWidget(panMeasures);
  panCalculatedMeasures->setObjectName("panCalculatedMeasures");
  auto* calculated = new QHBoxLayout(panCalculatedMeasures);
  calculated->setContentsMargins(0, 0, 0, 0);
  imgCalcMeasuresIndicator =
      ImageButton("imgCalcMeasuresIndicator", TNavigatorImage::CalculatedMarker,
                  "Items in Red are Calculated Measures", panCalculatedMeasures);
  imgCalcMeasuresIndicator->setCursor(Qt::ArrowCursor);
  cblCalculatedMeasures = LineList("cblCalculatedMeasures", panCalculatedMeasures);
  QPalette red = cblCalculatedMeasures->palette();
  red.setColor(QPalette::Text, QColor(0xC0, 0, 0));
  cblCalculatedMeasures->setPalette(red);
  calculated->addWidget(cblCalculatedMeasures, 1);
  calculated->addWidget(imgCalcMeasuresIndicator, 0, Qt::AlignTop);
  measure_list->addWidget(panCalculatedMeasures);
  measures->addWidget(panMeasures);
  layout->addWidget(panMeasuserLabelContainer);
  pmMeasures = new QMenu(this);
  pmMeasures->setObjectName("pmMeasures");
  pmiSingleMeasureMode = pmMeasures->addAction("&Single Measure Mode");
  pmiSingleMeasureMode->setObjectName("pmiSingleMeasureMode");
  pmiSingleMeasureMode->setCheckable(true);
  connect(pmiSingleMeasureMode, &QAction::triggered, this, [this] { pmiSingleMeasureModeClick(); });
  connect(cblMeasures, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
    pmMeasures->popup(cblMeasures->viewport()->mapToGlobal(point));
  });
  connect(cblMeasures, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* item) { cblMeasuresStateChange(cblMeasures->row(item)); });
  connect(cblCalculatedMeasures, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    cblCalculatedMeasuresStateChange(cblCalculatedMeasures->row(item));
  });
  for (QListWidget* list : {cblMeasures, cblCalculatedMeasures})
    connect(list, &QListWidget::itemClicked, list, [list] { list->clearSelection(); });

  // Dimensions
  panDimensionsLabelContainer = new QWidget(content);
  panDimensionsLabelContainer->setObjectName("panDimensionsLabelContainer");
  auto* dimensions_top = new QHBoxLayout(panDimensionsLabelContainer);
  dimensions_top->setContentsMargins(0, 8, 2, 2);
  dimensions_top->setSpacing(0);
  imgDimensionsMaximize = ImageButton("imgDimensionsMaximize", TNavigatorImage::Expand,
                                      "Open all dimensions", panDimensionsLabelContainer);
  imgDimensionsMinimize = ImageButton("imgDimensionsMinimize", TNavigatorImage::Collapse,
                                      "Close all dimensions", panDimensionsLabelContainer);
  imgDimensionsMinimize->hide();
  for (QWidget* widget : {imgDimensionsMaximize, imgDimensionsMinimize})
    widget->installEventFilter(this);
  lblDimensions = HeaderLabel("lblDimensions", " Dimensions", panDimensionsLabelContainer);
  chkShowAttributes = new QCheckBox("List Hierarchies", panDimensionsLabelContainer);
  chkShowAttributes->setObjectName("chkShowAttributes");
  connect(chkShowAttributes, &QCheckBox::clicked, this, [this] { chkShowAttributesClick(); });
  dimensions_top->addWidget(imgDimensionsMaximize);
  dimensions_top->addWidget(imgDimensionsMinimize);
  dimensions_top->addWidget(lblDimensions, 1);
  // Kept apart from the header also when the navigator's scroll bar takes its width.
  dimensions_top->addSpacing(6);
  dimensions_top->addWidget(chkShowAttributes);
  layout->addWidget(panDimensionsLabelContainer);
  panDimensionContainer = new QWidget(content);
  panDimensionContainer->setObjectName("panDimensionContainer");
  auto* container = new QVBoxLayout(panDimensionContainer);
  container->setContentsMargins(0, 0, 0, 0);
  panDimensions = nullptr;
  layout->addWidget(panDimensionContainer);
  layout->addStretch(1);

  pmDimensions = new QMenu(this);
  pmDimensions->setObjectName("pmDimensions");
  pmiAddTo = pmDimensions->addMenu("&Add To");
  pmiToRows = pmiAddTo->addAction("&Rows");
  pmiToRows->setObjectName("pmiToRows");
  pmiToColumns = pmiAddTo->addAction("&Columns");
  pmiToColumns->setObjectName("pmiToColumns");
  pmiAddFilter = pmiAddTo->addAction("&Filters");
  pmiAddFilter->setObjectName("pmiAddFilter");
  connect(pmiToRows, &QAction::triggered, this, [this] { pmiToRowsClick(); });
  connect(pmiToColumns, &QAction::triggered, this, [this] { pmiToColumnsClick(); });
  connect(pmiAddFilter, &QAction::triggered, this, [this] { pmiAddFilterClick(); });
  pmSelectHiearchy = new QMenu(this);
  pmSelectHiearchy->setObjectName("pmSelectHiearchy");

  timDoubleClickJustRan = new QTimer(this);
  timDoubleClickJustRan->setObjectName("timDoubleClickJustRan");
  timDoubleClickJustRan->setInterval(kQuietPeriodMs);
  timDoubleClickJustRan->setSingleShot(true);
  connect(timDoubleClickJustRan, &QTimer::timeout, this, [this] { quiet_period_ = false; });

  connect(sbLeftMenu->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (!layout_in_progress_)
      saved_scroll_position_ = value;
  });
  built_ = true;
}

bool TfrmMainLeftMenuWithFilter::ApplyTheme(const TTheme* theme) {
  if (!TContentForm::ApplyTheme(theme))
    return false;
  if (!theme)
    return true;
  PaintBackground(ipFilters->viewport(), theme->PanelColor);
  PaintBackground(panFilters, theme->PanelColor);
  for (QWidget* white : {sbLeftMenu->widget(), panMeasuserLabelContainer, panMeasures,
                         cblMeasures->viewport(), cblCalculatedMeasures->viewport(),
                         panCalculatedMeasures, panDimensionsLabelContainer, panDimensionContainer})
    PaintBackground(white, 0xFFFFFF);
  for (TDimensionPanel* panel : panels_)
    panel->ApplyPanelTheme(*theme);
  return true;
}

// ---------------------------------------------------------------------------------------------
// The cube and its panels

void TfrmMainLeftMenuWithFilter::SetCube(std::shared_ptr<adomd::CubeDef> cube) {
  if (!cube || cube == cube_)
    return;
  cube_ = std::move(cube);
  measures_filled_ = false;
  RebuildDimensionPanels();
  if (gDisplayManager)
    gDisplayManager->OnMeasureChoicesChanged = [this](void*) { RefreshMeasureChecks(); };
}

void TfrmMainLeftMenuWithFilter::SetIgnoreAdditionalHierarchies(bool value) {
  if (gConfig)
    gConfig->IgnoreAdditionalHierarchies = value;
  TBusyCursor busy;
  RebuildDimensionPanels();
}

void TfrmMainLeftMenuWithFilter::chkShowAttributesClick() {
  if (gConfig)
    gConfig->IgnoreAdditionalHierarchies = !gConfig->IgnoreAdditionalHierarchies;
  TBusyCursor busy;
  RebuildDimensionPanels();
}

void TfrmMainLeftMenuWithFilter::ScrollToTop() {
  saved_scroll_position_ = 0;
  sbLeftMenu->verticalScrollBar()->setValue(0);
  QApplication::processEvents();
  sbLeftMenu->viewport()->update();
}

void TfrmMainLeftMenuWithFilter::RebuildDimensionPanels() {
  if (!cube_)
    return;
  ClearDragObject();
  panels_.clear();
  delete panDimensions;
  panDimensions = new QWidget(panDimensionContainer);
  panDimensions->setObjectName("panDimensions");
  auto* stack = new QVBoxLayout(panDimensions);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);
  panDimensionContainer->layout()->addWidget(panDimensions);
  layout_in_progress_ = true;
  panDimensions->hide();
  try {
    const auto dimensions = cube_->GetDimensions();
    for (int i = 0; i < dimensions->Count(); ++i)
      AddDimension(dimensions->Item(i));
  } catch (const std::exception& error) {
    if (gUserInterface)
      gUserInterface->ShowError(error.what());
  }
  for (TDimensionPanel* panel : panels_) {
    panel->UpdateHeight();
    panel->Collapse();
  }
  panDimensions->show();
  layout_in_progress_ = false;
  if (gDisplayManager && !gDisplayManager->MeasuresPanelExpanded && !panMeasures->isHidden())
    ToggleMeasures();
  if (Theme())
    for (TDimensionPanel* panel : panels_)
      panel->ApplyPanelTheme(*Theme());
  RelayoutPanels();
}

void TfrmMainLeftMenuWithFilter::AddDimension(const std::shared_ptr<adomd::Dimension>& dimension) {
  if (dimension->UniqueName() == "[Measures]") {
    const auto hierarchies = dimension->GetHierarchies();
    for (int i = 0; i < hierarchies->Count(); ++i)
      FillMeasures(hierarchies->Item(i)->GetLevels()->Item(0)->GetMembers());
    return;
  }
  auto* panel = new TDimensionPanel(panDimensions);
  panel->DimensionName = dimension->UniqueName();
  panel->setObjectName(QString::fromStdString("panDimension" + dimension->Name()));
  panel->DimensionNameCaption->setText(QString::fromStdString(" " + dimension->Name()));
  panel->SetTag(static_cast<int>(panels_.size()));
  QTreeWidget* tree = panel->LevelsItemsTree;
  tree->setContextMenuPolicy(Qt::CustomContextMenu);
  tree->viewport()->installEventFilter(this);
  tree->installEventFilter(this);
  panel->DimensionNameCaption->installEventFilter(this);
  panel->DimensionNameCaption->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tree, &QWidget::customContextMenuRequested, this,
          [this, panel, tree](const QPoint& point) {
            if (!TDimensionPanel::ObjectOf(tree->itemAt(point)))
              return;
            SetPopupPoint(panel->Tag(), tree->viewport()->mapToGlobal(point));
            pmiAddFilter->setVisible(false);
            pmDimensions->popup(popup_point_);
          });
  connect(panel->DimensionNameCaption, &QWidget::customContextMenuRequested, this,
          [this, panel](const QPoint& point) {
            SetPopupPoint(panel->Tag(), panel->DimensionNameCaption->mapToGlobal(point));
            pmiAddFilter->setVisible(true);
            pmDimensions->popup(popup_point_);
          });
  connect(panel, &TDimensionPanel::OnSelectMembersClicked, this,
          [this](QObject* sender) { OnSelectMembersClickedForDimension(sender); });
  connect(panel, &TDimensionPanel::OnPanelExpandCollapse, this, [this] { RelayoutPanels(); });
  connect(panel, &TDimensionPanel::OnTreeNodeExpandCollapse, this, [this] {
    for (TDimensionPanel* each : panels_)
      each->UpdateHeight();
    RelayoutPanels();
  });
  panels_.push_back(panel);
  panDimensions->layout()->addWidget(panel);
  TLevelTreeOptions options;
  if (gConfig) {
    options.ShowMemberCounts = gConfig->ShowMemberCounts;
    options.IgnoreAdditionalHierarchies = gConfig->IgnoreAdditionalHierarchies;
  }
  panel->SetLevelTree(BuildLevelTree(dimension, options));
  panel->UpdateHeight();
}

TDimensionPanel* TfrmMainLeftMenuWithFilter::PanelOf(const std::string& unique_name) const {
  for (TDimensionPanel* panel : panels_)
    if (panel->DimensionName == unique_name)
      return panel;
  return nullptr;
}

TDimensionPanel* TfrmMainLeftMenuWithFilter::CurrentPanel() const {
  if (current_panel_ < 0 || current_panel_ >= static_cast<int>(panels_.size()))
    return nullptr;
  return panels_[static_cast<size_t>(current_panel_)];
}

void TfrmMainLeftMenuWithFilter::RelayoutPanels() {
  if (!panDimensions)
    return;
  int total = 0;
  for (TDimensionPanel* panel : panels_)
    total += panel->height();
  panDimensions->setFixedHeight(total);
}

void TfrmMainLeftMenuWithFilter::ToggleDimensions() {
  const bool open_all = imgDimensionsMaximize->isVisible();
  for (TDimensionPanel* panel : panels_)
    open_all ? panel->Expand() : panel->Collapse();
  imgDimensionsMaximize->setVisible(!open_all);
  imgDimensionsMinimize->setVisible(open_all);
}

// ---------------------------------------------------------------------------------------------
// Measures

void TfrmMainLeftMenuWithFilter::FillMeasures(const std::shared_ptr<adomd::Members>& members) {
  suppress_measure_checks_ = true;
  cblMeasures->clear();
  for (int i = 0; i < members->Count(); ++i) {
    const auto member = members->Item(i);
    auto* item = new QListWidgetItem(QString::fromStdString("    " + member->Name()));
    item->setData(Qt::UserRole, QString::fromStdString(member->UniqueName()));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setSizeHint(QSize(0, kMeasureItemHeight));
    cblMeasures->addItem(item);
  }
  suppress_measure_checks_ = false;
  // The first measure is checked through the handler, so a new cube shows it. A later
  // rebuild of the same cube (another hierarchy listing) shows the query's measures and
  // leaves the query alone.
  if (!measures_filled_ && cblMeasures->count() > 0)
    cblMeasures->item(0)->setCheckState(Qt::Checked);
  else
    RefreshMeasureChecks();
  measures_filled_ = true;
  RefreshCalculatedMeasures();
}

void TfrmMainLeftMenuWithFilter::UpdateMeasuresHeight() {
  cblMeasures->setFixedHeight(cblMeasures->count() * kMeasureItemHeight + 4);
  const int calculated = cblCalculatedMeasures->count();
  cblCalculatedMeasures->setFixedHeight(calculated * kMeasureItemHeight);
  panCalculatedMeasures->setVisible(calculated > 0);
  panCalculatedMeasures->setFixedHeight(calculated > 0 ? calculated * kMeasureItemHeight + 5 : 0);
}

void TfrmMainLeftMenuWithFilter::cblMeasuresStateChange(int line) {
  if (suppress_measure_checks_ || line < 0 || !gDisplayManager)
    return;
  QListWidgetItem* item = cblMeasures->item(line);
  const std::string unique_name = item->data(Qt::UserRole).toString().toStdString();
  Action([&] {
    if (item->checkState() == Qt::Checked) {
      if (apply_immediately_)
        gDisplayManager->SaveUndoState();
      if (gDisplayManager->SingleMeasureMode())
        gDisplayManager->RemoveAllMeasures();
      gDisplayManager->AddMeasure(unique_name, 4, false);
      if (apply_immediately_) {
        RefreshMeasureChecks();
        gDisplayManager->RefreshDisplay();
      }
    } else if (gDisplayManager->SelectedMeasureCount() == 1) {
      if (gUserInterface)
        gUserInterface->ShowError(
            "You can not remove all measures. You must have at least one selected for display.");
      item->setCheckState(Qt::Checked);
      return;
    } else {
      gDisplayManager->RemoveMeasure(unique_name, apply_immediately_);
      gDisplayManager->CalculatedColumns().RemoveByCaption("");
      gDisplayManager->RefreshDisplay();
    }
    if (apply_immediately_ && gDisplayManager->OnMeasureChoicesChanged)
      gDisplayManager->OnMeasureChoicesChanged(nullptr);
  });
  cblMeasures->clearSelection();
  if (!layout_in_progress_ && !suppress_measure_checks_)
    sbLeftMenu->verticalScrollBar()->setValue(saved_scroll_position_);
}

void TfrmMainLeftMenuWithFilter::RefreshMeasureChecks() {
  if (!gUserInterface || !gDisplayManager)
    return;
  TBusyCursor busy;
  suppress_measure_checks_ = true;
  try {
    const auto model = gDisplayManager->GetDimensionWithSelection("[Measures]");
    for (int i = 0; model && i < cblMeasures->count(); ++i) {
      const std::string name = cblMeasures->item(i)->data(Qt::UserRole).toString().toStdString();
      const TDimensionMember* member = model->FindMember(name);
      cblMeasures->item(i)->setCheckState(member && member->Selected ? Qt::Checked : Qt::Unchecked);
    }
  } catch (const std::exception&) {
    // The checks stay as they were; the next change sets them again.
  }
  suppress_measure_checks_ = false;
}

void TfrmMainLeftMenuWithFilter::RefreshCalculatedMeasures() {
  cblCalculatedMeasures->clear();
  if (gDisplayManager && gDisplayManager->IsCubeOpen()) {
    suppress_calculated_checks_ = true;
    TCalcuatedMeasureList& list = gDisplayManager->CalculatedMeasures();
    for (int i = 0; i < list.Count(); ++i) {
      auto* item = new QListWidgetItem(QString::fromStdString("    " + list.Items(i)->Caption));
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
      item->setCheckState(list.Items(i)->Displayed ? Qt::Checked : Qt::Unchecked);
      item->setSizeHint(QSize(0, kMeasureItemHeight));
      cblCalculatedMeasures->addItem(item);
    }
    suppress_calculated_checks_ = false;
  }
  UpdateMeasuresHeight();
}

void TfrmMainLeftMenuWithFilter::cblCalculatedMeasuresStateChange(int line) {
  if (suppress_calculated_checks_ || line < 0 || !gDisplayManager)
    return;
  TCalcuatedMeasureList& list = gDisplayManager->CalculatedMeasures();
  if (line >= list.Count())
    return;
  const std::shared_ptr<TCalculatedMeasure> measure = list.Items(line);
  const bool checked = cblCalculatedMeasures->item(line)->checkState() == Qt::Checked;
  Action([&] {
    if (checked)
      gDisplayManager->ShowCalculatedMeasure(measure);
    else
      gDisplayManager->HideCalculatedMeasure(*measure);
    if (gDisplayManager->OnMeasureChoicesChanged)
      gDisplayManager->OnMeasureChoicesChanged(nullptr);
  });
}

void TfrmMainLeftMenuWithFilter::ToggleMeasures() {
  RefreshCalculatedMeasures();
  const bool open = panMeasures->isHidden();
  panMeasures->setVisible(open);
  if (gDisplayManager)
    gDisplayManager->MeasuresPanelExpanded = open;
  imgCollapseMeasures->setVisible(open);
  imgMeasuresExpand->setVisible(!open);
}

void TfrmMainLeftMenuWithFilter::UpdateSingleMeasureModeCheck() {
  if (gDisplayManager)
    pmiSingleMeasureMode->setChecked(gDisplayManager->SingleMeasureMode());
}

void TfrmMainLeftMenuWithFilter::pmiSingleMeasureModeClick() {
  if (!gDisplayManager)
    return;
  Action([] { gDisplayManager->SetSingleMeasureMode(!gDisplayManager->SingleMeasureMode()); });
  UpdateSingleMeasureModeCheck();
}

void TfrmMainLeftMenuWithFilter::lblSelectMeasuresClick() {
  if (!gDisplayManager)
    return;
  TfrmSelectMembersForDisplayV3 dialog(this);
  dialog.ApplyTheme(Theme());
  dialog.setWindowTitle("Select Measures For Display");
  dialog.lblMembers->setText("Measures");
  dialog.lblInstructions->setText("Select the measures you wish to have displayed on the grid.");
  dialog.chkOnlyTakeLowestLevel->hide();
  dialog.SetHierarchy(DefaultHierarchy(gDisplayManager->FindDimensionByName("Measures")));
  if (!dialog.Hierarchy()) {
    if (gUserInterface)
      gUserInterface->ShowError("Unable to initiate selection screen.");
    return;
  }
  dialog.SetInitialSelection(gDisplayManager->SelectedMembersOf(dialog.Hierarchy()->UniqueName()));
  if (dialog.exec() != mrOk)
    return;
  if (gDisplayManager->SingleMeasureMode())
    Action([] { gDisplayManager->SetSingleMeasureMode(false); });
  const std::vector<std::string> chosen = dialog.GetSelection();
  apply_immediately_ = false;
  // The chosen measures are added before the others go, so that the query never runs out of
  // measures on the way: a removal that would leave none is refused.
  for (const Qt::CheckState state : {Qt::Checked, Qt::Unchecked})
    for (int i = 0; i < cblMeasures->count(); ++i) {
      QListWidgetItem* item = cblMeasures->item(i);
      const std::string name = item->data(Qt::UserRole).toString().toStdString();
      const bool wanted = std::find(chosen.begin(), chosen.end(), name) != chosen.end();
      if ((wanted ? Qt::Checked : Qt::Unchecked) == state && item->checkState() != state)
        item->setCheckState(state);
    }
  if (gDisplayManager->OnMeasureChoicesChanged)
    gDisplayManager->OnMeasureChoicesChanged(nullptr);
  apply_immediately_ = true;
  RefreshMeasureChecks();
  Action([] { gDisplayManager->RefreshDisplay(); });
}

// ---------------------------------------------------------------------------------------------
// Adding to rows and columns

void TfrmMainLeftMenuWithFilter::SetPopupPoint(int panel_index, const QPoint& global_point) {
  current_panel_ = panel_index;
  popup_point_ = global_point;
}

void TfrmMainLeftMenuWithFilter::pmiToRowsClick() {
  AddToRowsOrColumns(1);
}

void TfrmMainLeftMenuWithFilter::pmiToColumnsClick() {
  AddToRowsOrColumns(2);
}

void TfrmMainLeftMenuWithFilter::AddToRowsOrColumns(int axis) {
  TDimensionPanel* panel = CurrentPanel();
  if (!panel || !gDisplayManager)
    return;
  QTreeWidget* tree = panel->LevelsItemsTree;
  const QPoint point = tree->viewport()->mapFromGlobal(popup_point_);
  QTreeWidgetItem* item = tree->viewport()->rect().contains(point) ? tree->itemAt(point) : nullptr;
  if (item) {
    if (TDimensionObject* object = TDimensionPanel::ObjectOf(item)) {
      TBusyCursor busy;
      Action([&] { AddToAxis(object, axis); });
    }
    return;
  }
  if (!gDisplayManager->GetDimensionWithSelection(
          TDisplayManager::DimensionNameOf(panel->DimensionName)))
    return;
  const auto dimension = gDisplayManager->FindDimensionByUniqueName(panel->DimensionName);
  if (!dimension)
    return;
  // A dimension of several hierarchies needs a default one to know what to place.
  if (dimension->GetHierarchies()->Count() > 1 && !DefaultHierarchy(dimension))
    return;
  ReplaceHeaderObject(HeaderObject(dimension, hgDrag));
  TBusyCursor busy;
  Action([&] { AddToAxis(header_object_.get(), axis); });
}

void TfrmMainLeftMenuWithFilter::DoubleClickAdd(TDimensionObject* object) {
  if (quiet_period_ || busy_ || !object)
    return;
  busy_ = true;
  drag_pending_ = false;
  {
    TBusyCursor cursor;
    object->Active = true;
    Action([&] { AddToAxis(object, 1); });
    ClearDragObject();
    StartQuietPeriod();
  }
  busy_ = false;
}

void TfrmMainLeftMenuWithFilter::StartQuietPeriod() {
  quiet_period_ = true;
  timDoubleClickJustRan->start();
}

// ---------------------------------------------------------------------------------------------
// Dragging

void TfrmMainLeftMenuWithFilter::PressForDrag(QWidget* source, TDimensionObject* object,
                                              const QPoint& global_point) {
  drag_pending_ = false;
  if (quiet_period_ || busy_ || !object || !gDisplayManager)
    return;
  gDisplayManager->DragObject = object;
  drag_source_ = source;
  drag_start_ = global_point;
  drag_pending_ = true;
}

void TfrmMainLeftMenuWithFilter::BeginDrag(QWidget* source) {
  drag_pending_ = false;
  if (!gDisplayManager || !gDisplayManager->DragObject)
    return;
  auto* drag = new QDrag(source);
  auto* data = new QMimeData;
  data->setData(kDragObjectMimeType,
                QByteArray::fromStdString(gDisplayManager->DragObject->UniqueName));
  drag->setMimeData(data);
  drag->exec(Qt::MoveAction);
  // The payload belongs to a tree node or to this navigator: nobody may keep pointing at it.
  ClearDragObject();
}

TDimensionObject* TfrmMainLeftMenuWithFilter::NewHeaderObject(const QLabel* caption,
                                                              THeaderGesture gesture) {
  return ReplaceHeaderObject(HeaderObject(
      gDisplayManager->FindDimensionByName(caption->text().trimmed().toStdString()), gesture));
}

TDimensionObject* TfrmMainLeftMenuWithFilter::ReplaceHeaderObject(
    std::unique_ptr<TDimensionObject> object) {
  if (gDisplayManager && header_object_ && gDisplayManager->DragObject == header_object_.get())
    gDisplayManager->DragObject = nullptr;
  header_object_ = std::move(object);
  return header_object_.get();
}

void TfrmMainLeftMenuWithFilter::ClearDragObject() {
  if (!gDisplayManager || !gDisplayManager->DragObject)
    return;
  if (gDisplayManager->DragObject->Kind != okGridHeader)
    gDisplayManager->DragObject = nullptr;
}

bool TfrmMainLeftMenuWithFilter::PassesGridRule() {
  TDimensionObject* payload = gDisplayManager ? gDisplayManager->DragObject : nullptr;
  if (!payload || payload->Kind != okGridHeader || !payload->Active)
    return false;
  if (TDisplayManager::DimensionNameOf(payload->UniqueName) == "Measures") {
    if (layout_in_progress_)
      return false;
    layout_in_progress_ = true;
    if (gUserInterface)
      gUserInterface->ShowInformation(kMeasureDragMessage);
    gDisplayManager->DragObject = nullptr;
    layout_in_progress_ = false;
    return false;
  }
  return true;
}

bool TfrmMainLeftMenuWithFilter::AcceptsDrag() {
  const TDimensionObject* payload = gDisplayManager ? gDisplayManager->DragObject : nullptr;
  if (!payload)
    return false;
  // The navigator's own payloads come from its trees and dimension headers.
  return payload->Kind == okGridHeader ? PassesGridRule() : true;
}

void TfrmMainLeftMenuWithFilter::ipDimensionsDragDrop(QWidget* target) {
  if (!gDisplayManager || !gDisplayManager->DragObject)
    return;
  const bool from_tree = gDisplayManager->DragObject->Kind == okLevel;
  for (QWidget* up = target; from_tree && up; up = up->parentWidget())
    if (qobject_cast<QTreeWidget*>(up))
      return;
  std::string name = gDisplayManager->DragObject->UniqueName;
  // A cell dragged back from the grid takes its whole hierarchy off the display, be it the
  // hierarchy's label or one of its members.
  if (gDisplayManager->DragObject->Kind == okGridHeader)
    name = gDisplayManager->HierarchyOf(TDisplayManager::DimensionKeyOf(name), name);
  gDisplayManager->DragObject = nullptr;
  Action([&] { gDisplayManager->RemoveFromAxes(name, true, true); });
}

// ---------------------------------------------------------------------------------------------
// Filters

void TfrmMainLeftMenuWithFilter::RefreshFilterList() {
  ipFilters->clear();
  filter_lines_.clear();
  if (gDisplayManager && gDisplayManager->IsCubeOpen()) {
    try {
      filter_lines_ = BuildFilterLines(*gDisplayManager);
    } catch (const std::exception&) {
      filter_lines_.clear();
    }
  }
  for (const TFilterLine& line : filter_lines_) {
    auto* item = new QListWidgetItem(QString::fromStdString(line.Caption));
    item->setSizeHint(QSize(0, kFilterItemHeight));
    ipFilters->addItem(item);
  }
  const int lines = static_cast<int>(filter_lines_.size());
  if (lines > 0) {
    ipFilters->setFixedHeight(lines * kFilterItemHeight + 2);
    panFilters->setFixedHeight(lines * kFilterItemHeight + lblFiltersHeader->height() + 7);
    ipFilters->show();
    lblFilterDragItemsHere->hide();
  } else {
    ipFilters->hide();
    panFilters->setFixedHeight(kEmptyFiltersHeight);
    lblFilterDragItemsHere->show();
  }
  ipFilters->viewport()->update();
}

int TfrmMainLeftMenuWithFilter::FilterLineAt(const QPoint& viewport_point) const {
  const QListWidgetItem* item = ipFilters->itemAt(viewport_point);
  return item ? ipFilters->row(item) : -1;
}

bool TfrmMainLeftMenuWithFilter::PrepareFilterDialog(TfrmSelectMembersForDisplayV3& dialog,
                                                     const std::string& hierarchy) {
  const auto dimension =
      gDisplayManager->FindDimensionByName(TDisplayManager::DimensionNameOf(hierarchy));
  dialog.SetHierarchy(FindHierarchy(dimension, hierarchy));
  if (dialog.Hierarchy())
    dialog.SetInitialSelection(
        gDisplayManager->SelectedMembersOf(dialog.Hierarchy()->UniqueName()));
  dialog.ApplyTheme(Theme());
  dialog.SetFilterMode(true);
  dialog.setWindowTitle("Select Filters");
  dialog.lblMembers->setText("");
  dialog.lblInstructions->setText(kFilterInstructions);
  return true;
}

void TfrmMainLeftMenuWithFilter::ipFiltersDragDrop() {
  FilterFlow();
}

void TfrmMainLeftMenuWithFilter::FilterFlow() {
  if (!gDisplayManager)
    return;
  TfrmSelectMembersForDisplayV3 dialog(this);
  TDimensionObject* payload = gDisplayManager->DragObject;
  if (payload) {
    const std::string name = payload->UniqueName;
    const std::string hierarchy =
        gDisplayManager->HierarchyOf("[" + TDisplayManager::DimensionNameOf(name) + "]", name);
    if (gDisplayManager->HierarchyCardinality(hierarchy) < kLargeHierarchy ||
        ConfirmLargeHierarchy(Theme())) {
      {
        TBusyCursor busy;
        PrepareFilterDialog(dialog, hierarchy);
      }
      if (dialog.exec() == mrOk)
        Action([&] { ApplyFilterSelection(hierarchy, dialog); });
      RefreshFilterList();
      Action([] { gDisplayManager->RefreshDisplay(); });
      RefreshFilterList();
      ClearDragObject();
      if (gDisplayManager->DragObject == payload)
        gDisplayManager->DragObject = nullptr;
      return;
    }
  }
  RefreshFilterList();
  Action([] { gDisplayManager->RefreshDisplay(); });
  ClearDragObject();
}

void TfrmMainLeftMenuWithFilter::ApplyFilterSelection(const std::string& hierarchy,
                                                      TfrmSelectMembersForDisplayV3& dialog) {
  TBusyCursor busy;
  gDisplayManager->SaveUndoState();
  const std::vector<std::string> entries = gDisplayManager->FilterEntries();
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    try {
      if (gDisplayManager->HierarchyOf(TDisplayManager::DimensionKeyOf(*entry), *entry) ==
          hierarchy)
        gDisplayManager->RemoveFilter(*entry, false);
    } catch (const std::exception&) {
      // An entry that cannot be removed stays; the new selection is still applied.
    }
  }
  if (dialog.Hierarchy())
    gDisplayManager->RemoveFromAxes(dialog.Hierarchy()->UniqueName(), false, true);
  for (const std::string& member : dialog.GetSelection())
    gDisplayManager->AddFilterMember(member, false);
}

void TfrmMainLeftMenuWithFilter::pmiAddFilterClick() {
  TDimensionPanel* panel = CurrentPanel();
  if (!panel || !gDisplayManager)
    return;
  QTreeWidgetItem* item = panel->LevelsItemsTree->topLevelItem(0);
  TDimensionObject* object = TDimensionPanel::ObjectOf(item);
  if (!object)
    return;
  TBusyCursor busy;
  gDisplayManager->DragObject = object;
  FilterFlow();
}

void TfrmMainLeftMenuWithFilter::ipFiltersDblClick(const QPoint& viewport_point) {
  if (!gDisplayManager)
    return;
  const int line = FilterLineAt(viewport_point);
  if (line < 0) {
    if (gUserInterface)
      gUserInterface->ShowError("Please select a filter to select members for.");
    return;
  }
  const std::string name = filter_lines_[static_cast<size_t>(line)].Object.UniqueName;
  const std::string hierarchy =
      gDisplayManager->HierarchyOf(TDisplayManager::DimensionKeyOf(name), name);
  if (gDisplayManager->HierarchyCardinality(hierarchy) >= kLargeHierarchy &&
      !ConfirmLargeHierarchy(Theme()))
    return;
  TfrmSelectMembersForDisplayV3 dialog(this);
  {
    TBusyCursor busy;
    PrepareFilterDialog(dialog, hierarchy);
  }
  if (dialog.exec() != mrOk)
    return;
  Action([&] {
    ApplyFilterSelection(hierarchy, dialog);
    RefreshFilterList();
    gDisplayManager->RefreshDisplay();
  });
}

void TfrmMainLeftMenuWithFilter::pmiRemoveFiilterClick() {
  const int line = FilterLineAt(ipFilters->viewport()->mapFromGlobal(popup_point_));
  if (line < 0 || !gDisplayManager)
    return;
  TBusyCursor busy;
  const std::string name = filter_lines_[static_cast<size_t>(line)].Object.UniqueName;
  const std::string hierarchy =
      gDisplayManager->HierarchyOf(TDisplayManager::DimensionKeyOf(name), name);
  Action([&] {
    gDisplayManager->RemoveFilter(hierarchy.empty() ? "[" + name + "]" : hierarchy, true);
  });
  RefreshFilterList();
}

void TfrmMainLeftMenuWithFilter::ShowFilterHint(const QPoint& viewport_point,
                                                const QPoint& global_point) {
  const int line = FilterLineAt(viewport_point);
  if (line < 0 || !gDisplayManager) {
    ipFilters->setToolTip("");
    return;
  }
  try {
    std::string text = FilterLineHint(*gDisplayManager, filter_lines_[static_cast<size_t>(line)]);
    QString hint = QString::fromStdString(text).replace("\n\r", "\n").trimmed();
    if (hint != ipFilters->toolTip()) {
      ipFilters->setToolTip(hint);
      QToolTip::showText(global_point, hint, ipFilters);
    }
  } catch (const std::exception&) {
  }
}

// ---------------------------------------------------------------------------------------------
// Member selection

void TfrmMainLeftMenuWithFilter::OnSelectMembersClickedForDimension(QObject* sender) {
  if (!gDisplayManager || !sender)
    return;
  const int tag = sender->property("Tag").toInt();
  if (tag < 0 || tag >= static_cast<int>(panels_.size()))
    return;
  const auto dimension = FindDimension(gDisplayManager->CurrentCubeDef(),
                                       panels_[static_cast<size_t>(tag)]->DimensionName);
  if (!dimension)
    return;
  const auto hierarchies = dimension->GetHierarchies();
  if (hierarchies->Count() == 1) {
    MemberSelection(hierarchies->Item(0));
    return;
  }
  pmSelectHiearchy->clear();
  hierarchy_choice_dimension_ = dimension;
  const auto main = DefaultHierarchy(dimension);
  for (int i = 0; i < hierarchies->Count(); ++i) {
    QAction* item =
        pmSelectHiearchy->addAction(QString::fromStdString(hierarchies->Item(i)->Name()));
    if (main && hierarchies->Item(i)->UniqueName() == main->UniqueName()) {
      QFont bold = item->font();
      bold.setBold(true);
      item->setFont(bold);
      pmSelectHiearchy->setDefaultAction(item);
    }
    connect(item, &QAction::triggered, this,
            [this, i] { SelectMembersOfHierarchy(hierarchy_choice_dimension_, i); });
  }
  pmSelectHiearchy->popup(QCursor::pos());
}

void TfrmMainLeftMenuWithFilter::SelectMembersOfHierarchy(
    const std::shared_ptr<adomd::Dimension>& dimension, int index) {
  if (!dimension)
    return;
  const auto hierarchies = dimension->GetHierarchies();
  if (index >= 0 && index < hierarchies->Count())
    MemberSelection(hierarchies->Item(index));
}

void TfrmMainLeftMenuWithFilter::MemberSelection(
    const std::shared_ptr<adomd::Hierarchy>& hierarchy) {
  TfrmSelectMembersForDisplayV3 dialog(this);
  {
    TBusyCursor busy;
    dialog.SetMembersMode(true);
    dialog.lblMembers->setText("");
    dialog.SetInitialSelection(gDisplayManager->SelectedMembersOf(hierarchy->UniqueName()));
    dialog.lblInstructions->setText(kMembersInstructions);
    dialog.ApplyTheme(Theme());
    dialog.SetHierarchy(hierarchy);
  }
  if (dialog.exec() != mrOk)
    return;
  TBusyCursor busy;
  Action([&] {
    gDisplayManager->SaveUndoState();
    gDisplayManager->RemoveFromAxes(hierarchy->UniqueName(), false, false);
    gDisplayManager->SetAxisMembers(dialog.GetSelection(), dialog.GetAxis());
    gDisplayManager->RefreshDisplay();
  });
}

void TfrmMainLeftMenuWithFilter::Action(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    if (gUserInterface)
      gUserInterface->ShowError(error.what());
  }
}

// ---------------------------------------------------------------------------------------------
// Mouse and drop events of the parts

bool TfrmMainLeftMenuWithFilter::eventFilter(QObject* watched, QEvent* event) {
  // Parts send events while they are put together, before every part exists.
  if (!built_)
    return TContentForm::eventFilter(watched, event);
  const QEvent::Type type = event->type();
  if (watched == imgHeader && type == QEvent::MouseButtonRelease) {
    ShowHelpTopic("grid menu.htm");
    return true;
  }
  if (type == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == imgCollapseMeasures || watched == imgMeasuresExpand) {
      ToggleMeasures();
      return true;
    }
    if (watched == imgSelectMeasuresForDisplay) {
      lblSelectMeasuresClick();
      return true;
    }
    if (watched == imgDimensionsMaximize || watched == imgDimensionsMinimize) {
      ToggleDimensions();
      return true;
    }
  }
  if (type == QEvent::MouseButtonDblClick &&
      (watched == lblMeasuresHeader || watched == panMeasuserLabelContainer)) {
    ToggleMeasures();
    return true;
  }

  // Filter lines
  if (watched == ipFilters->viewport()) {
    if (type == QEvent::MouseButtonDblClick) {
      ipFiltersDblClick(static_cast<QMouseEvent*>(event)->position().toPoint());
      return true;
    }
    if (type == QEvent::MouseMove) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      ShowFilterHint(mouse->position().toPoint(), mouse->globalPosition().toPoint());
    }
  }

  // Trees and headers of the dimension panels
  QTreeWidget* tree =
      IsTreeViewport(watched) ? qobject_cast<QTreeWidget*>(watched->parent()) : nullptr;
  auto* caption = qobject_cast<QLabel*>(watched);
  const bool is_header = caption && caption->objectName() == "DimensionNameCaption";
  if (tree || is_header) {
    const int tag = (tree ? static_cast<QObject*>(tree) : caption)->property("Tag").toInt();
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseButtonPress && mouse) {
      current_panel_ = tag;
      pmiAddFilter->setVisible(is_header);
      if (mouse->button() == Qt::LeftButton) {
        if (tree) {
          PressForDrag(tree, TDimensionPanel::ObjectOf(tree->itemAt(mouse->position().toPoint())),
                       mouse->globalPosition().toPoint());
        } else if (!quiet_period_ && !busy_ && gDisplayManager) {
          PressForDrag(caption, NewHeaderObject(caption, hgDrag),
                       mouse->globalPosition().toPoint());
        }
      }
    } else if (type == QEvent::MouseMove && mouse) {
      if (drag_pending_ && (mouse->globalPosition().toPoint() - drag_start_).manhattanLength() >=
                               QApplication::startDragDistance())
        BeginDrag(drag_source_);
    } else if (type == QEvent::MouseButtonRelease) {
      drag_pending_ = false;
    } else if (type == QEvent::MouseButtonDblClick && mouse) {
      if (tree) {
        QTreeWidgetItem* item = tree->itemAt(mouse->position().toPoint());
        if (TDimensionObject* object = TDimensionPanel::ObjectOf(item)) {
          DoubleClickAdd(object);
          return true;
        }
      } else if (!quiet_period_ && !busy_ && gDisplayManager) {
        DoubleClickAdd(NewHeaderObject(caption, hgDoubleClick));
        return true;
      }
    }
  }

  // Drops: the Filters area filters, the rest of the navigator takes off the display.
  if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    const bool filters = watched == panFilters;
    if (!filters && watched != sbLeftMenu->widget())
      return TContentForm::eventFilter(watched, event);
    const bool ours = drop->mimeData() && drop->mimeData()->hasFormat(kDragObjectMimeType);
    if (type != QEvent::Drop) {
      if (ours && AcceptsDrag())
        drop->acceptProposedAction();
      else
        drop->ignore();
      return true;
    }
    if (!ours || !AcceptsDrag())
      return true;
    drop->acceptProposedAction();
    if (filters)
      ipFiltersDragDrop();
    else
      ipDimensionsDragDrop(sbLeftMenu->widget()->childAt(drop->position().toPoint()));
    return true;
  }
  return TContentForm::eventFilter(watched, event);
}

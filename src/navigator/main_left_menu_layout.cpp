/*
 * Builds the navigator's widgets in code: a scroll area whose content stacks a header image, the
 * filters panel, the measures panel, and the dimensions header and container, followed by a
 * stretch. It also creates the context menus, the quiet-period timer and the signal connections
 * that route clicks to the handlers in the other files. BuildLayout must run before any method
 * that touches these widgets. panDimensions starts null until RebuildDimensionPanels creates it.
 */
#include "navigator/main_left_menu.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

#include "forms/fit_to_viewport_width.h"
#include "navigator/navigator_images.h"

namespace {

// Bold label used for section headers.
QLabel* HeaderLabel(const char* name, const char* text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

// Clickable 20 by 19 image label. A null hint leaves it without a tooltip.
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

// Frameless bold list with both scroll bars always off, so its height has to be set to fit its
// lines, as RefreshFilterList does.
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

}  // namespace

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
  // The content accepts drops, and its events go to this form's event filter.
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
  // Mouse tracking makes the viewport report moves without a pressed button.
  ipFilters->setMouseTracking(true);
  ipFilters->setContextMenuPolicy(Qt::CustomContextMenu);
  ipFilters->viewport()->installEventFilter(this);
  filters->addWidget(lblFiltersHeader);
  // The hint label and the list share the stretch; RefreshFilterList shows one and hides the
  // other.
  filters->addWidget(lblFilterDragItemsHere, 1);
  filters->addWidget(ipFilters, 1);
  layout->addWidget(panFilters);
  pmFilters = new QMenu(this);
  pmFilters->setObjectName("pmFilters");
  pmiRemoveFiilter = pmFilters->addAction("&Remove Fiilter");
  pmiRemoveFiilter->setObjectName("pmiRemoveFiilter");
  connect(pmiRemoveFiilter, &QAction::triggered, this, [this] { pmiRemoveFiilterClick(); });
  // Stores the global point so pmiRemoveFiilterClick can map it back to the row the menu was
  // opened on.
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
  // Starts hidden, so only the collapse image shows at first.
  imgMeasuresExpand->hide();
  lblMeasuresHeader = HeaderLabel("lblMeasuresHeader", " Measures", panMeasuserLabelContainer);
  lblMeasuresHeader->setFixedHeight(19);
  imgSelectMeasuresForDisplay =
      ImageButton("imgSelectMeasuresForDisplay", TNavigatorImage::SelectMembers,
                  "Select Measures for Display", panMeasuserLabelContainer);
  imgCalcMeasures = ImageButton("imgCalcMeasures", TNavigatorImage::CalculatedMeasures,
                                "Manage Calculated Measures", panMeasuserLabelContainer);
  for (QWidget* widget :
       {static_cast<QWidget*>(imgCollapseMeasures), static_cast<QWidget*>(imgMeasuresExpand),
        static_cast<QWidget*>(lblMeasuresHeader),
        static_cast<QWidget*>(imgSelectMeasuresForDisplay), static_cast<QWidget*>(imgCalcMeasures)})
    widget->installEventFilter(this);
  measures_top->addWidget(imgCollapseMeasures);
  measures_top->addWidget(imgMeasuresExpand);
  measures_top->addWidget(lblMeasuresHeader, 1);
  measures_top->addWidget(imgSelectMeasuresForDisplay);
  measures_top->addWidget(imgCalcMeasures);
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
  // Calculated measures are drawn in dark red, which the indicator's tooltip refers to.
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
  // itemChanged is turned into the row of the changed item before the handler is called.
  connect(cblMeasures, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* item) { cblMeasuresStateChange(cblMeasures->row(item)); });
  connect(cblCalculatedMeasures, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    cblCalculatedMeasuresStateChange(cblCalculatedMeasures->row(item));
  });
  // The selection is cleared right after every click, so no row stays highlighted.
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
  // Starts hidden because all dimension panels begin collapsed; ToggleDimensions reads that state
  // from the maximize image being visible.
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
  // Left null here; RebuildDimensionPanels creates it, and RelayoutPanels checks for null before
  // using it.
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
  // The tree's context menu hides this entry and the caption's menu shows it.
  pmiAddFilter = pmiAddTo->addAction("&Filters");
  pmiAddFilter->setObjectName("pmiAddFilter");
  connect(pmiToRows, &QAction::triggered, this, [this] { pmiToRowsClick(); });
  connect(pmiToColumns, &QAction::triggered, this, [this] { pmiToColumnsClick(); });
  connect(pmiAddFilter, &QAction::triggered, this, [this] { pmiAddFilterClick(); });
  pmSelectHiearchy = new QMenu(this);
  pmSelectHiearchy->setObjectName("pmSelectHiearchy");

  timDoubleClickJustRan = new QTimer(this);
  timDoubleClickJustRan->setObjectName("timDoubleClickJustRan");
  // Single shot: kQuietPeriodMs after StartQuietPeriod starts it, the timer clears quiet_period_.
  // Starting it again during the pause restarts the interval.
  timDoubleClickJustRan->setInterval(kQuietPeriodMs);
  timDoubleClickJustRan->setSingleShot(true);
  connect(timDoubleClickJustRan, &QTimer::timeout, this, [this] { quiet_period_ = false; });

  // Positions are remembered only outside a rebuild, so layout changes during
  // RebuildDimensionPanels do not replace the user's position.
  connect(sbLeftMenu->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (!layout_in_progress_)
      saved_scroll_position_ = value;
  });
  built_ = true;
}

// Returns false if the base class rejects the theme. A null theme that the base accepts returns
// true without repainting. The filters take the theme's panel color, the other containers and list
// viewports white, and each dimension panel receives the theme.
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

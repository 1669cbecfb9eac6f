/*
 * Form that shows query results in a grid. A header strip holds a help picture, the cube name and
 * the last processed time above a TDisplayGridView of the form's own TDisplayGrid, and a context
 * menu goes with the grid. The view's cell signals drive everything else: a double-click drills
 * through, opens member selection or drills a member; a left press records a header that a mouse
 * move turns into a drag; a right click fills in the menu for that cell. Drops from the navigator
 * or from the grid's own headers go to the columns or rows depending on whether they land in the
 * column header band. Work is done through the global display manager. Member selection, renames
 * and calculation removal save an undo state before they change anything and refresh the display
 * afterwards.
 */
#include "display/windows/grid_display_form.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "config/user_interface.h"
#include "dialogs/drag_payload.h"
#include "dialogs/high_volume_warning.h"
#include "dialogs/large_hierarchy_warning.h"
#include "dialogs/select_members_dialog.h"
#include "display/display_manager.h"
#include "display/windows/grid_view_summary_form.h"
#include "display/windows/rename_calculated_column_form.h"
#include "drillthrough/windows/drill_thru_form.h"
#include "drillthrough/windows/drill_thru_not_available_form.h"
#include "forms/help_viewer.h"
#include "forms/theme.h"
#include "metadata/hierarchy_naming.h"
#include "metadata/schema_queries.h"

namespace {

// Everything but a header of this grid comes from the navigator: its level trees, its
// dimension headers and its measure lines.
bool IsFromNavigator(const TDimensionObject& payload) {
  // Grid headers are marked okGridHeader by gridDisplayMouseDown; any other kind goes through
  // PlaceOnAxis in GridDrop.
  return payload.Kind != okGridHeader;
}

// Hierarchies above this many members are listed only after the user agreed.
constexpr int kMostMembersWithoutWarning = 2500;

// The picture of the header strip: the program's name over a small grid mark.
QPixmap HeaderPicture() {
  // The picture is 108×20, the same size as imgHeader's geometry, so it fills the label.
  QPixmap picture(108, 20);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QColor(0x1F, 0x3B, 0x63));
  // Draws two rows of three 5 px squares, 6 px apart, to the left of the text, which starts at x
  // 24.
  for (int i = 0; i < 3; ++i) {
    painter.drawRect(2 + i * 6, 3, 5, 5);
    painter.drawRect(2 + i * 6, 10, 5, 5);
  }
  QFont font = painter.font();
  font.setBold(true);
  font.setPointSize(9);
  painter.setFont(font);
  painter.drawText(QRect(24, 0, 84, 20), Qt::AlignVCenter | Qt::AlignLeft, "Grid View");
  return picture;
}

}  // namespace

TfrmGridDisplay::TfrmGridDisplay(QWidget* parent) : TContentForm(parent) {
  QFont form_font("Tahoma", 8);
  form_font.setStyleHint(QFont::SansSerif);
  setFont(form_font);

  panDataDisplay = new QWidget(this);
  panDataDisplay->setObjectName("panDataDisplay");
  // The strip has a fixed height, so the layout gives all remaining height to the grid view
  // (stretch 1).
  panDataDisplay->setFixedHeight(kHeaderHeight);

  imgHeader = new QLabel(panDataDisplay);
  imgHeader->setObjectName("imgHeader");
  imgHeader->setGeometry(5, 5, 108, 20);
  imgHeader->setAlignment(Qt::AlignCenter);
  imgHeader->setPixmap(HeaderPicture());
  imgHeader->setCursor(Qt::PointingHandCursor);
  imgHeader->setToolTip("Help on the grid view");
  // A release on the picture opens help in eventFilter.
  imgHeader->installEventFilter(this);

  lblCubeName = new QLabel("Cube Name", panDataDisplay);
  lblCubeName->setObjectName("lblCubeName");
  lblCubeName->move(120, 8);
  lblCubeName->setToolTip("Current cube name");
  lblCubeName->setAttribute(Qt::WA_TranslucentBackground);
  QFont bold = lblCubeName->font();
  bold.setBold(true);
  lblCubeName->setFont(bold);
  lblCubeName->adjustSize();

  lblLastProcessed = new QLabel("Last Processed:", panDataDisplay);
  lblLastProcessed->setObjectName("lblLastProcessed");
  lblLastProcessed->move(200, 8);
  lblLastProcessed->setToolTip("Last time the cube was processed");
  lblLastProcessed->adjustSize();

  shpHeaderLine = new QFrame(panDataDisplay);
  shpHeaderLine->setObjectName("shpHeaderLine");
  shpHeaderLine->setFrameShape(QFrame::NoFrame);
  shpHeaderLine->setAutoFillBackground(true);
  QPalette line = shpHeaderLine->palette();
  line.setColor(QPalette::Window, QColor(0x99, 0x99, 0x99));
  shpHeaderLine->setPalette(line);
  panDataDisplay->installEventFilter(this);  // keeps the line at the strip's bottom

  // The grid starts empty; the renderer shapes it for every result.
  gridDisplay.BeginUpdate();
  gridDisplay.SetFixedCols(0);
  gridDisplay.SetFixedRows(0);
  gridDisplay.SetColCount(1);
  gridDisplay.SetRowCount(1);
  // A single EndUpdate applies the shape at once, so the view created next starts from a 1×1 grid
  // with no fixed lines.
  gridDisplay.EndUpdate();
  viewDisplay = new TDisplayGridView(gridDisplay, this);
  viewDisplay->setObjectName("gridDisplay");

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(panDataDisplay);
  layout->addWidget(viewDisplay, 1);

  pmGrid = new QMenu(this);
  pmGrid->setObjectName("pmGrid");
  pmiDrillThrough = pmGrid->addAction("&Drill Through");
  pmiDrillThrough->setObjectName("pmiDrillThrough");
  pmiRemoveFromDisplay = pmGrid->addAction("&Remove From Display");
  pmiRemoveFromDisplay->setObjectName("pmiRemoveFromDisplay");
  pmiRemoveAllCalculation = pmGrid->addAction("Remove &All Calculations");
  pmiRenameCalcuation = pmGrid->addAction("Rename Calcuation");
  pmiRenameCalcuation->setObjectName("pmiRenameCalcuation");
  connect(pmiRenameCalcuation, &QAction::triggered, this, [this] { pmiRenameCalcuationClick(); });
  pmiRemoveAllCalculation->setObjectName("pmiRemoveAllCalculation");
  pmiDescribecurrentdisplay = pmGrid->addAction("&Describe Current Display");
  pmiDescribecurrentdisplay->setObjectName("pmiDescribecurrentdisplay");
  connect(pmiDrillThrough, &QAction::triggered, this, [this] { pmiDrillThroughClick(); });
  connect(pmiRemoveFromDisplay, &QAction::triggered, this, [this] { pmiRemoveFromDisplayClick(); });
  connect(pmiRemoveAllCalculation, &QAction::triggered, this,
          [] { gDisplayManager->RemoveAllCalculatedColumns(); });
  connect(pmiDescribecurrentdisplay, &QAction::triggered, this,
          [this] { pmiDescribecurrentdisplayClick(); });

  connect(viewDisplay, &TDisplayGridView::CellDoubleClicked, this,
          [this](int col, int row) { gridDisplayDblClickCell(col, row); });
  // The arrow of a dimension label offers the same choice as a double-click on the label.
  connect(viewDisplay, &TDisplayGridView::CellImageClicked, this, [this](int col, int row) {
    // Only dimension labels react to an image click; other cells' images do nothing here.
    if (gDisplayManager && gDisplayManager->IsHierarchyLabel(gDisplayManager->CellIdentity(col, row))) {
      viewDisplay->SetCurrentCell(col, row);
      ShowMemberSelection(col, row);
    }
  });
  // A press only prepares a drag; the drag itself starts from a mouse move in eventFilter.
  connect(viewDisplay, &TDisplayGridView::CellPressed, this,
          [this](int col, int row, Qt::MouseButton button, const QPoint&) {
            gridDisplayMouseDown(col, row, button);
          });
  // Any release drops the pending drag, so a later move cannot start one. Column selection
  // listeners are told after the view has already toggled a header column on this release.
  connect(viewDisplay, &TDisplayGridView::CellReleased, this, [this](int, int, Qt::MouseButton) {
    pending_drag_.reset();
    viewDisplay->viewport()->update();
    if (gDisplayManager && gDisplayManager->OnColumnSelectionChanged)
      gDisplayManager->OnColumnSelectionChanged(&gridDisplay);
  });
  connect(viewDisplay, &TDisplayGridView::CellRightClicked, this,
          [this](int, int, const QPoint& global) {
            // PopupAt runs before the menu opens, so popup_cell_ and the visibility of each action
            // are set for the clicked cell.
            PopupAt(viewDisplay->mapFromGlobal(global));
            pmGrid->popup(global);
          });
  // The current cell picks the row and column that the chart plots.
  connect(viewDisplay, &TDisplayGridView::CurrentCellChanged, this, [](int col, int row) {
    if (!gDisplayManager)
      return;
    gDisplayManager->SetChartColumn(col);
    gDisplayManager->SetChartRow(row);
  });
  // Moves of the pointer over any part of the grid may start a drag.
  viewDisplay->viewport()->installEventFilter(this);
  // findChildren also finds the overlay views, so moves over fixed lines reach this filter too.
  // The view filters these viewports as well, and eventFilter here returns false on moves so the
  // view still gets them.
  for (QTableView* part : viewDisplay->findChildren<QTableView*>())
    part->viewport()->installEventFilter(this);
  setAcceptDrops(true);
}

// The manager's grid is cleared only when it still points at this form's grid, leaving other grids
// alone.
TfrmGridDisplay::~TfrmGridDisplay() {
  if (!gDisplayManager)
    return;
  // The display manager must not render into, or read, a grid that is gone.
  if (gDisplayManager->Grid() == &gridDisplay)
    gDisplayManager->SetGrid(nullptr);
}

bool TfrmGridDisplay::ApplyTheme(const TTheme* theme) {
  if (!TContentForm::ApplyTheme(theme))
    return false;
  if (theme) {
    PaintBackground(panDataDisplay, theme->GridAreaColor);
    // The area colour goes to the view rather than to its palette, because ApplyGrid's style sheet
    // would override a palette.
    viewDisplay->SetAreaColor(ToQColor(theme->GridAreaColor));
    PaintText(lblCubeName, theme->FontColor);
    PaintText(lblLastProcessed, theme->FontColor);
  }
  return true;
}

void TfrmGridDisplay::ShowCubeName(const std::string& text) {
  lblCubeName->setText(QString::fromStdString(text));
  lblCubeName->adjustSize();
  // Keeps the last-processed label 7 px to the right of the cube name, whatever the name's width.
  lblLastProcessed->move(lblCubeName->x() + lblCubeName->width() + 7, lblLastProcessed->y());
}

void TfrmGridDisplay::ShowLastProcessed(const std::string& text) {
  // The bare text is kept, while the label shows it with a prefix.
  last_processed_ = text;
  lblLastProcessed->setText(QString::fromStdString("Last Processed: " + text));
  lblLastProcessed->adjustSize();
}

bool TfrmGridDisplay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == imgHeader && event->type() == QEvent::MouseButtonRelease) {
    ShowHelpTopic("grid view.htm");
    return true;
  }
  // A drag starts once the pointer has moved at least the platform drag distance from the press,
  // measured as Manhattan length in global coordinates: from (100, 100) to (103, 102) is 5.
  if (event->type() == QEvent::MouseMove && pending_drag_) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if ((mouse->globalPosition().toPoint() - drag_start_).manhattanLength() >=
        QApplication::startDragDistance())
      StartDrag();
    // Moves are never consumed, so the view still receives them.
    return false;
  }
  if (watched == panDataDisplay && event->type() == QEvent::Resize)
    shpHeaderLine->setGeometry(0, panDataDisplay->height() - 1, panDataDisplay->width(), 1);
  return TContentForm::eventFilter(watched, event);
}

// On showing, the chart is pointed at the current cell and redrawn when it is enabled and its
// orientation is not 2.
void TfrmGridDisplay::showEvent(QShowEvent* event) {
  TContentForm::showEvent(event);
  if (!gDisplayManager)
    return;
  gDisplayManager->SetChartColumn(viewDisplay->CurrentCol());
  gDisplayManager->SetChartRow(viewDisplay->CurrentRow());
  if (gDisplayManager->ChartEnabled() && gDisplayManager->ChartOrientation() != 2)
    gDisplayManager->RedrawChart();
}

// ---------------------------------------------------------------------------------------------
// Double-click

void TfrmGridDisplay::gridDisplayDblClickCell(int col, int row) {
  // The top-left cell, positions outside the cells and a missing manager are ignored.
  if ((col == 0 && row == 0) || col < 0 || row < 0 || !gDisplayManager)
    return;
  const std::string identity = gDisplayManager->CellIdentity(col, row);
  // Data cells drill through when the cube allows it, and otherwise explain that it does not.
  if (IsDataCell(identity)) {
    if (gDisplayManager->IsDrillThroughEnabled())
      DrillThrough(col, row);
    else
      ShowDrillThroughNotAvailable(Theme());
    return;
  }
  if (IsNoCell(identity))
    return;
  // Relative time members cannot be drilled or reselected, so double-clicking them does nothing.
  if (gDisplayManager->RelativeTimeBuilders().IsRelativeTimeMember(identity))
    return;
  if (gDisplayManager->IsHierarchyLabel(identity)) {
    viewDisplay->SetCurrentCell(col, row);
    ShowMemberSelection(col, row);
    return;
  }
  // Any other header cell is a member, which is drilled into.
  gDisplayManager->Drill(identity);
}

void TfrmGridDisplay::ShowMemberSelection(int col, int row) {
  if (!gDisplayManager)
    return;
  const std::string identity = gDisplayManager->CellIdentity(col, row);
  // Only member cells have a hierarchy to choose from.
  if (!IsMemberCell(identity))
    return;
  // Hierarchies with more than 2500 members open only after the user agrees; 2500 itself passes
  // without a warning.
  if (gDisplayManager->HierarchyCardinality(identity) > kMostMembersWithoutWarning &&
      !ConfirmLargeHierarchy(Theme()))
    return;

  TfrmSelectMembersForDisplayV3 dialog(this);
  bool measures = false;
  {
    // The busy cursor is scoped to the setup, so it is gone while the dialog waits for the user.
    TBusyCursor busy;
    dialog.ApplyTheme(Theme());
    const std::string dimension = DimensionPartOf(identity);
    const std::string hierarchy = gDisplayManager->HierarchyOf(dimension, identity);
    std::string caption = gDisplayManager->HierarchyCaptionOf(dimension, hierarchy);
    dialog.SetHierarchy(
        FindHierarchy(gDisplayManager->FindDimensionByUniqueName(dimension), hierarchy));
    dialog.SetInitialSelection(gDisplayManager->SelectedMembersOf(hierarchy));
    dialog.lblMembers->setText("");
    // A hierarchy whose unique name is a measure name switches the dialog to choosing measures.
    measures = dialog.Hierarchy() && IsMeasureName(dialog.Hierarchy()->UniqueName());
    dialog.SetMembersMode(!measures);
    dialog.lblInstructions->setText("Select the items you wish to have displayed on the grid.");
    if (measures) {
      caption = "Measures";
      dialog.setWindowTitle("Select Measures For Display");
      dialog.lblMembers->setText("Measures");
      dialog.lblInstructions->setText(
          "Select the measures you wish to have displayed on the grid.");
      dialog.chkOnlyTakeLowestLevel->hide();
      // Only ticked leaves come back, and measures always go to the columns.
      dialog.SetFilterMode(true);
    }
    // The axis is found by caption, which is "Measures" when choosing measures.
    dialog.SetAxis(gDisplayManager->AxisOfDimensionName(caption));
  }
  if (dialog.exec() != mrOk)
    return;

  TBusyCursor busy;
  // The whole change is one step of undo.
  gDisplayManager->SaveUndoState();
  const std::vector<std::string> selection = dialog.GetSelection();
  // Single measure mode is turned off because the selection may contain more than one measure.
  if (measures && gDisplayManager->SingleMeasureMode())
    gDisplayManager->SetSingleMeasureMode(false);
  // The old members come off the axes first, with tpKeep, and the choice is added back below;
  // measures always go to the columns.
  gDisplayManager->RemoveFromAxes(identity, cmStep, tpKeep);
  if (measures) {
    for (const std::string& measure : selection)
      gDisplayManager->AddMeasure(measure, acColumns, cmStep);
    if (gDisplayManager->OnMeasureChoicesChanged)
      gDisplayManager->OnMeasureChoicesChanged(nullptr);
    if (gDisplayManager->OnMeasuresChanged)
      gDisplayManager->OnMeasuresChanged(nullptr);
  } else {
    // Member choices go to whichever axis the user left set in the dialog.
    gDisplayManager->SetAxisMembers(selection, dialog.GetAxis());
  }
  gDisplayManager->RefreshDisplay();
}

// ---------------------------------------------------------------------------------------------
// Dragging headers and dropping them

void TfrmGridDisplay::gridDisplayMouseDown(int col, int row, Qt::MouseButton button) {
  // Every press clears any earlier pending drag, including presses that start none.
  pending_drag_.reset();
  if (button != Qt::LeftButton || col < 0 || row < 0 || !gDisplayManager)
    return;
  if (viewDisplay->IsMoveInProgress() || QApplication::overrideCursor())
    return;
  // Calculated columns, measure headers, the "Measures" label and data cells never become drag
  // sources.
  if (gDisplayManager->IsCalculatedColumn(col))
    return;
  const std::string& text = gridDisplay.Text(col, row);
  // Measure headers cannot be dragged; the "Measures" label can, but lands nowhere.
  if (text == "Measures" || gDisplayManager->IsMeasureShown(text))
    return;
  const std::string identity = gDisplayManager->CellIdentity(col, row);
  if (IsDataCell(identity))
    return;
  TDimensionObject header;
  // Position -1 and okGridHeader mark the payload as a header of this grid, which GridDrop moves
  // rather than places.
  header.Kind = okGridHeader;
  header.UniqueName = identity;
  header.Position = -1;
  header.Active = true;
  pending_drag_ = std::move(header);
  // The global cursor position is stored because eventFilter compares it with global mouse
  // positions.
  drag_start_ = QCursor::pos();
}

std::unique_ptr<QMimeData> TfrmGridDisplay::DragData() const {
  if (!pending_drag_)
    return nullptr;
  // Null when no drag is pending.
  return std::make_unique<TDragPayload>(*pending_drag_);
}

void TfrmGridDisplay::StartDrag() {
  std::unique_ptr<QMimeData> data = DragData();
  // pending_drag_ is cleared before exec, so mouse moves during the drag cannot start another one.
  pending_drag_.reset();
  auto* drag = new QDrag(this);
  drag->setMimeData(data.release());
  // exec blocks until the drop or cancel. The QDrag is parented to this form, and the mime data
  // passes to it.
  drag->exec(Qt::MoveAction);
}

const TDimensionObject* TfrmGridDisplay::AcceptedPayload(const QMimeData* data) const {
  // No payload is accepted without a manager or while lines are being moved; otherwise
  // TDragPayload::Of decides what the data holds.
  if (!gDisplayManager || viewDisplay->IsMoveInProgress())
    return nullptr;
  return TDragPayload::Of(data);
}

void TfrmGridDisplay::dragEnterEvent(QDragEnterEvent* event) {
  if (AcceptedPayload(event->mimeData()))
    event->acceptProposedAction();
}

void TfrmGridDisplay::dragMoveEvent(QDragMoveEvent* event) {
  if (AcceptedPayload(event->mimeData()))
    event->acceptProposedAction();
}

void TfrmGridDisplay::dropEvent(QDropEvent* event) {
  const TDimensionObject* payload = AcceptedPayload(event->mimeData());
  if (!payload)
    return;
  event->acceptProposedAction();
  // The drop point is mapped into the view's coordinates before GridDrop.
  GridDrop(*payload, viewDisplay->mapFrom(this, event->position().toPoint()));
}

// Counts the empty cells at the top of column 0. The band ends after all but the last of them:
// with 3 empty cells, 20 px rows and the view at y 30, it is 30 + 20 + 20 = 70. With fewer than 2
// empty cells, it ends at the view's top.
bool TfrmGridDisplay::IsInColumnHeaderBand(int y) const {
  int empty_on_top = 0;
  while (empty_on_top < gridDisplay.RowCount() && gridDisplay.Text(0, empty_on_top).empty())
    ++empty_on_top;
  // The height is compared with the grid's own top, as the drop reports it.
  int band = viewDisplay->y();
  if (empty_on_top >= 2)
    for (int r = 0; r <= empty_on_top - 2; ++r)
      band += gridDisplay.RowHeight(r);
  return y < band;
}

void TfrmGridDisplay::GridDrop(const TDimensionObject& payload, const QPoint& point) {
  if (IsFromNavigator(payload)) {
    // A measure always goes to the rows, whatever the point.
    const bool columns = payload.Kind != okExpression && IsInColumnHeaderBand(point.y());
    gDisplayManager->PlaceOnAxis(payload, columns ? acColumns : acRows, ConfirmHighVolume);
    return;
  }
  // Measure headers dragged within the grid land nowhere.
  if (payload.UniqueName.starts_with("[Measures]"))
    return;
  // The target position is the row under the point in the first column, or the column under it in
  // the first row. It is -1 when that point is outside the cells.
  if (IsInColumnHeaderBand(point.y()))
    gDisplayManager->MoveDimension(payload.UniqueName, acColumns,
                                   viewDisplay->CellAt(QPoint(1, point.y())).y(), cmUserAction);
  else
    gDisplayManager->MoveDimension(payload.UniqueName, acRows,
                                   viewDisplay->CellAt(QPoint(point.x(), 1)).x(), cmUserAction);
}

// ---------------------------------------------------------------------------------------------
// The context menu

void TfrmGridDisplay::PopupAt(const QPoint& point) {
  const QPoint cell = viewDisplay->CellAt(point);
  PreparePopup(cell.x(), cell.y());
}

void TfrmGridDisplay::PreparePopup(int col, int row) {
  // The cell is stored because the menu actions run later, after the user picks one.
  popup_cell_ = QPoint(col, row);
  // Outside the cells all the cell actions are hidden; Remove All Calculations and Describe stay
  // available.
  if (col < 0 || row < 0 || !gDisplayManager) {
    pmiRemoveFromDisplay->setVisible(false);
    pmiDrillThrough->setVisible(false);
    pmiRenameCalcuation->setVisible(false);
    return;
  }
  // A right click also moves the current cell, and with it the chart.
  viewDisplay->SetCurrentCell(col, row);
  const std::string identity = gDisplayManager->CellIdentity(col, row);
  pmiRemoveFromDisplay->setVisible(!IsDataCell(identity));
  pmiDrillThrough->setVisible(IsDataCell(identity) &&
                              gDisplayManager->IsDrillThroughEnabled());
  pmiRenameCalcuation->setVisible(gDisplayManager->IsCalculatedColumn(col));
  const std::string& text = gridDisplay.Text(col, row);
  // The remove action names the cell's text when it has any.
  pmiRemoveFromDisplay->setText(QString::fromStdString(
      text.empty() ? "&Remove From Display" : "&Remove From Display - " + text));
}

void TfrmGridDisplay::pmiDrillThroughClick() {
  const int col = popup_cell_.x();
  const int row = popup_cell_.y();
  if (col < 0 || row < 0 || !gDisplayManager)
    return;
  // Drill through is run only when the popup cell is still a data cell.
  if (IsDataCell(gDisplayManager->CellIdentity(col, row)))
    DrillThrough(col, row);
}

void TfrmGridDisplay::DrillThrough(int col, int row) {
  // Checked again here because the menu path reaches this without the double-click's check.
  if (!gDisplayManager->IsDrillThroughEnabled()) {
    gUserInterface->ShowError("Drill through is not enabled on this cube.");
    return;
  }
  TfrmDrillThru window;
  window.ApplyTheme(Theme());
  TDrillthroughQuery& query = window.Query;
  query.CubeName = gDisplayManager->CubeCaption();
  query.Filters.LoadFilters(gDisplayManager->FilterEntries());
  // The members that fix the cell: its row headers from the last row dimension to the first,
  // then its column headers from the last column dimension to the first.
  const auto take = [&](int c, int r) {
    const std::string identity = gDisplayManager->CellIdentity(c, r);
    if (gDisplayManager->RelativeTimeBuilders().IsRelativeTimeMember(identity)) {
      gUserInterface->ShowInformation(
          "You are trying to drill-through a relative time period. Please select the actual "
          "time period (from the Time dimension) for display on the Grid View in order to use "
          "Drill-through.");
      return false;
    }
    if (IsMemberCell(identity) &&
        !gDisplayManager->IsHierarchyLabel(identity))
      query.AxisMembers.push_back(identity);
    return true;
  };
  // Walks from the cell to column 0 along its row, then from the cell to row 0 along its column,
  // so each header line on both axes is visited.
  for (int n = col; n >= 0; --n)
    if (!take(n, row))
      return;
  for (int n = row; n >= 0; --n)
    if (!take(col, n))
      return;
  window.SetConnection(gDisplayManager->ActiveConnection());
  window.RunDrillThrough();
  window.exec();
}

void TfrmGridDisplay::pmiRenameCalcuationClick() {
  const int col = popup_cell_.x();
  // The calculated column is found by the caption in row 0 of the popup column; a negative column,
  // no manager or no match shows an error.
  TCalculatedColumnBuilder* column =
      col < 0 || !gDisplayManager
          ? nullptr
          : gDisplayManager->CalculatedColumns().FindByCaption(gridDisplay.Text(col, 0));
  if (!column) {
    if (gUserInterface) gUserInterface->ShowError("You must select a column to rename.");
    return;
  }
  TfrmRenameCalculcatedColumn dialog(this);
  dialog.ApplyTheme(Theme());
  dialog.SetCurrentName(column->Caption);
  if (dialog.exec() != mrOk) return;
  gDisplayManager->SaveUndoState();
  // The undo state holds copies: the list's column is still this one.
  column->Caption = dialog.NewName();
  gDisplayManager->RefreshDisplay();
}

void TfrmGridDisplay::pmiRemoveFromDisplayClick() {
  const int col = popup_cell_.x();
  const int row = popup_cell_.y();
  if (col < 0 || row < 0 || !gDisplayManager)
    return;
  const std::string identity = gDisplayManager->CellIdentity(col, row);
  if (IsDataCell(identity))
    return;
  TCalculatedColumns& columns = gDisplayManager->CalculatedColumns();
  // A cell with no identity is taken to be a calculated column, and the one removed is the current
  // column's, looked up by its caption in row 0.
  if (IsNoCell(identity)) {
    const int current = viewDisplay->CurrentCol();
    if (current < 0 || current >= gridDisplay.ColCount()) {
      gUserInterface->ShowError("Please select a calculation to remove");
      return;
    }
    gDisplayManager->SaveUndoState();
    columns.RemoveByCaption(gridDisplay.Text(current, 0));
    if (gDisplayManager->OnMeasureChoicesChanged)
      gDisplayManager->OnMeasureChoicesChanged(nullptr);
    gDisplayManager->RefreshDisplay();
    return;
  }
  if (gDisplayManager->RelativeTimeBuilders().IsRelativeTimeMember(identity)) {
    gDisplayManager->RemoveEntry(identity);
  } else if (DimensionNameOf(identity) == "Measures") {
    gUserInterface->ShowInformation(
        "You cannot remove a Measure with this method. \r\rYou can select and unselect Measures "
        "from the Grid Menu. \r\rAlternatively you can double click Measures from the Grid View "
        "and select from the Members Popup Window.");
    return;
  } else {
    const auto cube = gDisplayManager->CurrentCubeDef();
    // When the identity is a whole dimension or hierarchy, its state is reset; a single member
    // keeps it.
    const bool whole_hierarchy =
        FindDimension(cube, identity) != nullptr ||
        FindHierarchy(FindDimension(cube, DimensionPartOf(identity)), identity) !=
            nullptr;
    gDisplayManager->RemoveFromAxes(identity, cmUserAction, whole_hierarchy ? tpReset : tpKeep);
  }
  // Ranks and percents of the display no longer match the columns left.
  if (col >= gridDisplay.FixedCols())
    columns.RemoveByCaption("");
  gDisplayManager->RefreshDisplay();
}

void TfrmGridDisplay::pmiDescribecurrentdisplayClick() {
  TfrmGridViewSummary summary(this);
  summary.ApplyTheme(Theme());
  // The description of the current view comes from the display manager, and the summary dialog
  // shows it modally.
  summary.SetDescription(gDisplayManager->DescribeView());
  summary.exec();
}

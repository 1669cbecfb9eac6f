/*
 * Shows a TDisplayGrid in a QTableView, with three more QTableViews on top that share its model
 * and delegate and draw the fixed columns, the fixed rows and their corner while the data view
 * scrolls beneath them. ApplyGrid copies line sizes, word wrap and colours into all four views and
 * adds up the size of the fixed lines. PlaceOverlays then sizes the overlays to that area and
 * keeps their scroll offsets in step; it runs after grid resets, resizes and geometry updates.
 * eventFilter catches mouse presses, releases and double-clicks on all four viewports, turns them
 * into grid cells through ViewAt and CellAt, updates the current cell and selection, and sends
 * them on as cell signals. The model has to outlive the views that show it.
 */
#include "display/windows/display_grid_view.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

#include "display/windows/grid_images.h"
#include "forms/theme.h"

namespace {

// Draws a cell as the standard delegate does, then its image.
class TGridCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Clears the focus, selection and hover states so that only the look the renderer gave the cell
  // is drawn. If ImageRole names a non-null pixmap, it is then aligned with ImageAlignmentRole
  // inside the cell, inset by 2 px at the sides and 1 px at top and bottom.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem plain(option);
    plain.state &= ~(QStyle::State_HasFocus | QStyle::State_Selected | QStyle::State_MouseOver);
    QStyledItemDelegate::paint(painter, plain, index);
    const QPixmap image = GridImage(index.data(TDisplayGridModel::ImageRole).toInt());
    if (image.isNull())
      return;
    const auto alignment =
        static_cast<Qt::Alignment>(index.data(TDisplayGridModel::ImageAlignmentRole).toInt());
    // ImageRect uses the same inset, so hit tests on an image match where it is drawn; the two
    // must change together.
    const QRect area = option.rect.adjusted(2, 1, -2, -1);
    const QRect placed = QStyle::alignedRect(Qt::LeftToRight, alignment, image.size(), area);
    painter->drawPixmap(placed.topLeft(), image);
  }
};

// Applied to the data view and to each overlay. Hidden headers with no minimum section size allow
// lines as narrow as zero. Fixed resize modes stop the user from sizing lines, and pixel scrolling
// lets an overlay sit at exactly the data view's offset.
void Configure(QTableView* view, QAbstractItemModel* model, QAbstractItemDelegate* delegate) {
  view->setModel(model);
  view->setItemDelegate(delegate);
  view->horizontalHeader()->hide();
  view->verticalHeader()->hide();
  view->horizontalHeader()->setMinimumSectionSize(0);
  view->verticalHeader()->setMinimumSectionSize(0);
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->verticalHeader()->setDefaultSectionSize(TDisplayGrid::kDefaultRowHeight);
  view->horizontalHeader()->setDefaultSectionSize(TDisplayGrid::kDefaultColWidth);
  view->setSelectionMode(QAbstractItemView::NoSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setFocusPolicy(Qt::NoFocus);
  view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->setFrameShape(QFrame::NoFrame);
  view->setMouseTracking(false);
}

}  // namespace

TDisplayGridView::TDisplayGridView(TDisplayGrid& grid, QWidget* parent)
    : QTableView(parent), model_(std::make_unique<TDisplayGridModel>(grid)) {
  // The delegate is parented to this view, and the data view and all three overlays use it.
  auto* delegate = new TGridCellDelegate(this);
  Configure(this, model_.get(), delegate);
  // Configure turned focus off; only the data view takes it back, and the overlays stay
  // unfocusable.
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::NoFrame);
  left_ = new QTableView(this);
  top_ = new QTableView(this);
  corner_ = new QTableView(this);
  for (QTableView* overlay : {left_, top_, corner_}) {
    Configure(overlay, model_.get(), delegate);
    // Overlays have no scroll bars of their own: only the signal connections below and
    // PlaceOverlays move them.
    overlay->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    overlay->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Clicks on the fixed lines land on the overlays' viewports, so they are filtered here and
    // become cell events like clicks on the data view.
    overlay->viewport()->installEventFilter(this);
  }
  viewport()->installEventFilter(this);

  // The top overlay follows only horizontal scrolling and the left one only vertical scrolling;
  // the corner never scrolls.
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, top_->horizontalScrollBar(),
          &QScrollBar::setValue);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, left_->verticalScrollBar(),
          &QScrollBar::setValue);
  // Any reset of the grid's shape or look reapplies line sizes and style to all four views.
  connect(model_.get(), &TDisplayGridModel::GridReset, this, [this] { ApplyGrid(); });
  ApplyGrid();
}

TDisplayGridView::~TDisplayGridView() {
  // The views go before the model they show.
  for (QTableView* view : {left_, top_, corner_})
    view->setModel(nullptr);
  // The data view detaches last, before the model_ member is destroyed after this body runs.
  setModel(nullptr);
}

void TDisplayGridView::ApplyGrid() {
  const TDisplayGrid& grid = Grid();
  // Clipping to the line counts keeps the sums below inside the grid: with 3 fixed columns but
  // only 2 columns, only 2 widths are added.
  const int fixed_cols = std::min(grid.FixedCols(), grid.ColCount());
  const int fixed_rows = std::min(grid.FixedRows(), grid.RowCount());
  // A style sheet replaces the palette, so the area's colour is set here too.
  const QString style = QString("QTableView { gridline-color: %1; background-color: %2; }")
                            .arg(ToQColor(grid.GridLineColor).name(), area_color_.name());
  fixed_width_ = 0;
  fixed_height_ = 0;
  for (QTableView* view : {static_cast<QTableView*>(this), left_, top_, corner_}) {
    // A style sheet is set only when it differs, so unchanged colours do not cause a restyle of
    // every view.
    if (view->styleSheet() != style)
      view->setStyleSheet(style);
    view->setWordWrap(grid.Multilinecells);
    // Every view holds every line; the overlays are only as large as the fixed lines, so
    // they show those alone, while the data view's fixed lines slide under them. Lines are
    // touched only where they differ: each change costs the header a pass over its lines.
    for (int c = 0; c < grid.ColCount(); ++c)
      if (view->columnWidth(c) != grid.ColWidth(c))
        view->setColumnWidth(c, grid.ColWidth(c));
    for (int r = 0; r < grid.RowCount(); ++r)
      if (view->rowHeight(r) != grid.RowHeight(r))
        view->setRowHeight(r, grid.RowHeight(r));
  }
  // The fixed area is the sum of the fixed lines' sizes: fixed columns 40 and 60 px wide give
  // fixed_width_ 100.
  for (int c = 0; c < fixed_cols; ++c)
    fixed_width_ += grid.ColWidth(c);
  for (int r = 0; r < fixed_rows; ++r)
    fixed_height_ += grid.RowHeight(r);
  // The overlays are resized after the sums, because PlaceOverlays reads them.
  PlaceOverlays();
}

// Geometry updates can come before the constructor has created the overlays, and left_ stays null
// until then.
void TDisplayGridView::updateGeometries() {
  QTableView::updateGeometries();
  if (left_)
    PlaceOverlays();
}

void TDisplayGridView::PlaceOverlays() {
  const QRect area = viewport()->geometry();  // in this widget's coordinates
  // All three overlays start at the viewport's top-left corner. The corner is raised because top_
  // and left_ both cover its area.
  corner_->setGeometry(area.left(), area.top(), fixed_width_, fixed_height_);
  top_->setGeometry(area.left(), area.top(), area.width(), fixed_height_);
  left_->setGeometry(area.left(), area.top(), fixed_width_, area.height());
  corner_->raise();
  // An overlay with no fixed lines along its side is hidden; the corner needs both fixed rows and
  // fixed columns.
  corner_->setVisible(fixed_width_ > 0 && fixed_height_ > 0);
  top_->setVisible(fixed_height_ > 0);
  left_->setVisible(fixed_width_ > 0);
  // Offsets are copied again here because a resize or new line sizes can change the scroll ranges
  // without a valueChanged signal reaching the overlays.
  top_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
  left_->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void TDisplayGridView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  PlaceOverlays();
}

const QTableView* TDisplayGridView::ViewAt(const QPoint& point, QPoint* local) const {
  // The corner is checked first because it lies over top_ and left_, and the overlays before the
  // viewport because they cover its fixed lines. point is in this widget's coordinates.
  for (const QTableView* view : {corner_, top_, left_}) {
    if (view->isVisible() && view->geometry().contains(point)) {
      *local = view->viewport()->mapFrom(this, point);
      return view;
    }
  }
  if (viewport()->geometry().contains(point)) {
    *local = viewport()->mapFrom(this, point);
    return this;
  }
  // Returns null for points on the scroll bars or outside the viewport, and local is left
  // untouched then.
  return nullptr;
}

QPoint TDisplayGridView::CellAt(const QPoint& point) const {
  QPoint local;
  const QTableView* view = ViewAt(point, &local);
  const QModelIndex index = view ? view->indexAt(local) : QModelIndex();
  // For example, a point on the third column of the second row gives (2, 1); a point past the last
  // line gives (-1, -1).
  return index.isValid() ? QPoint(index.column(), index.row()) : QPoint(-1, -1);
}

QRect TDisplayGridView::CellRect(int col, int row) const {
  const TDisplayGrid& grid = Grid();
  const bool fixed_col = col < grid.FixedCols();
  const bool fixed_row = row < grid.FixedRows();
  // Takes the rectangle from the view that actually shows the cell. The data view's copy of a
  // fixed cell lies scrolled beneath an overlay, so its rectangle would not match what is on
  // screen.
  const QTableView* view = fixed_col && fixed_row ? corner_
                           : fixed_col            ? left_
                           : fixed_row            ? top_
                                                  : static_cast<const QTableView*>(this);
  const QRect rect = view->visualRect(model_->index(row, col));
  return QRect(view->viewport()->mapTo(this, rect.topLeft()), rect.size());
}

QRect TDisplayGridView::ImageRect(int col, int row) const {
  const QModelIndex index = model_->index(row, col);
  const QPixmap image = GridImage(index.data(TDisplayGridModel::ImageRole).toInt());
  if (!index.isValid() || image.isNull())
    return {};
  const auto alignment =
      static_cast<Qt::Alignment>(index.data(TDisplayGridModel::ImageAlignmentRole).toInt());
  // As the cells' delegate places it.
  const QRect area = CellRect(col, row).adjusted(2, 1, -2, -1);
  return QStyle::alignedRect(Qt::LeftToRight, alignment, image.size(), area);
}

void TDisplayGridView::SetAreaColor(const QColor& color) {
  if (color == area_color_)
    return;
  area_color_ = color;
  ApplyGrid();
}

void TDisplayGridView::SetCurrentCell(int col, int row) {
  // CurrentCellChanged is emitted only on a real change, so repeated clicks on one cell do not
  // redraw the chart again.
  if (col == current_col_ && row == current_row_)
    return;
  current_col_ = col;
  current_row_ = row;
  emit CurrentCellChanged(col, row);
}

void TDisplayGridView::SelectBlockTo(const QPoint& cell, bool extend) {
  TDisplayGrid& grid = Grid();
  // Presses on fixed cells never change the block selection.
  if (cell.x() < grid.FixedCols() || cell.y() < grid.FixedRows())
    return;
  TDisplayGrid::TCellBlock block{cell.x(), cell.y(), cell.x(), cell.y()};
  // When extending an existing block, its other values stay as they were and only Col and Row move
  // to the pressed cell; otherwise the block is the single cell.
  if (extend && grid.SelectedBlock()) {
    block = *grid.SelectedBlock();
    block.Col = cell.x();
    block.Row = cell.y();
  }
  grid.SetSelectedBlock(block);
}

bool TDisplayGridView::eventFilter(QObject* watched, QEvent* event) {
  auto* target = qobject_cast<QWidget*>(watched);
  // The scroll area watches its own scroll bars too; their mouse work is theirs.
  const bool cells = target && left_ &&
                     (target == viewport() || target == left_->viewport() ||
                      target == top_->viewport() || target == corner_->viewport());
  if (!cells)
    return QTableView::eventFilter(watched, event);
  const auto type = event->type();
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
      type == QEvent::MouseButtonDblClick) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Positions are mapped from the viewport that got the event into this widget, which is the
    // coordinate system CellAt expects.
    const QPoint cell = CellAt(target->mapTo(this, mouse->position().toPoint()));
    if (type == QEvent::MouseButtonPress) {
      // Only a left press on a real cell moves the current cell and selection. CellPressed goes
      // out for every button, with (-1, -1) outside the cells.
      if (mouse->button() == Qt::LeftButton && cell.x() >= 0) {
        SetCurrentCell(cell.x(), cell.y());
        SelectBlockTo(cell, mouse->modifiers().testFlag(Qt::ShiftModifier));
      }
      emit CellPressed(cell.x(), cell.y(), mouse->button(), mouse->globalPosition().toPoint());
      if (mouse->button() == Qt::RightButton)
        emit CellRightClicked(cell.x(), cell.y(), mouse->globalPosition().toPoint());
    } else if (type == QEvent::MouseButtonRelease) {
      const bool click = mouse->button() == Qt::LeftButton && cell.x() >= 0;
      // A click on a column's header cell selects or unselects that column alone; whoever
      // hears of the release sees the new selection.
      TDisplayGrid& grid = Grid();
      // Only a left click on a fixed-row cell outside the fixed columns toggles its column. The
      // block selection is cleared first, so the column selection stands alone.
      if (click && cell.y() < grid.FixedRows() && cell.x() >= grid.FixedCols()) {
        grid.SetSelectedBlock(std::nullopt);
        grid.SetColSelected(cell.x(), !grid.IsColSelected(cell.x()));
      }
      emit CellReleased(cell.x(), cell.y(), mouse->button());
      if (click)
        emit CellClicked(cell.x(), cell.y());
      // The image counts as hit within 2 px of its drawn rectangle.
      if (click && ImageRect(cell.x(), cell.y())
                       .adjusted(-2, -2, 2, 2)
                       .contains(target->mapTo(this, mouse->position().toPoint())))
        emit CellImageClicked(cell.x(), cell.y());
    } else if (mouse->button() == Qt::LeftButton) {
      emit CellDoubleClicked(cell.x(), cell.y());
    }
    // Mouse events are consumed so that the views' own mouse handling does not run on the cells.
    return true;
  }
  return QTableView::eventFilter(watched, event);
}

/*
 * Adapts a TDisplayGrid to Qt's table model, answering per cell and role. The constructor hooks
 * three callbacks into the grid. A content change resets the whole model and emits GridReset, a
 * selection change repaints only backgrounds, and the grid measures text widths through this
 * model's fonts. The destructor unhooks them, so the grid never calls into a destroyed model. Text
 * widths use a per-font cache, which SetDefaultFont empties.
 */
#include "display/windows/display_grid_model.h"

#include <algorithm>

#include <QColor>
#include <QFontMetrics>

#include "forms/theme.h"

TDisplayGridModel::TDisplayGridModel(TDisplayGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid), default_font_("DejaVu Sans", 9) {
  grid_.SetOnChanged([this] { Reset(); });
  grid_.SetOnSelectionChanged([this] {
    // An empty grid has no valid indexes to report.
    if (rowCount() > 0 && columnCount() > 0)
      emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                       {Qt::BackgroundRole});
  });
  grid_.SetTextMeasure([this](const TGridCell& cell) { return TextWidth(cell); });
}

TDisplayGridModel::~TDisplayGridModel() {
  grid_.SetOnChanged(nullptr);
  grid_.SetOnSelectionChanged(nullptr);
  grid_.SetTextMeasure(nullptr);
}

void TDisplayGridModel::Reset() {
  // Nothing happens between the two calls: the grid has already changed, and the pair makes views
  // drop everything and ask again.
  beginResetModel();
  endResetModel();
  emit GridReset();
}

int TDisplayGridModel::rowCount(const QModelIndex& parent) const {
  // A flat table: no index has children.
  return parent.isValid() ? 0 : grid_.RowCount();
}

int TDisplayGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : grid_.ColCount();
}

TDisplayGridModel::TFontMeasure& TDisplayGridModel::MeasureOf(const TGridCell& cell) const {
  // A big level measures tens of thousands of cells in a handful of fonts.
  const std::string key = cell.FontName + '/' + std::to_string(cell.FontSize) +
                          (cell.FontBold ? "/b" : "/n");
  auto found = measures_.find(key);
  // The cache is mutable, so const width queries fill it the first time a font is used.
  if (found == measures_.end()) found = measures_.try_emplace(key, CellFont(cell)).first;
  return found->second;
}

int TDisplayGridModel::TextWidth(const TGridCell& cell) const {
  TFontMeasure& measure = MeasureOf(cell);
  // Numbers and plain names are summed from the advances of their characters, which shaping
  // a whole line only ever narrows (kerning); anything else is shaped line by line.
  const bool plain = std::all_of(cell.Text.begin(), cell.Text.end(), [](char c) {
    // Printable ASCII only; a newline, a tab or any byte above 127 sends the text to the shaping
    // path, which also keeps the index below within the 128 cached advances.
    return c >= ' ' && static_cast<unsigned char>(c) < 128;
  });
  if (!plain) {
    int widest = 0;
    // Multi-line text is as wide as its widest line.
    for (const QString& line : QString::fromStdString(cell.Text).split('\n'))
      widest = std::max(widest, measure.Metrics.horizontalAdvance(line));
    return widest;
  }
  int width = 0;
  for (const char c : cell.Text) {
    int& advance = measure.Advances[static_cast<size_t>(c)];
    // Each character's advance is measured once per font and then kept. Example: "12.5" adds up
    // four cached advances, and empty text gives 0.
    if (advance < 0) advance = measure.Metrics.horizontalAdvance(QChar(c));
    width += advance;
  }
  return width;
}

QFont TDisplayGridModel::CellFont(const TGridCell& cell) const {
  QFont font = default_font_;
  if (!cell.FontName.empty()) font.setFamily(QString::fromStdString(cell.FontName));
  if (cell.FontSize > 0) font.setPointSize(cell.FontSize);
  font.setBold(cell.FontBold);
  return font;
}

QVariant TDisplayGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int col = index.column();
  const int row = index.row();
  const TGridCell& cell = grid_.Cell(col, row);
  // Cells in the fixed rows or columns never take the selection colour.
  const bool fixed = col < grid_.FixedCols() || row < grid_.FixedRows();
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(cell.Text);
    case Qt::BackgroundRole:
      if (!fixed && (grid_.IsColSelected(col) ||
                     (grid_.SelectedBlock() && grid_.SelectedBlock()->Contains(col, row))))
        return ToQColor(grid_.SelectionColor);
      return ToQColor(grid_.BackgroundOf(col, row));
    case Qt::ForegroundRole:
      return ToQColor(grid_.FontColorOf(col, row));
    case Qt::FontRole:
      return CellFont(cell);
    case Qt::TextAlignmentRole: {
      // Anything other than Right or Center aligns left, and text is always vertically centred.
      const Qt::Alignment horizontal = cell.Alignment == TCellAlignment::Right    ? Qt::AlignRight
                                       : cell.Alignment == TCellAlignment::Center ? Qt::AlignHCenter
                                                                                  : Qt::AlignLeft;
      return static_cast<int>(horizontal | Qt::AlignVCenter);
    }
    case ImageRole:
      return cell.Image;
    case ImageAlignmentRole: {
      // With neither listed value set, an image goes to the right and is vertically centred.
      const Qt::Alignment h = cell.ImageHAlign == TImageHAlign::Left     ? Qt::AlignLeft
                              : cell.ImageHAlign == TImageHAlign::Center ? Qt::AlignHCenter
                                                                         : Qt::AlignRight;
      const Qt::Alignment v = cell.ImageVAlign == TImageVAlign::Top      ? Qt::AlignTop
                              : cell.ImageVAlign == TImageVAlign::Bottom ? Qt::AlignBottom
                                                                         : Qt::AlignVCenter;
      return static_cast<int>(h | v);
    }
    default:
      return {};
  }
}

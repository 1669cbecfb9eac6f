/*
 * Shows chart content on a Qt chart view whose QChart supplies only the title, value axis, plot
 * area and walls, while a TDrawing item in the same scene paints the data over the plot area. Each
 * setter stores its option and then reapplies what depends on it: the axis range, the title, the
 * margins that reserve room for bottom labels and the legend, and a repaint of the drawing.
 * ShowContent resets series visibility, the legend scroll and the annotation before Rebuild. Mouse
 * events map widget positions to scene coordinates and ask the drawing for legend rows and point
 * spots. Render draws a hidden copy so this widget's layout and zoom stay untouched.
 */
#include "chart/windows/chart_graph.h"

#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QGraphicsObject>
#include <QLegendMarker>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <QValueAxis>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <limits>

#include "chart/windows/chart_drawing.h"
#include "chart/windows/chart_text.h"

using namespace chart_text;

TChartGraph::TChartGraph(QWidget* parent) : QChartView(new QChart(), parent) {
  setObjectName("chartGraph");
  setRenderHint(QPainter::Antialiasing);
  setMouseTracking(true);
  setRubberBand(QChartView::NoRubberBand);
  setTransformationAnchor(QGraphicsView::AnchorViewCenter);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QChart* graph = chart();
  graph->setAnimationOptions(QChart::NoAnimation);
  graph->legend()->hide();
  // The axis is parented to the chart, so the chart owns it.
  axis_y_ = new QValueAxis(graph);
  axis_y_->setLabelFormat("%.10g");
  graph->addAxis(axis_y_, Qt::AlignLeft);
  drawing_ = new TDrawing(*this);
  scene()->addItem(drawing_);
  // The drawing reads the plot area when it paints, so it repaints whenever the chart lays the
  // plot area out again.
  connect(graph, &QChart::plotAreaChanged, drawing_, [this] { drawing_->update(); });
  // Colours are applied before the first Rebuild so the chart never shows Qt's default brushes.
  SetColors(background_, walls_);
  Rebuild();
}

TChartGraph::~TChartGraph() = default;

void TChartGraph::ShowContent(const TChartContent& content) {
  content_ = content;
  // A new content shows every series again; the old flags may not match the new series count.
  series_visible_.assign(content_.Series.size(), true);
  annotation_series_ = annotation_point_ = -1;
  Rebuild();
  // With -1 stored, the call below always picks a point: the one drawn nearest the view's top-left
  // corner.
  if (annotation_visible_) MoveAnnotationNear(QPointF(0, 0));
  emit ContentShown();
}

bool TChartGraph::IsBarKind() const {
  // An unknown kind is drawn as bars.
  const int kind = content_.Kind;
  return kind != ckPie && kind != ckDonut && kind != ckPyramid && kind != ckLine;
}

void TChartGraph::Rebuild() {
  // Pies, donuts and the pyramid have no value axis or plot frame; only these three lose them.
  const bool frame = content_.Kind != ckPie && content_.Kind != ckDonut && content_.Kind != ckPyramid;
  axis_y_->setVisible(frame && content_.Visible);
  chart()->setPlotAreaBackgroundVisible(frame);
  // New content starts the legend at its first entry.
  legend_first_ = 0;
  ApplyAxisRange();
  ApplyTitle();
  ApplyMargins();
  drawing_->update();
}

bool TChartGraph::LegendShown() const {
  return legend_style_ != -1 && content_.Visible && LegendEntryCount() > 0;
}

int TChartGraph::LegendEntryCount() const {
  if (content_.LegendCheckBoxes) return static_cast<int>(content_.Series.size());
  // Without check boxes the legend lists the points of the first series only; no series means no
  // legend.
  return content_.Series.empty() ? 0 : static_cast<int>(content_.Series.front().Points.size());
}

QString TChartGraph::LegendEntryText(int entry) const {
  if (!content_.LegendCheckBoxes) return LegendText(0, entry);
  // An out-of-range entry gives empty text.
  if (entry < 0 || static_cast<size_t>(entry) >= content_.Series.size()) return {};
  // Grouped charts let the user switch series off: a check box before each.
  return QString::fromUtf8(SeriesVisible(entry) ? "\u2611 " : "\u2610 ") +
         Trimmed(content_.Series[static_cast<size_t>(entry)].Title);
}

void TChartGraph::ApplyLegend() {
  ApplyMargins();
  drawing_->update();
}

QString TChartGraph::LegendText(int series, int point) const {
  if (series < 0 || static_cast<size_t>(series) >= content_.Series.size()) return {};
  const TChartSeries& s = content_.Series[static_cast<size_t>(series)];
  if (point < 0 || static_cast<size_t>(point) >= s.Points.size()) return {};
  const TChartPoint& p = s.Points[static_cast<size_t>(point)];
  const QString label = Trimmed(p.Label);
  const QString value = FormatValue(p.Value);
  // Any style not listed, including 0, falls back to the label alone.
  switch (legend_style_) {
    case 1: return value + " " + label;
    case 2: return label + " " + value;
    // FormatPercent gives 0 % when the total is zero, so an all-zero series does not divide by
    // zero.
    case 3: return FormatPercent(p.Value, SeriesTotal(series)) + " " + label;
    case 6: return value;
    case 7: return label + " " + FormatPercent(p.Value, GrandTotal());
    default: return label;
  }
}

// The index is not checked here; LegendText and MarkText check it before calling.
double TChartGraph::SeriesTotal(int series) const {
  double total = 0;
  for (const TChartPoint& point : content_.Series[static_cast<size_t>(series)].Points)
    total += point.Value;
  return total;
}

double TChartGraph::GrandTotal() const {
  // Hidden series are summed too, so percentages of the total do not change when the legend
  // switches a series off.
  double total = 0;
  for (size_t s = 0; s < content_.Series.size(); ++s) total += SeriesTotal(static_cast<int>(s));
  return total;
}

QString TChartGraph::MarkText(int series, int point) const {
  if (series < 0 || static_cast<size_t>(series) >= content_.Series.size()) return {};
  const TChartSeries& s = content_.Series[static_cast<size_t>(series)];
  if (point < 0 || static_cast<size_t>(point) >= s.Points.size()) return {};
  const TChartPoint& p = s.Points[static_cast<size_t>(point)];
  const QString label = Trimmed(p.Label);
  const QString value = FormatValue(p.Value);
  switch (content_.MarksStyle) {
    case msValue: return value;
    case msPercent: return FormatPercent(p.Value, SeriesTotal(series));
    case msLabel: return label;
    case msLabelPercent: return label + " " + FormatPercent(p.Value, SeriesTotal(series));
    case msLegend: return LegendText(series, point);
    case msPercentTotal: return FormatPercent(p.Value, GrandTotal());
    case msLabelPercentTotal: return label + " " + FormatPercent(p.Value, GrandTotal());
    // The X value is the point's index: the third point shows "2".
    case msXValue: return QString::number(point);
    case msXYValue: return QString::number(point) + " " + value;
    default: return label + " " + value;
  }
}

void TChartGraph::ApplyAxisRange() {
  double low = 0, high = 0;
  bool any = false;
  const bool stacked = content_.Kind == ckStacked;
  // Series may differ in length, so the stack sums are sized by the longest one.
  size_t slot_total = 0;
  for (const TChartSeries& series : content_.Series) slot_total = std::max(slot_total, series.Points.size());
  std::vector<double> up(slot_total, 0), down(slot_total, 0);
  for (size_t s = 0; s < content_.Series.size(); ++s) {
    if (!SeriesVisible(static_cast<int>(s))) continue;
    const TChartSeries& series = content_.Series[s];
    for (size_t p = 0; p < series.Points.size(); ++p) {
      const double value = series.Points[p].Value;
      // Positive and negative values stack separately, and the range follows the running sums:
      // values 5, 3 and -2 in one slot reach 8 up and -2 down.
      if (stacked) (value >= 0 ? up[p] : down[p]) += value;
      // Low and high start at 0, so the range always includes zero.
      low = std::min(low, stacked ? down[p] : value);
      high = std::max(high, stacked ? up[p] : value);
      any = true;
    }
  }
  // Only all-zero or hidden data can reach here with high not above low, and it gets the range 0
  // to 1.
  if (!any || high <= low) high = low + 1;
  // Room above the highest bar for its mark and its depth.
  const double room = (high - low) * ((content_.MarksVisible || view_3d_ || content_.Kind == ckManhattan) ? 0.15 : 0.02);
  // Without negatives the axis starts exactly at 0, so bars rise from the bottom edge.
  axis_y_->setRange(low < 0 ? low - room : 0, high + room);
  axis_y_->applyNiceNumbers();
}

void TChartGraph::ApplyTitle() {
  QChart* graph = chart();
  graph->setTitle(title_visible_ ? title_ : QString());
  axis_y_->setTitleText(left_axis_title_);
}

void TChartGraph::ApplyMargins() {
  int bottom = 8;
  // Labels are measured only for bar kinds and lines, the kinds that draw labels under the plot.
  if (bottom_labels_ && content_.Visible && (IsBarKind() || content_.Kind == ckLine)) {
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const TChartSeries& series : content_.Series)
      for (const TChartPoint& point : series.Points)
        widest = std::max(widest, metrics.horizontalAdvance(Trimmed(point.Label)));
    // The widest label 150 pixels wide is capped at 120, giving a bottom margin of 8 plus 120 plus
    // 6, that is 134.
    bottom += std::min(widest, kMaxBottomLabelRoom) + 6;
  }
  legend_width_ = 0;
  if (LegendShown()) {
    const QFontMetrics metrics(font());
    // Only the first kLegendRows entries are measured, the same limit the wheel scroll uses.
    const int count = std::min(LegendEntryCount(), kLegendRows);
    for (int entry = 0; entry < count; ++entry)
      legend_width_ = std::max(legend_width_, metrics.horizontalAdvance(LegendEntryText(entry)));
    // A widest entry of 80 gives 80 plus 10 plus 12, that is 102; anything past 220 is cut to 220.
    legend_width_ = std::min(legend_width_ + kLegendMarker + 12, kMaxLegendWidth);
  }
  // The legend's room goes on the right margin, plus an 8-pixel gap only when a legend is drawn.
  chart()->setMargins(QMargins(0, 10, 5 + legend_width_ + (legend_width_ ? 8 : 0), bottom));
}

void TChartGraph::SetTitleText(const QString& text) {
  title_ = text;
  ApplyTitle();
}

void TChartGraph::SetTitleVisible(bool visible) {
  title_visible_ = visible;
  ApplyTitle();
}

void TChartGraph::SetLeftAxisTitle(const QString& text) {
  left_axis_title_ = text;
  ApplyTitle();
}

void TChartGraph::SetBottomLabelsVisible(bool visible) {
  bottom_labels_ = visible;
  ApplyMargins();
  drawing_->update();
}

void TChartGraph::SetLegendStyle(int style) {
  legend_style_ = style;
  ApplyLegend();
}

void TChartGraph::SetView3D(bool on) {
  view_3d_ = on;
  // The depth needs headroom, so the axis range is computed again.
  ApplyAxisRange();
  drawing_->update();
}

void TChartGraph::SetRotation(int degrees) {
  // Wraps any angle into 0 to 359: -30 becomes 330 and 725 becomes 5.
  rotation_ = ((degrees % 360) + 360) % 360;
  drawing_->update();
}

void TChartGraph::SetZoom(int percent) {
  zoom_ = std::clamp(percent, 10, 400);
  // Resetting first keeps successive zooms from multiplying: 150 always means 1.5 times.
  resetTransform();
  scale(zoom_ / 100.0, zoom_ / 100.0);
}

void TChartGraph::SetAnnotationVisible(bool visible) {
  annotation_visible_ = visible;
  // An annotation shown before any point was chosen starts on the point nearest the top-left
  // corner.
  if (visible && annotation_series_ < 0) MoveAnnotationNear(QPointF(0, 0));
  drawing_->update();
}

QString TChartGraph::AnnotationText() const {
  return MarkText(annotation_series_, annotation_point_);
}

void TChartGraph::MoveAnnotationNear(const QPointF& position) {
  // The position is in widget coordinates; spots are in scene coordinates.
  const QPointF scene_position = mapToScene(position.toPoint());
  double nearest = std::numeric_limits<double>::max();
  int series = -1, point = -1;
  for (const TDrawing::Spot& spot : drawing_->Spots()) {
    const QPointF d = spot.position - scene_position;
    const double distance = std::hypot(d.x(), d.y());
    if (distance < nearest) {
      nearest = distance;
      series = spot.series;
      point = spot.point;
    }
  }
  // With no drawn points both stay -1; nothing repaints unless the chosen point changed.
  if (series == annotation_series_ && point == annotation_point_) return;
  annotation_series_ = series;
  annotation_point_ = point;
  drawing_->update();
}

void TChartGraph::SetColors(const QColor& background, const QColor& walls) {
  background_ = background;
  walls_ = walls;
  QChart* graph = chart();
  graph->setBackgroundBrush(background_);
  graph->setBackgroundRoundness(0);
  graph->setPlotAreaBackgroundBrush(background_);
  // The plot area's border, in the walls' colour, is drawn 2 pixels wide.
  graph->setPlotAreaBackgroundPen(QPen(walls_, 2));
  axis_y_->setLinePen(QPen(walls_.darker(130), 1));
  axis_y_->setGridLinePen(QPen(walls_, 1));
  setBackgroundBrush(background_);
}

void TChartGraph::SetSeriesVisible(int series, bool visible) {
  // Indices outside the current content are ignored.
  if (series < 0 || static_cast<size_t>(series) >= series_visible_.size()) return;
  series_visible_[static_cast<size_t>(series)] = visible;
  // The legend's check box text changes and hidden series leave the axis range, so both are
  // redone.
  ApplyLegend();
  ApplyAxisRange();
  drawing_->update();
}

bool TChartGraph::SeriesVisible(int series) const {
  return series >= 0 && static_cast<size_t>(series) < series_visible_.size() &&
         series_visible_[static_cast<size_t>(series)];
}

std::vector<TChartGraph::TPointSpot> TChartGraph::PointSpots() const {
  std::vector<TPointSpot> spots;
  for (const TDrawing::Spot& spot : drawing_->Spots())
    spots.push_back({spot.series, spot.point, QPointF(mapFromScene(spot.position))});
  return spots;
}

void TChartGraph::Render(QPainter& painter, const QSize& size, const QRectF& target) const {
  // Drawing a fresh chart leaves this widget's size, zoom and scroll state alone; the copy keeps
  // zoom 100.
  TChartGraph copy;
  // The widget can be shown and laid out without a window appearing.
  copy.setAttribute(Qt::WA_DontShowOnScreen);
  // Options go in before ShowContent, whose Rebuild applies the title, axis and margins from them.
  copy.title_ = title_;
  copy.title_visible_ = title_visible_;
  copy.left_axis_title_ = left_axis_title_;
  copy.bottom_labels_ = bottom_labels_;
  copy.legend_style_ = legend_style_;
  copy.view_3d_ = view_3d_;
  copy.rotation_ = rotation_;
  copy.SetColors(background_, walls_);
  copy.ShowContent(content_);
  // ShowContent resets visibility and the annotation, so they are copied only after it, and
  // Rebuild then computes the axis range and legend again with the hidden series.
  copy.series_visible_ = series_visible_;
  copy.annotation_visible_ = annotation_visible_;
  copy.annotation_series_ = annotation_series_;
  copy.annotation_point_ = annotation_point_;
  copy.Rebuild();
  copy.resize(size);
  copy.show();
  copy.chart()->resize(size);
  copy.scene()->setSceneRect(QRectF(QPointF(0, 0), size));
  // Forces the layout now so the plot area, which the drawing reads, matches the new size before
  // rendering.
  if (QGraphicsLayout* layout = copy.chart()->layout()) layout->activate();
  painter.setRenderHint(QPainter::Antialiasing);
  // The target is filled first, so the area outside the scene still has the chart's background.
  painter.fillRect(target, background_);
  copy.scene()->render(&painter, target, QRectF(QPointF(0, 0), size));
}

QImage TChartGraph::RenderImage(const QSize& size) const {
  QImage image(size, QImage::Format_ARGB32);
  // The image is filled first so no part of it keeps undefined pixels.
  image.fill(background_);
  QPainter painter(&image);
  Render(painter, size, QRectF(QPointF(0, 0), size));
  return image;
}

void TChartGraph::mousePressEvent(QMouseEvent* event) {
  const QPointF at = mapToScene(event->position().toPoint());
  // Only grouped charts have check boxes; a click on a row switches that series and goes no
  // further.
  if (content_.LegendCheckBoxes)
    for (const auto& [entry, row] : drawing_->LegendRows())
      if (row.contains(at)) {
        SetSeriesVisible(entry, !SeriesVisible(entry));
        return;
      }
  QChartView::mousePressEvent(event);
}

void TChartGraph::wheelEvent(QWheelEvent* event) {
  const std::vector<std::pair<int, QRectF>> rows = drawing_->LegendRows();
  const QPointF at = mapToScene(event->position().toPoint());
  // Rows start at the legend's left edge, so the wheel anywhere right of it scrolls the legend.
  if (!rows.empty() && at.x() >= rows.front().second.left()) {
    // Scrolling down moves one entry forward, up one entry back.
    const int step = event->angleDelta().y() < 0 ? 1 : -1;
    // With 30 entries and 12 rows returned, legend_first_ stops at 18; the max keeps the bound at
    // 0 when every entry fits.
    const int last = std::min(LegendEntryCount(), kLegendRows) - static_cast<int>(rows.size());
    legend_first_ = std::clamp(legend_first_ + step, 0, std::max(last, 0));
    drawing_->update();
    return;
  }
  QChartView::wheelEvent(event);
}

void TChartGraph::mouseMoveEvent(QMouseEvent* event) {
  // The base handler runs first; the annotation then follows the pointer to the nearest drawn
  // point.
  QChartView::mouseMoveEvent(event);
  if (annotation_visible_) MoveAnnotationNear(event->position());
}

void TChartGraph::resizeEvent(QResizeEvent* event) {
  QChartView::resizeEvent(event);
  // The drawing's bounds follow the chart's rectangle, so it repaints at the new size.
  drawing_->update();
}

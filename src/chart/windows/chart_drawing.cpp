/*
 * Paints chart content on a Qt graphics item and works out where each drawn point lies. Each kind
 * first builds Spots: for every point, its series and index, an anchor, a bounding rectangle and,
 * for some kinds, a polygon. These come from the plot rectangle, the y-axis range, the depth
 * settings and the visible series. The painters and the marks and annotation layers reuse the same
 * spots, so text lands on the shapes that were drawn. paint draws in a fixed order (body, bottom
 * labels, pie, marks, annotation, legend), so each later layer covers the ones before it.
 */
#include "chart/windows/chart_drawing.h"

#include <QFontMetrics>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <limits>

#include "chart/windows/chart_text.h"

using namespace chart_text;

void TChartGraph::TDrawing::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  painter->setRenderHint(QPainter::Antialiasing);
  const TChartContent& content = graph_.content_;
  // Content that is not visible paints nothing, not even the legend.
  if (!content.Visible)
    return;
  if (graph_.IsBarKind())
    PaintBars(*painter);
  if (content.Kind == ckPyramid)
    PaintPyramid(*painter);
  if (content.Kind == ckLine)
    PaintLines(*painter);
  if (graph_.bottom_labels_ && (graph_.IsBarKind() || content.Kind == ckLine))
    PaintBottomLabels(*painter);
  if (content.Kind == ckPie || content.Kind == ckDonut)
    PaintPie(*painter);
  if (content.MarksVisible)
    PaintMarks(*painter);
  PaintAnnotation(*painter);
  if (graph_.LegendShown())
    PaintLegend(*painter);
}

// Rows start at the plot's top. Each is the font height or the marker size, whichever is larger,
// plus 4, in a column legend_width_ wide that ends 5 pixels from the right edge. Entries run from
// legend_first_ up to index min(entry count, kLegendRows) and stop early once a row would come
// within 4 pixels of the bottom.
std::vector<std::pair<int, QRectF>> TChartGraph::TDrawing::LegendRows() const {
  std::vector<std::pair<int, QRectF>> rows;
  if (!graph_.LegendShown())
    return rows;
  const QRectF bounds = boundingRect();
  const QFontMetricsF metrics(graph_.font());
  const double height = std::max(metrics.height(), double(kLegendMarker)) + 4;
  const double left = bounds.right() - 5 - graph_.legend_width_;
  double top = Plot().top();
  const int count = std::min(graph_.LegendEntryCount(), kLegendRows);
  for (int entry = graph_.legend_first_; entry < count; ++entry) {
    if (top + height > bounds.bottom() - 4)
      break;
    rows.push_back({entry, QRectF(left, top, graph_.legend_width_, height)});
    top += height;
  }
  return rows;
}

// Every kind other than pie, donut, pyramid and line is located as bars.
std::vector<TChartGraph::TDrawing::Spot> TChartGraph::TDrawing::Spots() const {
  const TChartContent& content = graph_.content_;
  if (!content.Visible)
    return {};
  switch (content.Kind) {
    case ckPie:
    case ckDonut:
      return PieSpots();
    case ckPyramid:
      return PyramidSpots();
    case ckLine:
      return LineSpots();
    default:
      return BarSpots();
  }
}

std::vector<int> TChartGraph::TDrawing::VisibleSeries() const {
  std::vector<int> visible;
  for (int s = 0; s < static_cast<int>(graph_.content_.Series.size()); ++s)
    if (graph_.SeriesVisible(s))
      visible.push_back(s);
  return visible;
}

// Grouped bars give every point of every visible series a slot of its own, so two series of 3
// points make 6. Other kinds share slots by point index, so the longest visible series decides,
// here 3. The count is at least 1, which keeps every division by it defined.
int TChartGraph::TDrawing::SlotCount() const {
  const TChartContent& content = graph_.content_;
  size_t slot_total = 0;
  if (content.Kind == ckGroupedBar) {
    for (int s : VisibleSeries())
      slot_total += content.Series[static_cast<size_t>(s)].Points.size();
  } else {
    for (int s : VisibleSeries())
      slot_total = std::max(slot_total, content.Series[static_cast<size_t>(s)].Points.size());
  }
  return static_cast<int>(std::max<size_t>(slot_total, 1));
}

// The depth is the smallest of 60% of a slot, 24 pixels, and 30% of the plot height shared over
// the depth rows. Its x follows the cosine of the rotation minus 45 degrees, and its y rises by
// 60% of the depth. For 10 slots over 400 pixels and a tall plot, the depth is 24; rotation 45
// gives the step (24, -14.4).
QPointF TChartGraph::TDrawing::DepthStep() const {
  const TChartContent& content = graph_.content_;
  const bool deep = graph_.view_3d_ || content.Kind == ckManhattan;
  if (!deep)
    return {};
  const int rows = content.Kind == ckManhattan ? std::max<int>(VisibleSeries().size(), 1) : 1;
  const double slot = Plot().width() / SlotCount();
  const double depth = std::min({slot * 0.6, 24.0, Plot().height() * 0.3 / rows});
  const double angle = qDegreesToRadians(static_cast<double>(graph_.rotation_ - 45));
  return {depth * std::cos(angle), -depth * 0.6};
}

int TChartGraph::TDrawing::DepthRows() const {
  return graph_.content_.Kind == ckManhattan ? std::max<int>(VisibleSeries().size(), 1) : 1;
}

// The plot is narrowed by the depth of every row, so the back faces fit inside it. When the step
// goes left, the area moves right by the same room.
QRectF TChartGraph::TDrawing::FrontArea() const {
  QRectF area = Plot();
  const QPointF step = DepthStep();
  const double room = std::abs(step.x()) * DepthRows();
  area.setWidth(area.width() - room);
  if (step.x() < 0)
    area.translate(room, 0);
  return area;
}

// A linear map from the axis range: with min 0, max 100 and a plot from y 50 to 250, value 25 maps
// to 250 - 0.25 * 200 = 200. An empty or inverted range puts every value on the bottom.
double TChartGraph::TDrawing::ValueY(double value) const {
  const QRectF plot = Plot();
  const double low = graph_.axis_y_->min();
  const double high = graph_.axis_y_->max();
  if (high <= low)
    return plot.bottom();
  return plot.bottom() - (value - low) / (high - low) * plot.height();
}

// Plain bars share 80% of each slot among the visible series, side by side. Three series in a
// 60-pixel slot give a 48-pixel group and 16-pixel bars, and series v starts 6 + 16v pixels into
// the slot.
std::vector<TChartGraph::TDrawing::Spot> TChartGraph::TDrawing::BarSpots() const {
  const TChartContent& content = graph_.content_;
  const std::vector<int> visible = VisibleSeries();
  const QRectF area = FrontArea();
  const double slot = area.width() / SlotCount();
  const QPointF step = DepthStep();
  const double base = BaseY();
  std::vector<Spot> spots;
  // Stacked bars keep a running positive level and a running negative level per slot. Values 5, -3
  // and 2 in one slot give bars from 0 to 5, from 0 to -3 and from 5 to 7.
  std::vector<double> stacked_up(static_cast<size_t>(SlotCount()), 0);
  std::vector<double> stacked_down(static_cast<size_t>(SlotCount()), 0);
  // Counts points across all visible series, in series order; only grouped bars use it, to put
  // each point in its own slot.
  int flat_slot = 0;
  for (size_t v = 0; v < visible.size(); ++v) {
    const int s = visible[v];
    const TChartSeries& series = content.Series[static_cast<size_t>(s)];
    for (size_t p = 0; p < series.Points.size(); ++p) {
      const double value = series.Points[p].Value;
      double left = 0, width = 0, top = 0, bottom = 0;
      QPointF shift;
      switch (content.Kind) {
        case ckStacked: {
          width = slot * 0.7;
          left = area.left() + p * slot + (slot - width) / 2;
          double& level = value >= 0 ? stacked_up[p] : stacked_down[p];
          bottom = ValueY(level);
          level += value;
          top = ValueY(level);
          break;
        }
        // Each Manhattan bar is shifted back by one depth step per visible series before it, so
        // the first visible series stands in front.
        case ckManhattan:
          width = slot * 0.6;
          left = area.left() + p * slot + (slot - width) / 2;
          bottom = base;
          top = ValueY(value);
          shift = step * static_cast<double>(v);
          break;
        case ckGroupedBar:
          width = slot * 0.8;
          left = area.left() + flat_slot * slot + (slot - width) / 2;
          bottom = base;
          top = ValueY(value);
          break;
        default: {
          const double group = slot * 0.8;
          width = group / static_cast<double>(visible.size());
          left = area.left() + p * slot + (slot - group) / 2 + v * width;
          bottom = base;
          top = ValueY(value);
        }
      }
      ++flat_slot;
      // The corners are ordered so that negative values still give a positive height. The anchor
      // is the top edge for values of 0 and above, and the bottom edge below zero.
      QRectF bar(QPointF(left, std::min(top, bottom)),
                 QPointF(left + width, std::max(top, bottom)));
      bar.translate(shift);
      spots.push_back({s, static_cast<int>(p),
                       QPointF(bar.center().x(), value >= 0 ? bar.top() : bar.bottom()), bar,
                       QPolygonF(bar)});
    }
  }
  return spots;
}

// In depth, each bar paints a lighter top face and a darker side face before its front rectangle.
// The side goes on the right when the step goes right, and on the left otherwise.
void TChartGraph::TDrawing::PaintBars(QPainter& painter) const {
  std::vector<Spot> spots = BarSpots();
  const QPointF step = DepthStep();
  const bool deep = step != QPointF();
  // Rows further back first, so that the front rows cover them.
  std::vector<const Spot*> order;
  for (const Spot& spot : spots)
    order.push_back(&spot);
  // stable_sort keeps the point order within each row while putting the back rows first.
  if (graph_.content_.Kind == ckManhattan)
    std::stable_sort(order.begin(), order.end(), [this](const Spot* a, const Spot* b) {
      return RowOf(a->series) > RowOf(b->series);
    });
  for (const Spot* spot : order) {
    const QColor color = PointColor(spot->series, spot->point);
    const QRectF& bar = spot->bar;
    painter.setPen(QPen(color.darker(150), 1));
    if (deep) {
      const QPolygonF top(
          {bar.topLeft(), bar.topRight(), bar.topRight() + step, bar.topLeft() + step});
      painter.setBrush(color.lighter(125));
      painter.drawPolygon(top);
      const QPointF edge_top = step.x() >= 0 ? bar.topRight() : bar.topLeft();
      const QPointF edge_bottom = step.x() >= 0 ? bar.bottomRight() : bar.bottomLeft();
      const QPolygonF side({edge_top, edge_top + step, edge_bottom + step, edge_bottom});
      painter.setBrush(color.darker(130));
      painter.drawPolygon(side);
    }
    painter.setBrush(color);
    painter.drawRect(bar);
  }
}

// The position in the visible list; a hidden series gives the size of that list.
int TChartGraph::TDrawing::RowOf(int series) const {
  const std::vector<int> visible = VisibleSeries();
  return static_cast<int>(std::find(visible.begin(), visible.end(), series) - visible.begin());
}

// Series that colour each point use that point's own colour; the others use one colour for all
// their points.
QColor TChartGraph::TDrawing::PointColor(int series, int point) const {
  const TChartSeries& s = graph_.content_.Series[static_cast<size_t>(series)];
  return ToColor(s.ColorEachPoint ? s.Points[static_cast<size_t>(point)].Color : s.Color);
}

// Only the first series is used. Each point's share of the positive total stacks a trapezoid from
// the bottom up, narrowing from a base 80% of the plot wide to nothing at the top. Values 3 and 1
// give the fractions 0 to 0.75 and 0.75 to 1. Negative values take no height, and a total of 0
// leaves every slice flat at the bottom.
std::vector<TChartGraph::TDrawing::Spot> TChartGraph::TDrawing::PyramidSpots() const {
  const TChartContent& content = graph_.content_;
  if (content.Series.empty())
    return {};
  const TChartSeries& series = content.Series.front();
  double total = 0;
  for (const TChartPoint& point : series.Points)
    total += std::max(point.Value, 0.0);
  const QRectF plot = Plot();
  const double half_base = plot.width() * 0.4;
  const double cx = plot.center().x();
  auto half_width_at = [&](double fraction) { return half_base * (1 - fraction); };
  std::vector<Spot> spots;
  double done = 0;
  for (size_t p = 0; p < series.Points.size(); ++p) {
    const double part = total > 0 ? std::max(series.Points[p].Value, 0.0) / total : 0;
    const double f0 = done, f1 = done + part;
    done = f1;
    const double y0 = plot.bottom() - f0 * plot.height();
    const double y1 = plot.bottom() - f1 * plot.height();
    const QPolygonF shape({QPointF(cx - half_width_at(f0), y0), QPointF(cx + half_width_at(f0), y0),
                           QPointF(cx + half_width_at(f1), y1),
                           QPointF(cx - half_width_at(f1), y1)});
    spots.push_back(
        {0, static_cast<int>(p), QPointF(cx, (y0 + y1) / 2), shape.boundingRect(), shape});
  }
  return spots;
}

void TChartGraph::TDrawing::PaintPyramid(QPainter& painter) const {
  for (const Spot& spot : PyramidSpots()) {
    const QColor color = PointColor(spot.series, spot.point);
    painter.setPen(QPen(color.darker(150), 1));
    painter.setBrush(color);
    painter.drawPolygon(spot.shape);
  }
}

// Each point sits in the middle of the slot for its index, so the series share x positions by
// point number. The 5-pixel square is the point's marker.
std::vector<TChartGraph::TDrawing::Spot> TChartGraph::TDrawing::LineSpots() const {
  const TChartContent& content = graph_.content_;
  const QRectF area = FrontArea();
  const double slot = area.width() / SlotCount();
  std::vector<Spot> spots;
  for (int s : VisibleSeries()) {
    const TChartSeries& series = content.Series[static_cast<size_t>(s)];
    for (size_t p = 0; p < series.Points.size(); ++p) {
      const QPointF at(area.left() + (p + 0.5) * slot, ValueY(series.Points[p].Value));
      spots.push_back(
          {s, static_cast<int>(p), at, QRectF(at - QPointF(2.5, 2.5), QSizeF(5, 5)), {}});
    }
  }
  return spots;
}

// Segments join neighbouring spots of the same series and take the later point's colour. The
// squares are drawn after all the lines, so they stay on top.
void TChartGraph::TDrawing::PaintLines(QPainter& painter) const {
  const std::vector<Spot> spots = LineSpots();
  for (size_t i = 1; i < spots.size(); ++i) {
    if (spots[i].series != spots[i - 1].series)
      continue;
    painter.setPen(QPen(PointColor(spots[i].series, spots[i].point), 3));
    painter.drawLine(spots[i - 1].position, spots[i].position);
  }
  for (const Spot& spot : spots) {
    const QColor color = PointColor(spot.series, spot.point);
    painter.setPen(QPen(color.darker(160), 1));
    painter.setBrush(color);
    painter.drawRect(spot.bar);
  }
}

// A square centred on the plot, whose radius is kPieSize times half of the plot's shorter side.
QRectF TChartGraph::TDrawing::PieRect() const {
  const QRectF plot = Plot();
  const double radius = std::min(plot.width(), plot.height()) / 2 * kPieSize;
  return QRectF(plot.center() - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
}

// Start and span in degrees for each point of the first series, with negative values counted as 0.
// Values 3 and 1 give (0, 270) and (270, 90). With no positive total, every span is 0.
std::vector<std::pair<double, double>> TChartGraph::TDrawing::PieAngles() const {
  std::vector<std::pair<double, double>> angles;
  const TChartContent& content = graph_.content_;
  if (content.Series.empty())
    return angles;
  double total = 0;
  for (const TChartPoint& point : content.Series.front().Points)
    total += std::max(point.Value, 0.0);
  double start = 0;
  for (const TChartPoint& point : content.Series.front().Points) {
    const double span = total > 0 ? std::max(point.Value, 0.0) / total * 360.0 : 0;
    angles.push_back({start, span});
    start += span;
  }
  return angles;
}

// Angles run clockwise from twelve o'clock, so the anchor, at 85% of the radius, takes sin for x
// and minus cos for y. A slice centred on 90 degrees anchors to the right of the centre.
std::vector<TChartGraph::TDrawing::Spot> TChartGraph::TDrawing::PieSpots() const {
  const QRectF pie = PieRect();
  const double radius = pie.width() / 2;
  std::vector<Spot> spots;
  const auto angles = PieAngles();
  for (size_t p = 0; p < angles.size(); ++p) {
    const double middle = qDegreesToRadians(angles[p].first + angles[p].second / 2);
    const QPointF at(pie.center().x() + std::sin(middle) * radius * 0.85,
                     pie.center().y() - std::cos(middle) * radius * 0.85);
    spots.push_back({0, static_cast<int>(p), at, QRectF(at, QSizeF()), {}});
  }
  return spots;
}

void TChartGraph::TDrawing::PaintPie(QPainter& painter) const {
  const QRectF pie = PieRect();
  const auto angles = PieAngles();
  for (size_t p = 0; p < angles.size(); ++p) {
    const QColor color = PointColor(0, static_cast<int>(p));
    painter.setPen(QPen(color.darker(150), 1));
    painter.setBrush(color);
    // Qt counts sixteenths of a degree anticlockwise from three o'clock.
    painter.drawPie(pie, qRound((90 - angles[p].first) * 16), -qRound(angles[p].second * 16));
  }
  // The hole is painted over the slices in the background colour; its diameter is kDonutHole times
  // the pie's diameter.
  if (graph_.content_.Kind == ckDonut) {
    const double hole = pie.width() * kDonutHole;
    painter.setPen(Qt::NoPen);
    painter.setBrush(graph_.background_);
    painter.drawEllipse(pie.center(), hole / 2, hole / 2);
  }
}

// Grouped charts list one entry per series, in the series colour, with grey text when the series
// is switched off. Single-series charts list one entry per point, in that point's colour. The text
// is cut to the width of its row.
void TChartGraph::TDrawing::PaintLegend(QPainter& painter) const {
  painter.setPen(Qt::black);
  for (const auto& [entry, row] : LegendRows()) {
    const bool off = graph_.content_.LegendCheckBoxes && !graph_.SeriesVisible(entry);
    const QRectF marker(row.left() + 2, row.center().y() - kLegendMarker / 2.0, kLegendMarker,
                        kLegendMarker);
    QColor color = graph_.content_.LegendCheckBoxes
                       ? ToColor(graph_.content_.Series[static_cast<size_t>(entry)].Color)
                       : PointColor(0, entry);
    // Square symbols, a fifth see-through.
    color.setAlphaF(0.8);
    painter.setBrush(color);
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.drawRect(marker);
    painter.setPen(off ? Qt::gray : Qt::black);
    const QRectF text(marker.right() + 5, row.top(), row.right() - marker.right() - 5,
                      row.height());
    const QFontMetricsF metrics(painter.font());
    painter.drawText(
        text, Qt::AlignLeft | Qt::AlignVCenter,
        metrics.elidedText(graph_.LegendEntryText(entry), Qt::ElideRight, text.width()));
  }
}

// Draws one label per slot, taken from the first series that has a point at that index, trimmed
// and cut to kMaxBottomLabelRoom. The 270-degree turn, with the text drawn at minus its width,
// makes it end 4 pixels below the plot and read from bottom to top. The third-of-a-line offset
// puts the glyphs around the slot's middle.
void TChartGraph::TDrawing::PaintBottomLabels(QPainter& painter) const {
  const TChartContent& content = graph_.content_;
  const QRectF area = FrontArea();
  const int slot_total = SlotCount();
  const double slot = area.width() / slot_total;
  const QFontMetricsF metrics(painter.font());
  painter.setPen(Qt::black);
  for (int i = 0; i < slot_total; ++i) {
    QString label;
    for (const TChartSeries& series : content.Series)
      if (static_cast<size_t>(i) < series.Points.size()) {
        label = Trimmed(series.Points[static_cast<size_t>(i)].Label);
        break;
      }
    label = metrics.elidedText(label, Qt::ElideRight, kMaxBottomLabelRoom);
    painter.save();
    painter.translate(area.left() + (i + 0.5) * slot + metrics.height() / 3, Plot().bottom() + 4);
    painter.rotate(270);
    painter.drawText(QPointF(-metrics.horizontalAdvance(label), 0), label);
    painter.restore();
  }
}

// Each mark box sits 8 pixels above its anchor, with a leader line down to it. Pyramid marks are
// centred on their slice and have no line. A point whose mark text is empty gets nothing.
void TChartGraph::TDrawing::PaintMarks(QPainter& painter) const {
  const QFontMetricsF metrics(painter.font());
  for (const Spot& spot : Spots()) {
    const QString text = graph_.MarkText(spot.series, spot.point);
    if (text.isEmpty())
      continue;
    QRectF box = metrics.boundingRect(text).adjusted(-3, -1, 3, 1);
    box.moveCenter(spot.position - QPointF(0, box.height() / 2 + 8));
    if (graph_.content_.Kind == ckPyramid)
      box.moveCenter(spot.position);
    painter.setPen(QPen(Qt::black, 1));
    if (graph_.content_.Kind != ckPyramid)
      painter.drawLine(spot.position, QPointF(spot.position.x(), box.bottom()));
    painter.setBrush(QColor(255, 255, 225));
    painter.drawRect(box);
    painter.drawText(box, Qt::AlignCenter, text);
  }
}

// Only the spot that matches annotation_series_ and annotation_point_ gets the callout. It is an
// ellipse placed up and to the right of the point, moved to the point's left when it would pass
// the right edge, and moved down when it would pass the top. A line joins it to a small circle on
// the point.
void TChartGraph::TDrawing::PaintAnnotation(QPainter& painter) const {
  if (!graph_.annotation_visible_ || graph_.annotation_series_ < 0)
    return;
  const QString text = graph_.AnnotationText();
  for (const Spot& spot : Spots()) {
    if (spot.series != graph_.annotation_series_ || spot.point != graph_.annotation_point_)
      continue;
    const QFontMetricsF metrics(painter.font());
    QRectF box = metrics.boundingRect(text).adjusted(-8, -5, 8, 5);
    const QRectF bounds = boundingRect();
    box.moveBottomLeft(spot.position + QPointF(12, -14));
    if (box.right() > bounds.right())
      box.moveRight(spot.position.x() - 12);
    if (box.top() < bounds.top())
      box.moveTop(bounds.top() + 2);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(spot.position, box.center());
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawEllipse(spot.position, 3, 3);
    painter.drawEllipse(box);
    painter.drawText(box, Qt::AlignCenter, text);
    return;
  }
}

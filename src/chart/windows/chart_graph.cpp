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

namespace {

constexpr int kMaxBottomLabelRoom = 120;
constexpr int kMaxLegendWidth = 220;
constexpr int kLegendMarker = 10;
constexpr int kLegendRows = 100;
constexpr double kDonutHole = 0.40;
constexpr double kPieSize = 0.75;

QColor ToColor(uint32_t rgb) {
  return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Up to three decimals, none when the number is whole, with the locale's group separators.
QString FormatValue(double value) {
  QString text = QLocale().toString(value, 'f', 3);
  const QChar point = QLocale().decimalPoint().front();
  if (text.contains(point)) {
    while (text.endsWith('0')) text.chop(1);
    if (text.endsWith(point)) text.chop(1);
  }
  return text;
}

QString FormatPercent(double part, double total) {
  const double percent = total == 0 ? 0 : part * 100.0 / total;
  return QString::number(percent, 'f', 2) + " %";
}

QString Trimmed(const std::string& text) {
  return QString::fromStdString(text).trimmed();
}

}  // namespace

// Draws every kind, the marks, the bottom labels, the legend and the annotation over the
// chart's plot area.
class TChartGraph::TDrawing : public QGraphicsObject {
 public:
  explicit TDrawing(TChartGraph& graph) : graph_(graph) { setZValue(100); }

  QRectF boundingRect() const override { return graph_.chart()->rect(); }

  void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
    painter->setRenderHint(QPainter::Antialiasing);
    const TChartContent& content = graph_.content_;
    if (!content.Visible) return;
    if (graph_.IsBarKind()) PaintBars(*painter);
    if (content.Kind == ckPyramid) PaintPyramid(*painter);
    if (content.Kind == ckLine) PaintLines(*painter);
    if (graph_.bottom_labels_ && (graph_.IsBarKind() || content.Kind == ckLine))
      PaintBottomLabels(*painter);
    if (content.Kind == ckPie || content.Kind == ckDonut) PaintPie(*painter);
    if (content.MarksVisible) PaintMarks(*painter);
    PaintAnnotation(*painter);
    if (graph_.LegendShown()) PaintLegend(*painter);
  }

  // The legend's rows that fit, from the first one scrolled to: entry number and place.
  std::vector<std::pair<int, QRectF>> LegendRows() const {
    std::vector<std::pair<int, QRectF>> rows;
    if (!graph_.LegendShown()) return rows;
    const QRectF bounds = boundingRect();
    const QFontMetricsF metrics(graph_.font());
    const double height = std::max(metrics.height(), double(kLegendMarker)) + 4;
    const double left = bounds.right() - 5 - graph_.legend_width_;
    double top = Plot().top();
    const int count = std::min(graph_.LegendEntryCount(), kLegendRows);
    for (int entry = graph_.legend_first_; entry < count; ++entry) {
      if (top + height > bounds.bottom() - 4) break;
      rows.push_back({entry, QRectF(left, top, graph_.legend_width_, height)});
      top += height;
    }
    return rows;
  }

  // One drawn point: its place and, for bars, the front face.
  struct Spot {
    int series;
    int point;
    QPointF position;
    QRectF bar;
    QPolygonF shape;
  };

  std::vector<Spot> Spots() const {
    const TChartContent& content = graph_.content_;
    if (!content.Visible) return {};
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

 private:
  QRectF Plot() const { return graph_.chart()->plotArea(); }

  std::vector<int> VisibleSeries() const {
    std::vector<int> visible;
    for (int s = 0; s < static_cast<int>(graph_.content_.Series.size()); ++s)
      if (graph_.SeriesVisible(s)) visible.push_back(s);
    return visible;
  }

  int SlotCount() const {
    const TChartContent& content = graph_.content_;
    size_t slot_total = 0;
    if (content.Kind == ckGroupedBar) {
      for (int s : VisibleSeries()) slot_total += content.Series[static_cast<size_t>(s)].Points.size();
    } else {
      for (int s : VisibleSeries())
        slot_total = std::max(slot_total, content.Series[static_cast<size_t>(s)].Points.size());
    }
    return static_cast<int>(std::max<size_t>(slot_total, 1));
  }

  // The depth of one row of bars, as an offset on the screen; none in 2D, except for the
  // Manhattan kind whose rows of series stand one behind the other.
  QPointF DepthStep() const {
    const TChartContent& content = graph_.content_;
    const bool deep = graph_.view_3d_ || content.Kind == ckManhattan;
    if (!deep) return {};
    const int rows = content.Kind == ckManhattan ? std::max<int>(VisibleSeries().size(), 1) : 1;
    const double slot = Plot().width() / SlotCount();
    const double depth = std::min({slot * 0.6, 24.0, Plot().height() * 0.3 / rows});
    const double angle = qDegreesToRadians(static_cast<double>(graph_.rotation_ - 45));
    return {depth * std::cos(angle), -depth * 0.6};
  }

  int DepthRows() const {
    return graph_.content_.Kind == ckManhattan ? std::max<int>(VisibleSeries().size(), 1) : 1;
  }

  // The plot area left for the front row once the depth rows have their room.
  QRectF FrontArea() const {
    QRectF area = Plot();
    const QPointF step = DepthStep();
    const double room = std::abs(step.x()) * DepthRows();
    area.setWidth(area.width() - room);
    if (step.x() < 0) area.translate(room, 0);
    return area;
  }

  double ValueY(double value) const {
    const QRectF plot = Plot();
    const double low = graph_.axis_y_->min();
    const double high = graph_.axis_y_->max();
    if (high <= low) return plot.bottom();
    return plot.bottom() - (value - low) / (high - low) * plot.height();
  }

  double BaseY() const { return ValueY(std::clamp(0.0, graph_.axis_y_->min(), graph_.axis_y_->max())); }

  std::vector<Spot> BarSpots() const {
    const TChartContent& content = graph_.content_;
    const std::vector<int> visible = VisibleSeries();
    const QRectF area = FrontArea();
    const double slot = area.width() / SlotCount();
    const QPointF step = DepthStep();
    const double base = BaseY();
    std::vector<Spot> spots;
    std::vector<double> stacked_up(static_cast<size_t>(SlotCount()), 0);
    std::vector<double> stacked_down(static_cast<size_t>(SlotCount()), 0);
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
        QRectF bar(QPointF(left, std::min(top, bottom)), QPointF(left + width, std::max(top, bottom)));
        bar.translate(shift);
        spots.push_back({s, static_cast<int>(p), QPointF(bar.center().x(), value >= 0 ? bar.top() : bar.bottom()),
                         bar, QPolygonF(bar)});
      }
    }
    return spots;
  }

  void PaintBars(QPainter& painter) const {
    std::vector<Spot> spots = BarSpots();
    const QPointF step = DepthStep();
    const bool deep = step != QPointF();
    // Rows further back first, so that the front rows cover them.
    std::vector<const Spot*> order;
    for (const Spot& spot : spots) order.push_back(&spot);
    if (graph_.content_.Kind == ckManhattan)
      std::stable_sort(order.begin(), order.end(), [this](const Spot* a, const Spot* b) {
        return RowOf(a->series) > RowOf(b->series);
      });
    for (const Spot* spot : order) {
      const QColor color = PointColor(spot->series, spot->point);
      const QRectF& bar = spot->bar;
      painter.setPen(QPen(color.darker(150), 1));
      if (deep) {
        const QPolygonF top({bar.topLeft(), bar.topRight(), bar.topRight() + step, bar.topLeft() + step});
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

  int RowOf(int series) const {
    const std::vector<int> visible = VisibleSeries();
    return static_cast<int>(std::find(visible.begin(), visible.end(), series) - visible.begin());
  }

  QColor PointColor(int series, int point) const {
    const TChartSeries& s = graph_.content_.Series[static_cast<size_t>(series)];
    return ToColor(s.ColorEachPoint ? s.Points[static_cast<size_t>(point)].Color : s.Color);
  }

  std::vector<Spot> PyramidSpots() const {
    const TChartContent& content = graph_.content_;
    if (content.Series.empty()) return {};
    const TChartSeries& series = content.Series.front();
    double total = 0;
    for (const TChartPoint& point : series.Points) total += std::max(point.Value, 0.0);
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
                             QPointF(cx + half_width_at(f1), y1), QPointF(cx - half_width_at(f1), y1)});
      spots.push_back({0, static_cast<int>(p), QPointF(cx, (y0 + y1) / 2), shape.boundingRect(), shape});
    }
    return spots;
  }

  void PaintPyramid(QPainter& painter) const {
    for (const Spot& spot : PyramidSpots()) {
      const QColor color = PointColor(spot.series, spot.point);
      painter.setPen(QPen(color.darker(150), 1));
      painter.setBrush(color);
      painter.drawPolygon(spot.shape);
    }
  }

  std::vector<Spot> LineSpots() const {
    const TChartContent& content = graph_.content_;
    const QRectF area = FrontArea();
    const double slot = area.width() / SlotCount();
    std::vector<Spot> spots;
    for (int s : VisibleSeries()) {
      const TChartSeries& series = content.Series[static_cast<size_t>(s)];
      for (size_t p = 0; p < series.Points.size(); ++p) {
        const QPointF at(area.left() + (p + 0.5) * slot, ValueY(series.Points[p].Value));
        spots.push_back({s, static_cast<int>(p), at, QRectF(at - QPointF(2.5, 2.5), QSizeF(5, 5)), {}});
      }
    }
    return spots;
  }

  void PaintLines(QPainter& painter) const {
    const std::vector<Spot> spots = LineSpots();
    for (size_t i = 1; i < spots.size(); ++i) {
      if (spots[i].series != spots[i - 1].series) continue;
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

  QRectF PieRect() const {
    const QRectF plot = Plot();
    const double radius = std::min(plot.width(), plot.height()) / 2 * kPieSize;
    return QRectF(plot.center() - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
  }

  // Slices clockwise from twelve o'clock, in degrees; negative values count as none.
  std::vector<std::pair<double, double>> PieAngles() const {
    std::vector<std::pair<double, double>> angles;
    const TChartContent& content = graph_.content_;
    if (content.Series.empty()) return angles;
    double total = 0;
    for (const TChartPoint& point : content.Series.front().Points) total += std::max(point.Value, 0.0);
    double start = 0;
    for (const TChartPoint& point : content.Series.front().Points) {
      const double span = total > 0 ? std::max(point.Value, 0.0) / total * 360.0 : 0;
      angles.push_back({start, span});
      start += span;
    }
    return angles;
  }

  std::vector<Spot> PieSpots() const {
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

  void PaintPie(QPainter& painter) const {
    const QRectF pie = PieRect();
    const auto angles = PieAngles();
    for (size_t p = 0; p < angles.size(); ++p) {
      const QColor color = PointColor(0, static_cast<int>(p));
      painter.setPen(QPen(color.darker(150), 1));
      painter.setBrush(color);
      // Qt counts sixteenths of a degree anticlockwise from three o'clock.
      painter.drawPie(pie, qRound((90 - angles[p].first) * 16), -qRound(angles[p].second * 16));
    }
    if (graph_.content_.Kind == ckDonut) {
      const double hole = pie.width() * kDonutHole;
      painter.setPen(Qt::NoPen);
      painter.setBrush(graph_.background_);
      painter.drawEllipse(pie.center(), hole / 2, hole / 2);
    }
  }

  void PaintLegend(QPainter& painter) const {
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
      const QRectF text(marker.right() + 5, row.top(), row.right() - marker.right() - 5, row.height());
      const QFontMetricsF metrics(painter.font());
      painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                       metrics.elidedText(graph_.LegendEntryText(entry), Qt::ElideRight, text.width()));
    }
  }

  void PaintBottomLabels(QPainter& painter) const {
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

  void PaintMarks(QPainter& painter) const {
    const QFontMetricsF metrics(painter.font());
    for (const Spot& spot : Spots()) {
      const QString text = graph_.MarkText(spot.series, spot.point);
      if (text.isEmpty()) continue;
      QRectF box = metrics.boundingRect(text).adjusted(-3, -1, 3, 1);
      box.moveCenter(spot.position - QPointF(0, box.height() / 2 + 8));
      if (graph_.content_.Kind == ckPyramid) box.moveCenter(spot.position);
      painter.setPen(QPen(Qt::black, 1));
      if (graph_.content_.Kind != ckPyramid)
        painter.drawLine(spot.position, QPointF(spot.position.x(), box.bottom()));
      painter.setBrush(QColor(255, 255, 225));
      painter.drawRect(box);
      painter.drawText(box, Qt::AlignCenter, text);
    }
  }

  void PaintAnnotation(QPainter& painter) const {
    if (!graph_.annotation_visible_ || graph_.annotation_series_ < 0) return;
    const QString text = graph_.AnnotationText();
    for (const Spot& spot : Spots()) {
      if (spot.series != graph_.annotation_series_ || spot.point != graph_.annotation_point_) continue;
      const QFontMetricsF metrics(painter.font());
      QRectF box = metrics.boundingRect(text).adjusted(-8, -5, 8, 5);
      const QRectF bounds = boundingRect();
      box.moveBottomLeft(spot.position + QPointF(12, -14));
      if (box.right() > bounds.right()) box.moveRight(spot.position.x() - 12);
      if (box.top() < bounds.top()) box.moveTop(bounds.top() + 2);
      painter.setPen(QPen(Qt::black, 1));
      painter.drawLine(spot.position, box.center());
      painter.setBrush(QColor(255, 255, 255, 230));
      painter.drawEllipse(spot.position, 3, 3);
      painter.drawEllipse(box);
      painter.drawText(box, Qt::AlignCenter, text);
      return;
    }
  }

  TChartGraph& graph_;
};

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
  axis_y_ = new QValueAxis(graph);
  axis_y_->setLabelFormat("%.10g");
  graph->addAxis(axis_y_, Qt::AlignLeft);
  drawing_ = new TDrawing(*this);
  scene()->addItem(drawing_);
  connect(graph, &QChart::plotAreaChanged, drawing_, [this] { drawing_->update(); });
  SetColors(background_, walls_);
  Rebuild();
}

TChartGraph::~TChartGraph() = default;

void TChartGraph::ShowContent(const TChartContent& content) {
  content_ = content;
  series_visible_.assign(content_.Series.size(), true);
  annotation_series_ = annotation_point_ = -1;
  Rebuild();
  if (annotation_visible_) MoveAnnotationNear(QPointF(0, 0));
  emit ContentShown();
}

bool TChartGraph::IsBarKind() const {
  // An unknown kind is drawn as bars.
  const int kind = content_.Kind;
  return kind != ckPie && kind != ckDonut && kind != ckPyramid && kind != ckLine;
}

void TChartGraph::Rebuild() {
  const bool frame = content_.Kind != ckPie && content_.Kind != ckDonut && content_.Kind != ckPyramid;
  axis_y_->setVisible(frame && content_.Visible);
  chart()->setPlotAreaBackgroundVisible(frame);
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
  return content_.Series.empty() ? 0 : static_cast<int>(content_.Series.front().Points.size());
}

QString TChartGraph::LegendEntryText(int entry) const {
  if (!content_.LegendCheckBoxes) return LegendText(0, entry);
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
  switch (legend_style_) {
    case 1: return value + " " + label;
    case 2: return label + " " + value;
    case 3: return FormatPercent(p.Value, SeriesTotal(series)) + " " + label;
    case 6: return value;
    case 7: return label + " " + FormatPercent(p.Value, GrandTotal());
    default: return label;
  }
}

double TChartGraph::SeriesTotal(int series) const {
  double total = 0;
  for (const TChartPoint& point : content_.Series[static_cast<size_t>(series)].Points)
    total += point.Value;
  return total;
}

double TChartGraph::GrandTotal() const {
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
    case msXValue: return QString::number(point);
    case msXYValue: return QString::number(point) + " " + value;
    default: return label + " " + value;
  }
}

void TChartGraph::ApplyAxisRange() {
  double low = 0, high = 0;
  bool any = false;
  const bool stacked = content_.Kind == ckStacked;
  size_t slot_total = 0;
  for (const TChartSeries& series : content_.Series) slot_total = std::max(slot_total, series.Points.size());
  std::vector<double> up(slot_total, 0), down(slot_total, 0);
  for (size_t s = 0; s < content_.Series.size(); ++s) {
    if (!SeriesVisible(static_cast<int>(s))) continue;
    const TChartSeries& series = content_.Series[s];
    for (size_t p = 0; p < series.Points.size(); ++p) {
      const double value = series.Points[p].Value;
      if (stacked) (value >= 0 ? up[p] : down[p]) += value;
      low = std::min(low, stacked ? down[p] : value);
      high = std::max(high, stacked ? up[p] : value);
      any = true;
    }
  }
  if (!any || high <= low) high = low + 1;
  // Room above the highest bar for its mark and its depth.
  const double room = (high - low) * ((content_.MarksVisible || view_3d_ || content_.Kind == ckManhattan) ? 0.15 : 0.02);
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
  if (bottom_labels_ && content_.Visible && (IsBarKind() || content_.Kind == ckLine)) {
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const TChartSeries& series : content_.Series)
      for (const TChartPoint& point : series.Points)
        widest = std::max(widest, metrics.horizontalAdvance(Trimmed(point.Label)));
    bottom += std::min(widest, kMaxBottomLabelRoom) + 6;
  }
  legend_width_ = 0;
  if (LegendShown()) {
    const QFontMetrics metrics(font());
    const int count = std::min(LegendEntryCount(), kLegendRows);
    for (int entry = 0; entry < count; ++entry)
      legend_width_ = std::max(legend_width_, metrics.horizontalAdvance(LegendEntryText(entry)));
    legend_width_ = std::min(legend_width_ + kLegendMarker + 12, kMaxLegendWidth);
  }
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
  ApplyAxisRange();
  drawing_->update();
}

void TChartGraph::SetRotation(int degrees) {
  rotation_ = ((degrees % 360) + 360) % 360;
  drawing_->update();
}

void TChartGraph::SetZoom(int percent) {
  zoom_ = std::clamp(percent, 10, 400);
  resetTransform();
  scale(zoom_ / 100.0, zoom_ / 100.0);
}

void TChartGraph::SetAnnotationVisible(bool visible) {
  annotation_visible_ = visible;
  if (visible && annotation_series_ < 0) MoveAnnotationNear(QPointF(0, 0));
  drawing_->update();
}

QString TChartGraph::AnnotationText() const {
  return MarkText(annotation_series_, annotation_point_);
}

void TChartGraph::MoveAnnotationNear(const QPointF& position) {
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
  graph->setPlotAreaBackgroundPen(QPen(walls_, 2));
  axis_y_->setLinePen(QPen(walls_.darker(130), 1));
  axis_y_->setGridLinePen(QPen(walls_, 1));
  setBackgroundBrush(background_);
}

void TChartGraph::SetSeriesVisible(int series, bool visible) {
  if (series < 0 || static_cast<size_t>(series) >= series_visible_.size()) return;
  series_visible_[static_cast<size_t>(series)] = visible;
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
  TChartGraph copy;
  copy.setAttribute(Qt::WA_DontShowOnScreen);
  copy.title_ = title_;
  copy.title_visible_ = title_visible_;
  copy.left_axis_title_ = left_axis_title_;
  copy.bottom_labels_ = bottom_labels_;
  copy.legend_style_ = legend_style_;
  copy.view_3d_ = view_3d_;
  copy.rotation_ = rotation_;
  copy.SetColors(background_, walls_);
  copy.ShowContent(content_);
  copy.series_visible_ = series_visible_;
  copy.annotation_visible_ = annotation_visible_;
  copy.annotation_series_ = annotation_series_;
  copy.annotation_point_ = annotation_point_;
  copy.Rebuild();
  copy.resize(size);
  copy.show();
  copy.chart()->resize(size);
  copy.scene()->setSceneRect(QRectF(QPointF(0, 0), size));
  if (QGraphicsLayout* layout = copy.chart()->layout()) layout->activate();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(target, background_);
  copy.scene()->render(&painter, target, QRectF(QPointF(0, 0), size));
}

QImage TChartGraph::RenderImage(const QSize& size) const {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(background_);
  QPainter painter(&image);
  Render(painter, size, QRectF(QPointF(0, 0), size));
  return image;
}

void TChartGraph::mousePressEvent(QMouseEvent* event) {
  const QPointF at = mapToScene(event->position().toPoint());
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
  if (!rows.empty() && at.x() >= rows.front().second.left()) {
    const int step = event->angleDelta().y() < 0 ? 1 : -1;
    const int last = std::min(LegendEntryCount(), kLegendRows) - static_cast<int>(rows.size());
    legend_first_ = std::clamp(legend_first_ + step, 0, std::max(last, 0));
    drawing_->update();
    return;
  }
  QChartView::wheelEvent(event);
}

void TChartGraph::mouseMoveEvent(QMouseEvent* event) {
  QChartView::mouseMoveEvent(event);
  if (annotation_visible_) MoveAnnotationNear(event->position());
}

void TChartGraph::resizeEvent(QResizeEvent* event) {
  QChartView::resizeEvent(event);
  drawing_->update();
}

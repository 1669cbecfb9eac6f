#pragma once

#include <QGraphicsObject>
#include <QPainter>
#include <QPolygonF>
#include <QValueAxis>
#include <utility>
#include <vector>

#include "chart/windows/chart_graph.h"

// Draws every kind, the marks, the bottom labels, the legend and the annotation over the
// chart's plot area.
class TChartGraph::TDrawing : public QGraphicsObject {
 public:
  explicit TDrawing(TChartGraph& graph) : graph_(graph) { setZValue(100); }

  QRectF boundingRect() const override { return graph_.chart()->rect(); }

  void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

  // The legend's rows that fit, from the first one scrolled to: entry number and place.
  std::vector<std::pair<int, QRectF>> LegendRows() const;

  // One drawn point: its place and, for bars, the front face.
  struct Spot {
    int series;
    int point;
    QPointF position;
    QRectF bar;
    QPolygonF shape;
  };

  std::vector<Spot> Spots() const;

 private:
  QRectF Plot() const { return graph_.chart()->plotArea(); }

  std::vector<int> VisibleSeries() const;

  int SlotCount() const;

  // The depth of one row of bars, as an offset on the screen; none in 2D, except for the
  // Manhattan kind whose rows of series stand one behind the other.
  QPointF DepthStep() const;

  int DepthRows() const;

  // The plot area left for the front row once the depth rows have their room.
  QRectF FrontArea() const;

  double ValueY(double value) const;

  double BaseY() const {
    return ValueY(std::clamp(0.0, graph_.axis_y_->min(), graph_.axis_y_->max()));
  }

  std::vector<Spot> BarSpots() const;

  void PaintBars(QPainter& painter) const;

  int RowOf(int series) const;

  QColor PointColor(int series, int point) const;

  std::vector<Spot> PyramidSpots() const;

  void PaintPyramid(QPainter& painter) const;

  std::vector<Spot> LineSpots() const;

  void PaintLines(QPainter& painter) const;

  QRectF PieRect() const;

  // Slices clockwise from twelve o'clock, in degrees; negative values count as none.
  std::vector<std::pair<double, double>> PieAngles() const;

  std::vector<Spot> PieSpots() const;

  void PaintPie(QPainter& painter) const;

  void PaintLegend(QPainter& painter) const;

  void PaintBottomLabels(QPainter& painter) const;

  void PaintMarks(QPainter& painter) const;

  void PaintAnnotation(QPainter& painter) const;

  TChartGraph& graph_;
};

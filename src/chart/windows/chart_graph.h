#pragma once

#include <QChartView>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <memory>
#include <vector>

#include "chart/chart_panel.h"

class QValueAxis;

// The chart under the grid: draws what the chart builder built on a Qt chart. The chart gives
// the frame (title, value axis with its title and grid, plot area and walls) and lays it out;
// the kinds themselves (bars, Manhattan rows, stacks, pies and donuts, the pyramid, lines),
// their marks, the bottom labels, the 3D depth, the legend and the annotation are drawn on it
// by a drawing item of our own, placed by the chart's plot area and value axis. Drawn so, a
// chart of 200 points costs no more than one item; Qt Charts' own series would make a
// graphics object with its connections for every point and legend entry.
class TChartGraph : public QChartView, public TChartPanel {
  Q_OBJECT
 public:
  explicit TChartGraph(QWidget* parent = nullptr);
  ~TChartGraph() override;

  void ShowContent(const TChartContent& content) override;
  const TChartContent& Content() const { return content_; }

  void SetTitleText(const QString& text);
  QString TitleText() const { return title_; }
  void SetTitleVisible(bool visible);
  bool TitleVisible() const { return title_visible_; }
  void SetLeftAxisTitle(const QString& text);
  QString LeftAxisTitle() const { return left_axis_title_; }
  void SetBottomLabelsVisible(bool visible);
  bool BottomLabelsVisible() const { return bottom_labels_; }
  // -1 hides the legend; otherwise its text style (0 label, 1 value and label, 2 label and
  // value, 3 percent and label, 6 value, 7 label and percent of the total).
  void SetLegendStyle(int style);
  int LegendStyle() const { return legend_style_; }
  // The depth of the bar kinds; the rotation (0 to 359 degrees) turns it.
  void SetView3D(bool on);
  bool View3D() const { return view_3d_; }
  void SetRotation(int degrees);
  int Rotation() const { return rotation_; }
  // Percent, 100 for the chart as laid out.
  void SetZoom(int percent);
  int Zoom() const { return zoom_; }
  void SetAnnotationVisible(bool visible);
  bool AnnotationVisible() const { return annotation_visible_; }
  QString AnnotationText() const;
  // The legend's entries: the points of a single series, else the series.
  int LegendEntryCount() const;
  QString LegendEntryText(int entry) const;
  // Puts the annotation on the drawn point nearest to the position (widget coordinates).
  void MoveAnnotationNear(const QPointF& position);
  // The background (the chart and its back wall) and the walls' colour.
  void SetColors(const QColor& background, const QColor& walls);
  // Grouped charts: a series the user switched off in the legend is not drawn.
  void SetSeriesVisible(int series, bool visible);
  bool SeriesVisible(int series) const;

  // The text of a point's mark in the current marks style.
  QString MarkText(int series, int point) const;
  // Where the drawn points are, in widget coordinates (the top of a bar, a line's point, the
  // middle of a pyramid slice or of a pie slice's arc).
  struct TPointSpot {
    int Series;
    int Point;
    QPointF Position;
  };
  std::vector<TPointSpot> PointSpots() const;

  // Raised after each ShowContent.
  Q_SIGNAL void ContentShown();

  // The chart with its options and content laid out at the size given and drawn by the
  // painter into the target rectangle; this chart stays as it is.
  void Render(QPainter& painter, const QSize& size, const QRectF& target) const;
  // The same drawn into an image of that size.
  QImage RenderImage(const QSize& size) const;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  // A click on a grouped chart's legend entry switches its series off or on.
  void mousePressEvent(QMouseEvent* event) override;
  // The wheel over the legend scrolls it.
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  class TDrawing;
  friend class TDrawing;

  void Rebuild();
  void ApplyLegend();
  void ApplyTitle();
  void ApplyAxisRange();
  void ApplyMargins();
  bool LegendShown() const;
  bool IsBarKind() const;
  // The legend entry of a point or series, in the legend's text style.
  QString LegendText(int series, int point) const;
  double SeriesTotal(int series) const;
  double GrandTotal() const;

  TChartContent content_;
  std::vector<bool> series_visible_;
  QValueAxis* axis_y_ = nullptr;
  int legend_width_ = 0;
  int legend_first_ = 0;
  TDrawing* drawing_ = nullptr;
  QString title_;
  bool title_visible_ = false;
  QString left_axis_title_;
  bool bottom_labels_ = false;
  int legend_style_ = 0;
  bool view_3d_ = false;
  int rotation_ = 0;
  int zoom_ = 100;
  bool annotation_visible_ = false;
  int annotation_series_ = -1;
  int annotation_point_ = -1;
  QColor background_ = QColor(0xEF, 0xEF, 0xEF);
  QColor walls_ = QColor(0xDC, 0xDC, 0xDC);
};

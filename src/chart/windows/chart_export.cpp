/*
 * Turns a menu caption into an export format and writes the chart in that format. ExportChart
 * first has Encode render the whole file into memory, then hands the bytes to an atomic write, so
 * a failure while encoding never touches the file. Encode renders raster formats through
 * RenderImage and vector formats through Render, each at the widget's size.
 */
#include "chart/windows/chart_export.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include "base/atomic_file.h"
#include "chart/gif_encoder.h"
#include "chart/windows/chart_graph.h"

// Built once on first call and shared by reference; the order here is the order callers list them
// in.
const std::vector<TChartExportType>& ChartExportTypes() {
  static const std::vector<TChartExportType> types = {
      {TChartExportFormat::Jpeg, "JPEG", "jpg", "JPEG Image (*.jpg *.jpeg)"},
      {TChartExportFormat::Gif, "GIF", "gif", "GIF Image (*.gif)"},
      {TChartExportFormat::Png, "PNG", "png", "PNG Image (*.png)"},
      {TChartExportFormat::Svg, "SVG", "svg", "SVG Drawing (*.svg)"},
      {TChartExportFormat::Pdf, "PDF", "pdf", "PDF Document (*.pdf)"},
  };
  return types;
}

std::optional<TChartExportType> ChartExportTypeOf(const QString& caption) {
  // Menu captions can carry an ampersand marking the shortcut key, so "&PNG" is matched as "PNG";
  // an unknown caption gives nothing.
  QString plain = caption;
  plain.remove('&');
  for (const TChartExportType& type : ChartExportTypes())
    if (type.Caption == plain) return type;
  return std::nullopt;
}

namespace {

// The chart's bytes in the format; nothing when it could not be encoded.
std::optional<std::string> Encode(const TChartGraph& graph, TChartExportFormat format) {
  // A widget that has never been laid out reports an empty size, so a fixed 640 by 400 is used
  // then.
  const QSize size = graph.size().isEmpty() ? QSize(640, 400) : graph.size();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  switch (format) {
    case TChartExportFormat::Jpeg:
    case TChartExportFormat::Png: {
      const QImage image = graph.RenderImage(size);
      // The same quality value 90 is passed whichever of the two formats is written.
      if (!image.save(&buffer, format == TChartExportFormat::Jpeg ? "JPEG" : "PNG", 90))
        return std::nullopt;
      break;
    }
    case TChartExportFormat::Gif:
      // GIF bytes come from EncodeGif directly and skip the buffer and its empty check below.
      return EncodeGif(graph.RenderImage(size));
    case TChartExportFormat::Svg: {
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      svg.setSize(size);
      // The view box equals the size, so one chart pixel is one SVG unit.
      svg.setViewBox(QRect(QPoint(0, 0), size));
      svg.setTitle("Chart");
      // The painter lives only in this block, so it finishes the SVG before the buffer is closed
      // below.
      QPainter painter(&svg);
      graph.Render(painter, size, QRectF(QPointF(0, 0), size));
      break;
    }
    case TChartExportFormat::Pdf: {
      QPdfWriter pdf(&buffer);
      // The page turns to match the chart's shape: an 800 by 400 chart gets a landscape page.
      pdf.setPageOrientation(size.width() >= size.height() ? QPageLayout::Landscape
                                                           : QPageLayout::Portrait);
      pdf.setTitle("Chart");
      QPainter painter(&pdf);
      const QRect page = painter.viewport();
      // The chart keeps its proportions on the page.
      const QSizeF fitted = QSizeF(size).scaled(page.size(), Qt::KeepAspectRatio);
      graph.Render(painter, size, QRectF(QPointF(0, 0), fitted));
      break;
    }
  }
  buffer.close();
  // An encoder that wrote nothing counts as a failure.
  if (bytes.isEmpty()) return std::nullopt;
  return bytes.toStdString();
}

}  // namespace

std::optional<std::string> ExportChart(const TChartGraph& graph, const std::string& file,
                                       TChartExportFormat format) {
  const std::optional<std::string> bytes = Encode(graph, format);
  // Returns nothing on success and a message on failure; only AtomicWriteError is caught here, any
  // other exception leaves the function.
  if (!bytes) return std::string("The chart could not be encoded.");
  try {
    base::WriteFileAtomically(file, *bytes);
  } catch (const base::AtomicWriteError& error) {
    return std::string(error.what());
  }
  return std::nullopt;
}

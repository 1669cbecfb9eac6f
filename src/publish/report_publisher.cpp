/*
 * Sends a report request to the writer for its format. The HTML page is encoded here and written
 * atomically, together with a JPEG chart picture when there is a chart. The Excel writer writes
 * its own file, and the RTF text is written atomically.
 */
#include "publish/report_publisher.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include "base/atomic_file.h"
#include "publish/excel_report.h"
#include "publish/html_report.h"
#include "publish/rtf_report.h"

namespace {

std::string HtmlFileContent(const QStringList& lines) {
  // The byte order mark tells browsers the page is UTF-8; the page's head names no encoding.
  QByteArray content = "\xEF\xBB\xBF";
  for (const QString& line : lines)
    content += line.toUtf8() + "\r\n";
  return content.toStdString();
}

QString WriteChartPicture(const QImage& chart, const QString& report) {
  const QString path = QFileInfo(report).dir().filePath(kHtmlChartPicture);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  // JPEG at quality 90. A failed encoding raises an error before any file is written.
  if (!chart.save(&buffer, "JPEG", 90))
    throw std::runtime_error("Unable to make the chart picture.");
  base::WriteFileAtomically(path.toStdString(), jpeg.toStdString());
  return path;
}

}  // namespace

QStringList PublishReport(const TDisplayGrid& grid, const TReportRequest& request) {
  QStringList written{request.FileName};
  switch (request.Format) {
    case TReportFormat::Html:
      base::WriteFileAtomically(request.FileName.toStdString(),
                                HtmlFileContent(BuildHtmlReport(grid, request)));
      // The chart is written after the page, so a failure here leaves the page written but raises
      // an error.
      if (!request.Chart.isNull())
        written << WriteChartPicture(request.Chart, request.FileName);
      break;
    case TReportFormat::Excel:
      PublishToExcel(grid, request);
      break;
    // Excel and RTF embed the chart, so only the report file is listed for them.
    case TReportFormat::Rtf:
      base::WriteFileAtomically(request.FileName.toStdString(), BuildRtfReport(grid, request));
      break;
  }
  return written;
}

QSize ChartPictureSize(const QSize& chart_size) {
  // A 600 by 300 chart is pictured at 800 by 400; a 900 by 500 chart keeps its size.
  return chart_size.height() <= 400 ? QSize(800, 400) : chart_size;
}

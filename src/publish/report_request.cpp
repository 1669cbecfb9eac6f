/*
 * Maps file extensions to report formats, and formats to file dialog filters.
 */
#include "publish/report_request.h"

#include <QFileInfo>

std::optional<TReportFormat> ReportFormatOfFile(const QString& file_name) {
  // Only the part after the last dot counts, and case is ignored, so "Sales.2024.HTM" gives Html.
  const QString suffix = QFileInfo(file_name).suffix().toLower();
  if (suffix == "html" || suffix == "htm")
    return TReportFormat::Html;
  if (suffix == "xlsx")
    return TReportFormat::Excel;
  if (suffix == "rtf")
    return TReportFormat::Rtf;
  return std::nullopt;
}

QString ReportFileFilter(TReportFormat format) {
  switch (format) {
    case TReportFormat::Html:
      return "HTML (*.html)";
    case TReportFormat::Excel:
      return "Excel Workbook (*.xlsx)";
    case TReportFormat::Rtf:
      return "RTF Document (*.rtf)";
  }
  // Reached only for a value outside the three enumerators.
  return {};
}

#pragma once

// What one published report is asked to hold: the file and its format, the title line and
// the chart picture.

#include <QImage>
#include <QString>
#include <optional>

enum class TReportFormat { Html, Excel, Rtf };

struct TReportRequest {
  TReportFormat Format = TReportFormat::Html;
  QString FileName;
  // The title line above the table, when set.
  bool IncludeTitle = false;
  QString Title;
  // The chart as a picture, placed after the table; none when it is null.
  QImage Chart;
};

// The format a file name asks for by its extension (".html", ".htm", ".xlsx", ".rtf", in any
// letter case); none for any other.
std::optional<TReportFormat> ReportFormatOfFile(const QString& file_name);
// The file dialog's filter for the format: "HTML (*.html)", "Excel Workbook (*.xlsx)",
// "RTF Document (*.rtf)".
QString ReportFileFilter(TReportFormat format);

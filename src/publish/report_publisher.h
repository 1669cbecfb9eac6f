#pragma once

// Publishing the grid as a report file in the format the request names.

#include <QSize>
#include <QStringList>

#include "display/display_grid.h"
#include "publish/report_request.h"

// The name of the chart picture written beside an HTML report.
inline constexpr const char* kHtmlChartPicture = "chart.jpg";

// Writes the report; for an HTML page with a chart also the picture kHtmlChartPicture in the
// page's folder. Every file is written whole or not at all. Returns the files written, the
// report first. Raises std::runtime_error with the reason when a file cannot be written.
QStringList PublishReport(const TDisplayGrid& grid, const TReportRequest& request);

// The size the chart is pictured at in a report: 800 by 400 for a chart at most 400 pixels
// high, its own size otherwise.
QSize ChartPictureSize(const QSize& chart_size);

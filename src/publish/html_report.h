#pragma once

// The HTML page of a report: a fixed style sheet, the title, the grid as a table in the
// grid's colours, and the chart picture "chart.jpg" beside the page when asked.

#include <QStringList>

#include "display/display_grid.h"
#include "publish/report_request.h"

// The page's lines, written to the file one after another with CR LF between them.
QStringList BuildHtmlReport(const TDisplayGrid& grid, const TReportRequest& request);
// A cell's text as the page shows it: "&nbsp;" for a blank text, otherwise every blank as
// "&nbsp;" and the angle brackets escaped so that a member name cannot add markup.
QString HtmlCellText(const std::string& text);

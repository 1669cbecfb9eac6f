#pragma once

// The RTF document of a report: a landscape page with 30-point margins, the title, the grid
// as a table (one \trowd row per grid row, its cells' right edges from the grid's column
// widths, their colours and bold) and the chart as an embedded PNG picture.

#include <string>

#include "display/display_grid.h"
#include "publish/report_request.h"

std::string BuildRtfReport(const TDisplayGrid& grid, const TReportRequest& request);
// Text as RTF: the control characters "\", "{" and "}" escaped, anything beyond ASCII as a
// Unicode escape with "?" for readers that do not know it.
std::string RtfText(const QString& text);

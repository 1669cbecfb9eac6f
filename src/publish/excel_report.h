#pragma once

// The Excel workbook of a report (.xlsx): the title in A1 when asked, the grid from the
// row after it as the grid shows it (texts, numbers of data cells as numbers in their
// shown format, colours, bold, column widths) and the chart picture five rows below.

#include <stdexcept>

#include "display/display_grid.h"
#include "publish/report_request.h"

class TExcelReportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The columns a worksheet of a report may hold, A to Z.
constexpr int kExcelReportColumns = 26;

// Writes the workbook to request.FileName, replacing it only once it is complete. Raises
// TExcelReportError for a grid wider than kExcelReportColumns or a workbook that could not
// be written, base::AtomicWriteError when the file cannot be replaced.
void PublishToExcel(const TDisplayGrid& grid, const TReportRequest& request);

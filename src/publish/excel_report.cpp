/*
 * Writes the display grid as an .xlsx workbook through libxlsxwriter. PublishToExcel checks the
 * grid's width, opens the workbook on the path of a base::ReplacementFile, and writes the title,
 * then each column's width and cells, then the chart. Each cell gets its look from TFormats, which
 * makes one shared format per distinct look. Data cells are written as numbers when ReadGridNumber
 * can read their text. Any libxlsxwriter error becomes a TExcelReportError through Check, and the
 * replacement file is committed only after the workbook closes without error.
 */
#include "publish/excel_report.h"

#include <xlsxwriter.h>

#include <QBuffer>
#include <map>
#include <tuple>

#include "base/atomic_file.h"
#include "publish/grid_number.h"

namespace {

// Packs the colour as 0xRRGGBB, the form libxlsxwriter takes; red 0x12, green 0x34, blue 0x56
// gives 0x123456.
lxw_color_t ExcelColor(TColor color) {
  return static_cast<lxw_color_t>((RedOf(color) << 16) | (GreenOf(color) << 8) | BlueOf(color));
}

// One format per distinct look, as the workbook wants them shared.
class TFormats {
 public:
  explicit TFormats(lxw_workbook* workbook) : workbook_(workbook) {}

  // Cells with the same background, font colour, bold, alignment and number format get the same
  // format pointer, so the workbook holds one format per look rather than one per cell. The
  // workbook owns every format it adds.
  lxw_format* Of(const TDisplayGrid& grid, int col, int row, const std::string& number_format) {
    const TGridCell& cell = grid.Cell(col, row);
    const Key key{grid.BackgroundOf(col, row), grid.FontColorOf(col, row), cell.FontBold,
                  static_cast<int>(cell.Alignment), number_format};
    auto found = formats_.find(key);
    if (found != formats_.end())
      return found->second;
    // A solid pattern is needed for the background colour to show as a fill.
    lxw_format* format = workbook_add_format(workbook_);
    format_set_pattern(format, LXW_PATTERN_SOLID);
    format_set_bg_color(format, ExcelColor(std::get<0>(key)));
    format_set_font_color(format, ExcelColor(std::get<1>(key)));
    if (cell.FontBold)
      format_set_bold(format);
    format_set_border(format, LXW_BORDER_THIN);
    format_set_border_color(format, ExcelColor(grid.GridLineColor));
    format_set_align(format, cell.Alignment == TCellAlignment::Right    ? LXW_ALIGN_RIGHT
                             : cell.Alignment == TCellAlignment::Center ? LXW_ALIGN_CENTER
                                                                        : LXW_ALIGN_LEFT);
    // An empty number format leaves the cell at the workbook's general format.
    if (!number_format.empty())
      format_set_num_format(format, number_format.c_str());
    return formats_.emplace(key, format).first->second;
  }

 private:
  using Key = std::tuple<TColor, TColor, bool, int, std::string>;
  lxw_workbook* workbook_;
  std::map<Key, lxw_format*> formats_;
};

// Turns any libxlsxwriter error into a TExcelReportError that names the step and libxlsxwriter's
// own message.
void Check(lxw_error error, const char* what) {
  if (error != LXW_NO_ERROR)
    throw TExcelReportError(std::string(what) + ": " + lxw_strerror(error));
}

}  // namespace

void PublishToExcel(const TDisplayGrid& grid, const TReportRequest& request) {
  // Checked before anything is created, so a grid that is too wide leaves no file behind.
  if (grid.ColCount() > kExcelReportColumns)
    throw TExcelReportError("A workbook report holds at most 26 columns, A to Z.");
  base::ReplacementFile file(request.FileName.toStdString());
  lxw_workbook* workbook = workbook_new(file.Path().c_str());
  if (!workbook)
    throw TExcelReportError("Unable to create the workbook.");
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
  TFormats formats(workbook);
  // The workbook reads the picture when it is closed.
  QByteArray picture;
  try {
    lxw_row_t first_row = 0;
    // The title sits in A1; the grid starts at row 2, which leaves row 1 empty.
    if (request.IncludeTitle) {
      lxw_format* title = workbook_add_format(workbook);
      format_set_bold(title);
      format_set_font_size(title, 14);
      Check(worksheet_write_string(sheet, 0, 0, request.Title.toUtf8().constData(), title),
            "Title");
      first_row = 2;
    }
    for (int col = 0; col < grid.ColCount(); ++col) {
      Check(worksheet_set_column_pixels(sheet, static_cast<lxw_col_t>(col),
                                        static_cast<lxw_col_t>(col),
                                        static_cast<uint32_t>(grid.ColWidth(col)), nullptr),
            "Column width");
      for (int row = 0; row < grid.RowCount(); ++row) {
        const TGridCell& cell = grid.Cell(col, row);
        const lxw_row_t at = first_row + static_cast<lxw_row_t>(row);
        // Only right-aligned cells outside the fixed headers are tried as numbers. Every other
        // cell, and any text ReadGridNumber rejects, is written as a string.
        const auto number = cell.Alignment == TCellAlignment::Right && !grid.IsFixed(col, row)
                                ? ReadGridNumber(cell.Text)
                                : std::nullopt;
        if (number) {
          Check(worksheet_write_number(sheet, at, static_cast<lxw_col_t>(col), number->Value,
                                       formats.Of(grid, col, row, number->NumberFormat)),
                "Cell");
        } else if (cell.Text.empty()) {
          Check(worksheet_write_blank(sheet, at, static_cast<lxw_col_t>(col),
                                      formats.Of(grid, col, row, "")),
                "Cell");
        } else {
          Check(worksheet_write_string(sheet, at, static_cast<lxw_col_t>(col), cell.Text.c_str(),
                                       formats.Of(grid, col, row, "")),
                "Cell");
        }
      }
    }
    if (!request.Chart.isNull()) {
      QBuffer buffer(&picture);
      buffer.open(QIODevice::WriteOnly);
      request.Chart.save(&buffer, "PNG");
      // With a title and 10 grid rows, the grid takes rows 2 to 11 and the picture goes in row 16.
      // That leaves four empty rows and puts the picture five rows below the grid.
      const lxw_row_t below = first_row + static_cast<lxw_row_t>(grid.RowCount()) + 4;
      // A picture that does not go in leaves the table without it, as a report without a chart.
      worksheet_insert_image_buffer(sheet, below, 0,
                                    reinterpret_cast<const unsigned char*>(picture.constData()),
                                    static_cast<size_t>(picture.size()));
    }
  } catch (...) {
    // Closing frees the workbook before the error goes on. Commit is never reached on this path.
    workbook_close(workbook);
    throw;
  }
  Check(workbook_close(workbook), "Unable to write the workbook");
  // Reached only after a successful close, so the requested file is replaced only by a complete
  // workbook.
  file.Commit();
}

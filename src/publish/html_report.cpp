/*
 * Builds the report page as a list of lines. The lines are a fixed style sheet, the escaped title,
 * and one table row per grid row with each cell's colours and bold taken from the grid. An image
 * tag for the chart picture is added when there is a chart. HtmlCellText makes cell text fit for
 * the markup.
 */
#include "publish/html_report.h"

#include "base/text.h"

namespace {

// ColorToHexRaw gives the digits without "#"; the callers add it where the markup needs it.
QString Hex(TColor color) {
  return QString::fromStdString(ColorToHexRaw(color));
}

QString EscapeMarkup(QString text) {
  return text.replace('<', "&lt;").replace('>', "&gt;");
}

}  // namespace

QString HtmlCellText(const std::string& text) {
  // A blank cell gets a non-breaking space so that browsers still draw the cell.
  if (base::Trim(text).empty())
    return "&nbsp;";
  // Each space becomes &nbsp; because HTML collapses runs of spaces, and indented member names
  // depend on them.
  return EscapeMarkup(QString::fromStdString(text)).replace(' ', "&nbsp;");
}

QStringList BuildHtmlReport(const TDisplayGrid& grid, const TReportRequest& request) {
  QStringList lines = {
      "<html><head><style type=\"text/css\"><!--",
      "body{\tmargin: 0px;\tpadding: 0px;\tborder-left: 15px solid #CCCCCC;\tbackground: "
      "#EFEFEF;}",
      ".header {\tbackground-color:E4E4E4;\tfont-family: sans-serif, Arial, Verdana, Helvetica, "
      "\"Times New Roman\";\tfont-size: 12px;\tcolor: #000000;}",
      ".main {\tfont-family: sans-serif, Helvetica, Arial;\tfont-size: 12px;\tcolor: #333333;}",
      ".title {\tfont-family: sans-serif, Helvetica, Arial;\tfont-size: 16px;\tfont-weight: "
      "bold;\theight: 40px;\tbackground: #CCCCCC;\tcolor: #333333;\twidth: 100%;\tpadding-top: "
      "10px;}",
      "hr{  color: #E5E1E1;}",
      "--></style></head><body bgcolor=\"#EFEFEF\" LEFTMARGIN=\"20\">",
  };
  if (request.IncludeTitle) {
    lines << "<span class=\"title\">" << EscapeMarkup(request.Title) << "</span><br>";
  }
  lines << "<table border=\"1\" cellpadding=\"2\" cellspacing=\"0\" bordercolor=\"" +
               Hex(grid.GridLineColor) + "\">";
  for (int row = 0; row < grid.RowCount(); ++row) {
    lines << "<tr>";
    for (int col = 0; col < grid.ColCount(); ++col) {
      const TGridCell& cell = grid.Cell(col, row);
      // Right-aligned data cells use the "main" style; all other cells, such as headers, use
      // "header".
      QString attributes = cell.Alignment == TCellAlignment::Right
                               ? " align=\"right\" class=\"main\""
                               : " class=\"header\"";
      attributes += " style=\"background-color=#" + Hex(grid.BackgroundOf(col, row)) + "; color=#" +
                    Hex(grid.FontColorOf(col, row)) + ";" +
                    (cell.FontBold ? " font-style=bold;" : " font-style=none;") + "\"";
      lines << "<td " + attributes + ">" + HtmlCellText(cell.Text) + "</td>";
    }
    lines << "</tr>";
  }
  lines << "</table>"
        << "<br /><br /><br />";
  // The tag points to a picture beside the page. The picture itself is written by PublishReport.
  if (!request.Chart.isNull())
    lines << "<img src=\"chart.jpg\" border=\"0\" alt=\"\">";
  lines << "</body></html>";
  return lines;
}

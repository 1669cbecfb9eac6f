#pragma once

// Published reports read back by real readers: the workbook by openpyxl, the RTF document by
// unrtf, the HTML page by Python's HTML parser.

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

// A worksheet cell as openpyxl sees it.
struct TWorkbookCell {
  QJsonValue Value;      // a number, a string or null
  std::string DataType;  // "n", "s"
  std::string NumberFormat;
  bool Bold = false;
  std::string Fill;  // the fill colour, "RRGGBB"
};
struct TWorkbook {
  std::vector<std::vector<TWorkbookCell>> Rows;  // from A1
  std::vector<double> ColumnWidths;              // A, B, ... in characters
  std::vector<int> PictureRows;                  // the top row of each picture, from 0
};
TWorkbook ReadWorkbook(const QString& path);

// The document as text, by unrtf.
QString ReadRtfText(const QString& path);

// The table's cells row by row, with the non-breaking spaces as blanks, and the page's
// title and picture sources.
struct THtmlPage {
  std::vector<std::vector<std::string>> Cells;
  std::string Title;
  std::vector<std::string> Pictures;
};
THtmlPage ReadHtmlPage(const QString& path);

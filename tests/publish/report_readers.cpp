/*
 * Reads published reports back through outside programs so tests can compare them with the grid.
 * Each reader starts a program and takes its standard output: a Python script for workbooks and
 * HTML pages, unrtf for RTF documents. The Python scripts print one JSON object whose "r" member
 * holds the result, and that result is then copied into the plain structs. If a program cannot be
 * found or run, a test failure is recorded rather than an exception thrown. The reader then
 * carries on with whatever output there was, which yields empty results.
 */
#include "report_readers.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTextDocument>

namespace {

QByteArray Run(const QString& program, const QStringList& arguments) {
  // The system's interpreter first: the readers are Debian packages installed for it.
  QString found = QStandardPaths::findExecutable(program, {"/usr/bin"});
  if (found.isEmpty())
    found = QStandardPaths::findExecutable(program);
  EXPECT_FALSE(found.isEmpty()) << program.toStdString() << " is needed to read the report back";
  QProcess process;
  process.start(found, arguments);
  // Waits up to 60 seconds. A timeout is a test failure, and so is a non-zero exit, which also
  // shows the error output.
  EXPECT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  return process.readAllStandardOutput();
}

QJsonValue RunPython(const char* script, const QString& path) {
  // The script gets the file path as its first argument. Empty or invalid output gives an
  // undefined value, which reads as empty lists and strings below.
  return QJsonDocument::fromJson(Run("python3", {"-c", script, path})).object().value("r");
}

}  // namespace

// Reads the active sheet only. A cell's fill is the last six hex digits of its foreground colour,
// or empty when the cell has no fill type. Widths cover columns A up to the last used column, and
// each picture gives its top anchor row.
TWorkbook ReadWorkbook(const QString& path) {
  const QJsonValue read = RunPython(
      "import json, sys, openpyxl\n"
      "from openpyxl.utils import get_column_letter\n"
      "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
      "rows = [[{'v': c.value, 't': c.data_type, 'f': c.number_format, 'b': bool(c.font.b),\n"
      "          'fill': (c.fill.fgColor.rgb or '')[-6:] if c.fill.fill_type else ''}\n"
      "         for c in row] for row in ws.iter_rows()]\n"
      "widths = [ws.column_dimensions[get_column_letter(i + 1)].width\n"
      "          for i in range(ws.max_column)]\n"
      "pictures = [i.anchor._from.row for i in ws._images]\n"
      "print(json.dumps({'r': {'rows': rows, 'widths': widths, 'pictures': pictures}}))\n",
      path);
  TWorkbook book;
  for (const QJsonValue& row : read["rows"].toArray()) {
    auto& cells = book.Rows.emplace_back();
    for (const QJsonValue& cell : row.toArray())
      cells.push_back({cell["v"], cell["t"].toString().toStdString(),
                       cell["f"].toString().toStdString(), cell["b"].toBool(),
                       cell["fill"].toString().toStdString()});
  }
  for (const QJsonValue& width : read["widths"].toArray())
    book.ColumnWidths.push_back(width.toDouble());
  for (const QJsonValue& row : read["pictures"].toArray())
    book.PictureRows.push_back(row.toInt());
  return book;
}

QString ReadRtfText(const QString& path) {
  // unrtf's text output has no characters beyond Latin-1; its HTML output keeps them all.
  QTextDocument document;
  // Pictures are skipped. Passing unrtf's HTML through QTextDocument gives plain text with every
  // character kept.
  document.setHtml(QString::fromUtf8(Run("unrtf", {"--nopict", "--html", path})));
  return document.toPlainText();
}

// Cell text is gathered between td tags and added to the latest tr row. The title is the text
// inside span elements of class "title", trimmed afterwards, and each img adds its src.
THtmlPage ReadHtmlPage(const QString& path) {
  const QJsonValue read = RunPython(
      "import json, sys\n"
      "from html.parser import HTMLParser\n"
      "class Page(HTMLParser):\n"
      "    def __init__(self):\n"
      "        super().__init__()\n"
      "        self.rows, self.cell, self.title, self.in_title, self.pictures = [], None, '', "
      "False, []\n"
      "    def handle_starttag(self, tag, attrs):\n"
      "        if tag == 'tr': self.rows.append([])\n"
      "        if tag == 'td': self.cell = ''\n"
      "        if tag == 'span' and ('class', 'title') in attrs: self.in_title = True\n"
      "        if tag == 'img': self.pictures.append(dict(attrs)['src'])\n"
      "    def handle_endtag(self, tag):\n"
      "        if tag == 'td': self.rows[-1].append(self.cell.replace('\\xa0', ' ')); self.cell = "
      "None\n"
      "        if tag == 'span': self.in_title = False\n"
      "    def handle_data(self, data):\n"
      "        if self.cell is not None: self.cell += data\n"
      "        if self.in_title: self.title += data\n"
      "page = Page()\n"
      "page.feed(open(sys.argv[1], encoding='utf-8-sig').read())\n"
      "print(json.dumps({'r': {'rows': page.rows, 'title': page.title, 'pictures': "
      "page.pictures}}))\n",
      path);
  THtmlPage page;
  for (const QJsonValue& row : read["rows"].toArray()) {
    auto& cells = page.Cells.emplace_back();
    for (const QJsonValue& cell : row.toArray())
      cells.push_back(cell.toString().toStdString());
  }
  page.Title = read["title"].toString().trimmed().toStdString();
  for (const QJsonValue& picture : read["pictures"].toArray())
    page.Pictures.push_back(picture.toString().toStdString());
  return page;
}

/*
 * Turns a table model's header and cell texts into CSV, an HTML page or tab-separated clipboard
 * text, and writes such text to a file. Each format builds its lines from Header and Row, which
 * read the horizontal header and each column's display data, and escapes cells its own way. Only
 * the tab text takes a chosen list of rows; the other two take every row of the model in order.
 */
#include "drillthrough/drill_thru_export.h"

#include <QSaveFile>

#include <stdexcept>

namespace {

QStringList Header(const QAbstractItemModel& model) {
  QStringList names;
  for (int c = 0; c < model.columnCount(); ++c)
    names << model.headerData(c, Qt::Horizontal).toString();
  return names;
}

QStringList Row(const QAbstractItemModel& model, int row) {
  QStringList cells;
  for (int c = 0; c < model.columnCount(); ++c)
    cells << model.index(row, c).data().toString();
  return cells;
}

// Quotes only when needed: 5" pipe becomes "5"" pipe", while text without a comma, quote or line
// break is returned as it is.
QString CsvField(QString text) {
  if (!text.contains(',') && !text.contains('"') && !text.contains('\n') && !text.contains('\r'))
    return text;
  return '"' + text.replace("\"", "\"\"") + '"';
}

QString CsvLine(const QStringList& cells) {
  QStringList fields;
  for (const QString& cell : cells)
    fields << CsvField(cell);
  return fields.join(',') + "\r\n";
}

QString HtmlRow(const QStringList& cells, const char* tag) {
  QString line = "<tr>";
  for (const QString& cell : cells)
    line += QString("<%1>%2</%1>").arg(tag, cell.toHtmlEscaped());
  return line + "</tr>\n";
}

// A tab or line break inside a value would split it into several cells of the sheet it is
// pasted into.
QString TabField(QString text) {
  // The CR LF pair is replaced before the single CR and LF, so a Windows line break becomes one
  // space, not two.
  return text.replace('\t', ' ').replace("\r\n", " ").replace('\n', ' ').replace('\r', ' ');
}

QString TabLine(const QStringList& cells) {
  QStringList fields;
  for (const QString& cell : cells)
    fields << TabField(cell);
  return fields.join('\t') + '\n';
}

}  // namespace

QString DrillThruCsv(const QAbstractItemModel& model) {
  QString text = CsvLine(Header(model));
  for (int r = 0; r < model.rowCount(); ++r)
    text += CsvLine(Row(model, r));
  return text;
}

QString DrillThruHtml(const QAbstractItemModel& model, const QString& title) {
  QString text = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                 title.toHtmlEscaped() + "</title>\n</head>\n<body>\n" +
                 "<table width=\"100%\" border=\"1\" cellspacing=\"0\">\n" +
                 HtmlRow(Header(model), "th");
  for (int r = 0; r < model.rowCount(); ++r)
    text += HtmlRow(Row(model, r), "td");
  return text + "</table>\n</body>\n</html>\n";
}

// Rows are model row numbers, written in the order given, repeats included.
QString DrillThruTabText(const QAbstractItemModel& model, const QList<int>& rows) {
  QString text = TabLine(Header(model));
  for (int r : rows)
    text += TabLine(Row(model, r));
  return text;
}

void WriteDrillThruFile(const QString& path, const QString& text) {
  QSaveFile file(path);
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure at
  // any of the three steps leaves the old file as it was; the message carries the file's error
  // string.
  if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
    throw std::runtime_error("Cannot write the file " + path.toStdString() + ": " +
                             file.errorString().toStdString());
}

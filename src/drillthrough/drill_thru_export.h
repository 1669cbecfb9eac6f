#pragma once

#include <QAbstractItemModel>
#include <QModelIndexList>
#include <QString>

// The files and the clipboard text a drill-through's rows are given as; each takes the
// header line from the model's horizontal header and the cells' shown texts.

// RFC 4180: comma separated, CR LF line ends, a value with a comma, a double quote or a line
// break inside it enclosed in double quotes with its own double quotes doubled. UTF-8.
QString DrillThruCsv(const QAbstractItemModel& model);
// One HTML table, 100 % wide, header row first, every text escaped.
QString DrillThruHtml(const QAbstractItemModel& model, const QString& title);
// The given rows as tab-separated lines under the header line, for the clipboard.
QString DrillThruTabText(const QAbstractItemModel& model, const QList<int>& rows);

// Writes text as UTF-8, replacing the file only once all of it is written. Raises
// std::runtime_error with a message for the user when the file cannot be written.
void WriteDrillThruFile(const QString& path, const QString& text);

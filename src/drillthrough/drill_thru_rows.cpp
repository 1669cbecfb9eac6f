/*
 * Holds the records of a drill-through as one table model and gives a proxy the keys it sorts and
 * filters by. Append copies each recordset's rows and, when the field names change, resets the
 * header and each column's format; ReadColumns then decides per column whether every value that is
 * not blank reads as a date and keeps the day of each row. Sort texts and filter texts are built
 * on first use and dropped by ForgetKeys when rows or formats change. TDrillThruView sorts through
 * Less and filters through RowContains on its source.
 */
#include "drillthrough/drill_thru_rows.h"

#include <QDate>

#include "base/text.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace {

// The day a text names, as a number that sorts in calendar order; nothing when the text is
// not a date. The forms are those of the cubes' day members ("Thu 23 Jan 2025") and of
// servers' date columns (ISO dates, with or without a time, and US dates).
std::optional<double> DayOf(const QString& text) {
  // A cheap test first: every accepted form is at least 8 characters long ("1/2/2025") and ends in
  // a digit, so most texts that are not dates leave before any parsing.
  if (text.size() < 8 || text.size() > 40 || !text.back().isDigit())
    return std::nullopt;
  static const std::array<QString, 4> kForms = {"ddd d MMM yyyy", "d MMM yyyy", "yyyy-MM-dd",
                                                "M/d/yyyy"};
  // A plain date maps to its Julian day, a whole number; the first form that parses wins.
  for (const QString& form : kForms)
    if (const QDate date = QDate::fromString(text, form); date.isValid())
      return static_cast<double>(date.toJulianDay());
  // A time adds its fraction of the day, so 12:00 adds 0.5 and times sort within their date.
  for (const Qt::DateFormat form : {Qt::ISODateWithMs, Qt::ISODate})
    if (const QDateTime time = QDateTime::fromString(text, form); time.isValid())
      return time.date().toJulianDay() + time.time().msecsSinceStartOfDay() / 86400000.0;
  // "2024-03-05 10:30:00", as SQL writes a timestamp.
  if (text.size() > 10 && text[10] == ' ') {
    // The space between date and time is swapped for the ISO T and the text parsed again.
    QString iso = text;
    iso[10] = 'T';
    if (const QDateTime time = QDateTime::fromString(iso, Qt::ISODateWithMs); time.isValid())
      return time.date().toJulianDay() + time.time().msecsSinceStartOfDay() / 86400000.0;
  }
  return std::nullopt;
}

}  // namespace

void TDrillThruRows::Clear() {
  // format_by_field_ is kept, so formats set earlier apply to the next rows appended.
  beginResetModel();
  ForgetKeys();
  field_names_.clear();
  columns_.clear();
  rows_.clear();
  endResetModel();
}

void TDrillThruRows::SetFormats(const std::map<std::string, std::string>& format_by_field) {
  beginResetModel();
  ForgetKeys();
  format_by_field_ = format_by_field;
  // Columns already present pick up the new formats by field name; one without an entry loses its
  // old format.
  for (size_t c = 0; c < columns_.size(); ++c) {
    const auto format = format_by_field_.find(field_names_[c]);
    columns_[c].format.reset();
    if (format != format_by_field_.end())
      columns_[c].format.emplace(format->second);
  }
  endResetModel();
}

void TDrillThruRows::Append(const adomd::Recordset& recordset) {
  const auto& rows = recordset.Rows();
  ForgetKeys();
  // Different field names replace the header: the model resets and every column starts anew as a
  // possible date column, its format looked up by name.
  if (recordset.ColumnNames() != field_names_) {
    beginResetModel();
    field_names_ = recordset.ColumnNames();
    columns_.assign(field_names_.size(), Column());
    for (size_t c = 0; c < columns_.size(); ++c)
      if (const auto format = format_by_field_.find(field_names_[c]);
          format != format_by_field_.end())
        columns_[c].format.emplace(format->second);
    const size_t first = rows_.size();
    rows_.insert(rows_.end(), rows.begin(), rows.end());
    ReadColumns(first);
    endResetModel();
    return;
  }
  // The same header with no rows changes nothing, and no insert is signalled, since
  // beginInsertRows needs at least one row.
  if (rows.empty())
    return;
  // Example: with 100 rows held and 20 appended, rows 100 to 119 are signalled.
  const int first = rowCount();
  beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
  rows_.insert(rows_.end(), rows.begin(), rows.end());
  ReadColumns(static_cast<size_t>(first));
  endInsertRows();
}

void TDrillThruRows::ReadColumns(size_t first_row) {
  for (size_t c = 0; c < columns_.size(); ++c) {
    Column& column = columns_[c];
    // A column that already failed as dates is not read again.
    if (!column.dates)
      continue;
    column.days.resize(rows_.size());
    // A column of days repeats the same few texts many times over.
    std::unordered_map<std::string, std::optional<double>> read;
    // When rows were read before, they count as values already, so only a table read from its
    // first row can end up holding nothing but blanks.
    bool any = first_row > 0;
    for (size_t r = first_row; r < rows_.size() && column.dates; ++r) {
      const adomd::Variant* value = c < rows_[r].size() ? &rows_[r][c] : nullptr;
      // Blanks, and cells past the end of a short row, get day 0 and neither prove nor disprove
      // dates.
      if (!value || value->IsBlank()) {
        column.days[r] = 0;
        continue;
      }
      std::optional<double> day;
      // A number never reads as a date: day stays empty, so one numeric cell makes the column not
      // dates.
      if (!value->IsNumber()) {
        const std::string text = value->ToText();
        const auto known = read.find(text);
        // Each distinct text is parsed once per call, a failed parse included, and later rows with
        // the same text take the stored result.
        day = known != read.end() ? known->second
                                  : read.emplace(text, DayOf(QString::fromStdString(text)))
                                        .first->second;
      }
      // A value that is not a date marks the column as not dates, which also ends the loop through
      // its condition.
      column.dates = day.has_value();
      column.days[r] = day.value_or(0);
      any = true;
    }
    // A column of blanks alone holds no dates.
    column.dates = column.dates && any;
    // Freeing days leaves the column as plain values; Less and data read days only while dates
    // holds.
    if (!column.dates)
      column.days = {};
  }
}

void TDrillThruRows::ForgetKeys() {
  // Both caches are rebuilt when their size differs from the row count; clearing forces the
  // rebuild even when the count is unchanged.
  row_texts_.clear();
  for (Column& column : columns_)
    column.sort_texts.clear();
}

std::string TDrillThruRows::ShownText(size_t row, size_t column) const {
  // A row shorter than the header shows empty text for its missing cells.
  if (column >= rows_[row].size())
    return {};
  const adomd::Variant& value = rows_[row][column];
  if (value.IsBlank())
    return {};
  // The format applies to numbers only; a text in a formatted column is shown as it is.
  if (columns_[column].format && value.IsNumber())
    return columns_[column].format->Format(value.ToDouble());
  return value.ToText();
}

bool TDrillThruRows::Less(int column_index, int left_row, int right_row) const {
  const auto c = static_cast<size_t>(column_index);
  const auto l = static_cast<size_t>(left_row);
  const auto r = static_cast<size_t>(right_row);
  static const adomd::Variant kBlank;
  const adomd::Variant& left = c < rows_[l].size() ? rows_[l][c] : kBlank;
  const adomd::Variant& right = c < rows_[r].size() ? rows_[r][c] : kBlank;
  // Blanks sort last: a blank left is never less, a value is less than a blank, and two blanks are
  // equal.
  if (left.IsBlank() || right.IsBlank())
    return !left.IsBlank();
  const Column& column = columns_[c];
  if (left.IsNumber() && right.IsNumber())
    return left.ToDouble() < right.ToDouble();
  if (column.dates)
    return column.days[l] < column.days[r];
  // Numbers before texts in a column that holds both.
  if (left.IsNumber() != right.IsNumber())
    return left.IsNumber();
  // The first text comparison on this column lowers the shown text of every row at once; later
  // comparisons read two stored strings until ForgetKeys or a change in the row count.
  if (column.sort_texts.size() != rows_.size()) {
    column.sort_texts.resize(rows_.size());
    for (size_t row = 0; row < rows_.size(); ++row)
      column.sort_texts[row] = QString::fromStdString(ShownText(row, c)).toLower().toStdString();
  }
  return column.sort_texts[l] < column.sort_texts[r];
}

bool TDrillThruRows::RowContains(int row, const std::string& lowered) const {
  if (row_texts_.size() != rows_.size()) {
    // The cells joined by a character no typed text holds, so that no match spans two.
    row_texts_.resize(rows_.size());
    for (size_t r = 0; r < rows_.size(); ++r) {
      std::string text;
      for (size_t c = 0; c < columns_.size(); ++c)
        text += ShownText(r, c) + '\0';
      // Rows of ASCII alone go through base::LowerCase; any byte of 0x80 or above is UTF-8, which
      // QString lowers by Unicode rules.
      const bool ascii = std::all_of(text.begin(), text.end(),
                                     [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
      row_texts_[r] = ascii ? base::LowerCase(text)
                            : QString::fromStdString(text).toLower().toStdString();
    }
  }
  // The filter text is searched as a substring of the row's joined texts; row is a source row
  // number.
  return row_texts_[static_cast<size_t>(row)].find(lowered) != std::string::npos;
}

QString TDrillThruRows::ColumnCaption(const std::string& field_name) {
  QString name = QString::fromStdString(field_name);
  // A name not in brackets comes back as it is. Example: in "[Store].[Store City]" the last ".["
  // is at 7, so mid(9) gives "Store City]" and chop drops the bracket; "[Sales]", with no ".[", is
  // read from 1.
  if (!name.startsWith('[') || !name.endsWith(']'))
    return name;
  const int last = name.lastIndexOf(".[");
  name = name.mid(last < 0 ? 1 : last + 2);
  name.chop(1);
  // A doubled closing bracket is how MDX writes one bracket inside a name.
  return name.replace("]]", "]");
}

int TDrillThruRows::rowCount(const QModelIndex& parent) const {
  // A flat table: no index has children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TDrillThruRows::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(field_names_.size());
}

QVariant TDrillThruRows::data(const QModelIndex& index, int role) const {
  if (!index.isValid())
    return {};
  const auto& row = rows_[static_cast<size_t>(index.row())];
  if (static_cast<size_t>(index.column()) >= row.size())
    return {};
  const adomd::Variant& value = row[static_cast<size_t>(index.column())];
  const Column& column = columns_[static_cast<size_t>(index.column())];
  if (role == Qt::DisplayRole)
    return value.IsBlank() ? QVariant()
                           : QString::fromStdString(ShownText(static_cast<size_t>(index.row()),
                                                              static_cast<size_t>(index.column())));
  // The same ordering Less applies, for code that sorts through the role.
  if (role == kSortRole) {
    if (value.IsBlank())
      return {};
    if (value.IsNumber())
      return value.ToDouble();
    if (column.dates)
      return column.days[static_cast<size_t>(index.row())];
    return QString::fromStdString(value.ToText());
  }
  // Numbers align right; any other role or cell gives no value and keeps the view's default.
  if (role == Qt::TextAlignmentRole && value.IsNumber())
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant TDrillThruRows::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole)
    return {};
  // Rows are numbered from 1 in the vertical header.
  if (orientation == Qt::Vertical)
    return section + 1;
  if (section < 0 || section >= columnCount())
    return {};
  return ColumnCaption(field_names_[static_cast<size_t>(section)]);
}

TDrillThruView::TDrillThruView(QObject* parent) : QSortFilterProxyModel(parent) {}

void TDrillThruView::SetFilterText(const QString& text) {
  // Lowered once here so each row test compares lower case with lower case; invalidateFilter runs
  // filterAcceptsRow again over the source rows.
  lowered_ = text.toLower().toStdString();
  invalidateFilter();
}

const TDrillThruRows& TDrillThruView::Rows() const {
  // The cast takes the source model set on this view to be a TDrillThruRows.
  return static_cast<const TDrillThruRows&>(*sourceModel());
}

bool TDrillThruView::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  // Both indexes lie in the sort column, so the left one names it; their rows are source rows.
  return Rows().Less(left.column(), left.row(), right.row());
}

bool TDrillThruView::filterAcceptsRow(int source_row, const QModelIndex& /*source_parent*/) const {
  return lowered_.empty() || Rows().RowContains(source_row, lowered_);
}

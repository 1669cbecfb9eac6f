#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "adomd/recordset.h"
#include "adomd/variant.h"
#include "engine/mdx/format_string.h"

// The detail rows of a drill-through, as one table: every recordset appended adds its rows
// under one header. A model, so that a view shows a hundred thousand rows without a widget
// per cell. A measure's values are shown in the measure's format; a column whose every
// value reads as a date sorts by the date.
class TDrillThruRows : public QAbstractTableModel {
  Q_OBJECT
 public:
  // The role under which a cell gives the value its column sorts by: numbers as numbers,
  // dates as their day (a number), other texts as texts.
  static constexpr int kSortRole = Qt::UserRole;

  using QAbstractTableModel::QAbstractTableModel;

  void Clear();
  // The FORMAT_STRING of each field that has one, by field name (see MeasureFormats); kept
  // by Clear.
  void SetFormats(const std::map<std::string, std::string>& format_by_field);
  // Appends the records of a recordset; its field names become the header.
  void Append(const adomd::Recordset& recordset);

  // The name a user knows a field by: "[Store].[Store City]" is "Store City".
  static QString ColumnCaption(const std::string& field_name);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  const std::vector<std::string>& FieldNames() const { return field_names_; }

  // Whether the column's value in one row sorts before its value in another, as kSortRole
  // orders them (texts without regard to case), with blanks after every value. Reads the
  // values themselves, so that sorting a hundred thousand rows makes no QVariant.
  bool Less(int column, int left_row, int right_row) const;
  // Whether some cell of the row, as shown, contains the text, which is lower case.
  bool RowContains(int row, const std::string& lowered) const;

 private:
  // What a column knows beyond its values: its format, and for a column of dates the day of
  // each row, so that sorting does not read the texts again.
  struct Column {
    std::optional<engine::mdx::FormatString> format;
    bool dates = true;
    std::vector<double> days;
    // The texts of the rows in lower case, made by the first sort on a text column.
    mutable std::vector<std::string> sort_texts;
  };
  void ReadColumns(size_t first_row);
  // Forgets what sorting and filtering kept of the rows, after they changed.
  void ForgetKeys();
  std::string ShownText(size_t row, size_t column) const;

  // Each row's shown texts, lower case, made by the first filtering.
  mutable std::vector<std::string> row_texts_;
  std::map<std::string, std::string> format_by_field_;
  std::vector<std::string> field_names_;
  std::vector<Column> columns_;
  std::vector<std::vector<adomd::Variant>> rows_;
};

// The rows as the window shows them: sorted by a column and narrowed by a text that some
// cell of the row contains, without regard to case. Its source is a TDrillThruRows.
class TDrillThruView : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  explicit TDrillThruView(QObject* parent = nullptr);

  // Shows only the rows with a cell that contains the text; an empty text shows every row.
  void SetFilterText(const QString& text);

 protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
  bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;

 private:
  const TDrillThruRows& Rows() const;

  std::string lowered_;
};

#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <string>
#include <vector>

#include "adomd/recordset.h"
#include "adomd/variant.h"

// The detail rows of a drill-through, as one table: every recordset appended adds its rows
// under one header. A model, so that a view shows a hundred thousand rows without a widget
// per cell.
class TDrillThruRows : public QAbstractTableModel {
  Q_OBJECT
 public:
  // The role under which a cell gives the value its column sorts by: numbers as numbers.
  static constexpr int kSortRole = Qt::UserRole;

  using QAbstractTableModel::QAbstractTableModel;

  void Clear();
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

 private:
  std::vector<std::string> field_names_;
  std::vector<std::vector<adomd::Variant>> rows_;
};

// The rows as the window shows them: sorted by a column and narrowed by a text that some
// cell of the row contains, without regard to case.
class TDrillThruView : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  explicit TDrillThruView(QObject* parent = nullptr);
};

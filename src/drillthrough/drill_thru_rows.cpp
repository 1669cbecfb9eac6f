#include "drillthrough/drill_thru_rows.h"

void TDrillThruRows::Clear() {
  beginResetModel();
  field_names_.clear();
  rows_.clear();
  endResetModel();
}

void TDrillThruRows::Append(const adomd::Recordset& recordset) {
  const auto& rows = recordset.Rows();
  if (recordset.ColumnNames() != field_names_) {
    beginResetModel();
    field_names_ = recordset.ColumnNames();
    rows_.insert(rows_.end(), rows.begin(), rows.end());
    endResetModel();
    return;
  }
  if (rows.empty())
    return;
  const int first = rowCount();
  beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
  rows_.insert(rows_.end(), rows.begin(), rows.end());
  endInsertRows();
}

QString TDrillThruRows::ColumnCaption(const std::string& field_name) {
  QString name = QString::fromStdString(field_name);
  if (!name.startsWith('[') || !name.endsWith(']'))
    return name;
  const int last = name.lastIndexOf(".[");
  name = name.mid(last < 0 ? 1 : last + 2);
  name.chop(1);
  return name.replace("]]", "]");
}

int TDrillThruRows::rowCount(const QModelIndex& parent) const {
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
  if (role == Qt::DisplayRole) {
    if (value.IsBlank())
      return {};
    return QString::fromStdString(value.ToText());
  }
  if (role == kSortRole) {
    if (value.IsNumber())
      return value.ToDouble();
    return value.IsBlank() ? QVariant() : QVariant(QString::fromStdString(value.ToText()));
  }
  if (role == Qt::TextAlignmentRole && value.IsNumber())
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant TDrillThruRows::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole)
    return {};
  if (orientation == Qt::Vertical)
    return section + 1;
  if (section < 0 || section >= columnCount())
    return {};
  return ColumnCaption(field_names_[static_cast<size_t>(section)]);
}

TDrillThruView::TDrillThruView(QObject* parent) : QSortFilterProxyModel(parent) {
  setSortRole(TDrillThruRows::kSortRole);
  setFilterKeyColumn(-1);
  setFilterCaseSensitivity(Qt::CaseInsensitive);
  setSortCaseSensitivity(Qt::CaseInsensitive);
}

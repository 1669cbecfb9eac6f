/*
 * Turns rows of named values into a TabularRowset whose columns and types are settled only when
 * Finish runs. Add maps each name to a column through ColumnOf, which appends unseen names, so
 * earlier rows can be shorter than later ones until Finish pads them. Declared columns convert
 * their values through AsDeclared; the rest get a type inferred from their non-blank values.
 */
#include "xmla/server/rowset_builder.h"

#include <algorithm>

namespace xmla {

RowsetBuilder::RowsetBuilder(std::vector<std::string> leading_columns)
    : names_(std::move(leading_columns)) {}

// Restriction-only entries are skipped in both vectors, so declared_types_[c] stays the type of
// names_[c].
RowsetBuilder::RowsetBuilder(const RowsetDefinition& definition) {
  for (const RowsetColumnDefinition& column : definition.columns) {
    if (!column.IsColumn())
      continue;
    names_.emplace_back(column.name);
    declared_types_.emplace_back(column.type);
  }
}

namespace {

// A value in the form its declared column type asks for.
adomd::Variant AsDeclared(const adomd::Variant& value, std::string_view type) {
  // An empty text becomes blank before any conversion, so it never turns into false, zero or an
  // empty string.
  if (value.type() == adomd::Variant::Type::Text && value.ToText().empty())
    return {};
  if (type == "xsd:boolean")
    return value.ToBoolean();
  if (type == "xsd:int" || type == "xsd:short" || type == "xsd:unsignedInt" ||
      type == "xsd:unsignedShort" || type == "xsd:unsignedLong" || type == "xsd:long")
    return value.ToInteger();
  if (type == "xsd:double")
    return value.ToDouble();
  return value.type() == adomd::Variant::Type::Text ? value : adomd::Variant(value.ToText());
}

}  // namespace

// Linear search where the first match wins, so a repeated leading name maps to its first column.
size_t RowsetBuilder::ColumnOf(const std::string& name) {
  const auto found = std::find(names_.begin(), names_.end(), name);
  if (found != names_.end())
    return static_cast<size_t>(found - names_.begin());
  names_.push_back(name);
  return names_.size() - 1;
}

void RowsetBuilder::Add(const Row& row) {
  std::vector<adomd::Variant> values(names_.size());
  std::vector<bool> set(names_.size(), false);
  for (const auto& [name, value] : row) {
    const size_t column = ColumnOf(name);
    // ColumnOf has just appended a name, so this row's vectors grow to the new count.
    if (column >= values.size()) {
      values.resize(names_.size());
      set.resize(names_.size(), false);
    }
    if (set[column])
      continue;
    set[column] = true;
    values[column] = value;
  }
  rows_.push_back(std::move(values));
}

void RowsetBuilder::AddValues(std::vector<adomd::Variant> values) {
  // Pads a short row with blanks or drops values past the leading columns.
  values.resize(names_.size());
  rows_.push_back(std::move(values));
}

void RowsetBuilder::AddProperties(Row& row, const adomd::Properties& properties) {
  for (int i = 0; i < properties.Count(); ++i) {
    const auto property = properties.Item(i);
    row.emplace_back(property->Name(), property->Value());
  }
}

TabularRowset RowsetBuilder::Finish() && {
  TabularRowset rowset;
  // Rows added before a name first appeared lack its column; padding makes every row[c] below
  // exist.
  for (auto& row : rows_)
    row.resize(names_.size());
  for (size_t c = 0; c < names_.size(); ++c) {
    if (c < declared_types_.size()) {
      for (auto& row : rows_)
        if (!row[c].IsBlank())
          row[c] = AsDeclared(row[c], declared_types_[c]);
      rowset.columns.push_back({names_[c], declared_types_[c]});
      continue;
    }
    bool any = false, integers = true, numbers = true, booleans = true;
    for (const auto& row : rows_) {
      const adomd::Variant& value = row[c];
      if (value.IsBlank())
        continue;
      any = true;
      integers = integers && value.type() == adomd::Variant::Type::Integer;
      numbers = numbers && value.IsNumber();
      booleans = booleans && value.type() == adomd::Variant::Type::Boolean;
    }
    std::string type = "xsd:string";
    // Integers also count as numbers, so a column holding 1 and 2.5 becomes xsd:double and stores
    // 1 as 1.0; an all-blank column stays xsd:string.
    if (any && integers)
      type = "xsd:long";
    else if (any && numbers)
      type = "xsd:double";
    else if (any && booleans)
      type = "xsd:boolean";
    for (auto& row : rows_) {
      adomd::Variant& value = row[c];
      // Only for a builder made from a definition: empty text in its extra columns becomes blank
      // as well.
      if (!declared_types_.empty() && value.type() == adomd::Variant::Type::Text &&
          value.ToText().empty())
        value = {};
      if (value.IsBlank())
        continue;
      if (type == "xsd:double")
        value = value.ToDouble();
      else if (type == "xsd:string" && value.type() != adomd::Variant::Type::Text)
        value = value.ToText();
    }
    rowset.columns.push_back({names_[c], type});
  }
  rowset.rows = std::move(rows_);
  return rowset;
}

}  // namespace xmla

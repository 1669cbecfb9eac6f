#pragma once

#include <map>
#include <string>
#include <vector>

#include "xmla/tabular_rowset.h"
#include "xmla/xmla_answer_reader.h"

namespace xmla {

// Builds a tabular rowset from an answer's root as it arrives. Columns come from the schema
// when there is one (its sql:field names the real column name), otherwise from the rows'
// elements in order of appearance.
class RowsetReader final : public AnswerContentReader {
 public:
  void StartElement(std::string_view name, const XmlAttributes& attributes, int depth) override;
  void EndElement(int depth) override;
  void Text(std::string_view text, int depth) override;
  void Finish() override {}

  TabularRowset Take() { return std::move(rowset_); }

 private:
  void AddColumn(const std::string& element, std::string name, std::string type);
  void StartValue(std::string_view name, const XmlAttributes& attributes);
  void EndValue();

  TabularRowset rowset_;
  // An element name may stand for several columns (servers that repeat a column's name); its
  // k-th element in a row is then the k-th of those columns.
  std::map<std::string, std::vector<size_t>, std::less<>> by_element_;

  // Where the schema's row type is being read.
  bool schema_seen_ = false, in_schema_ = false;
  bool row_type_seen_ = false, in_row_type_ = false;
  bool sequence_seen_ = false, in_sequence_ = false;

  // The row being read and its value being read.
  bool in_row_ = false;
  std::vector<adomd::Variant> values_;
  std::map<std::string, size_t, std::less<>> seen_;
  std::optional<size_t> column_;  // nothing: the value is nil
  std::string type_;
  std::string text_;
};

}  // namespace xmla

#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "xmla/md_data_set.h"
#include "xmla/xmla_answer_reader.h"

namespace xmla {

// Builds a multidimensional data set from an answer's root as it arrives; the axes must be in
// tuple format. Raises ProviderError when the axes come in another format or a tuple does not
// match its axis.
class MdDataSetReader final : public AnswerContentReader {
 public:
  void StartElement(std::string_view name, const XmlAttributes& attributes, int depth) override;
  void EndElement(int depth) override;
  void Text(std::string_view text, int depth) override;
  void Finish() override;

  MdDataSet Take() { return std::move(data_set_); }

 private:
  // What AxesInfo says of one axis.
  struct AxisInfo {
    std::vector<std::string> hierarchies;
    std::vector<std::vector<std::pair<std::string, std::string>>> properties;
    // Element name -> property name, for the elements of its members beyond the standard ones.
    std::map<std::string, std::string, std::less<>> property_elements;
  };
  // The tuples of one axis as they came; the members' extra elements keep their element names
  // until the axis information is matched to them.
  struct AxisTuples {
    std::vector<std::vector<MdMember>> tuples;
    bool tuple_format = false, other_format = false;
  };
  enum class Section { kNone, kOlapInfo, kAxes, kCellData };

  void StartInOlapInfo(std::string_view name, const XmlAttributes& attributes, int depth);
  void StartInAxes(std::string_view name, const XmlAttributes& attributes, int depth);
  void StartInCellData(std::string_view name, const XmlAttributes& attributes, int depth);
  void EndMemberElement();
  void EndCellElement(int depth);
  MdAxis Assemble(const std::string& name);

  MdDataSet data_set_;
  Section section_ = Section::kNone;
  std::string text_;
  bool collecting_ = false;
  std::string element_;  // the element whose text is collected

  std::map<std::string, AxisInfo> infos_;
  AxisInfo* info_ = nullptr;
  std::string declared_type_;
  bool declared_type_seen_ = false;

  std::map<std::string, AxisTuples> axes_;
  AxisTuples* axis_ = nullptr;
  std::string axis_name_;
  bool in_tuples_ = false;
  std::vector<MdMember>* tuple_ = nullptr;
  MdMember* member_ = nullptr;

  int64_t next_ordinal_ = 0;
  int64_t ordinal_ = 0;
  MdCell cell_;
  bool in_value_ = false, value_nil_ = false;
  std::string value_type_;
  std::optional<std::string> error_description_;
  std::optional<std::string> formatted_;
};

}  // namespace xmla

#pragma once

// Reading the elements and attributes of a schema file, with every refusal naming the file,
// the line and the element it comes from.

#include <pugixml.hpp>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/builder/build_error.h"

namespace engine {

class SchemaXml {
 public:
  SchemaXml(const std::string& text, std::string source);

  int LineOf(ptrdiff_t offset) const;
  int Line(const pugi::xml_node node) const { return LineOf(node.offset_debug()); }
  // "SCHEMA, line N: ELEMENT "NAME": "
  std::string Place(const pugi::xml_node node) const;
  BuildError Error(const pugi::xml_node node, const std::string& text) const;
  int Integer(const pugi::xml_node node, const char* attribute, const std::string& value) const;
  // The child elements; text other than blanks is refused.
  std::vector<pugi::xml_node> Elements(const pugi::xml_node node) const;
  // Refuses an attribute that is not among the known ones.
  void Attributes(const pugi::xml_node node, std::initializer_list<const char*> known) const;
  std::string Required(const pugi::xml_node node, const char* attribute) const;
  bool Boolean(const pugi::xml_node node, const char* attribute, bool fallback) const;
  static std::string Trimmed(const std::string& text);

 protected:
  const std::string& text_;
  std::string source_;

 private:
  std::vector<ptrdiff_t> newlines_;
};

}  // namespace engine

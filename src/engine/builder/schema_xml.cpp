/*
 * Turns pugixml nodes of a schema text into checked values, and into BuildError messages that
 * carry the source name, the line and the element. The constructor records every newline offset
 * once, so LineOf can map a node's byte offset to a line by binary search. Place, Error and every
 * checking method build on that mapping. The checks throw the BuildError instead of returning it,
 * so the first refusal stops the caller. The text is held by reference and must outlive the
 * object.
 */
#include "engine/builder/schema_xml.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace engine {

SchemaXml::SchemaXml(const std::string& text, std::string source)
    : text_(text), source_(std::move(source)) {
  // Offsets are pushed in increasing order, which keeps newlines_ sorted for the lower_bound in
  // LineOf.
  for (size_t i = 0; i < text_.size(); ++i)
    if (text_[i] == '\n')
      newlines_.push_back(static_cast<ptrdiff_t>(i));
}

int SchemaXml::LineOf(ptrdiff_t offset) const {
  return static_cast<int>(std::lower_bound(newlines_.begin(), newlines_.end(), offset) -
                          newlines_.begin()) +
         1;
}

std::string SchemaXml::Place(const pugi::xml_node node) const {
  std::string where = source_ + ", line " + std::to_string(Line(node)) + ": " + node.name();
  if (const auto name = node.attribute("name"))
    where += " \"" + std::string(name.value()) + "\"";
  return where + ": ";
}

BuildError SchemaXml::Error(const pugi::xml_node node, const std::string& text) const {
  return BuildError(Place(node) + text);
}

int SchemaXml::Integer(const pugi::xml_node node, const char* attribute,
                       const std::string& value) const {
  size_t used = 0;
  int number = 0;
  try {
    // stoi skips leading blanks and accepts a sign, and used counts the consumed characters, so
    // "12x" or "12 " stops short of value.size() and is refused below.
    number = std::stoi(value, &used);
  } catch (const std::exception&) {
    // A string with no digits and an out-of-range number both land here; zeroing used makes them
    // fail the same check as partial input.
    used = 0;
  }
  if (used == 0 || used != value.size())
    throw Error(node,
                "the " + std::string(attribute) + " \"" + value + "\" is not a whole number.");
  return number;
}

std::string SchemaXml::Trimmed(const std::string& text) {
  // Empty or all-blank text has no first character and yields "".
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos)
    return "";
  // For "  ab \n", first is 2 and the last non-blank is 3, so substr(2, 2) gives "ab".
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::vector<pugi::xml_node> SchemaXml::Elements(const pugi::xml_node node) const {
  std::vector<pugi::xml_node> elements;
  // Comments and other node kinds pass silently; only element children are returned, in document
  // order.
  for (const pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_element) {
      elements.push_back(child);
    } else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      const std::string value = child.value();
      if (value.find_first_not_of(" \t\r\n") != std::string::npos)
        throw Error(node, "unexpected text \"" + value + "\" inside the element.");
    }
  }
  return elements;
}

void SchemaXml::Attributes(const pugi::xml_node node,
                           std::initializer_list<const char*> known) const {
  for (const pugi::xml_attribute attribute : node.attributes()) {
    const std::string name = attribute.name();
    // Names are compared exactly, so an empty known list refuses every attribute.
    if (std::none_of(known.begin(), known.end(), [&](const char* k) { return name == k; }))
      throw Error(node, "unknown attribute \"" + name + "\".");
  }
}

std::string SchemaXml::Required(const pugi::xml_node node, const char* attribute) const {
  const pugi::xml_attribute found = node.attribute(attribute);
  const std::string value = found.value();
  // A missing attribute and one holding only blanks are refused alike; a value that passes is
  // returned untrimmed.
  if (!found || value.find_first_not_of(" \t\r\n") == std::string::npos)
    throw Error(node, "the attribute \"" + std::string(attribute) + "\" is required.");
  return value;
}

bool SchemaXml::Boolean(const pugi::xml_node node, const char* attribute, bool fallback) const {
  const pugi::xml_attribute found = node.attribute(attribute);
  // Only the exact lowercase words are accepted, so "True" or " true" throws.
  if (!found)
    return fallback;
  const std::string value = found.value();
  if (value == "true")
    return true;
  if (value == "false")
    return false;
  throw Error(node, "the attribute \"" + std::string(attribute) +
                        "\" must be \"true\" or \"false\", not \"" + value + "\".");
}

}  // namespace engine

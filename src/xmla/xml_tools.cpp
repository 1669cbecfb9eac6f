/*
 * Helpers that match elements and attributes of a pugixml tree by local name, gather an element's
 * own character data, parse a whole document with messages a user can read, and write a tree or
 * node back out as compact UTF-8. All the name lookups go through WithoutPrefix, so a prefix is
 * dropped before names are compared. ParseDocument sorts a failed parse into empty, not XML, cut
 * short or invalid. It uses ClosesItsRoot to tell a truncated answer from a mismatched tag inside
 * a complete one. SaveDocument and SaveNode share one string-collecting writer and the same format
 * flags.
 */
#include "xmla/xml_tools.h"

#include "adomd/provider_error.h"

namespace xmla {

std::string_view WithoutPrefix(std::string_view qualified_name) {
  // Only the first colon splits the name, so "a:b:c" gives "b:c"; a name with no colon is returned
  // whole.
  const size_t colon = qualified_name.find(':');
  return colon == std::string_view::npos ? qualified_name : qualified_name.substr(colon + 1);
}

std::string_view LocalName(const pugi::xml_node& node) {
  return WithoutPrefix(node.name());
}

pugi::xml_node ChildNamed(const pugi::xml_node& node, std::string_view local_name) {
  // Only element children are compared, so text or comment nodes never match, and the first match
  // in document order wins.
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element && LocalName(child) == local_name)
      return child;
  return {};
}

std::vector<pugi::xml_node> ChildrenNamed(const pugi::xml_node& node, std::string_view local_name) {
  std::vector<pugi::xml_node> found;
  // Matches are kept in document order; the vector is empty when none match.
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element && LocalName(child) == local_name)
      found.push_back(child);
  return found;
}

pugi::xml_attribute AttributeNamed(const pugi::xml_node& node, std::string_view local_name) {
  // Attributes are compared after their prefix is dropped, so both "xsi:type" and "type" answer
  // "type", and the first in document order wins.
  for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
       attribute = attribute.next_attribute())
    if (WithoutPrefix(attribute.name()) == local_name)
      return attribute;
  return {};
}

std::string TextOf(const pugi::xml_node& node) {
  std::string text;
  // Only direct text and CDATA children are joined, in order, so for <a>x<b>y</b>z</a> the result
  // is "xz".
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
      text += child.value();
  return text;
}

namespace {

// Whether the text ends with the closing tag of its first element; a document that does not
// was stopped before its end.
bool ClosesItsRoot(const std::string& text) {
  // Openings that start with "<?" or "<!" (declarations, comments, doctypes) are skipped to reach
  // the root's opening tag.
  size_t open = text.find('<');
  while (open != std::string::npos && open + 1 < text.size() &&
         (text[open + 1] == '?' || text[open + 1] == '!'))
    open = text.find('<', open + 1);
  if (open == std::string::npos)
    return false;
  // The root's name ends at whitespace, '/' or '>'; for "<root a='1'>" the name is "root", and the
  // tag it looks for is "</root>".
  const size_t end = text.find_first_of(" \t\r\n/>", open + 1);
  if (end == std::string::npos)
    return false;
  const std::string closing = "</" + text.substr(open + 1, end - open - 1) + ">";
  // Trailing whitespace is ignored, and text shorter than the closing tag fails the size test
  // before any compare.
  const size_t last = text.find_last_not_of(" \t\r\n");
  return last != std::string::npos && last + 1 >= closing.size() &&
         text.compare(last + 1 - closing.size(), closing.size(), closing) == 0;
}

}  // namespace

void ParseDocument(pugi::xml_document& document, const std::string& text,
                   const std::string& subject) {
  // Whitespace-only text is kept when it is an element's whole content: a caption of one
  // blank is a value, not layout.
  const pugi::xml_parse_result result =
      document.load_buffer(text.data(), text.size(),
                           pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_utf8);
  // A parse that succeeds yet leaves no root element is still reported as empty.
  if (result) {
    if (!document.document_element())
      throw adomd::ProviderError(subject + " is empty.");
    return;
  }
  const auto offset = static_cast<size_t>(result.offset);
  // When only whitespace follows the point where pugixml stopped, the text ran out mid-document,
  // which counts as cut short.
  const bool at_end = text.find_first_not_of(" \t\r\n", offset) == std::string::npos;
  // Whitespace-only text is checked first, so it reads as empty rather than as not XML or cut
  // short.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos)
    throw adomd::ProviderError(subject + " is empty.");
  if (result.status == pugi::status_no_document_element)
    throw adomd::ProviderError(subject + " is not an XML document.");
  // A mismatched end tag counts as a cut only when the text does not end with the root's closing
  // tag; "<a><b>x</c></a>" ends with "</a>", so it is reported as invalid at its offset.
  if (at_end || (result.status == pugi::status_end_element_mismatch && !ClosesItsRoot(text)))
    throw adomd::ProviderError(subject + " was cut short.");
  // Every other fault names pugixml's description and the byte offset where parsing stopped.
  throw adomd::ProviderError(subject + " is not valid XML: " + result.description() + " at byte " +
                             std::to_string(offset) + ".");
}

namespace {

struct StringWriter : pugi::xml_writer {
  std::string text;
  // Each chunk the writer receives is appended, so the whole output collects in text.
  void write(const void* data, size_t size) override {
    text.append(static_cast<const char*>(data), size);
  }
};

}  // namespace

std::string SaveDocument(const pugi::xml_document& document) {
  StringWriter writer;
  // format_raw writes no indentation or line breaks, and format_skip_control_chars leaves control
  // characters out instead of writing them as character references.
  document.save(writer, "", pugi::format_raw | pugi::format_skip_control_chars,
                pugi::encoding_utf8);
  return std::move(writer.text);
}

std::string SaveNode(const pugi::xml_node& node) {
  StringWriter writer;
  // Printing a node writes no XML declaration; the other flags match SaveDocument.
  node.print(writer, "", pugi::format_raw | pugi::format_skip_control_chars, pugi::encoding_utf8);
  return std::move(writer.text);
}

}  // namespace xmla

#pragma once

#include <pugixml.hpp>

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "xmla/xml_event_reader.h"

// Reads the answer to a Discover or Execute as it arrives: the SOAP envelope, its fault, the
// response's return element and the exception a root may report are handled here; what the
// root holds goes to a content reader, which builds its result piece by piece.
namespace xmla {

// What an answer's root holds (a rowset, a multidimensional data set). Depth 0 is a child of
// the root. An error the reader raises ends its reading; it reaches the caller unless the
// answer turns out to be a fault or an exception, whose text comes first.
class AnswerContentReader {
 public:
  virtual ~AnswerContentReader() = default;
  virtual void StartElement(std::string_view name, const XmlAttributes& attributes, int depth) = 0;
  virtual void EndElement(int depth) = 0;
  // Character data of the element open at that depth.
  virtual void Text(std::string_view text, int depth) = 0;
  // The whole answer is read: checks what only the whole shows.
  virtual void Finish() = 0;
};

class XmlaAnswerReader final : private XmlEventHandler {
 public:
  explicit XmlaAnswerReader(AnswerContentReader& content);

  // Raises ProviderError for text that is not XML.
  void Feed(std::string_view piece) { reader_.Feed(piece); }
  // Raises ProviderError with the server's text for a SOAP fault and for a root that reports
  // an exception, and with a clear text for anything that is not such an answer.
  void Finish();

 private:
  void StartElement(std::string_view name, const XmlAttributes& attributes) override;
  void EndElement(std::string_view name) override;
  void Text(std::string_view text) override;
  void StartInRoot(std::string_view name, const XmlAttributes& attributes, int depth);

  // Elements of the answer's frame, by depth from the envelope.
  static constexpr int kBodyDepth = 1, kResponseDepth = 2, kReturnDepth = 3, kRootDepth = 4;

  AnswerContentReader& content_;
  XmlEventReader reader_;
  int depth_ = 0;  // elements open
  bool envelope_ = false;
  bool body_ = false, in_body_ = false;
  // The body's first element, which must be the response.
  bool response_seen_ = false, response_ = false, in_response_ = false;
  bool return_ = false, in_return_ = false;
  bool root_ = false, in_root_ = false;
  bool exception_ = false;
  // The root's Messages: the errors' descriptions joined by line breaks.
  bool messages_seen_ = false, in_messages_ = false;
  std::optional<std::string> error_description_;
  bool in_description_ = false;
  std::string messages_;
  // The body's Fault, kept as a small document so that it reads as any fault does.
  pugi::xml_document fault_;
  pugi::xml_node fault_node_;
  int fault_depth_ = -1;
  std::exception_ptr content_error_;
};

}  // namespace xmla

#pragma once

#include <exception>
#include <memory>
#include <string>
#include <string_view>

// Reads an XML document a piece at a time, as it arrives, and reports its elements and text
// as events, so that a large answer is read without ever being held whole. Elements and
// attributes are named by their local names: servers differ in the prefixes they choose.
namespace xmla {

// The attributes of one element, as the reader found them.
class XmlAttributes {
 public:
  explicit XmlAttributes(const char** pairs) : pairs_(pairs) {}
  // The value of the attribute with that local name; nothing when the element has none.
  const char* Find(std::string_view local_name) const;
  // Name and value after name and value, ending with a null name.
  const char** Pairs() const { return pairs_; }

 private:
  const char** pairs_;
};

class XmlEventHandler {
 public:
  virtual ~XmlEventHandler() = default;
  virtual void StartElement(std::string_view local_name, const XmlAttributes& attributes) = 0;
  virtual void EndElement(std::string_view local_name) = 0;
  // Character data, in as many pieces as it arrived in; entities are resolved.
  virtual void Text(std::string_view text) = 0;
};

class XmlEventReader {
 public:
  // subject starts every error message ("The server's answer").
  XmlEventReader(XmlEventHandler& handler, std::string subject);
  ~XmlEventReader();
  XmlEventReader(const XmlEventReader&) = delete;
  XmlEventReader& operator=(const XmlEventReader&) = delete;

  // Reads the next piece. Raises ProviderError for text that is not XML, and lets what the
  // handler raised pass.
  void Feed(std::string_view piece);
  // Ends the document. Raises ProviderError when it is empty or stopped before its end.
  void Finish();

 private:
  struct Parser;
  void Parse(std::string_view piece, bool last);

  XmlEventHandler& handler_;
  std::string subject_;
  std::unique_ptr<Parser> parser_;
  bool seen_text_ = false;
  bool seen_element_ = false;
  std::exception_ptr handler_error_;
  bool doctype_ = false;
};

}  // namespace xmla

#include "xmla/xml_event_reader.h"

#include <expat.h>

#include "adomd/provider_error.h"
#include "xmla/xml_tools.h"

namespace xmla {

const char* XmlAttributes::Find(std::string_view local_name) const {
  for (const char** pair = pairs_; pair && pair[0]; pair += 2)
    if (WithoutPrefix(pair[0]) == local_name)
      return pair[1];
  return nullptr;
}

struct XmlEventReader::Parser {
  XML_Parser expat = XML_ParserCreate("UTF-8");
  ~Parser() { XML_ParserFree(expat); }
};

namespace {

// What the callbacks need: expat is C, so nothing may be thrown through it; a handler's
// error is kept, the parse stopped, and the error raised once expat has returned.
struct CallbackState {
  XmlEventHandler* handler;
  XML_Parser expat;
  std::exception_ptr* error;
  bool* seen_element;
  bool* doctype;
};

template <class Action>
void Guarded(void* user, Action&& action) {
  auto* state = static_cast<CallbackState*>(user);
  if (*state->error)
    return;
  try {
    action(*state);
  } catch (...) {
    *state->error = std::current_exception();
    XML_StopParser(state->expat, XML_FALSE);
  }
}

void OnStart(void* user, const XML_Char* name, const XML_Char** attributes) {
  Guarded(user, [&](CallbackState& state) {
    *state.seen_element = true;
    state.handler->StartElement(WithoutPrefix(name), XmlAttributes(attributes));
  });
}

void OnEnd(void* user, const XML_Char* name) {
  Guarded(user, [&](CallbackState& state) { state.handler->EndElement(WithoutPrefix(name)); });
}

void OnText(void* user, const XML_Char* text, int length) {
  Guarded(user, [&](CallbackState& state) {
    state.handler->Text(std::string_view(text, static_cast<size_t>(length)));
  });
}

// XMLA answers never declare a document type; one that does could make entities expand
// without bound, so it is refused.
void OnDoctype(void* user, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  auto* state = static_cast<CallbackState*>(user);
  *state->doctype = true;
  XML_StopParser(state->expat, XML_FALSE);
}

}  // namespace

XmlEventReader::XmlEventReader(XmlEventHandler& handler, std::string subject)
    : handler_(handler), subject_(std::move(subject)), parser_(std::make_unique<Parser>()) {
  if (!parser_->expat)
    throw adomd::ProviderError("The XML reader could not start.");
  XML_SetElementHandler(parser_->expat, OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser_->expat, OnText);
  XML_SetStartDoctypeDeclHandler(parser_->expat, OnDoctype);
}

XmlEventReader::~XmlEventReader() = default;

void XmlEventReader::Feed(std::string_view piece) {
  if (!seen_text_ && piece.find_first_not_of(" \t\r\n") != std::string_view::npos)
    seen_text_ = true;
  // expat counts a piece's length in an int.
  constexpr size_t kLargestPiece = size_t{1} << 30;
  for (; piece.size() > kLargestPiece; piece.remove_prefix(kLargestPiece))
    Parse(piece.substr(0, kLargestPiece), false);
  Parse(piece, false);
}

void XmlEventReader::Finish() {
  Parse({}, true);
}

void XmlEventReader::Parse(std::string_view piece, bool last) {
  CallbackState state{&handler_, parser_->expat, &handler_error_, &seen_element_, &doctype_};
  XML_SetUserData(parser_->expat, &state);
  const XML_Status status = XML_Parse(parser_->expat, piece.data(), static_cast<int>(piece.size()),
                                      last ? XML_TRUE : XML_FALSE);
  if (handler_error_)
    std::rethrow_exception(handler_error_);
  if (doctype_)
    throw adomd::ProviderError(subject_ + " declares a document type, which no XMLA answer does.");
  if (status == XML_STATUS_OK)
    return;
  if (!seen_text_)
    throw adomd::ProviderError(subject_ + " is empty.");
  if (!seen_element_)
    throw adomd::ProviderError(subject_ + " is not an XML document.");
  const XML_Error error = XML_GetErrorCode(parser_->expat);
  // Any fault found only at the end means the document stopped before it.
  if (last)
    throw adomd::ProviderError(subject_ + " was cut short.");
  throw adomd::ProviderError(subject_ + " is not valid XML: " + XML_ErrorString(error) +
                             " at byte " + std::to_string(XML_GetCurrentByteIndex(parser_->expat)) +
                             ".");
}

}  // namespace xmla

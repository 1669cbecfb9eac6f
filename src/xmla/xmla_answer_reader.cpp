/*
 * Follows the streamed XMLA answer through its frame (Envelope, Body, response, return, root) by
 * counting open elements and setting a flag as each frame element opens and closes. A Fault in the
 * body is copied into a small pugixml tree. Elements below the root go to the content reader, with
 * depths counted from the root's children. The root's Exception and Messages are also watched
 * here, to collect error descriptions. Errors the content reader raises are stored, not thrown, so
 * Finish can report a fault, a missing part of the frame or the server's exception first.
 */
#include "xmla/xmla_answer_reader.h"

#include "adomd/provider_error.h"
#include "xmla/soap_envelope.h"

namespace xmla {

XmlaAnswerReader::XmlaAnswerReader(AnswerContentReader& content)
    : content_(content), reader_(*this, "The server's answer") {}

void XmlaAnswerReader::StartElement(std::string_view name, const XmlAttributes& attributes) {
  // depth is this element's depth before it is counted: 0 for the document element, 1 for its
  // children.
  const int depth = depth_++;
  if (depth == 0)
    envelope_ = name == "Envelope";
  if (!envelope_)
    return;
  // Inside a Fault each element and its attributes are copied under fault_node_, which then moves
  // down to the new child.
  if (fault_depth_ >= 0) {
    fault_node_ = fault_node_.append_child(std::string(name).c_str());
    for (const char** pair = attributes.Pairs(); pair && pair[0]; pair += 2)
      fault_node_.append_attribute(pair[0]) = pair[1];
    return;
  }
  // Each frame element is taken only once, and only at its depth under the one before it, so a
  // second Body or return is ignored.
  if (depth == kBodyDepth && name == "Body" && !body_) {
    body_ = in_body_ = true;
  } else if (depth == kResponseDepth && in_body_) {
    // Only the body's first Fault is kept. The first non-Fault element decides the response, so an
    // unexpected first element leaves response_ false.
    if (name == "Fault" && !fault_.first_child()) {
      fault_depth_ = depth;
      fault_node_ = fault_.append_child("Fault");
    } else if (!response_seen_) {
      response_seen_ = true;
      response_ = in_response_ = name == "DiscoverResponse" || name == "ExecuteResponse";
    }
  } else if (depth == kReturnDepth && in_response_ && name == "return" && !return_) {
    return_ = in_return_ = true;
  } else if (depth == kRootDepth && in_return_ && name == "root" && !root_) {
    root_ = in_root_ = true;
  } else if (depth > kRootDepth && in_root_) {
    // The depth passed on counts from the root's children: envelope depth 5 becomes 0.
    StartInRoot(name, attributes, depth - kRootDepth - 1);
  }
}

void XmlaAnswerReader::StartInRoot(std::string_view name, const XmlAttributes& attributes,
                                   int depth) {
  if (depth == 0 && name == "Exception")
    exception_ = true;
  if (depth == 0 && name == "Messages" && !messages_seen_)
    messages_seen_ = in_messages_ = true;
  // A new Error drops the last description. Its Description attribute, when present, gives the
  // text; otherwise a Description child is read below.
  if (depth == 1 && in_messages_ && name == "Error") {
    error_description_.reset();
    if (const char* description = attributes.Find("Description"))
      error_description_ = description;
  }
  // An unset optional means no attribute gave text, and only then is the child element's text
  // collected.
  if (depth == 2 && in_messages_ && name == "Description" && !error_description_) {
    error_description_ = std::string();
    in_description_ = true;
  }
  // Once the content reader has raised it gets nothing more, yet Messages are still followed
  // above.
  if (content_error_)
    return;
  try {
    content_.StartElement(name, attributes, depth);
  } catch (const adomd::ProviderError&) {
    content_error_ = std::current_exception();
  }
}

void XmlaAnswerReader::EndElement(std::string_view) {
  const int depth = --depth_;
  if (!envelope_)
    return;
  // Closing the Fault element itself ends copying; every other close moves fault_node_ back to its
  // parent.
  if (fault_depth_ >= 0) {
    if (depth == fault_depth_)
      fault_depth_ = -1;
    else
      fault_node_ = fault_node_.parent();
    return;
  }
  if (depth > kRootDepth && in_root_) {
    const int inner = depth - kRootDepth - 1;
    if (inner == 2)
      in_description_ = false;
    // On closing an Error (inner depth 1), a non-empty description is added to messages_, one per
    // line.
    if (inner == 1 && in_messages_ && error_description_ && !error_description_->empty())
      messages_ += (messages_.empty() ? "" : "\n") + *error_description_;
    if (inner == 0)
      in_messages_ = false;
    if (!content_error_) {
      try {
        content_.EndElement(inner);
      } catch (const adomd::ProviderError&) {
        content_error_ = std::current_exception();
      }
    }
    return;
  }
  // A closing frame element clears only its in_ flag; its seen flag stays set, so a repeat of it
  // is still refused.
  if (depth == kRootDepth)
    in_root_ = false;
  else if (depth == kReturnDepth)
    in_return_ = false;
  else if (depth == kResponseDepth)
    in_response_ = false;
  else if (depth == kBodyDepth)
    in_body_ = false;
}

void XmlaAnswerReader::Text(std::string_view text) {
  if (fault_depth_ >= 0) {
    fault_node_.append_child(pugi::node_pcdata).set_value(std::string(text).c_str());
    return;
  }
  // depth_ counts open elements, so inside a child of the root it is 6 and the content depth is 6
  // - 4 - 2 = 0; text directly in the root or above it is dropped.
  if (!in_root_ || depth_ <= kRootDepth + 1)
    return;
  if (in_description_)
    error_description_->append(text);
  if (content_error_)
    return;
  try {
    content_.Text(text, depth_ - kRootDepth - 2);
  } catch (const adomd::ProviderError&) {
    content_error_ = std::current_exception();
  }
}

void XmlaAnswerReader::Finish() {
  // The XML itself is checked first, so an empty or cut-short answer is reported before any frame
  // check.
  reader_.Finish();
  const std::string subject = "The server's answer";
  if (!envelope_)
    throw adomd::ProviderError(subject + " is not a SOAP envelope.");
  if (!body_)
    throw adomd::ProviderError(subject + " has no SOAP body.");
  // A fault is checked before the response, since a body that faults has no response element.
  if (const pugi::xml_node fault = fault_.first_child())
    throw adomd::ProviderError(FaultMessage(fault));
  if (!response_)
    throw adomd::ProviderError(subject + " is not an XMLA response.");
  if (!return_)
    throw adomd::ProviderError(subject + " has no return element.");
  if (!root_)
    throw adomd::ProviderError(subject + " has no result root.");
  if (exception_)
    throw adomd::ProviderError(messages_.empty() ? "The server reported an error without a message."
                                                 : messages_);
  // A content error is raised only after the fault and exception checks, and content_.Finish runs
  // only when there was none.
  if (content_error_)
    std::rethrow_exception(content_error_);
  content_.Finish();
}

}  // namespace xmla

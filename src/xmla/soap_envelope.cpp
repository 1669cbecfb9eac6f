/*
 * Writes and reads SOAP 1.1 envelopes with pugixml. WriteSoapFault builds a whole fault document
 * on top of StartEnvelope. ReadSoapBody and SoapFaultText parse an envelope and use FaultMessage
 * on a Fault. FaultMessage joins the faultstring with text from a detail written in either of two
 * layouts. Where ReadSoapBody raises ProviderError, SoapFaultText returns nothing.
 */
#include "xmla/soap_envelope.h"

#include "adomd/provider_error.h"
#include "xmla/xml_tools.h"
#include "xmla/xmla_namespaces.h"

namespace xmla {

pugi::xml_node StartEnvelope(pugi::xml_document& document) {
  // Appended first, so the saved text opens with the declaration.
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  pugi::xml_node envelope = document.append_child("SOAP-ENV:Envelope");
  envelope.append_attribute("xmlns:SOAP-ENV") = kSoapEnvelopeNs;
  return envelope.append_child("SOAP-ENV:Body");
}

std::string WriteSoapFault(const std::string& code, const std::string& text) {
  pugi::xml_document document;
  pugi::xml_node fault = StartEnvelope(document).append_child("SOAP-ENV:Fault");
  fault.append_child("faultcode").text() = ("SOAP-ENV:" + code).c_str();
  fault.append_child("faultstring").text() = text.c_str();
  pugi::xml_node error = fault.append_child("detail").append_child("Error");
  error.append_attribute("xmlns") = kExceptionNs;
  // "Client" gives 400 and any other code gives 500. The same text goes into both faultstring and
  // Description.
  error.append_attribute("ErrorCode") = code == "Client" ? "400" : "500";
  error.append_attribute("Description") = text.c_str();
  error.append_attribute("Source") = "hexvane-server";
  return SaveDocument(document);
}

namespace {

// The text of a detail's first Error, written as attributes or as child elements.
std::string DetailDescription(const pugi::xml_node& fault) {
  const pugi::xml_node detail = ChildNamed(fault, "detail");
  for (pugi::xml_node child = detail.first_child(); child; child = child.next_sibling()) {
    // The Error may be the detail's child itself or one level below it. Errors without a
    // Description are skipped, and the first one found wins.
    const pugi::xml_node error = LocalName(child) == "Error" ? child : ChildNamed(child, "Error");
    if (!error)
      continue;
    if (const auto attribute = AttributeNamed(error, "Description"))
      return attribute.value();
    if (const auto element = ChildNamed(error, "Description"))
      return TextOf(element);
  }
  return {};
}

// The reason a Mondrian-style detail gives (error/desc); its faultstring only names the kind
// of request that failed.
std::string DetailReason(const pugi::xml_node& fault) {
  for (const pugi::xml_node& error : ChildrenNamed(ChildNamed(fault, "detail"), "error"))
    if (const pugi::xml_node desc = ChildNamed(error, "desc"))
      return TextOf(desc);
  return {};
}

}  // namespace

std::string FaultMessage(const pugi::xml_node& fault) {
  // A faultstring "Execute failed" with desc "Cube X not found" becomes "Execute failed: Cube X
  // not found". The reason is not added when the faultstring already contains it, and a
  // faultstring of only whitespace is replaced by the detail's Description.
  std::string message = TextOf(ChildNamed(fault, "faultstring"));
  if (message.find_first_not_of(" \t\r\n") == std::string::npos)
    message = DetailDescription(fault);
  else if (const std::string reason = DetailReason(fault);
           !reason.empty() && message.find(reason) == std::string::npos)
    message += ": " + reason;
  // This is the last resort, e.g. "The server reported a fault (SOAP-ENV:Server).".
  if (message.empty())
    message = "The server reported a fault (" + TextOf(ChildNamed(fault, "faultcode")) + ").";
  return message;
}

std::optional<std::string> SoapFaultText(const std::string& text) {
  pugi::xml_document document;
  // Text that does not parse returns nothing instead of raising.
  if (!document.load_buffer(text.data(), text.size()))
    return std::nullopt;
  const pugi::xml_node envelope = document.document_element();
  if (LocalName(envelope) != "Envelope")
    return std::nullopt;
  const pugi::xml_node fault = ChildNamed(ChildNamed(envelope, "Body"), "Fault");
  if (!fault)
    return std::nullopt;
  return FaultMessage(fault);
}

pugi::xml_node ReadSoapBody(pugi::xml_document& document, const std::string& text,
                            const std::string& subject) {
  ParseDocument(document, text, subject);
  const pugi::xml_node envelope = document.document_element();
  if (LocalName(envelope) != "Envelope")
    throw adomd::ProviderError(subject + " is not a SOAP envelope.");
  const pugi::xml_node body = ChildNamed(envelope, "Body");
  if (!body)
    throw adomd::ProviderError(subject + " has no SOAP body.");
  // A fault is raised rather than returned, so any Body handed back never holds one.
  if (const pugi::xml_node fault = ChildNamed(body, "Fault"))
    throw adomd::ProviderError(FaultMessage(fault));
  return body;
}

}  // namespace xmla

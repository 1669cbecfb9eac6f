/*
 * Each reader helper feeds a whole answer to an XmlaAnswerReader in one Feed and one Finish, then
 * takes what the content reader built. AnswerRoot parses into the caller's document and returns
 * the first root element under the return element of a child of the SOAP Body.
 */
#include "answer_text.h"

#include "xmla/md_data_set_reader.h"
#include "xmla/rowset_reader.h"
#include "xmla/xml_tools.h"
#include "xmla/xmla_answer_reader.h"

namespace xmla {

namespace {

void ReadWhole(std::string_view text, AnswerContentReader& content) {
  XmlaAnswerReader answer(content);
  answer.Feed(text);
  answer.Finish();
}

}  // namespace

MdDataSet ReadMdAnswer(std::string_view text) {
  MdDataSetReader reader;
  ReadWhole(text, reader);
  return reader.Take();
}

TabularRowset ReadRowsetAnswer(std::string_view text) {
  RowsetReader reader;
  ReadWhole(text, reader);
  return reader.Take();
}

// The document must outlive the returned node, which points into it.
pugi::xml_node AnswerRoot(pugi::xml_document& document, const std::string& text) {
  document.load_buffer(text.data(), text.size());
  const pugi::xml_node body = ChildNamed(document.document_element(), "Body");
  for (pugi::xml_node response = body.first_child(); response; response = response.next_sibling())
    if (const pugi::xml_node root = ChildNamed(ChildNamed(response, "return"), "root"))
      return root;
  return {};
}

}  // namespace xmla

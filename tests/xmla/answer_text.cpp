#include "answer_text.h"

#include <algorithm>

#include "xmla/md_data_set_reader.h"
#include "xmla/rowset_reader.h"
#include "xmla/xml_tools.h"

namespace xmla {

void ReadAnswerText(std::string_view text, AnswerContentReader& content, size_t piece_size) {
  XmlaAnswerReader answer(content);
  for (size_t at = 0; at < text.size(); at += std::min(piece_size, text.size() - at))
    answer.Feed(text.substr(at, piece_size));
  answer.Finish();
}

MdDataSet ReadMdAnswer(std::string_view text, size_t piece_size) {
  MdDataSetReader reader;
  ReadAnswerText(text, reader, piece_size);
  return reader.Take();
}

TabularRowset ReadRowsetAnswer(std::string_view text, size_t piece_size) {
  RowsetReader reader;
  ReadAnswerText(text, reader, piece_size);
  return reader.Take();
}

pugi::xml_node AnswerRoot(pugi::xml_document& document, const std::string& text) {
  document.load_buffer(text.data(), text.size());
  const pugi::xml_node body = ChildNamed(document.document_element(), "Body");
  for (pugi::xml_node response = body.first_child(); response; response = response.next_sibling())
    if (const pugi::xml_node root = ChildNamed(ChildNamed(response, "return"), "root"))
      return root;
  return {};
}

}  // namespace xmla

/*
 * Text helpers shared by the builder files. They read or form entry strings and search, delete
 * from and join plain string vectors, keeping no state of their own.
 */
#include "query/mdx_entry.h"

#include "base/unique_name.h"

#include <algorithm>

std::string PrefixOf(const std::string& entry) {
  const size_t open = entry.find('[');
  // When no "[" is found, or the bracket end comes back as npos, the whole entry is returned.
  const size_t end = open == std::string::npos ? open : base::BracketedNameEnd(entry, open);
  return end == std::string::npos ? entry : entry.substr(0, end);
}

std::string MeasureEntry(const std::string& member_name) {
  return "[Measures].[" + member_name + "]";
}

std::string EscapeQuotes(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    escaped += c;
    if (c == '\'')
      escaped += c;
  }
  return escaped;
}

bool Contains(const TEntryList& list, const std::string& entry) {
  return std::find(list.begin(), list.end(), entry) != list.end();
}

bool RemoveAll(TEntryList& list, const std::string& entry) {
  // std::erase removes every equal entry, so duplicates all go at once.
  return std::erase(list, entry) > 0;
}

std::string Join(const TEntryList& list, const std::string& separator) {
  std::string text;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0)
      text += separator;
    text += list[i];
  }
  return text;
}

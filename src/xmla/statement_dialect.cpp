/*
 * Rewrites ".members(N)" as ".Members.Item(N)" in one left-to-right scan. Bracketed names, quoted
 * strings and comments are copied whole through SkipQuoted, so nothing inside them is rewritten.
 * For example, "[Measures].members( 0 )" becomes "[Measures].Members.Item(0)".
 */
#include "xmla/statement_dialect.h"

#include <cctype>
#include <string_view>

namespace xmla {

namespace {

bool StartsWithWord(std::string_view text, size_t at, std::string_view word) {
  // at must not pass text.size(). Only the text is lowered, so word has to be written in
  // lowercase.
  if (text.size() - at < word.size())
    return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i])
      return false;
  return true;
}

// The end of the bracketed name, string or comment starting at i; i itself otherwise.
size_t SkipQuoted(std::string_view text, size_t i) {
  const auto until = [&](std::string_view end, size_t from) {
    const size_t found = text.find(end, from);
    return found == std::string_view::npos ? text.size() : found + end.size();
  };
  // An opening mark with no closing one runs to the end of the text.
  const char c = text[i];
  if (c == '[') {
    for (size_t j = i + 1; j < text.size(); ++j) {
      if (text[j] != ']')
        continue;
      // In "[a]]b]" the "]]" is skipped and the name ends after the last "]".
      if (j + 1 < text.size() && text[j + 1] == ']') {
        ++j;  // "]]" stands for "]"
        continue;
      }
      return j + 1;
    }
    return text.size();
  }
  // A string ends at the next matching quote; doubled quotes get no special treatment.
  if (c == '"' || c == '\'')
    return until(std::string_view(&text[i], 1), i + 1);
  // A line comment runs through its newline, and to the end when none follows.
  if (text.substr(i, 2) == "//" || text.substr(i, 2) == "--")
    return until("\n", i);
  if (text.substr(i, 2) == "/*")
    return until("*/", i + 2);
  return i;
}

}  // namespace

std::string InStandardMdx(const std::string& statement) {
  const std::string_view text = statement;
  std::string result;
  size_t i = 0;
  while (i < text.size()) {
    if (const size_t end = SkipQuoted(text, i); end != i) {
      result.append(text.substr(i, end - i));
      i = end;
      continue;
    }
    // ".members(" then digits then ")": the member at that position.
    if (text[i] == '.' && StartsWithWord(text, i + 1, "members")) {
      // 7 is the length of "members". The match ignores case, so ".Members(2)" is rewritten too.
      size_t j = i + 1 + 7;
      while (j < text.size() && std::isspace(static_cast<unsigned char>(text[j])))
        ++j;
      if (j < text.size() && text[j] == '(') {
        size_t k = j + 1;
        while (k < text.size() && std::isspace(static_cast<unsigned char>(text[k])))
          ++k;
        const size_t digits = k;
        while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])))
          ++k;
        const std::string_view number = text.substr(digits, k - digits);
        while (k < text.size() && std::isspace(static_cast<unsigned char>(text[k])))
          ++k;
        // With no digits or no ")" nothing is rewritten: the "." is copied and scanning goes on,
        // so ".members(x)" stays as it is.
        if (!number.empty() && k < text.size() && text[k] == ')') {
          result += ".Members.Item(";
          result.append(number);
          result += ")";
          i = k + 1;
          continue;
        }
      }
    }
    result += text[i++];
  }
  return result;
}

}  // namespace xmla

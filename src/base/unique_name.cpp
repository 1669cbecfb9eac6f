/*
 * Parses and builds unique names made of bracketed parts joined by dots, such as "[A].[B]", where
 * a "]" inside a part is doubled. ReadBracketedName unescapes one part and finds its closing
 * bracket. The other functions walk the text from the left with it, since only reading forward
 * tells an escaped "]]" from a closing "]".
 */
#include "base/unique_name.h"

namespace base {

namespace {

// The name between the brackets opening at open, "]]" read as "]"; end is set just past the
// closing "]", or to npos when there is none.
std::string ReadBracketedName(std::string_view text, size_t open, size_t& end) {
  std::string name;
  for (size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] != ']') {
      name += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == ']') {
      name += ']';
      ++i;
      continue;
    }
    end = i + 1;
    return name;
  }
  end = std::string_view::npos;
  return name;
}

}  // namespace

// For "a]b" this gives "[a]]b]".
std::string QuoteName(std::string_view name) {
  std::string quoted = "[";
  for (char c : name) {
    quoted += c;
    if (c == ']') quoted += ']';
  }
  return quoted + "]";
}

// "[A].[B]" gives {"A", "B"}. Empty text, text not starting with "[", an unclosed part, a trailing
// "." or anything but "." after a part gives nothing.
std::optional<std::vector<std::string>> SplitUniqueName(std::string_view unique_name) {
  std::vector<std::string> names;
  size_t i = 0;
  while (true) {
    if (i >= unique_name.size() || unique_name[i] != '[') return std::nullopt;
    size_t end = 0;
    std::string name = ReadBracketedName(unique_name, i, end);
    if (end == std::string_view::npos) return std::nullopt;
    names.push_back(std::move(name));
    if (end == unique_name.size()) return names;
    if (unique_name[end] != '.') return std::nullopt;
    i = end + 1;
  }
}

// Returns npos when the part never closes.
size_t BracketedNameEnd(std::string_view text, size_t open) {
  size_t end = 0;
  ReadBracketedName(text, open, end);
  return end;
}

// LeadingParts("[A].[B].[C]", 2) gives "[A].[B]". Text before the first "[" is dropped, and with
// fewer parts than count it returns as many as there are.
std::string LeadingParts(std::string_view unique_name, size_t count) {
  const size_t open = unique_name.find('[');
  if (open == std::string_view::npos || count == 0) return {};
  size_t end = BracketedNameEnd(unique_name, open);
  if (end == std::string_view::npos) return {};
  for (size_t parts = 1; parts < count; ++parts) {
    // Only a "." directly followed by "[" continues, so a key part "&[...]" ends the run.
    if (end + 1 >= unique_name.size() || unique_name[end] != '.' || unique_name[end + 1] != '[')
      break;
    const size_t next = BracketedNameEnd(unique_name, end + 1);
    if (next == std::string_view::npos) break;
    end = next;
  }
  return std::string(unique_name.substr(open, end - open));
}

// An unclosed first part gives an empty string.
std::string FirstName(std::string_view unique_name) {
  const size_t open = unique_name.find('[');
  if (open == std::string_view::npos) return {};
  size_t end = 0;
  std::string name = ReadBracketedName(unique_name, open, end);
  return end == std::string_view::npos ? std::string() : name;
}

std::string LastName(std::string_view unique_name) {
  // Read the bracketed parts from the left: only then does "]]" read unambiguously.
  std::string last;
  bool bracketed = false;
  size_t i = 0;
  while (i < unique_name.size()) {
    if (unique_name[i] != '[') {
      ++i;
      continue;
    }
    bracketed = true;
    size_t end = 0;
    last = ReadBracketedName(unique_name, i, end);
    if (end == std::string_view::npos) break;
    i = end;
  }
  // An unclosed last part leaves last holding the text after its "[".
  if (bracketed) return last;
  // With no brackets at all, "A.B.C" gives "C" and "ABC" gives itself.
  const size_t dot = unique_name.rfind('.');
  return std::string(dot == std::string_view::npos ? unique_name : unique_name.substr(dot + 1));
}

// "[A].[B].&[3]" sets last_part to the "&" at 8; the result drops it and the dot before it, giving
// "[A].[B]".
std::string WithoutLastPart(std::string_view unique_name) {
  size_t last_part = std::string_view::npos;
  size_t i = 0;
  while (i < unique_name.size()) {
    if (unique_name[i] != '[') {
      ++i;
      continue;
    }
    // A key part "&[...]" starts at its "&".
    if (i > 0) last_part = unique_name[i - 1] == '&' ? i - 1 : i;
    const size_t end = BracketedNameEnd(unique_name, i);
    if (end == std::string_view::npos) break;
    i = end;
  }
  // A part at index 0 never sets last_part, so one part such as "[A]" or "&[A]" comes back
  // unchanged.
  if (last_part == std::string_view::npos || last_part < 2) return std::string(unique_name);
  return std::string(unique_name.substr(0, last_part - 1));
}

}  // namespace base

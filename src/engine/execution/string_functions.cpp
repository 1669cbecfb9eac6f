// The functions over text: lengths and parts of strings, case, search, conversions and the
// text of members and sets.
#include "base/text.h"
#include "engine/execution/evaluation_error.h"
#include "engine/execution/expression_evaluator.h"
#include "engine/execution/function_arguments.h"
#include "engine/execution/scalar_operations.h"
#include "engine/mdx/format_string.h"

namespace engine {

using mdx::FunctionId;

namespace {

// Where each character of a UTF-8 text starts, and the text's end last: lengths and places
// count characters, not bytes. A byte that starts no valid sequence counts as one character.
std::vector<size_t> CharacterStarts(const std::string& text) {
  // The lead byte of a two-, three- or four-byte UTF-8 form sets the expected length. A sequence
  // cut short by the end, or by a byte that is not a continuation byte, falls back to one
  // character. For "aé", stored in 3 bytes, the starts are {0, 1, 3}: two characters, then the
  // end.
  std::vector<size_t> starts;
  size_t i = 0;
  while (i < text.size()) {
    starts.push_back(i);
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 1;
    if (lead >= 0xC0 && lead < 0xE0)
      length = 2;
    else if (lead >= 0xE0 && lead < 0xF0)
      length = 3;
    else if (lead >= 0xF0 && lead < 0xF8)
      length = 4;
    for (size_t k = 1; k < length; ++k)
      if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        length = 1;
        break;
      }
    i += length;
  }
  starts.push_back(text.size());
  return starts;
}

// The characters from `first` (0-based), at most `count` of them.
std::string Characters(const std::string& text, size_t first, size_t count) {
  // Both numbers are clamped, so a start or count past the end gives what is there or the empty
  // text: with 5 characters, first 7 becomes 5 and count becomes 0.
  const std::vector<size_t> starts = CharacterStarts(text);
  const size_t length = starts.size() - 1;
  first = std::min(first, length);
  count = std::min(count, length - first);
  return text.substr(starts[first], starts[first + count] - starts[first]);
}

}  // namespace

// Works out each argument only when its case asks for it, and returns nullopt for any function id
// it does not list.
std::optional<QueryValue> ExpressionEvaluator::StringFunction(const mdx::FunctionCall& call,
                                                              const Tuple& coordinate) {
  const auto& args = call.arguments;
  const std::string place_text = FunctionPlace(call);
  const char* place = place_text.c_str();
  auto text_argument = [&](size_t i) { return TextOf(EvaluateScalar(*args[i], coordinate)); };
  // A count of characters: a whole number, 0 or more.
  auto length_argument = [&](size_t i) -> size_t {
    const int64_t n = WholeNumber(EvaluateNumber(*args[i], coordinate, place), place);
    if (n < 0)
      throw EvaluationError(place_text + " needs a length of 0 or more, but was given " +
                            std::to_string(n) + ".");
    return static_cast<size_t>(n);
  };
  // A place in a text: a whole number from 1.
  auto start_argument = [&](size_t i) -> size_t {
    const int64_t n = WholeNumber(EvaluateNumber(*args[i], coordinate, place), place);
    if (n < 1)
      throw EvaluationError(place_text + " needs a start of 1 or more, but was given " +
                            std::to_string(n) + ".");
    return static_cast<size_t>(n);
  };

  switch (call.Id()) {
    case FunctionId::kLen:
      // The character count is the number of starts, less the entry for the end.
      return Scalar::Number(static_cast<double>(CharacterStarts(text_argument(0)).size() - 1));
    case FunctionId::kLeft: {
      const std::string text = text_argument(0);
      return Scalar::String(Characters(text, 0, length_argument(1)));
    }
    case FunctionId::kRight: {
      // The count is capped at the length first, so length - count cannot wrap below zero:
      // "abcdef" with 2 starts at character 4 and gives "ef".
      const std::string text = text_argument(0);
      const size_t length = CharacterStarts(text).size() - 1;
      const size_t count = std::min(length_argument(1), length);
      return Scalar::String(Characters(text, length - count, count));
    }
    case FunctionId::kMid: {
      const std::string text = text_argument(0);
      const size_t start = start_argument(1);
      // Without a count, the byte size is passed; it is never less than the character count, so
      // Characters takes the rest of the text.
      const size_t count = args.size() > 2 ? length_argument(2) : text.size();
      return Scalar::String(Characters(text, start - 1, count));
    }
    case FunctionId::kUCase:
    case FunctionId::kLCase: {
      // Letters A to Z only: other scripts pass unchanged.
      const std::string text = text_argument(0);
      return Scalar::String(call.Id() == FunctionId::kUCase ? base::UpperCase(text)
                                                            : base::LowerCase(text));
    }
    case FunctionId::kInStr: {
      // InStr([start,] text, sought): the place of the first occurrence from start, 0 for none.
      const bool with_start = args.size() > 2;
      // With three arguments the first is the start, and the text and the sought text each move
      // one place right.
      const size_t start = with_start ? start_argument(0) : 1;
      const std::string text = text_argument(with_start ? 1 : 0);
      const std::string sought = text_argument(with_start ? 2 : 1);
      const std::vector<size_t> starts = CharacterStarts(text);
      const size_t length = starts.size() - 1;
      // An empty sought text is found at the start itself, as long as the start is no more than
      // one past the last character.
      if (sought.empty())
        return Scalar::Number(start <= length + 1 ? static_cast<double>(start) : 0);
      // Matches are tried only where a character starts, comparing bytes, and the answer is that
      // character's 1-based place. In "héllo" the sought "l" is found at byte 3, character index
      // 2, so 3 is returned. A start past the length runs no comparison and gives 0.
      for (size_t c = start - 1; c < length; ++c)
        if (text.compare(starts[c], sought.size(), sought) == 0)
          return Scalar::Number(static_cast<double>(c + 1));
      return Scalar::Number(0);
    }
    case FunctionId::kFormat: {
      const Scalar value = EvaluateScalar(*args[0], coordinate);
      // Only numbers go through the format string; other values come back as their text,
      // unformatted.
      if (value.kind != Scalar::Kind::kNumber)
        return Scalar::String(TextOf(value));
      const std::string format = args.size() > 1 ? text_argument(1) : std::string();
      return Scalar::String(mdx::FormatString(format).Format(value.number));
    }
    case FunctionId::kCStr:
      return Scalar::String(text_argument(0));
    case FunctionId::kCDbl:
      return Scalar::Number(NumberOf(EvaluateScalar(*args[0], coordinate), place));
    case FunctionId::kMemberToStr:
      return Scalar::String(UniqueNameOf(EvaluateMember(*args[0], coordinate, place)));
    case FunctionId::kSetToStr: {
      // text.size() > 1 tells whether a tuple was already written after the brace. A one-member
      // tuple is written bare and any other in parentheses, as in {[A], ([B], [C])}; an empty set
      // gives {}.
      std::string text = "{";
      for (const Tuple& tuple : EvaluateSet(*args[0], coordinate, place)) {
        if (text.size() > 1)
          text += ", ";
        if (tuple.size() != 1)
          text += "(";
        for (size_t i = 0; i < tuple.size(); ++i)
          text += (i ? ", " : "") + UniqueNameOf(tuple[i]);
        if (tuple.size() != 1)
          text += ")";
      }
      return Scalar::String(text + "}");
    }
    default:
      return std::nullopt;
  }
}

}  // namespace engine

#include "engine/execution/function_arguments.h"

namespace engine {

std::optional<std::string> FlagOf(const mdx::Expression& argument) {
  const auto* identifier = argument.As<mdx::Identifier>();
  if (!identifier || identifier->parts.size() != 1 ||
      identifier->parts[0].style != mdx::NamePart::Style::kBare)
    return std::nullopt;
  std::string flag = identifier->parts[0].name;
  for (char& c : flag)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return flag;
}

std::string FunctionPlace(const mdx::FunctionCall& call) {
  return "The function " + std::string(call.function->name);
}

}  // namespace engine

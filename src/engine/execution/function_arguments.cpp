/*
 * Helpers for function arguments: reading a flag argument as an upper-cased, single-part bare
 * identifier, and building the message prefix that names the called function.
 */
#include "engine/execution/function_arguments.h"

#include "base/text.h"

namespace engine {

std::optional<std::string> FlagOf(const mdx::Expression& argument) {
  const auto* identifier = argument.As<mdx::Identifier>();
  if (!identifier || identifier->parts.size() != 1 ||
      identifier->parts[0].style != mdx::NamePart::Style::kBare)
    return std::nullopt;
  return base::UpperCase(identifier->parts[0].name);
}

std::string FunctionPlace(const mdx::FunctionCall& call) {
  return "The function " + std::string(call.function->name);
}

}  // namespace engine

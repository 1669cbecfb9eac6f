/*
 * Parses an HTTP Basic Authorization header. The scheme is matched without regard to case and
 * trailing white space is dropped. The rest is decoded from base64 and split at its first colon,
 * so a password may itself contain colons.
 */
#include "xmla/server/basic_credentials.h"

#include <strings.h>

#include <cctype>

namespace xmla {

namespace {

int Base64Digit(char c) {
  if (c >= 'A' && c <= 'Z')
    return c - 'A';
  if (c >= 'a' && c <= 'z')
    return c - 'a' + 26;
  if (c >= '0' && c <= '9')
    return c - '0' + 52;
  if (c == '+')
    return 62;
  if (c == '/')
    return 63;
  return -1;
}

// Decodes standard base64 and emits a byte whenever eight bits are held. Padding may only end the
// text, with at most two characters, and only when the length is a multiple of four.
std::optional<std::string> DecodeBase64(const std::string& text) {
  std::string bytes;
  unsigned bits = 0;
  int held = 0;
  size_t padding = 0;
  for (const char c : text) {
    if (c == '=') {
      ++padding;
      continue;
    }
    const int digit = Base64Digit(c);
    if (digit < 0 || padding > 0)
      return std::nullopt;
    bits = (bits << 6) | static_cast<unsigned>(digit);
    held += 6;
    if (held >= 8) {
      held -= 8;
      // After two digits, 12 bits are held: one byte is taken from the top eight, and the
      // remaining 4 bits wait for the next digit.
      bytes += static_cast<char>((bits >> held) & 0xFF);
    }
  }
  if (padding > 2 || (text.size() % 4 != 0 && padding > 0))
    return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<BasicCredentials> ReadBasicCredentials(const char* authorization) {
  if (!authorization || ::strncasecmp(authorization, "Basic ", 6) != 0)
    return std::nullopt;
  std::string encoded(authorization + 6);
  while (!encoded.empty() && std::isspace(static_cast<unsigned char>(encoded.back())))
    encoded.pop_back();
  const std::optional<std::string> decoded = DecodeBase64(encoded);
  if (!decoded)
    return std::nullopt;
  const size_t colon = decoded->find(':');
  if (colon == std::string::npos)
    return std::nullopt;
  return BasicCredentials{decoded->substr(0, colon), decoded->substr(colon + 1)};
}

}  // namespace xmla

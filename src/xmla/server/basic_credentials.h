#pragma once

#include <optional>
#include <string>

namespace xmla {

// The user name and password of an HTTP Basic "Authorization" header, exactly as sent: every
// byte kept, a NUL byte included, so that nothing after one is overlooked.
struct BasicCredentials {
  std::string name;
  std::string password;
};

// Nothing when the header is missing, is not "Basic", or its base64 text is malformed or has
// no colon.
std::optional<BasicCredentials> ReadBasicCredentials(const char* authorization);

}  // namespace xmla

#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xmla {

struct HttpResponse {
  long status = 0;
  // The body, unless it went to a reader as it arrived.
  std::string body;
};

// Takes the body of a successful answer (HTTP status 200) a piece at a time, as it arrives;
// what it raises ends the request and reaches the caller.
using BodyReader = std::function<void(std::string_view piece)>;

// POSTs SOAP requests to one endpoint over HTTP or HTTPS, with Basic authentication when a
// user name is given and a time-out on every request. Over HTTPS the server's certificate and
// host name are always checked, against the system's certificate authorities and those of an
// optional file of trusted certificates (a company's own authority, say). Transport failures
// raise ProviderError with a text that says what went wrong and what to do; any HTTP status is
// returned. Safe to use from several threads: each request takes an idle handle (keeping its
// connection open for the next request) or makes a new one.
class HttpClient {
 public:
  // An answer larger than this is refused, even when it is read as it arrives.
  static constexpr size_t kMaxResponseBytes = size_t{512} << 20;

  // trusted_certificates: a PEM file of certificate authorities trusted besides the system's,
  // or empty. Raises ProviderError when that file cannot be read or holds no certificate.
  HttpClient(std::string url, std::string user_name, std::string password,
             std::chrono::seconds timeout, std::chrono::seconds connect_timeout,
             const std::string& trusted_certificates = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // read_body, when given, takes the body of a successful answer as it arrives, so that it is
  // never held whole; other answers (faults, errors) are returned whole. cancelled, when
  // given, is asked while the request waits: a reason ends the request at once (closing its
  // connection) and is raised as the ProviderError's text.
  HttpResponse Post(const std::string& soap_action, const std::string& body,
                    const BodyReader& read_body = {},
                    const std::function<std::optional<std::string>()>& cancelled = {});
  const std::string& Url() const { return url_; }
  std::chrono::seconds Timeout() const { return timeout_; }

 private:
  struct Handle;
  std::unique_ptr<Handle> TakeHandle();
  void ReturnHandle(std::unique_ptr<Handle> handle);

  std::string url_;
  std::string user_name_;
  std::string password_;
  std::chrono::seconds timeout_;
  std::chrono::seconds connect_timeout_;
  // The PEM text of every trusted authority when a file of trusted certificates was given;
  // empty: libcurl's own store of the system's authorities.
  std::string trusted_authorities_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Handle>> idle_;
};

}  // namespace xmla

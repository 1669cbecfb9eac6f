/*
 * Sends SOAP POST requests through libcurl easy handles that a mutex-guarded list pools, taking
 * one for each request and returning it afterwards whatever the outcome. Post resets the handle
 * and sets headers, time-outs, certificate checks and optional Basic credentials. OnData then
 * streams the answer into the caller's BodyReader or into a string, while OnProgress polls the
 * cancellation function. After the transfer Post reads the OS error, certificate result, connect
 * time and status from the handle, rethrows what the reader raised, and turns each libcurl failure
 * into a ProviderError text. The constructor runs libcurl's global set-up and builds the trusted
 * authority text before any request.
 */
#include "xmla/http_client.h"

#include <curl/curl.h>
#include <openssl/x509_vfy.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "adomd/provider_error.h"

namespace xmla {

namespace {

// curl_global_init must run before any easy handle is made; call_once runs it a single time even
// when several clients are built at once on different threads.
void InitialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Per-transfer state that Post shares with OnData through WRITEDATA; the handle lets the callback
// ask for the status, and read_body may point at an empty reader.
struct Received {
  Received(CURL* handle, const BodyReader* reader) : curl(handle), read_body(reader) {}
  CURL* curl;
  const BodyReader* read_body;
  std::string body;
  size_t bytes = 0;
  bool too_large = false;
  // What the body reader raised; libcurl is C, so it is kept and raised after the transfer.
  std::exception_ptr reader_error;
};

// libcurl write callback. Returning fewer bytes than it was given (here 0) makes curl_easy_perform
// fail with CURLE_WRITE_ERROR, and Post tells the causes apart by too_large and reader_error. The
// running total covers every answer, so a 600 MiB body is refused once its pieces pass 512 MiB,
// whether it goes to the reader or to the string.
size_t OnData(char* data, size_t size, size_t count, void* user) {
  auto* received = static_cast<Received*>(user);
  const size_t bytes = size * count;
  received->bytes += bytes;
  if (received->bytes > HttpClient::kMaxResponseBytes) {
    received->too_large = true;
    return 0;  // makes the transfer fail
  }
  // The status is read anew for each piece; body data comes after the headers that set it.
  long status = 0;
  curl_easy_getinfo(received->curl, CURLINFO_RESPONSE_CODE, &status);
  // Non-200 answers, and requests made without a reader, are collected whole in body so that
  // faults reach the caller complete.
  if (status != 200 || !*received->read_body) {
    received->body.append(data, bytes);
    return bytes;
  }
  // An exception must not unwind through libcurl's C frames, so it is stored and the transfer is
  // aborted by returning 0.
  try {
    (*received->read_body)(std::string_view(data, bytes));
  } catch (...) {
    received->reader_error = std::current_exception();
    return 0;
  }
  return bytes;
}

// Returns nothing when the file cannot be opened or names a directory; the error_code overload
// keeps is_directory from throwing. An empty file gives an empty string.
std::optional<std::string> ReadTextFile(const std::string& path) {
  std::error_code error;
  std::ifstream in(path, std::ios::binary);
  if (!in || std::filesystem::is_directory(path, error))
    return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The system's authorities (the bundle libcurl was built to use) followed by those of the
// file, since libcurl takes one set of authorities per request.
std::string TrustedAuthorities(const std::string& file) {
  const std::optional<std::string> own = ReadTextFile(file);
  if (!own)
    throw adomd::ProviderError("The trusted certificates file \"" + file +
                               "\" cannot be read. Choose the file that holds the certificate "
                               "of your certificate authority.");
  // Only the presence of a PEM header is checked here; whether the certificates parse is left to
  // libcurl at request time.
  if (own->find("-----BEGIN CERTIFICATE-----") == std::string::npos)
    throw adomd::ProviderError("The trusted certificates file \"" + file +
                               "\" holds no certificate. It must hold one or more certificates "
                               "in PEM form, each beginning with -----BEGIN CERTIFICATE-----.");
  // cainfo is the bundle path libcurl was built with and may be null; when it is null or
  // unreadable, the result holds the file's authorities alone.
  const curl_version_info_data* version = curl_version_info(CURLVERSION_NOW);
  const std::optional<std::string> system =
      version && version->cainfo ? ReadTextFile(version->cainfo) : std::nullopt;
  // The newlines keep the end line of one certificate off the begin line of the next text.
  return system.value_or("") + "\n" + *own + "\n";
}

// Falls back to the whole URL when libcurl cannot make the URL handle or parse the URL or its
// host.
std::string HostOf(const std::string& url) {
  CURLU* parts = curl_url();
  std::string host = url;
  char* text = nullptr;
  if (parts && curl_url_set(parts, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(parts, CURLUPART_HOST, &text, 0) == CURLUE_OK) {
    host = text;
    curl_free(text);
  }
  curl_url_cleanup(parts);
  return host;
}

// Example: 1 gives "1 second", 30 gives "30 seconds".
std::string SecondsText(std::chrono::seconds seconds) {
  return std::to_string(seconds.count()) + (seconds.count() == 1 ? " second" : " seconds");
}

// Why the server's certificate was refused, in words that say what to do about it.
std::string CertificateRefusal(const std::string& url, long verify_result,
                               const std::string& detail) {
  const std::string lead = "The secure connection to " + url + " failed: ";
  // verify_result is OpenSSL's chain verification code. The issuer and self-signed cases share one
  // text because each means the chain ends at an authority missing from the trusted set.
  switch (verify_result) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
      return lead + "the server's certificate has expired. Ask the server's administrator to "
                    "renew it, and check that this computer's date and time are right.";
    case X509_V_ERR_CERT_NOT_YET_VALID:
      return lead + "the server's certificate is not valid yet. Check that this computer's date "
                    "and time are right, or ask the server's administrator.";
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
      return lead + "the server's certificate was issued by an authority this computer does "
                    "not trust (" + detail + "). If your organisation has a certificate "
                    "authority of its own, give the file with its certificate as the "
                    "connection's Trusted Certificates; otherwise ask the server's "
                    "administrator.";
    default:
      break;
  }
  // A host name mismatch has no verification code of its own here, so it is recognised by
  // libcurl's error text.
  if (detail.find("host name") != std::string::npos)
    return lead + "the server's certificate is not made out to the host name \"" +
           HostOf(url) + "\". Connect with a host name that the certificate names, or ask the "
                        "server's administrator for a certificate for this one.";
  return lead + detail + ".";
}

}  // namespace

// Sole owner of one easy handle; copying is deleted so the handle is cleaned up exactly once, and
// a failed curl_easy_init raises instead of leaving a null handle.
struct HttpClient::Handle {
  CURL* curl = nullptr;
  Handle() : curl(curl_easy_init()) {
    if (!curl)
      throw adomd::ProviderError("The HTTP library could not start a request.");
  }
  ~Handle() { curl_easy_cleanup(curl); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
};

// TrustedAuthorities raises on an unreadable or certificate-free file, so construction fails
// before any request is made.
HttpClient::HttpClient(std::string url, std::string user_name, std::string password,
                       std::chrono::seconds timeout, std::chrono::seconds connect_timeout,
                       const std::string& trusted_certificates)
    : url_(std::move(url)),
      user_name_(std::move(user_name)),
      password_(std::move(password)),
      timeout_(timeout),
      connect_timeout_(connect_timeout) {
  InitialiseCurlOnce();
  if (!trusted_certificates.empty())
    trusted_authorities_ = TrustedAuthorities(trusted_certificates);
}

HttpClient::~HttpClient() = default;

// The lock covers only the idle list, so a new handle is made outside it. The last returned handle
// is reused first, being the likeliest to have a connection still open.
std::unique_ptr<HttpClient::Handle> HttpClient::TakeHandle() {
  {
    const std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      std::unique_ptr<Handle> handle = std::move(idle_.back());
      idle_.pop_back();
      return handle;
    }
  }
  return std::make_unique<Handle>();
}

void HttpClient::ReturnHandle(std::unique_ptr<Handle> handle) {
  const std::lock_guard lock(mutex_);
  idle_.push_back(std::move(handle));
}

namespace {

// What the progress callback of a cancellable request sees.
struct Cancellation {
  // Points at Post's cancelled function; reason keeps the text it returned so Post can raise it
  // after libcurl aborts.
  const std::function<std::optional<std::string>()>* cancelled;
  std::optional<std::string> reason;
};

// libcurl calls this repeatedly during the transfer; a non-zero return aborts it with
// CURLE_ABORTED_BY_CALLBACK.
int OnProgress(void* state, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* cancellation = static_cast<Cancellation*>(state);
  cancellation->reason = (*cancellation->cancelled)();
  return cancellation->reason ? 1 : 0;
}

}  // namespace

HttpResponse HttpClient::Post(const std::string& soap_action, const std::string& body,
                              const BodyReader& read_body,
                              const std::function<std::optional<std::string>()>& cancelled) {
  std::unique_ptr<Handle> handle = TakeHandle();
  CURL* curl = handle->curl;
  // Clears every option of the previous request, including callback data that pointed at its
  // stack, while the handle's open connections stay for reuse.
  curl_easy_reset(curl);

  Received received(curl, &read_body);
  // Zeroed so that an empty first byte after the transfer means libcurl wrote no message.
  char error_text[CURL_ERROR_SIZE] = {};
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, "Content-Type: text/xml; charset=utf-8");
  headers = curl_slist_append(headers, ("SOAPAction: \"" + soap_action + "\"").c_str());
  headers = curl_slist_append(headers, "Expect:");  // no 100-continue round trip
  // The header list must outlive curl_easy_perform; the unique_ptr frees it on return or throw.
  const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> header_list(
      headers, curl_slist_free_all);

  curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps libcurl from using signals for time-outs, which is needed when several threads run
  // requests.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  // libcurl does not copy POSTFIELDS; body is the caller's string, alive until Post returns.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // An empty string accepts every encoding libcurl supports and decodes it, so OnData and the size
  // limit see decoded bytes.
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(timeout_.count()));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connect_timeout_.count()));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // NOCOPY makes libcurl read trusted_authorities_ in place; the string belongs to the client and
  // is left unchanged after construction.
  curl_blob authorities{trusted_authorities_.data(), trusted_authorities_.size(),
                        CURL_BLOB_NOCOPY};
  if (!trusted_authorities_.empty())
    curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &authorities);
  // An empty user name or one of only blanks and tabs sends no credentials.
  if (user_name_.find_first_not_of(" \t") != std::string::npos) {
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(curl, CURLOPT_USERNAME, user_name_.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password_.c_str());
  }

  Cancellation cancellation{&cancelled, std::nullopt};
  // Without a cancelled function no progress callback is set, and progress stays off after the
  // reset.
  if (cancelled) {
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &cancellation);
  }

  const CURLcode code = curl_easy_perform(curl);
  // Every value is read from the handle before ReturnHandle, since another thread may take the
  // handle right after.
  long os_error = 0;
  curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &os_error);
  long verify_result = X509_V_OK;
  curl_easy_getinfo(curl, CURLINFO_SSL_VERIFYRESULT, &verify_result);
  curl_off_t connected_after = 0;
  curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connected_after);
  HttpResponse response;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  // The handle is reusable whatever happened; a broken connection is not kept by libcurl.
  ReturnHandle(std::move(handle));

  // A reader's exception comes first, ahead of the CURLE_WRITE_ERROR it caused.
  if (received.reader_error)
    std::rethrow_exception(received.reader_error);
  // libcurl's error buffer names the specific failure; the generic code text is used only when it
  // is empty.
  const std::string detail = error_text[0] ? error_text : curl_easy_strerror(code);
  switch (code) {
    case CURLE_OK:
      break;
    case CURLE_ABORTED_BY_CALLBACK:
      throw adomd::ProviderError(cancellation.reason.value_or("The request was cancelled."));
    case CURLE_COULDNT_CONNECT:
      if (os_error == ECONNREFUSED)
        throw adomd::ProviderError("Unable to reach the server at " + url_ +
                                   ": connection refused. Check that the server is running and "
                                   "that the address and port are right.");
      throw adomd::ProviderError("Unable to reach the server at " + url_ + ": " + detail + ".");
    case CURLE_COULDNT_RESOLVE_HOST:
      throw adomd::ProviderError("Unable to reach the server at " + url_ +
                                 ": the host name is not known.");
    case CURLE_OPERATION_TIMEDOUT:
      // A connect time of zero means no connection was made, so the Connect Timeout expired rather
      // than the request time-out.
      if (connected_after == 0)
        throw adomd::ProviderError("Unable to reach the server at " + url_ +
                                   ": no connection within " + SecondsText(connect_timeout_) +
                                   " (the Connect Timeout). Check the address and port, and "
                                   "that no firewall stands in the way.");
      throw adomd::ProviderError("The server at " + url_ + " did not answer within " +
                                 SecondsText(timeout_) + ".");
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_BAD_CONTENT_ENCODING:
      throw adomd::ProviderError("The server's answer was cut short.");
    case CURLE_GOT_NOTHING:
      throw adomd::ProviderError("The server at " + url_ +
                                 " closed the connection without answering.");
    case CURLE_WRITE_ERROR:
      // Only the size limit has its own text; other write errors fall through to the generic
      // cases. Shifting by 20 gives 512 for the limit.
      if (received.too_large)
        throw adomd::ProviderError("The server's answer is larger than " +
                                   std::to_string(kMaxResponseBytes >> 20) + " MiB.");
      [[fallthrough]];
    default:
      if (code == CURLE_PEER_FAILED_VERIFICATION)
        throw adomd::ProviderError(CertificateRefusal(url_, verify_result, detail));
      if (code == CURLE_SSL_CONNECT_ERROR || code == CURLE_SSL_CACERT_BADFILE ||
          code == CURLE_SSL_CERTPROBLEM)
        throw adomd::ProviderError("The secure connection to " + url_ + " failed: " + detail + ".");
      throw adomd::ProviderError("Unable to reach the server at " + url_ + ": " + detail + ".");
  }
  // Empty when a reader took the body of a 200 answer.
  response.body = std::move(received.body);
  return response;
}

}  // namespace xmla

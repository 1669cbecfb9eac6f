/*
 * Serves the XMLA service over HTTP with libmicrohttpd. Start turns the configured address into a
 * socket address, adds the certificate options when TLS is asked for, and starts a daemon that
 * passes the server itself to both OnRequest and OnCompleted. MHD calls OnRequest several times
 * for one request: the first call creates an Exchange and may refuse a too-large Content-Length,
 * the middle calls add body pieces, and the last call checks path, method, credentials and size
 * before it hands the body to the service. Each answer is logged as one line on standard error
 * before it is queued. OnCompleted frees the Exchange, and Stop, which the destructor also runs,
 * shuts the daemon down.
 */
#include "xmla/server/xmla_http_server.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "xmla/soap_envelope.h"

namespace xmla {

namespace {

// The only path answered; OnRequest gives a 404 fault for any other path.
constexpr const char* kServicePath = "/xmla";

// What one request gathers while its body arrives.
struct Exchange {
  // Set when the Exchange is created on the first callback, so the logged time covers both the
  // upload and the handling.
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  std::string body;
  // Once the body would pass max_body_bytes this is set and the body emptied; later pieces are
  // dropped and the last call answers 413.
  bool too_large = false;
};

// Returns "-" when MHD gives no address, as well as for a family that is neither IPv4 nor IPv6,
// because the buffer starts as "-".
std::string ClientAddress(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info =
      MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  if (!info || !info->client_addr)
    return "-";
  char text[INET6_ADDRSTRLEN] = "-";
  const sockaddr* address = info->client_addr;
  if (address->sa_family == AF_INET)
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
  else if (address->sa_family == AF_INET6)
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text,
              sizeof text);
  return text;
}

void LogLine(MHD_Connection* connection, const char* method, const char* url, int status,
             size_t bytes, const Exchange& exchange, const std::string& summary) {
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - exchange.started);
  std::string line = ClientAddress(connection) + " " + method + " " + url + " " +
                     std::to_string(status) + " " + std::to_string(bytes) + " bytes " +
                     std::to_string(elapsed.count()) + " ms";
  if (!summary.empty())
    line += " " + summary;
  // Keeps one line per request even when a fault's text runs over several.
  for (char& c : line)
    if (c == '\n' || c == '\r')
      c = ' ';
  line += "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

MHD_Result Send(MHD_Connection* connection, int status, const std::string& body,
                bool ask_for_credentials = false) {
  // MUST_COPY makes MHD keep its own copy, so the caller's string may go away once Send returns.
  MHD_Response* response = MHD_create_response_from_buffer(
      body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
  if (!response)
    return MHD_NO;
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/xml; charset=utf-8");
  // When credentials are asked for, status is ignored and MHD sends its 401 Basic challenge for
  // the realm "hexvane-server" with this body.
  const MHD_Result result =
      ask_for_credentials
          ? MHD_queue_basic_auth_fail_response(connection, "hexvane-server", response)
          : MHD_queue_response(connection, static_cast<unsigned>(status), response);
  // This drops only our reference; MHD holds the queued response until it is sent.
  MHD_destroy_response(response);
  return result;
}

std::string TooLarge(const XmlaHttpServer::Options& options) {
  return WriteSoapFault("Client", "The request is larger than the " +
                                      std::to_string(options.max_body_bytes) +
                                      " bytes the server accepts.");
}

// A request with no Basic credentials gives a null name and is refused. A missing password is
// checked as an empty one. The password is zeroed before it is freed.
bool SignedIn(MHD_Connection* connection, const UserList& users) {
  char* password = nullptr;
  char* name = MHD_basic_auth_get_username_password(connection, &password);
  const bool accepted = name && users.Accepts(name, password ? password : "");
  if (password) {
    std::memset(password, 0, std::strlen(password));
    MHD_free(password);
  }
  if (name)
    MHD_free(name);
  return accepted;
}

// The first call sees a null *request_state, the middle calls carry body pieces, and the call with
// *upload_data_size at 0 answers.
MHD_Result OnRequest(void* self, MHD_Connection* connection, const char* url, const char* method,
                     const char* /*version*/, const char* upload_data, size_t* upload_data_size,
                     void** request_state) {
  auto* server = static_cast<XmlaHttpServer*>(self);
  const XmlaHttpServer::Options& options = server->GetOptions();
  auto* exchange = static_cast<Exchange*>(*request_state);
  if (!exchange) {
    // MHD holds the exchange until OnCompleted takes it back.
    auto owned = std::make_unique<Exchange>();
    exchange = owned.get();
    *request_state = owned.release();
    const char* length =
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    // strtoull reads a non-numeric header as 0, so such a request passes here and is limited only
    // by counting pieces. With the 1 MiB default, a Content-Length of 2000000 is refused at once.
    if (length && std::strtoull(length, nullptr, 10) > options.max_body_bytes) {
      // Refused before the body is read; the connection closes after the answer.
      const std::string body = TooLarge(options);
      LogLine(connection, method, url, 413, body.size(), *exchange, "fault: request too large");
      return Send(connection, 413, body);
    }
    // Returning without a queued response lets MHD go on to read the body.
    return MHD_YES;
  }
  if (*upload_data_size > 0) {
    // With a limit of 100, 60 bytes held and a piece of 50, 110 > 100: the flag is set and the 60
    // bytes are cleared.
    if (!exchange->too_large &&
        exchange->body.size() + *upload_data_size > options.max_body_bytes) {
      exchange->too_large = true;
      exchange->body.clear();
    }
    if (!exchange->too_large)
      exchange->body.append(upload_data, *upload_data_size);
    *upload_data_size = 0;
    return MHD_YES;
  }

  // The whole request has arrived.
  int status = 200;
  std::string body;
  std::string summary;
  bool ask_for_credentials = false;
  // The checks run as path, then method, then sign-in, then size. So a client that is not signed
  // in and sent too large a body gets 401, not 413.
  if (std::strcmp(url, kServicePath) != 0) {
    status = 404;
    summary = "fault: no service at this path";
    body = WriteSoapFault("Client", std::string("There is no XMLA service at ") + url +
                                        "; the service is at " + kServicePath + ".");
  } else if (std::strcmp(method, MHD_HTTP_METHOD_POST) != 0) {
    status = 405;
    summary = "fault: not a POST";
    body = WriteSoapFault("Client", "The XMLA service answers POST requests only.");
  } else if (options.users && !SignedIn(connection, *options.users)) {
    status = 401;
    ask_for_credentials = true;
    summary = "fault: user name or password refused";
    body = WriteSoapFault("Client", "The server refused the user name or password.");
  } else if (exchange->too_large) {
    status = 413;
    summary = "fault: request too large";
    body = TooLarge(options);
  } else {
    // The status, body and summary are taken over from the service's reply, which already holds
    // any fault.
    XmlaReply reply = server->Service().Handle(exchange->body);
    status = reply.status;
    body = std::move(reply.body);
    summary = std::move(reply.summary);
  }
  LogLine(connection, method, url, status, body.size(), *exchange, summary);
  return Send(connection, status, body, ask_for_credentials);
}

// MHD runs this once per request whatever the termination code, so the Exchange is freed even when
// the client leaves mid-upload.
void OnCompleted(void* /*self*/, MHD_Connection* /*connection*/, void** request_state,
                 MHD_RequestTerminationCode /*code*/) {
  const std::unique_ptr<Exchange> exchange(static_cast<Exchange*>(*request_state));
  *request_state = nullptr;
}

}  // namespace

// The service is held by reference and has to outlive the server.
XmlaHttpServer::XmlaHttpServer(XmlaService& service, Options options)
    : service_(service), options_(std::move(options)) {}

// Stopping here means no callback runs with this object after it is gone.
XmlaHttpServer::~XmlaHttpServer() {
  Stop();
}

void XmlaHttpServer::Start() {
  sockaddr_storage storage{};
  unsigned flags =
      MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_ERROR_LOG;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
  // IPv4 is tried first. "::1" fails that parse, matches IPv6 and sets MHD_USE_IPv6.
  if (inet_pton(AF_INET, options_.address.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(options_.port);
  } else if (inet_pton(AF_INET6, options_.address.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(options_.port);
    flags |= MHD_USE_IPv6;
  } else {
    throw std::runtime_error("\"" + options_.address + "\" is not an IPv4 or IPv6 address.");
  }
  // The certificate options come last: without TLS the list ends before them.
  MHD_OptionItem tls_options[] = {
      {MHD_OPTION_HTTPS_MEM_CERT, 0, const_cast<char*>(options_.tls_certificate.c_str())},
      {MHD_OPTION_HTTPS_MEM_KEY, 0, const_cast<char*>(options_.tls_key.c_str())},
      {MHD_OPTION_END, 0, nullptr}};
  // Giving either certificate or key asks for TLS, and then both are required.
  const bool tls = !options_.tls_certificate.empty() || !options_.tls_key.empty();
  if (tls) {
    if (options_.tls_certificate.empty() || options_.tls_key.empty())
      throw std::runtime_error("HTTPS needs both a certificate and its private key.");
    if (MHD_is_feature_supported(MHD_FEATURE_TLS) != MHD_YES)
      throw std::runtime_error("This build of libmicrohttpd cannot serve HTTPS.");
    flags |= MHD_USE_TLS;
  } else {
    // Putting END in the first slot makes MHD read the array as empty.
    tls_options[0].option = MHD_OPTION_END;
  }
  // Cleared so that a failed start with errno still 0 under TLS is put down to the certificate or
  // key rather than to the socket.
  errno = 0;
  // MHD_OPTION_SOCK_ADDR decides the bind address and port. this reaches OnRequest and OnCompleted
  // as their first argument.
  daemon_ = MHD_start_daemon(
      flags, options_.port, nullptr, nullptr, &OnRequest, this, MHD_OPTION_SOCK_ADDR, &storage,
      MHD_OPTION_NOTIFY_COMPLETED, &OnCompleted, this, MHD_OPTION_CONNECTION_TIMEOUT,
      static_cast<unsigned>(options_.idle_timeout_seconds), MHD_OPTION_CONNECTION_LIMIT,
      static_cast<unsigned>(options_.max_connections), MHD_OPTION_ARRAY, tls_options,
      MHD_OPTION_END);
  if (!daemon_ && tls && errno == 0)
    throw std::runtime_error("Unable to serve HTTPS: the certificate or the private key is not "
                             "valid PEM, or the key does not belong to the certificate.");
  if (!daemon_)
    throw std::runtime_error("Unable to listen on " + options_.address + ":" +
                             std::to_string(options_.port) + ": " + std::strerror(errno) + ".");
  // With port 0 the system picks the port; reading it back lets Port() report it.
  const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
  port_ = info ? info->port : options_.port;
}

// Clearing daemon_ makes a second Stop, or the destructor after Stop, do nothing.
void XmlaHttpServer::Stop() {
  if (daemon_)
    MHD_stop_daemon(daemon_);
  daemon_ = nullptr;
}

}  // namespace xmla

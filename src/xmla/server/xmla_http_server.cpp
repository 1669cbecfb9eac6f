#include "xmla/server/xmla_http_server.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

#include "xmla/server/basic_credentials.h"
#include "xmla/soap_envelope.h"

namespace xmla {

namespace {

constexpr const char* kServicePath = "/xmla";
constexpr const char* kNoCredentials = "no credentials";

// What one request gathers while its body arrives.
struct Exchange {
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  std::string body;
  bool too_large = false;
};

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
  MHD_Response* response = MHD_create_response_from_buffer(
      body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
  if (!response)
    return MHD_NO;
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/xml; charset=utf-8");
  const MHD_Result result =
      ask_for_credentials
          ? MHD_queue_basic_auth_fail_response(connection, "hexvane-server", response)
          : MHD_queue_response(connection, static_cast<unsigned>(status), response);
  MHD_destroy_response(response);
  return result;
}

// The state of a streamed answer while MHD sends it.
struct StreamedAnswer {
  std::shared_ptr<ExecuteResponseStream> stream;
  std::string piece;
  size_t sent = 0;
};

ssize_t ReadStreamedAnswer(void* state, uint64_t /*position*/, char* buffer, size_t room) {
  auto* answer = static_cast<StreamedAnswer*>(state);
  while (answer->sent == answer->piece.size()) {
    answer->sent = 0;
    if (!answer->stream->Next(answer->piece))
      return MHD_CONTENT_READER_END_OF_STREAM;
  }
  const size_t n = std::min(room, answer->piece.size() - answer->sent);
  std::memcpy(buffer, answer->piece.data() + answer->sent, n);
  answer->sent += n;
  return static_cast<ssize_t>(n);
}

void FreeStreamedAnswer(void* state) {
  delete static_cast<StreamedAnswer*>(state);
}

// Sends an answer as its stream writes it, in chunks, never whole.
MHD_Result SendStream(MHD_Connection* connection, int status,
                      std::shared_ptr<ExecuteResponseStream> stream) {
  auto state = std::make_unique<StreamedAnswer>();
  state->stream = std::move(stream);
  MHD_Response* response = MHD_create_response_from_callback(
      MHD_SIZE_UNKNOWN, 64 * 1024, &ReadStreamedAnswer, state.get(), &FreeStreamedAnswer);
  if (!response)
    return MHD_NO;
  state.release();  // the response owns it now
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/xml; charset=utf-8");
  const MHD_Result result = MHD_queue_response(connection, static_cast<unsigned>(status), response);
  MHD_destroy_response(response);
  return result;
}

std::string TooLarge(const XmlaHttpServer::Options& options) {
  return WriteSoapFault("Client", "The request is larger than the " +
                                      std::to_string(options.max_body_bytes) +
                                      " bytes the server accepts.");
}

// A user name as the log may show it: printable characters only.
std::string LoggedName(const std::string& name) {
  std::string shown;
  for (const char c : name.substr(0, 64))
    shown += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
  return shown;
}

// Whether the request's credentials are accepted; on a refusal, why, for the log. The
// password never leaves this function.
bool SignedIn(MHD_Connection* connection, const UserList& users, std::string& refusal) {
  std::optional<BasicCredentials> credentials = ReadBasicCredentials(
      MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_AUTHORIZATION));
  if (!credentials) {
    refusal = kNoCredentials;
    return false;
  }
  const bool accepted = users.Accepts(credentials->name, credentials->password);
  std::fill(credentials->password.begin(), credentials->password.end(), '\0');
  if (!accepted)
    refusal = "sign-in refused for user \"" + LoggedName(credentials->name) + "\"";
  return accepted;
}

// Checks the credentials of a request, unless its address must still wait after refused
// sign-ins; fills the answer when the request may not go on.
bool SignIn(XmlaHttpServer& server, MHD_Connection* connection, int& status, std::string& body,
            std::string& summary) {
  const std::string address = ClientAddress(connection);
  const auto wait = server.Throttle().WaitFor(address);
  if (wait.count() > 0) {
    const auto seconds = (wait.count() + 999) / 1000;
    status = 429;
    summary = "fault: sign-in refused unchecked, the address waits " + std::to_string(seconds) + " s";
    body = WriteSoapFault("Client", "Too many refused sign-ins from this address: try again in " +
                                        std::to_string(seconds) + " s.");
    return false;
  }
  std::string refusal;
  if (SignedIn(connection, *server.GetOptions().users, refusal)) {
    server.Throttle().Accepted(address);
    return true;
  }
  // A request without credentials guesses nothing: it only learns that it must sign in.
  if (refusal != kNoCredentials)
    server.Throttle().Refused(address);
  status = 401;
  summary = "fault: " + refusal;
  body = WriteSoapFault("Client", "The server refused the user name or password.");
  return false;
}

int ConnectionSocket(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info =
      MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
  return info ? info->connect_fd : -1;
}

// Whether the client has closed (or reset) its side of the connection.
bool PeerClosed(int socket) {
  if (socket < 0)
    return false;
  pollfd state{socket, POLLRDHUP, 0};
  return ::poll(&state, 1, 0) > 0 && (state.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

// Waits for a free request slot, giving up when the wait is over, the server stops or the
// client leaves.
bool TakeSlot(XmlaHttpServer& server, MHD_Connection* connection) {
  const auto until = std::chrono::steady_clock::now() + server.GetOptions().queue_wait;
  const int socket = ConnectionSocket(connection);
  while (!server.RequestSlots().try_acquire_for(std::chrono::milliseconds(100))) {
    if (server.Stopping() || PeerClosed(socket) || std::chrono::steady_clock::now() >= until)
      return false;
  }
  return true;
}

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
    ++server->RequestsInFlight();
    const char* length =
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    if (length && std::strtoull(length, nullptr, 10) > options.max_body_bytes) {
      // Refused before the body is read; the connection closes after the answer.
      const std::string body = TooLarge(options);
      LogLine(connection, method, url, 413, body.size(), *exchange, "fault: request too large");
      return Send(connection, 413, body);
    }
    return MHD_YES;
  }
  if (*upload_data_size > 0) {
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
  if (std::strcmp(url, kServicePath) != 0) {
    status = 404;
    summary = "fault: no service at this path";
    body = WriteSoapFault("Client", std::string("There is no XMLA service at ") + url +
                                        "; the service is at " + kServicePath + ".");
  } else if (std::strcmp(method, MHD_HTTP_METHOD_POST) != 0) {
    status = 405;
    summary = "fault: not a POST";
    body = WriteSoapFault("Client", "The XMLA service answers POST requests only.");
  } else if (options.users && !SignIn(*server, connection, status, body, summary)) {
    ask_for_credentials = status == 401;
  } else if (exchange->too_large) {
    status = 413;
    summary = "fault: request too large";
    body = TooLarge(options);
  } else if (!TakeSlot(*server, connection)) {
    status = 503;
    summary = "fault: busy";
    body = WriteSoapFault("Server", "The server is answering as many requests as it may at "
                                    "once; try again shortly.");
  } else {
    const int socket = ConnectionSocket(connection);
    const auto cancelled = [server, socket]() -> std::optional<std::string> {
      if (server->Stopping())
        return "The server is stopping; the statement was not finished.";
      if (PeerClosed(socket))
        return "The client closed its connection; the statement was cancelled.";
      return std::nullopt;
    };
    XmlaReply reply = server->Service().Handle(exchange->body, cancelled);
    server->RequestSlots().release();
    if (reply.stream) {
      LogLine(connection, method, url, reply.status, 0, *exchange, reply.summary + ", streamed");
      return SendStream(connection, reply.status, std::move(reply.stream));
    }
    status = reply.status;
    body = std::move(reply.body);
    summary = std::move(reply.summary);
  }
  LogLine(connection, method, url, status, body.size(), *exchange, summary);
  return Send(connection, status, body, ask_for_credentials);
}

void OnCompleted(void* self, MHD_Connection* /*connection*/, void** request_state,
                 MHD_RequestTerminationCode /*code*/) {
  const std::unique_ptr<Exchange> exchange(static_cast<Exchange*>(*request_state));
  *request_state = nullptr;
  if (exchange)
    --static_cast<XmlaHttpServer*>(self)->RequestsInFlight();
}

}  // namespace

XmlaHttpServer::XmlaHttpServer(XmlaService& service, Options options)
    : service_(service),
      options_(std::move(options)),
      request_slots_(static_cast<std::ptrdiff_t>(std::max(1u, options_.max_requests))) {}

XmlaHttpServer::~XmlaHttpServer() {
  Stop();
}

void XmlaHttpServer::Start() {
  sockaddr_storage storage{};
  unsigned flags = MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD |
                   MHD_USE_ITC | MHD_USE_ERROR_LOG;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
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
  const bool tls = !options_.tls_certificate.empty() || !options_.tls_key.empty();
  if (tls) {
    if (options_.tls_certificate.empty() || options_.tls_key.empty())
      throw std::runtime_error("HTTPS needs both a certificate and its private key.");
    if (MHD_is_feature_supported(MHD_FEATURE_TLS) != MHD_YES)
      throw std::runtime_error("This build of libmicrohttpd cannot serve HTTPS.");
    flags |= MHD_USE_TLS;
  } else {
    tls_options[0].option = MHD_OPTION_END;
  }
  errno = 0;
  daemon_ = MHD_start_daemon(
      flags, options_.port, nullptr, nullptr, &OnRequest, this, MHD_OPTION_SOCK_ADDR, &storage,
      MHD_OPTION_NOTIFY_COMPLETED, &OnCompleted, this, MHD_OPTION_CONNECTION_TIMEOUT,
      static_cast<unsigned>(options_.idle_timeout_seconds), MHD_OPTION_CONNECTION_LIMIT,
      static_cast<unsigned>(options_.max_connections), MHD_OPTION_PER_IP_CONNECTION_LIMIT,
      static_cast<unsigned>(options_.max_connections_per_address), MHD_OPTION_ARRAY,
      tls_options, MHD_OPTION_END);
  if (!daemon_ && tls && errno == 0)
    throw std::runtime_error("Unable to serve HTTPS: the certificate or the private key is not "
                             "valid PEM, or the key does not belong to the certificate.");
  if (!daemon_)
    throw std::runtime_error("Unable to listen on " + options_.address + ":" +
                             std::to_string(options_.port) + ": " + std::strerror(errno) + ".");
  const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
  port_ = info ? info->port : options_.port;
}

void XmlaHttpServer::Stop() {
  if (!daemon_)
    return;
  stopping_ = true;
  // No new connections from here on; the listening socket is then ours to close.
  const MHD_socket listening = MHD_quiesce_daemon(daemon_);
  // The running statements see stopping_ within moments and their faults go out.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (in_flight_ > 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  MHD_stop_daemon(daemon_);
  daemon_ = nullptr;
  if (listening != MHD_INVALID_SOCKET)
    ::close(listening);
}

}  // namespace xmla

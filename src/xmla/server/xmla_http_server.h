#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <semaphore>
#include <string>

#include "xmla/server/sign_in_throttle.h"
#include "xmla/server/user_list.h"
#include "xmla/server/xmla_service.h"

struct MHD_Daemon;

namespace xmla {

// The XMLA service over HTTP at the path /xmla, with libmicrohttpd: a thread per connection
// (so several clients are served at once), idle connections closed after a while, request
// bodies above a limit refused, Basic authentication when a user list is given (with a wait
// imposed on an address after refused sign-ins), HTTPS when a certificate is given, and one
// line per request on standard error.
class XmlaHttpServer {
 public:
  struct Options {
    // An IPv4 or IPv6 address; 127.0.0.1 keeps the server to this machine.
    std::string address = "127.0.0.1";
    // 0 picks a free port (Port() then tells which).
    uint16_t port = 0;
    // The largest request body accepted.
    size_t max_body_bytes = size_t{1} << 20;
    // A connection that sends nothing for this many seconds is closed, whether it is between
    // requests or in the middle of one's headers or body: a slow client cannot hold a slot.
    unsigned idle_timeout_seconds = 5;
    unsigned max_connections = 256;
    // Connections one client address may hold at once; more are closed as they come.
    unsigned max_connections_per_address = 16;
    // Requests whose statements run at once; a request beyond them waits for a free slot up
    // to queue_wait, then is refused with HTTP 503. With the statement limits this puts a
    // ceiling on the server's memory.
    unsigned max_requests = 4;
    std::chrono::milliseconds queue_wait{30000};
    // Without users every request is answered; with users only those who sign in.
    std::shared_ptr<const UserList> users;
    // HTTPS when both are given: the server's certificate (chain) and private key, PEM text.
    std::string tls_certificate;
    std::string tls_key;
  };

  XmlaHttpServer(XmlaService& service, Options options);
  ~XmlaHttpServer();
  XmlaHttpServer(const XmlaHttpServer&) = delete;
  XmlaHttpServer& operator=(const XmlaHttpServer&) = delete;

  // Starts listening; raises std::runtime_error when the address cannot be used.
  void Start();
  // Stops taking connections, cancels the statements running (their requests are answered
  // with a fault), waits a second at most for those answers to go out, and closes.
  void Stop();
  uint16_t Port() const { return port_; }
  // "https" with a certificate, otherwise "http".
  const char* Scheme() const { return options_.tls_certificate.empty() ? "http" : "https"; }
  const Options& GetOptions() const { return options_; }
  XmlaService& Service() { return service_; }
  SignInThrottle& Throttle() { return throttle_; }
  // For the request handler: whether Stop has begun, the slots of running requests, and the
  // count of requests between their first byte and their answer.
  bool Stopping() const { return stopping_; }
  std::counting_semaphore<>& RequestSlots() { return request_slots_; }
  std::atomic<int>& RequestsInFlight() { return in_flight_; }

 private:
  XmlaService& service_;
  Options options_;
  SignInThrottle throttle_;
  std::atomic<bool> stopping_{false};
  std::counting_semaphore<> request_slots_;
  std::atomic<int> in_flight_{0};
  MHD_Daemon* daemon_ = nullptr;
  uint16_t port_ = 0;
};

}  // namespace xmla

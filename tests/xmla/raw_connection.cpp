/*
 * Opens a blocking IPv4 TCP socket to a loopback port, optionally bound first to a chosen local
 * address, and lets a test write raw bytes and collect the reply. Send and ReadUntilClosed share
 * the descriptor. The closed_ flag records a peer close once seen, so later reads return at once
 * and ClosedWithin can report it. PostRequest only builds the text of a request and never touches
 * a socket.
 */
#include "raw_connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

RawConnection::RawConnection(uint16_t port, const std::string& from) {
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  // Binding before connect is what makes the connection come from the given address; an empty from
  // leaves the choice to the system.
  if (fd_ >= 0 && !from.empty()) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
      ::close(fd_);
      throw std::runtime_error("Unable to connect from " + from + ".");
    }
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // One check covers both a failed socket call and a refused connection, and the descriptor is
  // closed before throwing because the destructor does not run for a failed constructor.
  if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (fd_ >= 0)
      ::close(fd_);
    throw std::runtime_error("Unable to connect to port " + std::to_string(port) + ".");
  }
}

RawConnection::~RawConnection() {
  ::close(fd_);
}

bool RawConnection::Send(const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE, and the
    // loop resends the rest after a partial send.
    const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0)
      return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

std::string RawConnection::ReadUntilClosed(std::chrono::milliseconds limit) {
  std::string received;
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!closed_) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      break;
    pollfd waiting{fd_, POLLIN, 0};
    // A poll timeout or error ends the read without setting closed_, so only recv returning zero
    // or an error counts as a close.
    if (::poll(&waiting, 1, static_cast<int>(left.count())) <= 0)
      break;
    char buffer[4096];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0)
      closed_ = true;
    else
      received.append(buffer, static_cast<size_t>(n));
  }
  return received;
}

bool RawConnection::ClosedWithin(std::chrono::milliseconds limit) {
  // The received bytes are dropped; only whether closed_ became set within the limit is reported.
  ReadUntilClosed(limit);
  return closed_;
}

std::string PostRequest(const std::string& body, const std::string& headers) {
  // Connection: close asks the server to hang up after answering, which ReadUntilClosed relies on
  // to finish early. Added header lines go in before Content-Length and must each end in CRLF; a
  // body of "abc" gives Content-Length: 3.
  return "POST /xmla HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/xml\r\nConnection: "
         "close\r\n" +
         headers + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

/*
 * Plays an HTTP server on an ephemeral loopback port that answers every connection with one fixed
 * text, in a way chosen by its mode. A single thread started by the constructor accepts
 * connections one at a time, reads the request, then holds the socket open unanswered, waits
 * before answering, sends the answer in small timed pieces, or sends it at once, and finally shuts
 * the socket down. The destructor sets stopping_, which every loop checks, and joins the thread
 * before closing the listener. FullBacklogPort is separate: a listener whose queue is filled by
 * one connection it never accepts.
 */
#include "scripted_peer.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace {

// Reads headers and a Content-Length body; gives up when the peer is being stopped, or after
// half a second without bytes (a client that speaks no HTTP, such as a TLS handshake).
void ReadRequest(int fd, const std::atomic<bool>& stopping) {
  // The expected total length stays unknown (npos) until the blank line ending the headers has
  // arrived.
  std::string received;
  size_t wanted = std::string::npos;
  int quiet_polls = 0;
  // Ten polls of 50 ms with no data make the half second after which the request is given up.
  while (!stopping && quiet_polls < 10) {
    if (wanted != std::string::npos && received.size() >= wanted)
      return;
    pollfd poll_fd{fd, POLLIN, 0};
    if (::poll(&poll_fd, 1, 50) <= 0) {
      ++quiet_polls;
      continue;
    }
    quiet_polls = 0;
    char buffer[4096];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0)
      return;
    received.append(buffer, static_cast<size_t>(n));
    const size_t end = received.find("\r\n\r\n");
    if (wanted == std::string::npos && end != std::string::npos) {
      size_t length = 0;
      const size_t header = received.find("Content-Length:");
      if (header != std::string::npos && header < end)
        length = std::strtoul(received.c_str() + header + 15, nullptr, 10);
      // For example, headers ending at index 100 with a length of 20 give 100 + 4 + 20 = 124 bytes
      // wanted.
      wanted = end + 4 + length;
    }
  }
}

}  // namespace

ScriptedPeer::ScriptedPeer(Mode mode, std::string answer)
    : mode_(mode), answer_(std::move(answer)) {
  // The zeroed port asks the system for a free one, which getsockname then reports into port_.
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (listener_ < 0 ||
      ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 8) != 0)
    throw std::runtime_error("The scripted peer cannot listen.");
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  // The thread starts last, after port_ and the listener are ready, since Serve uses both.
  thread_ = std::thread([this] { Serve(); });
}

ScriptedPeer::~ScriptedPeer() {
  // Serve notices the flag within one 50 ms poll or 20 ms sleep, and the join must come before
  // closing the listener that the thread polls.
  stopping_ = true;
  thread_.join();
  ::close(listener_);
}

void ScriptedPeer::Serve() {
  std::vector<int> held;
  while (!stopping_) {
    pollfd poll_fd{listener_, POLLIN, 0};
    if (::poll(&poll_fd, 1, 50) <= 0)
      continue;
    const int fd = ::accept(listener_, nullptr, nullptr);
    if (fd < 0)
      continue;
    // The whole request is read before any answer, so the client has finished sending when the
    // chosen behaviour starts.
    ReadRequest(fd, stopping_);
    if (mode_ == Mode::AnswerSlowly) {
      const auto answer_at = std::chrono::steady_clock::now() + kSlowAnswer;
      // Waiting in 20 ms steps lets the destructor stop the peer without sitting out the whole
      // delay.
      while (!stopping_ && std::chrono::steady_clock::now() < answer_at)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (mode_ == Mode::StaySilent) {
      // Held sockets get neither an answer nor a close until the peer stops, so the client sees a
      // connection that stays silent.
      held.push_back(fd);
      continue;
    }
    const bool in_pieces = mode_ == Mode::AnswerInPieces;
    if (in_pieces) {
      // TCP_NODELAY keeps the small pieces from being merged into one segment, so the client
      // really receives them apart.
      const int on = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    size_t sent = 0;
    // Stopping ends the answer part-way, and a failed send abandons this connection but keeps the
    // peer serving.
    while (sent < answer_.size() && !stopping_) {
      const size_t piece =
          in_pieces ? std::min(kPieceBytes, answer_.size() - sent) : answer_.size() - sent;
      const ssize_t n = ::send(fd, answer_.data() + sent, piece, MSG_NOSIGNAL);
      if (n <= 0)
        break;
      sent += static_cast<size_t>(n);
      if (in_pieces)
        std::this_thread::sleep_for(kPiecePause);
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
  }
  for (int fd : held)
    ::close(fd);
}

FullBacklogPort::FullBacklogPort() {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Unlike ScriptedPeer, this listener never accepts and has no thread; the destructor only closes
  // the two sockets.
  if (listener_ < 0 ||
      ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 0) != 0)
    throw std::runtime_error("The full port cannot listen.");
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  // One connection that is never accepted fills a queue of length 0.
  queued_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (queued_ < 0 || ::connect(queued_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    throw std::runtime_error("The full port cannot fill its queue.");
}

FullBacklogPort::~FullBacklogPort() {
  ::close(queued_);
  ::close(listener_);
}

#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// A TCP connection to 127.0.0.1 that sends whatever bytes a test writes, as a hostile or
// broken client would, and reads the answer as it comes.
class RawConnection {
 public:
  // Raises std::runtime_error when the port does not accept the connection. from, when
  // given, is the loopback address to connect from ("127.0.0.2"), so that a test can play
  // clients at several addresses.
  explicit RawConnection(uint16_t port, const std::string& from = "");
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  // False when the peer has closed the connection.
  bool Send(const std::string& bytes);
  // Everything received until the peer closes the connection or the time is up.
  std::string ReadUntilClosed(std::chrono::milliseconds limit);
  // Whether the peer closed the connection within the time (what it sent is dropped).
  bool ClosedWithin(std::chrono::milliseconds limit);

 private:
  int fd_ = -1;
  bool closed_ = false;
};

// An HTTP POST of the body to /xmla, with any header lines the test adds ("Name: value\r\n").
std::string PostRequest(const std::string& body, const std::string& headers = "");

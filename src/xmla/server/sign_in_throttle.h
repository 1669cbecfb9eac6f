#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace xmla {

// Slows password guessing from one client address: after a few refused sign-ins in a row,
// the address must wait before its next attempt is even checked, and the wait doubles with
// every further refusal up to a ceiling. A sign-in that succeeds clears the address. Safe to
// use from several threads at once.
class SignInThrottle {
 public:
  // Refusals allowed without any wait.
  static constexpr int kFreeFailures = 3;
  static constexpr std::chrono::milliseconds kFirstWait{1000};
  static constexpr std::chrono::milliseconds kLongestWait{60000};

  // How long the address must still wait before trying; zero when it may try now.
  std::chrono::milliseconds WaitFor(const std::string& address);
  void Refused(const std::string& address);
  void Accepted(const std::string& address);

 private:
  struct Record {
    int refusals = 0;
    std::chrono::steady_clock::time_point until;
  };
  // Drops the addresses whose wait is over, so that a crowd of addresses cannot grow the map
  // without end.
  void ForgetOldRecords(std::chrono::steady_clock::time_point now);

  std::mutex mutex_;
  std::map<std::string, Record> records_;
};

}  // namespace xmla

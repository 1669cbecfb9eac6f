/*
 * Keeps, per client address and under one mutex, the count of refusals in a row and the time until
 * which that address must wait. Refused extends the wait, WaitFor reports what is left of it, and
 * Accepted drops the address.
 */
#include "xmla/server/sign_in_throttle.h"

#include <algorithm>

namespace xmla {

namespace {

// Beyond this many addresses on record, those no longer waiting are forgotten.
constexpr size_t kRecordsKept = 10000;

}  // namespace

std::chrono::milliseconds SignInThrottle::WaitFor(const std::string& address) {
  const std::lock_guard lock(mutex_);
  const auto found = records_.find(address);
  if (found == records_.end())
    return std::chrono::milliseconds(0);
  const auto now = std::chrono::steady_clock::now();
  if (found->second.until <= now)
    return std::chrono::milliseconds(0);
  // Rounds up, so 0.4 ms left reports 1 ms and never zero while a wait remains.
  return std::chrono::ceil<std::chrono::milliseconds>(found->second.until - now);
}

void SignInThrottle::Refused(const std::string& address) {
  const std::lock_guard lock(mutex_);
  const auto now = std::chrono::steady_clock::now();
  // Records from free refusals keep the default time, so they count as over and are dropped too.
  if (records_.size() >= kRecordsKept)
    ForgetOldRecords(now);
  Record& record = records_[address];
  ++record.refusals;
  if (record.refusals > kFreeFailures) {
    // The fourth refusal waits 1 s, the fifth 2 s, and the tenth would wait 64 s but is capped at
    // 60 s; the limit of 16 keeps the shift small.
    const int doublings = std::min(record.refusals - kFreeFailures - 1, 16);
    const auto wait = std::min<std::chrono::milliseconds>(kFirstWait * (1 << doublings), kLongestWait);
    record.until = now + wait;
  }
}

void SignInThrottle::Accepted(const std::string& address) {
  const std::lock_guard lock(mutex_);
  records_.erase(address);
}

void SignInThrottle::ForgetOldRecords(std::chrono::steady_clock::time_point now) {
  std::erase_if(records_, [&](const auto& entry) { return entry.second.until <= now; });
}

}  // namespace xmla

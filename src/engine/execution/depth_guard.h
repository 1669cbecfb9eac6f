#pragma once

#include <string>

#include "engine/execution/evaluation_error.h"

namespace engine {

// Counts how deep an evaluation has gone into itself and refuses to go deeper than a limit,
// so that a statement can never exhaust the stack. Error is EvaluationError or CellError.
template <class Error>
class DepthGuard {
 public:
  DepthGuard(int& depth, int limit, const char* message) : depth_(depth) {
    if (depth_ >= limit)
      throw Error(message);
    ++depth_;
  }
  ~DepthGuard() { --depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  int& depth_;
};

}  // namespace engine

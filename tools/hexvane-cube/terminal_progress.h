#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "engine/builder/build_progress.h"

// Shows a long build's progress on one line of the terminal (rows read, rate, time left),
// redrawn a few times a second. Says nothing when standard error is not a terminal, so logs
// and pipes stay clean.
class TerminalProgress {
 public:
  explicit TerminalProgress(std::FILE* out);
  ~TerminalProgress();

  // The sink to give the build; empty when the output is not a terminal.
  engine::BuildProgressSink Sink();

 private:
  using Clock = std::chrono::steady_clock;
  void Show(const engine::BuildProgress& progress);
  void EndLine();

  std::FILE* out_;
  bool terminal_;
  std::string stage_;
  Clock::time_point stage_start_;
  Clock::time_point last_drawn_;
  bool line_open_ = false;
};

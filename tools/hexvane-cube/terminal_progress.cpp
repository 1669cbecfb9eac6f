/*
 * Shows a build's progress on one terminal line that is rewritten in place. Sink hands the build a
 * callback only when the output is a terminal, and each call reaches Show, which limits redraws
 * and formats the counts, rate and time. EndLine ends the line with a newline when the stage
 * changes, when a stage finishes, or when the object is destroyed.
 */
#include "terminal_progress.h"

#include <unistd.h>

#include <cinttypes>

namespace {

// 1234567 -> "1,234,567": row counts are read at a glance.
std::string Grouped(uint64_t value) {
  // The commas are inserted from the right, so positions further left stay valid: "1234567" takes
  // a comma at 4 to give "1234,567", then at 1 to give "1,234,567". Three digits or fewer take
  // none.
  std::string digits = std::to_string(value);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<size_t>(at), ",");
  return digits;
}

std::string Duration(double seconds) {
  // Rounds to the nearest second, then picks the largest unit. For example, 3725 s gives "1 h 02
  // min" and 125 s gives "2 min 05 s".
  const auto whole = static_cast<uint64_t>(seconds + 0.5);
  char text[32];
  if (whole >= 3600)
    std::snprintf(text, sizeof text, "%" PRIu64 " h %02" PRIu64 " min", whole / 3600,
                  whole / 60 % 60);
  else if (whole >= 60)
    std::snprintf(text, sizeof text, "%" PRIu64 " min %02" PRIu64 " s", whole / 60, whole % 60);
  else
    std::snprintf(text, sizeof text, "%" PRIu64 " s", whole);
  return text;
}

}  // namespace

TerminalProgress::TerminalProgress(std::FILE* out)
    : out_(out), terminal_(::isatty(::fileno(out)) == 1) {}

TerminalProgress::~TerminalProgress() {
  // This ensures whatever prints after a half-drawn line starts on a fresh line.
  EndLine();
}

engine::BuildProgressSink TerminalProgress::Sink() {
  if (!terminal_)
    return {};
  // The lambda captures this, so the object must outlive every use of the sink.
  return [this](const engine::BuildProgress& progress) { Show(progress); };
}

void TerminalProgress::Show(const engine::BuildProgress& progress) {
  const Clock::time_point now = Clock::now();
  // A new stage closes the previous stage's line and restarts the clock, so its rate and time
  // count from here.
  if (progress.stage != stage_) {
    EndLine();
    stage_ = progress.stage;
    stage_start_ = now;
  }
  // When total is 0 the total is unknown, and such a stage is never finished.
  const bool finished = progress.total > 0 && progress.done >= progress.total;
  // Draws at most every 200 ms, but always draws the finishing update and the first line of a
  // stage.
  if (!finished && line_open_ && now - last_drawn_ < std::chrono::milliseconds(200))
    return;
  last_drawn_ = now;
  const double elapsed = std::chrono::duration<double>(now - stage_start_).count();
  std::string line = stage_ + ": " + Grouped(progress.done);
  if (progress.total > 0)
    line += " of " + Grouped(progress.total) + " rows (" +
            std::to_string(progress.done * 100 / progress.total) + "%)";
  else
    line += " rows";
  // Under 50 ms the rate would be noise. For example, 2,000 of 10,000 rows after 4 s is 500
  // rows/s, with 8,000 / 500 = 16 s left.
  if (elapsed > 0.05) {
    const double rate = static_cast<double>(progress.done) / elapsed;
    line += ", " + Grouped(static_cast<uint64_t>(rate)) + " rows/s";
    if (finished)
      line += ", took " + Duration(elapsed);
    else if (progress.total > progress.done && rate > 0)
      line += ", " + Duration(static_cast<double>(progress.total - progress.done) / rate) + " left";
  }
  // "\r" and erase-to-end redraw the same line in place.
  std::fprintf(out_, "\r%s\033[K", line.c_str());
  std::fflush(out_);
  line_open_ = true;
  if (finished)
    EndLine();
}

void TerminalProgress::EndLine() {
  // Nothing was drawn, so no newline is owed.
  if (!line_open_)
    return;
  std::fputc('\n', out_);
  std::fflush(out_);
  line_open_ = false;
}

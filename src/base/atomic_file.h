#pragma once

// Replacing a file in one step: the new content is written to a temporary file in the same
// folder, flushed and synced to disk, and renamed over the old file. On any failure the
// temporary file is removed and the old file stays as it was.

#include <stdexcept>
#include <string>
#include <string_view>

namespace base {

// Names the file and the reason: "Unable to write <file>: <reason>".
class AtomicWriteError : public std::runtime_error {
 public:
  AtomicWriteError(const std::string& file_name, const std::string& reason)
      : std::runtime_error("Unable to write " + file_name + ": " + reason), reason_(reason) {}
  explicit AtomicWriteError(const std::string& message) : std::runtime_error(message) {}
  // What the system said, for callers that word the message their own way.
  const std::string& Reason() const { return reason_; }

 private:
  std::string reason_;
};

// A temporary file beside target, for writers that write by path (a database, a stream). It
// takes the permissions of the file it replaces (0644 for a new one) and is removed when the
// object goes, unless Commit put it in the target's place.
class ReplacementFile {
 public:
  explicit ReplacementFile(std::string target);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  const std::string& Path() const { return path_; }
  const std::string& Target() const { return target_; }
  // Syncs the written file to disk and renames it over the target.
  void Commit();

 private:
  std::string target_;
  std::string path_;
};

// Replaces the file's content with content.
void WriteFileAtomically(const std::string& file_name, std::string_view content);

}  // namespace base

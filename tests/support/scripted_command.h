#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A stand-in for a desktop command (xdg-email, xdg-open) put first on $PATH for one test: a
// shell script that records the arguments of every call, keeps a copy of each file given
// after "--attach" as it was at the call, and exits with a code the test sets. Like xdg-email
// it fails (exit 1) when "--subject", "--body" or "--attach" is followed by an empty value.
// $PATH is restored and the script removed when the object goes.
class ScriptedCommand {
 public:
  explicit ScriptedCommand(const std::string& name);
  ~ScriptedCommand();
  ScriptedCommand(const ScriptedCommand&) = delete;
  ScriptedCommand& operator=(const ScriptedCommand&) = delete;

  // The code later calls exit with; 0 unless set.
  void SetExitCode(int code) const;
  // The arguments of each call so far, in order.
  std::vector<std::vector<std::string>> Calls() const;
  // The content of the call's attached file (from 0, in order) as it was at the call; empty
  // when there was none.
  std::string Attached(size_t call, size_t attachment) const;

 private:
  std::filesystem::path folder_;
  std::string previous_path_;
};

// Takes every folder holding the command off $PATH for one test, so that calling it fails as
// on a machine without it; $PATH is restored when the object goes.
class MissingCommand {
 public:
  explicit MissingCommand(const std::string& name);
  ~MissingCommand();
  MissingCommand(const MissingCommand&) = delete;
  MissingCommand& operator=(const MissingCommand&) = delete;

 private:
  std::string previous_path_;
};

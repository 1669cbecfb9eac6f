/*
 * Puts a recording shell script first on PATH, or takes every folder holding a command off PATH,
 * for the lifetime of one object. The constructor makes a private folder with mkdtemp, writes the
 * script there and prepends that folder to PATH; each call of the script writes its arguments to
 * calls/N.tmp, copies the files given after --attach, and only then renames the record to calls/N.
 * Calls and Attached read those files back in call order, and SetExitCode writes the file the
 * script reads its exit code from. Both destructors put back the PATH saved at construction.
 */
#include "support/scripted_command.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// An unset PATH is treated as empty, so the saved value can always be restored with setenv.
std::string CurrentPath() {
  const char* path = std::getenv("PATH");
  return path ? path : "";
}

}  // namespace

ScriptedCommand::ScriptedCommand(const std::string& name) : previous_path_(CurrentPath()) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "hexvane-command-XXXXXX").string();
  // mkdtemp fills in the XXXXXX of the pattern in place, which is why it gets the string's
  // writable buffer.
  if (!::mkdtemp(pattern.data()))
    throw std::runtime_error("Unable to create a temporary folder.");
  folder_ = pattern;
  std::filesystem::create_directory(folder_ / "calls");
  const std::filesystem::path script = folder_ / name;
  {
    // Each call's arguments go to a file of their own, NUL-terminated, numbered in order.
    std::ofstream out(script);
    // The call number counts the entries of calls without a dot, that is the finished records;
    // .tmp and .attach files are not counted. The record is renamed to its number only after the
    // attachments are copied, so Calls never reads a call that is half written.
    out << "#!/bin/sh\n"
        << "dir='" << folder_.string() << "'\n"
        << "n=$(ls \"$dir/calls\" | grep -vc '\\.')\n"
        << "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$dir/calls/$n.tmp\"\n"
        << "k=0; previous=; missing=\n"
        << "for a in \"$@\"; do\n"
        << "  case \"$previous\" in --subject|--body|--attach) [ -z \"$a\" ] && missing=1;; esac\n"
        << "  if [ \"$previous\" = --attach ]; then\n"
        << "    cp \"$a\" \"$dir/calls/$n.attach$k\" 2>/dev/null; k=$((k+1))\n"
        << "  fi\n"
        << "  previous=$a\n"
        << "done\n"
        << "mv \"$dir/calls/$n.tmp\" \"$dir/calls/$n\"\n"
        << "[ -n \"$missing\" ] && exit 1\n"
        << "exit $(cat \"$dir/exit_code\" 2>/dev/null || echo 0)\n";
  }
  // owner_all includes execute permission; without it the PATH lookup would not run the script.
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  ::setenv("PATH", (folder_.string() + ":" + previous_path_).c_str(), 1);
}

ScriptedCommand::~ScriptedCommand() {
  ::setenv("PATH", previous_path_.c_str(), 1);
  std::error_code error;
  // The error_code form keeps the destructor from throwing when the folder cannot be removed.
  std::filesystem::remove_all(folder_, error);
}

void ScriptedCommand::SetExitCode(int code) const {
  std::ofstream(folder_ / "exit_code") << code << "\n";
}

std::vector<std::vector<std::string>> ScriptedCommand::Calls() const {
  std::vector<std::vector<std::string>> calls;
  // Records are numbered from 0 without gaps, so the first missing number ends the list.
  for (size_t n = 0; std::filesystem::exists(folder_ / "calls" / std::to_string(n)); ++n) {
    std::ifstream in(folder_ / "calls" / std::to_string(n), std::ios::binary);
    std::vector<std::string> arguments;
    std::string argument;
    // Arguments are NUL-terminated in the record, so an argument holding a newline or a space
    // stays whole.
    while (std::getline(in, argument, '\0'))
      arguments.push_back(argument);
    calls.push_back(arguments);
  }
  return calls;
}

// A call or attachment that does not exist opens no file, and nothing is copied out, so the result
// is an empty string.
std::string ScriptedCommand::Attached(size_t call, size_t attachment) const {
  std::ifstream in(
      folder_ / "calls" / (std::to_string(call) + ".attach" + std::to_string(attachment)),
      std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

MissingCommand::MissingCommand(const std::string& name) : previous_path_(CurrentPath()) {
  std::stringstream folders(previous_path_);
  std::string folder, kept;
  while (std::getline(folders, folder, ':')) {
    // Every folder holding a file of that name is dropped: with PATH /usr/local/bin:/usr/bin and
    // the command only in /usr/bin, PATH becomes /usr/local/bin.
    if (std::filesystem::exists(std::filesystem::path(folder) / name))
      continue;
    // A separator is added before each kept folder but the first, so the new PATH has no empty
    // entry at either end.
    kept += (kept.empty() ? "" : ":") + folder;
  }
  ::setenv("PATH", kept.c_str(), 1);
}

MissingCommand::~MissingCommand() {
  ::setenv("PATH", previous_path_.c_str(), 1);
}

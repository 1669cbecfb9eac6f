// What command-line users rely on: --help and --version on standard output with exit 0, and a
// long build that shows its progress on a terminal and stays quiet in a pipe.

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// exit_code stays -1 when the process did not end by exiting.
struct ProcessRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& file) {
  std::string text;
  if (FILE* in = std::fopen(file.c_str(), "rb")) {
    std::array<char, 4096> buffer{};
    while (size_t n = std::fread(buffer.data(), 1, buffer.size(), in))
      text.append(buffer.data(), n);
    std::fclose(in);
  }
  return text;
}

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hexvane-cli-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? pattern : "";
  }
  ~TempFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Runs the command through the shell with no display, its two outputs kept apart.
ProcessRun RunCommand(const std::string& command) {
  TempFolder folder;
  const std::string out = folder.File("out"), err = folder.File("err");
  // Display variables are removed so no program can open a window; input comes from /dev/null so
  // none waits for it, and each output goes to a file of its own.
  const int status = std::system(("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                                  command + " >'" + out + "' 2>'" + err + "' </dev/null")
                                     .c_str());
  // A process ended by a signal counts as exit code -1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out), ReadAll(err)};
}

struct Program {
  const char* name;
  const char* path;
};

// The program paths come from macros set for the build.
const Program kPrograms[] = {{"hexvane", HEXVANE_PROGRAM},
                             {"hexvane-cube", HEXVANE_CUBE_TOOL},
                             {"hexvane-mdx", HEXVANE_MDX_TOOL},
                             {"hexvane-server", HEXVANE_SERVER_TOOL}};

TEST(CommandLine, EveryProgramAnswersHelpAndVersionOnStandardOutput) {
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    // The long and short help options are both checked for every program.
    for (const char* help : {"--help", "-h"}) {
      const ProcessRun run = RunCommand(std::string("'") + program.path + "' " + help);
      EXPECT_EQ(run.exit_code, 0) << run.err;
      EXPECT_NE(run.out.find("Usage"), std::string::npos) << run.out;
      EXPECT_EQ(run.err, "");
    }
    const ProcessRun version = RunCommand(std::string("'") + program.path + "' --version");
    EXPECT_EQ(version.exit_code, 0) << version.err;
    // HEXVANE_VERSION is joined as a literal, so the expected line is name, space, the suite's
    // name in parentheses, the version and a newline.
    EXPECT_EQ(version.out, std::string(program.name) + " (Hexvane) " HEXVANE_VERSION "\n");
    EXPECT_EQ(version.err, "");
  }
}

TEST(CommandLine, AWrongOptionStillFailsWithTheUsageOnStandardError) {
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    // The usage goes to standard error and nothing to standard output, with a failing exit code.
    const ProcessRun run = RunCommand(std::string("'") + program.path + "' --no-such-option");
    EXPECT_NE(run.exit_code, 0);
    EXPECT_NE(run.err.find("Usage"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

// Runs the command on a pseudo-terminal, as a user in a terminal window does, and returns
// everything it wrote there.
ProcessRun RunOnTerminal(const std::string& program, const std::vector<std::string>& arguments) {
  int terminal = -1;
  // forkpty gives the child a new pseudo-terminal as its standard input, output and error; the
  // parent reads the other side.
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    // execv needs a null-terminated array of writable char pointers; the strings outlive the call,
    // since execv either replaces the process or returns.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ProcessRun run;
  std::array<char, 4096> buffer{};
  ssize_t n = 0;
  // Reading ends with EIO once the child has gone and the terminal is closed.
  while ((n = ::read(terminal, buffer.data(), buffer.size())) > 0)
    run.out.append(buffer.data(), n);
  ::close(terminal);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child ended by a signal gives -1, as in RunCommand.
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(CommandLine, ALongBuildShowsItsProgressOnATerminalOnly) {
  TempFolder folder;
  // 300,000 rows make a build long enough to show its progress lines on the terminal.
  const ProcessRun terminal = RunOnTerminal(
      HEXVANE_CUBE_TOOL, {"sample", "-o", folder.File("terminal.cub"), "--rows", "300000"});
  EXPECT_EQ(terminal.exit_code, 0) << terminal.out;
  for (const char* part : {"Writing the sample's facts: ", "of 300,000 rows (100%)", "rows/s",
                           "Reading the facts of Sales: ", "Made the sample cube"})
    EXPECT_NE(terminal.out.find(part), std::string::npos) << part << "\n" << terminal.out;

  // The same build with its outputs sent to files: with no terminal, no rate line may appear.
  const ProcessRun piped = RunCommand(std::string("'") + HEXVANE_CUBE_TOOL + "' sample -o '" +
                                      folder.File("piped.cub") + "' --rows 300000");
  EXPECT_EQ(piped.exit_code, 0) << piped.err;
  EXPECT_EQ(piped.err, "");
  EXPECT_EQ(piped.out.find("rows/s"), std::string::npos) << piped.out;
}

}  // namespace

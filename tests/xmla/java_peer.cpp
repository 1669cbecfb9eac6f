/*
 * Runs Java tools and servers as child processes for the tests. Spawn forks and executes a command
 * found on the PATH with its output sent to files, WaitFor polls for its end against a deadline,
 * and Run joins them with temporary files that it reads back and removes. DebianClassPath and
 * CompileJavaPeers build a class path and compile the peers through Run, while RunJava and
 * JavaServer start java with the same JVM options. JavaServer holds a pipe on the child's standard
 * input and watches its log until a port appears; Stop closes that pipe, ends the process and
 * removes the log files.
 */
#include "java_peer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

std::string ReadFile(const std::string& path) {
  // Opened in binary, so the bytes come back unchanged; a file that cannot be opened gives an
  // empty string.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string TemporaryPath(const char* stem) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  // mkstemp replaces XXXXXX with a unique suffix and creates the file; the descriptor is closed at
  // once and only the name is kept. The file exists, so Spawn can open it without O_CREAT.
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0)
    throw std::runtime_error("Unable to create a temporary file.");
  ::close(fd);
  return pattern;
}

// Starts a program found on the PATH with standard output and error sent to files, and
// standard input from the descriptor given (or nothing).
pid_t Spawn(std::vector<std::string> command, const std::string& out_path,
            const std::string& err_path, int input = -1) {
  // argv points into command's own strings, taken by value, so the pointers stay valid until
  // execvp.
  std::vector<char*> argv;
  for (std::string& argument : command)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0)
    throw std::runtime_error("Unable to start " + command.front() + ".");
  // In the child, the given descriptor (or /dev/null) becomes standard input and the two files
  // become output and error. _exit(127) runs only when execvp fails, and WaitFor then returns 127;
  // _exit does not run the parent's exit handlers in the child.
  if (pid == 0) {
    const int in = input >= 0 ? input : ::open("/dev/null", O_RDONLY);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_TRUNC);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_TRUNC);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

// Waits for the process to end, at most the time given; stops it when the time runs out.
int WaitFor(pid_t pid, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (true) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// Both files exist before the child starts and are removed once read, whatever the status.
JavaRun Run(const std::vector<std::string>& command, int seconds) {
  const std::string out = TemporaryPath("hexvane-java-out");
  const std::string err = TemporaryPath("hexvane-java-err");
  JavaRun run;
  run.status = WaitFor(Spawn(command, out, err), seconds);
  run.out = ReadFile(out);
  run.err = ReadFile(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return run;
}

// The peers' heap is kept small: the machine may run many tests at once.
const std::vector<std::string> kJvmOptions = {"-Xmx512m", "-Djava.awt.headless=true"};

}  // namespace

// Entries are joined with ':' only between them: jars {"a"} and extra {"x"} give
// "/usr/share/java/a.jar:x". The first missing jar throws before later ones are checked, and extra
// folders are not checked at all.
std::string DebianClassPath(const std::vector<std::string>& jars,
                            const std::vector<std::string>& extra) {
  std::string path;
  for (const std::string& jar : jars) {
    const std::string file = "/usr/share/java/" + jar + ".jar";
    if (!std::filesystem::exists(file))
      throw std::runtime_error(file + " is missing: run scripts/install-deps.sh.");
    path += (path.empty() ? "" : ":") + file;
  }
  for (const std::string& folder : extra)
    path += (path.empty() ? "" : ":") + folder;
  return path;
}

std::string CompileJavaPeers(const std::vector<std::string>& sources, const std::string& class_path,
                             const std::string& parent) {
  const std::string classes = parent + "/classes";
  std::filesystem::create_directories(classes);
  std::vector<std::string> command = {"javac", "-nowarn", "-encoding", "UTF-8",
                                      "-d",    classes,   "-cp",       class_path};
  for (const std::string& source : sources)
    command.push_back(std::string(HEXVANE_JAVA_PEERS_DIR) + "/" + source);
  const JavaRun run = Run(command, 300);
  // A timeout gives status -1, which also throws, with whatever javac had written by then.
  if (run.status != 0)
    throw std::runtime_error("javac failed (status " + std::to_string(run.status) +
                             "; is default-jdk-headless installed?):\n" + run.out + run.err);
  return classes;
}

JavaRun RunJava(const std::string& class_path, const std::string& main_class,
                const std::vector<std::string>& arguments, int seconds) {
  std::vector<std::string> command = {"java"};
  command.insert(command.end(), kJvmOptions.begin(), kJvmOptions.end());
  command.insert(command.end(), {"-cp", class_path, main_class});
  command.insert(command.end(), arguments.begin(), arguments.end());
  return Run(command, seconds);
}

JavaServer::JavaServer(const std::string& class_path, const std::string& main_class,
                       const std::vector<std::string>& arguments, int seconds)
    : log_path_(TemporaryPath("hexvane-java-server")) {
  std::vector<std::string> command = {"java"};
  command.insert(command.end(), kJvmOptions.begin(), kJvmOptions.end());
  command.insert(command.end(), {"-cp", class_path, main_class});
  command.insert(command.end(), arguments.begin(), arguments.end());
  int pipe_fds[2];
  // With O_CLOEXEC the write end closes in the child on exec, while dup2 makes the read end
  // standard input without that flag, so only the test holds the writing side.
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0)
    throw std::runtime_error("Unable to make a pipe.");
  pid_ = Spawn(command, log_path_, log_path_ + ".err", pipe_fds[0]);
  ::close(pipe_fds[0]);
  input_ = pipe_fds[1];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // Rereads the whole log on each 100 ms poll; the digits of the first match become the port.
  const std::regex listening("listening on ([0-9]+)");
  while (std::chrono::steady_clock::now() < deadline) {
    std::smatch match;
    const std::string out = ReadFile(log_path_);
    if (std::regex_search(out, match, listening)) {
      port_ = static_cast<uint16_t>(std::stoi(match[1].str()));
      return;
    }
    int status = 0;
    // A child that has already ended was reaped here, so pid_ is cleared and Stop neither signals
    // nor waits on that id.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // The log is read before Stop, because Stop removes its files.
  const std::string log = Log();
  Stop();
  throw std::runtime_error(main_class + " did not start:\n" + log);
}

JavaServer::~JavaServer() {
  Stop();
}

// Each part resets its field, so a second call does nothing but remove the files again. The pipe
// closes before SIGTERM, so a server that watches its standard input sees end of file.
void JavaServer::Stop() {
  if (input_ >= 0) {
    ::close(input_);
    input_ = -1;
  }
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    WaitFor(pid_, 10);  // killed outright when it does not stop in time
    pid_ = -1;
  }
  std::filesystem::remove(log_path_);
  std::filesystem::remove(log_path_ + ".err");
}

std::string JavaServer::Log() const {
  // Standard output first, then standard error.
  return ReadFile(log_path_) + ReadFile(log_path_ + ".err");
}

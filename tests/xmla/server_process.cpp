/*
 * Starts the built hexvane-server as a child process and reports where it listens or how it ended.
 * Spawn forks and execs the binary with standard input, output and error bound to descriptors the
 * caller opens. ServerProcess reads the child's standard output through a pipe until it names its
 * address, takes the scheme and port from it, and sends standard error to a temporary log file
 * that Log and LoggedRequests read back. RunServerToEnd instead gives the child temporary files
 * for all three streams and waits for it to exit.
 */
#include "server_process.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "support/program_folder.h"

namespace {

std::string ServerBinary() {
  return BinDir() + "/hexvane-server";
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// mkstemp replaces the trailing XXXXXX with unique characters and creates the file; the descriptor
// is closed at once, so callers reopen the file by name, and it stays on disk until removed.
std::string TemporaryPath(const char* stem) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0)
    throw std::runtime_error("Unable to create a temporary file.");
  ::close(fd);
  return pattern;
}

// Starts the server with stdin, stdout and stderr bound to the given descriptors.
pid_t Spawn(const std::vector<std::string>& arguments, int in, int out, int err) {
  std::vector<std::string> all = {ServerBinary()};
  all.insert(all.end(), arguments.begin(), arguments.end());
  // The pointers in argv point into the strings of all, so all must outlive the execv call.
  std::vector<char*> argv;
  for (std::string& argument : all)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0)
    throw std::runtime_error("Unable to start hexvane-server.");
  // In the child, dup2 rebinds descriptors 0, 1 and 2; if execv returns, _exit(127) ends the child
  // without running the parent's test code or exit handlers.
  if (pid == 0) {
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

}  // namespace

ServerProcess::ServerProcess(std::vector<std::string> arguments)
    : log_path_(TemporaryPath("hexvane-server-log")) {
  bool listen_given = false;
  for (const std::string& argument : arguments)
    listen_given = listen_given || argument == "--listen";
  if (!listen_given) {
    arguments.push_back("--listen");
    arguments.push_back("127.0.0.1:0");
  }
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0)
    throw std::runtime_error("Unable to make a pipe.");
  // TemporaryPath has already created the file, so opening it without O_CREAT succeeds.
  const int log_fd = ::open(log_path_.c_str(), O_WRONLY | O_TRUNC);
  const int null_fd = ::open("/dev/null", O_RDONLY);
  // The parent closes its copy of the pipe's write end right after, so a read returns 0 once the
  // server exits instead of blocking.
  pid_ = Spawn(arguments, null_fd, pipe_fds[1], log_fd);
  ::close(pipe_fds[1]);
  ::close(log_fd);
  ::close(null_fd);

  // The server prints "... at http://ADDRESS:PORT/xmla" (or https) once it listens.
  std::string said;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  const std::regex where(R"(at (https?)://[^ ]*:([0-9]+)/xmla)");
  std::smatch match;
  while (!std::regex_search(said, match, where) && std::chrono::steady_clock::now() < deadline) {
    pollfd poll_fd{pipe_fds[0], POLLIN, 0};
    if (::poll(&poll_fd, 1, 100) <= 0)
      continue;
    char buffer[256];
    const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (n <= 0)
      break;
    said.append(buffer, static_cast<size_t>(n));
  }
  ::close(pipe_fds[0]);
  // The child is killed and reaped, and pid_ is set to -1 so the destructor sends it no signal.
  if (!std::regex_search(said, match, where)) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    throw std::runtime_error("hexvane-server did not start: " + said + ReadFile(log_path_));
  }
  scheme_ = match[1];
  port_ = static_cast<uint16_t>(std::stoi(match[2]));
}

// Waiting after SIGTERM reaps the child; the log is removed whether or not it was running.
ServerProcess::~ServerProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  std::filesystem::remove(log_path_);
}

bool ServerProcess::Running() {
  if (pid_ <= 0)
    return false;
  int status = 0;
  // WNOHANG makes waitpid return 0 while the child is alive; any other result clears pid_, so
  // later calls and the destructor skip it.
  if (::waitpid(pid_, &status, WNOHANG) == 0)
    return true;
  pid_ = -1;
  return false;
}

std::string ServerProcess::Log() const {
  return ReadFile(log_path_);
}

size_t ServerProcess::LoggedRequests(const std::string& text) const {
  std::istringstream log(Log());
  size_t count = 0;
  // Each line counts once, however often the text appears on it.
  for (std::string line; std::getline(log, line);)
    count += line.find(text) != std::string::npos;
  return count;
}

int RunServerToEnd(const std::vector<std::string>& arguments, const std::string& input,
                   std::string& output, std::string& errors) {
  // Files rather than pipes let the parent wait for the exit before reading, with no pipe buffer
  // that could fill while nobody reads.
  const std::string in_path = TemporaryPath("hexvane-server-in");
  const std::string out_path = TemporaryPath("hexvane-server-out");
  const std::string err_path = TemporaryPath("hexvane-server-err");
  std::ofstream(in_path, std::ios::binary) << input;
  const int in = ::open(in_path.c_str(), O_RDONLY);
  const int out = ::open(out_path.c_str(), O_WRONLY | O_TRUNC);
  const int err = ::open(err_path.c_str(), O_WRONLY | O_TRUNC);
  const pid_t pid = Spawn(arguments, in, out, err);
  ::close(in);
  ::close(out);
  ::close(err);
  int status = 0;
  ::waitpid(pid, &status, 0);
  output = ReadFile(out_path);
  errors = ReadFile(err_path);
  for (const auto& path : {in_path, out_path, err_path})
    std::filesystem::remove(path);
  // Returns -1 when the child did not exit normally, for example when a signal ended it.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

uint16_t UnusedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Binding port 0 on the loopback address makes the system assign a port, which getsockname then
  // reads back.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);  // bound but never listening: a connection there is refused
  return ntohs(address.sin_port);
}

#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// The Java peers of the interoperability tests (olap4j, Mondrian in Jetty), installed from
// Debian by scripts/install-deps.sh: their sources under tests/xmla/peers are compiled by the
// test with javac and run with the jars of /usr/share/java.

// The class path of Debian jars named without ".jar" ("olap4j", "olap4j-xmla"...), then the
// extra folders. Raises std::runtime_error naming a jar that is not installed.
std::string DebianClassPath(const std::vector<std::string>& jars,
                            const std::vector<std::string>& extra = {});

// Compiles sources of tests/xmla/peers (file names) into a new folder under parent and
// returns it. Raises std::runtime_error with javac's messages when they do not compile.
std::string CompileJavaPeers(const std::vector<std::string>& sources,
                             const std::string& class_path, const std::string& parent);

struct JavaRun {
  int status = -1;  // the exit status; -1 when stopped at the time limit
  std::string out;
  std::string err;
};

// Runs a Java main class to its end, stopping it after the time limit.
JavaRun RunJava(const std::string& class_path, const std::string& main_class,
                const std::vector<std::string>& arguments, int seconds);

// A Java server started for one test; it must print "listening on PORT" once it serves.
// Stopped, by its process id, when the test ends; its standard input is a pipe the test
// holds, so that a server which watches it stops even when the test dies.
class JavaServer {
 public:
  // Raises std::runtime_error with what the server wrote when it does not say it listens
  // within the time limit.
  JavaServer(const std::string& class_path, const std::string& main_class,
             const std::vector<std::string>& arguments, int seconds);
  ~JavaServer();
  JavaServer(const JavaServer&) = delete;
  JavaServer& operator=(const JavaServer&) = delete;

  uint16_t Port() const { return port_; }
  std::string Log() const;

 private:
  void Stop();

  pid_t pid_ = -1;
  int input_ = -1;
  uint16_t port_ = 0;
  std::string log_path_;
};

// The XMLA client's peak memory while it reads one large answer: a statement with a big level
// on the rows (MEMBERS members) and one cell per row. A child process plays the server and
// sends the answer as a server would; this process reads it through the XMLA provider into a
// cell set, as the browser does, and prints its peak resident memory (VmHWM) over what it held
// before. Run by hand:
//   build/bench/hexvane-bench-xmla-axis [MEMBERS]      # default 200000

#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "xmla/md_data_set.h"
#include "xmla/xmla_cellset_data.h"
#include "xmla/xmla_client.h"
#include "xmla/xmla_response.h"

namespace {

// A line of /proc/self/status in kB ("VmHWM", "VmRSS").
long StatusKilobytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key + ":", 0) == 0)
      return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
  return -1;
}

std::string LargeAnswer(int members) {
  xmla::MdDataSet data_set;
  data_set.cube_name = "Sales";
  data_set.axes.resize(2);
  data_set.axes[0] = {"Axis0", {"[Measures]"}, {}, {}};
  data_set.axes[0].tuples.push_back({{"[Measures]",
                                      "[Measures].[Unit Sales]",
                                      "Unit Sales",
                                      "[Measures].[MeasuresLevel]",
                                      0,
                                      0,
                                      {}}});
  data_set.axes[1] = {"Axis1", {"[Customers]"}, {}, {}};
  for (int i = 0; i < members; ++i) {
    const std::string name = "Customer " + std::to_string(100000 + i);
    data_set.axes[1].tuples.push_back({{"[Customers]",
                                        "[Customers].[USA].[CA].[Los Angeles].[" + name + "]",
                                        name,
                                        "[Customers].[Name]",
                                        4,
                                        0,
                                        {}}});
    data_set.cells[i] = {adomd::Variant(1234.5 + i), std::to_string(1234 + i) + ".50", false};
  }
  return xmla::WriteExecuteResponse(data_set);
}

// The server's side, in the child: answers every request with the same answer.
[[noreturn]] void Serve(int members, int report) {
  const std::string body = LargeAnswer(members);
  const std::string answer =
      "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n"
      "Content-Length: " +
      std::to_string(body.size()) + "\r\n\r\n" + body;
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(listener, 4);
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  const long said[2] = {ntohs(address.sin_port), static_cast<long>(body.size())};
  if (::write(report, said, sizeof said) != sizeof said)
    std::_Exit(1);
  for (;;) {
    const int fd = ::accept(listener, nullptr, nullptr);
    std::string request;
    char buffer[4096];
    // The request is small; it has ended once its headers and a quiet moment have passed.
    for (pollfd wait{fd, POLLIN, 0}; ::poll(&wait, 1, 100) > 0;) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0)
        break;
      request.append(buffer, static_cast<size_t>(n));
    }
    for (size_t sent = 0; sent < answer.size();) {
      const ssize_t n = ::send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
      if (n <= 0)
        break;
      sent += static_cast<size_t>(n);
    }
    ::close(fd);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int members = argc > 1 ? std::atoi(argv[1]) : 200000;
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0)
    return 1;
  const pid_t server = ::fork();
  if (server == 0)
    Serve(members, pipe_fds[1]);
  long said[2] = {};
  if (::read(pipe_fds[0], said, sizeof said) != sizeof said)
    return 1;

  const auto client = std::make_shared<xmla::XmlaClient>(
      "http://127.0.0.1:" + std::to_string(said[0]) + "/xmla", "", "", std::chrono::seconds(300),
      std::chrono::seconds(15));
  const long before = StatusKilobytes("VmRSS");
  const auto start = std::chrono::steady_clock::now();
  const xmla::XmlaCellsetData cellset(
      xmla::XmlaCubeContext{client, "", ""},
      client->ExecuteMultidimensional("SELECT [Customers].[Name].Members ON ROWS FROM [Sales]",
                                      ""));
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long peak = StatusKilobytes("VmHWM");
  const long after = StatusKilobytes("VmRSS");
  ::kill(server, SIGTERM);
  ::waitpid(server, nullptr, 0);

  std::printf("answer: %d members on the rows, one cell each, %.1f MiB of XML; %d rows read\n",
              members, said[1] / 1048576.0, cellset.AxisAt(1)->GetPositions()->Count());
  std::printf("read into a cell set in %.2f s\n", seconds);
  std::printf("memory before %.1f MiB, peak %.1f MiB (+%.1f MiB), after %.1f MiB (+%.1f MiB)\n",
              before / 1024.0, peak / 1024.0, (peak - before) / 1024.0, after / 1024.0,
              (after - before) / 1024.0);
  return 0;
}

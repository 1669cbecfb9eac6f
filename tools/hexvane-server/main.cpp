// hexvane-server: serves the cube files of a folder to XMLA clients over HTTP or HTTPS.

#include <signal.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "adomd/provider_registry.h"
#include "adomd/statement_limits.h"
#include "cli/standard_options.h"
#include "engine/engine_provider.h"
#include "xmla/server/catalog_folder.h"
#include "xmla/server/user_list.h"
#include "xmla/server/xmla_http_server.h"
#include "xmla/server/xmla_service.h"

namespace {

// The limits listed here are parsed into Arguments::limits, and the XMLA service applies them.
constexpr const char* kUsage =
    "Usage: hexvane-server --root DIR [--listen ADDRESS:PORT] [--users FILE]\n"
    "                      [--max-request-bytes N] [--tls-cert FILE --tls-key FILE]\n"
    "       hexvane-server --hash-password   (reads a password, prints its hash)\n"
    "\n"
    "Serves every cube file DIR/NAME.cub as the catalog NAME at http://ADDRESS:PORT/xmla.\n"
    "  --listen             default 127.0.0.1:8050; an IPv6 address goes in brackets\n"
    "                       ([::1]:8050); port 0 picks a free port\n"
    "  --users FILE         require HTTP Basic authentication; FILE has one NAME:HASH line\n"
    "                       per user, HASH as --hash-password prints it\n"
    "  --max-request-bytes  the largest request body accepted (default 1048576)\n"
    "  --tls-cert FILE      serve HTTPS (https://ADDRESS:PORT/xmla) with the certificate\n"
    "  --tls-key FILE       and private key of these PEM files; the certificate file may\n"
    "                       hold the chain up to the authority after the server's own\n"
    "\n"
    "Limits (a statement over one fails with a SOAP fault that says which):\n"
    "  --statement-timeout S         seconds a statement may run (default 60)\n"
    "  --max-tuples N                tuples the sets of one statement may hold in all\n"
    "                                (default 5000000)\n"
    "  --max-cells N                 cells one result may hold (default 1000000)\n"
    "  --max-drillthrough-rows N     rows one DRILLTHROUGH may return (default 100000)\n"
    "  --max-schema-rows N           members one Discover may return (default 100000); a\n"
    "                                Discover also keeps to the statement timeout\n"
    "  --max-requests N              requests answered at once; more wait (default 4)\n"
    "  --max-connections-per-address N   (default 16)\n"
    "  --idle-timeout S              a connection silent this long is closed (default 5)\n";

// Holds defaults for every option that is not given. The limits start from ToolStatementLimits and
// are overwritten one by one by the limit options.
struct Arguments {
  std::filesystem::path root;
  std::string address = "127.0.0.1";
  uint16_t port = adomd::kDefaultServerPort;
  std::optional<std::filesystem::path> users;
  size_t max_body_bytes = size_t{1} << 20;
  std::optional<std::filesystem::path> tls_certificate;
  std::optional<std::filesystem::path> tls_key;
  bool hash_password = false;
  adomd::StatementLimits limits = adomd::ToolStatementLimits();
  unsigned max_requests = 4;
  unsigned max_connections_per_address = 16;
  unsigned idle_timeout_seconds = 5;
};

// Prints the message and exits with 2 at once, without unwinding the stack. It serves both for
// usage mistakes and for files that cannot be read.
[[noreturn]] void Fail(const std::string& message) {
  std::cerr << "hexvane-server: " << message << "\n";
  std::exit(2);
}

template <class T>
T Number(const std::string& text, const char* what) {
  T value{};
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
  // Values that don't fit the type fail, so a port of 70000 is refused for uint16_t, as are
  // trailing characters and empty text.
  if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || text.empty())
    Fail(std::string(what) + " \"" + text + "\" is not a number.");
  return value;
}

template <class T>
T Positive(const std::string& text, const std::string& option) {
  const T value = Number<T>(text, (option + "'s value").c_str());
  // For unsigned types this rejects only 0; for int64_t it also rejects negative values.
  if (!(value > 0))
    Fail(option + " must be above 0.");
  return value;
}

void ParseListen(const std::string& text, Arguments& arguments) {
  std::string port;
  // An IPv6 address needs brackets, since its own colons would hide the port. For example,
  // "[::1]:8050" gives the address ::1 and the port 8050.
  if (text.starts_with("[")) {
    const size_t close = text.find("]:");
    if (close == std::string::npos)
      Fail("--listen wants [IPV6]:PORT, not \"" + text + "\".");
    arguments.address = text.substr(1, close - 1);
    port = text.substr(close + 2);
  } else {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos)
      Fail("--listen wants ADDRESS:PORT, not \"" + text + "\".");
    arguments.address = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  arguments.port = Number<uint16_t>(port, "The port");
}

Arguments Parse(int argc, char** argv) {
  Arguments arguments;
  // Options may come in any order, and a repeated option keeps its last value.
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc)
        Fail(option + " needs a value.\n" + kUsage);
      // Advances i past the value, so the value is not read again as an option.
      return argv[++i];
    };
    if (option == "--root")
      arguments.root = value();
    else if (option == "--listen")
      ParseListen(value(), arguments);
    else if (option == "--users")
      arguments.users = value();
    else if (option == "--max-request-bytes")
      arguments.max_body_bytes = Number<size_t>(value(), "The request limit");
    else if (option == "--statement-timeout")
      arguments.limits.timeout = std::chrono::seconds(Positive<unsigned>(value(), option));
    else if (option == "--max-tuples")
      arguments.limits.max_tuples = Positive<uint64_t>(value(), option);
    else if (option == "--max-cells")
      arguments.limits.max_cells = Positive<int64_t>(value(), option);
    else if (option == "--max-drillthrough-rows")
      arguments.limits.max_drillthrough_rows = Positive<uint64_t>(value(), option);
    else if (option == "--max-schema-rows")
      arguments.limits.max_schema_rows = Positive<uint64_t>(value(), option);
    else if (option == "--max-requests")
      arguments.max_requests = Positive<unsigned>(value(), option);
    else if (option == "--max-connections-per-address")
      arguments.max_connections_per_address = Positive<unsigned>(value(), option);
    else if (option == "--idle-timeout")
      arguments.idle_timeout_seconds = Positive<unsigned>(value(), option);
    else if (option == "--tls-cert")
      arguments.tls_certificate = value();
    else if (option == "--tls-key")
      arguments.tls_key = value();
    else if (option == "--hash-password")
      arguments.hash_password = true;
    else
      Fail("unknown option \"" + option + "\".\n" + kUsage);
  }
  return arguments;
}

std::string ReadPem(const std::filesystem::path& path, const char* what) {
  std::ifstream in(path, std::ios::binary);
  std::error_code error;
  // A folder path is refused explicitly, in case opening the stream alone does not catch it.
  if (!in || std::filesystem::is_directory(path, error))
    Fail(std::string("the ") + what + " file \"" + path.string() + "\" cannot be read.");
  std::ostringstream text;
  text << in.rdbuf();
  // The only content check is that a PEM header is present; the server reads the PEM text itself.
  if (text.str().find("-----BEGIN ") == std::string::npos)
    Fail(std::string("the ") + what + " file \"" + path.string() + "\" is not a PEM file.");
  return text.str();
}

int HashPassword() {
  std::string password;
  if (!std::getline(std::cin, password))
    Fail("no password on standard input.");
  // Removes a trailing CR, so a password piped with CRLF line ends hashes the same as one typed.
  if (!password.empty() && password.back() == '\r')
    password.pop_back();
  std::cout << xmla::UserList::HashPassword(password) << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (AnswerStandardOption(argc, argv, "hexvane-server", kUsage))
    return 0;
  const Arguments arguments = Parse(argc, argv);
  // --hash-password is handled before --root is checked, so it needs no folder.
  if (arguments.hash_password)
    return HashPassword();
  if (arguments.root.empty())
    Fail(std::string("--root is required.\n") + kUsage);
  std::error_code error;
  // The root is made absolute once here, and the same path is served and printed in the banner.
  const std::filesystem::path root = std::filesystem::absolute(arguments.root, error);
  if (error || !std::filesystem::is_directory(root, error))
    Fail("the root \"" + arguments.root.string() + "\" is not a folder.");

  xmla::XmlaHttpServer::Options options;
  options.address = arguments.address;
  options.port = arguments.port;
  options.max_body_bytes = arguments.max_body_bytes;
  options.max_requests = arguments.max_requests;
  options.max_connections_per_address = arguments.max_connections_per_address;
  options.idle_timeout_seconds = arguments.idle_timeout_seconds;
  // A certificate without its key, or a key without its certificate, is refused before anything
  // starts.
  if (arguments.tls_certificate.has_value() != arguments.tls_key.has_value())
    Fail("--tls-cert and --tls-key go together.");
  if (arguments.tls_certificate) {
    options.tls_certificate = ReadPem(*arguments.tls_certificate, "certificate");
    options.tls_key = ReadPem(*arguments.tls_key, "private key");
  }
  try {
    // An unreadable or malformed user file ends the process through Fail, with code 2.
    if (arguments.users)
      options.users =
          std::make_shared<const xmla::UserList>(xmla::UserList::Load(*arguments.users));
  } catch (const std::exception& fault) {
    Fail(fault.what());
  }

  // The threads the server starts inherit this mask, so the signals reach sigwait below.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  // The signals are blocked before any server thread exists, so every thread inherits the mask and
  // only sigwait receives SIGINT and SIGTERM.
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  // With SIGPIPE ignored, writing to a client that has hung up returns an error instead of ending
  // the process.
  signal(SIGPIPE, SIG_IGN);

  engine::RegisterEngineProvider();
  xmla::CatalogFolder folder(root);
  // Sign-in is required exactly when a user list was given.
  xmla::XmlaService service(folder, arguments.limits,
                            {.sign_in_required = options.users != nullptr});
  xmla::XmlaHttpServer server(service, options);
  try {
    // Any exception from Start, and the message it carries, ends the process with code 2.
    server.Start();
  } catch (const std::exception& fault) {
    Fail(fault.what());
  }
  // An address containing a colon is IPv6 and is printed in brackets, as in a URL.
  const std::string host = options.address.find(':') != std::string::npos
                               ? "[" + options.address + "]"
                               : options.address;
  // The port shown comes from the server after Start, not from the options. std::endl flushes, so
  // a script reading standard output sees the banner promptly.
  std::cout << "hexvane-server: serving " << root.string() << " at " << server.Scheme() << "://" << host << ":"
            << server.Port() << "/xmla" << std::endl;

  int received = 0;
  // The main thread does nothing else; it waits here for the first SIGINT or SIGTERM.
  sigwait(&stop_signals, &received);
  std::cerr << "hexvane-server: stopping\n";
  // Stop answers the requests in flight with a fault and closes within a second or so; should
  // anything still hold it, the process ends anyway, so a stop never takes over two seconds.
  std::thread([] {
    // Waits 1.8 s, which keeps the whole stop under two seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(1800));
    std::cerr << "hexvane-server: stopped without waiting further\n";
    // _Exit ends the process at once, without destructors or atexit handlers, whatever Stop is
    // still waiting on.
    std::_Exit(0);
  }).detach();
  // If Stop returns first, main returns 0 normally and the detached thread ends with the process.
  server.Stop();
  std::cerr << "hexvane-server: stopped\n";
  return 0;
}

// hexvane-server serving HTTPS with a certificate of a company's own authority, made with the
// openssl tool for each test: the XMLA provider and hexvane-mdx reach it when given that
// authority's certificate, and every certificate fault reaches the user as a text that says
// which fault it is and what to do.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "adomd/cellset.h"
#include "adomd/provider_registry.h"
#include "engine/engine_provider.h"
#include "private_authority.h"
#include "server_process.h"
#include "support/program_folder.h"
#include "xmla/xmla_connection.h"
#include "support/error_of.h"

namespace {

// Wraps a value in double quotes, as the connection strings below write Data Source and Trusted
// Certificates; nothing inside the value is escaped.
std::string Quoted(const std::string& value) {
  return "\"" + value + "\"";
}

// exit_code is the tool's exit status, or -1 when it did not exit normally; out is its standard
// output and err its standard error, read back from a file.
struct ToolRun {
  int exit_code;
  std::string out;
  std::string err;
};

// Runs hexvane-mdx through the shell with arguments passed as written, so callers quote them for
// the shell themselves. Standard output is read from the pipe until end of file, and standard
// error goes to mdx.err in folder, which each call overwrites and which is read only after pclose.
ToolRun RunMdx(const std::string& arguments, const std::string& folder) {
  const std::string err_file = folder + "/mdx.err";
  const std::string command =
      "'" + std::string(HEXVANE_MDX_TOOL) + "' " + arguments + " 2>'" + err_file + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  std::array<char, 4096> buffer{};
  while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
    out.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  std::ifstream in(err_file);
  std::stringstream err;
  err << in.rdbuf();
  // A tool ended by a signal gives -1, so a crash never passes for exit code 0 or 1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, err.str()};
}

// Flattens a recordset into the text of each value, row after row, so that two recordsets compare
// as one vector; the row boundaries are not kept.
std::vector<std::string> Texts(const adomd::Recordset& recordset) {
  std::vector<std::string> texts;
  for (const auto& row : recordset.Rows())
    for (const adomd::Variant& value : row)
      texts.push_back(value.ToText());
  return texts;
}

// The same statement runs against the server and against the local cube file, so their results
// compare cell by cell.
const char* const kSelect =
    "SELECT {[Measures].[Unit Sales]} ON 0, {[Store].Children} ON 1 FROM [Sales]";
// MAXROWS 3 is what the tests check: a RecordCount of 3, and four newlines in the command line's
// CSV output.
const char* const kDrillthrough =
    "DRILLTHROUGH MAXROWS 3 SELECT {[Store].[USA].[CA]} ON 0 FROM [Sales] "
    "RETURN [Store].[Store State], [Measures].[Unit Sales]";

// The sample cube served over HTTPS with a certificate for 127.0.0.1 from a private authority.
class HttpsServerTest : public ::testing::Test {
 protected:
  // Copies the sample cube into the test folder's own "cubes" folder, which the server serves as
  // its root and which the local comparisons open directly as a file.
  void SetUp() override {
    engine::RegisterEngineProvider();
    xmla::RegisterXmlaProvider();
    root_ = folder_.File("cubes");
    std::filesystem::create_directory(root_);
    std::filesystem::copy_file(BinDir() + "/Local Cubes/Sales.cub", root_ + "/Sales.cub");
  }

  // The certificate varies per test while the key is always the authority's server key, so each
  // certificate must be signed for that key; the startup test passes other keys to see the
  // refusals.
  std::unique_ptr<ServerProcess> Serve(const std::string& certificate) const {
    return std::make_unique<ServerProcess>(std::vector<std::string>{
        "--root", root_, "--tls-cert", certificate, "--tls-key", authority_.ServerKeyFile()});
  }

  // The connection string of the server's catalog "Sales", trusting the authority if asked.
  std::string ConnectionText(const ServerProcess& server, bool trusting) const {
    std::string text = "Provider=MSOLAP.3;Data Source=" + Quoted(server.Url()) +
                       ";Initial Catalog=\"Sales\";Timeout=20;";
    if (trusting)
      text += "Trusted Certificates=" + Quoted(authority_.CertificateFile()) + ";";
    return text;
  }

  // The full message of a refused secure connection: a fixed prefix naming the server's URL, then
  // the explanation of the particular fault.
  std::string Refusal(const ServerProcess& server, const std::string& why) const {
    return "The secure connection to " + server.Url() + " failed: " + why;
  }

  TestProgramFolder folder_;
  // authority_ uses folder_ in its initializer, and members are built in declaration order, so
  // folder_ must stay declared above it.
  PrivateAuthority authority_{folder_.File("authority")};
  std::string root_;
};

TEST_F(HttpsServerTest, TheAuthorityGivenOpensTheWholeExchange) {
  const auto server = Serve(authority_.Sign("server", "IP:127.0.0.1,DNS:localhost", 30));
  ASSERT_TRUE(server->Url().starts_with("https://")) << server->Url();

  const auto remote = adomd::OpenConnection(ConnectionText(*server, true));
  // The same cube opened as a file gives the reference results for the remote ones.
  const auto local = adomd::OpenConnection("Provider=MSOLAP.3;Data Source=" +
                                           Quoted(root_ + "/Sales.cub") + ";");
  EXPECT_EQ(remote->ListCatalogs(), std::vector<std::string>{"Sales"});
  ASSERT_EQ(remote->GetCubeDefs()->Count(), 1);
  EXPECT_EQ(remote->GetCubeDefs()->Item(0)->Name(), "Sales");

  adomd::Cellset over_https;
  over_https.Open(kSelect, remote);
  adomd::Cellset on_file;
  on_file.Open(kSelect, local);
  ASSERT_EQ(over_https.CellCount(), on_file.CellCount());
  // After equal counts, a count above zero makes sure the loop below compares at least one cell.
  ASSERT_GT(over_https.CellCount(), 0);
  for (int64_t i = 0; i < on_file.CellCount(); ++i)
    EXPECT_EQ(over_https.ItemByOrdinal(i).FormattedValue(), on_file.ItemByOrdinal(i).FormattedValue());

  const auto rows = remote->Execute(kDrillthrough);
  EXPECT_EQ(rows->RecordCount(), 3);
  EXPECT_EQ(Texts(*rows), Texts(*local->Execute(kDrillthrough)));
}

TEST_F(HttpsServerTest, EachCertificateFaultSaysWhichItIsAndWhatToDo) {
  const std::string unknown =
      "the server's certificate was issued by an authority this computer does not trust (SSL "
      "certificate problem: unable to get local issuer certificate). If your organisation has "
      "a certificate authority of its own, give the file with its certificate as the "
      "connection's Trusted Certificates; otherwise ask the server's administrator.";
  struct Case {
    const char* name;
    const char* alternative_names;
    int days;
    bool trusting;
    std::string why;
  };
  const Case cases[] = {
      {"authority not given", "IP:127.0.0.1", 30, false, unknown},
      {"another host", "DNS:olap.example.com", 30, true,
       "the server's certificate is not made out to the host name \"127.0.0.1\". Connect with a "
       "host name that the certificate names, or ask the server's administrator for a "
       "certificate for this one."},
      {"expired", "IP:127.0.0.1", -1, true,
       "the server's certificate has expired. Ask the server's administrator to renew it, and "
       "check that this computer's date and time are right."},
  };
  for (const Case& c : cases) {
    // A new server per case, with a certificate named after the case.
    const auto server = Serve(authority_.Sign(c.name, c.alternative_names, c.days));
    // The expected text holds the server's URL, which differs from one case's server to the next,
    // so it is built from that server.
    EXPECT_EQ(ErrorOf([&] { adomd::OpenConnection(ConnectionText(*server, c.trusting)); }),
              Refusal(*server, c.why))
        << c.name;
  }
}

TEST_F(HttpsServerTest, ATrustedCertificatesFileThatIsNoneIsNamed) {
  const auto server = Serve(authority_.Sign("server", "IP:127.0.0.1", 30));
  // Two different faults: missing.pem does not exist, while notes.txt exists but holds plain text.
  folder_.Write("notes.txt", "not a certificate");
  struct Case {
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      {folder_.File("missing.pem"),
       "The trusted certificates file \"" + folder_.File("missing.pem") +
           "\" cannot be read. Choose the file that holds the certificate of your certificate "
           "authority."},
      {folder_.File("notes.txt"),
       "The trusted certificates file \"" + folder_.File("notes.txt") +
           "\" holds no certificate. It must hold one or more certificates in PEM form, each "
           "beginning with -----BEGIN CERTIFICATE-----."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ErrorOf([&] {
                adomd::OpenConnection("Provider=MSOLAP.3;Data Source=" + Quoted(server->Url()) +
                                      ";Trusted Certificates=" + Quoted(c.file) + ";");
              }),
              c.message);
}

// Lists, runs a statement and drills through, as the user of the command line does.
TEST_F(HttpsServerTest, HexvaneMdxTrustsTheAuthorityItIsGiven) {
  const auto server = Serve(authority_.Sign("server", "IP:127.0.0.1", 30));
  // The whole connection string is in single quotes, so the shell in RunMdx passes it as one
  // argument.
  const std::string connection =
      "'Provider=MSOLAP.3;Data Source=\"" + server->Url() + "\";Initial Catalog=\"Sales\";'";
  const std::string trusting = " --trusted-certificates '" + authority_.CertificateFile() + "'";

  // --list with --members prints catalogs, cubes and the members of the level; the searches check
  // one line of each.
  const ToolRun list = RunMdx(connection + trusting + " --list --members '[Store].[Store Country]'",
                              folder_.Path());
  EXPECT_EQ(list.exit_code, 0) << list.err;
  EXPECT_NE(list.out.find("catalog Sales\n  cube Sales"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("member [Store].[USA]\n"), std::string::npos) << list.out;

  const ToolRun select = RunMdx(connection + trusting + " -e '" + kSelect + "' --format csv",
                                folder_.Path());
  EXPECT_EQ(select.exit_code, 0) << select.err;
  // The CSV from the server must equal, byte for byte, the CSV from the cube file opened locally.
  EXPECT_EQ(select.out,
            RunMdx("'" + root_ + "/Sales.cub' -e '" + kSelect + "' --format csv", folder_.Path())
                .out);
  const ToolRun drill = RunMdx(connection + trusting + " -e '" + kDrillthrough + "' --format csv",
                               folder_.Path());
  EXPECT_EQ(drill.exit_code, 0) << drill.err;
  EXPECT_EQ(std::count(drill.out.begin(), drill.out.end(), '\n'), 4) << drill.out;

  // Without --trusted-certificates the tool must exit 1; its standard error is searched rather
  // than compared, since the message continues after the part checked.
  const ToolRun refused = RunMdx(connection + " -e '" + kSelect + "'", folder_.Path());
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_NE(refused.err.find(Refusal(*server, "the server's certificate was issued by an "
                                              "authority this computer does not trust")),
            std::string::npos)
      << refused.err;
}

TEST_F(HttpsServerTest, TheServerRefusesToStartWithoutAUsableCertificate) {
  // The certificate is valid in every case; only the key side varies.
  const std::string certificate = authority_.Sign("server", "IP:127.0.0.1", 30);
  folder_.Write("notes.txt", "not a key");
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // Cases: a certificate without a key, a key file that does not exist, a key file that is not
  // PEM, and a PEM key that is not the certificate's (the authority's own ca.key).
  const Case cases[] = {
      {{"--tls-cert", certificate}, "hexvane-server: --tls-cert and --tls-key go together.\n"},
      {{"--tls-cert", certificate, "--tls-key", folder_.File("none.key")},
       "hexvane-server: the private key file \"" + folder_.File("none.key") +
           "\" cannot be read.\n"},
      {{"--tls-cert", certificate, "--tls-key", folder_.File("notes.txt")},
       "hexvane-server: the private key file \"" + folder_.File("notes.txt") +
           "\" is not a PEM file.\n"},
      {{"--tls-cert", certificate, "--tls-key", folder_.File("authority/ca.key")},
       "hexvane-server: Unable to serve HTTPS: the certificate or the private key is not valid "
       "PEM, or the key does not belong to the certificate.\n"},
  };
  for (const Case& c : cases) {
    // Port 0 lets the system choose a free port; each case then appends its own TLS arguments.
    std::vector<std::string> arguments = {"--root", root_, "--listen", "127.0.0.1:0"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    std::string output, errors;
    // Each refusal must end the server with status 2, and its standard error must end with the
    // message; ends_with allows earlier output.
    EXPECT_EQ(RunServerToEnd(arguments, "", output, errors), 2) << c.message;
    EXPECT_TRUE(errors.ends_with(c.message)) << errors;
  }
}

}  // namespace

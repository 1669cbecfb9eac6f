// hexvane-server as a hostile client finds it on 127.0.0.1: statements dressed up to slip past
// a check, statements that would never end, clients that hold connections or guess passwords.
// Every server runs with limits small enough that each case ends within seconds.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "adomd/cellset.h"
#include "adomd/provider_registry.h"
#include "adomd/statement_limits.h"
#include "raw_connection.h"
#include "server_process.h"
#include "support/program_folder.h"
#include "xmla/xmla_client.h"
#include "xmla/xmla_connection.h"
#include "support/error_of.h"

namespace {

std::string SampleCube() {
  return BinDir() + "/Local Cubes/Sales.cub";
}

const char* const kCatalogsRequest =
    "<Envelope><Body><Discover><RequestType>DBSCHEMA_CATALOGS</RequestType><Restrictions/>"
    "<Properties/></Discover></Body></Envelope>";

std::string Base64(const std::string& bytes) {
  static const char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    unsigned group = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size())
      group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size())
      group |= static_cast<unsigned char>(bytes[i + 2]);
    text += kDigits[(group >> 18) & 63];
    text += kDigits[(group >> 12) & 63];
    text += i + 1 < bytes.size() ? kDigits[(group >> 6) & 63] : '=';
    text += i + 2 < bytes.size() ? kDigits[group & 63] : '=';
  }
  return text;
}

// The status code of an HTTP answer, 0 when there was none.
int StatusOf(const std::string& response) {
  if (!response.starts_with("HTTP/1.") || response.size() < 12)
    return 0;
  return std::stoi(response.substr(9, 3));
}

class HostileClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = folder_.File("cubes");
    std::filesystem::create_directory(root_);
    std::filesystem::copy_file(SampleCube(), root_ + "/Sales.cub");
  }
  xmla::XmlaClient Client(const ServerProcess& server) const {
    return xmla::XmlaClient(server.Url(), "", "", std::chrono::seconds(20),
                            std::chrono::seconds(5));
  }

  TestProgramFolder folder_;
  std::string root_;
};

// CREATE GLOBAL CUBE hidden behind comments, line ends and letter case: whatever a scan of
// the text makes of it, the engine parses a CREATE and the server refuses it unwritten.
TEST_F(HostileClientTest, OnlyReadingStatementsRunWhateverTheTextLooksLike) {
  ServerProcess server({"--root", root_});
  xmla::XmlaClient client = Client(server);
  const std::string target = folder_.File("written.cub");
  const std::string create = "CREATE GLOBAL CUBE [E] STORAGE '" + target +
                             "' FROM [Sales] (MEASURE [Sales].[Unit Sales])";
  const std::string relative =
      "CREATE GLOBAL CUBE [E] STORAGE 'Aaa.cub' FROM [Sales] (MEASURE [Sales].[Unit Sales])";
  const std::string refused =
      "Only SELECT and DRILLTHROUGH statements run here: CREATE GLOBAL CUBE would write a file.";
  const std::pair<std::string, std::string> cases[] = {
      {"--x\r" + create + "/*\nSELECT */", refused},
      {"--x\r\n" + create, refused},
      {"//x\r" + create + "/*\nSELECT */", refused},
      {"/* SELECT */" + create, refused},
      {"/* /* SELECT */ " + create + " /* */", refused},
      {"--x\r" + relative + "/*\nSELECT */", refused},
      {"cReAtE gLoBaL cUbE [E] sToRaGe '" + target + "' fRoM [Sales] (mEaSuRe [Sales].[Unit Sales])",
       refused},
  };
  for (const auto& [statement, message] : cases) {
    EXPECT_EQ(ErrorOf([&] { client.ExecuteMultidimensional(statement, "Sales"); }), message)
        << statement;
    EXPECT_EQ(ErrorOf([&] { client.ExecuteTabular(statement, "Sales"); }), message) << statement;
  }
  // An unterminated comment is a syntax error, never a statement that runs.
  const std::string unterminated =
      ErrorOf([&] { client.ExecuteMultidimensional(create + " /* SELECT", "Sales"); });
  EXPECT_NE(unterminated.find("no end '*/'"), std::string::npos) << unterminated;
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_FALSE(std::filesystem::exists(root_ + "/Aaa.cub"));
  EXPECT_FALSE(std::filesystem::exists("Aaa.cub"));

  // Reading statements still run, comments and all.
  EXPECT_EQ(ErrorOf([&] {
              client.ExecuteMultidimensional(
                  "--x\rSELECT {[Measures].[Unit Sales]} ON 0 FROM [Sales] /* */", "Sales");
            }),
            "(no error)");
  EXPECT_EQ(ErrorOf([&] {
              client.ExecuteTabular("drillthrough maxrows 3 select from [Sales]", "Sales");
            }),
            "(no error)");
}

// A credential must match to its last byte: a NUL byte cannot cut it short. Refused sign-ins
// are logged by user name, never with the password, and after a few in a row the address
// waits before its next attempt is even checked.
TEST_F(HostileClientTest, PasswordsMatchWholeAndGuessesFromOneAddressAreSlowedDown) {
  std::string hash, errors;
  ASSERT_EQ(RunServerToEnd({"--hash-password"}, "s3cret\n", hash, errors), 0) << errors;
  hash.pop_back();
  folder_.Write("users", "ann:" + hash + "\n");
  ServerProcess server({"--root", root_, "--users", folder_.File("users")});
  const auto sign_in = [&](const std::string& credential) {
    RawConnection connection(server.Port());
    connection.Send(PostRequest(kCatalogsRequest,
                                "Authorization: Basic " + Base64(credential) + "\r\n"));
    return connection.ReadUntilClosed(std::chrono::seconds(10));
  };
  EXPECT_EQ(StatusOf(sign_in("ann:s3cret")), 200);

  const std::string refused[] = {
      std::string("ann:s3cret\0anything", 19),
      std::string("ann\0x:s3cret", 12),
      "ann:s3cre",
      "ann:s3cret ",
  };
  for (const std::string& credential : refused) {
    const std::string answer = sign_in(credential);
    EXPECT_EQ(StatusOf(answer), 401) << credential;
    EXPECT_NE(answer.find("The server refused the user name or password."), std::string::npos);
  }
  // The fourth refusal in a row makes the address wait: even the right password is not
  // checked until the wait is over.
  const std::string waiting = sign_in("ann:s3cret");
  EXPECT_EQ(StatusOf(waiting), 429);
  EXPECT_NE(waiting.find("Too many refused sign-ins from this address: try again in 1 s."),
            std::string::npos)
      << waiting;
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(StatusOf(sign_in("ann:s3cret")), 200);

  EXPECT_EQ(server.LoggedRequests("sign-in refused for user \"ann\""), 3u) << server.Log();
  EXPECT_EQ(server.LoggedRequests("sign-in refused for user \"ann?x\""), 1u) << server.Log();
  EXPECT_EQ(server.Log().find("s3cre"), std::string::npos) << server.Log();
}

// The statement of a SOAP Execute request, with the catalog and format given.
std::string ExecuteRequest(const std::string& statement, const std::string& format) {
  std::string escaped;
  for (const char c : statement)
    escaped += c == '<' ? std::string("&lt;") : c == '&' ? std::string("&amp;") : std::string(1, c);
  return "<Envelope><Body><Execute><Command><Statement>" + escaped +
         "</Statement></Command><Properties><PropertyList><Catalog>Sales</Catalog><Format>" +
         format + "</Format></PropertyList></Properties></Execute></Body></Envelope>";
}

// A statement whose work grows with the square of the customers: it would run for hours.
const char* const kEndless =
    "SELECT Generate([Customers].[Name].Members, {[Customers].CurrentMember} * "
    "[Product].[Product Name].Members, ALL) ON 0 FROM [Sales]";

// A result over the cell limit is refused from the sizes of its axes: at once, whatever the
// cells would cost. A statement runs within its time and its tuples, whichever set function
// spends them.
TEST_F(HostileClientTest, StatementsStayWithinTheirCellsTimeAndTuples) {
  ServerProcess server({"--root", root_, "--statement-timeout", "1", "--max-cells", "1000",
                        "--max-tuples", "200000"});
  xmla::XmlaClient client = Client(server);
  const std::pair<std::string, std::string> cases[] = {
      {"SELECT [Customers].[Name].Members ON 0, Head([Product].[Product Name].Members, 2) ON 1 "
       "FROM [Sales]",
       "The statement asks for more than 1000 cells."},
      {kEndless,
       "The statement's sets would hold more than 200000 tuples in all, the most one statement "
       "may build; it was stopped."},
      {"SELECT Filter(Generate([Customers].[Name].Members, [Product].[Product Name].Members, "
       "ALL), True) ON 0 FROM [Sales]",
       "The statement's sets would hold more than 200000 tuples in all, the most one statement "
       "may build; it was stopped."},
      {"SELECT Head(Order([Customers].[Name].Members * Head([Product].[Product Name].Members, 100), "
       "[Measures].[Unit Sales], BDESC), 10) ON 0 FROM [Sales]",
       "The statement's sets would hold more than 200000 tuples in all, the most one statement "
       "may build; it was stopped."},
  };
  for (const auto& [statement, message] : cases)
    EXPECT_EQ(ErrorOf([&] { client.ExecuteMultidimensional(statement, "Sales"); }), message)
        << statement;

  // Within the tuples but not the time: a filter that evaluates a cell per tuple.
  ServerProcess slow({"--root", root_, "--statement-timeout", "1"});
  xmla::XmlaClient slow_client = Client(slow);
  EXPECT_EQ(ErrorOf([&] {
              slow_client.ExecuteMultidimensional(
                  "SELECT Head(Filter(Generate([Customers].[Name].Members, "
                  "[Customers].CurrentMember * [Product].[Product Name].Members, ALL), "
                  "[Measures].[Unit Sales] > 1000000), 5) ON 0 FROM [Sales]",
                  "Sales");
            }),
            "The statement ran longer than the 1 s a statement may run; it was stopped.");
  EXPECT_TRUE(slow.Running());
}

// A Discover restricted to nothing but its catalog would list every member of every level:
// the members rowset keeps to its rows, whichever way the members are reached, while what
// fits is answered as before.
TEST_F(HostileClientTest, SchemaDiscoversStayWithinTheirRows) {
  ServerProcess server({"--root", root_, "--max-schema-rows", "1000"});
  xmla::XmlaClient client = Client(server);
  const std::string too_many =
      "The MDSCHEMA_MEMBERS rowset would hold more than 1000 rows, the most one Discover may "
      "return; restrict it to a cube, a hierarchy or a level.";
  const std::pair<xmla::XmlaRequest::NameValues, std::string> cases[] = {
      {{{"CATALOG_NAME", "Sales"}}, too_many},
      {{{"CATALOG_NAME", "Sales"}, {"CUBE_NAME", "Sales"}}, too_many},
      {{{"LEVEL_UNIQUE_NAME", "[Customers].[Name]"}}, too_many},
      {{{"MEMBER_UNIQUE_NAME", "[Customers].[All Customers]"}, {"TREE_OP", "16"}}, too_many},
      {{{"LEVEL_UNIQUE_NAME", "[Store].[Store Country]"}}, "(no error)"},
      {{{"MEMBER_UNIQUE_NAME", "[Store].[All Stores]"}, {"TREE_OP", "16"}}, "(no error)"},
  };
  for (const auto& [restrictions, message] : cases)
    EXPECT_EQ(ErrorOf([&] { client.Discover("MDSCHEMA_MEMBERS", restrictions, "Sales"); }),
              message)
        << restrictions.front().second;
  EXPECT_EQ(client.Discover("MDSCHEMA_MEMBERS", {{"LEVEL_UNIQUE_NAME", "[Store].[Store Country]"}},
                            "Sales")
                .rows.size(),
            3u);
  // The other cube rowsets are as small as the cube's structure and are answered whole.
  EXPECT_GT(client.Discover("MDSCHEMA_LEVELS", {{"CATALOG_NAME", "Sales"}}, "Sales").rows.size(),
            10u);
  EXPECT_TRUE(server.Running());
}

// A statement whose client has gone is cancelled; SIGTERM and SIGINT end the server within two
// seconds, a request in flight answered with a fault.
TEST_F(HostileClientTest, StatementsEndWithTheirClientAndTheServerStopsPromptly) {
  ServerProcess server({"--root", root_, "--statement-timeout", "600", "--max-tuples",
                        "1000000000"});
  {
    RawConnection gone(server.Port());
    gone.Send(PostRequest(ExecuteRequest(kEndless, "Multidimensional")));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  EXPECT_TRUE(server.WaitForLog("The client closed its connection; the statement was cancelled.",
                                std::chrono::seconds(10)))
      << server.Log();

  // The desktop's cancel through the XMLA provider: the request is abandoned at once, and the
  // server, seeing its client gone, cancels the statement too.
  xmla::RegisterXmlaProvider();
  const auto connection = adomd::OpenConnection("Provider=MSOLAP.3;Data Source=\"" +
                                                server.Url() + "\";Initial Catalog=Sales;");
  adomd::StatementLimits limits;
  const auto started = std::chrono::steady_clock::now();
  limits.cancelled = [&]() -> std::optional<std::string> {
    if (std::chrono::steady_clock::now() - started < std::chrono::milliseconds(300))
      return std::nullopt;
    return "The statement was cancelled.";
  };
  adomd::Cellset cellset;
  EXPECT_EQ(ErrorOf([&] { cellset.Open(kEndless, connection, limits); }),
            "The statement was cancelled.");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  const auto count_cancelled = [&] {
    return server.LoggedRequests("The client closed its connection; the statement was cancelled.");
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (count_cancelled() < 2 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(count_cancelled(), 2u) << server.Log();

  for (const int signal : {SIGTERM, SIGINT}) {
    ServerProcess stopping({"--root", root_, "--statement-timeout", "600", "--max-tuples",
                            "1000000000"});
    RawConnection waiting(stopping.Port());
    waiting.Send(PostRequest(ExecuteRequest(kEndless, "Multidimensional")));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto took = stopping.SignalAndWait(signal, std::chrono::seconds(5));
    ASSERT_TRUE(took.has_value()) << "still running 5 s after signal " << signal;
    EXPECT_LT(took->count(), 2000) << signal;
    const std::string answer = waiting.ReadUntilClosed(std::chrono::seconds(2));
    EXPECT_EQ(StatusOf(answer), 500) << answer;
    EXPECT_NE(answer.find("The server is stopping; the statement was not finished."),
              std::string::npos)
        << answer;
  }
}

// Clients that open connections and send nothing more, all from one address, hold at most
// their own share of the server, and only for the idle time-out; a client from another
// address is answered meanwhile.
TEST_F(HostileClientTest, SlowClientsHoldNeitherTheServerNorTheirConnectionsForLong) {
  ServerProcess server({"--root", root_, "--max-connections-per-address", "4", "--idle-timeout",
                        "2"});
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 20; ++i) {
    slow.push_back(std::make_unique<RawConnection>(server.Port(), "127.0.0.2"));
    slow.back()->Send(i % 2 ? "POST /xmla HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n<Env"
                            : "POST /xm");
  }
  // The connections beyond the bound are closed at once.
  size_t closed_at_once = 0;
  for (const auto& connection : slow)
    closed_at_once += connection->ClosedWithin(std::chrono::milliseconds(200));
  EXPECT_EQ(closed_at_once, 16u);

  RawConnection well_behaved(server.Port());
  well_behaved.Send(PostRequest(kCatalogsRequest));
  EXPECT_EQ(StatusOf(well_behaved.ReadUntilClosed(std::chrono::seconds(5))), 200);

  // The held ones are closed by the idle time-out.
  size_t closed_later = 0;
  for (const auto& connection : slow)
    closed_later += connection->ClosedWithin(std::chrono::seconds(5));
  EXPECT_EQ(closed_later, 20u);
  EXPECT_TRUE(server.Running());
}

}  // namespace

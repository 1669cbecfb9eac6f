// Answers that arrive a few bytes at a time, as a slow network or a server that writes while
// it computes delivers them: the client reads them as they arrive, through compression,
// faults that come late, answers cut short, and a user who cancels half-way.

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <functional>
#include <optional>

#include "adomd/provider_error.h"
#include "scripted_peer.h"
#include "xmla/md_data_set.h"
#include "xmla/xmla_client.h"
#include "xmla/xmla_response.h"
#include "support/error_of.h"

namespace {

using namespace std::chrono_literals;

// Content-Length is taken from the body as given, so a caller that cuts the finished answer short
// leaves a length promising more than is sent. Each extra header must end with "\r\n".
std::string HttpAnswer(const std::string& status, const std::string& body,
                       const std::string& headers = "") {
  return "HTTP/1.1 " + status + "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

std::string Gzip(const std::string& text) {
  z_stream stream{};
  // 16 above the largest window asks zlib for the gzip wrapping HTTP uses.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("zlib cannot compress.");
  // deflateBound gives an upper bound for the whole input, so a single deflate call with Z_FINISH
  // fits, and the string is then shrunk to total_out.
  std::string compressed(deflateBound(&stream, text.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(compressed.data());
  stream.avail_out = static_cast<uInt>(compressed.size());
  deflate(&stream, Z_FINISH);
  compressed.resize(stream.total_out);
  deflateEnd(&stream);
  return compressed;
}

xmla::XmlaClient ClientOf(const ScriptedPeer& peer) {
  return xmla::XmlaClient(peer.Url(), "", "", 30s, 5s);
}

TEST(StreamedAnswers, AnswersTricklingInAreReadAsTheyArrive) {
  xmla::TabularRowset catalogs;
  catalogs.columns = {{"CATALOG_NAME", "xsd:string"}};
  // The names mix a two-byte UTF-8 letter with "&" and "<", which must be escaped, so with 3-byte
  // pieces characters and entities are split across pieces.
  for (int i = 0; i < 40; ++i)
    catalogs.rows.push_back({"Zürich & <" + std::to_string(i) + ">"});
  const std::string rowset = xmla::WriteDiscoverResponse(catalogs);
  std::string listed;
  for (int i = 0; i < 40; ++i)
    listed += "Zürich & <" + std::to_string(i) + ">|";

  const std::string mondrian_fault =
      "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server.00HSBE02</faultcode><faultstring>XMLA "
      "Discover unparse results error</faultstring><detail><XA:error "
      "xmlns:XA=\"http://mondrian.sourceforge.net\"><code>00HSBE02</code><desc>Mondrian Error: "
      "the connection to the database was lost</desc></XA:error></detail></SOAP-ENV:Fault>";
  const std::string envelope_start =
      "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
      "<SOAP-ENV:Body>";
  const std::string envelope_end = "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
  // The expected text is the faultstring and the desc of the detail, joined by ": ".
  const std::string fault_text =
      "XMLA Discover unparse results error: Mondrian Error: the connection to the database was "
      "lost";
  // A server that began its answer, then failed and said so in the same body.
  const std::string late_fault = envelope_start +
                                 "<DiscoverResponse><return><root><row><CATALOG_NAME>Sales"
                                 "</CATALOG_NAME></row></root></return></DiscoverResponse>" +
                                 mondrian_fault + envelope_end;

  struct Case {
    std::string what;
    std::string answer;
    std::string expected;  // the catalogs, each followed by "|", or the error's text
  } cases[] = {
      {"plain", HttpAnswer("200 OK", rowset), listed},
      {"compressed", HttpAnswer("200 OK", Gzip(rowset), "Content-Encoding: gzip\r\n"), listed},
      {"a fault after the answer began", HttpAnswer("200 OK", late_fault), fault_text},
      {"a fault with an error status",
       HttpAnswer("500 Internal Server Error", envelope_start + mondrian_fault + envelope_end),
       fault_text},
      {"cut short", HttpAnswer("200 OK", rowset).substr(0, rowset.size() / 2),
       "The server's answer was cut short."},
      {"not XML half-way", HttpAnswer("200 OK", rowset.substr(0, 300) + "<<" + rowset.substr(300)),
       "The server's answer is not valid XML: not well-formed (invalid token) at byte 300."},
  };
  // Each case gets its own peer, since a peer answers once and then closes the connection.
  for (const Case& c : cases) {
    ScriptedPeer peer(ScriptedPeer::Mode::AnswerInPieces, c.answer);
    xmla::XmlaClient client = ClientOf(peer);
    std::string result;
    const std::string error = ErrorOf([&] {
      const xmla::TabularRowset read = client.Discover("DBSCHEMA_CATALOGS", {}, "");
      for (size_t row = 0; row < read.rows.size(); ++row)
        result += read.Value(row, "CATALOG_NAME").ToText() + "|";
    });
    // ErrorOf yields "(no error)" when nothing was thrown; then the catalogs collected are
    // compared instead.
    EXPECT_EQ(error == "(no error)" ? result : error, c.expected) << c.what;
  }
}

TEST(StreamedAnswers, CancellingEndsAnAnswerHalfWay) {
  xmla::MdDataSet data_set;
  data_set.axes = {xmla::MdAxis{"Axis0", {"[Customers]"}, {}}};
  // With 5000 tuples the answer is long enough that, at 3 bytes per piece with a pause after each,
  // it is still arriving when the cancel callback starts asking to stop.
  for (int i = 0; i < 5000; ++i)
    data_set.axes[0].tuples.push_back({{"[Customers]", "[Customers].[" + std::to_string(i) + "]",
                                        std::to_string(i), "[Customers].[Name]", 1, 0}});
  // At a few bytes a millisecond, the peer would take minutes to send it all.
  ScriptedPeer peer(ScriptedPeer::Mode::AnswerInPieces,
                    HttpAnswer("200 OK", xmla::WriteExecuteResponse(data_set)));
  xmla::XmlaClient client = ClientOf(peer);
  const auto start = std::chrono::steady_clock::now();
  // For the first 500 ms the callback returns nothing, then the cancel message; the client must
  // ask it while reading for the statement to end early.
  const auto cancelled = [&]() -> std::optional<std::string> {
    if (std::chrono::steady_clock::now() - start < 500ms)
      return std::nullopt;
    return "The user cancelled the statement.";
  };
  EXPECT_EQ(ErrorOf([&] {
              client.ExecuteMultidimensional("SELECT [Customers].[Name].Members ON 0 FROM [Sales]",
                                             "", cancelled);
            }),
            "The user cancelled the statement.");
  // Finishing within 3 seconds shows the read stopped soon after the cancel, not at the end of the
  // answer.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
}

}  // namespace

// libFuzzer target for the server's request path: the bytes as the body of an HTTP request,
// read as a SOAP envelope, an XMLA Discover or Execute, and the MDX statement in it, served
// from a folder with a small sample cube under the server's own limits. Every body gets an
// answer (200) or a SOAP fault (500) with a message; nothing crashes, nothing else escapes,
// and no file appears in the folder.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine_provider.h"
#include "sample/sample_cube.h"
#include "xmla/server/catalog_folder.h"
#include "xmla/server/xmla_service.h"

namespace {

std::filesystem::path g_root;
std::unique_ptr<xmla::CatalogFolder> g_folder;
std::unique_ptr<xmla::XmlaService> g_service;

size_t FilesIn(const std::filesystem::path& folder) {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
    ++count;
  return count;
}

}  // namespace

// Builds a sample cube of a few thousand rows once, in a folder of its own that it serves.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string folder =
      (std::filesystem::temp_directory_path() / "hexvane-request-fuzz-XXXXXX").string();
  if (!::mkdtemp(folder.data()))
    std::abort();
  g_root = folder;
  engine::SampleOptions options;
  options.rows = 3000;
  options.output = folder + "/Sales.cub";
  engine::MakeSampleCube(options);
  engine::RegisterEngineProvider();
  g_folder = std::make_unique<xmla::CatalogFolder>(g_root);
  adomd::StatementLimits limits = adomd::ToolStatementLimits();
  limits.timeout = std::chrono::seconds(2);
  limits.max_tuples = 1'000'000;
  limits.max_cells = 100'000;
  limits.max_schema_rows = 10'000;
  g_service = std::make_unique<xmla::XmlaService>(*g_folder, limits);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  const xmla::XmlaReply reply = g_service->Handle(body);
  if (reply.status != 200 && reply.status != 500)
    std::abort();
  // A drill-through's answer comes as a stream instead of a body; it is written whole, as the
  // server sends it.
  std::string answer = reply.body;
  if (reply.stream)
    for (std::string piece; reply.stream->Next(piece);)
      answer += piece;
  if (answer.empty() ||
      (reply.status == 500 && reply.summary.find("fault: ") == std::string::npos))
    std::abort();
  if (FilesIn(g_root) != 1)
    std::abort();
  return 0;
}

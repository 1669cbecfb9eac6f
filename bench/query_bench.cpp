// The query builder's validation run on large axes of the bundled sample cube: the statement
// is executed once and the row list rewritten from the result.
//
//   build/bench/hexvane-bench-query [CUBE.cub]

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

#include "adomd/catalog.h"
#include "engine/engine_provider.h"
#include "query/mdx_builder.h"

namespace {

// A builder host that opens the cube file through a catalog and offers no result cell set.
class BenchHost final : public TMDXBuilderHost {
 public:
  // The engine's provider is registered before the catalog is given its connection string, which
  // names the cube file as its data source.
  explicit BenchHost(const std::string& path) {
    engine::RegisterEngineProvider();
    catalog_.SetActiveConnection("Provider=MSOLAP.3;Data Source=\"" + path + "\";");
  }
  // The catalog's first cube definition, which each builder is given as its cube.
  std::shared_ptr<adomd::CubeDef> Cube() const { return catalog_.GetCubeDefs()->Item(0); }
  std::shared_ptr<adomd::Connection> ActiveConnection() const override {
    return catalog_.ActiveConnection();
  }
  std::shared_ptr<adomd::Cellset> ResultCellset() const override { return nullptr; }

 private:
  adomd::Catalog catalog_;
};

// Each case uses a fresh builder with one measure and the given row entries; only the BuildMDX
// call is timed, not the setup above it.
void Measure(BenchHost& host, const char* what, const TEntryList& rows) {
  TMDXBuilder builder(nullptr, &host);
  builder.CubeDef = host.Cube();
  builder.SetCubeName("[Sales]");
  builder.MeasuresMembers = {"[Measures].[Unit Sales]"};
  builder.RowMembers = rows;
  builder.Changed = true;
  const auto start = std::chrono::steady_clock::now();
  builder.BuildMDX();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The row count is read after the build, so it shows the row list as the build left it.
  std::printf("%-60s %6zu row entries  %8.3f s\n", what, builder.RowMembers.size(), seconds);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // The default path is relative to the working folder, so a run from any other folder needs the
    // cube path as its argument.
    BenchHost host(argc > 1 ? argv[1] : "build/bin/Local Cubes/Sales.cub");
    Measure(host, "12,000 customers", {"AddCalculatedMembers([Customers].[Name].members)"});
    Measure(host, "12,000 customers crossjoined with 2 genders",
            {"AddCalculatedMembers([Customers].[Name].members)", "[Gender].[Gender].members"});
    Measure(host, "2,112 products crossjoined with 64 stores",
            {"[Product].[Product Name].members", "[Store].[Store Name].members"});
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}

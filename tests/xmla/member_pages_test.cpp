// Levels and families larger than a page, read from hexvane-server a page at a time: every
// member comes, in the order of the whole level, and a page is asked for only when one of its
// members is read.

#include <gtest/gtest.h>

#include <filesystem>

#include "adomd/provider_registry.h"
#include "engine_test_files.h"
#include "server_process.h"
#include "support/cube_hierarchy.h"
#include "support/program_folder.h"
#include "xmla/paged_members.h"
#include "xmla/xmla_connection.h"

namespace {

// What the browser reads of each member, one line per member.
std::string Described(const std::shared_ptr<adomd::Members>& members) {
  std::string text;
  for (int i = 0; i < members->Count(); ++i) {
    const auto member = members->Item(i);
    text += member->UniqueName() + " '" + member->Caption() + "' " + member->Name() + " " +
            member->LevelName() + " " + std::to_string(member->LevelDepth()) + " " +
            std::to_string(member->ChildCount()) + "\n";
  }
  return text;
}

// hexvane-server over a copy of the sample cube in a folder of the test's own.
class MemberPages : public ::testing::Test {
 protected:
  MemberPages() {
    xmla::RegisterXmlaProvider();
    std::filesystem::create_directory(root_);
    std::filesystem::copy_file(BinDir() + "/Local Cubes/Sales.cub", root_ + "/Sales.cub");
    server_ = std::make_unique<ServerProcess>(std::vector<std::string>{"--root", root_});
  }

  std::string ConnectionText() const {
    return "Provider=MSOLAP.3;Data Source=\"" + server_->HostAndPort() +
           "\";Initial Catalog=Sales;";
  }

  TestProgramFolder folder_;
  const std::string root_ = folder_.File("cubes");
  std::unique_ptr<ServerProcess> server_;
};

TEST_F(MemberPages, LargeLevelsAndFamiliesComePageByPageInTheirWholeOrder) {
  ServerProcess& server = *server_;
  const std::string text = ConnectionText();
  const auto whole = CubeHierarchy(adomd::OpenConnection(text), "[Store]");
  const auto paged = CubeHierarchy(adomd::OpenConnection(text + "Member Page Size=3;"), "[Store]");
  ASSERT_TRUE(whole && paged);

  // Every level, larger than a page or not, gives the same members in the same order.
  const auto levels = whole->GetLevels();
  const auto paged_levels = paged->GetLevels();
  ASSERT_EQ(levels->Count(), paged_levels->Count());
  for (int l = 0; l < levels->Count(); ++l) {
    const auto members = paged_levels->Item(l)->GetMembers();
    EXPECT_EQ(Described(members), Described(levels->Item(l)->GetMembers()))
        << levels->Item(l)->UniqueName();
    EXPECT_EQ(dynamic_cast<const xmla::PagedMembers*>(members.get()) != nullptr,
              members->Count() > 3)
        << levels->Item(l)->UniqueName();
  }

  // A family larger than a page: it is counted at once, and its pages read when needed.
  const auto usa = paged_levels->Item(1)->GetMembers()->Item(2);
  ASSERT_EQ(usa->UniqueName(), "[Store].[USA]");
  const size_t before = server.LoggedRequests("Execute");
  const auto children = usa->Children();
  ASSERT_EQ(children->Count(), 8);
  EXPECT_EQ(server.LoggedRequests("Execute"), before + 1) << "the count alone";
  EXPECT_EQ(children->Item(7)->UniqueName(), "[Store].[USA].[WA]");
  EXPECT_EQ(server.LoggedRequests("Execute"), before + 2) << "the last page, not the others";
  const std::string described = Described(children);
  EXPECT_EQ(server.LoggedRequests("Execute"), before + 4) << "each page once";
  EXPECT_EQ(described, Described(levels->Item(1)->GetMembers()->Item(2)->Children()));
  EXPECT_THROW(children->Item(8), adomd::ProviderError);
}

// The cube replaced on the server between two pages: the members read so far and those to
// come belong to two states, so the reading stops with a clear message instead.
TEST_F(MemberPages, ACubeReplacedBetweenPagesIsReported) {
  const auto store =
      CubeHierarchy(adomd::OpenConnection(ConnectionText() + "Member Page Size=3;"), "[Store]");
  ASSERT_TRUE(store);
  const auto cities = store->GetLevels()->Item(3)->GetMembers();
  ASSERT_EQ(cities->Count(), 48);
  EXPECT_EQ(cities->Item(0)->LevelName(), "[Store].[Store City]");

  // FoodMart's Sales cube has fewer cities than the sample's.
  std::filesystem::copy_file(FoodMartCubePath(), root_ + "/Sales.cub",
                             std::filesystem::copy_options::overwrite_existing);
  try {
    cities->Item(47);
    ADD_FAILURE() << "the last page was read from another cube";
  } catch (const adomd::ProviderError& error) {
    EXPECT_EQ(std::string(error.what()),
              "The members of [Store].[Store City].Members changed on the server while they were "
              "read. Open the cube again to read them afresh.");
  }
}

TEST(MemberPageSize, MustBeANumberOfMembers) {
  xmla::RegisterXmlaProvider();
  for (const std::string size : {"0", "-5", "many"}) {
    try {
      adomd::OpenConnection("Provider=MSOLAP.3;Data Source=127.0.0.1:1;Member Page Size=" + size);
      ADD_FAILURE() << size;
    } catch (const adomd::ProviderError& error) {
      EXPECT_EQ(std::string(error.what()), "The Member Page Size of the connection string, \"" +
                                               size + "\", is not a number of members.");
    }
  }
}

}  // namespace

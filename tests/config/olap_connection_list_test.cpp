/*
 * Tests TOLAPConnectionList against INI files in which [Connections] gives NumConnections and each
 * [ConnectionN] section holds one entry. Files are written into a TestProgramFolder, read with
 * LoadFromFile, and saved output is read back through TIniFile. A missing section, an unreadable
 * count or a bad value gives a shorter list or default fields, and the load still returns true.
 * Saving renumbers the entries from 1 in list order. A save that cannot complete returns false and
 * leaves the earlier file as it was.
 */
#include "config/olap_connection_list.h"

#include <gtest/gtest.h>

#include "config/ini_file.h"
#include "support/file_size_limit.h"
#include "support/program_folder.h"

namespace {

TEST(ConnectionList, SkipsMissingSectionsAndRenumbersOnSave) {
  TestProgramFolder folder(false);
  // NumConnections is 3 but there is no Connection2, so only sections 1 and 3 are read.
  // Connection4 lies beyond the count and is ignored.
  folder.Write("list.con",
               "[Connections]\nNumConnections=3\n"
               "[Connection1]\nConnectionName=Sales\nConnectionHost=olap1\nConnectionPort=2383\n"
               "ConnectionType=2\n"
               "[Connection3]\nConnectionName=Web\nConnectionHost=http://web/xmla\n"
               "ConnectionType=258\n"
               "[Connection4]\nConnectionName=Beyond the count\n");
  TOLAPConnectionList list;
  ASSERT_TRUE(list.LoadFromFile(folder.File("list.con")));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Item(0)->Name, "Sales");
  EXPECT_EQ(list.Item(0)->Port, 2383);
  EXPECT_EQ(list.Item(0)->ServerVersion, 2);
  EXPECT_EQ(list.Item(1)->Name, "Web");
  // With no ConnectionPort key the port is -1.
  EXPECT_EQ(list.Item(1)->Port, -1);
  EXPECT_EQ(list.Item(1)->ServerVersion, 2);  // 258: the low 8 bits
  EXPECT_FALSE(list.Item(1)->Modified);

  ASSERT_TRUE(list.SaveToFile(folder.File("list.con")));
  const TIniFile saved(folder.File("list.con"));
  // After saving, the entries are numbered by their place in the list, so Web moves from
  // Connection3 to Connection2.
  EXPECT_EQ(saved.ReadSections(),
            (std::vector<std::string>{"Connections", "Connection1", "Connection2"}));
  EXPECT_EQ(saved.ReadInteger("Connections", "NumConnections", 0), 2);
  EXPECT_EQ(saved.ReadString("Connection2", "ConnectionHost", ""), "http://web/xmla");
  // The four keys are written in this order, with ConnectionPort present even though the loaded
  // section had none.
  EXPECT_EQ(saved.ReadSection("Connection2"),
            (std::vector<std::string>{"ConnectionName", "ConnectionHost", "ConnectionPort",
                                      "ConnectionType"}));
}

TEST(ConnectionList, KeepsTheTrustedCertificatesOfAnEntry) {
  TestProgramFolder folder(false);
  folder.Write("list.con",
               "[Connections]\nNumConnections=2\n"
               "[Connection1]\nConnectionName=Plain\nConnectionHost=http://a/xmla\n"
               "[Connection2]\nConnectionName=Company CA\nConnectionHost=https://b/xmla\n"
               "TrustedCertificates=/etc/company ca.pem\n");
  TOLAPConnectionList list;
  ASSERT_TRUE(list.LoadFromFile(folder.File("list.con")));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Item(0)->TrustedCertificates, "");
  EXPECT_EQ(list.Item(1)->TrustedCertificates, "/etc/company ca.pem");

  ASSERT_TRUE(list.SaveToFile(folder.File("list.con")));
  const TIniFile saved(folder.File("list.con"));
  EXPECT_EQ(saved.ReadSection("Connection1").size(), 4u) << "written only when given";
  EXPECT_EQ(saved.ReadString("Connection2", "TrustedCertificates", ""), "/etc/company ca.pem");
}

TEST(ConnectionList, MissingOrDamagedFilesGiveShortListsWithoutFailure) {
  TestProgramFolder folder(false);
  TOLAPConnectionList list;
  // A missing file loads as an empty list and still returns true.
  EXPECT_TRUE(list.LoadFromFile(folder.File("none.con")));
  EXPECT_EQ(list.Count(), 0);

  // A count that is not a number reads no sections, so the list is empty.
  folder.Write("bad.con", "[Connections]\nNumConnections=many\n[Connection1]\nConnectionName=x\n");
  EXPECT_TRUE(list.LoadFromFile(folder.File("bad.con")));
  EXPECT_EQ(list.Count(), 0);

  // A huge count does not fail the load. Only Connection2 exists, its name is empty, and its
  // unreadable port and type fall back to -1 and 0.
  folder.Write("huge.con", "[Connections]\nNumConnections=2147483647\n[Connection2]\n"
                           "ConnectionPort=abc\nConnectionType=x\n");
  EXPECT_TRUE(list.LoadFromFile(folder.File("huge.con")));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Item(0)->Name, "");
  EXPECT_EQ(list.Item(0)->Port, -1);
  EXPECT_EQ(list.Item(0)->ServerVersion, 0);
}

TEST(ConnectionList, AFailedSaveKeepsTheSavedConnections) {
  TestProgramFolder folder(false);
  const std::string before = "[Connections]\nNumConnections=1\n[Connection1]\nConnectionName=Keep\n";
  folder.Write("list.con", before);
  TOLAPConnectionList list;
  for (int i = 0; i < 200; ++i) {
    auto entry = std::make_unique<TOLAPConnection>();
    entry->Name = "Connection number " + std::to_string(i);
    entry->Host = std::string(40, 'h');
    list.Add(std::move(entry));
  }
  {
    // With the 512 limit in scope, 200 entries with 40-character hosts cannot all be written, so
    // the save returns false. The limit ends before the file is read back.
    const FileSizeLimit limit(512);
    EXPECT_FALSE(list.SaveToFile(folder.File("list.con")));
  }
  // The file on disk still holds exactly what was there before the failed save.
  EXPECT_EQ(folder.Read("list.con"), before);
}

TEST(ConnectionList, ExtractHandsTheEntryOver) {
  TOLAPConnectionList list;
  list.Add(std::make_unique<TOLAPConnection>())->Name = "a";
  list.Add(std::make_unique<TOLAPConnection>())->Name = "b";
  // Extract removes the entry and returns it to the caller, and the later entries move down by
  // one. An index out of range gives nullptr.
  auto taken = list.Extract(0);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->Name, "a");
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Item(0)->Name, "b");
  EXPECT_EQ(list.Extract(5), nullptr);
}

}  // namespace

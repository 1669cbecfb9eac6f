// Copies of the sample cube through CREATE GLOBAL CUBE: the statement and summary the copy is
// made from, the zip files (read back with libzip and 7-Zip), the lock test, and builds whose
// copies answer as the source does, or which fail or are cancelled leaving nothing behind.

#include "localcube/create_local_cube.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <zip.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "config/user_interface.h"
#include "cube_answers.h"
#include "zip_reader.h"
#include "engine/engine_provider.h"
#include "localcube/zip_file.h"
#include "support/program_folder.h"
#include "support/scripted_user_interface.h"

namespace {

using Kind = ScriptedUserInterface::Kind;

// Each statement is asked of the whole copy and of the sample cube; the answers must be equal.
const char* const kStateSales =
    "SELECT {[Measures].[Unit Sales], [Measures].[Store Sales], [Measures].[Sales Count], "
    "[Measures].[Customer Count]} ON 0, [Store].[Store State].Members ON 1 FROM [Sales]";
const char* const kQuartersByGender =
    "SELECT {[Measures].[Unit Sales], [Measures].[Customer Count]} ON 0, "
    "[Time].[Calendar].[Quarter].Members * [Gender].[Gender].Members ON 1 FROM [Sales]";
// Slices by a week of the Weekly hierarchy and a marital status, so hierarchies other than
// Calendar and slicers are compared too.
const char* const kFamiliesInAWeek =
    "SELECT {[Measures].[Store Cost]} ON 0, [Product].[Product Family].Members ON 1 FROM [Sales] "
    "WHERE ([Time].[Weekly].[2023].[W10], [Marital Status].[Married])";

// Reads the whole file as binary.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Sorted, so comparisons with literal vectors do not depend on directory order.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The builder is connected to the sample cube with Sales selected; LoadMeasures and LoadDimensions
// fill SourceMeasures and SourceDimensions, which the tests then read or replace.
class CreateLocalCubeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterEngineProvider();
    auto scripted = std::make_unique<ScriptedUserInterface>();
    ui = scripted.get();
    gUserInterface = std::move(scripted);
    auto connection_string = std::make_shared<TCubeConnectionString>();
    connection_string->SetConnectionType(ctLocalCube);
    connection_string->SetLocalCubeFile(SampleCube());
    // A fatal failure in SetUp ends it, and googletest skips the test body.
    ASSERT_TRUE(builder.Connection->Open(connection_string));
    builder.Connection->SelectCube("Sales");
    builder.CubeName = "Sales";
    ASSERT_TRUE(builder.LoadMeasures());
    ASSERT_TRUE(builder.LoadDimensions());
    out = folder.File("out");
    std::filesystem::create_directory(out);
  }
  void TearDown() override { gUserInterface.reset(); }

  // Puts the target in out; by default it is unzipped and has no password.
  void Store(const std::string& name, uint8_t zipped = 0, const std::string& password = {}) {
    builder.StorageLocation.FileName = out + "/" + name;
    builder.StorageLocation.Zipped = zipped;
    builder.StorageLocation.ZipPassword = password;
  }

  TestProgramFolder folder;
  std::string out;
  TCreateLocalCubeUsingGlobalCreate builder;
  ScriptedUserInterface* ui = nullptr;
};

TEST_F(CreateLocalCubeTest, TheStatementNamesMeasuresDimensionsAndTheFilteredMembers) {
  // The loaded measures leave out the calculated Profit.
  EXPECT_EQ(builder.SourceMeasures,
            (std::vector<std::string>{"[Unit Sales]", "[Store Sales]", "[Store Cost]",
                                      "[Sales Count]", "[Customer Count]"}))
      << "the calculated Profit is not copied";
  EXPECT_EQ(builder.SourceDimensions.front(), "[Time].[Calendar]");
  builder.SourceMeasures = {"[Unit Sales]", "[Store Sales]"};
  builder.SourceDimensions = {"[Time].[Calendar]", "[Store]", "[Gender]"};
  // Even with a zip target, the statement stores a .cub of the same base name, which CubeFileName
  // also holds.
  Store("copy.zip", 1);
  // Every case shares this head: the STORAGE path, the source cube and the chosen measures, with
  // \r between items.
  const std::string head =
      "CREATE GLOBAL CUBE [Sales] STORAGE '" + out + "/copy.cub' FROM [Sales]\r(\r"
      "MEASURE [Sales].[Unit Sales],\rMEASURE [Sales].[Store Sales],\r";
  struct Case {
    const char* what;
    std::vector<std::string> entries;
    bool apply;
    std::string dimensions;
  };
  // Only when filters apply and a dimension has a single hierarchy does that dimension get its
  // levels from (All) down and its members in parentheses; a Time member or ApplyFilters false
  // leaves every dimension plain.
  const Case cases[] = {
      {"no filters: no parentheses", {}, true,
       "DIMENSION [Sales].[Time].[Calendar],\rDIMENSION [Sales].[Store],\rDIMENSION [Sales].[Gender])"},
      {"two states: the all level, the state level and below, both members",
       {"[Store].[USA].[CA]", "[Store].[USA].[OR]", "[Gender].[Female]"}, true,
       "DIMENSION [Sales].[Time].[Calendar],\rDIMENSION [Sales].[Store] (LEVEL [(All)],LEVEL "
       "[Store State],LEVEL [Store City],LEVEL [Store Name],MEMBER [Store].[USA].[CA],\rMEMBER "
       "[Store].[USA].[OR]),\rDIMENSION [Sales].[Gender] (LEVEL [(All)],LEVEL [Gender],MEMBER "
       "[Gender].[Female]))"},
      {"a member of a dimension with several hierarchies restricts nothing",
       {"[Time].[Calendar].[2023]"}, true,
       "DIMENSION [Sales].[Time].[Calendar],\rDIMENSION [Sales].[Store],\rDIMENSION [Sales].[Gender])"},
      {"filters not applied", {"[Store].[USA].[CA]"}, false,
       "DIMENSION [Sales].[Time].[Calendar],\rDIMENSION [Sales].[Store],\rDIMENSION [Sales].[Gender])"},
  };
  for (const Case& c : cases) {
    // Product has no entry and is not among the chosen dimensions, so it adds nothing to the
    // statement.
    builder.MemberFilters =
        FilterListFromEntries({"Time", "Store", "Product", "Gender"}, c.entries);
    builder.ApplyFilters = c.apply;
    EXPECT_EQ(builder.BuildStatement(), head + c.dimensions) << c.what;
    EXPECT_EQ(builder.CubeFileName, out + "/copy.cub");
  }
}

TEST_F(CreateLocalCubeTest, TheSummaryListsSourceDestinationMeasuresDimensionsAndFilters) {
  builder.SourceMeasures = {"[Unit Sales]"};
  builder.SourceDimensions = {"[Store]", "[Gender]"};
  Store("copy.zip", 1, "secret");
  builder.MemberFilters = FilterListFromEntries({"Store", "Gender"}, {"[Store].[USA].[CA]"});
  // The summary uses \r between lines, leaves the password out, and groups filters under their
  // dimension.
  EXPECT_EQ(builder.Summary(),
            "Cube Source: " + builder.Connection->GetConnectionString()->Describe() +
                "\rCube Name: Sales\rCube Destination: \rZipped Local Cube File: " + out +
                "/copy.zip\rMeasures To Take: \r     - [Unit Sales]\r\rDimensions To Take: \r"
                "     - [Store]\r     - [Gender]\r\rFilters: \rStore\r     - [Store].[USA].[CA]\r\r");
  builder.MemberFilters.clear();
  Store("copy.cub");
  // Without filters the summary has no Filters section, and an unzipped target is labelled Local
  // Cube File.
  EXPECT_EQ(builder.Summary().find("Filters"), std::string::npos);
  EXPECT_NE(builder.Summary().find("\rLocal Cube File: " + out + "/copy.cub\r"), std::string::npos);
}

TEST_F(CreateLocalCubeTest, ACopyOfTheWholeCubeAnswersAsTheSourceDoes) {
  Store("Copy.cub");
  ASSERT_TRUE(builder.BuildCube()) << ::testing::PrintToString(ui->Texts(Kind::Error));
  // Building the copy leaves only the requested file in the folder.
  EXPECT_EQ(FolderEntries(out), std::vector<std::string>{"Copy.cub"}) << "no file is left over";
  for (const char* statement : {kStateSales, kQuartersByGender, kFamiliesInAWeek})
    EXPECT_EQ(Answer(FileConnection(out + "/Copy.cub"), statement),
              Answer(FileConnection(SampleCube()), statement))
        << statement;
}

TEST_F(CreateLocalCubeTest, AFilteredCopyHoldsTheFilteredMembersWithTheirTotals) {
  builder.MemberFilters =
      FilterListFromEntries({"Store", "Gender"}, {"[Store].[USA].[CA]", "[Gender].[Female]"});
  Store("California.cub");
  ASSERT_TRUE(builder.BuildCube()) << ::testing::PrintToString(ui->Texts(Kind::Error));
  const std::string copy = FileConnection(out + "/California.cub");
  const std::string source = FileConnection(SampleCube());
  // The copy filtered to CA and Female answers for all its cities as the source answers for CA's
  // children sliced by Female.
  EXPECT_EQ(Answer(copy,
                   "SELECT {[Measures].[Unit Sales], [Measures].[Customer Count]} ON 0, "
                   "[Store].[Store City].Members ON 1 FROM [Sales]"),
            Answer(source,
                   "SELECT {[Measures].[Unit Sales], [Measures].[Customer Count]} ON 0, "
                   "[Store].[USA].[CA].Children ON 1 FROM [Sales] WHERE [Gender].[Female]"));
  EXPECT_EQ(Answer(copy, "SELECT [Measures].[Store Sales] ON 0, [Time].[Calendar].[Year].Members "
                         "ON 1 FROM [Sales]"),
            Answer(source, "SELECT [Measures].[Store Sales] ON 0, [Time].[Calendar].[Year].Members "
                           "ON 1 FROM [Sales] WHERE ([Store].[USA].[CA], [Gender].[Female])"));
  // Removing " / Unit Sales: " from the source's one-cell answer leaves its value; for example " /
  // Unit Sales: 1234" gives "Female / Unit Sales: 1234", the copy's only gender row.
  EXPECT_EQ(Answer(copy, "SELECT [Measures].[Unit Sales] ON 0, [Gender].[Gender].Members ON 1 "
                         "FROM [Sales]"),
            "Female / Unit Sales: " +
                Answer(source, "SELECT [Measures].[Unit Sales] ON 0 FROM [Sales] WHERE "
                               "([Store].[USA].[CA], [Gender].[Female])")
                    .substr(std::string(" / Unit Sales: ").size()))
      << "the copy has no other gender";
}

TEST_F(CreateLocalCubeTest, ZippedCopiesReadBackWithAndWithoutAPassword) {
  builder.SourceMeasures = {"[Unit Sales]", "[Customer Count]"};
  builder.SourceDimensions = {"[Time].[Calendar]", "[Store]", "[Gender]"};
  Store("Plain.zip", 1);
  ASSERT_TRUE(builder.BuildCube()) << ::testing::PrintToString(ui->Texts(Kind::Error));
  Store("Secret.zip", 1, "s3cret pass");
  ASSERT_TRUE(builder.BuildCube()) << ::testing::PrintToString(ui->Texts(Kind::Error));
  // The .cub files each zip was made from have been removed.
  ASSERT_EQ(FolderEntries(out), (std::vector<std::string>{"Plain.zip", "Secret.zip"}))
      << "the cube files made on the way are gone";

  const ZipEntry plain = ReadZipEntry(out + "/Plain.zip", nullptr);
  ASSERT_TRUE(plain.read);
  EXPECT_EQ(plain.name, "Plain.cub");
  // A zip made without a password is stored unencrypted.
  EXPECT_EQ(plain.encryption, ZIP_EM_NONE);
  const std::string unpacked = out + "/unpacked.cub";
  std::ofstream(unpacked, std::ios::binary) << plain.content;
  const char* statement =
      "SELECT {[Measures].[Unit Sales], [Measures].[Customer Count]} ON 0, "
      "[Store].[Store Country].Members * [Gender].[Gender].Members ON 1 FROM [Sales]";
  EXPECT_EQ(Answer(FileConnection(unpacked), statement),
            Answer(FileConnection(SampleCube()), statement));

  const ZipEntry locked = ReadZipEntry(out + "/Secret.zip", nullptr);
  EXPECT_FALSE(locked.read);
  // A zip with a password reports that one is needed and uses AES-256; a wrong password does not
  // open it either.
  EXPECT_EQ(locked.error, ZIP_ER_NOPASSWD);
  EXPECT_EQ(locked.encryption, ZIP_EM_AES_256);
  EXPECT_FALSE(ReadZipEntry(out + "/Secret.zip", "guess").read);
  const ZipEntry opened = ReadZipEntry(out + "/Secret.zip", "s3cret pass");
  ASSERT_TRUE(opened.read);
  const std::string unlocked = out + "/unlocked.cub";
  std::ofstream(unlocked, std::ios::binary) << opened.content;
  EXPECT_EQ(Answer(FileConnection(unlocked), statement),
            Answer(FileConnection(SampleCube()), statement));

  // 7-Zip, a reader of its own, sees AES-256 and needs the password too.
  if (std::system("command -v 7z >/dev/null") != 0)
    GTEST_SKIP() << "7z is not installed";
  // 7z's technical listing names each entry's encryption method.
  const std::string listing = out + "/listing.txt";
  ASSERT_EQ(std::system(("7z l -slt -p's3cret pass' '" + out + "/Secret.zip' > '" + listing + "'")
                            .c_str()),
            0);
  EXPECT_NE(ReadFile(listing).find("AES-256"), std::string::npos) << ReadFile(listing);
  EXPECT_EQ(std::system(("7z t -p's3cret pass' '" + out + "/Secret.zip' >/dev/null").c_str()), 0);
  // A wrong password makes 7z's test fail, so its exit status is not zero.
  EXPECT_NE(std::system(("7z t -pguess '" + out + "/Secret.zip' >/dev/null 2>&1").c_str()), 0);
}

TEST_F(CreateLocalCubeTest, FailedAndCancelledBuildsLeaveNothingBehind) {
  // A file the user chose to replace; every build below must leave it as it was.
  const std::string old_content = "an older file the user chose to replace";
  std::ofstream(out + "/Kept.cub") << old_content;

  // The engine refuses a measure the cube does not have.
  builder.SourceMeasures = {"[Unit Sales]", "[No Such Measure]"};
  Store("Kept.cub");
  // The unknown measure makes the build fail with a single error naming both the failure and the
  // local-cube limits.
  EXPECT_FALSE(builder.BuildCube());
  ASSERT_EQ(ui->Texts(Kind::Error).size(), 1u);
  EXPECT_EQ(ui->Texts(Kind::Error)[0].rfind("Error building cube with error:\r", 0), 0u);
  EXPECT_NE(ui->Texts(Kind::Error)[0].find("\rThis is usually cause by features utilized within "
                                           "the current cube which are not compatible with local "
                                           "cubes."),
            std::string::npos);

  // Cancelled at the first look: neither the cube nor its zip file appear.
  ASSERT_TRUE(builder.LoadMeasures());
  for (uint8_t zipped : {0, 1}) {
    Store(zipped ? "Cancelled.zip" : "Kept.cub", zipped);
    // A callback that returns false cancels at its first call; the build returns false, is marked
    // cancelled, and writes neither the cube nor the zip.
    EXPECT_FALSE(builder.BuildCube([] { return false; }));
    EXPECT_TRUE(builder.Cancelled());
  }
  // A cancel adds no error text.
  EXPECT_EQ(ui->Texts(Kind::Error).size(), 1u) << "a cancel is no error";

  // A folder that cannot be written to.
  Store("x.cub");
  // As root, permissions do not stop the write, so a path under /proc/self is used; otherwise the
  // folder grants its owner only read and exec.
  builder.StorageLocation.FileName =
      RunningAsRoot() ? "/proc/self/Copy.cub" : folder.File("readonly/Copy.cub");
  if (!RunningAsRoot()) {
    std::filesystem::create_directory(folder.File("readonly"));
    std::filesystem::permissions(folder.File("readonly"), std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::owner_exec);
  }
  EXPECT_FALSE(builder.BuildCube());
  // Only the unwritable folder adds an error, the second in all.
  ASSERT_EQ(ui->Texts(Kind::Error).size(), 2u);
  EXPECT_EQ(ui->Texts(Kind::Error)[1].rfind("Error building cube with error:\r", 0), 0u);

  EXPECT_EQ(FolderEntries(out), std::vector<std::string>{"Kept.cub"});
  // After a failed, two cancelled and an unwritable build, Kept.cub is the folder's only file and
  // its content has not changed.
  EXPECT_EQ(ReadFile(out + "/Kept.cub"), old_content);
}

TEST(ZipFileTest, AZipFileOfTheNameIsReplacedAndOneThatCannotBeGivesItsMessage) {
  TestProgramFolder folder;
  auto scripted = std::make_unique<ScriptedUserInterface>();
  ScriptedUserInterface* ui = scripted.get();
  gUserInterface = std::move(scripted);
  folder.Write("a.txt", "first");
  folder.Write("b.txt", "second");
  ASSERT_TRUE(ZipFile(folder.File("a.txt"), folder.File("x.zip"), "", true));
  // Zipping to an existing name replaces it, so the zip holds only b.txt.
  ASSERT_TRUE(ZipFile(folder.File("b.txt"), folder.File("x.zip"), "", true));
  const ZipEntry entry = ReadZipEntry(folder.File("x.zip"), nullptr);
  EXPECT_EQ(entry.name, "b.txt");
  EXPECT_EQ(entry.content, "second");

  // A folder with the zip's name cannot be removed, so ZipFile gives the first message and returns
  // false.
  std::filesystem::create_directory(folder.File("taken.zip"));
  EXPECT_FALSE(ZipFile(folder.File("a.txt"), folder.File("taken.zip"), "", true));
  // A missing source gives a zipping error and no zip file.
  EXPECT_FALSE(ZipFile(folder.File("missing.txt"), folder.File("y.zip"), "", true));
  const auto errors = ui->Texts(ScriptedUserInterface::Kind::Error);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "The file " + folder.File("taken.zip") + " exists and could not be removed.");
  EXPECT_EQ(errors[1].rfind("Error occured during zipping with message: ", 0), 0u) << errors[1];
  EXPECT_FALSE(folder.Exists("y.zip"));
  // Not a fixture test, so it resets the interface itself.
  gUserInterface.reset();
}

TEST(IsFileLockedTest, OnlyAFileAnotherHolderHasLockedCounts) {
  TestProgramFolder folder;
  folder.Write("cube.cub", "content");
  EXPECT_FALSE(IsFileLocked(folder.File("cube.cub")));
  // A missing file is not counted as locked.
  EXPECT_FALSE(IsFileLocked(folder.File("missing.cub"))) << "any other error is not a lock";
  const int holder = ::open(folder.File("cube.cub").c_str(), O_RDWR);
  ASSERT_GE(holder, 0);
  // flock locks belong to each open of a file, so this lock conflicts with any other open, even
  // one made by the same process.
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  EXPECT_TRUE(IsFileLocked(folder.File("cube.cub")));
  ::flock(holder, LOCK_UN);
  // Once released, the file is no longer reported as locked.
  EXPECT_FALSE(IsFileLocked(folder.File("cube.cub")));
  ::close(holder);
}

}  // namespace

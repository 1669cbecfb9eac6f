// The one atomic replace: the new content in place, or on failure the old file untouched and
// no temporary file left beside it.

#include "base/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class AtomicFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name give each test its own folder, so runs side by side do not
    // meet.
    folder_ = fs::temp_directory_path() /
              ("hexvane-atomic-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Anything left behind by an earlier run is removed before the folder is created.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Read in binary so the content is compared exactly as written.
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  size_t FilesInFolder() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder_), {}));
  }

  fs::path folder_;
};

TEST_F(AtomicFile, ReplacesTheContentAndKeepsThePermissions) {
  const fs::path file = folder_ / "app.ini";
  base::WriteFileAtomically(file.string(), "old");
  EXPECT_EQ(Read(file), "old");
  // A new file gets owner read and write, and read for group and others.
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
  // The permissions are narrowed so the next replace can show it keeps the existing file's
  // permissions.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  base::WriteFileAtomically(file.string(), "new");
  EXPECT_EQ(Read(file), "new");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // Only the target remains, so no temporary file was left beside it.
  EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(AtomicFile, AFailedReplaceLeavesTheOldFileAndNoTemporaryFile) {
  // A folder in the target's place cannot be renamed over: the rename fails after the write.
  const fs::path target = folder_ / "taken";
  // The folder holds an entry, so it cannot be replaced by the rename.
  fs::create_directories(target / "inside");
  EXPECT_THROW(base::WriteFileAtomically(target.string(), "content"), base::AtomicWriteError);
  EXPECT_TRUE(fs::is_directory(target / "inside"));
  // The undamaged folder is the only entry, so the temporary file was removed after the failure.
  EXPECT_EQ(FilesInFolder(), 1u);

  try {
    base::WriteFileAtomically((folder_ / "missing" / "file").string(), "content");
    FAIL() << "a file in a missing folder was written";
  } catch (const base::AtomicWriteError& error) {
    // The message names the missing folder, and Reason carries the cause reported by the system.
    EXPECT_NE(std::string(error.what()).find("Unable to write " + (folder_ / "missing").string()),
              std::string::npos);
    EXPECT_FALSE(error.Reason().empty());
  }
  EXPECT_THROW(base::WriteFileAtomically("", "content"), base::AtomicWriteError);
}

TEST_F(AtomicFile, AReplacementFileNotCommittedLeavesNothing) {
  const fs::path file = folder_ / "cube.cub";
  base::WriteFileAtomically(file.string(), "old");
  {
    base::ReplacementFile replacement(file.string());
    std::ofstream(replacement.Path()) << "half";
    // While the replacement lives, its temporary file sits beside the target.
    EXPECT_EQ(FilesInFolder(), 2u);
  }
  // Destroying it without a commit removes the temporary file and leaves the old content in place.
  EXPECT_EQ(Read(file), "old");
  EXPECT_EQ(FilesInFolder(), 1u);
}

}  // namespace

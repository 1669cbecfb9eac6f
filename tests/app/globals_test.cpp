/*
 * Checks the process-wide objects that InitGlobals creates and FreeGlobals releases: gLogFile,
 * gConfig, gUserInterface and gDisplayManager. A first start in an empty program folder opens the
 * log, uses default settings and writes no settings file. A damaged or unreadable connection list
 * is reported once and left byte-for-byte as it was, while a readable list is written back. A
 * start that throws for missing themes still leaves a log that FreeGlobals releases. The exception
 * report's log text and its timestamp format are pinned exactly.
 */
#include "app/globals.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <system_error>

#include "app/exception_report.h"
#include "config/log_file.h"
#include "config/ravenel_config.h"
#include "display/display_manager.h"
#include "support/program_folder.h"
#include "support/scripted_user_interface.h"

namespace {

TEST(Globals, AFirstStartCreatesTheLogAndRunsWithDefaults) {
  TestProgramFolder folder;
  InitGlobals(std::make_unique<ScriptedUserInterface>());
  ASSERT_TRUE(gLogFile);
  ASSERT_TRUE(gConfig);
  ASSERT_TRUE(gUserInterface);
  ASSERT_TRUE(gDisplayManager);
  EXPECT_FALSE(gDisplayManager->IsCubeOpen());
  EXPECT_TRUE(gLogFile->IsOpen());
  EXPECT_TRUE(folder.Exists("ravenel.log"));
  EXPECT_EQ(gConfig->IniFileName, folder.File("app.ini"));
  EXPECT_TRUE(gConfig->DontDisplayTutorialOnStartup);
  EXPECT_FALSE(folder.Exists("app.ini")) << "start-up saves nothing";
  FreeGlobals();
  EXPECT_FALSE(gConfig);
  EXPECT_FALSE(gUserInterface);
  EXPECT_FALSE(gLogFile);
  EXPECT_FALSE(gDisplayManager);
  // FreeGlobals must be callable when the globals are already empty.
  FreeGlobals();  // again: nothing left to free
}

// A saved connection list that is damaged or cannot be read is never written over: the user
// hears of it once at start, and the save at the end leaves the file as it was; a list that
// was read is written back with what it held.
TEST(Globals, ConnectionListsThatCannotBeReadAreToldOnceAndKept) {
  // "1x" makes the count not a number, which is the parse error the readable round expects to see
  // named at the check below.
  const std::string damaged =
      "[Connections]\nNumConnections=1x\n[Connection1]\nConnectionName=Team\n"
      "ConnectionHost=team:8050\nConnectionPort=-1\nConnectionType=0\n";
  const std::string healthy =
      "[Connections]\nNumConnections=1\n[Connection1]\nConnectionName=Web\n"
      "ConnectionHost=http://web/xmla\nConnectionPort=-1\nConnectionType=0\n";
  // The first round reads the damaged text; the second sets mode 0 so the file cannot be opened at
  // all, where the error names no parse problem.
  for (const bool unreadable : {false, true}) {
    // Root ignores file modes, so the unreadable round would read the file and prove nothing.
    if (unreadable && RunningAsRoot())
      continue;  // file modes do not stop root from reading
    TestProgramFolder folder;
    folder.Write("hexvane_connection_list.con", damaged);
    folder.Write("hexvane_http_connection_list.con", healthy);
    if (unreadable)
      ::chmod(folder.File("hexvane_connection_list.con").c_str(), 0);
    auto prompts = std::make_unique<ScriptedUserInterface>();
    // The reference is taken before ownership moves into InitGlobals and is only used while the
    // globals hold the object, that is, before FreeGlobals.
    const ScriptedUserInterface& shown = *prompts;
    InitGlobals(std::move(prompts));
    const std::vector<std::string> errors = shown.Texts(ScriptedUserInterface::Kind::Error);
    // One error only, for the one bad list; the healthy HTTP list raises none.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("The connection list " +
                                      folder.File("hexvane_connection_list.con") +
                                      " could not be read: "))
        << errors[0];
    EXPECT_TRUE(errors[0].ends_with(" It is left as it is on disk.")) << errors[0];
    if (!unreadable)
      EXPECT_NE(errors[0].find("NumConnections=1x is not a number."), std::string::npos);
    // The healthy list was still loaded with its single entry.
    EXPECT_EQ(gConfig->HttpConnections.Count(), 1);

    // What closing the program does.
    EXPECT_TRUE(gConfig->Save());
    // Frees the globals, as closing the program would.
    FreeGlobals();
    ::chmod(folder.File("hexvane_connection_list.con").c_str(), 0644);
    EXPECT_EQ(folder.Read("hexvane_connection_list.con"), damaged);
    TOLAPConnectionList written;
    // Reloading the HTTP list proves the save rewrote it with the one entry it held.
    ASSERT_TRUE(written.LoadFromFile(folder.File("hexvane_http_connection_list.con")));
    ASSERT_EQ(written.Count(), 1);
    EXPECT_EQ(written.Item(0)->Host, "http://web/xmla");
    EXPECT_NE(folder.Read("ravenel.log").find("could not be read"), std::string::npos);
  }
}

TEST(Globals, MissingThemesStopTheStartAndShutdownStillFrees) {
  // false builds the folder without the themes file.
  TestProgramFolder folder(false);
  EXPECT_THROW(InitGlobals(std::make_unique<ScriptedUserInterface>()), TRequiredFilesMissing);
  // The log is created before the throw, so it is still held and FreeGlobals must release it.
  EXPECT_TRUE(gLogFile);
  FreeGlobals();
  EXPECT_FALSE(gLogFile);
}

TEST(ExceptionReport, LogsTheErrorTheSenderAndTheCurrentStatement) {
  TestProgramFolder folder;
  // Creates the log that the exception report writes to; the test later releases it through
  // gLogFile.
  CreateLogFile(folder.File("ravenel.log"));
  const std::runtime_error error("boom");
  // A runtime_error with a sender and a statement returns true.
  EXPECT_TRUE(LogUnhandledException(error, "TfrmMain", std::string(" SELECT {} ON COLUMNS")));
  // A system_error with no sender and no statement returns false, yet the log still gains a second
  // entry, as the text checked below shows.
  EXPECT_FALSE(LogUnhandledException(std::system_error(std::make_error_code(std::errc::io_error)),
                                     "", std::nullopt));
  // Releases the log before the file is read back.
  gLogFile.reset();

  const std::string log = folder.Read("ravenel.log");
  EXPECT_TRUE(log.starts_with("Error occured: ")) << log;
  // "was  SELECT" has two spaces because the statement itself begins with one; the trailing "Error
  // occured: " is the start of the second entry.
  EXPECT_NE(log.find(" with error message boom\nSender Classname Name: TfrmMain\n"
                     "Current mdx was  SELECT {} ON COLUMNS\nError occured: "),
            std::string::npos)
      << log;
}

TEST(ExceptionReport, TimestampsHaveNoLeadingZerosInTheTime) {
  std::tm parts{};
  parts.tm_year = 2026 - 1900;
  // tm_mon counts from 0, so 2 is March, and tm_year counts from 1900.
  parts.tm_mon = 2;
  parts.tm_mday = 4;
  parts.tm_hour = 7;
  parts.tm_min = 5;
  parts.tm_sec = 9;
  // -1 lets mktime work out daylight saving itself.
  parts.tm_isdst = -1;
  // The date keeps its two-digit month and day, but the hour, minute and second 7, 5 and 9 come
  // out without padding.
  EXPECT_EQ(FormatLogTimestamp(std::mktime(&parts)), "2026-03-04 7:5:9");
}

}  // namespace

// TCubeConnectionString's connection services and TMSOLAPConnection over the real engine, on
// cube files in a temporary program folder: the bundled sample, a file of two cubes, and
// files that are missing or are not cubes. Only the prompt service is scripted.

#include "connection/cube_connection.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/engine_provider.h"
#include "engine/storage/cube_file.h"
#include "engine_test_files.h"
#include "support/program_folder.h"
#include "support/scripted_user_interface.h"

namespace {

using Kind = ScriptedUserInterface::Kind;

// Each test gets a "Local Cubes" folder holding the sample copied as Sales.cub, a plain text
// notes.cub, a two-cube Two.cub, and no Gone.cub.
class CubeConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The provider is registered before any connection is opened.
    engine::RegisterEngineProvider();
    ResetPrompts();
    std::filesystem::create_directories(folder.File("Local Cubes"));
    std::filesystem::copy_file(SampleCubePath(), Sample());
    folder.Write("Local Cubes/notes.cub", "not a cube at all");
    // A file of two cubes, the second the sample renamed.
    auto second = FirstCube(SampleCubePath())->Content();
    second.name = "Budget";
    engine::WriteCubeFile(Two(), {FirstCube(SampleCubePath()),
                                  std::make_shared<engine::CubeData>(std::move(second))});
  }
  void TearDown() override { gUserInterface.reset(); }

  // A fresh prompt service, so that each case sees only its own prompts.
  void ResetPrompts() {
    auto scripted = std::make_unique<ScriptedUserInterface>();
    ui = scripted.get();
    // Replacing the global drops the previous service together with every prompt it recorded.
    gUserInterface = std::move(scripted);
  }

  std::string Sample() const { return folder.File("Local Cubes/Sales.cub"); }
  std::string Two() const { return folder.File("Local Cubes/Two.cub"); }
  std::string NotACube() const { return folder.File("Local Cubes/notes.cub"); }
  std::string Missing() const { return folder.File("Local Cubes/Gone.cub"); }

  // The path goes through the setter, so it is trimmed as in real use.
  static std::shared_ptr<TCubeConnectionString> Local(const std::string& file) {
    auto connection_string = std::make_shared<TCubeConnectionString>();
    connection_string->SetConnectionType(ctLocalCube);
    connection_string->SetLocalCubeFile(file);
    return connection_string;
  }
  // The text a local file builds at the default generation: provider .3 and the quoted path, with
  // no catalog.
  static std::string Text(const std::string& file) {
    return "Provider=MSOLAP.3;Data Source=\"" + file + "\";";
  }

  TestProgramFolder folder;
  ScriptedUserInterface* ui = nullptr;
};

// Open either activates the connection and exposes its active connection and cube definitions, or
// leaves both null and shows exactly one error made of a fixed prefix, the built text and the
// provider's reason; either way it keeps the given string object. The kind-less string builds
// empty text, so its message has nothing between "string" and "with".
TEST_F(CubeConnectionTest, OpenConnectsOrShowsTheProvidersMessage) {
  struct Case {
    std::string name;
    std::shared_ptr<TCubeConnectionString> connection_string;
    bool opens;
    std::string error;  // shown by Open
  };
  const Case cases[] = {
      {"the sample", Local(Sample()), true, ""},
      {"a file of two cubes", Local(Two()), true, ""},
      {"a missing file", Local(Missing()), false,
       "Unable to connect using connection string" + Text(Missing()) +
           " with error: The cube file " + Missing() + " does not exist."},
      {"a file that is not a cube", Local(NotACube()), false,
       "Unable to connect using connection string" + Text(NotACube()) + " with error: The file " +
           NotACube() + " is not a Hexvane cube file."},
      {"no connection kind", std::make_shared<TCubeConnectionString>(), false,
       "Unable to connect using connection string with error: The connection string is empty: "
       "no provider and no data source given."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMSOLAPConnection connection;
    EXPECT_EQ(connection.Open(c.connection_string), c.opens);
    EXPECT_EQ(connection.Active, c.opens);
    EXPECT_EQ(connection.GetConnectionString(), c.connection_string);
    EXPECT_EQ(connection.GetActiveConnection() != nullptr, c.opens);
    EXPECT_EQ(connection.GetCubeDefs() != nullptr, c.opens);
    EXPECT_EQ(connection.GetLocalCubeFile(), c.connection_string->LocalCubeFile);
    const auto errors = ui->Texts(Kind::Error);
    EXPECT_EQ(errors,
              c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
    // Each case must see only its own prompts.
    ResetPrompts();
  }
}

TEST_F(CubeConnectionTest, CreatingConnectedMakesTheFirstCubeCurrent) {
  // Constructing with a string opens at once and makes cube 0, Sales, current.
  TMSOLAPConnection connection(Local(Two()));
  EXPECT_TRUE(connection.Active);
  EXPECT_FALSE(connection.DisplayErrors);
  EXPECT_EQ(connection.GetCubeDef()->Name(), "Sales");
  EXPECT_EQ(connection.GetConnectionText(), Text(Two()));

  // DisplayErrors is false after either outcome, yet the failed construction still records one
  // error.
  TMSOLAPConnection failed(Local(Missing()));
  EXPECT_FALSE(failed.Active);
  EXPECT_FALSE(failed.DisplayErrors);
  EXPECT_EQ(failed.GetCubeDef(), nullptr);
  EXPECT_EQ(ui->Texts(Kind::Error).size(), 1u);
}

// SelectCube on an unknown name returns false and resets to cube 0, while TrySelectCube on an
// unknown name returns false and keeps the current cube. SetCubeIndex has no result; an index
// outside 0..1, such as 7 or -1, falls back to cube 0.
TEST_F(CubeConnectionTest, SelectingCubesByNameAndByIndex) {
  TMSOLAPConnection connection(Local(Two()));
  struct Step {
    std::string action;  // "select", "try" or "index"
    std::string name;
    int index;
    bool result;
    int cube_index;       // afterwards
    std::string current;  // GetCubeDef's name afterwards
  };
  const Step steps[] = {
      {"select", "Budget", 0, true, 1, "Budget"},
      {"try", "Nothing", 0, false, 1, "Budget"},
      {"select", "Nothing", 0, false, 0, "Sales"},
      {"try", "Budget", 0, true, 1, "Budget"},
      {"select", "budget", 0, false, 0, "Sales"},  // names compare exactly
      {"index", "", 1, true, 1, "Budget"},
      {"index", "", 7, true, 0, "Sales"},  // a wrong index falls back to the first cube
      {"index", "", -1, true, 0, "Sales"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.action + " " + step.name + " " + std::to_string(step.index));
    // Index steps return nothing, so their expected result is true.
    bool result = true;
    if (step.action == "select")
      result = connection.SelectCube(step.name);
    else if (step.action == "try")
      result = connection.TrySelectCube(step.name);
    else
      connection.SetCubeIndex(step.index);
    EXPECT_EQ(result, step.result);
    EXPECT_EQ(connection.GetCubeDef()->Name(), step.current);
    EXPECT_EQ(connection.GetCubeIndex(), step.cube_index);
  }
}

TEST_F(CubeConnectionTest, OpenSwitchesSourcesAndCloseDisconnects) {
  TMSOLAPConnection connection(Local(Two()));
  connection.SelectCube("Budget");
  // The index survives Open; on the one-cube sample it falls back to the first cube.
  EXPECT_TRUE(connection.Open(Local(Sample())));
  // Budget's index 1 survives Open; the sample has one cube, so reading GetCubeDef falls back to
  // cube 0 and sets the index to 0, as the next two checks show.
  EXPECT_EQ(connection.GetCubeIndex(), 1);
  EXPECT_EQ(connection.GetCubeDef()->Name(), "Sales");
  EXPECT_EQ(connection.GetCubeIndex(), 0);
  // After Close the connection and definitions are null; TrySelectCube returns false where
  // SelectCube throws.
  connection.Close();
  EXPECT_TRUE(connection.Active);
  EXPECT_EQ(connection.GetActiveConnection(), nullptr);
  EXPECT_EQ(connection.GetCubeDefs(), nullptr);
  EXPECT_EQ(connection.GetCubeDef(), nullptr);
  EXPECT_FALSE(connection.TrySelectCube("Sales"));
  EXPECT_THROW(connection.SelectCube("Sales"), std::exception);
}

// CountCubes returns the count, or -1 when the file cannot be read. TestConnection succeeds only
// for a count above 0 and shows an error only when passed true. ListCatalogs gives one catalog
// named after the file stem, Sales or Two, and no value for an unreadable file.
TEST_F(CubeConnectionTest, CountTestAndListCatalogsOfLocalFiles) {
  struct Case {
    std::string name;
    std::string file;
    int cubes;
    std::optional<std::vector<std::string>> catalogs;
    std::string test_error;  // shown by TestConnection(true)
  };
  const Case cases[] = {
      {"the sample", Sample(), 1, std::vector<std::string>{"Sales"}, ""},
      {"a file of two cubes", Two(), 2, std::vector<std::string>{"Two"}, ""},
      {"a missing file", Missing(), -1, std::nullopt,
       "Unable to connect to the selected cube. \n\rError message: The cube file " + Missing() +
           " does not exist."},
      {"a file that is not a cube", NotACube(), -1, std::nullopt,
       "Unable to connect to the selected cube. \n\rError message: The file " + NotACube() +
           " is not a Hexvane cube file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto connection_string = Local(c.file);
    EXPECT_EQ(connection_string->CountCubes(), c.cubes);
    EXPECT_EQ(connection_string->TestConnection(false), c.cubes > 0);
    EXPECT_TRUE(ui->Texts(Kind::Error).empty());
    EXPECT_EQ(connection_string->TestConnection(true), c.cubes > 0);
    EXPECT_EQ(ui->Texts(Kind::Error), c.test_error.empty()
                                          ? std::vector<std::string>{}
                                          : std::vector<std::string>{c.test_error});
    EXPECT_EQ(ListCatalogs(c.file, svSql2005, "", ""), c.catalogs);
    ResetPrompts();
  }
  // A default string has no kind and no file, so it counts -1.
  EXPECT_EQ(TCubeConnectionString().CountCubes(), -1);
}

}  // namespace

#include <gtest/gtest.h>

#include <iostream>

#include "app/globals.h"
#include "display/calculation_commands.h"
#include "display/display_manager.h"
#include "sample_cube_connection.h"
#include "support/program_folder.h"
#include "support/scripted_user_interface.h"

namespace {

void Show(const char* step, TDisplayGrid& grid) {
  std::cout << "== " << step << "\n" << gDisplayManager->CurrentMdx() << "\n";
  std::cout << grid.DumpText([](int c, int r) { return gDisplayManager->CellIdentity(c, r); });
}

TEST(DisplaySession, Explore) {
  TestProgramFolder folder;
  InitGlobals(std::make_unique<ScriptedUserInterface>());
  TDisplayGrid grid;
  TDisplayManager& dm = *gDisplayManager;
  dm.OpenCube(OpenSampleCube(), &grid);
  dm.RefreshDisplay();
  Show("open", grid);
  dm.AddSetToAxis("[Time].[Calendar].Levels(0).members", 2, true);
  dm.AddSetToAxis("AddCalculatedMembers([Store].[Store Country].members)", 1, true);
  Show("levels", grid);
  dm.Drill("[Store].[USA]");
  Show("expand", grid);
  dm.Drill("[Store].[USA]");
  Show("collapse", grid);
  dm.AddFilterMember("[Product].[Drink]", true);
  dm.AddFilterMember("[Product].[Food]", true);
  Show("filter", grid);
  dm.AddMeasure("[Measures].[Store Sales]", 4, true);
  Show("measure", grid);
  dm.SetSingleMeasureMode(true);
  Show("single", grid);
  dm.SetSingleMeasureMode(false);
  dm.Drill("[Store].[USA]");
  Show("expand2", grid);
  grid.SetColSelected(1, true);
  grid.SetColSelected(2, true);
  EXPECT_TRUE(AddGrowthColumn(dm, false));
  Show("growth", grid);
  grid.ClearColSelect();
  grid.SetColSelected(2, true);
  EXPECT_TRUE(AddPercentOfDisplayColumn(dm));
  Show("pct", grid);
  grid.ClearColSelect();
  grid.SetColSelected(3, true);
  EXPECT_TRUE(AddRankColumn(dm));
  Show("rank", grid);
  dm.SetZeroSuppression(true);
  dm.RefreshDisplay();
  Show("zero", grid);
  while (dm.CanUndo()) {
    dm.Undo();
    Show("undo", grid);
  }
  FreeGlobals();
}

}  // namespace

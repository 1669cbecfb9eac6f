/*
 * Renders MDX results from a test cube into a display grid and checks the outcome: the text and
 * identity of every cell, zero suppression, the theme style each kind of cell takes, row heights
 * and column widths under the sizing modes, and the answers for coordinates outside the table. The
 * fixture writes a theme file, creates the globals, opens the cube through the global display
 * manager, then builds a separate TMDXDisplayManager from that manager and points it at grid_.
 * Each test runs statements through Render, which opens a cellset on the active connection and
 * hands it to the renderer before rendering. Dump and DumpText then read grid_ back, using the
 * renderer's CellIdentity for each cell.
 */
#include "display/mdx_display_manager.h"

#include <gtest/gtest.h>

#include "app/globals.h"
#include "config/ravenel_config.h"
#include "depth_cube.h"
#include "display/display_manager.h"
#include "sample_cube_connection.h"
#include "support/program_folder.h"
#include "support/scripted_user_interface.h"

namespace {

// A theme whose every style differs, so a cell in the wrong style shows.
std::string DistinctTheme() {
  // Builds the INI text of one theme named Default; the dimension, selection, border and data
  // styles each get their own colour, and the dimension and data styles also get their own font
  // name, size and bold flag.
  std::string text =
      "[Themes]\nThemeCount=1\n[Theme1]\nName=Default\nDimensionColor=101010\n"
      "DimensionFontName=Dim\nDimensionFontColor=111111\nDimensionFontSize=9\n"
      "DimensionFontBold=1\nSelectionColor=121212\nBorderColor=131313\nDataColor=202020\n"
      "DataFontName=Data\nDataFontColor=212121\nDataFontSize=7\nDataFontBold=0\n";
  // Adds ten depth styles, Depth1 to Depth10. Depth d gets colour 3030 followed by d in two hex
  // digits (d = 10 gives 30300A), font Depth<d>, size 10 + d (11 to 20), and bold only for odd d,
  // so no two depths match.
  for (int d = 1; d <= 10; ++d) {
    const std::string n = std::to_string(d);
    char color[8];
    // Six hex digits plus the terminating zero fit in the eight-byte buffer.
    std::snprintf(color, sizeof color, "3030%02X", d);
    text += "Depth" + n + "=" + color + "\nDepthFontName" + n + "=Depth" + n + "\nDepthFontSize" +
            n + "=" + std::to_string(10 + d) + "\nDepthFontBold" + n + "=" + std::to_string(d % 2) +
            "\n";
  }
  return text;
}

class GridRenderer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The distinct theme is written into the test folder before the globals are created.
    folder_.Write("themes.ini", DistinctTheme());
    InitGlobals(std::make_unique<ScriptedUserInterface>());
    // The cube is opened into main_grid_ through the global display manager. The renderer under
    // test then gets its own grid, grid_, so what the tests read is only what TMDXDisplayManager
    // drew.
    gDisplayManager->OpenCube(OpenCubeFile(BuildDepthCube(folder_.Path()), "Depth"), &main_grid_);
    renderer_ = std::make_unique<TMDXDisplayManager>(*gDisplayManager);
    renderer_->AssignGrid(&grid_);
  }
  void TearDown() override {
    // The renderer goes first, since it was built from the global display manager that FreeGlobals
    // tears down.
    renderer_.reset();
    FreeGlobals();
  }

  // Runs the statement on the cube and renders its result into grid_.
  bool Render(const std::string& mdx) {
    // Each call opens a fresh cellset on the global manager's active connection and replaces the
    // one the renderer held; the return value is the renderer's own success flag.
    auto cellset = std::make_shared<adomd::Cellset>();
    cellset->Open(mdx, gDisplayManager->ActiveConnection());
    renderer_->AssignCellset(cellset);
    return renderer_->Render();
  }
  std::string Dump() const {
    // In the expected dumps below, each cell's identity follows its text in braces, with {d}
    // marking a data cell. The first line gives column and row counts and the fixed counts; '|'
    // ends the fixed columns and the dashed line ends the fixed rows.
    return grid_.DumpText([this](int c, int r) { return renderer_->CellIdentity(c, r); });
  }
  // The theme the global configuration holds, used as the reference for every expected style.
  const TGridDisplayTheme& Theme() const { return *gConfig->Theme; }

  TestProgramFolder folder_{false};
  TDisplayGrid main_grid_;
  TDisplayGrid grid_;
  std::unique_ptr<TMDXDisplayManager> renderer_;
};

TEST_F(GridRenderer, LaysOutEachShapeOfResultWithItsIdentities) {
  // Each pair is a statement and its full expected dump. The cases cover an empty column axis
  // (only the drag placeholders, no data rows), a lone row member, column members twelve levels
  // deep, a caption repeated at another depth, a crossjoin on columns, fewer column positions than
  // column dimensions, and an empty cell shown as 0.
  const std::pair<const char*, const char*> cases[] = {
      {"SELECT {} ON COLUMNS FROM [Depth]",
       "grid 2x2, fixed 0 cols 1 rows\n"
       "                       Drag Columns Fields Here\n"
       "-----------------------------------------------\n"
       "Drag Row Fields Here\n"},
      {"SELECT {} ON COLUMNS, {[Place].[A]} ON ROWS FROM [Depth]",
       "grid 2x3, fixed 1 cols 1 rows\n"
       "                    | Drag Columns Fields Here\n"
       "----------------------------------------------\n"
       "Place     {[Place]} |\n"
       "  A{[Place].[A]}    |\n"},
      {"SELECT Head([Place].[L12].members, 2) ON COLUMNS FROM [Depth]",
       "grid 3x3, fixed 0 cols 2 rows\n"
       "                       Place     {[Place]}\n"
       "Drag Row Fields Here   D12{[Place].[A].[A].[Deep3].[D4].[D5].[D6].[D7].[D8].[D9].[D10].[D11].[D12]}   E12{[Place].[B].[ABCDEFGHIJKLMNOPQR].[E3].[E4].[E5].[E6].[E7].[E8].[E9].[E10].[E11].[E12]}\n"
       "------------------------------------------------------------------------------------------------------------------------------------------------------------------------------------------------\n"
       "                       5{d}                                                                           9{d}\n"},
      // The same caption at another depth is shown again; column headers are not indented.
      {"SELECT {[Place].[A], [Place].[A].[A]} ON COLUMNS, {[Kind].[Plain]} ON ROWS FROM [Depth]",
       "grid 3x3, fixed 1 cols 2 rows\n"
       "                        | Place     {[Place]}\n"
       "Kind     {[Kind]}       | A{[Place].[A]}        A{[Place].[A].[A]}\n"
       "------------------------------------------------------------------\n"
       "  Plain{[Kind].[Plain]} | 5{d}                  5{d}\n"},
      // Row headers show two spaces per level, a repeated caption only once.
      {"SELECT {[Kind].[Plain]} * {[Measures].[Amount], [Measures].[Count]} ON COLUMNS, "
       "{[Place].[A].[A].[Deep3], [Place].[A].[A].[Deep3].[D4].[D5].[D6].[D7].[D8].[D9].[D10]."
       "[D11].[D12]} ON ROWS FROM [Depth]",
       "grid 3x5, fixed 1 cols 3 rows\n"
       "                                                                                                     | Kind     {[Kind]}             Measures     {[Measures]}\n"
       "                                                                                                     | Plain{[Kind].[Plain]}         {[Kind].[Plain]}\n"
       "Place     {[Place]}                                                                                  | Amount{[Measures].[Amount]}   Count{[Measures].[Count]}\n"
       "--------------------------------------------------------------------------------------------------------------------------------------------------------------\n"
       "      Deep3{[Place].[A].[A].[Deep3]}                                                                 | 5{d}                          1{d}\n"
       "                        D12{[Place].[A].[A].[Deep3].[D4].[D5].[D6].[D7].[D8].[D9].[D10].[D11].[D12]} | 5{d}                          1{d}\n"},
      // Fewer positions than column dimensions: every label stays.
      {"SELECT {[Kind].[Plain]} * {[Measures].[Amount]} ON COLUMNS, {[Place].[A]} ON ROWS FROM [Depth]",
       "grid 3x4, fixed 1 cols 3 rows\n"
       "                    | Kind     {[Kind]}             Measures     {[Measures]}\n"
       "                    | Plain{[Kind].[Plain]}\n"
       "Place     {[Place]} | Amount{[Measures].[Amount]}\n"
       "-----------------------------------------------------------------------------\n"
       "  A{[Place].[A]}    | 5{d}\n"},
      // An empty cell shows 0.
      {"SELECT {[Kind].[Empty], [Kind].[Plain]} ON COLUMNS, {[Place].[D].[X]} ON ROWS FROM [Depth]",
       "grid 3x3, fixed 1 cols 2 rows\n"
       "                       | Kind     {[Kind]}\n"
       "Place     {[Place]}    | Empty{[Kind].[Empty]}   Plain{[Kind].[Plain]}\n"
       "----------------------------------------------------------------------\n"
       "    X{[Place].[D].[X]} | 0{d}                    1{d}\n"},
  };
  // EXPECT rather than ASSERT keeps later cases running after one fails, and the statement is
  // streamed into each message to tell the cases apart.
  for (const auto& [mdx, expected] : cases) {
    EXPECT_TRUE(Render(mdx)) << mdx;
    EXPECT_EQ(Dump(), expected) << mdx;
  }
}

TEST_F(GridRenderer, ZeroSuppressionLeavesOutLinesOfZerosAndEmptyCells) {
  // Turned on in the global display manager the renderer was constructed from, before any
  // statement runs.
  gDisplayManager->SetZeroSuppression(true);
  // In the first case only Plain remains as a column, with one row per remaining place. In the
  // second every column is Zero or Empty, so the grid comes out 2x2 with no fixed lines and the
  // text No Values.
  const std::pair<const char*, const char*> cases[] = {
      {"SELECT {[Kind].[Kind].members} ON COLUMNS, {[Place].[L2].members} ON ROWS FROM [Depth]",
       "grid 2x7, fixed 1 cols 2 rows\n"
       "                       | Kind     {[Kind]}\n"
       "Place     {[Place]}    | Plain{[Kind].[Plain]}\n"
       "----------------------------------------------\n"
       "    A                  | 5\n"
       "    ABCDEFGHIJKLMNOPQR | 9\n"
       "    ABCDEFGHIJKLMNOPQ  | 9\n"
       "    X                  | 1\n"
       "    Z                  | 3\n"},
      {"SELECT {[Kind].[Zero], [Kind].[Empty]} ON COLUMNS, {[Place].[A]} ON ROWS FROM [Depth]",
       "grid 2x2, fixed 0 cols 0 rows\n"
       "                      {[Kind]}\n"
       "Place     {[Place]}   No Values\n"},
  };
  for (const auto& [mdx, expected] : cases) {
    Render(mdx);
    // Identities are kept only in the two top rows, and never the data marker d. The expected
    // texts therefore pin captions and values, while row members show without their unique names.
    EXPECT_EQ(grid_.DumpText([this](int c, int r) {
      const std::string identity = renderer_->CellIdentity(c, r);
      return r <= 1 && identity != "d" ? identity : std::string();
    }),
              expected)
        << mdx;
  }
}

TEST_F(GridRenderer, DressesEveryCellInTheStyleOfItsKind) {
  // All Places sits at depth 0 and D12 at depth 12 in the row headers, so both ends of the depth
  // styles are reached.
  Render("SELECT {[Kind].[Plain]} * {[Measures].[Amount]} ON COLUMNS, {[Place].[All Places], "
         "[Place].[A].[A].[Deep3].[D4].[D5].[D6].[D7].[D8].[D9].[D10].[D11].[D12]} ON ROWS "
         "FROM [Depth]");
  const TGridDisplayTheme& theme = Theme();
  EXPECT_EQ(grid_.SelectionColor, theme.SelectionColor);
  EXPECT_EQ(grid_.GridLineColor, theme.BorderColor);
  // Compares all five parts of a cell's style; with DistinctTheme the dimension, data and every
  // depth style have different colours, so a style taken from the wrong slot fails.
  auto expect_style = [this](int col, int row, const TCellStyle& style, const char* what) {
    const TGridCell& cell = grid_.Cell(col, row);
    EXPECT_EQ(cell.Color, style.Color) << what;
    EXPECT_EQ(cell.FontName, style.FontName) << what;
    EXPECT_EQ(cell.FontColor, style.FontColor) << what;
    EXPECT_EQ(cell.FontSize, style.FontSize) << what;
    EXPECT_EQ(cell.FontBold, style.FontBold) << what;
  };
  // Dimension and data styles are assembled from the theme's flat fields so they compare the same
  // way as the depth styles.
  const TCellStyle dimension{theme.DimensionColor, theme.DimensionFontName, theme.DimensionFontColor,
                             theme.DimensionFontSize, theme.DimensionFontBold};
  const TCellStyle data{theme.DataColor, theme.DataFontName, theme.DataFontColor,
                        theme.DataFontSize, theme.DataFontBold};
  expect_style(1, 0, dimension, "column label");
  expect_style(0, 2, dimension, "row label");
  // Header member cells take the depth style of the member's level: Plain uses depth 1, while
  // Amount and All Places use depth 0.
  expect_style(1, 1, theme.Depths[1], "Plain at depth 1");
  expect_style(1, 2, theme.Depths[0], "Amount at depth 0");
  expect_style(0, 3, theme.Depths[0], "All Places at depth 0");
  // Depth styles stop at ten, so a member twelve levels down takes Depths[9], the last one.
  expect_style(0, 4, theme.Depths[9], "D12 at depth 12 takes the tenth style");
  expect_style(1, 3, data, "data cell");
  // Data cells are right-aligned and member captions left-aligned.
  EXPECT_EQ(grid_.Cell(1, 3).Alignment, TCellAlignment::Right);
  EXPECT_EQ(grid_.Cell(0, 3).Alignment, TCellAlignment::Left);
  // The two column labels and the row label each end in five spaces and carry the down-arrow image
  // at the right, centred vertically.
  for (const auto& [col, row] : {std::pair{1, 0}, std::pair{2, 0}, std::pair{0, 2}}) {
    const TGridCell& label = grid_.Cell(col, row);
    EXPECT_TRUE(label.Text.ends_with("     ")) << label.Text;
    EXPECT_EQ(label.Image, giDownArrow);
    EXPECT_EQ(label.ImageHAlign, TImageHAlign::Right);
    EXPECT_EQ(label.ImageVAlign, TImageVAlign::Center);
  }
  // The top-left corner cell takes the dimension colour.
  EXPECT_EQ(grid_.Cell(0, 0).Color, theme.DimensionColor);
}

TEST_F(GridRenderer, SizesLinesByTheirLongestTextAndTheSizingModes) {
  // One column member plus the sizing mode for each header set; as the cases show, a line of text
  // is 21 high and two lines are 42.
  struct Case {
    const char* header;  // the one column member
    uint8_t column_mode;
    uint8_t row_mode;
    int header_height;
    int data_height;
    int header_width;  // 0: sized to its content
  };
  // In auto mode the 18-letter caption under B wraps to two lines and fixes its column at 120,
  // while the 17-letter one under C stays on one line at its content width. Double height forces
  // 42 on both rows. Single height keeps 21, but the long caption's column still gets 120.
  const Case cases[] = {
      {"[Place].[B].[ABCDEFGHIJKLMNOPQR]", TMDXDisplayManager::kAutoHeight,
       TMDXDisplayManager::kAutoHeight, 42, 21, 120},
      {"[Place].[C].[ABCDEFGHIJKLMNOPQ]", TMDXDisplayManager::kAutoHeight,
       TMDXDisplayManager::kAutoHeight, 21, 21, 0},
      {"[Place].[C].[ABCDEFGHIJKLMNOPQ]", TMDXDisplayManager::kDoubleHeight,
       TMDXDisplayManager::kDoubleHeight, 42, 42, 0},
      {"[Place].[B].[ABCDEFGHIJKLMNOPQR]", TMDXDisplayManager::kSingleHeight,
       TMDXDisplayManager::kSingleHeight, 21, 21, 120},
  };
  for (const Case& c : cases) {
    Render(std::string("SELECT {") + c.header + "} ON COLUMNS, {[Kind].[Plain]} ON ROWS FROM [Depth]");
    // The modes are set after rendering, so the expected sizes also show that changing a mode
    // re-sizes a grid already drawn.
    renderer_->SetColumnHeaderSizing(c.column_mode);
    renderer_->SetRowHeaderSizing(c.row_mode);
    EXPECT_TRUE(grid_.Multilinecells);
    EXPECT_EQ(grid_.RowHeight(1), c.header_height) << c.header;
    EXPECT_EQ(grid_.RowHeight(2), c.data_height) << c.header;
    // A copy autosized on column 1 gives the width the column would have if sized to its content;
    // that is the reference when header_width is 0.
    TDisplayGrid content_sized = grid_;
    content_sized.AutoSizeCol(1);
    EXPECT_EQ(grid_.ColWidth(1), c.header_width ? c.header_width : content_sized.ColWidth(1))
        << c.header;
  }
}

TEST_F(GridRenderer, AColumnWithALongTextStillFitsItsShorterTextsOnOneLine) {
  // A font twice as wide as the fixed width of long-text columns was chosen for.
  grid_.SetTextMeasure(
      [](const TGridCell& cell) { return 14 * static_cast<int>(cell.Text.size()); });
  Render(
      "SELECT {[Place].[B].[ABCDEFGHIJKLMNOPQR]} ON COLUMNS, {[Kind].[Plain]} ON ROWS "
      "FROM [Depth]");
  renderer_->SetColumnHeaderSizing(TMDXDisplayManager::kAutoHeight);
  ASSERT_EQ(grid_.Text(1, 1), "ABCDEFGHIJKLMNOPQR");
  // Blanking the long header and autosizing a copy gives the width the other texts in column 1
  // need; at 14 per character this exceeds kLongTextWidth.
  TDisplayGrid short_texts_only = grid_;
  short_texts_only.SetText(1, 1, "");
  short_texts_only.AutoSizeCol(1);
  EXPECT_GT(short_texts_only.ColWidth(1), TMDXDisplayManager::kLongTextWidth);
  // The column takes that wider width instead of kLongTextWidth, and the header wraps inside it to
  // two lines, height 42.
  EXPECT_EQ(grid_.ColWidth(1), short_texts_only.ColWidth(1))
      << "the label fits; the long header wraps within that width";
  EXPECT_EQ(grid_.RowHeight(1), 42);
}

TEST_F(GridRenderer, CoordinatesOutsideTheTableAreNoCell) {
  // The grid is two columns by three rows: the row-header column plus Amount, and two header rows
  // above the one data row at (1, 2).
  Render("SELECT {[Measures].[Amount]} ON COLUMNS, {[Place].[A]} ON ROWS FROM [Depth]");
  // Negative indices, column 2 and up, and row 3 and up all give identity -1.
  for (const auto& [col, row] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{2, 0},
                                 std::pair{0, 3}, std::pair{99, 99}})
    EXPECT_EQ(renderer_->CellIdentity(col, row), "-1") << col << "," << row;
  EXPECT_EQ(renderer_->CellIdentity(1, 2), "d");
  // Beyond the last row, CellText still answers 0 and CellValue answers 0.
  EXPECT_EQ(renderer_->CellText(0, 5), "0");
  EXPECT_EQ(renderer_->CellValue(0, 5), 0);
  // Column 0 maps to column position 0, and row 3 to row position 1.
  EXPECT_EQ(renderer_->ColumnPositionAt(0), 0);
  EXPECT_EQ(renderer_->RowPositionAt(3), 1);
}

TEST_F(GridRenderer, ExtraColumnsForCalculatedColumnsAreMarked) {
  // Set before Render; the test expects ColCount 2, and identity -1 at columns 2 and 3 on all
  // three rows.
  renderer_->SetExtraColumnCount(2);
  Render("SELECT {[Measures].[Amount]} ON COLUMNS, {[Place].[A]} ON ROWS FROM [Depth]");
  EXPECT_EQ(grid_.ColCount(), 2);
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(renderer_->CellIdentity(2, row), "-1");
    EXPECT_EQ(renderer_->CellIdentity(3, row), "-1");
  }
}

}  // namespace

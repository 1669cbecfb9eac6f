// DRILLTHROUGH on the FoodMart cube, checked against SQL on the star schema it was built from:
// the rows behind a cell are the fact rows, in table order, that SQL finds for the cell.

#include <gtest/gtest.h>

#include "adomd/catalog.h"
#include "adomd/cellset.h"
#include "adomd/provider_error.h"
#include "engine/engine_provider.h"
#include "engine/storage/sqlite_database.h"
#include "engine_test_files.h"

namespace {

// Registers the engine provider, then opens a connection whose Data Source is the cube file's
// path.
std::shared_ptr<adomd::Connection> Connect(const std::string& path) {
  engine::RegisterEngineProvider();
  adomd::Catalog catalog;
  catalog.SetActiveConnection("Provider=MSOLAP.3;Data Source=\"" + path + "\";");
  return catalog.ActiveConnection();
}

struct SqlRows {
  int count = 0;
  double unit_sales = 0;
};

// The first `limit` fact rows that pass the condition, in table order.
SqlRows FactRows(const std::string& condition, int limit) {
  // The inner query joins the fact table to each dimension table it filters on, keeps the matching
  // rows in rowid order and applies the limit. The outer query counts and totals them. SQLite's
  // total() gives 0.0 for no rows where sum() would give NULL, so a cell without facts compares as
  // zero.
  auto db = engine::SqliteDatabase::OpenReadOnly(FoodMartDatabasePath());
  auto statement = db.Prepare(
      "SELECT count(*), total(unit_sales) FROM (SELECT f.unit_sales FROM sales_fact_1997 f "
      "JOIN store s USING (store_id) JOIN time_by_day t USING (time_id) "
      "JOIN product p USING (product_id) JOIN product_class pc USING (product_class_id) "
      "JOIN customer c USING (customer_id) JOIN promotion pr USING (promotion_id) WHERE " +
      condition + " ORDER BY f.rowid LIMIT " + std::to_string(limit) + ")");
  statement.Step();
  // The aggregate query always yields exactly one row.
  return {static_cast<int>(statement.Int(0)), statement.Double(1)};
}

int FieldIndex(const adomd::Recordset& recordset, const std::string& name) {
  const auto& names = recordset.ColumnNames();
  const auto found = std::find(names.begin(), names.end(), name);
  // -1 when the recordset has no column of that name.
  return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

struct DrillCase {
  const char* name;
  const char* statement;
  const char* condition;  // SQL over the joined star schema
  int limit;              // the rows the statement may return
};

// Each cell pairs a DRILLTHROUGH statement with the SQL condition it must match. The condition "1"
// keeps every row, and a limit of 10000 is the row cap when MAXROWS is not given.
const DrillCase kCells[] = {
    {"a state in a quarter",
     "DRILLTHROUGH SELECT {[Time].[1997].[Q1]} ON 0,{[Store].[USA].[CA]} ON 1 FROM [Sales]",
     "s.store_state = 'CA' AND t.quarter = 'Q1'", 10000},
    {"row limits, three axes and a slicer",
     "DRILLTHROUGH MAXROWS 100 FIRSTROWSET 1 SELECT {[Time].[1997].[Q1]} ON 0,"
     "{[Store].[USA].[CA]} ON 1,{[Product].[Drink]} ON 2 FROM [Sales] "
     "WHERE ([Promotion Media].[TV],[Gender].[F])",
     "s.store_state = 'CA' AND t.quarter = 'Q1' AND pc.product_family = 'Drink' AND "
     "pr.media_type = 'TV' AND c.gender = 'F'",
     100},
    {"two slicer members of one dimension add up",
     "DRILLTHROUGH SELECT {[Time].[1997].[Q1]} ON 0 FROM [Sales] "
     "WHERE ([Store].[USA].[CA],[Product].[Drink],[Store].[USA].[OR])",
     "s.store_state IN ('CA', 'OR') AND t.quarter = 'Q1' AND pc.product_family = 'Drink'", 10000},
    {"an axis and the slicer on one hierarchy narrow each other",
     "DRILLTHROUGH SELECT {[Store].[USA].[CA]} ON 0 FROM [Sales] "
     "WHERE ([Store].[USA].[CA].[Beverly Hills])",
     "s.store_city = 'Beverly Hills'", 10000},
    {"two hierarchies of one dimension narrow each other",
     "DRILLTHROUGH SELECT {([Time].[1997].[Q1].[January], [Time].[Weekly].[1997].[2])} ON 0 "
     "FROM [Sales]",
     "t.month_of_year = 1 AND t.week_of_year = 2", 10000},
    {"a measure on an axis picks no rows",
     "DRILLTHROUGH SELECT {[Measures].[Unit Sales]} ON 0,{[Gender].[M]} ON 1 FROM [Sales]",
     "c.gender = 'M'", 10000},
    {"without members and MAXROWS, the first 10000 rows of the cube",
     "DRILLTHROUGH SELECT FROM [Sales]", "1", 10000},
    {"MAXROWS above the rows there are", "DRILLTHROUGH MAXROWS 100000 SELECT FROM [Sales]", "1",
     100000},
    {"a cell without facts", "DRILLTHROUGH SELECT {[Store].[USA].[CA].[Alameda]} ON 0 FROM [Sales]",
     "s.store_city = 'Alameda'", 10000},
};

TEST(Drillthrough, ReturnsTheFactRowsThatSqlFindsForTheCell) {
  const auto connection = Connect(FoodMartCubePath());
  for (const DrillCase& c : kCells) {
    SCOPED_TRACE(c.name);
    const auto recordset = connection->Execute(c.statement);
    const SqlRows expected = FactRows(c.condition, c.limit);
    // The row count is checked first; the Unit Sales sum then confirms these are the same rows,
    // not only the same number of them.
    ASSERT_EQ(recordset->RecordCount(), expected.count);
    const int units = FieldIndex(*recordset, "[Measures].[Unit Sales]");
    ASSERT_GE(units, 0);
    double sum = 0;
    for (const auto& row : recordset->Rows())
      sum += row[static_cast<size_t>(units)].ToDouble();
    EXPECT_NEAR(sum, expected.unit_sales, 1e-6);
  }
}

TEST(Drillthrough, FieldsAreLevelCaptionsAndMeasureNumbers) {
  const auto connection = Connect(FoodMartCubePath());
  const auto recordset = connection->Execute(
      "DRILLTHROUGH MAXROWS 1 SELECT {[Store].[USA].[CA].[Beverly Hills]} ON 0 FROM [Sales]");
  const auto& names = recordset->ColumnNames();
  // Every level but the all levels, then the stored measures but the distinct count.
  EXPECT_EQ(names.front(), "[Store].[Store Country]");
  EXPECT_EQ(std::count(names.begin(), names.end(), "[Store].[(All)]"), 0);
  EXPECT_EQ(FieldIndex(*recordset, "[Measures].[Customer Count]"), -1);
  EXPECT_EQ(names.back(), "[Measures].[Average Unit Sales]");
  recordset->MoveFirst();
  const auto fields = recordset->GetFields();
  ASSERT_EQ(fields->Count(), static_cast<int>(names.size()));
  const auto field = [&](const std::string& name) {
    return fields->Item(FieldIndex(*recordset, name))->Value();
  };
  // With MAXROWS 1, these are the fields of the single first fact row.
  EXPECT_EQ(field("[Store].[Store City]"), adomd::Variant("Beverly Hills"));
  EXPECT_EQ(field("[Time].[Time].[Month]").ToText(), "July");  // as SQL finds the first row
  EXPECT_TRUE(field("[Measures].[Store Cost]").IsNumber());
  EXPECT_EQ(field("[Measures].[Sales Count]"), adomd::Variant(1.0));
}

TEST(Drillthrough, TheRecordsetIsReadWithItsCursor) {
  const auto connection = Connect(FoodMartCubePath());
  const auto rows = connection->Execute(
      "DRILLTHROUGH MAXROWS 2 SELECT {[Store].[USA].[CA].[Beverly Hills]} ON 0 FROM [Sales] "
      "RETURN [Store].[Store City], [Measures].[Unit Sales]");
  EXPECT_EQ(rows->RecordCount(), 2);
  EXPECT_FALSE(rows->Bof());
  EXPECT_FALSE(rows->Eof());
  // Two moves past two rows reach Eof, and asking for fields at Eof throws ProviderError.
  rows->Move(1);
  rows->Move(1);
  EXPECT_TRUE(rows->Eof());
  EXPECT_THROW(rows->GetFields(), adomd::ProviderError);
  // MoveFirst goes back to the first row, so the recordset can be read again.
  rows->MoveFirst();
  EXPECT_EQ(rows->GetFields()->Item(0)->Name(), "[Store].[Store City]");

  // FIRSTROWSET 2 on this statement yields no rows, and an empty recordset is at Bof and Eof at
  // once.
  const auto none = connection->Execute(
      "DRILLTHROUGH FIRSTROWSET 2 SELECT {[Store].[USA].[CA]} ON 0 FROM [Sales]");
  EXPECT_EQ(none->RecordCount(), 0);
  EXPECT_TRUE(none->Bof());
  EXPECT_TRUE(none->Eof());
}

// The FoodMart cube under another name, drill-through on or off, in a file of its own.
std::string FoodMartCopy(const TemporaryFolder& folder, const std::string& name,
                         bool drillthrough) {
  // Copies the FoodMart cube's content, renames it and sets the drill-through flag. It is written
  // to a file named after the cube, so each test gets its own catalog.
  engine::CubeContent content = FirstCube(FoodMartCubePath())->Content();
  content.name = name;
  content.drillthrough_enabled = drillthrough;
  const std::string path = folder.File(name + ".cub");
  engine::WriteCubeFile(path, {std::make_shared<engine::CubeData>(std::move(content))});
  return path;
}

TEST(Drillthrough, ACubeWithoutDrillthroughRefusesIt) {
  TemporaryFolder folder;
  try {
    // A cube with drill-through off must refuse the statement, and the message names the cube.
    Connect(FoodMartCopy(folder, "Sales", false))
        ->Execute("DRILLTHROUGH SELECT {[Store].[USA]} ON 0 FROM [Sales]");
    ADD_FAILURE() << "the drill-through ran";
  } catch (const adomd::ProviderError& error) {
    EXPECT_STREQ(error.what(), "Drill-through is not enabled on the cube [Sales].");
  }
}

// The browser writes the cube's caption, its underscores shown as blanks, after FROM.
TEST(Drillthrough, TheCubesCaptionNamesItAfterFrom) {
  TemporaryFolder folder;
  const auto connection = Connect(FoodMartCopy(folder, "Sales_1997", true));
  // The cube is found by its name, by its caption with the underscore shown as a blank, and
  // case-insensitively.
  for (const char* cube : {"Sales_1997", "Sales 1997", "sales 1997"}) {
    SCOPED_TRACE(cube);
    const auto rows =
        connection->Execute(std::string("DRILLTHROUGH MAXROWS 5 SELECT FROM [") + cube + "]");
    EXPECT_EQ(rows->RecordCount(), 5);
  }
  // The cube has been renamed, so the name Sales no longer matches anything and is refused.
  EXPECT_THROW(connection->Execute("DRILLTHROUGH SELECT FROM [Sales]"), adomd::ProviderError);
}

}  // namespace

// The cube builder on small CSV and SQLite inputs: what it honours, and every input it
// refuses, with a message naming the element and its line and no output file left.

#include <gtest/gtest.h>

#include <filesystem>

#include "adomd/cellset.h"
#include "engine/builder/build_error.h"
#include "engine/builder/cube_builder.h"
#include "engine/engine_provider.h"
#include "engine/storage/cube_file.h"
#include "engine/storage/sqlite_database.h"
#include "engine_test_files.h"

using namespace engine;

namespace {

// Line numbers matter: the cases below name them.
constexpr const char* kSchema = R"(<?xml version="1.0"?>
<Schema name="Shop">
  <Cube name="Shop" description="A small shop">
    <Table name="sales"/>
    <Dimension name="Store" foreignKey="store_id">
      <Hierarchy hasAll="true" allMemberName="All Stores" primaryKey="store_id">
        <Table name="stores"/>
        <Level name="Country" column="country" uniqueMembers="true"/>
        <Level name="City" column="city"/>
        <Level name="Store" column="store_name" ordinalColumn="opened" uniqueMembers="true"/>
      </Hierarchy>
    </Dimension>
    <Dimension name="Product" foreignKey="product_id">
      <Hierarchy hasAll="false" primaryKey="product_id" primaryKeyTable="products" displayFolder="Goods">
        <Join leftKey="class_id" rightKey="class_id">
          <Table name="products"/>
          <Table name="classes"/>
        </Join>
        <Level name="Category" table="classes" column="category" captionColumn="label"/>
        <Level name="Product" table="products" column="product_name"/>
      </Hierarchy>
    </Dimension>
    <Measure name="Units" column="units" aggregator="sum"/>
    <Measure name="Amount" column="amount" aggregator="sum" formatString="#,##0.00"/>
    <CalculatedMember name="Price" dimension="Measures" formula="[Measures].[Amount] / [Measures].[Units]"/>
  </Cube>
</Schema>
)";

// Store 3's name holds a comma inside quotes and store 4's holds a "]". The opened column orders
// stores within a city: under Seattle, Odd]Name (1) comes before Pike Place (2).
constexpr const char* kStores =
    "store_id,country,city,store_name,opened\n"
    "1,USA,Seattle,Pike Place,2\n"
    "2,USA,Portland,Pearl,1\n"
    "3,Canada,Vancouver,\"Gastown, Water St\",3\n"
    "4,USA,Seattle,Odd]Name,1\n";
// Apples and Pears share class 10, and Milk has class 20; the Join in the schema links each
// product to classes by class_id.
constexpr const char* kProducts =
    "product_id,class_id,product_name\n1,10,Apples\n2,10,Pears\n3,20,Milk\n";
// The label column gives the Category captions, so Dairy's caption is "Dairy products".
constexpr const char* kClasses =
    "class_id,category,label\n10,Fruit,Fresh fruit\n20,Dairy,Dairy products\n";
constexpr const char* kSales =
    "store_id,product_id,units,amount\n1,1,2,3.50\n1,3,1,1.25\n2,2,5,\n3,1,4,6.00\n4,3,1,1.10\n";

// Inputs live in files_ and reach the disk only when Options() writes them, so each Change() takes
// effect at the next build.
class ShopBuild : public ::testing::Test {
 protected:
  // Also called directly before each bad-input case, so it must rebuild every file from the
  // constants.
  void SetUp() override {
    files_ = {{"schema.xml", kSchema},
              {"stores.csv", kStores},
              {"products.csv", kProducts},
              {"classes.csv", kClasses},
              {"sales.csv", kSales}};
  }

  // Replaces the first occurrence of a text in an input file.
  void Change(const std::string& file, const std::string& from, const std::string& to) {
    // A file name that files_ lacks gets an empty entry here, and then the search below fails. A
    // failed ASSERT ends only this helper; the caller goes on with the files as they are.
    std::string& content = files_[file];
    const auto at = content.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    // Only the first match changes: aggregator="sum" appears in both measures, so only Units gets
    // the new aggregator, which is why that case expects "Units".
    content.replace(at, from.size(), to);
  }

  BuildOptions Options() {
    // All five files are written on every call, overwriting what an earlier call or case left.
    for (const auto& [name, content] : files_)
      folder_.Write(name, content);
    BuildOptions options;
    options.schema_path = folder_.File("schema.xml");
    // Every table maps to the CSV file of the same name; the schema's Table elements are looked up
    // by these names.
    for (const char* table : {"stores", "products", "classes", "sales"})
      options.csv_tables.emplace_back(table, folder_.File(std::string(table) + ".csv"));
    // Output goes into the same folder as the inputs, so the folder listing shows whether a build
    // left it behind.
    options.output = folder_.File("Shop.cub");
    return options;
  }

  std::shared_ptr<const CubeData> Build() {
    // FirstCube reads the written file back, so assertions see what was stored, not the builder's
    // memory.
    BuildCubeFile(Options());
    return FirstCube(folder_.File("Shop.cub"));
  }

  // The message of a build that must fail; no output file may remain.
  std::string BuildError() {
    // Options() writes the inputs first, so the listing taken next already holds them and the
    // comparison looks only for files the build adds.
    const BuildOptions options = Options();
    const std::string inputs = folder_.Listing();
    // Stays as it is if the build succeeds, and no expected message contains it, so a case that
    // builds fails its search.
    std::string message = "(built)";
    try {
      BuildCubeFile(options);
    } catch (const std::exception& error) {
      message = error.what();
    }
    // An equal listing means the build removed any partial output before throwing.
    EXPECT_EQ(folder_.Listing(), inputs) << "the failed build left a file behind";
    return message;
  }

  // Keyed by file name; Change() edits these texts in place.
  std::map<std::string, std::string> files_;
  TemporaryFolder folder_;
};

TEST_F(ShopBuild, BuildsMembersInOrderWithCaptionsAndBrackets) {
  const auto cube = Build();
  EXPECT_EQ(cube->Name(), "Shop");
  EXPECT_EQ(cube->Description(), "A small shop");
  // Dimension 0 is Store, the first declared in kSchema.
  const HierarchyData& store = cube->Dimension(0).Hierarchy(0);
  std::vector<std::string> names;
  // Member ids run parent before children, All first, so this loop gives the stored order of the
  // whole tree.
  for (MemberId m = 0; m < store.MemberCount(); ++m)
    names.push_back(store.MemberUniqueName(m));
  // Countries by key, cities by key, stores by their ordinal column; "]" written "]]".
  EXPECT_EQ(names, (std::vector<std::string>{
                       "[Store].[All Stores]", "[Store].[Canada]", "[Store].[Canada].[Vancouver]",
                       "[Store].[Canada].[Vancouver].[Gastown, Water St]", "[Store].[USA]",
                       "[Store].[USA].[Portland]", "[Store].[USA].[Portland].[Pearl]",
                       "[Store].[USA].[Seattle]", "[Store].[USA].[Seattle].[Odd]]Name]",
                       "[Store].[USA].[Seattle].[Pike Place]"}));
  // Lookup takes the escaped form, with "]" doubled, as it appears in the unique name.
  EXPECT_TRUE(cube->FindMember("[Store].[USA].[Seattle].[Odd]]Name]"));

  const HierarchyData& product = cube->Dimension(1).Hierarchy(0);
  // Without an All member the top members are the Category members, and only two levels remain.
  EXPECT_FALSE(product.HasAll());
  EXPECT_EQ(product.DisplayFolder(), "Goods");
  EXPECT_EQ(product.LevelCount(), 2);
  ASSERT_EQ(product.TopMembers().size(), 2u);
  // Dairy sorts before Fruit by key, so it is the first top member.
  EXPECT_EQ(product.MemberUniqueName(product.TopMembers()[0]), "[Product].[Dairy]");
  EXPECT_EQ(product.Member(product.TopMembers()[0]).caption, "Dairy products");

  // An empty amount is no value: it counts neither as 0 for min nor as a row with a value.
  ASSERT_EQ(cube->Measures().size(), 3u);
  // numbers[1] is the Amount column and index 2 is the third fact row, the one with the empty
  // amount.
  EXPECT_TRUE(cube->Facts().numbers[1].IsNull(2));
  // The calculated member is the third measure, and its formula is kept as text.
  EXPECT_EQ(cube->Measures()[2].expression, "[Measures].[Amount] / [Measures].[Units]");
  // The listing is sorted and space-separated: the inputs plus Shop.cub, and nothing else.
  EXPECT_EQ(folder_.Listing(), "Shop.cub classes.csv products.csv sales.csv schema.xml stores.csv");
}

// Reads the FoodMart cube file that other tests also use, rather than building from the fixture's
// CSV files.
TEST_F(ShopBuild, BuildsFromASqliteDatabase) {
  // FoodMart's fact table as the only fact source: the cube and its totals.
  const auto cube = FirstCube(FoodMartCubePath());
  // Only the number of facts and of dimensions are checked.
  EXPECT_EQ(cube->FactCount(), 86837u);
  EXPECT_EQ(cube->Dimensions().size(), 6u);
}

// One edit of one input file and the error it must cause.
struct BadInput {
  const char* what;
  // Which input in files_ is edited.
  const char* file;
  // The first occurrence of this text is replaced by to.
  const char* from;
  const char* to;
  const char* message;  // the message contains this
};

TEST_F(ShopBuild, RefusesWhatItCannotHonour) {
  const BadInput cases[] = {
      {"unknown element", "schema.xml", "<Measure name=\"Units\"", "<Measur name=\"Units\"",
       "schema.xml, line 23: Measur \"Units\": unknown element"},
      {"unknown attribute", "schema.xml", "column=\"city\"", "column=\"city\" colour=\"red\"",
       "schema.xml, line 9: Level \"City\": unknown attribute \"colour\"."},
      {"missing attribute", "schema.xml", "<Level name=\"City\" column=\"city\"/>",
       "<Level name=\"City\"/>",
       "line 9: Level \"City\": the attribute \"column\" or a KeyExpression is required."},
      {"missing table", "schema.xml", "<Table name=\"stores\"/>", "<Table name=\"shops\"/>",
       "line 7: Table \"shops\": the CSV data has no table \"shops\"."},
      {"missing fact table", "schema.xml", "<Table name=\"sales\"/>", "<Table name=\"orders\"/>",
       "line 4: Table \"orders\": the CSV data has no table \"orders\"."},
      {"missing level column", "schema.xml", "column=\"city\"", "column=\"town\"",
       "line 9: Level \"City\": the table stores has no column \"town\" (column)."},
      {"missing ordinal column", "schema.xml", "ordinalColumn=\"opened\"",
       "ordinalColumn=\"since\"",
       "line 10: Level \"Store\": the table stores has no column \"since\" (ordinalColumn)."},
      {"missing primary key", "schema.xml", "primaryKey=\"store_id\"", "primaryKey=\"id\"",
       "line 6: Hierarchy \"Store\": the table stores has no column \"id\" (primaryKey)."},
      {"missing foreign key", "schema.xml", "foreignKey=\"store_id\"", "foreignKey=\"shop_id\"",
       "line 5: Dimension \"Store\": the fact table sales has no column \"shop_id\" (foreignKey)."},
      {"missing measure column", "schema.xml", "column=\"units\"", "column=\"quantity\"",
       "line 23: Measure \"Units\": the fact table sales has no column \"quantity\"."},
      {"missing join key", "schema.xml", "leftKey=\"class_id\"", "leftKey=\"class\"",
       "line 15: Join: the table products has no column \"class\" (leftKey)."},
      {"join that does not match", "products.csv", "3,20,Milk", "3,30,Milk",
       "line 15: Join: the join does not match: 1 rows of products have a class_id that no row "
       "of classes has as class_id, such as 30."},
      {"ambiguous joined column", "schema.xml", "table=\"classes\" column=\"category\"",
       "column=\"class_id\"",
       "line 19: Level \"Category\": both joined tables have a column \"class_id\""},
      {"nested join", "schema.xml", "<Table name=\"classes\"/>",
       "<Join leftKey=\"a\" rightKey=\"b\"><Table name=\"x\"/><Table name=\"y\"/></Join>",
       "line 15: Join: a Join joins exactly two Table elements"},
      {"members not unique", "stores.csv", "2,USA,Portland,Pearl,1", "2,USA,Portland,Pike Place,1",
       "line 10: Level \"Store\": uniqueMembers is \"true\", but the key \"Pike Place\" occurs "
       "under both [All Stores][USA][Seattle] and [All Stores][USA][Portland]."},
      {"unknown fact key", "sales.csv", "4,3,1,1.10", "9,3,1,1.10",
       "line 5: Dimension \"Store\": row 5 of the fact table sales has store_id 9, which no row "
       "of stores has as store_id"},
      {"primary key of two members", "stores.csv", "4,USA,Seattle,Odd]Name,1",
       "1,USA,Seattle,Odd]Name,1",
       "line 6: Hierarchy \"Store\": the primary key value 1 of store_id belongs to two members"},
      {"key with two names", "schema.xml", "column=\"store_name\"",
       "column=\"city\" nameColumn=\"store_name\"",
       "line 10: Level \"Store\": the key \"Seattle\" under [All Stores][USA][Seattle] has two "
       "names"},
      {"siblings of one name", "schema.xml",
       "<Level name=\"Product\" table=\"products\" column=\"product_name\"/>",
       "<Level name=\"Product\" table=\"products\" column=\"product_id\" nameColumn=\"class_id\"/>",
       "line 20: Level \"Product\": two members under \"Fruit\" are named \"10\""},
      {"text in a measure", "sales.csv", "2,2,5,", "2,2,five,",
       "line 23: Measure \"Units\": row 3 of the fact table holds \"five\" in column units, which "
       "is not a number."},
      {"text in an Integer level", "schema.xml", "column=\"country\"",
       "column=\"country\" type=\"Integer\"",
       "line 8: Level \"Country\": the level is of type Integer, but its column country holds "
       "the text \"USA\"."},
      {"unknown aggregator", "schema.xml", "aggregator=\"sum\"", "aggregator=\"median\"",
       "line 23: Measure \"Units\": the aggregator \"median\" is not one of sum, count, min, "
       "max, avg, distinct-count."},
      {"bad boolean", "schema.xml", "hasAll=\"true\"", "hasAll=\"yes\"",
       "line 6: Hierarchy: the attribute \"hasAll\" must be \"true\" or \"false\", not \"yes\"."},
      {"bad level type", "schema.xml", "<Level name=\"City\"",
       "<Level levelType=\"TimeEons\" name=\"City\"",
       "line 9: Level \"City\": the levelType \"TimeEons\" is not known"},
      {"usage of nothing", "schema.xml", "<Dimension name=\"Store\" foreignKey=\"store_id\">",
       "<DimensionUsage source=\"Shops\" foreignKey=\"store_id\"/><Dimension name=\"Store\" "
       "foreignKey=\"store_id\">",
       "line 5: DimensionUsage: no shared Dimension named \"Shops\" is defined before the cube."},
      {"calculated member elsewhere", "schema.xml", "dimension=\"Measures\"", "dimension=\"Store\"",
       "line 25: CalculatedMember \"Price\": only calculated members of the dimension Measures "
       "are read."},
      {"measure named twice", "schema.xml", "<Measure name=\"Amount\"", "<Measure name=\"Units\"",
       "line 3: Cube \"Shop\": two measures are named \"Units\"."},
      {"dimension named twice", "schema.xml", "<Dimension name=\"Product\"",
       "<Dimension name=\"Store\"",
       "line 13: Dimension \"Store\": the cube already has a "
       "dimension named \"Store\"."},
      {"expression over CSV", "schema.xml", "<Level name=\"City\" column=\"city\"/>",
       "<Level name=\"City\"><KeyExpression><SQL dialect=\"generic\">city</SQL>"
       "</KeyExpression></Level>",
       "line 9: KeyExpression: in Level \"City\": SQL expressions are evaluated by SQLite, so "
       "they need a --source database; CSV files give columns only."},
      {"expression of other dialects", "schema.xml", "<Level name=\"City\" column=\"city\"/>",
       "<Level name=\"City\" column=\"city\"><NameExpression><SQL dialect=\"oracle\">x</SQL>"
       "</NameExpression></Level>",
       "line 9: NameExpression: no SQL element of the dialect \"sqlite\" or \"generic\"."},
      {"property without column", "schema.xml", "<Level name=\"City\" column=\"city\"/>",
       "<Level name=\"City\" column=\"city\"><Property name=\"Size\"/></Level>",
       "line 9: Property \"Size\": the attribute \"column\" is required."},
      {"property of no column", "schema.xml", "<Level name=\"City\" column=\"city\"/>",
       "<Level name=\"City\" column=\"city\"><Property name=\"Size\" column=\"size\"/></Level>",
       "line 9: Level \"City\": the table stores has no column \"size\" (column of Property "
       "Size)."},
      {"default member of no member", "schema.xml", "allMemberName=\"All Stores\"",
       "allMemberName=\"All Stores\" defaultMember=\"[Store].[Mars]\"",
       "line 6: Hierarchy \"Store\": the defaultMember \"[Store].[Mars]\" is not a member of "
       "the hierarchy."},
      {"default measure of no measure", "schema.xml", "description=\"A small shop\"",
       "description=\"A small shop\" defaultMeasure=\"Weight\"",
       "line 3: Cube \"Shop\": the defaultMeasure \"Weight\" is not a measure of the cube."},
      {"unknown member property", "schema.xml",
       "formula=\"[Measures].[Amount] / [Measures].[Units]\"/>",
       "formula=\"1\"><CalculatedMemberProperty name=\"COLOR\" value=\"red\"/>"
       "</CalculatedMember>",
       "line 25: CalculatedMemberProperty \"COLOR\": only the properties FORMAT_STRING, "
       "MEMBER_ORDINAL and SOLVE_ORDER are read."},
      {"parent-child level", "schema.xml",
       "<Level name=\"Country\" column=\"country\" uniqueMembers=\"true\"/>\n        <Level "
       "name=\"City\" column=\"city\"/>\n        <Level name=\"Store\" column=\"store_name\" "
       "ordinalColumn=\"opened\" uniqueMembers=\"true\"/>",
       "<Level name=\"Store\" column=\"store_id\" parentColumn=\"opened\"/>",
       "line 8: Level \"Store\": the member 1 is its own ancestor through opened."},
      {"parent of no member", "schema.xml",
       "<Level name=\"Country\" column=\"country\" uniqueMembers=\"true\"/>\n        <Level "
       "name=\"City\" column=\"city\"/>\n        <Level name=\"Store\" column=\"store_name\" "
       "ordinalColumn=\"opened\" uniqueMembers=\"true\"/>",
       "<Level name=\"Store\" column=\"store_id\" parentColumn=\"country\" "
       "nullParentValue=\"Canada\"/>",
       "line 8: Level \"Store\": the member 1 has the parent \"USA\" in country, which is not a "
       "key of the level; a top member's parent is null or \"Canada\"."},
      {"virtual cube of an unknown measure", "schema.xml", "</Cube>",
       "</Cube><VirtualCube name=\"V\"><VirtualCubeDimension cubeName=\"Shop\" name=\"Store\"/>"
       "<VirtualCubeMeasure cubeName=\"Shop\" name=\"[Measures].[Weight]\"/></VirtualCube>",
       "line 26: VirtualCubeMeasure \"[Measures].[Weight]\": the cube \"Shop\" has no measure of "
       "this name."},
      {"virtual cube of an unknown dimension", "schema.xml", "</Cube>",
       "</Cube><VirtualCube name=\"V\"><VirtualCubeDimension name=\"Region\"/>"
       "<VirtualCubeMeasure cubeName=\"Shop\" name=\"[Measures].[Units]\"/></VirtualCube>",
       "line 26: VirtualCubeDimension \"Region\": no shared Dimension of this name is defined"},
      {"virtual cube before its cube", "schema.xml", "<Cube name=\"Shop\"",
       "<VirtualCube name=\"V\"><VirtualCubeMeasure cubeName=\"Shop\" "
       "name=\"[Measures].[Units]\"/></VirtualCube><Cube name=\"Shop\"",
       "line 3: VirtualCubeMeasure \"[Measures].[Units]\": no Cube named \"Shop\" is defined "
       "before the VirtualCube."},
      {"other element in a fact table", "schema.xml", "<Table name=\"sales\"/>",
       "<Table name=\"sales\"><Query/></Table>",
       "line 4: Query: unknown element; a Table holds only aggregate-table elements."},
      {"not XML", "schema.xml", "</Cube>", "</Cub>",
       "schema.xml, line 26: the schema is not valid XML: Start-end tags mismatch."},
      {"short CSV record", "sales.csv", "3,1,4,6.00", "3,1,4",
       "sales.csv, line 5: the record has 3 fields; the header names 4 columns."},
      {"unclosed CSV quote", "stores.csv", "\"Gastown, Water St\"", "\"Gastown, Water St",
       "stores.csv, line 4: a quoted field is not closed."},
  };
  // Each case starts from the unedited inputs; without SetUp() the edits would pile up from case
  // to case.
  for (const auto& c : cases) {
    SetUp();
    Change(c.file, c.from, c.to);
    // Besides the message, BuildError() checks that the failed build left no file behind.
    const std::string message = BuildError();
    // A substring match, so a case may leave out the file name or the end of the message.
    EXPECT_NE(message.find(c.message), std::string::npos)
        << c.what << "\n  got: " << message << "\n  want: " << c.message;
  }
}

// SQL expressions, member properties, defaults, named sets and annotations over a SQLite
// source; a second cube with a fault and a role, which a build of the first cube only reports.
TEST(SchemaBuild, EvaluatesExpressionsAndKeepsWhatTheSchemaDefines) {
  // A folder of its own, not the fixture's, since the source here is SQLite.
  TemporaryFolder folder;
  {
    // The block ends db's lifetime before the build opens the same file.
    SqliteDatabase db = SqliteDatabase::OpenForWriting(folder.File("shop.sqlite"));
    // Shop 2 has a NULL sqft, which shows as an empty property below. Promo 0 makes Promoted 0, so
    // Leeds shows Bob 2.25 and Ann 4, while York's 7 counts only in Amount.
    db.Execute(
        "CREATE TABLE shops (shop_id INTEGER, town TEXT, first TEXT, last TEXT, sqft INTEGER,"
        " cafe INTEGER);"
        "INSERT INTO shops VALUES (1, 'Leeds', 'Ann', 'Lee', 1200, 1),"
        " (2, 'Leeds', 'Bob', 'Ames', NULL, 0), (3, 'York', 'Cy', 'Zed', 800, 0);"
        "CREATE TABLE sales (shop_id INTEGER, promo INTEGER, amount REAL);"
        "INSERT INTO sales VALUES (1, 0, 10.5), (1, 3, 4), (2, 3, 2.25), (3, 0, 7);");
  }
  folder.Write("schema.xml", R"(<Schema name="Shops">
  <Cube name="Sales" defaultMeasure="Promoted" caption="Shop sales">
    <Annotations><Annotation name="owner">Finance</Annotation></Annotations>
    <Table name="sales">
      <AggName name="agg_sales"><AggFactCount column="n"/></AggName>
    </Table>
    <Dimension name="Shop" foreignKey="shop_id">
      <Hierarchy hasAll="true" primaryKey="shop_id" defaultMember="[Shop].[Leeds]">
        <Table name="shops"/>
        <Level name="Town" column="town" approxRowCount="2"/>
        <Level name="Shop" column="shop_id" type="Numeric" caption="The shop">
          <NameExpression>
            <SQL dialect="oracle">"first" || ' ' || "last"</SQL>
            <SQL dialect="sqlite">first || ' ' || last</SQL>
            <SQL dialect="generic">nothing_sqlite_reads</SQL>
          </NameExpression>
          <CaptionExpression><SQL dialect="generic">upper(last)</SQL></CaptionExpression>
          <OrdinalExpression><SQL dialect="generic">last</SQL></OrdinalExpression>
          <Property name="Size" column="sqft" type="Numeric"/>
          <Property name="Cafe" column="cafe" type="Boolean"/>
        </Level>
      </Hierarchy>
    </Dimension>
    <Measure name="Amount" column="amount" aggregator="sum" visible="false"/>
    <Measure name="Promoted" aggregator="sum" caption="Sold on promotion">
      <MeasureExpression><SQL dialect="generic">CASE WHEN promo = 0 THEN 0 ELSE amount END</SQL></MeasureExpression>
      <CalculatedMemberProperty name="MEMBER_ORDINAL" value="0"/>
    </Measure>
    <CalculatedMember name="Share" dimension="Measures" formula="[Measures].[Promoted] / [Measures].[Amount]">
      <CalculatedMemberProperty name="SOLVE_ORDER" value="5"/>
    </CalculatedMember>
    <NamedSet name="Big shops" formula="{[Shop].[Leeds].Children}"/>
  </Cube>
  <Cube name="Stock">
    <Table name="stock"/>
    <Measure name="Count" aggregator="count"/>
  </Cube>
  <NamedSet name="Towns"><Formula>[Shop].[Town].Members</Formula></NamedSet>
  <Role name="Managers"><SchemaGrant access="all"/></Role>
</Schema>
)");
  BuildOptions options;
  options.schema_path = folder.File("schema.xml");
  options.sqlite_source = folder.File("shop.sqlite");
  options.output = folder.File("shop.cub");
  // Without cube_name every cube is built, so the error in the Stock cube stops the whole build.
  try {
    BuildCubeFile(options);
    ADD_FAILURE() << "a fault of the cube Stock must stop a build of every cube";
  } catch (const engine::BuildError& error) {
    EXPECT_NE(std::string(error.what())
                  .find("line 36: Measure \"Count\": the attribute \"column\" or a "
                        "MeasureExpression is required."),
              std::string::npos)
        << error.what();
  }
  // The failed build leaves no output file.
  EXPECT_FALSE(std::filesystem::exists(options.output));

  // With only Sales requested, the Stock cube's error is reported as a note and the build goes on.
  options.cube_name = "Sales";
  const std::vector<std::string> notes = BuildCubeFile(options);
  // The notes come in this order: the skipped cube, the role, and then the aggregate tables of the
  // fact table.
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_NE(notes[0].find("warning: cube \"Stock\" is not built: "), std::string::npos) << notes[0];
  EXPECT_NE(notes[1].find("line 39: Role \"Managers\": roles are not enforced"), std::string::npos)
      << notes[1];
  EXPECT_NE(notes[2].find("line 4: Table \"sales\": its aggregate tables"), std::string::npos)
      << notes[2];

  const auto cube = FirstCube(options.output);
  EXPECT_EQ(cube->Caption(), "Shop sales");
  // Amount, Promoted and the calculated Share.
  ASSERT_EQ(cube->Measures().size(), 3u);
  EXPECT_EQ(cube->Measures()[0].name, "Promoted");  // moved first by its MEMBER_ORDINAL
  EXPECT_EQ(cube->Measures()[0].caption, "Sold on promotion");
  // Index 1 is Amount, which MEMBER_ORDINAL moved behind Promoted.
  EXPECT_FALSE(cube->Measures()[1].visible);
  // Index 2 is Share, with the SOLVE_ORDER given by its property.
  EXPECT_EQ(cube->Measures()[2].solve_order, 5);
  // The defaultMeasure "Promoted" resolves to its index after the reordering.
  EXPECT_EQ(cube->DefaultMeasure(), 0);
  // The cube's own Big shops comes first, then the schema-level Towns.
  ASSERT_EQ(cube->NamedSets().size(), 2u);
  EXPECT_EQ(cube->NamedSets()[1].name, "Towns");
  ASSERT_EQ(cube->Annotations().size(), 1u);
  EXPECT_EQ(cube->Annotations()[0].value, "Finance");

  const HierarchyData& shop = cube->Dimension(0).Hierarchy(0);
  EXPECT_EQ(shop.MemberUniqueName(shop.DefaultMember()), "[Shop].[Leeds]");
  // Level 0 is the All level, so index 2 is the Shop level.
  EXPECT_EQ(shop.Level(2).Caption(), "The shop");
  ASSERT_EQ(shop.Level(2).Properties().size(), 2u);
  // The Size property keeps its declared type.
  EXPECT_EQ(shop.Level(2).Properties()[0].type, "Numeric");
  std::vector<std::string> members;
  // Each member renders as name/caption/Size/Cafe; Cafe 1 and 0 read as true and false.
  for (MemberId m : shop.LevelMembers(2)) {
    const MemberRow& row = shop.Member(m);
    members.push_back(row.name + "/" + row.caption + "/" + row.properties[0] + "/" +
                      row.properties[1]);
  }
  // Named by the sqlite dialect, ordered by last name under each town.
  EXPECT_EQ(members, (std::vector<std::string>{"Bob Ames/AMES//false", "Ann Lee/LEE/1200/true",
                                               "Cy Zed/ZED/800/false"}));

  // The cube's named sets in statements; a statement's own set of one name hides the cube's.
  const auto connection = std::make_shared<EngineConnection>(options.output);
  adomd::Cellset cellset;
  cellset.Open("SELECT {[Measures].[Promoted]} ON COLUMNS, [Big shops] ON ROWS FROM [Sales]",
               connection);
  // Axis 1 is the rows axis.
  const auto rows = cellset.GetAxes()->Item(1)->GetPositions();
  ASSERT_EQ(rows->Count(), 2);
  // Bob Ames comes first by the ordinal expression, although Ann Lee has the lower key.
  EXPECT_EQ(rows->Item(0)->GetMembers()->Item(0)->UniqueName(), "[Shop].[Leeds].[Bob Ames]");
  EXPECT_EQ(rows->Item(0)->GetMembers()->Item(0)->Caption(), "AMES");
  // Coordinates are column, then row: Bob's promoted sales are 2.25 and Ann's are 4.
  EXPECT_EQ(cellset.Item({0, 0}).Value(), adomd::Variant(2.25));
  EXPECT_EQ(cellset.Item({0, 1}).Value(), adomd::Variant(4.0));
  adomd::Cellset towns;
  towns.Open("SELECT [Towns] ON COLUMNS FROM [Sales]", connection);
  // Leeds and York are the only towns.
  EXPECT_EQ(towns.GetAxes()->Item(0)->GetPositions()->Count(), 2);
  adomd::Cellset own;
  // The WITH SET of the same name replaces the cube's Big shops for this statement only.
  own.Open("WITH SET [Big shops] AS '{[Shop].[York]}' SELECT [Big shops] ON COLUMNS FROM [Sales]",
           connection);
  ASSERT_EQ(own.GetAxes()->Item(0)->GetPositions()->Count(), 1);
  EXPECT_EQ(own.GetAxes()->Item(0)->GetPositions()->Item(0)->GetMembers()->Item(0)->UniqueName(),
            "[Shop].[York]");
}

TEST_F(ShopBuild, RefusesMissingInputsAndUnknownCubes) {
  BuildOptions options = Options();
  // A cube name the schema lacks; the error lists the cubes it has.
  options.cube_name = "Warehouse";
  try {
    BuildCubeFile(options);
    ADD_FAILURE();
  } catch (const std::exception& error) {
    EXPECT_NE(
        std::string(error.what()).find("has no cube named \"Warehouse\"; its cubes are: Shop."),
        std::string::npos)
        << error.what();
  }
  options = Options();
  // Entry 0 is the stores table, pointed at a file that does not exist.
  options.csv_tables[0].second = folder_.File("nowhere.csv");
  EXPECT_THROW(BuildCubeFile(options), engine::BuildError);
  options = Options();
  // With no CSV tables and a missing SQLite file, the error is about the data source itself.
  options.csv_tables.clear();
  options.sqlite_source = folder_.File("nowhere.sqlite");
  try {
    BuildCubeFile(options);
    ADD_FAILURE();
  } catch (const std::exception& error) {
    EXPECT_EQ(std::string(error.what()),
              "The data source " + folder_.File("nowhere.sqlite") + " does not exist.");
  }
  // A file that exists but is CSV text, not a database, is refused too.
  options.sqlite_source = folder_.File("stores.csv");
  EXPECT_THROW(BuildCubeFile(options), engine::BuildError);
  // None of the refused builds above wrote the output file.
  EXPECT_FALSE(std::filesystem::exists(folder_.File("Shop.cub")));
}

}  // namespace

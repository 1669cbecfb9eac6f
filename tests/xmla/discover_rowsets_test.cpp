// hexvane-server's answers to the Discover and Execute requests real XMLA clients send, read
// back with the client's own parsers: the columns and types of every schema rowset, the
// restrictions each accepts, empty answers, the tree operations of MDSCHEMA_MEMBERS, the
// Content, Format and AxisFormat properties, and the faults for what the server does not know.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <chrono>
#include <filesystem>
#include <thread>

#include "adomd/provider_error.h"
#include "answer_text.h"
#include "engine/engine_provider.h"
#include "engine_test_files.h"
#include "support/program_folder.h"
#include "xmla/md_data_set_xml.h"
#include "xmla/rowset_xml.h"
#include "xmla/server/catalog_folder.h"
#include "xmla/server/rowset_definitions.h"
#include "xmla/server/xmla_service.h"
#include "xmla/soap_envelope.h"
#include "xmla/xml_tools.h"
#include "xmla/xmla_request.h"
#include "xmla/xmla_response.h"

namespace xmla {
namespace {

using NameValues = XmlaRequest::NameValues;

// Every test starts with Sales.cub in a cubes folder of its own; some copy in another cube before
// asking for it.
class DiscoverRowsetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterEngineProvider();
    root_ = folder_.File("cubes");
    std::filesystem::create_directory(root_);
    std::filesystem::copy_file(BinDir() + "/Local Cubes/Sales.cub", root_ + "/Sales.cub");
  }

  // A new CatalogFolder and XmlaService are made over root_ for every request, so a cube copied in
  // mid-test lies in the folder the next request reads. The request reaches Handle as its written
  // XML text, so the writer and the server's parser are both exercised.
  XmlaReply Send(XmlaRequest request) {
    CatalogFolder catalogs(root_);
    XmlaService service(catalogs);
    return service.Handle(WriteXmlaRequest(request));
  }

  // A status other than 200 is reported with the body, and the body is still returned so the
  // caller's checks report too.
  std::string Discover(const std::string& type, const NameValues& restrictions = {},
                       const NameValues& properties = {}) {
    XmlaRequest request;
    request.request_type = type;
    request.restrictions = restrictions;
    request.properties = properties;
    const XmlaReply reply = Send(request);
    EXPECT_EQ(reply.status, 200) << type << ": " << reply.body;
    return reply.body;
  }

  TabularRowset Rows(const std::string& type, const NameValues& restrictions = {},
                     const NameValues& properties = {}) {
    return ReadRowsetAnswer(Discover(type, restrictions, properties));
  }

  // The values of one column, row by row, as text ("-" where the element was left out).
  std::vector<std::string> Column(const TabularRowset& rowset, const std::string& name) {
    std::vector<std::string> values;
    for (size_t r = 0; r < rowset.rows.size(); ++r) {
      // A blank value, an element the server left out, is shown as "-", so a column keeps one
      // entry per row.
      const adomd::Variant& value = rowset.Value(r, name);
      values.push_back(value.IsBlank() ? "-" : value.ToText());
    }
    return values;
  }

  // Expects the 500 status; when the body holds no SOAP fault the result starts with "(no fault)"
  // and carries the body, so the failed comparison shows what came back.
  std::string FaultOf(const XmlaRequest& request) {
    const XmlaReply reply = Send(request);
    EXPECT_EQ(reply.status, 500);
    return SoapFaultText(reply.body).value_or("(no fault) " + reply.body);
  }

  TestProgramFolder folder_;
  std::string root_;
};

TEST_F(DiscoverRowsetsTest, EveryRowsetAnswersWithItsColumnsAndTypes) {
  for (const RowsetDefinition& definition : AllRowsetDefinitions()) {
    // Each rowset is asked for with no restrictions.
    const TabularRowset rowset = Rows(std::string(definition.name));
    std::vector<RowsetColumn> declared;
    for (const RowsetColumnDefinition& column : definition.columns)
      if (column.IsColumn())
        declared.push_back({std::string(column.name), std::string(column.type)});
    // Only definition entries for which IsColumn() holds are compared; the answer may carry more
    // columns than declared, but the declared ones must come first, in order, with the same names
    // and types. The ASSERT ends the whole test at the first rowset with too few columns.
    ASSERT_GE(rowset.columns.size(), declared.size()) << definition.name;
    for (size_t c = 0; c < declared.size(); ++c) {
      EXPECT_EQ(rowset.columns[c].name, declared[c].name) << definition.name;
      EXPECT_EQ(rowset.columns[c].type, declared[c].type) << definition.name;
    }
    // Only the named sets are missing from the sample cube.
    if (definition.name != "MDSCHEMA_SETS")
      EXPECT_FALSE(rowset.rows.empty()) << definition.name;
  }
}

TEST_F(DiscoverRowsetsTest, AbsentValuesAreLeftOutNotSentEmpty) {
  // The raw text is searched for both empty forms of ALL_MEMBER before the parsed rowset shows the
  // value as absent.
  const std::string body = Discover("MDSCHEMA_HIERARCHIES");
  EXPECT_EQ(body.find("<ALL_MEMBER/>"), std::string::npos);
  EXPECT_EQ(body.find("<ALL_MEMBER></ALL_MEMBER>"), std::string::npos);
  const TabularRowset rowset = Rows("MDSCHEMA_HIERARCHIES");
  const auto names = Column(rowset, "HIERARCHY_UNIQUE_NAME");
  const auto all_members = Column(rowset, "ALL_MEMBER");
  // Finds the row of a hierarchy by its unique name and returns that row's ALL_MEMBER text.
  const auto at = [&](const std::string& hierarchy) {
    return all_members[std::find(names.begin(), names.end(), hierarchy) - names.begin()];
  };
  // Store has an all member; the Calendar hierarchy and Measures have none, so their element is
  // left out.
  EXPECT_EQ(at("[Store]"), "[Store].[All Stores]");
  EXPECT_EQ(at("[Time].[Calendar]"), "-");
  EXPECT_EQ(at("[Measures]"), "-");

  // A top member has no parent: its PARENT_UNIQUE_NAME is left out too.
  const TabularRowset top =
      Rows("MDSCHEMA_MEMBERS", {{"MEMBER_UNIQUE_NAME", "[Store].[All Stores]"}});
  // The unique-name restriction picks exactly the one member.
  ASSERT_EQ(top.rows.size(), 1u);
  EXPECT_TRUE(top.Value(0, "PARENT_UNIQUE_NAME").IsBlank());
  // The all member reports MEMBER_TYPE 2, the value the restriction table further down uses to
  // pick [Gender].[All Gender].
  EXPECT_EQ(top.Value(0, "MEMBER_TYPE").ToInteger(), 2);
}

TEST_F(DiscoverRowsetsTest, NamedSetsAndCaptionsOfTheSchemaAreListed) {
  // This cube gives captions that differ from its names.
  std::filesystem::copy_file(HierarchiesCubePath(), root_ + "/Hierarchies.cub");
  const NameValues staff = {{"CATALOG_NAME", "Hierarchies"}, {"CUBE_NAME", "Staff"}};
  EXPECT_EQ(Column(Rows("MDSCHEMA_CUBES", staff), "CUBE_CAPTION"),
            std::vector<std::string>{"Payroll"});
  // Each added restriction narrows the rows further: cube Staff and dimension Employees together.
  NameValues employees = staff;
  employees.emplace_back("DIMENSION_UNIQUE_NAME", "[Employees]");
  EXPECT_EQ(Column(Rows("MDSCHEMA_DIMENSIONS", employees), "DIMENSION_CAPTION"),
            std::vector<std::string>{"Staff members"});
  EXPECT_EQ(Column(Rows("MDSCHEMA_HIERARCHIES", employees), "HIERARCHY_CAPTION"),
            std::vector<std::string>{"Reporting line"});
  // The levels a parent-child level stands for carry its caption with their number.
  EXPECT_EQ(Column(Rows("MDSCHEMA_LEVELS", employees), "LEVEL_CAPTION"),
            (std::vector<std::string>{"(All)", "Employee", "Employee 2", "Employee 3", "Employee 4"}));
  NameValues store = staff;
  store.emplace_back("DIMENSION_UNIQUE_NAME", "[Store]");
  // A dimension without its own caption reports its name, Store, as the caption.
  EXPECT_EQ(Column(Rows("MDSCHEMA_DIMENSIONS", store), "DIMENSION_CAPTION"),
            std::vector<std::string>{"Store"});

  const TabularRowset sets = Rows("MDSCHEMA_SETS", {{"CATALOG_NAME", "Hierarchies"}});
  EXPECT_EQ(Column(sets, "CUBE_NAME"), std::vector<std::string>{"Staff"});
  EXPECT_EQ(Column(sets, "SET_NAME"), std::vector<std::string>{"Top Earner"});
  EXPECT_EQ(Column(sets, "SET_CAPTION"), std::vector<std::string>{"The top earner"});
  EXPECT_EQ(Column(sets, "EXPRESSION"),
            std::vector<std::string>{
                "TopCount([Employees].[Employee Id 2].Members, 1, [Measures].[Amount])"});
  EXPECT_EQ(Column(sets, "SCOPE"), std::vector<std::string>{"1"});
  // A cube without named sets answers with no rows, not a fault.
  EXPECT_TRUE(
      Rows("MDSCHEMA_SETS", {{"CATALOG_NAME", "Hierarchies"}, {"CUBE_NAME", "Budget"}}).rows.empty());
}

TEST_F(DiscoverRowsetsTest, AxisMembersCarryTheDimensionPropertiesAskedFor) {
  std::filesystem::copy_file(HierarchiesCubePath(), root_ + "/Hierarchies.cub");
  XmlaRequest execute;
  execute.method = XmlaRequest::Method::Execute;
  // The Catalog property chooses Hierarchies.cub; each axis of the statement asks for its own
  // dimension properties.
  execute.properties = {{"Catalog", "Hierarchies"}};
  execute.statement =
      "SELECT {[Measures].[Amount]} DIMENSION PROPERTIES [Employees].[Employee Id].[Position] "
      "ON 0, {[Employees].[Ann], [Employees].[Ann].[Bob]} * {[Store].[USA]} DIMENSION PROPERTIES "
      "[Employees].[Employee Id].[Position], MEMBER_CAPTION, [Store].[Store Name].[Position] "
      "ON 1 FROM [Staff]";
  const XmlaReply reply = Send(execute);
  ASSERT_EQ(reply.status, 200) << reply.body;
  const MdDataSet data = ReadMdAnswer(reply.body);
  ASSERT_EQ(data.axes.size(), 2u);
  // Listed with the hierarchy they belong to; the measures have no such property.
  using Named = std::vector<std::pair<std::string, std::string>>;
  // Axis 0 holds only measures, so its one hierarchy lists no properties.
  EXPECT_EQ(data.axes[0].properties, std::vector<Named>{{}});
  // MEMBER_CAPTION, though asked for on axis 1, is not listed among the properties; only Position
  // is, once for each hierarchy on the axis.
  EXPECT_EQ(data.axes[1].properties,
            (std::vector<Named>{{{"Position", "[Employees].[Employee Id].[Position]"}},
                                {{"Position", "[Store].[Store Name].[Position]"}}}));
  // Each member of a parent-child level has the level's properties; the stores have none, and
  // the caption travels as it always does.
  ASSERT_EQ(data.axes[1].tuples.size(), 2u);
  // Ann's and Bob's Position values come from their own members, in tuple order.
  EXPECT_EQ(data.axes[1].tuples[0][0].properties, (Named{{"Position", "President"}}));
  EXPECT_EQ(data.axes[1].tuples[1][0].properties, (Named{{"Position", "Manager"}}));
  EXPECT_TRUE(data.axes[1].tuples[0][1].properties.empty());
  // In the raw text the value is an element named after the property.
  EXPECT_NE(reply.body.find("<Position>Manager</Position>"), std::string::npos);
}

TEST_F(DiscoverRowsetsTest, MeasuresCarryTheirTypeAggregatorAndFormat) {
  const TabularRowset rowset = Rows("MDSCHEMA_MEASURES", {{"CUBE_NAME", "Sales"}});
  ASSERT_FALSE(rowset.rows.empty());
  for (size_t r = 0; r < rowset.rows.size(); ++r) {
    const std::string name = rowset.Value(r, "MEASURE_UNIQUE_NAME").ToText();
    // Every measure of Sales reports DATA_TYPE 5, an aggregator and visibility.
    EXPECT_EQ(rowset.Value(r, "DATA_TYPE").ToInteger(), 5) << name;
    EXPECT_FALSE(rowset.Value(r, "MEASURE_AGGREGATOR").IsBlank()) << name;
    EXPECT_TRUE(rowset.Value(r, "MEASURE_IS_VISIBLE").ToBoolean()) << name;
  }
  const auto formats = Column(rowset, "DEFAULT_FORMAT_STRING");
  // Not every measure needs a format string, but at least one must carry one.
  EXPECT_NE(std::count_if(formats.begin(), formats.end(), [](auto& f) { return f != "-"; }), 0);
  // A calculated measure says so, and how it is calculated.
  const auto aggregators = Column(rowset, "MEASURE_AGGREGATOR");
  const auto expressions = Column(rowset, "EXPRESSION");
  // A row has an EXPRESSION exactly when its aggregator is 127; the failure message names the
  // measure.
  for (size_t r = 0; r < rowset.rows.size(); ++r)
    EXPECT_EQ(aggregators[r] == "127", expressions[r] != "-") << Column(rowset, "MEASURE_NAME")[r];
}

TEST_F(DiscoverRowsetsTest, RestrictionsChooseTheRowsAndUnknownOnesAreRefused) {
  struct Case {
    const char* type;
    NameValues restrictions;
    const char* column;
    std::vector<std::string> expected;
  };
  // An empty expected list means no rows: a restriction matching nothing is an empty answer, not a
  // fault. Each case names the column whose values are compared in row order, and several
  // restrictions in one case must all hold.
  const Case cases[] = {
      {"DBSCHEMA_CATALOGS", {{"CATALOG_NAME", "Sales"}}, "CATALOG_NAME", {"Sales"}},
      {"DBSCHEMA_CATALOGS", {{"CATALOG_NAME", "Nope"}}, "CATALOG_NAME", {}},
      {"MDSCHEMA_CUBES", {{"CUBE_NAME", "Nope"}}, "CUBE_NAME", {}},
      {"MDSCHEMA_CUBES", {{"SCHEMA_NAME", ""}, {"CUBE_TYPE", "CUBE"}}, "CUBE_NAME", {"Sales"}},
      {"MDSCHEMA_DIMENSIONS", {{"DIMENSION_NAME", "Store"}}, "DIMENSION_UNIQUE_NAME", {"[Store]"}},
      {"MDSCHEMA_DIMENSIONS", {{"DIMENSION_VISIBILITY", "2"}}, "DIMENSION_UNIQUE_NAME", {}},
      {"MDSCHEMA_HIERARCHIES",
       {{"DIMENSION_UNIQUE_NAME", "[Time]"}},
       "HIERARCHY_UNIQUE_NAME",
       {"[Time].[Calendar]", "[Time].[Weekly]"}},
      {"MDSCHEMA_HIERARCHIES",
       {{"HIERARCHY_NAME", "Weekly"}},
       "HIERARCHY_UNIQUE_NAME",
       {"[Time].[Weekly]"}},
      {"MDSCHEMA_LEVELS",
       {{"HIERARCHY_UNIQUE_NAME", "[Time].[Weekly]"}},
       "LEVEL_UNIQUE_NAME",
       {"[Time].[Weekly].[Year]", "[Time].[Weekly].[Week]", "[Time].[Weekly].[Day]"}},
      {"MDSCHEMA_LEVELS", {{"LEVEL_NAME", "Store State"}}, "LEVEL_NUMBER", {"2"}},
      {"MDSCHEMA_MEMBERS",
       {{"LEVEL_UNIQUE_NAME", "[Store].[Store Country]"}, {"MEMBER_NAME", "Canada"}},
       "MEMBER_UNIQUE_NAME",
       {"[Store].[Canada]"}},
      {"MDSCHEMA_MEMBERS",
       {{"HIERARCHY_UNIQUE_NAME", "[Gender]"}, {"MEMBER_TYPE", "2"}},
       "MEMBER_UNIQUE_NAME",
       {"[Gender].[All Gender]"}},
      {"MDSCHEMA_MEMBERS", {{"MEMBER_UNIQUE_NAME", "[Store].[Atlantis]"}}, "MEMBER_NAME", {}},
      {"MDSCHEMA_PROPERTIES",
       {{"PROPERTY_TYPE", "2"}},
       "PROPERTY_NAME",
       {"VALUE", "FORMATTED_VALUE", "CELL_ORDINAL", "FORMAT_STRING"}},
      {"MDSCHEMA_PROPERTIES", {{"LEVEL_UNIQUE_NAME", "[Store].[Store Name]"}}, "PROPERTY_NAME", {}},
      {"MDSCHEMA_SETS", {{"CUBE_NAME", "Sales"}}, "SET_NAME", {}},
      {"MDSCHEMA_FUNCTIONS", {{"FUNCTION_NAME", "TopCount"}}, "INTERFACE_NAME", {"Set"}},
      {"DISCOVER_KEYWORDS", {{"Keyword", "SELECT"}}, "Keyword", {"SELECT"}},
      {"DISCOVER_LITERALS", {{"LiteralName", "DBLITERAL_QUOTE_SUFFIX"}}, "LiteralValue", {"]"}},
      {"DISCOVER_PROPERTIES", {{"PropertyName", "Format"}}, "Value", {"Multidimensional"}},
      {"DISCOVER_DATASOURCES", {}, "AuthenticationMode", {"Unauthenticated"}},
      {"DISCOVER_ENUMERATORS", {{"EnumName", "AxisFormat"}}, "ElementName", {"TupleFormat"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Column(Rows(c.type, c.restrictions), c.column), c.expected) << c.type;

  // Three refusals follow: a restriction the request type does not take, a request type the server
  // does not answer, and a TREE_OP that is not a number.
  XmlaRequest unknown;
  unknown.request_type = "MDSCHEMA_CUBES";
  unknown.restrictions = {{"LEVEL_UNIQUE_NAME", "[Store].[Store State]"}};
  EXPECT_EQ(FaultOf(unknown),
            "The request type MDSCHEMA_CUBES has no restriction \"LEVEL_UNIQUE_NAME\".");
  unknown.request_type = "MDSCHEMA_KPIS";
  unknown.restrictions.clear();
  // Only the start is compared; the fault goes on to list the request types the server answers.
  EXPECT_TRUE(FaultOf(unknown).starts_with(
      "The request type \"MDSCHEMA_KPIS\" is not supported. This server answers "
      "DISCOVER_DATASOURCES, DISCOVER_PROPERTIES,"));
  unknown.request_type = "MDSCHEMA_MEMBERS";
  unknown.restrictions = {{"MEMBER_UNIQUE_NAME", "[Store].[USA]"}, {"TREE_OP", "children"}};
  EXPECT_EQ(FaultOf(unknown), "The TREE_OP restriction \"children\" is not a number.");
}

TEST_F(DiscoverRowsetsTest, TreeOperationsReachTheRelatedMembers) {
  // Returns the unique names MDSCHEMA_MEMBERS gives for one member and one TREE_OP value.
  const auto reached = [&](const std::string& member, int tree_op) {
    return Column(Rows("MDSCHEMA_MEMBERS",
                       {{"MEMBER_UNIQUE_NAME", member}, {"TREE_OP", std::to_string(tree_op)}}),
                  "MEMBER_UNIQUE_NAME");
  };
  const std::vector<std::string> countries = {"[Store].[Canada]", "[Store].[Mexico]",
                                              "[Store].[USA]"};
  // By the expected lists, 0x01 gives the children, 0x08 the member itself, 0x02 its siblings
  // without it, and 0x04 its parent; the top member has no parent and gives an empty list, not a
  // fault.
  EXPECT_EQ(reached("[Store].[All Stores]", 0x01), countries);
  EXPECT_EQ(reached("[Store].[Mexico]", 0x08), std::vector<std::string>{"[Store].[Mexico]"});
  EXPECT_EQ(reached("[Store].[Mexico]", 0x02),
            (std::vector<std::string>{"[Store].[Canada]", "[Store].[USA]"}));
  EXPECT_EQ(reached("[Store].[Mexico]", 0x04), std::vector<std::string>{"[Store].[All Stores]"});
  EXPECT_EQ(reached("[Store].[All Stores]", 0x04), std::vector<std::string>{});
  // state is Canada's first child, one level below the countries.
  const auto state = reached("[Store].[Canada]", 0x01).front();
  // 0x20 gives the ancestors from the top down. 0x24 is 0x20 | 0x04, and the parent, Canada, is
  // already an ancestor, so the combined answer has the same two names with no repeat.
  EXPECT_EQ(reached(state, 0x20),
            (std::vector<std::string>{"[Store].[All Stores]", "[Store].[Canada]"}));
  EXPECT_EQ(reached(state, 0x24),
            (std::vector<std::string>{"[Store].[All Stores]", "[Store].[Canada]"}));
  // Descendants go depth first, below each member before its next sibling.
  const auto below = reached("[Store].[Canada]", 0x10);
  ASSERT_GE(below.size(), 3u);
  EXPECT_EQ(below[0], state);
  // Dropping the last "]" from state leaves a prefix that the name of a member below state
  // extends; the second row must carry it.
  EXPECT_TRUE(below[1].starts_with(state.substr(0, state.size() - 1))) << below[1];
  // Self and children together: the member, then its children.
  const auto with_self = reached("[Store].[All Stores]", 0x09);
  EXPECT_EQ(with_self.front(), "[Store].[All Stores]");
  // 0x09 is 0x08 | 0x01: All Stores and its three countries make four.
  EXPECT_EQ(with_self.size(), 4u);
  // Top members of a hierarchy without an all member are each other's siblings.
  const auto years =
      Column(Rows("MDSCHEMA_MEMBERS", {{"LEVEL_UNIQUE_NAME", "[Time].[Weekly].[Year]"}}),
             "MEMBER_UNIQUE_NAME");
  // The Weekly hierarchy has no all member; its four years are top members, so the first year's
  // siblings are the other three.
  ASSERT_EQ(years.size(), 4u);
  EXPECT_EQ(reached(years[0], 0x02), std::vector<std::string>(years.begin() + 1, years.end()));
}

TEST_F(DiscoverRowsetsTest, SchemaRowsetsNestTheirRestrictions) {
  // DISCOVER_SCHEMA_ROWSETS restricted to one name answers one row, read as raw XML because its
  // restrictions are nested elements.
  const std::string body =
      Discover("DISCOVER_SCHEMA_ROWSETS", {{"SchemaName", "MDSCHEMA_MEMBERS"}});
  pugi::xml_document document;
  const pugi::xml_node root = AnswerRoot(document, body);
  const auto rows = ChildrenNamed(root, "row");
  ASSERT_EQ(rows.size(), 1u);
  std::vector<std::string> names;
  // Each Restrictions element holds a Name and a Type, joined here as Name:Type.
  for (const pugi::xml_node& restriction : ChildrenNamed(rows[0], "Restrictions"))
    names.push_back(TextOf(ChildNamed(restriction, "Name")) + ":" +
                    TextOf(ChildNamed(restriction, "Type")));
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "CATALOG_NAME:string");
  EXPECT_NE(std::find(names.begin(), names.end(), "TREE_OP:int"), names.end());
  // The row also carries the rowset's fixed SchemaGuid text.
  EXPECT_EQ(TextOf(ChildNamed(rows[0], "SchemaGuid")), "C8B522DE-5CF3-11CE-ADE5-00AA0044773D");
}

TEST_F(DiscoverRowsetsTest, ContentChoosesTheSchemaTheDataOrNeither) {
  // Counts the schema and row elements directly under the answer root.
  const auto parts = [&](const std::string& body) {
    pugi::xml_document document;
    const pugi::xml_node root = AnswerRoot(document, body);
    return std::to_string(ChildrenNamed(root, "schema").size()) + " schema, " +
           std::to_string(ChildrenNamed(root, "row").size()) + " rows";
  };
  const NameValues only_sales = {{"CATALOG_NAME", "Sales"}};
  // Without Content both come; Schema, Data and None keep the schema, the rows, or neither.
  EXPECT_EQ(parts(Discover("DBSCHEMA_CATALOGS", only_sales)), "1 schema, 1 rows");
  EXPECT_EQ(parts(Discover("DBSCHEMA_CATALOGS", only_sales, {{"Content", "Schema"}})),
            "1 schema, 0 rows");
  EXPECT_EQ(parts(Discover("DBSCHEMA_CATALOGS", only_sales, {{"Content", "Data"}})),
            "0 schema, 1 rows");
  EXPECT_EQ(parts(Discover("DBSCHEMA_CATALOGS", only_sales, {{"Content", "None"}})),
            "0 schema, 0 rows");

  XmlaRequest execute;
  execute.method = XmlaRequest::Method::Execute;
  execute.statement = "SELECT {[Measures].DefaultMember} ON 0 FROM [Sales]";
  // Sets the request's properties, which stay on execute for the later fault checks, and lists
  // which of OlapInfo, Axes and CellData sit under the root, in that order.
  const auto md_parts = [&](const NameValues& properties) {
    execute.properties = properties;
    const XmlaReply reply = Send(execute);
    pugi::xml_document document;
    const pugi::xml_node root = AnswerRoot(document, reply.body);
    std::string parts;
    for (const char* part : {"OlapInfo", "Axes", "CellData"})
      if (ChildNamed(root, part))
        parts += std::string(parts.empty() ? "" : " ") + part;
    return parts;
  };
  EXPECT_EQ(md_parts({}), "OlapInfo Axes CellData");
  // Naming the default values explicitly answers the same as naming none.
  EXPECT_EQ(md_parts({{"Format", "Multidimensional"},
                      {"AxisFormat", "TupleFormat"},
                      {"Content", "SchemaData"}}),
            "OlapInfo Axes CellData");
  EXPECT_EQ(md_parts({{"Content", "Schema"}}), "OlapInfo");
  EXPECT_EQ(md_parts({{"Content", "Data"}}), "Axes CellData");

  // An AxisFormat, Format or Content value the server does not take is refused with a fault naming
  // the value and what is accepted.
  execute.properties = {{"AxisFormat", "ClusterFormat"}};
  EXPECT_EQ(FaultOf(execute),
            "The request's AxisFormat \"ClusterFormat\" is not supported; this server writes "
            "axes in TupleFormat.");
  execute.properties = {{"Format", "Cubes"}};
  EXPECT_EQ(FaultOf(execute),
            "The request's Format \"Cubes\" is not known; it may be Multidimensional or Tabular.");
  execute.properties = {{"Content", "Everything"}};
  EXPECT_EQ(FaultOf(execute),
            "The request's Content \"Everything\" is not known; it may be None, Schema, Data or "
            "SchemaData.");
}

// A Discover of a cube's schema keeps to the time of a statement and stops when its client
// goes, wherever in the walk it is: in the listing of every member, and in the properties
// rowset, which reads every level's members.
TEST_F(DiscoverRowsetsTest, SchemaDiscoversStopAtTheirTimeAndWhenCancelled) {
  // Unlike Send, this uses one service built with a 20 ms limit on every request.
  CatalogFolder catalogs(root_);
  adomd::StatementLimits limits;
  limits.timeout = std::chrono::milliseconds(20);
  XmlaService service(catalogs, limits);
  // Each type walks the cube's members a different way, so stopping is checked in each walk.
  for (const char* type : {"MDSCHEMA_MEMBERS", "MDSCHEMA_PROPERTIES", "MDSCHEMA_LEVELS"}) {
    XmlaRequest request;
    request.request_type = type;
    const std::string body = WriteXmlaRequest(request);

    // The callable passed to Handle returns a message when the client has gone; the fault text is
    // that message unchanged.
    const XmlaReply cancelled =
        service.Handle(body, [] { return std::optional<std::string>("The client has gone."); });
    EXPECT_EQ(cancelled.status, 500) << type;
    EXPECT_EQ(SoapFaultText(cancelled.body), "The client has gone.") << type;

    // Every look at the clock comes after the time is up.
    const XmlaReply late = service.Handle(body, [] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      return std::optional<std::string>();
    });
    EXPECT_EQ(late.status, 500) << type;
    EXPECT_EQ(SoapFaultText(late.body),
              "The Discover of " + std::string(type) +
                  " ran longer than the 20 ms a request may run; it was stopped.")
        << type;
  }
}

TEST_F(DiscoverRowsetsTest, FaultsHaveTheShapeOfRealServers) {
  XmlaRequest request;
  // DISCOVER_INSTANCES is a request type the server refuses, used here only to get a fault.
  request.request_type = "DISCOVER_INSTANCES";
  const XmlaReply reply = Send(request);
  EXPECT_EQ(reply.status, 500);
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(reply.body.c_str()));
  // The fault sits directly under the envelope's Body.
  const pugi::xml_node fault = ChildNamed(ChildNamed(document.document_element(), "Body"), "Fault");
  ASSERT_TRUE(fault);
  // The fault blames the client, carries a message, and repeats that message as the Description of
  // a detail Error element beside a non-empty ErrorCode.
  EXPECT_EQ(TextOf(ChildNamed(fault, "faultcode")), "SOAP-ENV:Client");
  EXPECT_FALSE(TextOf(ChildNamed(fault, "faultstring")).empty());
  const pugi::xml_node error = ChildNamed(ChildNamed(fault, "detail"), "Error");
  EXPECT_FALSE(std::string(error.attribute("ErrorCode").value()).empty());
  EXPECT_EQ(std::string(error.attribute("Description").value()),
            TextOf(ChildNamed(fault, "faultstring")));
}

}  // namespace
}  // namespace xmla

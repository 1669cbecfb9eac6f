// The XMLA documents as servers write them, read by the client; and what the server writes,
// read back. The answers below follow the published shapes of XML for Analysis 1.1: each
// server picks its own prefixes, so the same elements come with soap:, SOAP-ENV:, default
// namespaces or none.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "adomd/provider_error.h"
#include "answer_text.h"
#include "xmla/md_data_set_reader.h"
#include "xmla/md_data_set_xml.h"
#include "xmla/rowset_reader.h"
#include "xmla/rowset_xml.h"
#include "xmla/soap_envelope.h"
#include "xmla/xml_name.h"
#include "xmla/xmla_request.h"
#include "xmla/xmla_response.h"
#include "support/error_of.h"

namespace xmla {
namespace {

// Checks the XMLA readers and writers against whole documents: multidimensional and tabular
// answers are parsed from server text that uses differing namespace prefixes, and broken, faulted
// or refused answers and requests must give exact messages. ReadMd and ReadRows wrap the one-call
// readers so that each test reads a string and gets an MdDataSet or TabularRowset. The round-trip
// tests write a data set with WriteExecuteResponse and read that text back. The streaming tests
// feed an XmlaAnswerReader, built over an MdDataSetReader or RowsetReader, any number of pieces,
// then call Finish, then Take the result. A last test checks that EncodeXmlName and DecodeXmlName
// undo each other.
MdDataSet ReadMd(const std::string& text) {
  return ReadMdAnswer(text);
}

// Tabular counterpart of ReadMd; the same document shapes and error messages apply, but the body
// is read as rows instead of axes and cells.
TabularRowset ReadRows(const std::string& text) {
  return ReadRowsetAnswer(text);
}

// A two-axis answer with prefixes on the envelope, a slicer, DisplayInfo, a cell left out
// because it is empty, formatted values and an integer cell.
constexpr const char* kTwoAxes = R"(<?xml version="1.0" encoding="utf-8"?>
<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/">
 <soap:Body>
  <ExecuteResponse xmlns="urn:schemas-microsoft-com:xml-analysis">
   <return>
    <root xmlns="urn:schemas-microsoft-com:xml-analysis:mddataset"
          xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
          xmlns:xs="http://www.w3.org/2001/XMLSchema">
     <OlapInfo>
      <CubeInfo><Cube><CubeName>Warehouse and Sales</CubeName></Cube></CubeInfo>
      <AxesInfo>
       <AxisInfo name="Axis0">
        <HierarchyInfo name="[Measures]">
         <UName name="[Measures].[MEMBER_UNIQUE_NAME]"/><Caption name="[Measures].[MEMBER_CAPTION]"/>
         <LName name="[Measures].[LEVEL_UNIQUE_NAME]"/><LNum name="[Measures].[LEVEL_NUMBER]"/>
        </HierarchyInfo>
       </AxisInfo>
       <AxisInfo name="Axis1">
        <HierarchyInfo name="[Store]"><UName name="[Store].[MEMBER_UNIQUE_NAME]"/></HierarchyInfo>
        <HierarchyInfo name="[Time].[Weekly]"><UName name="[Time].[Weekly].[MEMBER_UNIQUE_NAME]"/></HierarchyInfo>
       </AxisInfo>
       <AxisInfo name="SlicerAxis">
        <HierarchyInfo name="[Product]"><UName name="[Product].[MEMBER_UNIQUE_NAME]"/></HierarchyInfo>
       </AxisInfo>
      </AxesInfo>
      <CellInfo>
       <Value name="VALUE"/><FmtValue name="FORMATTED_VALUE"/><FormatString name="FORMAT_STRING"/>
      </CellInfo>
     </OlapInfo>
     <Axes>
      <Axis name="Axis0"><Tuples>
       <Tuple><Member Hierarchy="[Measures]"><UName>[Measures].[Unit Sales]</UName><Caption>Unit Sales</Caption><LName>[Measures].[MeasuresLevel]</LName><LNum>0</LNum></Member></Tuple>
       <Tuple><Member Hierarchy="[Measures]"><UName>[Measures].[Store Sales]</UName><Caption>Store Sales</Caption><LName>[Measures].[MeasuresLevel]</LName><LNum>0</LNum></Member></Tuple>
      </Tuples></Axis>
      <Axis name="Axis1"><Tuples>
       <Tuple>
        <Member Hierarchy="[Store]"><UName>[Store].[USA].[CA]</UName><Caption>California</Caption><LName>[Store].[Store State]</LName><LNum>2</LNum><DisplayInfo>131076</DisplayInfo></Member>
        <Member Hierarchy="[Time].[Weekly]"><UName>[Time].[Weekly].[2025].[W1]</UName><Caption>W1</Caption><LName>[Time].[Weekly].[Week]</LName><LNum>2</LNum></Member>
       </Tuple>
       <Tuple>
        <Member Hierarchy="[Store]"><UName>[Store].[USA].[OR]</UName><Caption>Oregon</Caption><LName>[Store].[Store State]</LName><LNum>2</LNum><DisplayInfo>65538</DisplayInfo></Member>
        <Member Hierarchy="[Time].[Weekly]"><UName>[Time].[Weekly].[2025].[W1]</UName><Caption>W1</Caption><LName>[Time].[Weekly].[Week]</LName><LNum>2</LNum></Member>
       </Tuple>
      </Tuples></Axis>
      <Axis name="SlicerAxis"><Tuples><Tuple>
       <Member Hierarchy="[Product]"><UName>[Product].[Drink]</UName><Caption>Drink</Caption><LName>[Product].[Product Family]</LName><LNum>1</LNum></Member>
      </Tuple></Tuples></Axis>
     </Axes>
     <CellData>
      <Cell CellOrdinal="0"><Value xsi:type="xs:double">1234.5</Value><FmtValue>1,234.50</FmtValue><FormatString>#,##0.00</FormatString></Cell>
      <Cell CellOrdinal="1"><Value xsi:type="xs:int">77</Value><FmtValue>77</FmtValue></Cell>
      <Cell CellOrdinal="3"><Value xsi:type="xs:string">n/a</Value><FmtValue>n/a</FmtValue></Cell>
     </CellData>
    </root>
   </return>
  </ExecuteResponse>
 </soap:Body>
</soap:Envelope>)";

// Axis0 has 2 tuples and Axis1 has 2, so there are 4 possible cells and ordinal = column + 2 ×
// row: ordinal 1 is Store Sales for California, and ordinal 3 is Store Sales for Oregon. The
// slicer is kept apart from the axes, which is why only 2 axes are expected.
TEST(MdDataSetReading, AxesSlicerAndCellsOfAPrefixedAnswer) {
  const MdDataSet data = ReadMd(kTwoAxes);
  EXPECT_EQ(data.cube_name, "Warehouse and Sales");
  ASSERT_EQ(data.axes.size(), 2u);
  EXPECT_EQ(data.axes[0].hierarchies, std::vector<std::string>{"[Measures]"});
  EXPECT_EQ(data.axes[1].hierarchies, (std::vector<std::string>{"[Store]", "[Time].[Weekly]"}));
  ASSERT_EQ(data.axes[1].tuples.size(), 2u);
  const MdMember& california = data.axes[1].tuples[0][0];
  EXPECT_EQ(california.unique_name, "[Store].[USA].[CA]");
  EXPECT_EQ(california.caption, "California");
  EXPECT_EQ(california.level_name, "[Store].[Store State]");
  EXPECT_EQ(california.level_number, 2);
  // DisplayInfo 131076 is 0x20004, so its low 16 bits give 4; Oregon's 65538 is 0x10002, which
  // gives 2.
  EXPECT_EQ(california.child_count, 4);  // the low 16 bits of DisplayInfo
  // The Weekly member sends no DisplayInfo element, so its child count stays unset instead of
  // becoming 0.
  EXPECT_FALSE(data.axes[1].tuples[0][1].child_count.has_value());

  ASSERT_TRUE(data.slicer.has_value());
  ASSERT_EQ(data.slicer->tuples.size(), 1u);
  EXPECT_EQ(data.slicer->tuples[0][0].unique_name, "[Product].[Drink]");

  ASSERT_EQ(data.cells.size(), 3u);
  // The xsi:type on each Value chooses the variant: xs:double gives a double, xs:int gives an
  // int64_t, and xs:string keeps the text.
  EXPECT_EQ(data.cells.at(0).value, adomd::Variant(1234.5));
  EXPECT_EQ(data.cells.at(0).formatted_value, "1,234.50");
  EXPECT_EQ(data.cells.at(1).value, adomd::Variant(int64_t{77}));
  EXPECT_EQ(data.cells.count(2), 0u);  // left out: empty
  EXPECT_EQ(data.cells.at(3).value, adomd::Variant("n/a"));
}

// Every element here carries an explicit prefix (SOAP-ENV:, m:, md:), so the reader has to match
// elements by local name and not by the prefix a server picks.
TEST(MdDataSetReading, EmptyAxisNoSlicerAndNoCells) {
  // A NON EMPTY row axis that came out empty: the axis exists with no tuples, so there are
  // no cells at all.
  const MdDataSet data = ReadMd(
      R"(<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/"><SOAP-ENV:Body>
    <m:ExecuteResponse xmlns:m="urn:schemas-microsoft-com:xml-analysis"><m:return>
     <md:root xmlns:md="urn:schemas-microsoft-com:xml-analysis:mddataset">
      <md:OlapInfo><md:CubeInfo><md:Cube><md:CubeName>Sales</md:CubeName></md:Cube></md:CubeInfo>
       <md:AxesInfo>
        <md:AxisInfo name="Axis0"><md:HierarchyInfo name="[Measures]"/></md:AxisInfo>
        <md:AxisInfo name="Axis1"><md:HierarchyInfo name="[Customers]"/></md:AxisInfo>
       </md:AxesInfo></md:OlapInfo>
      <md:Axes>
       <md:Axis name="Axis0"><md:Tuples><md:Tuple><md:Member Hierarchy="[Measures]"><md:UName>[Measures].[Profit]</md:UName><md:Caption>Profit</md:Caption><md:LName>[Measures].[MeasuresLevel]</md:LName><md:LNum>0</md:LNum></md:Member></md:Tuple></md:Tuples></md:Axis>
       <md:Axis name="Axis1"><md:Tuples/></md:Axis>
      </md:Axes>
      <md:CellData/>
     </md:root></m:return></m:ExecuteResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>)");
  ASSERT_EQ(data.axes.size(), 2u);
  EXPECT_EQ(data.axes[0].tuples.size(), 1u);
  EXPECT_TRUE(data.axes[1].tuples.empty());
  EXPECT_EQ(data.axes[1].hierarchies.size(), 1u);
  EXPECT_FALSE(data.slicer.has_value());
  // With zero tuples on Axis1 the result has 1 × 0 = 0 cells, and an empty CellData element is
  // accepted.
  EXPECT_TRUE(data.cells.empty());
}

// This document has no namespaces at all, and the Value elements carry no xsi:type, so the type
// declared in CellInfo (xsd:double) decides how bare cell text is read.
TEST(MdDataSetReading, CellErrorsNullsAndDeclaredTypes) {
  const MdDataSet data = ReadMd(R"(<Envelope><Body><ExecuteResponse><return><root>
      <OlapInfo><AxesInfo><AxisInfo name="Axis0"><HierarchyInfo name="[Measures]"/></AxisInfo></AxesInfo>
       <CellInfo><Value name="VALUE" type="xsd:double"/><FmtValue name="FORMATTED_VALUE"/></CellInfo></OlapInfo>
      <Axes><Axis name="Axis0"><Tuples>
       <Tuple><Member Hierarchy="[Measures]"><UName>[Measures].[A]</UName></Member></Tuple>
       <Tuple><Member Hierarchy="[Measures]"><UName>[Measures].[B]</UName></Member></Tuple>
       <Tuple><Member Hierarchy="[Measures]"><UName>[Measures].[C]</UName></Member></Tuple>
      </Tuples></Axis></Axes>
      <CellData>
       <Cell CellOrdinal="0"><Value><Error><ErrorCode>3238658057</ErrorCode><Description>Division by zero in [Measures].[A].</Description></Error></Value><FmtValue>#Error</FmtValue></Cell>
       <Cell CellOrdinal="1"><Value xsi:nil="true" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"/></Cell>
       <Cell CellOrdinal="2"><Value>-INF</Value><FmtValue>-Infinity</FmtValue></Cell>
      </CellData></root></return></ExecuteResponse></Body></Envelope>)");
  ASSERT_EQ(data.cells.size(), 3u);
  // An Error inside Value marks the cell as an error and leaves its value Empty. The error's
  // Description then replaces the FmtValue text "#Error" as the formatted value.
  EXPECT_TRUE(data.cells.at(0).error);
  EXPECT_TRUE(data.cells.at(0).value.IsEmpty());
  EXPECT_EQ(data.cells.at(0).formatted_value, "Division by zero in [Measures].[A].");
  // xsi:nil gives Null, which is different from the Empty value of an error cell.
  EXPECT_TRUE(data.cells.at(1).value.IsNull());
  // "-INF" is the XML Schema spelling of negative infinity, and the declared double type is what
  // makes it be read as a number.
  EXPECT_EQ(data.cells.at(2).value, adomd::Variant(-std::numeric_limits<double>::infinity()));
}

// Axis0 crosses two hierarchies, [A] and [B], so every tuple must have two members, and one such
// tuple on the only axis gives a result with exactly 1 cell.
TEST(MdDataSetReading, MalformedAnswersAreRefusedWithAReason) {
  const std::string head =
      "<Envelope><Body><ExecuteResponse><return><root><OlapInfo><AxesInfo>"
      "<AxisInfo name=\"Axis0\"><HierarchyInfo name=\"[A]\"/><HierarchyInfo name=\"[B]\"/>"
      "</AxisInfo></AxesInfo></OlapInfo><Axes><Axis name=\"Axis0\">";
  const std::string tail =
      "</Axis></Axes>%CELLS%</root></return></ExecuteResponse></Body></Envelope>";
  // The axis content goes between head and tail, and then the %CELLS% placeholder, which is always
  // present because tail holds it, is replaced by the cell data; 7 is the placeholder's length. An
  // empty cells string therefore leaves no CellData element at all.
  const auto with = [&](const std::string& axis, const std::string& cells) {
    std::string text = head + axis + tail;
    text.replace(text.find("%CELLS%"), 7, cells);
    return text;
  };
  const std::string one_tuple =
      "<Tuples><Tuple><Member Hierarchy=\"[A]\"><UName>[A].[x]</UName></Member>"
      "<Member Hierarchy=\"[B]\"><UName>[B].[y]</UName></Member></Tuple></Tuples>";
  struct Case {
    std::string document;
    std::string message;
  } cases[] = {
      {with("<Tuples><Tuple><Member "
            "Hierarchy=\"[A]\"><UName>[A].[x]</UName></Member></Tuple></Tuples>",
            ""),
       "A tuple of axis Axis0 has 1 members; the axis crosses 2 hierarchies."},
      {with("<CrossProduct/>", ""),
       "The server answered axis Axis0 in a format other than tuples."},
      {with(one_tuple, "<CellData><Cell CellOrdinal=\"5\"><Value>1</Value></Cell></CellData>"),
       "The server sent cell 5 of a result with 1 cells."},
      {with(one_tuple,
            "<CellData><Cell CellOrdinal=\"0\"><Value "
            "xsi:type=\"xsd:double\">abc</Value></Cell></CellData>"),
       "The server sent \"abc\" as a value of type double."},
  };
  // ErrorOf runs the read and gives back the text of the error it throws, so each case checks the
  // exact wording of the refusal.
  for (const Case& c : cases)
    EXPECT_EQ(ErrorOf([&] { ReadMd(c.document); }), c.message);
}

// The encoded element names use _xHHHH_ escapes for characters that may not appear in an XML name,
// such as brackets and spaces.
TEST(RowsetReading, SchemaNamesTypesAndEncodedColumns) {
  // A drill-through answer: the column names are encoded as element names, the schema's
  // sql:field gives them back, and an absent element or xsi:nil is a Null.
  const TabularRowset rows =
      ReadRows(R"(<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body>
   <ExecuteResponse xmlns="urn:schemas-microsoft-com:xml-analysis"><return>
    <root xmlns="urn:schemas-microsoft-com:xml-analysis:rowset" xmlns:xsd="http://www.w3.org/2001/XMLSchema"
          xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:sql="urn:schemas-microsoft-com:xml-sql">
     <xsd:schema targetNamespace="urn:schemas-microsoft-com:xml-analysis:rowset" elementFormDefault="qualified">
      <xsd:element name="root"><xsd:complexType><xsd:sequence minOccurs="0" maxOccurs="unbounded"><xsd:element name="row" type="row"/></xsd:sequence></xsd:complexType></xsd:element>
      <xsd:simpleType name="uuid"><xsd:restriction base="xsd:string"/></xsd:simpleType>
      <xsd:complexType name="row"><xsd:sequence>
       <xsd:element sql:field="[Store].[Store City]" name="_x005B_Store_x005D_._x005B_Store_x0020_City_x005D_" type="xsd:string" minOccurs="0"/>
       <xsd:element sql:field="[Measures].[Unit Sales]" name="_x005B_Measures_x005D_._x005B_Unit_x0020_Sales_x005D_" type="xsd:double" minOccurs="0"/>
       <xsd:element name="Line_x0020_Number" type="xsd:int" minOccurs="0"/>
       <xsd:element name="Is_x0020_Promotion" type="xsd:boolean" minOccurs="0"/>
      </xsd:sequence></xsd:complexType>
     </xsd:schema>
     <row><_x005B_Store_x005D_._x005B_Store_x0020_City_x005D_>Salem</_x005B_Store_x005D_._x005B_Store_x0020_City_x005D_><_x005B_Measures_x005D_._x005B_Unit_x0020_Sales_x005D_>4</_x005B_Measures_x005D_._x005B_Unit_x0020_Sales_x005D_><Line_x0020_Number>1</Line_x0020_Number><Is_x0020_Promotion>true</Is_x0020_Promotion></row>
     <row><_x005B_Store_x005D_._x005B_Store_x0020_City_x005D_> </_x005B_Store_x005D_._x005B_Store_x0020_City_x005D_><_x005B_Measures_x005D_._x005B_Unit_x0020_Sales_x005D_ xsi:nil="true"/><Line_x0020_Number>2</Line_x0020_Number></row>
    </root></return></ExecuteResponse></soap:Body></soap:Envelope>)");
  // All four columns come from the schema's row sequence, in schema order, even though the second
  // row holds only three elements.
  ASSERT_EQ(rows.columns.size(), 4u);
  EXPECT_EQ(rows.columns[0].name, "[Store].[Store City]");
  EXPECT_EQ(rows.columns[1].name, "[Measures].[Unit Sales]");
  EXPECT_EQ(rows.columns[2].name, "Line Number");  // no sql:field: decoded from the element
  ASSERT_EQ(rows.rows.size(), 2u);
  EXPECT_EQ(rows.rows[0][0], adomd::Variant("Salem"));
  // Each text value is converted by its schema type: xsd:double "4" becomes 4.0, xsd:int becomes
  // int64_t, and xsd:boolean "true" becomes true.
  EXPECT_EQ(rows.rows[0][1], adomd::Variant(4.0));
  EXPECT_EQ(rows.rows[0][2], adomd::Variant(int64_t{1}));
  EXPECT_EQ(rows.rows[0][3], adomd::Variant(true));
  EXPECT_EQ(rows.rows[1][0], adomd::Variant(" "));  // a blank caption is a value
  EXPECT_TRUE(rows.rows[1][1].IsNull());
  // The second row has no Is_x0020_Promotion element; an absent element reads as Null, the same as
  // the xsi:nil on Unit Sales.
  EXPECT_TRUE(rows.rows[1][3].IsNull());
}

// Without a schema, columns are added in the order their element names are first seen across the
// rows, so DESCRIPTION joins only at the second row and stays Null for the first.
TEST(RowsetReading, RowsWithoutSchemaTakeColumnsAsTheyComeAndTextAsValues) {
  const TabularRowset rows = ReadRows(R"(<Envelope><Body><DiscoverResponse><return><root>
      <row><CATALOG_NAME>FoodMart</CATALOG_NAME></row>
      <row><CATALOG_NAME>Budget</CATALOG_NAME><DESCRIPTION>Plans</DESCRIPTION></row>
    </root></return></DiscoverResponse></Body></Envelope>)");
  ASSERT_EQ(rows.columns.size(), 2u);
  // Value looks a cell up by row index and column name; with no types to go by, the text is kept
  // as a string.
  EXPECT_EQ(rows.Value(0, "CATALOG_NAME"), adomd::Variant("FoodMart"));
  EXPECT_TRUE(rows.Value(0, "DESCRIPTION").IsNull());
  EXPECT_EQ(rows.Value(1, "DESCRIPTION"), adomd::Variant("Plans"));

  // A server that repeats an element name for two columns: the k-th element is the k-th one.
  const TabularRowset repeated = ReadRows(R"(<Envelope><Body><ExecuteResponse><return><root>
      <schema><complexType name="row"><sequence>
       <element name="Units" type="xsd:int"/><element name="Units" type="xsd:double"/>
      </sequence></complexType></schema>
      <row><Units>3</Units><Units>1.5</Units></row>
    </root></return></ExecuteResponse></Body></Envelope>)");
  ASSERT_EQ(repeated.columns.size(), 2u);
  EXPECT_EQ(repeated.rows[0][0], adomd::Variant(int64_t{3}));
  EXPECT_EQ(repeated.rows[0][1], adomd::Variant(1.5));
}

// Every case is read as a multidimensional answer; what is compared is the text the thrown error
// carries, which is the text meant to be shown to the user.
TEST(ResponseReading, FaultsExceptionsAndBrokenAnswersGiveTheTextToShow) {
  struct Case {
    const char* document;
    const char* message;
  } cases[] = {
      {R"(<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body><soap:Fault>
          <faultcode>XMLAnalysisError.0xc10a0004</faultcode>
          <faultstring>Query (1, 8) The MEMBERS function expects a hierarchy expression.</faultstring>
          <detail><Error ErrorCode="3238658052" Description="ignored when there is a faultstring"/></detail>
          </soap:Fault></soap:Body></soap:Envelope>)",
       "Query (1, 8) The MEMBERS function expects a hierarchy expression."},
      {R"(<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/"><SOAP-ENV:Body><SOAP-ENV:Fault>
          <faultcode>SOAP-ENV:Server</faultcode><faultstring/>
          <detail><XA:error xmlns:XA="http://example.org/xmla-errors"><Error><Description>Cube "Sales" was not found.</Description></Error></XA:error></detail>
          </SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>)",
       "Cube \"Sales\" was not found."},
      // Mondrian's faults say only what kind of request failed; the reason is in the detail.
      {R"(<?xml version="1.0" encoding="UTF-8"?>
<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" SOAP-ENV:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/" >
<SOAP-ENV:Header>
</SOAP-ENV:Header>
<SOAP-ENV:Body>
<SOAP-ENV:Fault>
  <faultcode>SOAP-ENV:Server.00HSBE02</faultcode>
  <faultstring>XMLA MDX parse failed</faultstring>
  <faultactor>Mondrian</faultactor>
  <detail>
    <XA:error xmlns:XA="http://mondrian.sourceforge.net">
      <code>00HSBE02</code>
      <desc>Mondrian Error:MDX object '[Measures].[Nope]' not found in cube 'Sales'</desc>
    </XA:error>
  </detail>
</SOAP-ENV:Fault>
</SOAP-ENV:Body>
</SOAP-ENV:Envelope>)",
       "XMLA MDX parse failed: Mondrian Error:MDX object '[Measures].[Nope]' not found in cube "
       "'Sales'"},
      {R"(<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body>
          <ExecuteResponse xmlns="urn:schemas-microsoft-com:xml-analysis"><return>
           <root xmlns="urn:schemas-microsoft-com:xml-analysis:empty">
            <Exception xmlns="urn:schemas-microsoft-com:xml-analysis:exception"/>
            <Messages xmlns="urn:schemas-microsoft-com:xml-analysis:exception">
             <Error ErrorCode="3238002695" Description="The [Sales] cube either does not exist or has not been processed." Source="Server" HelpFile=""/>
            </Messages></root></return></ExecuteResponse></soap:Body></soap:Envelope>)",
       "The [Sales] cube either does not exist or has not been processed."},
      {"<soap:Envelope "
       "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/"
       "\"><soap:Body><ExecuteResponse><return><root><CellData><Cell CellOrdinal=\"0\"><Value>12",
       "The server's answer was cut short."},
      {"<html><body>Gateway timeout</body></html>", "The server's answer is not a SOAP envelope."},
      {"Service unavailable", "The server's answer is not an XML document."},
      {"", "The server's answer is empty."},
      {"<Envelope><Body><Other/></Body></Envelope>",
       "The server's answer is not an XMLA response."},
      // Entities declared by the answer could expand without bound: no XMLA answer has them.
      {"<!DOCTYPE Envelope [<!ENTITY a \"aaaaaaaa\">]><Envelope><Body>&a;</Body></Envelope>",
       "The server's answer declares a document type, which no XMLA answer does."},
      {"<Envelope><Body><ExecuteResponse></Body></Envelope>",
       "The server's answer is not valid XML: mismatched tag at byte 35."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ErrorOf([&] { ReadMd(c.document); }), c.message) << c.document;
}

// Child counts are written into DisplayInfo, which holds only 16 bits, so 70000 cannot survive the
// round trip and is expected back as 0xFFFF.
TEST(DocumentRoundTrip, WhatTheServerWritesTheClientReadsBack) {
  MdDataSet written;
  written.cube_name = "Sales";
  MdAxis columns{"Axis0", {"[Measures]"}, {}};
  // Member fields in order: hierarchy, unique name, caption, level name, level number, child
  // count.
  columns.tuples.push_back({{"[Measures]", "[Measures].[Unit Sales]", "Unit Sales",
                             "[Measures].[MeasuresLevel]", 0, 0}});
  MdAxis rows{"Axis1", {"[Store]"}, {}};
  // The unique name and caption hold &, < and ", which the writer must escape in both element text
  // and attributes for the reader to get them back unchanged.
  rows.tuples.push_back(
      {{"[Store]", "[Store].[A & B <Co>]", "A & B \"Co\"", "[Store].[Store Name]", 1, 70000}});
  // Zürich checks that a character of several UTF-8 bytes passes through writing and reading
  // unchanged.
  rows.tuples.push_back({{"[Store]", "[Store].[Zürich]", "Zürich", "[Store].[Store Name]", 1, 3}});
  written.axes = {columns, rows};
  written.slicer = MdAxis{
      "SlicerAxis", {"[Time]"}, {{{"[Time]", "[Time].[1997]", "1997", "[Time].[Year]", 1, 4}}}};
  // Cell fields in order: value, formatted value, error flag. Cell 1 is an error cell with an
  // Empty value and the error text held as its formatted value.
  written.cells[0] = {0.1, "0.10", false};
  written.cells[1] = {adomd::Variant(), "Division by zero", true};

  const MdDataSet read = ReadMd(WriteExecuteResponse(written));
  EXPECT_EQ(read.cube_name, "Sales");
  ASSERT_EQ(read.axes.size(), 2u);
  EXPECT_EQ(read.axes[1].tuples[0][0].unique_name, "[Store].[A & B <Co>]");
  EXPECT_EQ(read.axes[1].tuples[0][0].caption, "A & B \"Co\"");
  EXPECT_EQ(read.axes[1].tuples[0][0].child_count, 0xFFFF);  // DisplayInfo holds 16 bits
  EXPECT_EQ(read.axes[1].tuples[1][0].caption, "Zürich");
  EXPECT_EQ(read.slicer->tuples[0][0].unique_name, "[Time].[1997]");
  EXPECT_EQ(read.cells.at(0).value, adomd::Variant(0.1));  // exactly, not 0.1000000000000000055
  EXPECT_EQ(read.cells.at(0).formatted_value, "0.10");
  EXPECT_TRUE(read.cells.at(1).error);
  EXPECT_EQ(read.cells.at(1).formatted_value, "Division by zero");

  TabularRowset table;
  // The third column has an empty name and must still come back as a column of its own, with its
  // empty name.
  table.columns = {
      {"[Store].[Store City]", "xsd:string"}, {"Units", "xsd:long"}, {"", "xsd:string"}};
  // The second row's Null must read back as Null, and its empty string as "": an empty element and
  // a missing element mean different things.
  table.rows = {{"Salem", int64_t{4}, "x"}, {adomd::Variant::Null(), int64_t{-1}, ""}};
  const TabularRowset back = ReadRows(WriteExecuteResponse(table));
  ASSERT_EQ(back.columns.size(), 3u);
  EXPECT_EQ(back.columns[0].name, "[Store].[Store City]");
  EXPECT_EQ(back.columns[2].name, "");
  EXPECT_EQ(back.rows[0][1], adomd::Variant(int64_t{4}));
  EXPECT_TRUE(back.rows[1][0].IsNull());
  // An empty text is written as an empty element, not left out, so it stays a value.
  EXPECT_EQ(back.rows[1][2], adomd::Variant(""));
}

// A rowset answer written a piece at a time is, joined, the answer written whole: with no
// rows, a few, and more than one piece holds (columns sharing a name, text to escape).
TEST(DocumentRoundTrip, AStreamedRowsetAnswerIsTheAnswerWrittenWhole) {
  // Row counts 0, 3 and 1234 cover a single piece of rows, no rows at all, and several pieces
  // including a partial last one.
  for (const size_t count : {size_t{0}, size_t{3}, size_t{1234}}) {
    TabularRowset table;
    // Two columns are named "Name", so the streamed writer has to keep columns apart by position,
    // the same way the whole writer does.
    table.columns = {{"Name", "xsd:string"}, {"Units", "xsd:long"}, {"Name", "xsd:string"}};
    for (size_t i = 0; i < count; ++i)
      table.rows.push_back({"A & <" + std::to_string(i) + ">", int64_t(i),
                            i % 2 ? adomd::Variant::Null() : adomd::Variant("x")});
    const std::string whole = WriteExecuteResponse(table);
    ExecuteResponseStream stream(table);
    std::string joined, piece;
    size_t pieces = 0;
    while (stream.Next(piece)) {
      joined += piece;
      ++pieces;
    }
    EXPECT_EQ(joined, whole) << count << " rows";
    // The expected count is one opening piece plus one closing piece plus one piece per started
    // block of 500 rows: 2 for 0 rows, 3 for 3 rows, and 2 + 3 = 5 for 1234 rows.
    EXPECT_EQ(pieces, count == 0 ? 2u : 2u + (count + 499) / 500) << count << " rows";
    // Reading the joined text back also checks that the streamed answer parses and keeps every
    // row.
    EXPECT_EQ(ReadRows(joined).rows.size(), count);
  }
}

// What arrives over HTTP comes in pieces cut anywhere: inside a tag, a name, an entity, a
// character of several bytes, the text of a fault. Every answer reads the same whatever the
// cut: each is read in two pieces cut at every byte, and a byte at a time.
TEST(StreamedAnswers, AnAnswerCutAnywhereReadsAsTheWholeAnswer) {
  // The cases hold escaped text and multi-byte characters, so that cuts fall inside entities and
  // inside UTF-8 sequences.
  MdDataSet data_set;
  data_set.cube_name = "Sales";
  data_set.axes = {MdAxis{"Axis0", {"[Store]"}, {}}};
  data_set.axes[0].tuples = {
      {{"[Store]", "[Store].[A & B <Co>]", "A & B \"Co\"", "[Store].[Store Name]", 1, 70000}},
      {{"[Store]", "[Store].[Zürich]", "Zürich", "[Store].[Store Name]", 1, 3}}};
  data_set.cells[0] = {0.25, "0.25", false};
  data_set.cells[1] = {adomd::Variant(), "Division by zero", true};
  TabularRowset table;
  table.columns = {{"[Store].[Store City]", "xsd:string"}, {"Units", "xsd:long"}};
  table.rows = {{"Zürich & <Bern>", int64_t{4}}, {adomd::Variant::Null(), int64_t{-1}}};
  // Rows arrive before the Fault in the same body, and the expected result is still the fault
  // text: a Fault reached after content replaces that content with an error. The &apos; entities
  // must come out as plain quotes.
  const std::string fault_after_rows =
      "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
      "<ExecuteResponse><return><root><row><Units>1</Units></row></root></return>"
      "</ExecuteResponse><soap:Fault><faultcode>soap:Server</faultcode><faultstring>XMLA "
      "Execute failed</faultstring><detail><XA:error xmlns:XA=\"http://mondrian.sourceforge.net\">"
      "<desc>Mondrian Error: no member &apos;Zürich&apos;</desc></XA:error></detail></soap:Fault>"
      "</soap:Body></soap:Envelope>";
  // An Exception and its Messages inside the return root give the Error's Description, with &quot;
  // decoded.
  const std::string exception =
      "<Envelope><Body><ExecuteResponse><return><root><Exception/><Messages><Error "
      "Description=\"The cube &quot;Sales&quot; is not processed.\"/></Messages></root>"
      "</return></ExecuteResponse></Body></Envelope>";

  struct Case {
    std::string answer;
    bool multidimensional;
    std::string expected;  // the answer as written back, or the error's text
  } cases[] = {
      {WriteExecuteResponse(data_set), true, WriteExecuteResponse(data_set)},
      {WriteExecuteResponse(table), false, WriteExecuteResponse(table)},
      {fault_after_rows, false, "XMLA Execute failed: Mondrian Error: no member 'Zürich'"},
      {exception, true, "The cube \"Sales\" is not processed."},
  };
  for (const Case& c : cases) {
    // The answer is read, then written back, so a correct parse can be compared as text with the
    // whole answer written directly; a thrown ProviderError gives its message instead.
    const auto read = [&](const std::vector<std::string_view>& pieces) -> std::string {
      try {
        MdDataSetReader md;
        RowsetReader rows;
        // XmlaAnswerReader takes the content reader by reference, and md and rows are declared
        // before it so that they outlive it. The static_cast gives both branches of the
        // conditional one common type.
        XmlaAnswerReader answer(c.multidimensional ? static_cast<AnswerContentReader&>(md)
                                                   : static_cast<AnswerContentReader&>(rows));
        for (const std::string_view piece : pieces)
          answer.Feed(piece);
        // Finish must come after the last piece and before Take, because an answer cut short can
        // only be detected once no more input is coming.
        answer.Finish();
        return c.multidimensional ? WriteExecuteResponse(md.Take())
                                  : WriteExecuteResponse(rows.Take());
      } catch (const adomd::ProviderError& error) {
        return error.what();
      }
    };
    const std::string_view text = c.answer;
    // The cut runs from 0 to the full size inclusive, so one of the two pieces may be empty, and
    // feeding an empty piece must change nothing.
    for (size_t cut = 0; cut <= text.size(); ++cut)
      ASSERT_EQ(read({text.substr(0, cut), text.substr(cut)}), c.expected) << "cut at " << cut;
    std::vector<std::string_view> bytes;
    for (size_t at = 0; at < text.size(); ++at)
      bytes.push_back(text.substr(at, 1));
    // One byte per piece splits every tag, name, entity and multi-byte character at every possible
    // place.
    EXPECT_EQ(read(bytes), c.expected);
  }
}

TEST(RequestDocuments, RoundTripAndRefusals) {
  XmlaRequest discover;
  discover.request_type = "MDSCHEMA_MEMBERS";
  discover.restrictions = {
      {"CUBE_NAME", "Sales"}, {"MEMBER_UNIQUE_NAME", "[Store].[USA]"}, {"TREE_OP", "1"}};
  discover.properties = {{"Catalog", "Food & Mart"}, {"Format", "Tabular"}};
  // discover.method is never set here, yet the request read back is a Discover.
  const XmlaRequest read = ReadXmlaRequest(WriteXmlaRequest(discover));
  EXPECT_EQ(read.method, XmlaRequest::Method::Discover);
  EXPECT_EQ(read.request_type, "MDSCHEMA_MEMBERS");
  EXPECT_EQ(read.restrictions, discover.restrictions);
  // The & in the property value must be escaped by WriteXmlaRequest and decoded by
  // ReadXmlaRequest.
  EXPECT_EQ(read.Property("Catalog"), "Food & Mart");

  XmlaRequest execute;
  execute.method = XmlaRequest::Method::Execute;
  // The statement ends with <&> after an MDX comment marker, which tests that the text is escaped
  // and not cut or altered.
  execute.statement =
      "SELECT {[Measures].[Unit Sales]} ON 0 FROM [Sales] WHERE ([Time].[1997]) -- <&>";
  EXPECT_EQ(ReadXmlaRequest(WriteXmlaRequest(execute)).statement, execute.statement);

  // Several values of one restriction, as <Value> children.
  const XmlaRequest listed = ReadXmlaRequest(
      "<Envelope><Body><Discover><RequestType>MDSCHEMA_CUBES</RequestType><Restrictions>"
      "<RestrictionList><CUBE_NAME><Value>A</Value><Value>B</Value></CUBE_NAME></RestrictionList>"
      "</Restrictions></Discover></Body></Envelope>");
  // A restriction given as several Value children reads back as a list with one string per child,
  // in document order.
  EXPECT_EQ(listed.Restriction("CUBE_NAME"), (std::vector<std::string>{"A", "B"}));

  struct Case {
    const char* text;
    const char* message;
  } refusals[] = {
      {"<Envelope><Body><Subscribe/></Body></Envelope>",
       "The request method \"Subscribe\" is not known; the server answers Discover and Execute."},
      {"<Envelope><Body/></Envelope>", "The request's SOAP body is empty."},
      {"<Envelope><Body><Discover/></Body></Envelope>",
       "The Discover request names no RequestType."},
      {"<Envelope><Body><Execute><Command/></Execute></Body></Envelope>",
       "The Execute request has no Command Statement."},
      {"<Envelope><Body><Discover>", "The request was cut short."},
      {"<Envelope><Body></Envelope>",
       "The request is not valid XML: Start-end tags mismatch at byte 18."},
      {"<Discover/>", "The request is not a SOAP envelope."},
  };
  // Each malformed request is refused with its own message, covering an unknown method, an empty
  // body, a missing RequestType or Command Statement, truncation, a tag mismatch and a missing
  // envelope.
  for (const Case& c : refusals)
    EXPECT_EQ(ErrorOf([&] { ReadXmlaRequest(c.text); }), c.message);
}

TEST(XmlNames, EncodingIsReversibleAndGivesValidNames) {
  // A leading digit cannot start a name, so only the first digit is escaped ("1997" becomes
  // "_x0031_997"). The colon is escaped because it would read as a namespace prefix. An underscore
  // that begins an escape-like run is itself escaped as _x005F_, so decoding gives back "_x0020_"
  // and not a space. é is allowed in names and kept, while × is not and becomes _x00D7_.
  const std::pair<std::string, std::string> cases[] = {
      {"CATALOG_NAME", "CATALOG_NAME"},
      {"Order Details", "Order_x0020_Details"},
      {"[Store].[Store City]", "_x005B_Store_x005D_._x005B_Store_x0020_City_x005D_"},
      {"1997", "_x0031_997"},
      {"a:b", "a_x003A_b"},
      {"_x0020_", "_x005F_x0020_"},
      {"Café", "Café"},
      {"2×3", "_x0032__x00D7_3"},
  };
  for (const auto& [name, encoded] : cases) {
    // Each pair is checked in both directions, so encoding and decoding must be exact inverses on
    // these inputs.
    EXPECT_EQ(EncodeXmlName(name), encoded) << name;
    EXPECT_EQ(DecodeXmlName(encoded), name) << encoded;
    pugi::xml_document document;
    // Each encoded name is also used as an element name in a pugixml document, to check that it
    // can stand as an element.
    document.append_child(encoded.c_str());
    EXPECT_TRUE(document.first_child()) << encoded;
  }
}

}  // namespace
}  // namespace xmla

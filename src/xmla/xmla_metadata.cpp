/*
 * Builds the cube tree behind adomd::CubeDef from XMLA schema rowsets: a cube definition discovers
 * its dimensions, each dimension its hierarchies, each hierarchy its levels, each level its
 * members and each member its children. Each of these objects is made from one rowset row, with
 * that row's non-blank columns as its properties. Every object keeps its own copy of
 * XmlaCubeContext, whose client, catalog and cube name shape every Discover below it. A list below
 * an object is fetched on its first call under that object's mutex and then cached. Levels and
 * families with more members than the page size go to PagedMembers.
 */
#include "xmla/xmla_metadata.h"

#include "adomd/collection.h"
#include "adomd/provider_error.h"
#include "base/unique_name.h"
#include "xmla/paged_members.h"

namespace xmla {

namespace {

// Tree operations of the MEMBERS rowset.
constexpr const char* kTreeOpChildren = "1";
constexpr const char* kTreeOpSelf = "8";
// DisplayInfo carries at most this many children; more must be asked for.
constexpr int kDisplayInfoLimit = 0xFFFF;

std::string Text(const TabularRowset& rowset, size_t row, const std::string& column) {
  return rowset.Value(row, column).ToText();
}

// A blank cell reads as 0, so a missing LEVEL_NUMBER gives depth 0. The 64-bit value is narrowed
// to int by the cast.
int Integer(const TabularRowset& rowset, size_t row, const std::string& column) {
  const adomd::Variant& value = rowset.Value(row, column);
  return value.IsBlank() ? 0 : static_cast<int>(value.ToInteger());
}

// CATALOG_NAME is added only when a catalog is set and CUBE_NAME always. The caller's restrictions
// follow in their own order, moved out of more.
XmlaRequest::NameValues Restrictions(const XmlaCubeContext& context, XmlaRequest::NameValues more) {
  XmlaRequest::NameValues restrictions;
  if (!context.catalog.empty())
    restrictions.emplace_back("CATALOG_NAME", context.catalog);
  restrictions.emplace_back("CUBE_NAME", context.cube);
  for (auto& item : more)
    restrictions.push_back(std::move(item));
  return restrictions;
}

// Every schema request in this file goes through here, so each one is restricted to the context's
// cube and, when one is set, its catalog.
TabularRowset Discover(const XmlaCubeContext& context, const std::string& request_type,
                       XmlaRequest::NameValues more) {
  return context.client->Discover(request_type, Restrictions(context, std::move(more)),
                                  context.catalog);
}

// Each row goes once its member holds its values, so a large rowset is not held twice.
std::shared_ptr<adomd::Members> MembersOf(const XmlaCubeContext& context, TabularRowset rowset) {
  auto members = std::make_shared<adomd::VectorCollection<adomd::Member>>();
  for (size_t row = 0; row < rowset.rows.size(); ++row) {
    members->Add(XmlaMember::FromMembersRow(context, rowset, row));
    // Swapping with a fresh vector releases the row's storage, which clear() would keep. The row
    // stays in place, so every later row keeps the index that FromMembersRow reads by.
    std::vector<adomd::Variant>().swap(rowset.rows[row]);
  }
  return members;
}

}  // namespace

// Cells are paired with columns by index, so the row must have a cell for each column. Blank cells
// are skipped: a row with 12 columns and 3 blanks gives 9 properties, in column order.
std::shared_ptr<adomd::Properties> RowProperties(const TabularRowset& rowset, size_t row) {
  auto properties = std::make_shared<adomd::VectorCollection<adomd::Property>>();
  for (size_t i = 0; i < rowset.columns.size(); ++i)
    if (!rowset.rows[row][i].IsBlank())
      properties->Add(
          std::make_shared<adomd::Property>(rowset.columns[i].name, rowset.rows[row][i]));
  return properties;
}

XmlaMember::XmlaMember(XmlaCubeContext context, Record record,
                       std::shared_ptr<adomd::Properties> properties)
    : context_(std::move(context)),
      record_(std::move(record)),
      properties_(std::move(properties)) {}

std::shared_ptr<XmlaMember> XmlaMember::FromMembersRow(const XmlaCubeContext& context,
                                                       const TabularRowset& rowset, size_t row) {
  Record record;
  record.name = Text(rowset, row, "MEMBER_NAME");
  record.unique_name = Text(rowset, row, "MEMBER_UNIQUE_NAME");
  record.caption = Text(rowset, row, "MEMBER_CAPTION");
  // An empty caption falls back to the name.
  if (record.caption.empty())
    record.caption = record.name;
  record.level_depth = Integer(rowset, row, "LEVEL_NUMBER");
  record.level_name = Text(rowset, row, "LEVEL_UNIQUE_NAME");
  record.hierarchy = Text(rowset, row, "HIERARCHY_UNIQUE_NAME");
  // Through Integer a blank cardinality becomes 0. A member made here therefore always has a
  // child_count, and ChildCount answers it without a request.
  record.child_count = Integer(rowset, row, "CHILDREN_CARDINALITY");
  return std::make_shared<XmlaMember>(context, std::move(record), RowProperties(rowset, row));
}

std::shared_ptr<XmlaMember> XmlaMember::FromAxisMember(const XmlaCubeContext& context,
                                                       MdMember&& member) {
  Record record;
  record.name = base::LastName(member.unique_name);
  record.unique_name = std::move(member.unique_name);
  record.caption = std::move(member.caption);
  record.level_depth = member.level_number;
  record.level_name = std::move(member.level_name);
  record.hierarchy = std::move(member.hierarchy);
  record.child_count = member.child_count;
  // Measures are recognised by their hierarchy. This sends GetProperties to the MEASURES rowset
  // and makes ChildCount and Children answer with none. The nullptr properties are discovered on
  // first use.
  record.is_measure = record.hierarchy == "[Measures]";
  return std::make_shared<XmlaMember>(context, std::move(record), nullptr);
}

std::shared_ptr<adomd::Properties> XmlaMember::GetProperties() const {
  const std::lock_guard lock(mutex_);
  // The lock covers the whole request, so two threads asking at once send one Discover. The result
  // is cached even when it is an empty collection, so it is never asked for again.
  if (!properties_) {
    const TabularRowset rowset =
        record_.is_measure
            ? Discover(context_, "MDSCHEMA_MEASURES",
                       {{"MEASURE_UNIQUE_NAME", record_.unique_name}})
            : Discover(context_, "MDSCHEMA_MEMBERS",
                       {{"MEMBER_UNIQUE_NAME", record_.unique_name}, {"TREE_OP", kTreeOpSelf}});
    // A member the statement made (WITH MEMBER) is in no schema rowset and has no properties.
    properties_ = rowset.rows.empty() ? std::make_shared<adomd::VectorCollection<adomd::Property>>()
                                      : RowProperties(rowset, 0);
  }
  return properties_;
}

// Takes no lock itself. GetProperties and Children each lock mutex_ in turn, and std::mutex is not
// recursive, so this must not be called while that lock is held. The cheapest source goes first: a
// known child_count below kDisplayInfoLimit (12 is returned at once), then a CHILDREN_CARDINALITY
// property, and only then the size of the discovered children.
int XmlaMember::ChildCount() const {
  if (record_.is_measure)
    return 0;
  if (record_.child_count && *record_.child_count < kDisplayInfoLimit)
    return *record_.child_count;
  const auto properties = GetProperties();
  for (int i = 0; i < properties->Count(); ++i)
    if (properties->Item(i)->Name() == "CHILDREN_CARDINALITY")
      return static_cast<int>(properties->Item(i)->Value().ToInteger());
  return Children()->Count();
}

std::shared_ptr<adomd::Members> XmlaMember::Children() const {
  const std::lock_guard lock(mutex_);
  if (!children_) {
    if (record_.is_measure) {
      children_ = std::make_shared<adomd::VectorCollection<adomd::Member>>();
    } else if (record_.child_count && *record_.child_count > context_.member_page_size) {
      children_ = std::make_shared<PagedMembers>(context_, record_.unique_name + ".Children",
                                                 context_.member_page_size);
    } else {
      XmlaRequest::NameValues restrictions;
      if (!record_.hierarchy.empty())
        restrictions.emplace_back("HIERARCHY_UNIQUE_NAME", record_.hierarchy);
      restrictions.emplace_back("MEMBER_UNIQUE_NAME", record_.unique_name);
      restrictions.emplace_back("TREE_OP", kTreeOpChildren);
      children_ = MembersOf(context_, Discover(context_, "MDSCHEMA_MEMBERS", restrictions));
    }
  }
  return children_;
}

XmlaLevel::XmlaLevel(XmlaCubeContext context, const TabularRowset& rowset, size_t row)
    : context_(std::move(context)),
      name_(Text(rowset, row, "LEVEL_NAME")),
      unique_name_(Text(rowset, row, "LEVEL_UNIQUE_NAME")),
      caption_(Text(rowset, row, "LEVEL_CAPTION")),
      hierarchy_(Text(rowset, row, "HIERARCHY_UNIQUE_NAME")),
      depth_(Integer(rowset, row, "LEVEL_NUMBER")),
      cardinality_(Integer(rowset, row, "LEVEL_CARDINALITY")),
      properties_(RowProperties(rowset, row)) {
  if (caption_.empty())
    caption_ = name_;
}

std::shared_ptr<adomd::Members> XmlaLevel::GetMembers() const {
  const std::lock_guard lock(mutex_);
  if (members_)
    return members_;
  // The measures hierarchy has its own rowset. Every measure of the cube is read, and each one
  // gets this level's depth and name, a child count of 0 and is_measure, so it never asks for
  // children.
  if (hierarchy_ == "[Measures]") {
    // The measures rowset lists calculated measures too, with their expressions.
    const TabularRowset rowset = Discover(context_, "MDSCHEMA_MEASURES", {});
    auto members = std::make_shared<adomd::VectorCollection<adomd::Member>>();
    for (size_t row = 0; row < rowset.rows.size(); ++row) {
      XmlaMember::Record record;
      record.name = Text(rowset, row, "MEASURE_NAME");
      record.unique_name = Text(rowset, row, "MEASURE_UNIQUE_NAME");
      record.caption = Text(rowset, row, "MEASURE_CAPTION");
      if (record.caption.empty())
        record.caption = record.name;
      record.level_depth = depth_;
      record.level_name = unique_name_;
      record.hierarchy = hierarchy_;
      record.child_count = 0;
      record.is_measure = true;
      members->Add(
          std::make_shared<XmlaMember>(context_, std::move(record), RowProperties(rowset, row)));
    }
    members_ = members;
  } else if (cardinality_ > context_.member_page_size) {
    members_ = std::make_shared<PagedMembers>(context_, unique_name_ + ".Members",
                                              context_.member_page_size);
  } else {
    members_ = MembersOf(context_, Discover(context_, "MDSCHEMA_MEMBERS",
                                            {{"HIERARCHY_UNIQUE_NAME", hierarchy_},
                                             {"LEVEL_UNIQUE_NAME", unique_name_}}));
  }
  return members_;
}

namespace {

// Mondrian names the second hierarchy of [Time] "Time.Weekly" ([Time.Weekly]); its own name,
// as the browser shows it, is what follows the dimension's name.
std::string OwnHierarchyName(const std::string& name, const std::string& dimension_unique_name) {
  // The dimension's own name is its unique name without the outer brackets. A unique name of two
  // characters or fewer, or one without brackets, gives no prefix, and the name is kept.
  const std::string dimension =
      dimension_unique_name.size() > 2 && dimension_unique_name.front() == '[' &&
              dimension_unique_name.back() == ']'
          ? dimension_unique_name.substr(1, dimension_unique_name.size() - 2)
          : std::string();
  // For example, the name "Time.Weekly" with the dimension "[Time]" gives "Weekly". "Time." is not
  // longer than "Time" plus the dot, so it stays as it is.
  if (!dimension.empty() && name.size() > dimension.size() + 1 && name.starts_with(dimension + "."))
    return name.substr(dimension.size() + 1);
  return name;
}

}  // namespace

XmlaHierarchy::XmlaHierarchy(XmlaCubeContext context, const TabularRowset& rowset, size_t row)
    : context_(std::move(context)),
      name_(OwnHierarchyName(Text(rowset, row, "HIERARCHY_NAME"),
                             Text(rowset, row, "DIMENSION_UNIQUE_NAME"))),
      unique_name_(Text(rowset, row, "HIERARCHY_UNIQUE_NAME")),
      dimension_(Text(rowset, row, "DIMENSION_UNIQUE_NAME")),
      properties_(RowProperties(rowset, row)) {}

std::shared_ptr<adomd::Levels> XmlaHierarchy::GetLevels() const {
  const std::lock_guard lock(mutex_);
  if (!levels_) {
    // Levels are restricted by both the dimension and the hierarchy and kept in rowset order. Each
    // level copies the context.
    const TabularRowset rowset =
        Discover(context_, "MDSCHEMA_LEVELS",
                 {{"DIMENSION_UNIQUE_NAME", dimension_}, {"HIERARCHY_UNIQUE_NAME", unique_name_}});
    auto levels = std::make_shared<adomd::VectorCollection<adomd::Level>>();
    for (size_t row = 0; row < rowset.rows.size(); ++row)
      levels->Add(std::make_shared<XmlaLevel>(context_, rowset, row));
    levels_ = levels;
  }
  return levels_;
}

XmlaDimension::XmlaDimension(XmlaCubeContext context, const TabularRowset& rowset, size_t row)
    : context_(std::move(context)),
      name_(Text(rowset, row, "DIMENSION_NAME")),
      unique_name_(Text(rowset, row, "DIMENSION_UNIQUE_NAME")),
      properties_(RowProperties(rowset, row)) {}

std::shared_ptr<adomd::Hierarchies> XmlaDimension::GetHierarchies() const {
  const std::lock_guard lock(mutex_);
  if (!hierarchies_) {
    const TabularRowset rowset =
        Discover(context_, "MDSCHEMA_HIERARCHIES", {{"DIMENSION_UNIQUE_NAME", unique_name_}});
    auto hierarchies = std::make_shared<adomd::VectorCollection<adomd::Hierarchy>>();
    for (size_t row = 0; row < rowset.rows.size(); ++row)
      hierarchies->Add(std::make_shared<XmlaHierarchy>(context_, rowset, row));
    hierarchies_ = hierarchies;
  }
  return hierarchies_;
}

XmlaCubeDef::XmlaCubeDef(XmlaCubeContext context, const TabularRowset& rowset, size_t row)
    : context_(std::move(context)),
      description_(Text(rowset, row, "DESCRIPTION")),
      properties_(RowProperties(rowset, row)) {
  // This is set in the body, before any Discover can run. Every dimension, hierarchy, level and
  // member below copies context_ when it is made, and restricts its requests to this cube name.
  context_.cube = Text(rowset, row, "CUBE_NAME");
}

std::shared_ptr<adomd::Dimensions> XmlaCubeDef::GetDimensions() const {
  const std::lock_guard lock(mutex_);
  if (!dimensions_) {
    const TabularRowset rowset = Discover(context_, "MDSCHEMA_DIMENSIONS", {});
    auto dimensions = std::make_shared<adomd::VectorCollection<adomd::Dimension>>();
    for (size_t row = 0; row < rowset.rows.size(); ++row)
      dimensions->Add(std::make_shared<XmlaDimension>(context_, rowset, row));
    dimensions_ = dimensions;
  }
  return dimensions_;
}

}  // namespace xmla

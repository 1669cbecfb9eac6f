/*
 * Gives the object model the property set and the empty child collection of a calculated member,
 * built from its copied names.
 */
#include "engine/execution/calculated_member_object.h"

#include "engine/objects/engine_object_ref.h"

namespace engine {

namespace {

// OLE DB for OLAP MEMBER_TYPE of a calculated member.
constexpr int kMemberFormula = 4;

}  // namespace

std::shared_ptr<adomd::Properties> CalculatedMemberObject::GetProperties() const {
  PropertyList list;
  // Children cardinality is always zero and the member type marks a formula member, whatever the
  // names hold.
  list.Add("MEMBER_NAME", names_.name)
      .Add("MEMBER_UNIQUE_NAME", names_.unique_name)
      .Add("MEMBER_CAPTION", names_.caption)
      .Add("LEVEL_NUMBER", names_.level_depth)
      .Add("LEVEL_UNIQUE_NAME", names_.level_name)
      .Add("HIERARCHY_UNIQUE_NAME", names_.hierarchy_name)
      .Add("DIMENSION_UNIQUE_NAME", names_.dimension_name)
      .Add("CHILDREN_CARDINALITY", 0)
      .Add("MEMBER_TYPE", kMemberFormula)
      .Add("PARENT_UNIQUE_NAME", names_.parent_name);
  return list.Collection();
}

std::shared_ptr<adomd::Members> CalculatedMemberObject::Children() const {
  // A new empty collection on each call, matching ChildCount of zero.
  return std::make_shared<adomd::VectorCollection<adomd::Member>>();
}

}  // namespace engine

/*
 * Presents hierarchy members and measures through the object model. An EngineMember is a ref plus
 * a MemberId. For [Measures] the id indexes the cube's measure list, and otherwise it indexes the
 * hierarchy's member table; every accessor branches on IsMeasures to pick the table. EngineMembers
 * views a span of ids, borrowed either from the hierarchy data or from its own vector of visible
 * measure indexes. It makes an EngineMember only when Item is called.
 */
#include "engine/objects/engine_member.h"

#include <numeric>

#include "adomd/provider_error.h"

namespace engine {

namespace {

// OLE DB for OLAP MEMBER_TYPE and MEASURE_AGGREGATOR codes.
constexpr int kMemberRegular = 1;
constexpr int kMemberAll = 2;
constexpr int kMemberMeasure = 3;
constexpr int kMemberFormula = 4;

// A calculated measure reports 127 whatever its aggregator. A stored measure maps its Aggregator
// to a code, and any value the switch does not list falls through to 0.
int AggregatorCode(const MeasureInfo& measure) {
  if (measure.calculated)
    return 127;
  switch (measure.aggregator) {
    case Aggregator::Sum:
      return 1;
    case Aggregator::Count:
      return 2;
    case Aggregator::Min:
      return 3;
    case Aggregator::Max:
      return 4;
    case Aggregator::Avg:
      return 5;
    case Aggregator::DistinctCount:
      return 8;
  }
  return 0;
}

}  // namespace

std::string EngineMember::Name() const {
  return ref_.IsMeasures() ? Measure().name : ref_.Hierarchy().Member(member_).name;
}

std::string EngineMember::UniqueName() const {
  return ref_.IsMeasures() ? Measure().unique_name : ref_.Hierarchy().MemberUniqueName(member_);
}

std::string EngineMember::Caption() const {
  return ref_.IsMeasures() ? Measure().caption : ref_.Hierarchy().Member(member_).caption;
}

int EngineMember::LevelDepth() const {
  // Every measure lies at level 0.
  return ref_.IsMeasures() ? 0 : ref_.Hierarchy().Depth(member_);
}

std::string EngineMember::LevelName() const {
  if (ref_.IsMeasures())
    return kMeasuresLevelUniqueName;
  const HierarchyData& hierarchy = ref_.Hierarchy();
  return hierarchy.Level(hierarchy.Depth(member_)).UniqueName();
}

int EngineMember::ChildCount() const {
  return ref_.IsMeasures() ? 0 : static_cast<int>(ref_.Hierarchy().Children(member_).size());
}

std::shared_ptr<adomd::Members> EngineMember::Children() const {
  // Measures have no children, so the collection gets an empty span.
  if (ref_.IsMeasures())
    return std::make_shared<EngineMembers>(ref_, std::span<const MemberId>());
  return std::make_shared<EngineMembers>(ref_, ref_.Hierarchy().Children(member_));
}

std::shared_ptr<adomd::Properties> EngineMember::GetProperties() const {
  PropertyList list;
  list.Add("MEMBER_NAME", Name())
      .Add("MEMBER_UNIQUE_NAME", UniqueName())
      .Add("MEMBER_CAPTION", Caption())
      .Add("LEVEL_NUMBER", LevelDepth())
      .Add("LEVEL_UNIQUE_NAME", LevelName())
      .Add("HIERARCHY_UNIQUE_NAME", ref_.HierarchyUniqueName())
      .Add("DIMENSION_UNIQUE_NAME", ref_.DimensionUniqueName())
      .Add("CHILDREN_CARDINALITY", ChildCount());
  if (ref_.IsMeasures()) {
    const MeasureInfo& measure = Measure();
    list.Add("MEMBER_TYPE", measure.calculated ? kMemberFormula : kMemberMeasure)
        .Add("MEMBER_ORDINAL", static_cast<int>(member_))
        .Add("PARENT_UNIQUE_NAME", "")
        .Add("EXPRESSION", measure.expression)
        .Add("FORMAT_STRING", measure.format_string)
        .Add("MEASURE_AGGREGATOR", AggregatorCode(measure));
    return list.Collection();
  }
  const HierarchyData& hierarchy = ref_.Hierarchy();
  const MemberRow& row = hierarchy.Member(member_);
  // Only the all member, id 0 in a hierarchy with an all level, is typed kMemberAll.
  list.Add("MEMBER_TYPE", member_ == hierarchy.AllMember() ? kMemberAll : kMemberRegular)
      .Add("MEMBER_ORDINAL", static_cast<int>(member_))
      .Add("MEMBER_KEY", row.key)
      .Add("PARENT_UNIQUE_NAME",
           row.parent == kNoMember ? std::string() : hierarchy.MemberUniqueName(row.parent))
      .Add("PARENT_LEVEL", row.parent == kNoMember ? 0 : hierarchy.Depth(row.parent))
      .Add("PARENT_COUNT", row.parent == kNoMember ? 0 : 1);
  // The member properties the schema gave the member's level.
  const auto& properties = hierarchy.Level(row.depth).Properties();
  // Names and values are paired by position. If the row and the level differ in how many
  // properties they have, the surplus on either side is dropped.
  for (size_t p = 0; p < properties.size() && p < row.properties.size(); ++p)
    list.Add(properties[p].name, row.properties[p]);
  return list.Collection();
}

// Hidden measures stay usable by name but are not listed.
EngineMembers::EngineMembers(EngineObjectRef ref) : ref_(std::move(ref)) {
  const auto& measures = ref_.cube->Measures();
  for (size_t m = 0; m < measures.size(); ++m)
    if (measures[m].visible)
      owned_.push_back(static_cast<MemberId>(m));
  // ids_ is set only after owned_ is filled, because it views owned_'s buffer. A later push_back
  // could move that buffer and leave ids_ pointing at freed memory.
  ids_ = owned_;
}

std::shared_ptr<adomd::Member> EngineMembers::Item(int index) const {
  // An index out of range raises ProviderError naming the index and the count, instead of reading
  // past the span.
  if (index < 0 || index >= Count())
    throw adomd::ProviderError("The index " + std::to_string(index) +
                               " is outside the collection of " + std::to_string(Count()) +
                               " members.");
  // Each call makes a new EngineMember that shares the collection's ref.
  return std::make_shared<EngineMember>(ref_, ids_[static_cast<size_t>(index)]);
}

}  // namespace engine

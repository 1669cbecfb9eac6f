/*
 * Runs an MDX SELECT against one cube of a catalog file and returns an immutable ResultCellset.
 * ExecuteSelect finds the cube, defines the statement's members, fixes the slicer context and
 * evaluates each axis to a tuple set. It then evaluates every cell of the full grid before
 * applying NON EMPTY, so emptiness is judged over the whole grid. Kept positions become adomd axes
 * through PositionMembers, which makes one object-model member per distinct member. Kept cells are
 * renumbered and formatted by MakeCell, and hierarchies on no axis form the filter axis.
 */
#include "engine/execution/select_executor.h"

#include <algorithm>
#include <map>

#include "base/text.h"
#include "base/unique_name.h"
#include "engine/execution/calculated_member_object.h"
#include "engine/execution/evaluation_error.h"
#include "engine/execution/expression_evaluator.h"
#include "engine/execution/result_cellset.h"
#include "engine/execution/statement_measures.h"
#include "engine/mdx/format_string.h"
#include "engine/objects/engine_member.h"

namespace engine {

namespace {

// An exact name match wins over a case-insensitive one, so with cubes "Sales" and "SALES" the name
// "SALES" finds the second; no match at all throws EvaluationError.
std::shared_ptr<const CubeData> FindCube(const CubeFile& file, const std::string& name) {
  for (const auto& cube : file.cubes)
    if (cube->Name() == name)
      return cube;
  for (const auto& cube : file.cubes)
    if (base::SameTextIgnoringCase(cube->Name(), name))
      return cube;
  throw EvaluationError("The cube " + base::QuoteName(name) + " was not found in the catalog " +
                        file.catalog + ".");
}

// The object-model members of the positions, made once per member of the statement.
class PositionMembers {
 public:
  PositionMembers(const QueryScope& scope, const ExpressionEvaluator& evaluator)
      : scope_(scope), evaluator_(evaluator) {}

  // Cached per hierarchy, id and calculated definition, so a member that appears at many positions
  // and on the slicer shares one object, made on the first call.
  std::shared_ptr<adomd::Member> Of(const QueryMember& member) {
    auto& made = made_[{member.hierarchy, member.id, member.calculated}];
    if (!made)
      made = Make(member);
    return made;
  }

 private:
  // A stored member becomes an EngineMember over the cube; a calculated or null member becomes a
  // CalculatedMemberObject whose names the evaluator works out.
  std::shared_ptr<adomd::Member> Make(const QueryMember& member) const {
    const QueryHierarchies& hierarchies = scope_.Hierarchies();
    if (!member.IsCalculated() && !member.IsNull()) {
      const HierarchyRef ref = hierarchies.Ref(member.hierarchy);
      return std::make_shared<EngineMember>(
          EngineObjectRef{scope_.CubePtr(), ref.dimension, ref.hierarchy}, member.id);
    }
    CalculatedMemberObject::Names names;
    names.name = evaluator_.NameOf(member);
    names.unique_name = evaluator_.UniqueNameOf(member);
    names.caption = evaluator_.CaptionOf(member);
    names.level_depth = evaluator_.DepthOf(member);
    names.level_name = hierarchies.LevelUniqueName(member.hierarchy, names.level_depth);
    names.hierarchy_name = hierarchies.UniqueName(member.hierarchy);
    // The measures hierarchy is named [Measures] directly rather than looked up among the cube's
    // dimensions.
    names.dimension_name =
        member.hierarchy == QueryHierarchies::kMeasures
            ? "[Measures]"
            : scope_.Cube().Dimension(hierarchies.Ref(member.hierarchy).dimension).UniqueName();
    if (member.IsCalculated() && member.calculated->parent != kNoMember)
      names.parent_name =
          hierarchies.Data(member.hierarchy).MemberUniqueName(member.calculated->parent);
    return std::make_shared<CalculatedMemberObject>(std::move(names));
  }

  const QueryScope& scope_;
  const ExpressionEvaluator& evaluator_;
  std::map<std::tuple<int, MemberId, const CalculatedMember*>, std::shared_ptr<adomd::Member>>
      made_;
};

// The hierarchies of an axis's tuples, checked to be the same for every tuple.
std::vector<int> AxisHierarchies(const TupleSet& set, int ordinal) {
  std::vector<int> hierarchies;
  if (set.empty())
    return hierarchies;
  for (const QueryMember& member : set.front())
    hierarchies.push_back(member.hierarchy);
  // Every tuple must match the first in length and in hierarchy order, so ([A].x, [B].y) followed
  // by ([B].y, [A].x) fails.
  for (const Tuple& tuple : set) {
    bool same = tuple.size() == hierarchies.size();
    for (size_t i = 0; same && i < tuple.size(); ++i)
      same = tuple[i].hierarchy == hierarchies[i];
    if (!same)
      throw EvaluationError("The tuples of axis " + mdx::AxisName(ordinal) +
                            " do not all have members of the same hierarchies.");
  }
  return hierarchies;
}

struct CellResult {
  Scalar value;
  std::string error;  // the message of a cell whose calculation failed
  const std::string* format = nullptr;
};

adomd::Cell MakeCell(int64_t ordinal, const CellResult& result,
                     std::map<std::string, mdx::FormatString>& formats) {
  // A failed cell keeps an empty value and shows its error message as its formatted text; the
  // error wins even when a value was set.
  if (!result.error.empty())
    return adomd::Cell(ordinal, adomd::Variant(), result.error);
  const Scalar& value = result.value;
  switch (value.kind) {
    case Scalar::Kind::kEmpty:
      return adomd::Cell(ordinal, adomd::Variant(), "");
    case Scalar::Kind::kString:
      return adomd::Cell(ordinal, adomd::Variant(value.text), value.text);
    case Scalar::Kind::kBoolean:
      return adomd::Cell(ordinal, adomd::Variant(value.boolean), value.boolean ? "True" : "False");
    case Scalar::Kind::kNumber: {
      // A null format counts as the empty format string; each distinct format string is parsed
      // once and reused from `formats` for every later cell.
      const std::string& format = result.format ? *result.format : std::string();
      auto found = formats.find(format);
      if (found == formats.end())
        found = formats.emplace(format, mdx::FormatString(format)).first;
      return adomd::Cell(ordinal, adomd::Variant(value.number), found->second.Format(value.number));
    }
  }
  return adomd::Cell(ordinal, adomd::Variant(), "");
}

}  // namespace

std::shared_ptr<adomd::CellsetData> ExecuteSelect(const CubeFile& file,
                                                  const mdx::SelectStatement& select,
                                                  const adomd::StatementLimits& limits) {
  StatementBudget budget(limits);
  QueryScope scope(FindCube(file, select.cube_name));
  for (const auto& definition : select.definitions)
    scope.Define(definition);
  FactQuery facts(scope, StatementMeasures(select, scope.Cube(), scope.CubeFormulas()));
  ExpressionEvaluator evaluator(scope, facts, budget);
  const QueryHierarchies& hierarchies = scope.Hierarchies();

  // One entry per hierarchy, indexed by hierarchy number, starting at its default member, so a
  // coordinate can overwrite a hierarchy's slot directly.
  Tuple context;
  for (int h = 0; h < hierarchies.Count(); ++h)
    context.push_back(scope.DefaultMember(h));
  evaluator.SetSlicerContext(context);
  if (select.slicer) {
    const QueryValue slicer = evaluator.Evaluate(*select.slicer, context);
    Tuple tuple;
    // A set of exactly one tuple takes the ToTuple path like a tuple or member; two or more tuples
    // become one aggregate member when the evaluator offers one, a compound slicer tuple
    // otherwise.
    if (const auto* set = std::get_if<TupleSet>(&slicer); set && set->size() != 1) {
      // A set on the slicer aggregates its members, or the fact rows of its tuples.
      if (set->empty())
        throw EvaluationError("The WHERE clause needs a tuple or a set of tuples, not an empty "
                              "set.");
      if (const CalculatedMember* aggregate = evaluator.KeyAggregateOf(*set))
        tuple.push_back(QueryMember{aggregate->hierarchy, kNoMember, aggregate});
      else
        tuple = evaluator.CompoundSlicer(*set);
    } else {
      tuple = evaluator.ToTuple(slicer, context, "The WHERE clause");
    }
    context = ExpressionEvaluator::Override(context, tuple);
    evaluator.SetSlicerContext(context);
  }

  std::vector<TupleSet> axes;
  std::vector<std::vector<int>> axis_hierarchies;
  int64_t cell_count = 1;
  for (const auto& axis : select.axes) {
    axes.push_back(evaluator.EvaluateSet(*axis.set, context, "An axis"));
    axis_hierarchies.push_back(AxisHierarchies(axes.back(), axis.ordinal));
    // Each new axis is checked against all earlier ones, so a hierarchy on both axis 0 and axis 1
    // is refused.
    for (size_t other = 0; other + 1 < axes.size(); ++other)
      for (int h : axis_hierarchies.back())
        for (int o : axis_hierarchies[other])
          if (h == o)
            throw EvaluationError("The hierarchy " + hierarchies.UniqueName(h) +
                                  " appears on more than one axis.");
    const auto positions = static_cast<int64_t>(axes.back().size());
    // Checked by division before multiplying, so the product cannot overflow: with max_cells 1000,
    // 40 columns and then 30 rows fails since 40 > 1000 / 30 = 33. An empty axis makes cell_count
    // 0 and passes.
    if (positions > 0 && cell_count > limits.max_cells / positions)
      throw EvaluationError("The statement asks for more than " +
                            std::to_string(limits.max_cells) + " cells.");
    cell_count *= positions;
  }

  std::vector<bool> on_axis(static_cast<size_t>(hierarchies.Count()), false);
  for (const auto& used : axis_hierarchies)
    for (int h : used)
      on_axis[static_cast<size_t>(h)] = true;
  facts.SetAxisHierarchies(std::move(on_axis));

  // Every cell, axis 0 varying fastest.
  std::vector<CellResult> results(static_cast<size_t>(cell_count));
  std::vector<size_t> index(axes.size(), 0);
  // Ordinals run axis 0 fastest: with 3 columns and 2 rows, ordinal 4 is column 1 of row 1.
  for (int64_t ordinal = 0; ordinal < cell_count; ++ordinal) {
    Tuple coordinate = context;
    for (size_t a = 0; a < axes.size(); ++a)
      for (const QueryMember& member : axes[a][index[a]])
        coordinate[static_cast<size_t>(member.hierarchy)] = member;
    CellResult& result = results[static_cast<size_t>(ordinal)];
    budget.Check();
    // Only CellError is caught here; any other exception leaves ExecuteSelect.
    try {
      result.value = evaluator.CellValue(coordinate);
      result.format = &evaluator.CellFormat(coordinate);
    } catch (const CellError& error) {
      result.error = error.what();
    }
    // Odometer step: bump axis 0, and on a wrap reset it and carry into the next axis, stopping at
    // the first axis that did not wrap.
    for (size_t a = 0; a < axes.size() && ++index[a] == axes[a].size(); ++a)
      index[a] = 0;
  }

  // NON EMPTY keeps the positions with a value in some cell of the full grid.
  std::vector<std::vector<bool>> keep(axes.size());
  // Axes without NON EMPTY start with every position kept, NON EMPTY axes with none.
  for (size_t a = 0; a < axes.size(); ++a)
    keep[a].assign(axes[a].size(), !select.axes[a].non_empty);
  std::fill(index.begin(), index.end(), 0);
  for (int64_t ordinal = 0; ordinal < cell_count; ++ordinal) {
    const CellResult& result = results[static_cast<size_t>(ordinal)];
    // A cell with a value or an error keeps its position on every axis, so an erroring cell counts
    // as non-empty.
    if (!result.value.IsEmpty() || !result.error.empty())
      for (size_t a = 0; a < axes.size(); ++a)
        keep[a][index[a]] = true;
    for (size_t a = 0; a < axes.size() && ++index[a] == axes[a].size(); ++a)
      index[a] = 0;
  }

  PositionMembers members(scope, evaluator);
  std::vector<std::shared_ptr<adomd::Axis>> result_axes;
  std::vector<size_t> kept_count;
  for (size_t a = 0; a < axes.size(); ++a) {
    std::vector<std::shared_ptr<adomd::Position>> positions;
    for (size_t p = 0; p < axes[a].size(); ++p) {
      if (!keep[a][p])
        continue;
      std::vector<std::shared_ptr<adomd::Member>> position;
      for (const QueryMember& member : axes[a][p])
        position.push_back(members.Of(member));
      positions.push_back(
          std::make_shared<adomd::Position>(static_cast<int>(positions.size()), std::move(position)));
    }
    kept_count.push_back(positions.size());
    std::vector<std::string> properties;
    for (const mdx::Identifier& property : select.axes[a].properties)
      properties.push_back(property.UniqueName());
    result_axes.push_back(std::make_shared<adomd::Axis>(
        static_cast<int>(axis_hierarchies[a].size()), std::move(positions), std::move(properties)));
  }

  std::map<std::string, mdx::FormatString> formats;
  std::vector<adomd::Cell> cells;
  std::fill(index.begin(), index.end(), 0);
  // Only cells whose position every axis keeps are emitted, renumbered densely in the same
  // axis-0-fastest order, so their ordinals match the kept positions.
  for (int64_t ordinal = 0; ordinal < cell_count; ++ordinal) {
    bool kept = true;
    for (size_t a = 0; a < axes.size(); ++a)
      kept = kept && keep[a][index[a]];
    if (kept)
      cells.push_back(MakeCell(static_cast<int64_t>(cells.size()),
                               results[static_cast<size_t>(ordinal)], formats));
    for (size_t a = 0; a < axes.size() && ++index[a] == axes[a].size(); ++a)
      index[a] = 0;
  }

  // The slicer axis: the current member of every hierarchy that is on no axis.
  std::vector<std::shared_ptr<adomd::Member>> slicer_members;
  for (int h = 0; h < hierarchies.Count(); ++h) {
    bool on_axis = false;
    for (const auto& used : axis_hierarchies)
      on_axis = on_axis || std::find(used.begin(), used.end(), h) != used.end();
    // A hierarchy whose slicer-context member is null is left off the filter axis.
    if (!on_axis && !context[static_cast<size_t>(h)].IsNull())
      slicer_members.push_back(members.Of(context[static_cast<size_t>(h)]));
  }
  const int slicer_count = static_cast<int>(slicer_members.size());
  // The filter axis has exactly one position, which holds no members when every hierarchy is on an
  // axis or null.
  std::vector<std::shared_ptr<adomd::Position>> slicer_position{
      std::make_shared<adomd::Position>(0, std::move(slicer_members))};
  auto filter_axis = std::make_shared<adomd::Axis>(slicer_count, std::move(slicer_position));
  return std::make_shared<ResultCellset>(std::move(result_axes), std::move(filter_axis),
                                         std::move(cells));
}

}  // namespace engine

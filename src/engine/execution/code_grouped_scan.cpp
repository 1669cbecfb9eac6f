#include "engine/execution/code_grouped_scan.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "engine/execution/scan_plan.h"
#include "engine/model/code_keys.h"

namespace engine {

namespace {

// Members of the split levels together (their product) beyond which each would need its own
// set of codes too large to pay.
constexpr uint64_t kMaxSplitMembers = 64;
// Code bits of all kept groups together (16 MiB) beyond which the scan groups row by row: each
// kept group's codes are copied out of the scan once more.
constexpr uint64_t kMaxKeptBits = uint64_t{1} << 27;

struct Split {
  std::vector<size_t> entries;  // of group_by, split from the codes
  std::vector<bool> is_split;   // per entry of group_by
  std::vector<uint64_t> radix;  // per entry of group_by
  uint64_t members = 1;         // the split entries' members together
  uint64_t kept_members = 1;    // the other entries' members together
};

std::optional<Split> PlanSplit(const CubeData& cube, const ScanRequest& request) {
  if (request.row_counts || request.keep_codes || request.measures.size() != 1)
    return std::nullopt;
  const int measure = request.measures.front();
  if (measure < 0 || measure >= static_cast<int>(cube.Measures().size()))
    return std::nullopt;
  const MeasureInfo& info = cube.Measures()[static_cast<size_t>(measure)];
  if (info.calculated || info.aggregator != Aggregator::DistinctCount)
    return std::nullopt;
  Split split;
  for (size_t g = 0; g < request.group_by.size(); ++g) {
    const LevelRef& level = request.group_by[g];
    if (level.dimension < 0 || level.dimension >= static_cast<int>(cube.Dimensions().size()))
      return std::nullopt;
    const uint64_t radix = std::max<uint64_t>(
        cube.Hierarchy({level.dimension, level.hierarchy}).LevelMembers(level.depth).size(), 1);
    split.radix.push_back(radix);
    const bool determined = !cube.KeysOfCodes(measure, level.dimension).empty();
    split.is_split.push_back(determined);
    if (determined)
      split.entries.push_back(g);
    uint64_t& members = determined ? split.members : split.kept_members;
    if (members > std::numeric_limits<uint64_t>::max() / radix)
      return std::nullopt;
    members *= radix;
  }
  // The kept groups must keep their codes as bits, and numbered densely.
  const uint64_t code_bits = std::max<uint64_t>(64, (info.code_space + 63) / 64 * 64);
  static_assert(kMaxKeptBits <= scan::kDistinctBitLimit);
  if (split.entries.empty() || split.members > kMaxSplitMembers ||
      split.kept_members > scan::kDenseGroupLimit || split.kept_members > kMaxKeptBits / code_bits)
    return std::nullopt;
  return split;
}

// Per combination of the split levels' members (numbered as group numbers are, the first
// entry varying slowest), the bits of the codes that belong to it. A code whose key fails the
// request's filter on its dimension, or has no member at a split level, belongs to none.
std::vector<std::vector<uint64_t>> CodesOfMembers(const CubeData& cube, const ScanRequest& request,
                                                  const Split& split) {
  const int measure = request.measures.front();
  const uint64_t code_space = cube.Measures()[static_cast<size_t>(measure)].code_space;
  const uint64_t words = std::max<uint64_t>(1, (code_space + 63) / 64);
  std::vector<std::vector<uint64_t>> codes(split.members, std::vector<uint64_t>(words, 0));
  for (uint64_t code = 0; code < code_space; ++code) {
    uint64_t number = 0;
    bool belongs = true;
    for (size_t g : split.entries) {
      const LevelRef& level = request.group_by[g];
      const uint32_t key = cube.KeysOfCodes(measure, level.dimension)[code];
      const KeyBitmap* filter = level.dimension < static_cast<int>(request.filters.size())
                                    ? request.filters[static_cast<size_t>(level.dimension)]
                                    : nullptr;
      if (key == kNoKeyOfCode || (filter && !filter->Test(key))) {
        belongs = false;
        break;
      }
      const HierarchyData& hierarchy = cube.Hierarchy({level.dimension, level.hierarchy});
      const MemberId member = hierarchy.Level(level.depth).MemberOfKey()[key];
      if (member == kNoMember) {
        belongs = false;
        break;
      }
      number = number * split.radix[g] + static_cast<uint64_t>(hierarchy.IndexInLevel(member));
    }
    if (belongs)
      codes[number][code >> 6] |= uint64_t{1} << (code & 63);
  }
  return codes;
}

}  // namespace

std::optional<std::vector<ScanGroup>> ScanGroupedByCodes(const CubeData& cube,
                                                         const ScanRequest& request) {
  const std::optional<Split> split = PlanSplit(cube, request);
  if (!split)
    return std::nullopt;
  scan::CheckFilters(cube, request.filters);  // before a filter is read as a dimension's
  ScanRequest kept = request;
  kept.keep_codes = true;
  kept.group_by.clear();
  for (size_t g = 0; g < request.group_by.size(); ++g) {
    const LevelRef& level = request.group_by[g];
    if (split->is_split[g]) {
      // The codes apply the split dimensions' filters.
      if (static_cast<size_t>(level.dimension) < kept.filters.size())
        kept.filters[static_cast<size_t>(level.dimension)] = nullptr;
    } else {
      kept.group_by.push_back(level);
    }
  }
  const std::vector<std::vector<uint64_t>> member_codes = CodesOfMembers(cube, request, *split);

  // Each kept group with each combination of split members that has some of its codes, in the
  // order of their members' positions.
  struct Numbered {
    std::vector<uint64_t> positions;
    ScanGroup group;
  };
  std::vector<Numbered> numbered;
  for (ScanGroup& group : ScanFacts(cube, kept)) {
    for (uint64_t combination = 0; combination < split->members; ++combination) {
      const std::vector<uint64_t>& codes = member_codes[combination];
      uint64_t count = 0;
      for (size_t w = 0; w < group.codes.size(); ++w)
        count += static_cast<uint64_t>(std::popcount(group.codes[w] & codes[w]));
      if (count == 0)
        continue;
      Numbered& out = numbered.emplace_back();
      out.positions.resize(request.group_by.size());
      out.group.members.resize(request.group_by.size());
      out.group.values = {static_cast<double>(count)};
      uint64_t rest = combination;
      for (size_t s = split->entries.size(); s-- > 0;) {
        const size_t g = split->entries[s];
        out.positions[g] = rest % split->radix[g];
        rest /= split->radix[g];
      }
      size_t next_kept = 0;
      for (size_t g = 0; g < request.group_by.size(); ++g) {
        const LevelRef& level = request.group_by[g];
        const HierarchyData& hierarchy = cube.Hierarchy({level.dimension, level.hierarchy});
        if (split->is_split[g]) {
          out.group.members[g] = hierarchy.LevelMembers(level.depth)[out.positions[g]];
        } else {
          out.group.members[g] = group.members[next_kept++];
          out.positions[g] = static_cast<uint64_t>(hierarchy.IndexInLevel(out.group.members[g]));
        }
      }
    }
  }
  std::sort(numbered.begin(), numbered.end(),
            [](const Numbered& a, const Numbered& b) { return a.positions < b.positions; });
  std::vector<ScanGroup> groups;
  groups.reserve(numbered.size());
  for (Numbered& entry : numbered)
    groups.push_back(std::move(entry.group));
  return groups;
}

}  // namespace engine

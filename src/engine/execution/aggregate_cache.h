#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/model/cube_data.h"

namespace engine {

// The stored measures of a cube aggregated over the fact rows that pass one set of filters,
// grouped by the members of some levels: what one scan of the fact columns answers.
struct GroupedAggregates {
  // Indexes into CubeData::Measures(), in the order of each group's values.
  std::vector<int> measures;
  // Per group, keyed by its members (MemberGroupKey), one value per measure; nothing when no
  // row of the group has a value.
  std::unordered_map<std::string, std::vector<std::optional<double>>> groups;

  // The value of a measure for a group; nothing when the group has no rows or the measure
  // was not scanned.
  std::optional<double> Find(const std::string& group, int measure) const;
  bool Covers(int measure) const;
};

// The key of a group: its members' ids, as bytes.
std::string MemberGroupKey(const std::vector<MemberId>& members);

// The aggregates of every open cube, shared by all statements and threads, keyed by the
// levels grouped and the filters of a scan. Entries of a cube that is gone are never found:
// each remembers its cube weakly.
class AggregateCache {
 public:
  static AggregateCache& Shared();

  std::shared_ptr<const GroupedAggregates> Find(const std::shared_ptr<const CubeData>& cube,
                                                const std::string& key) const;
  void Store(const std::shared_ptr<const CubeData>& cube, const std::string& key,
             std::shared_ptr<const GroupedAggregates> aggregates);
  void Clear();

 private:
  // Beyond this many entries the cache starts afresh, which bounds its memory.
  static constexpr size_t kMaxEntries = 512;

  struct Entry {
    std::weak_ptr<const CubeData> cube;
    std::shared_ptr<const GroupedAggregates> aggregates;
  };
  static std::string FullKey(const CubeData* cube, const std::string& key);

  mutable std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace engine

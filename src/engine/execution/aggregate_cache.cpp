/*
 * Holds scan results that statements reuse. GroupedAggregates answers one measure for one group of
 * members. AggregateCache maps a cube's address plus a scan key to such results behind one mutex.
 * Each entry keeps a weak reference to its cube, so Find checks the stored cube against the
 * caller's before answering.
 */
#include "engine/execution/aggregate_cache.h"

#include <algorithm>
#include <cstring>

namespace engine {

std::optional<double> GroupedAggregates::Find(const std::string& group, int measure) const {
  const auto slot = std::find(measures.begin(), measures.end(), measure);
  if (slot == measures.end())
    return std::nullopt;
  const auto found = groups.find(group);
  if (found == groups.end())
    return std::nullopt;
  // The measure's position in measures is also its position in each group's value vector.
  return found->second[static_cast<size_t>(slot - measures.begin())];
}

bool GroupedAggregates::Covers(int measure) const {
  return std::find(measures.begin(), measures.end(), measure) != measures.end();
}

std::string MemberGroupKey(const std::vector<MemberId>& members) {
  // Equal member lists give byte-equal keys; an empty list gives an empty key and skips the copy.
  std::string key(members.size() * sizeof(MemberId), '\0');
  if (!members.empty())
    std::memcpy(key.data(), members.data(), key.size());
  return key;
}

AggregateCache& AggregateCache::Shared() {
  static AggregateCache cache;
  return cache;
}

std::string AggregateCache::FullKey(const CubeData* cube, const std::string& key) {
  // The pointer's bytes prefix the key, so equal scan keys of two live cubes never collide.
  std::string full(sizeof cube, '\0');
  std::memcpy(full.data(), &cube, sizeof cube);
  return full + key;
}

std::shared_ptr<const GroupedAggregates> AggregateCache::Find(
    const std::shared_ptr<const CubeData>& cube, const std::string& key) const {
  const std::lock_guard lock(mutex_);
  const auto found = entries_.find(FullKey(cube.get(), key));
  // A cube at the address of one that is gone must not see that cube's aggregates.
  if (found == entries_.end() || found->second.cube.lock() != cube)
    return nullptr;
  return found->second.aggregates;
}

void AggregateCache::Store(const std::shared_ptr<const CubeData>& cube, const std::string& key,
                           std::shared_ptr<const GroupedAggregates> aggregates) {
  const std::lock_guard lock(mutex_);
  if (entries_.size() >= kMaxEntries)
    entries_.clear();
  entries_[FullKey(cube.get(), key)] = Entry{cube, std::move(aggregates)};
}

void AggregateCache::Clear() {
  const std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace engine

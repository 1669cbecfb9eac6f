/*
 * Forwards an engine-wide cache flush to the shared aggregate cache.
 */
#include "engine/engine_caches.h"

#include "engine/execution/aggregate_cache.h"

namespace engine {

void EmptyCaches() {
  AggregateCache::Shared().Clear();
}

}  // namespace engine

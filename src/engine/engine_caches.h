#pragma once

namespace engine {

// Empties every aggregate cache of the engine, so that the next statements scan the fact
// columns again (timings without caches, memory given back). Safe while other threads run
// statements: they only lose what they would have found in the caches.
void EmptyCaches();

}  // namespace engine

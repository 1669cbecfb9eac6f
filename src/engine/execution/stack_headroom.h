#pragma once

#include <cstddef>

namespace engine {

// How many bytes of the calling thread's stack are left below the caller's frame; the
// largest size_t when the system does not say where the stack ends.
size_t StackHeadroom();

// Below this much stack left, an evaluation goes no deeper: the rest is kept for the frames
// that unwind, format the error and go on with the next cell.
inline constexpr size_t kStackReserve = size_t{512} << 10;

}  // namespace engine

#include "engine/execution/stack_headroom.h"

#include <pthread.h>

#include <cstdint>
#include <limits>

namespace engine {

namespace {

// The lowest address of the calling thread's stack (stacks grow down), or 0 when unknown.
uintptr_t StackBottom() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0)
    return 0;
  void* low = nullptr;
  size_t size = 0;
  const bool known = pthread_attr_getstack(&attributes, &low, &size) == 0;
  pthread_attr_destroy(&attributes);
  return known ? reinterpret_cast<uintptr_t>(low) : 0;
}

}  // namespace

size_t StackHeadroom() {
  // Asked once per thread: the answer does not change while the thread lives.
  thread_local const uintptr_t bottom = StackBottom();
  if (bottom == 0)
    return std::numeric_limits<size_t>::max();
  char here = 0;
  const auto address = reinterpret_cast<uintptr_t>(&here);
  return address > bottom ? address - bottom : 0;
}

}  // namespace engine

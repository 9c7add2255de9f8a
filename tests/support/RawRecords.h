// Reads records as raw bytes, the way the host does with its own copy of our classes: at
// the host's offsets on the 32-bit target, at their naturally aligned counterparts on
// 64-bit targets.
#pragma once

#include <cstddef>
#include <cstring>

namespace verdane::testing {

inline constexpr bool k32 = sizeof(void*) == 4;

template <class T>
T At(const void* record, std::size_t offset32, std::size_t offset64) {
  T value;
  std::memcpy(&value, static_cast<const char*>(record) + (k32 ? offset32 : offset64), sizeof value);
  return value;
}

}  // namespace verdane::testing

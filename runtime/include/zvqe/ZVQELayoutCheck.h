// Compile-time checks that a record the host reads keeps every field where the host expects
// it: the 32-bit target's offsets, and on 64-bit targets the same order with natural
// alignment. Included only by the files that check layouts.
#pragma once

#include <cstddef>

#pragma GCC diagnostic ignored "-Winvalid-offsetof"  // polymorphic records, fixed ABI

namespace zvqe::layout {
inline constexpr bool k32 = sizeof(void*) == 4;
}  // namespace zvqe::layout

#define ZVQE_AT(Record, field, offset32, offset64)                                      \
  static_assert(offsetof(Record, field) == (::zvqe::layout::k32 ? offset32 : offset64), \
                #Record "::" #field " moved")
#define ZVQE_SIZE(Record, size32, size64)                                          \
  static_assert(sizeof(Record) == (::zvqe::layout::k32 ? size32 : size64), #Record \
                " changed "                                                        \
                "size")

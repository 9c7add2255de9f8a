// The test binary's global operator new, counting its calls, so that a test can tell that
// an operation makes none. Blocks come from and go back to the C heap.
#include "CountedNew.h"

#include <cstdlib>
#include <new>

namespace {
unsigned long calls = 0;
}

unsigned long verdane::testing::OperatorNewCalls() { return calls; }

void* operator new(std::size_t size) {
  ++calls;
  if (void* block = std::malloc(size != 0 ? size : 1)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

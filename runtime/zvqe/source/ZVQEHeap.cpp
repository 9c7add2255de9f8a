/*
 * Wraps malloc, realloc and free with an allocation counter, a failure counter and an optional
 * injected failure, so that out-of-memory paths can be exercised. Every allocation passes through
 * InjectedFailure, which counts it and decides whether to fail it; HeapFailAfter arms the
 * injection.
 */
#include "zvqe/ZVQEHeap.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace zvqe {
namespace {

long g_allowed = -1;  // -1: injection off
bool g_sticky = false;
unsigned long g_count = 0;
unsigned long g_failures = 0;

void* Counted(void* block) noexcept {
  if (block == nullptr) ++g_failures;
  return block;
}

// Counts the allocation and tells whether the injected failure has come.
bool InjectedFailure() noexcept {
  ++g_count;
  if (g_allowed < 0) return false;
  // Example: HeapFailAfter(2, false) lets two allocations through as allowed goes 2, 1, 0, fails
  // the third and switches injection off; with sticky true, allowed stays 0 and every later
  // allocation fails.
  if (g_allowed > 0) {
    --g_allowed;
    return false;
  }
  if (!g_sticky) g_allowed = -1;
  return true;
}

}  // namespace

void* HeapAllocate(std::size_t bytes) noexcept {
  if (InjectedFailure()) return Counted(nullptr);
  // malloc(0) may give null; every successful allocation here is a real block.
  return Counted(std::malloc(bytes == 0 ? 1 : bytes));
}

void* HeapAllocateArray(int count, std::size_t element_size) noexcept {
  // A negative count or a byte size that would overflow size_t fails here, counted as one
  // allocation and one failure, without consuming an armed injection.
  if (count < 0 || static_cast<std::size_t>(count) > SIZE_MAX / element_size) {
    ++g_count;
    return Counted(nullptr);
  }
  return HeapAllocate(static_cast<std::size_t>(count) * element_size);
}

void* HeapReallocate(void* block, std::size_t bytes) noexcept {
  if (InjectedFailure()) return Counted(nullptr);
  return Counted(std::realloc(block, bytes == 0 ? 1 : bytes));
}

char* HeapCopy(const char* text) noexcept {
  const std::size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(HeapAllocate(size));
  if (copy != nullptr) std::memcpy(copy, text, size);
  return copy;
}

void HeapFree(void* block) noexcept { std::free(block); }

void HeapFailAfter(long allowed, bool sticky) noexcept {
  g_allowed = allowed;
  g_sticky = sticky;
}

unsigned long HeapAllocationCount() noexcept { return g_count; }

unsigned long HeapFailureCount() noexcept { return g_failures; }

}  // namespace zvqe

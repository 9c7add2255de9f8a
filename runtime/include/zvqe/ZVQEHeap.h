// The C run-time heap, as every runtime object, array and text uses it.
//
// Texts and full-name copies cross into the host, which frees them with free(); the
// objects of the model tree live on the same heap so that one hook can make any
// allocation fail in a test.
#pragma once

#include <cstddef>

namespace zvqe {

// malloc that never throws; null on failure.
void* HeapAllocate(std::size_t bytes) noexcept;

// A block of `count` elements of `element_size` bytes. Null for a negative count or a
// size that does not fit the address space; a count of 0 still gives a (unique) block.
void* HeapAllocateArray(int count, std::size_t element_size) noexcept;

// realloc that never throws; null on failure, leaving the block as it was.
void* HeapReallocate(void* block, std::size_t bytes) noexcept;

// A heap copy of a NUL-terminated text; null on failure.
char* HeapCopy(const char* text) noexcept;

void HeapFree(void* block) noexcept;

// Fault injection for tests: the allocation after `allowed` further successful ones fails,
// and every one after it too when `sticky`. A negative `allowed` switches injection off.
void HeapFailAfter(long allowed, bool sticky = false) noexcept;

// Allocations that have failed since the process started (real or injected): lets a
// builder tell whether everything it made is complete.
unsigned long HeapFailureCount() noexcept;

// Allocations made since the process started (successful or not); lets a test find
// how many allocations an operation makes.
unsigned long HeapAllocationCount() noexcept;

}  // namespace zvqe

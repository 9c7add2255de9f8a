// What every record of the palette and of the drawing shares: storage on the C heap and
// counted lists of owned records.
//
// The host reads these records in memory, so none of them has a C++ virtual destructor:
// slot 0 of each table of virtual operations is the deleting destructor Delete(flags),
// which runs the C++ destructor chain through ZVQEDestroy.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zvqe/ZVQEHeap.h"
#include "zvqe/ZVQEObject.h"
#include "zvqe/ZVQEOwnedSlots.h"

namespace verdane::graph {

// Storage of the palette's records: a record whose memory is refused is a null pointer
// (the new-expression yields null and runs no constructor).
struct PaletteStorage {
  static void* operator new(std::size_t size) noexcept { return zvqe::HeapAllocate(size); }
  static void operator delete(void* storage) noexcept { zvqe::HeapFree(storage); }
};

// Storage of the drawing's records: a refused allocation throws std::bad_alloc to whoever
// builds the drawing.
struct DrawingStorage {
  static void* operator new(std::size_t size);
  static void operator delete(void* storage) noexcept { zvqe::HeapFree(storage); }
};

// Deletes a record through slot 0, as its owner would; for holding a record in a
// std::unique_ptr until something takes it over.
struct DeleteRecord {
  template <class Record>
  void operator()(Record* record) const noexcept {
    record->Delete(zvqe::kDeleteHeld);
  }
};

// A counted list of owned records: `count` slots behind `slots`, each empty (null) or a
// record that the list deletes through slot 0.

// Deletes the held records and the list, then makes n empty slots. When the list cannot
// be had (or n is negative) it stays absent with a count of 0, so that the count is always
// the length of the list; returns false then.
template <class Record>
bool ResizeOwned(Record**& slots, int& count, int n) {
  zvqe::DeleteSlots(slots, count);
  count = 0;
  slots = static_cast<Record**>(zvqe::HeapAllocateArray(n, sizeof(Record*)));
  if (slots == nullptr) return false;
  for (int i = 0; i < n; ++i) slots[i] = nullptr;
  count = n;
  return true;
}

// Puts a record into slot `index` and takes it over; the record the slot held is deleted,
// unless it is the one being stored. Returns false, changing nothing, for a missing list
// or an index outside it: the record then stays the caller's.
template <class Record>
bool StoreOwned(Record** slots, int count, int index, Record* record) {
  if (slots == nullptr || index < 0 || index >= count) return false;
  zvqe::ReplaceSlot(slots[index], record);
  return true;
}

// The record in slot `index`; null for an empty slot, a missing list or a bad index.
template <class Record>
Record* FetchOwned(Record* const* slots, int count, int index) {
  return slots != nullptr && index >= 0 && index < count ? slots[index] : nullptr;
}

}  // namespace verdane::graph

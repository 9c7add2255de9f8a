// Counted lists of owned objects: `count` slots behind `slots`, each empty (null) or an
// object the list owns and deletes through slot 0 of its table of virtual operations. The
// model lists and the graph's records keep their objects by these rules.
#pragma once

#include "zvqe/ZVQEHeap.h"
#include "zvqe/ZVQEObject.h"

namespace zvqe {

// Deletes the objects held below `count` (a negative count holds nothing) and frees the array.
template <class T>
void DeleteSlots(T**& slots, int count) {
  if (slots == nullptr) return;
  for (int i = 0; i < count; ++i)
    if (slots[i] != nullptr) slots[i]->Delete(kDeleteHeld);
  HeapFree(slots);
  slots = nullptr;
}

// Puts `object` into `slot`: the object the slot held is deleted, unless it is the one being
// stored.
template <class T>
void ReplaceSlot(T*& slot, T* object) {
  if (slot == object) return;
  if (slot != nullptr) slot->Delete(kDeleteHeld);
  slot = object;
}

}  // namespace zvqe

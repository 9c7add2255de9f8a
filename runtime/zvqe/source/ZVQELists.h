// The counted arrays of a model: slot arrays of owned objects and value arrays of
// doubles. Every model list (parameters, sub-models, algebraic state variables...)
// follows the same rules; only its texts differ.
#pragma once

#include "zvqe/ZVQEHeap.h"
#include "zvqe/ZVQEObject.h"
#include "zvqe/ZVQEOwnedSlots.h"

namespace zvqe {

// The messages of one list.
struct ListTexts {
  const char* no_space;       // its array cannot be allocated
  const char* missing;        // its array is null
  const char* invalid_index;  // index < 0 or index >= count
};

// Where a list operation reports from: the reporting model, the list's texts, the
// method's function text, and the calling statement's module and line.
struct ListSite {
  const ZVQEObjectClass* reporter;
  const ListTexts& texts;
  const char* function;
  const char* file;
  int line;

  void Report(const char* message) const {
    ZVQEReportMessage(reporter, kError, message, function, file, line);
  }
};

#define ZVQE_LIST_SITE(texts, function) \
  ::zvqe::ListSite { this, (texts), (function), __FILE__, __LINE__ }

// Discards the held objects and makes n empty slots. The count keeps n even when the
// array cannot be allocated (a negative n never can).
template <class T>
void ResizeSlots(T**& slots, int& count, int n, const ListSite& site) {
  DeleteSlots(slots, count);
  count = n;
  slots = static_cast<T**>(HeapAllocateArray(n, sizeof(T*)));
  if (slots == nullptr) return site.Report(site.texts.no_space);
  for (int i = 0; i < n; ++i) slots[i] = nullptr;
}

template <class T>
bool CheckSlot(T** slots, int count, int index, const ListSite& site) {
  if (slots == nullptr) {
    site.Report(site.texts.missing);
    return false;
  }
  if (index < 0 || index >= count) {
    site.Report(site.texts.invalid_index);
    return false;
  }
  return true;
}

// Stores an object at index; the owner becomes its owner and parent. The object the slot
// held is deleted, unless it is the one being stored. A null object empties the slot.
template <class T>
void StoreSlot(T** slots, int count, int index, T* object, ZVQEObjectClass* owner,
               const ListSite& site) {
  if (!CheckSlot(slots, count, index, site)) return;
  ReplaceSlot(slots[index], object);
  if (object != nullptr) object->set_parent(owner);
}

template <class T>
T* FetchSlot(T** slots, int count, int index, const ListSite& site) {
  return CheckSlot(slots, count, index, site) ? slots[index] : nullptr;
}

// The held objects of a list, for walking it: a missing array holds nothing.
template <class T>
int HeldCount(T** slots, int count) {
  return slots != nullptr && count > 0 ? count : 0;
}

// Replaces a value array by n doubles of +0.0. The count keeps n even when the array
// cannot be allocated; returns false then, without reporting.
inline bool AllocateValues(double*& values, int n) {
  values = static_cast<double*>(HeapAllocateArray(n, sizeof(double)));
  if (values == nullptr) return false;
  for (int i = 0; i < n; ++i) values[i] = 0.0;
  return true;
}

inline void ResizeValues(double*& values, int& count, int n, const ListSite& site) {
  HeapFree(values);
  count = n;
  if (!AllocateValues(values, n)) site.Report(site.texts.no_space);
}

// Resets every quantity of a list; empty slots and a missing array hold nothing to reset.
template <class T>
void ResetAll(T** quantities, int count) {
  for (int i = 0; i < HeldCount(quantities, count); ++i)
    if (quantities[i] != nullptr) quantities[i]->Reset();
}

// Links quantity i of a list to slot i of the owner's value array of that kind.
template <class Owner, class T>
void LinkAll(Owner* owner, T** quantities, int count, int value_kind) {
  for (int i = 0; i < HeldCount(quantities, count); ++i)
    if (quantities[i] != nullptr) quantities[i]->LinkValue(owner, value_kind, i);
}

}  // namespace zvqe

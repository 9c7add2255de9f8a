/*
 * Provides the base record's owned texts, counted heap allocation, dotted full names and message
 * reporting. Text fields are replaced through ZVQEReplaceText, and reports go through
 * ZVQEReportMessage, which builds the object's full name by walking parent links and hands it,
 * with the message, to the one registered callback.
 */
#include "zvqe/ZVQEObject.h"

#include <cstring>
#include <new>

#include "zvqe/ZVQEHeap.h"

namespace {

MessageCallback g_callback = nullptr;

}  // namespace

ZVQEObjectClass::~ZVQEObjectClass() {
  zvqe::HeapFree(name);
  zvqe::HeapFree(description);
}

void ZVQEObjectClass::Delete(unsigned flags) { ZVQEDestroy(this, flags); }

// Objects come from the counted heap, so an injected or real failure throws bad_alloc from new
// instead of returning null.
void* ZVQEObjectClass::operator new(std::size_t size) {
  void* storage = zvqe::HeapAllocate(size);
  if (storage == nullptr) throw std::bad_alloc();
  return storage;
}

void ZVQEObjectClass::operator delete(void* storage) noexcept { zvqe::HeapFree(storage); }

bool ZVQEReplaceText(char*& field, const char* text) {
  // The copy is made before the old text is freed, so a field may be replaced by its own current
  // text.
  char* copy = nullptr;
  if (text != nullptr) copy = zvqe::HeapCopy(text);
  zvqe::HeapFree(field);
  field = copy;
  return text == nullptr || copy != nullptr;
}

void ZVQEObjectClass::set_name(const char* text) {
  if (!ZVQEReplaceText(name, text))
    ZVQE_REPORT(this, zvqe::kError, "Cannot allocate space for name.",
                "ZVQEObjectClass :: set_name");
}

void ZVQEObjectClass::set_description(const char* text) {
  if (!ZVQEReplaceText(description, text))
    ZVQE_REPORT(this, zvqe::kError, "Cannot allocate space for description.",
                "ZVQEObjectClass :: set_description");
}

// Returns a fresh heap string that the caller frees. Example: a root named "plant", a child "pump"
// and a grandchild with no name give "plant.pump." for the grandchild, because the empty name
// still adds its dot.
char* ZVQEObjectClass::GetFullName() const {
  const char* own = name != nullptr ? name : "";
  if (parent == nullptr) return zvqe::HeapCopy(own);
  // One buffer travels down the chain: the topmost ancestor's copy, enlarged once per level.
  char* full = parent->GetFullName();
  if (full == nullptr) return nullptr;
  const std::size_t head = std::strlen(full);
  const std::size_t tail = std::strlen(own);
  char* grown = static_cast<char*>(zvqe::HeapReallocate(full, head + 1 + tail + 1));
  // A failed realloc leaves the old block allocated, so it is freed here before returning null.
  if (grown == nullptr) {
    zvqe::HeapFree(full);
    return nullptr;
  }
  grown[head] = '.';
  std::memcpy(grown + head + 1, own, tail + 1);
  return grown;
}

void ZVQERegisterMessageCallback(MessageCallback callback) { g_callback = callback; }

void ZVQEReportMessage(const ZVQEObjectClass* object, int level, const char* message,
                       const char* function, const char* file, int line) {
  if (object == nullptr || g_callback == nullptr) return;
  char* built = object->GetFullName();
  // The host receives a separate copy; a name that cannot be built arrives as null.
  char* copy = built != nullptr ? zvqe::HeapCopy(built) : nullptr;
  zvqe::HeapFree(built);
  g_callback(level, message, function, file, line, copy);
}

// Runtime objects, their type codes, and the channel through which the runtime
// reports errors and warnings to the host.
#pragma once

#include <cstddef>

// The host's message function is called with the callee-pops convention on 32-bit x86
// and with the platform's only convention elsewhere.
#if defined(__i386__)
#define ZVQE_CALLBACK __attribute__((stdcall))
#else
#define ZVQE_CALLBACK
#endif

// level (3 error, 2 bound warning), message, function ("Class :: method"), source file,
// line, and a heap copy of the reporting object's full name, which the host owns.
using MessageCallback = void(ZVQE_CALLBACK*)(int level, const char* message, const char* function,
                                             const char* file, int line, char* full_name);

namespace zvqe {

// Object type codes, held in ZVQEObjectClass::type. Codes 2 to 7 double as the value
// kinds of ZVQEQuantityClass::LinkValue.
enum Type : int {
  kObjectType = 0,
  kQuantityType = 1,
  kParamType = 2,
  kIndepVarType = 3,
  kInputVarType = 4,
  kOutputVarType = 5,
  kAlgStateVarType = 6,
  kDerStateVarType = 7,
  kModelType = 9,
  kAlgModelType = 10,
  kDAEModelType = 11,
  kEmptyResetType = 12,  // no class: a sub-model whose reset does nothing
};

enum Level : int { kWarning = 2, kError = 3 };

// Bit 0 of the deleting destructor's flags: release the storage after destruction.
inline constexpr unsigned kReleaseStorage = 1;
// What the runtime passes whenever it deletes an object that it holds.
inline constexpr unsigned kDeleteHeld = 3;

}  // namespace zvqe

// Base of every model and quantity. The host reads this record in memory: the field
// order is fixed, and slot 0 of the table of virtual operations is the deleting
// destructor. There is deliberately no C++ virtual destructor, which would take two
// slots: a class releases its object through Delete, and its C++ destructor destroys
// the object's own part before the bases destroy theirs.
class ZVQEObjectClass {
 public:
  ZVQEObjectClass() = default;
  ~ZVQEObjectClass();
  ZVQEObjectClass(const ZVQEObjectClass&) = delete;
  ZVQEObjectClass& operator=(const ZVQEObjectClass&) = delete;

  // Slot 0: destroys the object; releases its storage when bit 0 of flags is set.
  virtual void Delete(unsigned flags);

  // Every runtime object lives on the C heap; an allocation that fails throws std::bad_alloc.
  static void* operator new(std::size_t size);
  static void operator delete(void* storage) noexcept;

  void set_type(int code) { type = code; }
  int GetType() const { return type; }
  // Copy the text (null clears the field); a failed copy reports and leaves the field null.
  void set_name(const char* text);
  void set_description(const char* text);
  void set_parent(ZVQEObjectClass* new_parent) { parent = new_parent; }

  // The dotted full name in a fresh C-heap buffer owned by the caller: the parent's full
  // name, ".", and the own name (a missing name shows as an empty component). Null when
  // the buffer cannot be allocated.
  char* GetFullName() const;

  int type = zvqe::kObjectType;
  char* name = nullptr;
  char* description = nullptr;
  ZVQEObjectClass* parent = nullptr;  // not owned
};

// Ends the object's lifetime through the C++ destructor chain, then releases the storage
// when the flags ask for it. Every class's Delete is this, for its own type. The call names
// T's destructor: none is virtual, and T is the object's own class.
template <class T>
void ZVQEDestroy(T* object, unsigned flags) noexcept {
  object->T::~T();
  if ((flags & zvqe::kReleaseStorage) != 0) T::operator delete(object);
}

// Registers the host's message function (null is accepted; reports are then dropped).
void ZVQERegisterMessageCallback(MessageCallback callback);

// Hands a report to the host: builds the object's full name, copies it, and calls the
// registered callback. A report for a null object, or without a callback, is dropped.
void ZVQEReportMessage(const ZVQEObjectClass* object, int level, const char* message,
                       const char* function, const char* file, int line);

// Reports from the calling statement's module and line.
#define ZVQE_REPORT(object, level, message, function) \
  ZVQEReportMessage((object), (level), (message), (function), __FILE__, __LINE__)

// Replaces an owned text with a copy of `text` (null clears it). The copy is made before
// the old text is freed, so passing the field's own text is safe. Returns false when the
// copy could not be made; the field is then null.
bool ZVQEReplaceText(char*& field, const char* text);

// Quantities: named values with unit, bounds, default and previous value, group and
// hidden flag. A quantity holds no value of its own but a link to one slot of a value
// array that a model owns.
#pragma once

#include <cfloat>

#include "zvqe/ZVQEObject.h"

class ZVQEModelClass;

class ZVQEQuantityClass : public ZVQEObjectClass {
 public:
  ZVQEQuantityClass();
  ~ZVQEQuantityClass();
  void Delete(unsigned flags) override;

  // Copy the text (null clears the field); a failed copy reports and leaves it null.
  void set_unit(const char* text);
  void set_group(const char* text);
  void SetDisplayUnit(const char* text);

  void set_lower_bound(double value) { lower_bound = value; }
  void set_upper_bound(double value) { upper_bound = value; }
  void set_default_value(double value) { default_value = value; }
  void set_previous_value(double value) { previous_value = value; }
  void set_value_link(double* slot) { value_link = slot; }
  void set_hidden(bool flag) { hidden = flag; }
  void set_lower_bound_exceeded(bool flag) { lower_bound_exceeded = flag; }
  void set_upper_bound_exceeded(bool flag) { upper_bound_exceeded = flag; }

  double GetLowerBound() const { return lower_bound; }
  double GetUpperBound() const { return upper_bound; }
  double GetDefaultValue() const { return default_value; }
  double GetPreviousValue() const { return previous_value; }
  bool GetLowerBoundExceeded() const { return lower_bound_exceeded; }
  bool GetUpperBoundExceeded() const { return upper_bound_exceeded; }

  // Links the quantity to slot `index` of the owner's value array of kind `value_kind`
  // (the type codes 2 to 7), then writes the default value there through SetValue.
  void LinkValue(ZVQEModelClass* owner, int value_kind, int index);
  // Writes the value into the linked slot; the slot's former content becomes the previous
  // value. Bounds are warning limits: leaving one is reported once per excursion.
  void SetValue(double value);
  // SetValue with the default value; then the previous value is the default value.
  void Reset();

  char* unit = nullptr;
  double lower_bound = -DBL_MAX;
  double upper_bound = DBL_MAX;
  double default_value = 0.0;
  double previous_value = 0.0;
  double* value_link = nullptr;          // not owned
  unsigned char reserved_flags[3] = {};  // the host's
  bool hidden = false;
  bool lower_bound_exceeded = false;
  bool upper_bound_exceeded = false;
  char* display_unit = nullptr;
  char* group = nullptr;
  unsigned char reserved_for_host[44];  // never touched by the library

 protected:
  // The kinds' constructor steps after the type code: texts, bounds, default, and the
  // display unit as a second copy of the unit.
  void Declare(const char* name, const char* unit, double default_value, double lower_bound,
               double upper_bound, const char* description);
};

// A plain quantity kind: the quantity record with the kind's type code and its own table.
template <int kCode>
class ZVQEQuantityKind : public ZVQEQuantityClass {
 public:
  ZVQEQuantityKind(const char* name, const char* unit, double default_value, double lower_bound,
                   double upper_bound, const char* description) {
    set_type(kCode);
    Declare(name, unit, default_value, lower_bound, upper_bound, description);
  }
  void Delete(unsigned flags) override { ZVQEDestroy(this, flags); }
  void set_group(const char* text) { ZVQEQuantityClass::set_group(text); }
};

using ZVQEParamClass = ZVQEQuantityKind<zvqe::kParamType>;
using ZVQEIndepVarClass = ZVQEQuantityKind<zvqe::kIndepVarType>;
using ZVQEInputVarClass = ZVQEQuantityKind<zvqe::kInputVarType>;
using ZVQEOutputVarClass = ZVQEQuantityKind<zvqe::kOutputVarType>;
using ZVQEAlgStateVarClass = ZVQEQuantityKind<zvqe::kAlgStateVarType>;

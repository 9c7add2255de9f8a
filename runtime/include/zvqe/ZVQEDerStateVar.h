// The derived state variable: a quantity with two more links, to its slots among the
// owner's initial values and derivatives, at the same index as its value.
#pragma once

#include "zvqe/ZVQEQuantity.h"

class ZVQEDAEModelClass;

class ZVQEDerStateVarClass : public ZVQEQuantityClass {
 public:
  ZVQEDerStateVarClass(const char* name, const char* unit, double default_value, double lower_bound,
                       double upper_bound, const char* description);
  void Delete(unsigned flags) override;
  void set_group(const char* text) { ZVQEQuantityClass::set_group(text); }

  // Link to slot `index` of the owner's initial values or derivatives and write 0 there.
  void LinkInitialValue(ZVQEDAEModelClass* owner, int index);
  void LinkDerivative(ZVQEDAEModelClass* owner, int index);
  void SetInitialValue(double value);
  // Writes the derivative when it is linked; otherwise does nothing.
  void SetDerivative(double value);
  void set_initial_value_link(double* slot) { initial_value_link = slot; }
  void set_derivative_link(double* slot) { derivative_link = slot; }

  // Initial value := default, derivative := 0, then the quantity's reset.
  void Reset();

  double* initial_value_link = nullptr;  // not owned
  double* derivative_link = nullptr;     // not owned
};

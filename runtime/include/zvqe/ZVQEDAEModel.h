// The differential-algebraic model: an algebraic model with derived state variables and
// three parallel arrays of one count for their values, initial values and derivatives.
// The plant and every unit model derive from it.
#pragma once

#include "zvqe/ZVQEAlgModel.h"
#include "zvqe/ZVQEDerStateVar.h"

class ZVQEDAEModelClass : public ZVQEAlgModelClass {
 public:
  ZVQEDAEModelClass();
  ~ZVQEDAEModelClass();
  void Delete(unsigned flags) override;

  void set_no_der_state_vars(int n);
  void set_der_state_var(int index, ZVQEDerStateVarClass* der_state_var);
  ZVQEDerStateVarClass* GetDerStateVar(int index);
  void set_no_der_state_var_values(int n);
  int get_no_der_state_var_values() const { return no_der_state_var_values; }

  // ZVQEModelClass::Reset, the algebraic and then the derived state variables, then
  // EvaluateAtReset once.
  void Reset();
  // The reset of a sub-model of type code 12: nothing.
  void EmptyReset() {}
  // ZVQEAlgModelClass::LinkValues, then each derived state variable's value, initial value
  // and derivative at its own index.
  void LinkValues();

  int no_der_state_vars = 0;
  ZVQEDerStateVarClass** der_state_vars = nullptr;
  int no_der_state_var_values = 0;
  double* der_state_var_values = nullptr;
  double* initial_values = nullptr;
  double* derivatives = nullptr;
};

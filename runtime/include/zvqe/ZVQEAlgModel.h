// The algebraic model: a model with algebraic state variables and the three evaluation
// operations that the plant implements.
#pragma once

#include "zvqe/ZVQEModel.h"

class ZVQEAlgModelClass : public ZVQEModelClass {
 public:
  ZVQEAlgModelClass();
  ~ZVQEAlgModelClass();
  void Delete(unsigned flags) override;

  // Slot 2: run by the reset as its last step; computes what is derived at reset.
  virtual void EvaluateAtReset() = 0;
  // Slot 3: for the host; evaluates the model's equations.
  virtual void EvaluateEquations() = 0;
  // Slot 4: for the host.
  virtual void AlgModelHook() = 0;

  void set_no_alg_state_vars(int n);
  void set_alg_state_var(int index, ZVQEAlgStateVarClass* alg_state_var);
  ZVQEAlgStateVarClass* GetAlgStateVar(int index);
  void set_no_alg_state_var_values(int n);
  int get_no_alg_state_vars() const { return no_alg_state_vars; }
  int get_no_alg_state_var_values() const { return no_alg_state_var_values; }

  // ZVQEModelClass::Reset, the algebraic state variables, then EvaluateAtReset.
  void Reset();
  // ZVQEModelClass::LinkValues, then the algebraic state variables.
  void LinkValues();

  int no_alg_state_vars = 0;
  ZVQEAlgStateVarClass** alg_state_vars = nullptr;
  int no_alg_state_var_values = 0;
  double* alg_state_var_values = nullptr;
};

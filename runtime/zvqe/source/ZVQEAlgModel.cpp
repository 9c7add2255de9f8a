/*
 * Extends the base model with a list of algebraic state variables and a separate array of their
 * values, both handled by the shared list helpers with this class's own messages. Reset resets the
 * base model's lists, then the algebraic state variables, and then calls EvaluateAtReset.
 * LinkValues links the base quantities first, then points algebraic state variable i at slot i of
 * alg_state_var_values.
 */
#include "zvqe/ZVQEAlgModel.h"

#include "ZVQELists.h"

namespace {

constexpr zvqe::ListTexts kAlgStateVars{"Cannot allocate space for algebraic state variables.",
                                        "No algebraic state variables.",
                                        "Invalid algebraic state variable index."};
constexpr zvqe::ListTexts kAlgStateVarValues{
    "Cannot allocate space for algebraic state variable values.", nullptr, nullptr};

}  // namespace

ZVQEAlgModelClass::ZVQEAlgModelClass() { set_type(zvqe::kAlgModelType); }

// The held algebraic state variables are discarded together with their slot array, while the value
// array is a plain heap block freed directly.
ZVQEAlgModelClass::~ZVQEAlgModelClass() {
  zvqe::DeleteSlots(alg_state_vars, no_alg_state_vars);
  zvqe::HeapFree(alg_state_var_values);
}

void ZVQEAlgModelClass::Delete(unsigned flags) { ZVQEDestroy(this, flags); }

void ZVQEAlgModelClass::set_no_alg_state_vars(int n) {
  zvqe::ResizeSlots(alg_state_vars, no_alg_state_vars, n,
                    ZVQE_LIST_SITE(kAlgStateVars, "ZVQEAlgModelClass :: set_no_alg_state_vars"));
}

void ZVQEAlgModelClass::set_alg_state_var(int index, ZVQEAlgStateVarClass* alg_state_var) {
  zvqe::StoreSlot(alg_state_vars, no_alg_state_vars, index, alg_state_var, this,
                  ZVQE_LIST_SITE(kAlgStateVars, "ZVQEAlgModelClass :: set_alg_state_var"));
}

ZVQEAlgStateVarClass* ZVQEAlgModelClass::GetAlgStateVar(int index) {
  return zvqe::FetchSlot(alg_state_vars, no_alg_state_vars, index,
                         ZVQE_LIST_SITE(kAlgStateVars, "ZVQEAlgModelClass :: GetAlgStateVar"));
}

// Resizing replaces the array with zeros and leaves quantities linked to the old one pointing at
// freed memory, so LinkValues must run again after it.
void ZVQEAlgModelClass::set_no_alg_state_var_values(int n) {
  zvqe::ResizeValues(
      alg_state_var_values, no_alg_state_var_values, n,
      ZVQE_LIST_SITE(kAlgStateVarValues, "ZVQEAlgModelClass :: set_no_alg_state_var_values"));
}

void ZVQEAlgModelClass::Reset() {
  ZVQEModelClass::Reset();
  zvqe::ResetAll(alg_state_vars, no_alg_state_vars);
  EvaluateAtReset();
}

void ZVQEAlgModelClass::LinkValues() {
  ZVQEModelClass::LinkValues();
  zvqe::LinkAll(this, alg_state_vars, no_alg_state_vars, zvqe::kAlgStateVarType);
}

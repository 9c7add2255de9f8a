/*
 * Extends the algebraic model with derived state variables, whose numbers sit in three parallel
 * arrays sharing one count: current values, initial values and derivatives. The slot list uses the
 * shared list helpers, while the three value arrays are freed and made together, and any that
 * fails is left null so that linking later skips it. Reset runs the base model's reset, then the
 * algebraic and derived state variables, then EvaluateAtReset once. LinkValues first links
 * everything the algebraic model holds, then each derived state variable to slot i of all three
 * arrays.
 */
#include "ZVQELists.h"
#include "zvqe/ZVQEDAEModel.h"

namespace {

constexpr zvqe::ListTexts kDerStateVars{"Cannot allocate space for derived state variables.",
                                        "No derived state variables.",
                                        "Invalid derived state variable index."};

}  // namespace

ZVQEDAEModelClass::ZVQEDAEModelClass() { set_type(zvqe::kDAEModelType); }

ZVQEDAEModelClass::~ZVQEDAEModelClass() {
  zvqe::DeleteSlots(der_state_vars, no_der_state_vars);
  zvqe::HeapFree(der_state_var_values);
  zvqe::HeapFree(initial_values);
  zvqe::HeapFree(derivatives);
}

void ZVQEDAEModelClass::Delete(unsigned flags) { ZVQEDestroy(this, flags); }

void ZVQEDAEModelClass::set_no_der_state_vars(int n) {
  zvqe::ResizeSlots(der_state_vars, no_der_state_vars, n,
                    ZVQE_LIST_SITE(kDerStateVars, "ZVQEDAEModelClass :: set_no_der_state_vars"));
}

void ZVQEDAEModelClass::set_der_state_var(int index, ZVQEDerStateVarClass* der_state_var) {
  zvqe::StoreSlot(der_state_vars, no_der_state_vars, index, der_state_var, this,
                  ZVQE_LIST_SITE(kDerStateVars, "ZVQEDAEModelClass :: set_der_state_var"));
}

ZVQEDerStateVarClass* ZVQEDAEModelClass::GetDerStateVar(int index) {
  return zvqe::FetchSlot(der_state_vars, no_der_state_vars, index,
                         ZVQE_LIST_SITE(kDerStateVars, "ZVQEDAEModelClass :: GetDerStateVar"));
}

// The three parallel arrays share one count and are replaced together; each that cannot
// be allocated is reported on its own, and the others are made all the same.
void ZVQEDAEModelClass::set_no_der_state_var_values(int n) {
  // Freeing first means quantities linked to the old arrays hold stale pointers until LinkValues
  // runs again.
  zvqe::HeapFree(der_state_var_values);
  zvqe::HeapFree(initial_values);
  zvqe::HeapFree(derivatives);
  // The count is set before allocating, so it keeps n even when some arrays are null; indexes into
  // those arrays are then accepted, but their links are skipped.
  no_der_state_var_values = n;
  const bool values_made = zvqe::AllocateValues(der_state_var_values, n);
  const bool initial_made = zvqe::AllocateValues(initial_values, n);
  const bool derivatives_made = zvqe::AllocateValues(derivatives, n);
  const char* function = "ZVQEDAEModelClass :: set_no_der_state_var_values";
  if (!values_made)
    ZVQE_REPORT(this, zvqe::kError, "Cannot allocate space for derived state variable values.",
                function);
  if (!initial_made)
    ZVQE_REPORT(this, zvqe::kError, "Cannot allocate space for initial values.", function);
  if (!derivatives_made)
    ZVQE_REPORT(this, zvqe::kError, "Cannot allocate space for derivatives.", function);
}

// Resets its own algebraic state variables rather than through ZVQEAlgModelClass::Reset,
// so that EvaluateAtReset runs once, after the derived state variables.
void ZVQEDAEModelClass::Reset() {
  ZVQEModelClass::Reset();
  zvqe::ResetAll(alg_state_vars, no_alg_state_vars);
  zvqe::ResetAll(der_state_vars, no_der_state_vars);
  EvaluateAtReset();
}

void ZVQEDAEModelClass::LinkValues() {
  ZVQEAlgModelClass::LinkValues();
  // Index i serves all three arrays, so set_no_der_state_var_values must have made at least as
  // many slots as there are derived state variables, or each of the three links reports an invalid
  // index.
  for (int i = 0; i < zvqe::HeldCount(der_state_vars, no_der_state_vars); ++i) {
    ZVQEDerStateVarClass* state = der_state_vars[i];
    if (state == nullptr) continue;
    state->LinkValue(this, zvqe::kDerStateVarType, i);
    state->LinkInitialValue(this, i);
    state->LinkDerivative(this, i);
  }
}

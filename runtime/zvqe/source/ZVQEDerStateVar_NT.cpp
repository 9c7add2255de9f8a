/*
 * A derived state variable is a quantity with two extra links, into its DAE owner's initial-value
 * and derivative arrays at the same index as its value. Linking checks the index against the
 * owner's shared value count, skips an array left null, and zeroes the linked slot. Reset writes
 * the default as the initial value, zeroes the derivative, then resets the value itself.
 */
#include "zvqe/ZVQEDAEModel.h"
#include "zvqe/ZVQEDerStateVar.h"

ZVQEDerStateVarClass::ZVQEDerStateVarClass(const char* name_text, const char* unit_text,
                                           double default_v, double lower, double upper,
                                           const char* description_text) {
  set_type(zvqe::kDerStateVarType);
  Declare(name_text, unit_text, default_v, lower, upper, description_text);
}

void ZVQEDerStateVarClass::Delete(unsigned flags) { ZVQEDestroy(this, flags); }

// Both extra links are checked against the one count of the owner's three parallel arrays.
void ZVQEDerStateVarClass::LinkInitialValue(ZVQEDAEModelClass* owner, int index) {
  if (index < 0 || index >= owner->get_no_der_state_var_values())
    return ZVQE_REPORT(this, zvqe::kError, "Invalid initial value index.",
                       "ZVQEDerStateVarClass :: LinkInitialValue");
  if (owner->initial_values == nullptr) return;  // left missing by a failed allocation
  set_initial_value_link(&owner->initial_values[index]);
  SetInitialValue(0.0);
}

void ZVQEDerStateVarClass::LinkDerivative(ZVQEDAEModelClass* owner, int index) {
  if (index < 0 || index >= owner->get_no_der_state_var_values())
    return ZVQE_REPORT(this, zvqe::kError, "Invalid derivative index.",
                       "ZVQEDerStateVarClass :: LinkDerivative");
  if (owner->derivatives == nullptr) return;
  set_derivative_link(&owner->derivatives[index]);
  SetDerivative(0.0);
}

void ZVQEDerStateVarClass::SetInitialValue(double value) {
  if (initial_value_link == nullptr)
    return ZVQE_REPORT(this, zvqe::kError, "Initial value has not been linked.",
                       "ZVQEDerStateVarClass :: SetInitialValue");
  *initial_value_link = value;
}

// Unlike SetInitialValue, an unlinked derivative is skipped without a report, so Reset and linking
// stay quiet when the derivatives array is missing.
void ZVQEDerStateVarClass::SetDerivative(double value) {
  if (derivative_link != nullptr) *derivative_link = value;
}

void ZVQEDerStateVarClass::Reset() {
  SetInitialValue(GetDefaultValue());
  SetDerivative(0.0);
  ZVQEQuantityClass::Reset();
}

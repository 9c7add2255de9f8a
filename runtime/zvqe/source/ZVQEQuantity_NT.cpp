/*
 * A quantity holds bounds and a default, plus a pointer to one slot of its owner's value arrays in
 * place of a value of its own. LinkValue picks the array from the value kind, checks the owner's
 * type and the index, then points the quantity at that slot and writes the default into it; until
 * then SetValue reports and does nothing. SetValue records the previous value, writes the new one
 * and raises one warning per excursion past a bound. Reset puts both value and previous value back
 * to the default.
 */
#include "zvqe/ZVQEDAEModel.h"
#include "zvqe/ZVQEHeap.h"
#include "zvqe/ZVQEQuantity.h"

ZVQEQuantityClass::ZVQEQuantityClass() { set_type(zvqe::kQuantityType); }

ZVQEQuantityClass::~ZVQEQuantityClass() {
  zvqe::HeapFree(unit);
  zvqe::HeapFree(display_unit);
  zvqe::HeapFree(group);
}

void ZVQEQuantityClass::Delete(unsigned flags) { ZVQEDestroy(this, flags); }

void ZVQEQuantityClass::set_unit(const char* text) {
  if (!ZVQEReplaceText(unit, text))
    ZVQE_REPORT(this, zvqe::kError, "Cannot allocate space for unit.",
                "ZVQEQuantityClass :: set_unit");
}

void ZVQEQuantityClass::set_group(const char* text) {
  if (!ZVQEReplaceText(group, text))
    ZVQE_REPORT(this, zvqe::kError, "Cannot allocate space for group.",
                "ZVQEQuantityClass :: set_group");
}

void ZVQEQuantityClass::SetDisplayUnit(const char* text) {
  if (!ZVQEReplaceText(display_unit, text))
    ZVQE_REPORT(this, zvqe::kError, "Cannot allocate space for display_unit.",
                "ZVQEQuantityClass :: SetDisplayUnit");
}

void ZVQEQuantityClass::Declare(const char* name_text, const char* unit_text, double default_v,
                                double lower, double upper, const char* description_text) {
  set_name(name_text);
  set_description(description_text);
  set_unit(unit_text);
  set_lower_bound(lower);
  set_upper_bound(upper);
  set_default_value(default_v);
  // The display unit starts as a copy of the unit.
  SetDisplayUnit(unit_text);
}

namespace {

// The owner's value array that a value kind selects, with the message for a bad index.
struct ValueArray {
  int count;
  double* values;
  const char* invalid_index;
};

}  // namespace

void ZVQEQuantityClass::LinkValue(ZVQEModelClass* owner, int value_kind, int index) {
  const char* function = "ZVQEQuantityClass :: LinkValue";
  const int owner_type = owner->GetType();
  // A DAE model counts as algebraic because it extends the algebraic model, so algebraic state
  // variables may link into either.
  const bool algebraic_owner =
      owner_type == zvqe::kAlgModelType || owner_type == zvqe::kDAEModelType;
  ValueArray array{};
  switch (value_kind) {
    case zvqe::kParamType:
      array = {owner->get_no_param_values(), owner->param_values, "Invalid parameter value index."};
      break;
    case zvqe::kIndepVarType:
      array = {owner->get_no_indep_var_values(), owner->indep_var_values,
               "Invalid independent variable value index."};
      break;
    case zvqe::kInputVarType:
      array = {owner->get_no_input_var_values(), owner->input_var_values,
               "Invalid input variable value index."};
      break;
    case zvqe::kOutputVarType:
      array = {owner->get_no_output_var_values(), owner->output_var_values,
               "Invalid output variable value index."};
      break;
    case zvqe::kAlgStateVarType: {
      if (!algebraic_owner) return ZVQE_REPORT(this, zvqe::kError, "Invalid model type.", function);
      auto* alg_owner = static_cast<ZVQEAlgModelClass*>(owner);
      array = {alg_owner->get_no_alg_state_var_values(), alg_owner->alg_state_var_values,
               "Invalid algebraic state variable value index."};
      break;
    }
    case zvqe::kDerStateVarType: {
      if (owner_type != zvqe::kDAEModelType)
        return ZVQE_REPORT(this, zvqe::kError, "Invalid model type.", function);
      auto* dae_owner = static_cast<ZVQEDAEModelClass*>(owner);
      array = {dae_owner->get_no_der_state_var_values(), dae_owner->der_state_var_values,
               "Invalid derived state variable value index."};
      break;
    }
    default: return ZVQE_REPORT(this, zvqe::kError, "Invalid object type", function);
  }
  // The count is checked before the array, so a count kept after a failed allocation passes here
  // and the quantity is quietly left unlinked below.
  if (index < 0 || index >= array.count)
    return ZVQE_REPORT(this, zvqe::kError, array.invalid_index, function);
  if (array.values == nullptr) return;  // left missing by a failed allocation
  set_value_link(&array.values[index]);
  // Writing the default through SetValue also records the slot's old content, 0.0 after a fresh
  // allocation, as the previous value and updates both bound flags.
  SetValue(GetDefaultValue());
}

void ZVQEQuantityClass::SetValue(double value) {
  const char* function = "ZVQEQuantityClass :: SetValue";
  if (value_link == nullptr)
    return ZVQE_REPORT(this, zvqe::kError, "Quantity has not been linked.", function);
  set_previous_value(*value_link);
  // The value stands before any check: a host reading the quantity from its callback sees
  // the new value with the flag still clear.
  *value_link = value;
  if (value < lower_bound) {
    // Example with lower bound 0: SetValue(-1) warns and sets the flag, SetValue(-2) stays silent,
    // SetValue(3) clears it, and a later SetValue(-1) warns again.
    if (!GetLowerBoundExceeded()) {
      ZVQE_REPORT(this, zvqe::kWarning, "Value exceeds lowerbound.", function);
      set_lower_bound_exceeded(true);
    }
  } else {
    set_lower_bound_exceeded(false);  // also when unordered: a NaN is not below
  }
  if (value <= upper_bound) {
    set_upper_bound_exceeded(false);
  } else if (!GetUpperBoundExceeded()) {  // above, or a NaN
    ZVQE_REPORT(this, zvqe::kWarning, "Value exceeds upperbound.", function);
    set_upper_bound_exceeded(true);
  }
}

void ZVQEQuantityClass::Reset() {
  // SetValue stores the old slot content as the previous value, so it is overwritten afterwards to
  // leave both equal to the default.
  SetValue(default_value);
  set_previous_value(default_value);
}

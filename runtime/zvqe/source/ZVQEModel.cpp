/*
 * Implements the base model: six counted slot lists of owned objects (parameters, independent,
 * input and output variables, sub-models and solve-sets) and four arrays of doubles holding the
 * values of the first four kinds. Each setter and getter passes its list, its count and a site
 * naming its own messages and function to the shared list helpers, which report through this
 * model. A list's count must be set before objects are stored in it, and the matching value array
 * must be sized before LinkValues points quantity i at slot i. Reset walks the quantities, then
 * the sub-models by type code, then the solve-sets.
 */
#include "zvqe/ZVQEModel.h"

#include "ZVQELists.h"
#include "zvqe/ZVQEDAEModel.h"

namespace {

using zvqe::ListTexts;

constexpr ListTexts kParams{"Cannot allocate space for parameters.", "No parameters.",
                            "Invalid parameter index."};
constexpr ListTexts kIndepVars{"Cannot allocate space for independent variables.",
                               "No independent variables.", "Invalid independent variable index."};
constexpr ListTexts kInputVars{"Cannot allocate space for input variables.", "No input variables.",
                               "Invalid input variable index."};
constexpr ListTexts kOutputVars{"Cannot allocate space for output variables.",
                                "No output variables.", "Invalid output variable index."};
constexpr ListTexts kSubModels{"Cannot allocate space for sub-models.", "No sub-models.",
                               "Invalid sub-model index."};
// GetSubModel names a bad index differently from set_sub_model.
constexpr ListTexts kSubModelLookup{nullptr, "No sub-models.", "Invalid model index."};
// FetchSlot reports only the missing and invalid-index texts, so a null allocation text here is
// never read.
constexpr ListTexts kSolveSets{nullptr, "No solve-sets.", "Invalid solve-set index."};

// Value lists are only resized, and ResizeValues reads only the allocation text, so the other two
// may be null.
constexpr ListTexts kParamValues{"Cannot allocate space for parameter values.", nullptr, nullptr};
constexpr ListTexts kIndepVarValues{"Cannot allocate space for independent variable values.",
                                    nullptr, nullptr};
constexpr ListTexts kInputVarValues{"Cannot allocate space for input variable values.", nullptr,
                                    nullptr};
// The text of the original runtime, "variables" included.
constexpr ListTexts kOutputVarValues{"Cannot allocate space for output variables values.", nullptr,
                                     nullptr};

}  // namespace

// Reset and LinkValue switch on the type code set here, and derived constructors run afterwards
// and overwrite it.
ZVQEModelClass::ZVQEModelClass() { set_type(zvqe::kModelType); }

ZVQEModelClass::~ZVQEModelClass() {
  // Each list's held objects are discarded with its slot array, while the value arrays and the
  // class name are plain heap blocks.
  zvqe::HeapFree(class_name);
  zvqe::DeleteSlots(params, no_params);
  zvqe::DeleteSlots(indep_vars, no_indep_vars);
  zvqe::DeleteSlots(input_vars, no_input_vars);
  zvqe::DeleteSlots(output_vars, no_output_vars);
  zvqe::DeleteSlots(sub_models, no_sub_models);
  zvqe::DeleteSlots(solve_sets, no_solve_sets);
  zvqe::HeapFree(param_values);
  zvqe::HeapFree(indep_var_values);
  zvqe::HeapFree(input_var_values);
  zvqe::HeapFree(output_var_values);
}

void ZVQEModelClass::Delete(unsigned flags) { ZVQEDestroy(this, flags); }

void ZVQEModelClass::set_class_name(const char* text) {
  // A null text clears the class name without a report; only a failed copy is reported, and the
  // old name is gone either way.
  if (!ZVQEReplaceText(class_name, text))
    ZVQE_REPORT(this, zvqe::kError, "Cannot allocate space for class name.",
                "ZVQEModelClass :: set_class_name");
}

void ZVQEModelClass::set_no_params(int n) {
  // Example: set_no_params(3) discards any held parameters and leaves three empty slots, which
  // set_param with indexes 0 to 2 then fills. A failed allocation keeps the count at 3 with a null
  // array, so later calls report No parameters.
  zvqe::ResizeSlots(params, no_params, n,
                    ZVQE_LIST_SITE(kParams, "ZVQEModelClass :: set_no_params"));
}
void ZVQEModelClass::set_no_indep_vars(int n) {
  zvqe::ResizeSlots(indep_vars, no_indep_vars, n,
                    ZVQE_LIST_SITE(kIndepVars, "ZVQEModelClass :: set_no_indep_vars"));
}
void ZVQEModelClass::set_no_input_vars(int n) {
  zvqe::ResizeSlots(input_vars, no_input_vars, n,
                    ZVQE_LIST_SITE(kInputVars, "ZVQEModelClass :: set_no_input_vars"));
}
void ZVQEModelClass::set_no_output_vars(int n) {
  zvqe::ResizeSlots(output_vars, no_output_vars, n,
                    ZVQE_LIST_SITE(kOutputVars, "ZVQEModelClass :: set_no_output_vars"));
}
void ZVQEModelClass::set_no_sub_models(int n) {
  zvqe::ResizeSlots(sub_models, no_sub_models, n,
                    ZVQE_LIST_SITE(kSubModels, "ZVQEModelClass :: set_no_sub_models"));
}

void ZVQEModelClass::set_param(int index, ZVQEParamClass* param) {
  // The stored parameter becomes owned by this model and gets it as parent, so its full name in
  // reports is prefixed by the model's.
  zvqe::StoreSlot(params, no_params, index, param, this,
                  ZVQE_LIST_SITE(kParams, "ZVQEModelClass :: set_param"));
}
void ZVQEModelClass::set_indep_var(int index, ZVQEIndepVarClass* indep_var) {
  zvqe::StoreSlot(indep_vars, no_indep_vars, index, indep_var, this,
                  ZVQE_LIST_SITE(kIndepVars, "ZVQEModelClass :: set_indep_var"));
}
void ZVQEModelClass::set_input_var(int index, ZVQEInputVarClass* input_var) {
  zvqe::StoreSlot(input_vars, no_input_vars, index, input_var, this,
                  ZVQE_LIST_SITE(kInputVars, "ZVQEModelClass :: set_input_var"));
}
void ZVQEModelClass::set_output_var(int index, ZVQEOutputVarClass* output_var) {
  zvqe::StoreSlot(output_vars, no_output_vars, index, output_var, this,
                  ZVQE_LIST_SITE(kOutputVars, "ZVQEModelClass :: set_output_var"));
}
void ZVQEModelClass::set_sub_model(int index, ZVQEModelClass* sub_model) {
  zvqe::StoreSlot(sub_models, no_sub_models, index, sub_model, this,
                  ZVQE_LIST_SITE(kSubModels, "ZVQEModelClass :: set_sub_model"));
}

ZVQEParamClass* ZVQEModelClass::GetParam(int index) {
  return zvqe::FetchSlot(params, no_params, index,
                         ZVQE_LIST_SITE(kParams, "ZVQEModelClass :: GetParam"));
}
ZVQEIndepVarClass* ZVQEModelClass::GetIndepVar(int index) {
  return zvqe::FetchSlot(indep_vars, no_indep_vars, index,
                         ZVQE_LIST_SITE(kIndepVars, "ZVQEModelClass :: GetIndepVar"));
}
ZVQEInputVarClass* ZVQEModelClass::GetInputVar(int index) {
  return zvqe::FetchSlot(input_vars, no_input_vars, index,
                         ZVQE_LIST_SITE(kInputVars, "ZVQEModelClass :: GetInputVar"));
}
ZVQEOutputVarClass* ZVQEModelClass::GetOutputVar(int index) {
  return zvqe::FetchSlot(output_vars, no_output_vars, index,
                         ZVQE_LIST_SITE(kOutputVars, "ZVQEModelClass :: GetOutputVar"));
}
ZVQEModelClass* ZVQEModelClass::GetSubModel(int index) {
  return zvqe::FetchSlot(sub_models, no_sub_models, index,
                         ZVQE_LIST_SITE(kSubModelLookup, "ZVQEModelClass :: GetSubModel"));
}
ZVQESolveSetClass* ZVQEModelClass::GetSolveSet(int index) {
  return zvqe::FetchSlot(solve_sets, no_solve_sets, index,
                         ZVQE_LIST_SITE(kSolveSets, "ZVQEModelClass :: GetSolveSet"));
}

// Resizing replaces the array with zeros and leaves quantities linked to the old one dangling, so
// LinkValues must follow.
void ZVQEModelClass::set_no_param_values(int n) {
  zvqe::ResizeValues(param_values, no_param_values, n,
                     ZVQE_LIST_SITE(kParamValues, "ZVQEModelClass :: set_no_param_values"));
}
void ZVQEModelClass::set_no_indep_var_values(int n) {
  zvqe::ResizeValues(indep_var_values, no_indep_var_values, n,
                     ZVQE_LIST_SITE(kIndepVarValues, "ZVQEModelClass :: set_no_indep_var_values"));
}
void ZVQEModelClass::set_no_input_var_values(int n) {
  zvqe::ResizeValues(input_var_values, no_input_var_values, n,
                     ZVQE_LIST_SITE(kInputVarValues, "ZVQEModelClass :: set_no_input_var_values"));
}
void ZVQEModelClass::set_no_output_var_values(int n) {
  zvqe::ResizeValues(
      output_var_values, no_output_var_values, n,
      ZVQE_LIST_SITE(kOutputVarValues, "ZVQEModelClass :: set_no_output_var_values"));
}

// Every list walk uses HeldCount and skips empty slots, so lists that are partly filled or never
// allocated reset without error.
void ZVQEModelClass::Reset() {
  zvqe::ResetAll(params, no_params);
  zvqe::ResetAll(indep_vars, no_indep_vars);
  zvqe::ResetAll(input_vars, no_input_vars);
  zvqe::ResetAll(output_vars, no_output_vars);
  // Sub-models are reset by their type code, not through their tables.
  for (int i = 0; i < zvqe::HeldCount(sub_models, no_sub_models); ++i) {
    ZVQEModelClass* sub_model = sub_models[i];
    if (sub_model == nullptr) continue;
    // Each case calls that class's own Reset non-virtually after a static cast, so the stored type
    // code must match the object's real class. An unknown code is reported against this model, and
    // the loop goes on to the next sub-model.
    switch (sub_model->GetType()) {
      case zvqe::kModelType: sub_model->ZVQEModelClass::Reset(); break;
      case zvqe::kAlgModelType:
        static_cast<ZVQEAlgModelClass*>(sub_model)->ZVQEAlgModelClass::Reset();
        break;
      case zvqe::kDAEModelType:
        static_cast<ZVQEDAEModelClass*>(sub_model)->ZVQEDAEModelClass::Reset();
        break;
      case zvqe::kEmptyResetType: break;  // ZVQEDAEModelClass::EmptyReset: nothing
      default: ZVQE_REPORT(this, zvqe::kError, "Invalid model type.", "ZVQEModelClass :: Reset");
    }
  }
  // Solve-sets come last, after every quantity and sub-model has taken its reset value.
  for (int i = 0; i < zvqe::HeldCount(solve_sets, no_solve_sets); ++i)
    if (solve_sets[i] != nullptr) solve_sets[i]->Reset();
}

void ZVQEModelClass::LinkValues() {
  // Only the four base kinds are linked here; the algebraic and DAE models link their own state
  // variables after calling this.
  zvqe::LinkAll(this, params, no_params, zvqe::kParamType);
  zvqe::LinkAll(this, indep_vars, no_indep_vars, zvqe::kIndepVarType);
  zvqe::LinkAll(this, input_vars, no_input_vars, zvqe::kInputVarType);
  zvqe::LinkAll(this, output_vars, no_output_vars, zvqe::kOutputVarType);
}

ZVQESolveSetClass::~ZVQESolveSetClass() {
  // A solve-set frees its three buffers here.
  zvqe::HeapFree(first_buffer);
  zvqe::HeapFree(second_buffer);
  zvqe::HeapFree(third_buffer);
}

void ZVQESolveSetClass::Delete(unsigned flags) { ZVQEDestroy(this, flags); }

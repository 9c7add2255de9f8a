// The host reads runtime records in memory with its own copy of the runtime: every field
// stays where the host expects it. On the 32-bit target these are the host's offsets; on
// 64-bit targets the same order with natural alignment.
#include "zvqe/ZVQEDAEModel.h"
#include "zvqe/ZVQELayoutCheck.h"

namespace {

// Offset 0 of every record is the pointer to its table of virtual operations.
ZVQE_AT(ZVQEObjectClass, type, 4, 8);
// Each ZVQE_AT gives a field's offset on the 32-bit target and then on 64-bit targets; each
// ZVQE_SIZE gives the record's size the same way.
ZVQE_AT(ZVQEObjectClass, name, 8, 16);
ZVQE_AT(ZVQEObjectClass, description, 12, 24);
ZVQE_AT(ZVQEObjectClass, parent, 16, 32);
ZVQE_SIZE(ZVQEObjectClass, 20, 40);

// Derived fields start exactly at the base record's size, 20 or 40, so adding a member to
// ZVQEObjectClass would move every record after it.
ZVQE_AT(ZVQEModelClass, class_name, 20, 40);
ZVQE_AT(ZVQEModelClass, no_params, 24, 48);
ZVQE_AT(ZVQEModelClass, no_indep_vars, 28, 52);
ZVQE_AT(ZVQEModelClass, no_input_vars, 32, 56);
ZVQE_AT(ZVQEModelClass, no_output_vars, 36, 60);
ZVQE_AT(ZVQEModelClass, no_sub_models, 40, 64);
ZVQE_AT(ZVQEModelClass, no_solve_sets, 44, 68);
// On 64-bit the six int counts end at 72, which is already 8-aligned, so the pointers follow
// without padding.
ZVQE_AT(ZVQEModelClass, params, 48, 72);
ZVQE_AT(ZVQEModelClass, indep_vars, 52, 80);
ZVQE_AT(ZVQEModelClass, input_vars, 56, 88);
ZVQE_AT(ZVQEModelClass, output_vars, 60, 96);
ZVQE_AT(ZVQEModelClass, sub_models, 64, 104);
ZVQE_AT(ZVQEModelClass, solve_sets, 68, 112);
ZVQE_AT(ZVQEModelClass, no_param_values, 72, 120);
ZVQE_AT(ZVQEModelClass, no_indep_var_values, 76, 124);
ZVQE_AT(ZVQEModelClass, no_input_var_values, 80, 128);
ZVQE_AT(ZVQEModelClass, no_output_var_values, 84, 132);
ZVQE_AT(ZVQEModelClass, param_values, 88, 136);
ZVQE_AT(ZVQEModelClass, indep_var_values, 92, 144);
ZVQE_AT(ZVQEModelClass, input_var_values, 96, 152);
ZVQE_AT(ZVQEModelClass, output_var_values, 100, 160);
ZVQE_SIZE(ZVQEModelClass, 104, 168);

ZVQE_AT(ZVQESolveSetClass, reserved, 20, 40);
// The three buffers lie at the same offsets as params, indep_vars and input_vars of
// ZVQEModelClass.
ZVQE_AT(ZVQESolveSetClass, first_buffer, 48, 72);
ZVQE_AT(ZVQESolveSetClass, second_buffer, 52, 80);
ZVQE_AT(ZVQESolveSetClass, third_buffer, 56, 88);
ZVQE_AT(ZVQESolveSetClass, reserved_tail, 60, 96);
ZVQE_SIZE(ZVQESolveSetClass, 64, 104);

ZVQE_AT(ZVQEAlgModelClass, no_alg_state_vars, 104, 168);
// On 64-bit, four bytes of padding after the int count at 168 bring this pointer to 176.
ZVQE_AT(ZVQEAlgModelClass, alg_state_vars, 108, 176);
ZVQE_AT(ZVQEAlgModelClass, no_alg_state_var_values, 112, 184);
ZVQE_AT(ZVQEAlgModelClass, alg_state_var_values, 116, 192);
ZVQE_SIZE(ZVQEAlgModelClass, 120, 200);

ZVQE_AT(ZVQEDAEModelClass, no_der_state_vars, 120, 200);
ZVQE_AT(ZVQEDAEModelClass, der_state_vars, 124, 208);
ZVQE_AT(ZVQEDAEModelClass, no_der_state_var_values, 128, 216);
ZVQE_AT(ZVQEDAEModelClass, der_state_var_values, 132, 224);
ZVQE_AT(ZVQEDAEModelClass, initial_values, 136, 232);
ZVQE_AT(ZVQEDAEModelClass, derivatives, 140, 240);
ZVQE_SIZE(ZVQEDAEModelClass, 144, 248);

ZVQE_AT(ZVQEQuantityClass, unit, 20, 40);
ZVQE_AT(ZVQEQuantityClass, lower_bound, 24, 48);
ZVQE_AT(ZVQEQuantityClass, upper_bound, 32, 56);
ZVQE_AT(ZVQEQuantityClass, default_value, 40, 64);
ZVQE_AT(ZVQEQuantityClass, previous_value, 48, 72);
ZVQE_AT(ZVQEQuantityClass, value_link, 56, 80);
ZVQE_AT(ZVQEQuantityClass, reserved_flags, 60, 88);
// hidden and the two exceeded flags are one-byte bools, so they sit at consecutive bytes: 63 to 65
// on 32-bit and 91 to 93 on 64-bit.
ZVQE_AT(ZVQEQuantityClass, hidden, 63, 91);
ZVQE_AT(ZVQEQuantityClass, lower_bound_exceeded, 64, 92);
ZVQE_AT(ZVQEQuantityClass, upper_bound_exceeded, 65, 93);
ZVQE_AT(ZVQEQuantityClass, display_unit, 68, 96);
ZVQE_AT(ZVQEQuantityClass, group, 72, 104);
ZVQE_AT(ZVQEQuantityClass, reserved_for_host, 76, 112);
ZVQE_SIZE(ZVQEQuantityClass, 120, 160);
// The parameter, variable and algebraic state classes add no fields, so their sizes must equal
// ZVQEQuantityClass's.
ZVQE_SIZE(ZVQEParamClass, 120, 160);
ZVQE_SIZE(ZVQEIndepVarClass, 120, 160);
ZVQE_SIZE(ZVQEInputVarClass, 120, 160);
ZVQE_SIZE(ZVQEOutputVarClass, 120, 160);
ZVQE_SIZE(ZVQEAlgStateVarClass, 120, 160);

// The two links of a derived state variable follow the quantity record directly.
ZVQE_AT(ZVQEDerStateVarClass, initial_value_link, 120, 160);
ZVQE_AT(ZVQEDerStateVarClass, derivative_link, 124, 168);
ZVQE_SIZE(ZVQEDerStateVarClass, 128, 176);

// Every offset above assumes these sizes of bool, int and double.
static_assert(sizeof(bool) == 1 && sizeof(int) == 4 && sizeof(double) == 8);

}  // namespace

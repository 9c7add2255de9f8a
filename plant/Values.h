// The plant's value arrays as one pass of the equations sees them, and the arithmetic rules
// that the equations share.
#pragma once

#include "zvqe/ZVQEDAEModel.h"

namespace verdane::plant {

struct Values {
  const double* params;  // read only
  const double& t;       // the shared time slot
  const double* inputs;  // the plant's own inputs
  double* outputs;       // the plant's own outputs
  double* alg;           // every input, output and algebraic state of the instances
  const double* states;  // the derived states
  double* derivatives;   // their derivatives

  explicit Values(ZVQEDAEModelClass& plant)
      : params(plant.param_values),
        t(plant.indep_var_values[0]),
        inputs(plant.input_var_values),
        outputs(plant.output_var_values),
        alg(plant.alg_state_var_values),
        states(plant.der_state_var_values),
        derivatives(plant.derivatives) {}
};

// The equations guard their divisions by flow rates and volumes: the guard holds for a zero
// divisor, and also for a NaN.
inline bool Vanishes(double divisor) { return divisor == 0 || divisor != divisor; }

// A guarded division: 0 when the divisor vanishes.
inline double Ratio(double dividend, double divisor) {
  return Vanishes(divisor) ? 0 : dividend / divisor;
}

}  // namespace verdane::plant

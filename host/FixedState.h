// A plant with biomass in its three tanks and material at its inputs: the kinetics then
// run on ordinary numbers, as in a simulation. The benchmark times passes on this state,
// and the snapshot prints one pass on it, alike on every platform.
#pragma once

#include <array>

#include "zvqe/ZVQEDAEModel.h"

namespace verdane::host {

// Writes the masses of the three activated sludge units (the first 54 states) and the
// plant's three vector inputs; every other value keeps what the reset gave it.
inline ZVQEDAEModelClass& SetFixedState(ZVQEModelClass& root) {
  auto& plant = *static_cast<ZVQEDAEModelClass*>(root.sub_models[0]);
  const double concentrations[18] = {1e6, 30,  60,  15,   25,  5,  2,  8,  5,
                                     50,  100, 100, 2000, 300, 20, 50, 60, 2500};
  for (int tank = 0; tank < 3; ++tank)
    for (int c = 0; c < 18; ++c)
      plant.der_state_var_values[18 * tank + c] = 120 * concentrations[c];
  for (int input = 0; input < 3; ++input) {
    plant.input_var_values[18 * input] = 100;
    for (int c = 1; c < 18; ++c) plant.input_var_values[18 * input + c] = concentrations[c] / 10;
  }
  return plant;
}

// One of the plant's value arrays, by the name of its field.
struct ValueArray {
  const char* name;
  double* values;
  int count;
};

// The arrays a pass of the plant's equations writes: every algebraic value, output and
// derivative.
inline std::array<ValueArray, 3> PassResults(ZVQEDAEModelClass& plant) {
  return {{{"alg_state_var_values", plant.alg_state_var_values, plant.no_alg_state_var_values},
           {"output_var_values", plant.output_var_values, plant.no_output_var_values},
           {"derivatives", plant.derivatives, plant.no_der_state_var_values}}};
}

}  // namespace verdane::host

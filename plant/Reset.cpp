// The plant's computations at reset: the values that follow from other parameters.
#include <array>
#include <utility>

#include "Layout.h"
#include "Stoichiometry.h"
#include "plant/PlantClass.h"

namespace verdane::plant {
namespace {

// Reads the unit's composition parameters by name from the flat parameter array; the template
// argument picks the unit whose slots are read, so each sludge unit gets its own Composition.
template <Instance unit>
Composition ReadComposition(const double* p) {
  // The braces fill Composition's fields by position, so this list must keep the struct's
  // declaration order; two swapped names would still compile and silently exchange the values.
  return {
      p[ParamSlot(unit, "f_S_I")],    p[ParamSlot(unit, "f_X_I")],
      p[ParamSlot(unit, "i_N_BM")],   p[ParamSlot(unit, "i_N_S_I")],
      p[ParamSlot(unit, "i_N_S_S")],  p[ParamSlot(unit, "i_N_X_I")],
      p[ParamSlot(unit, "i_N_X_S")],  p[ParamSlot(unit, "i_P_BM")],
      p[ParamSlot(unit, "i_P_S_I")],  p[ParamSlot(unit, "i_P_S_S")],
      p[ParamSlot(unit, "i_P_X_I")],  p[ParamSlot(unit, "i_P_X_S")],
      p[ParamSlot(unit, "i_TS_BM")],  p[ParamSlot(unit, "i_TS_STO")],
      p[ParamSlot(unit, "i_TS_X_I")], p[ParamSlot(unit, "i_TS_X_S")],
      p[ParamSlot(unit, "Y_A")],      p[ParamSlot(unit, "Y_H_O2")],
      p[ParamSlot(unit, "Y_H_NO")],   p[ParamSlot(unit, "Y_PAO_O2")],
      p[ParamSlot(unit, "Y_PAO_NO")], p[ParamSlot(unit, "Y_PHA_O2")],
      p[ParamSlot(unit, "Y_PHA_NO")], p[ParamSlot(unit, "Y_PO")],
      p[ParamSlot(unit, "Y_STO_O2")], p[ParamSlot(unit, "Y_STO_NO")],
  };
}

template <Instance unit>
void ComputeStoichiometry(double* p) {
  // The matrix view starts at the unit's "Stoichiometry" slot in the same array the composition is
  // read from, so the entries are written in place among the parameters.
  WriteStoichiometry(ReadComposition<unit>(p),
                     StoichiometryMatrix(p + ParamSlot(unit, "Stoichiometry")));
}

// Only water has a specific volume after a reset; every unit that declares the vector gets it.
constexpr auto kSpecificVolumesOfWater = []() consteval {
  // Built at compile time: one slot per unit that declares the vector, packed at the front;
  // entries from index count onward stay zero and are never read.
  std::array<int, kInstances> slots{};
  int count = 0;
  for (int i = 0; i < kInstances; ++i)
    if (HasParam(Instance(i), "WWTPSpecificVolume"))
      slots[count++] = ParamSlot(Instance(i), "WWTPSpecificVolume") + H2O;
  return std::pair(slots, count);
}
();

}  // namespace
}  // namespace verdane::plant

using namespace verdane::plant;

void PlantClass::EvaluateAtReset() {
  const auto& [water_slots, count] = kSpecificVolumesOfWater;
  // Every reset overwrites these slots with 1e-06, whatever value was set before.
  for (int i = 0; i < count; ++i) param_values[water_slots[i]] = 1e-06;
  // Each unit's matrix follows only from that unit's own composition parameters, read just before
  // it is written.
  ComputeStoichiometry<ASU>(param_values);
  ComputeStoichiometry<ASU_4>(param_values);
  ComputeStoichiometry<ASU_6>(param_values);
  // The scheduler starts in its first phase, filling.
  alg_state_var_values[AlgSlot(Control_1, "Tvar")] =
      param_values[ParamSlot(Control_1, "t_SLMfill")];
}

// The quantities of an activated sludge unit: a tank of variable, pumped volume with the
// biological conversion model of 18 components and 24 processes.
#pragma once

#include "models/Declarations.h"
#include "zvqe/ZVQEDAEModel.h"

namespace verdane {

enum class SludgeUnit {
  kPumpedVolume,     // the outflow is pumped at a desired rate
  kPhaseSeparation,  // and a fraction of the sludge leaves with it
};

// Names the unit and declares every quantity of its kind on it.
void DeclareSludgeUnit(ZVQEDAEModelClass& unit, const char* instance_name,
                       const decl::UnitHeader& header, SludgeUnit kind);

}  // namespace verdane

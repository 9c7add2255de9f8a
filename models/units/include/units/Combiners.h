// The combiners of two and three flux vectors, and the loop breaker, which passes a flux
// vector on through state variables that follow its inflow.
#pragma once

#include "units/Families.h"

namespace verdane::units {

// clang-format off
//                      kind    family         name       unit   default lower upper mark                 description
inline constexpr Row kInflow1 {kInput, kPerComponent, "Inflow1", "g/d", 0,      -MAX, MAX,  Group("Influent 1"), "Inflow1"};
inline constexpr Row kInflow2 {kInput, kPerComponent, "Inflow2", "g/d", 0,      -MAX, MAX,  Group("Influent 2"), "Inflow2"};

inline constexpr Row kTwoCombiner[] = {
    kSpecificVolume,
    kFluxOutflow,
    kInflow1,
    kInflow2,
    kTime,
    kInFlux,
    kInflowRate,
};

inline constexpr Row kThreeCombiner[] = {
    kSpecificVolume,
    kFluxOutflow,
    kInflow1,
    kInflow2,
    {kInput, kPerComponent, "Inflow3", "g/d", 0, -MAX, MAX, Group("Influent 3"), "Inflow3"},
    kTime,
    kInFlux,
    kInflowRate,
};

inline constexpr Row kDifferentialLoopBreaker[] = {
    // kind   family         name                unit  default lower upper mark                    description
    {kParam,  kOne,          "Tau",              "d",   0.0005, 0,    MAX,  Group("Miscellaneous"), "Implicit loop breaker time constant, d"},
    {kInput,  kPerComponent, "Inflow",           "g/d", 0,      -MAX, MAX,  Group("Influent"),      "inflow"},
    {kOutput, kPerComponent, "Outflow",          "g/d", 0,      -MAX, MAX,  Group("Effluent"),      "outflow"},
    kTime,
    {kDer,    kPerComponent, "FluxPerComponent", "g/d", 0,      -MAX, MAX,  kHidden,                ""},
};
// clang-format on

}  // namespace verdane::units

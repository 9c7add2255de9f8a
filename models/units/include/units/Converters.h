// The converters between flux and concentration vectors, and the waste sink.
#pragma once

#include "units/Families.h"

namespace verdane::units {

// clang-format off
//                                     kind     family         name                  unit    default lower upper mark                  description
inline constexpr Row kConverterSpecificVolume {kParam,  kPerComponent, "WWTPSpecificVolume", "m3/g", 0,      0,    MAX,  kHidden,              "The specific volumes (= 1/density) of the components"};
inline constexpr Row kConcentrationInflow     {kInput,  kPerComponent, "Inflow",             "g/m3", 0,      0,    MAX,  Group("Influent"),    "Inflow"};

inline constexpr Row kFtoC[] = {
    kConverterSpecificVolume,
    {kOutput, kPerComponent, "Outflow", "g/m3", 0, 0, MAX, Group("Effluent"), "Outflow"},
    kFluxInflow,
    kTime,
    kInFlux,
    kInflowRate,
};

inline constexpr Row kCtoF[] = {
    kConverterSpecificVolume,
    kFluxOutflow,
    kConcentrationInflow,
    kTime,
};

inline constexpr Row kWasteConcentration[] = {
    kConcentrationInflow,
    kTime,
};
// clang-format on

}  // namespace verdane::units

// Quantity rows that several flow, conversion and control unit classes declare with the
// same texts, and the vocabulary of the classes' tables. A row that reads alike but differs
// in a single text stays with its own class: the converters, for one, word the specific
// volume otherwise than the combiners and splitters do.
#pragma once

#include "models/Declarations.h"

namespace verdane::units {

using enum decl::Kind;
using enum decl::Family;
using decl::Group;
using decl::kHidden;
using decl::MAX;
using decl::Row;

// clang-format off
//                                   kind     family         name                  unit    default lower upper mark                  description
inline constexpr Row kTime           {kIndep,  kOne,          "t",                  "d",    0,      0,    MAX,  Group("Time"),        "Time"};
inline constexpr Row kSpecificVolume {kParam,  kPerComponent, "WWTPSpecificVolume", "m3/g", 0,      0,    MAX,  kHidden,              "Vector containing the specific volume (= 1/density) for all the components"};
inline constexpr Row kFluxInflow     {kInput,  kPerComponent, "Inflow",             "g/d",  0,      -MAX, MAX,  Group("Influent"),    "Inflow"};
inline constexpr Row kFluxOutflow    {kOutput, kPerComponent, "Outflow",            "g/d",  0,      -MAX, MAX,  Group("Effluent"),    "Outflow"};
inline constexpr Row kInFlux         {kAlg,    kPerComponent, "InFluxPerComponent", "g/d",  0,      -MAX, MAX,  kHidden,              "Vector containing incoming fluxes for all components"};
inline constexpr Row kInflowRate     {kAlg,    kOne,          "Q_In",               "m3/d", 0,      0,    MAX,  Group("Operational"), "Influent flow rate"};
// clang-format on

}  // namespace verdane::units

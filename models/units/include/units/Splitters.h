// The splitters. Each splitter instance of the plant is driven by a controller, so each has a
// class of its own in which the base model's dividing parameter is an input named
// cntrl_<controller>_<parameter>.
#pragma once

#include <array>

#include "units/Families.h"

namespace verdane::units {

// clang-format off
//                       kind     family         name        unit   default lower upper mark                 description
inline constexpr Row kOutflow1 {kOutput, kPerComponent, "Outflow1", "g/d", 0,      -MAX, MAX,  Group("Effluent 1"), "Outflow1"};
inline constexpr Row kOutflow2 {kOutput, kPerComponent, "Outflow2", "g/d", 0,      -MAX, MAX,  Group("Effluent 2"), "Outflow2"};

// Inputs and outputs in the base model's terminal order: the outlets 2, 3 and 1, each but
// the first behind its fraction, then the inlet.
inline constexpr Row kRelThreeSplitter[] = {
    kSpecificVolume,
    kOutflow2,
    {kInput,  kOne,          "cntrl_Control_1_f_Out2", "-",   0.1, 0,    1,   Group("Operational"), "Fraction of the fluxes going to outflow2"},
    {kOutput, kPerComponent, "Outflow3",               "g/d", 0,   -MAX, MAX, Group("Effluent 3"),  "Outflow3"},
    {kInput,  kOne,          "cntrl_Control_1_f_Out3", "-",   0.8, 0,    1,   Group("Operational"), "Fraction of the fluxes going to outflow3"},
    kOutflow1,
    kFluxInflow,
    kTime,
    kInFlux,
    kInflowRate,
};

// The absolute splitter whose outlet-2 flow rate the input `driven_flow` brings.
constexpr std::array<Row, 11> AbsTwoSplitter(const char* driven_flow) {
  return {{
      kSpecificVolume,
      {kInput, kOne, driven_flow,   "m3/d", 50, 0,    MAX, Group("Operational"), "Outflow2 rate"},
      kOutflow1,
      kOutflow2,
      kFluxInflow,
      kTime,
      kInFlux,
      kInflowRate,
      {kAlg,   kOne, "Q_Out1",      "m3/d", 0,  0,    MAX, Group("Operational"), "Outflow1 rate"},
      {kAlg,   kOne, "Q_Out2_Help", "m3/d", 0,  0,    MAX, kHidden,              "Help variable for outflow2 rate"},
      {kAlg,   kOne, "f_Out2",      "-",    0,  0,    1,   kHidden,              "Fraction of the influent flux going to outflow2"},
  }};
}
// clang-format on

inline constexpr auto kAbsTwoSplitterByControl1 = AbsTwoSplitter("cntrl_Control_1_Q_Out2");
inline constexpr auto kAbsTwoSplitterByControl2 = AbsTwoSplitter("cntrl_Control_2_Q_Out2");
inline constexpr auto kAbsTwoSplitterByControl3 = AbsTwoSplitter("cntrl_Control_3_Q_Out2");

inline constexpr const char* kAbsTwoSplitterDescription =
    " A model for an absolute splitter into two flows ";

}  // namespace verdane::units

// The plant's 24 unit instances, in sub-model order: name and class. The parameter and state
// slots are laid out by running sums of the counts of the classes' tables.
#pragma once

#include <array>
#include <string_view>

#include "models/Declarations.h"
#include "sludge/SludgeUnits.h"
#include "units/Units.h"

namespace verdane::plant {

// clang-format off
enum Instance : int {
  ASU, Fc_waste, Sludge_disposal, Fc_out, Control_1, CV_1, ASU_4, CF_2, CF_3, CV_4, CV_5, ASU_6,
  Well_3, CV_6, FC_3, Control_2, Loop_2, CF_4, CV_8, Well_2, CV_10, Control_3, Loop_5, Well_4,
  Plant,  // not an instance: the plant's own inputs and outputs, as the netlist names them
};
// clang-format on
inline constexpr int kInstances = 24;

struct InstanceRow {
  const char* name;
  ZVQEDAEModelClass* (*create)(const char* name);
  decl::Table declarations;  // the class's table, from which the instance's counts follow

  constexpr int Count(decl::Kind kind) const { return decl::Count(declarations, kind); }
};

// An instance of the unit class `Unit`.
template <class Unit>
constexpr InstanceRow Of(const char* name) {
  return {name, [](const char* n) -> ZVQEDAEModelClass* { return new Unit(n); },
          decl::Sections(Unit::kDeclarations)};
}

// clang-format off
inline constexpr InstanceRow kInstanceTable[kInstances] = {
    Of<PumpedVolumePhaseSeparationASU_cntrl0_cntrl0>("ASU"),
    Of<FtoC>("Fc_waste"),
    Of<WasteConcentration>("Sludge_disposal"),
    Of<FtoC>("Fc_out"),
    Of<Verdane>("Control_1"),
    Of<RelThreeSplitter_cntrl3_cntrl3>("CV_1"),
    Of<PumpedVolumeASU_cntrl1_cntrl1>("ASU_4"),
    Of<CtoF>("CF_2"),
    Of<CtoF>("CF_3"),
    Of<AbsTwoSplitter_cntrl5_cntrl5>("CV_4"),
    Of<AbsTwoSplitter_cntrl6_cntrl6>("CV_5"),
    Of<PumpedVolumeASU_cntrl2_cntrl2>("ASU_6"),
    Of<ThreeCombiner>("Well_3"),
    Of<AbsTwoSplitter_cntrl7_cntrl7>("CV_6"),
    Of<FtoC>("FC_3"),
    Of<VerdaneAc>("Control_2"),
    Of<DifferentialLoopBreaker>("Loop_2"),
    Of<CtoF>("CF_4"),
    Of<AbsTwoSplitter_cntrl8_cntrl8>("CV_8"),
    Of<TwoCombiner>("Well_2"),
    Of<AbsTwoSplitter_cntrl4_cntrl4>("CV_10"),
    Of<units::StockVolumeController>("Control_3"),
    Of<DifferentialLoopBreaker>("Loop_5"),
    Of<TwoCombiner>("Well_4"),
};
// clang-format on

// Where each instance's parameters and derived states lie: consecutive ranges in sub-model
// order, by running sums of the counts. A derived state has the same index in the values,
// the initial values and the derivatives.
struct Ranges {
  int param_base, params, state_base, states;
};
inline constexpr auto kRanges = []() consteval {
  std::array<Ranges, kInstances + 1> ranges{};  // the last entry holds the totals
  for (int i = 0; i < kInstances; ++i) {
    const int params = kInstanceTable[i].Count(decl::Kind::kParam);
    const int states = kInstanceTable[i].Count(decl::Kind::kDer);
    ranges[i] = {ranges[i].param_base, params, ranges[i].state_base, states};
    ranges[i + 1] = {ranges[i].param_base + params, 0, ranges[i].state_base + states, 0};
  }
  return ranges;
}
();

constexpr int ParamBase(Instance instance) { return kRanges[instance].param_base; }
constexpr int StateBase(Instance instance) { return kRanges[instance].state_base; }
inline constexpr int kParamSlots = kRanges[kInstances].param_base;
inline constexpr int kStateSlots = kRanges[kInstances].state_base;

// The parameter slot of an instance's parameter (a vector's first entry), resolved by name
// when the program is compiled: a name the instance does not declare does not compile.
consteval int ParamSlot(Instance instance, std::string_view name) {
  const int index = decl::IndexOf(kInstanceTable[instance].declarations, decl::Kind::kParam, name);
  if (index < 0) throw "the instance declares no such parameter";
  return ParamBase(instance) + index;
}

// Whether an instance declares a parameter of that name.
constexpr bool HasParam(Instance instance, std::string_view name) {
  return decl::IndexOf(kInstanceTable[instance].declarations, decl::Kind::kParam, name) >= 0;
}

}  // namespace verdane::plant

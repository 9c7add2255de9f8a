// The plant's netlist: every connection between two instances, or between an instance and
// the plant's own inputs and outputs, is a coupling executed by the pass. A flux coupling
// negates (an outflow is a negative flux, an inflow a positive one); a signal coupling copies.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "Layout.h"
#include "Values.h"

namespace verdane::plant {

// Resolve turns kFlux into a negating wire and kSignal into a plain copy, so the kind alone
// decides the sign of every value carried.
enum class Coupling { kFlux, kSignal };

// A quantity at one end of a coupling; `Plant` stands for the plant's own inputs and outputs.
struct End {
  // Plant here selects the plant's input slots when this End is a source and its output slots when
  // it is a target, instead of an instance's algebraic slots.
  Instance instance;
  // A name, not a slot: Resolve maps it through AlgSlot, PlantInputSlot or PlantOutputSlot at
  // compile time.
  const char* quantity;
};

struct Connection {
  End source;
  End target;
  Coupling kind;
  // decl::Width of the family gives how many consecutive slots the coupling carries; kPerComponent
  // entries move a block, while the default kOne entries in this netlist are the controllers'
  // single signals.
  decl::Family family = decl::Family::kOne;
  // present() drops an entry from both the count and the wire list when InThisBuild rejects its
  // revisions, as can happen to the kCurrentOnly u_F_X_OUT coupling into ASU.
  Revisions revisions = Revisions::kBoth;

  constexpr bool present() const { return InThisBuild(revisions); }
};

namespace netlist {
using enum Coupling;
using enum decl::Family;
using enum Revisions;

// In the order of the plant drawing's data connections.
// clang-format off
inline constexpr Connection kNetlist[] = {
  // source                                target                                      kind
    {{Fc_out,    "Outflow"},              {Plant,     "out_1"},                          kSignal, kPerComponent},
    {{Fc_waste,  "Outflow"},              {Sludge_disposal, "Inflow"},                   kSignal, kPerComponent},
    {{ASU,       "NO3"},                  {Control_1, "NO_MR"},                          kSignal},
    {{ASU,       "V_ASU"},                {Control_1, "V_MR"},                           kSignal},
    {{ASU,       "TSS"},                  {Control_1, "XTSS_MR"},                        kSignal},
    {{CV_1,      "Outflow1"},             {Fc_out,    "Inflow"},                         kFlux,   kPerComponent},
    {{Control_1, "u_QSLMout"},            {ASU_4,     "cntrl_Control_1_Q_Pump"},         kSignal},
    {{Control_1, "u_valve_fout2"},        {CV_1,      "cntrl_Control_1_f_Out2"},         kSignal},
    {{Control_1, "u_valve_fout3"},        {CV_1,      "cntrl_Control_1_f_Out3"},         kSignal},
    {{Plant,     "in_2"},                 {CF_2,      "Inflow"},                         kSignal, kPerComponent},
    {{Plant,     "in_3"},                 {CF_3,      "Inflow"},                         kSignal, kPerComponent},
    {{CF_2,      "Outflow"},              {CV_4,      "Inflow"},                         kFlux,   kPerComponent},
    {{CF_3,      "Outflow"},              {CV_5,      "Inflow"},                         kFlux,   kPerComponent},
    {{CV_4,      "Outflow1"},             {Plant,     "out_4"},                          kSignal, kPerComponent},
    {{CV_5,      "Outflow1"},             {Plant,     "out_3"},                          kSignal, kPerComponent},
    {{Control_1, kU_QSTout},              {ASU_6,     "cntrl_Control_1_Q_Pump"},         kSignal},
    {{ASU_6,     "V_ASU"},                {Control_1, kV_ST},                            kSignal},
    {{ASU_6,     "PO4"},                  {Control_1, kPO4_ST},                          kSignal},
    {{Well_3,    "Outflow"},              {ASU_6,     "Inflow"},                         kFlux,   kPerComponent},
    {{CV_4,      "Outflow2"},             {Well_3,    "Inflow2"},                        kFlux,   kPerComponent},
    {{Control_1, kU_QSTout},              {CV_6,      "cntrl_Control_1_Q_Out2"},         kSignal},
    {{Control_1, "u_QMRout"},             {ASU,       "cntrl_Control_1_Q_Pump"},         kSignal},
    {{Control_1, "u_F_X_OUT"},            {ASU,       "cntrl_Control_1_F_X_OUT"},        kSignal, kOne, kCurrentOnly},
    {{CV_6,      "Outflow1"},             {FC_3,      "Inflow"},                         kFlux,   kPerComponent},
    {{FC_3,      "Outflow"},              {Plant,     "out_5"},                          kSignal, kPerComponent},
    {{Control_1, "u_ID"},                 {Control_2, "ID"},                             kSignal},
    {{Control_2, "u_QAc"},                {CV_5,      "cntrl_Control_2_Q_Out2"},         kSignal},
    {{CV_5,      "Outflow2"},             {Loop_2,    "Inflow"},                         kFlux,   kPerComponent},
    {{Loop_2,    "Outflow"},              {Well_3,    "Inflow1"},                        kFlux,   kPerComponent},
    {{ASU_6,     "RDS"},                  {Control_2, "y_M"},                            kSignal},
    {{ASU_6,     "Outflow"},              {CV_6,      "Inflow"},                         kFlux,   kPerComponent},
    {{Plant,     "in_4"},                 {CF_4,      "Inflow"},                         kSignal, kPerComponent},
    {{CV_8,      "Outflow1"},             {Plant,     "out_6"},                          kSignal, kPerComponent},
    {{ASU_4,     "Outflow"},              {CV_8,      "Inflow"},                         kFlux,   kPerComponent},
    {{Control_1, "u_QSLMout"},            {CV_8,      "cntrl_Control_1_Q_Out2"},         kSignal},
    {{CV_1,      "Outflow3"},             {Well_3,    "Inflow3"},                        kFlux,   kPerComponent},
    {{Well_2,    "Outflow"},              {ASU_4,     "Inflow"},                         kFlux,   kPerComponent},
    {{CF_4,      "Outflow"},              {Well_2,    "Inflow1"},                        kFlux,   kPerComponent},
    {{CV_1,      "Outflow2"},             {Well_2,    "Inflow2"},                        kFlux,   kPerComponent},
    {{Control_3, kU_QSTfresh},            {CV_4,      "cntrl_Control_3_Q_Out2"},         kSignal},
    {{Control_1, "u_ID"},                 {Control_3, "ID"},                             kSignal},
    {{ASU_6,     "V_ASU"},                {Control_3, "y_M"},                            kSignal},
    {{CV_10,     "Outflow2"},             {Fc_waste,  "Inflow"},                         kFlux,   kPerComponent},
    {{Control_1, "u_QWAS"},               {CV_10,     "cntrl_Control_1_Q_Out2"},         kSignal},
    {{CV_10,     "Outflow1"},             {Loop_5,    "Inflow"},                         kFlux,   kPerComponent},
    {{Loop_5,    "Outflow"},              {CV_1,      "Inflow"},                         kFlux,   kPerComponent},
    {{ASU,       "Outflow"},              {CV_10,     "Inflow"},                         kFlux,   kPerComponent},
    {{Well_4,    "Outflow"},              {ASU,       "Inflow"},                         kFlux,   kPerComponent},
    {{CV_8,      "Outflow2"},             {Well_4,    "Inflow1"},                        kFlux,   kPerComponent},
    {{CV_6,      "Outflow2"},             {Well_4,    "Inflow2"},                        kFlux,   kPerComponent},
};
// clang-format on
}  // namespace netlist

using netlist::kNetlist;

// A coupling with its slots resolved: `width` values from `source` to `target`.
struct Wire {
  // Chooses x.inputs rather than x.alg as the array that source indexes.
  bool from_plant_input;
  // Chooses x.outputs rather than x.alg as the array that target indexes.
  bool to_plant_output;
  int source;
  int target;
  int width;
  // Set only for kFlux couplings, and applied to each of the width values.
  bool negate;
};

// The same Connection always resolves to the same slots, so a wire can be a template argument and
// Carry compiles to fixed offsets.
consteval Wire Resolve(const Connection& c) {
  const bool from_plant = c.source.instance == Plant;
  const bool to_plant = c.target.instance == Plant;
  return {
      from_plant,
      to_plant,
      from_plant ? PlantInputSlot(c.source.quantity)
                 : AlgSlot(c.source.instance, c.source.quantity),
      to_plant ? PlantOutputSlot(c.target.quantity) : AlgSlot(c.target.instance, c.target.quantity),
      decl::Width(c.family),
      c.kind == Coupling::kFlux};
}

// The condition must stay identical to the filter in WiresInto, since this count sizes its array:
// a mismatch leaves default entries behind or writes past the end, which in a consteval function
// stops compilation.
consteval int CouplingsInto(Instance target) {
  int count = 0;
  for (const Connection& c : kNetlist) count += c.present() && c.target.instance == target;
  return count;
}

// The couplings into one instance (or into the plant's outputs), in netlist order.
template <Instance target>
consteval auto WiresInto() {
  // For example, Control_1 has five present couplings into it (NO_MR, V_MR and XTSS_MR from ASU,
  // kV_ST and kPO4_ST from ASU_6), so this array holds five wires.
  std::array<Wire, CouplingsInto(target)> wires{};
  // Wires keep netlist order; if two wires ever wrote the same slot, the later one in the netlist
  // would win.
  int n = 0;
  for (const Connection& c : kNetlist)
    if (c.present() && c.target.instance == target) wires[n++] = Resolve(c);
  return wires;
}
// One constant array per target, built once, which Feed can reference so that each element is
// usable as a template argument.
template <Instance target>
inline constexpr auto kWiresInto = WiresInto<target>();

// Carries one coupling; every property of the wire is known when compiling.
template <Wire w>
inline void Carry(const Values& x) {
  // A wire never reads the plant's outputs; a plant source always means the inputs array.
  const double* from = (w.from_plant_input ? x.inputs : x.alg) + w.source;
  double* to = (w.to_plant_output ? x.outputs : x.alg) + w.target;
  // For example, the kFlux coupling from CV_1 Outflow1 to Fc_out Inflow writes each component of
  // the outflow, negated, into the matching component of the inflow.
  for (int i = 0; i < w.width; ++i) to[i] = w.negate ? -from[i] : from[i];
}

// Carries every coupling into `target`: its inputs (or the plant's outputs) are then current.
template <Instance target>
inline void Feed(const Values& x) {
  // A reference to the constexpr array, so that wires[i] inside the fold is a constant expression.
  constexpr auto& wires = kWiresInto<target>;
  // The fold expands to one Carry per wire, run left to right in array order; for a target with no
  // present couplings the sequence is empty and Feed does nothing.
  [&]<std::size_t... i>(std::index_sequence<i...>) { (Carry<wires[i]>(x), ...); }
  (std::make_index_sequence<wires.size()>());
}

}  // namespace verdane::plant

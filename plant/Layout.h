// Which slot of the plant's algebraic array each input, output and algebraic state
// variable of the unit instances holds. The rows are in slot order; each row takes the
// next free slots, one for a scalar, 18 for a component vector, 24 for a process vector.
// The order follows the plant's order of evaluation: a quantity takes its slots where the
// equations first mention it.
#pragma once

#include <array>
#include <string_view>

#include "Instances.h"
#include "models/Declarations.h"
#include "revision/Revision.h"

namespace verdane::plant {

// The earlier revision calls the stock tank (ST) the stock reactor (SR).
inline constexpr const char* kU_QSTout = units::Stock("u_QSTout", "u_QSRout");
inline constexpr const char* kU_QSTfresh = units::Stock("u_QSTfresh", "u_QSRfresh");
inline constexpr const char* kV_ST = units::Stock("V_ST", "V_SR");
inline constexpr const char* kPO4_ST = units::Stock("PO4_ST", "PO4_SR");

// The plant's own inputs, outputs and time, linked to the slots of the same index in the
// plant's own input, output and time arrays.
namespace interface {
using decl::Family;
using decl::Group;
using decl::Kind;
using decl::MAX;
// clang-format off
inline constexpr decl::Row kInterface[] = {
  // kind            family                 name     unit    default lower  upper group               description
    {Kind::kOutput, Family::kPerComponent, "out_1", "g/m3", 0,      0,    MAX, Group("_Group_"), "_Description_"},
    {Kind::kInput,  Family::kPerComponent, "in_4",  "g/m3", 0,      0,    MAX, Group("_Group_"), "_Description_"},
    {Kind::kInput,  Family::kPerComponent, "in_2",  "g/m3", 0,      0,    MAX, Group("_Group_"), "_Description_"},
    {Kind::kOutput, Family::kPerComponent, "out_4", "g/d",  0,      -MAX, MAX, Group("_Group_"), "_Description_"},
    {Kind::kInput,  Family::kPerComponent, "in_3",  "g/m3", 0,      0,    MAX, Group("_Group_"), "_Description_"},
    {Kind::kOutput, Family::kPerComponent, "out_3", "g/d",  0,      -MAX, MAX, Group("_Group_"), "_Description_"},
    {Kind::kOutput, Family::kPerComponent, "out_5", "g/m3", 0,      0,    MAX, Group("_Group_"), "_Description_"},
    {Kind::kOutput, Family::kPerComponent, "out_6", "g/d",  0,      -MAX, MAX, Group("_Group_"), "_Description_"},
    {Kind::kIndep,  Family::kOne,          "t",     "d",    0,      0,    MAX, Group("Time"),    "Time"},
};
// clang-format on
}  // namespace interface
using interface::kInterface;

consteval int PlantInputSlot(std::string_view name) {
  return decl::IndexOf(decl::Sections(kInterface), decl::Kind::kInput, name);
}
consteval int PlantOutputSlot(std::string_view name) {
  return decl::IndexOf(decl::Sections(kInterface), decl::Kind::kOutput, name);
}

enum class Revisions { kBoth, kCurrentOnly, kEarlierOnly };

// Whether a row marked for these revisions belongs to the revision this build carries.
constexpr bool InThisBuild(Revisions revisions) {
  return revisions == Revisions::kBoth ||
         (revisions == Revisions::kEarlierOnly) == kEarlierRevision;
}

struct AlgRow {
  Instance instance;
  const char* quantity;  // the name, or a vector's base name
  decl::Family family = decl::Family::kOne;
  Revisions revisions = Revisions::kBoth;

  constexpr bool present() const { return InThisBuild(revisions); }
  constexpr int width() const { return present() ? decl::Width(family) : 0; }
};

namespace layout {
using enum decl::Family;
using enum Revisions;

// clang-format off
inline constexpr AlgRow kAlgLayout[] = {
    {Loop_5, "Outflow", kPerComponent},
    {CV_1, "Inflow", kPerComponent},
    {CV_1, "InFluxPerComponent", kPerComponent},
    {ASU, "V"},
    {ASU, "C", kPerComponent},
    {ASU, "NO3"},
    {Control_1, "NO_MR"},
    {ASU, "TSS"},
    {Control_1, "XTSS_MR"},
    {ASU, "V_ASU"},
    {Control_1, "V_MR"},
    {Control_1, "TSSmass"},
    {Control_1, "ID"},
    {Control_1, "Prev_time"},
    {Control_1, "u_valve_fout2"},
    {CV_1, "cntrl_Control_1_f_Out2"},
    {Control_1, "u_valve_fout3"},
    {CV_1, "cntrl_Control_1_f_Out3"},
    {CV_1, "Outflow1", kPerComponent},
    {Fc_out, "Inflow", kPerComponent},
    {Fc_out, "Outflow", kPerComponent},
    {Fc_out, "InFluxPerComponent", kPerComponent},
    {Fc_out, "Q_In"},
    {Control_1, "u_QMRout"},
    {ASU, "cntrl_Control_1_Q_Pump"},
    {ASU_4, "V"},
    {ASU_4, "C", kPerComponent},
    {Control_1, "u_QSLMout"},
    {ASU_4, "cntrl_Control_1_Q_Pump"},
    {CF_4, "Inflow", kPerComponent},
    {CF_4, "Outflow", kPerComponent},
    {Well_2, "Inflow1", kPerComponent},
    {CV_1, "Outflow2", kPerComponent},
    {Well_2, "Inflow2", kPerComponent},
    {Well_2, "InFluxPerComponent", kPerComponent},
    {Well_2, "Outflow", kPerComponent},
    {ASU_4, "Inflow", kPerComponent},
    {ASU_4, "InFluxPerComponent", kPerComponent},
    {ASU_4, "Q_In"},
    {ASU_4, "Q_Out"},
    {ASU_4, "Outflow", kPerComponent},
    {CV_8, "Inflow", kPerComponent},
    {CV_8, "InFluxPerComponent", kPerComponent},
    {CV_8, "Q_In"},
    {CV_8, "cntrl_Control_1_Q_Out2"},
    {CV_8, "Q_Out2_Help"},
    {CV_8, "f_Out2"},
    {CV_8, "Outflow2", kPerComponent},
    {Well_4, "Inflow1", kPerComponent},
    {ASU_6, "V"},
    {ASU_6, "C", kPerComponent},
    {Control_1, kU_QSTout},
    {ASU_6, "cntrl_Control_1_Q_Pump"},
    {Loop_2, "Outflow", kPerComponent},
    {Well_3, "Inflow1", kPerComponent},
    {CF_2, "Inflow", kPerComponent},
    {CF_2, "Outflow", kPerComponent},
    {CV_4, "Inflow", kPerComponent},
    {CV_4, "InFluxPerComponent", kPerComponent},
    {CV_4, "Q_In"},
    {Control_1, "u_ID"},
    {Control_3, "ID"},
    {ASU_6, "V_ASU"},
    {Control_3, "y_M"},
    {Control_3, "u"},
    {Control_3, kU_QSTfresh},
    {CV_4, "cntrl_Control_3_Q_Out2"},
    {CV_4, "Q_Out2_Help"},
    {CV_4, "f_Out2"},
    {CV_4, "Outflow2", kPerComponent},
    {Well_3, "Inflow2", kPerComponent},
    {CV_1, "Outflow3", kPerComponent},
    {Well_3, "Inflow3", kPerComponent},
    {Well_3, "InFluxPerComponent", kPerComponent},
    {Well_3, "Outflow", kPerComponent},
    {ASU_6, "Inflow", kPerComponent},
    {ASU_6, "InFluxPerComponent", kPerComponent},
    {ASU_6, "Q_In"},
    {ASU_6, "Q_Out"},
    {ASU_6, "Outflow", kPerComponent},
    {CV_6, "Inflow", kPerComponent},
    {CV_6, "InFluxPerComponent", kPerComponent},
    {CV_6, "Q_In"},
    {CV_6, "cntrl_Control_1_Q_Out2"},
    {CV_6, "Q_Out2_Help"},
    {CV_6, "f_Out2"},
    {CV_6, "Outflow2", kPerComponent},
    {Well_4, "Inflow2", kPerComponent},
    {Well_4, "InFluxPerComponent", kPerComponent},
    {Well_4, "Outflow", kPerComponent},
    {ASU, "Inflow", kPerComponent},
    {ASU, "InFluxPerComponent", kPerComponent},
    {ASU, "Q_In"},
    {ASU, "Q_Out"},
    {ASU, "Outflow", kPerComponent},
    {CV_10, "Inflow", kPerComponent},
    {CV_10, "InFluxPerComponent", kPerComponent},
    {CV_10, "Q_In"},
    {Control_1, "u_QWAS"},
    {CV_10, "cntrl_Control_1_Q_Out2"},
    {CV_10, "Q_Out2_Help"},
    {CV_10, "f_Out2"},
    {CV_10, "Outflow2", kPerComponent},
    {Fc_waste, "Inflow", kPerComponent},
    {Fc_waste, "Outflow", kPerComponent},
    {Sludge_disposal, "Inflow", kPerComponent},
    {Fc_waste, "InFluxPerComponent", kPerComponent},
    {Fc_waste, "Q_In"},
    {Control_1, "u_F_X_OUT", kOne, kCurrentOnly},
    {ASU, "cntrl_Control_1_F_X_OUT", kOne, kCurrentOnly},
    {CV_4, "Outflow1", kPerComponent},
    {CF_3, "Inflow", kPerComponent},
    {CF_3, "Outflow", kPerComponent},
    {CV_5, "Inflow", kPerComponent},
    {CV_5, "InFluxPerComponent", kPerComponent},
    {CV_5, "Q_In"},
    {Control_2, "ID"},
    {ASU_6, "RDS"},
    {Control_2, "y_M"},
    {Control_2, "u"},
    {Control_2, "u_QAc"},
    {CV_5, "cntrl_Control_2_Q_Out2"},
    {CV_5, "Q_Out2_Help"},
    {CV_5, "f_Out2"},
    {CV_5, "Outflow1", kPerComponent},
    {Control_1, kV_ST},
    {ASU_6, "PO4"},
    {Control_1, kPO4_ST},
    {CV_6, "Outflow1", kPerComponent},
    {FC_3, "Inflow", kPerComponent},
    {FC_3, "Outflow", kPerComponent},
    {FC_3, "InFluxPerComponent", kPerComponent},
    {FC_3, "Q_In"},
    {CV_5, "Outflow2", kPerComponent},
    {Loop_2, "Inflow", kPerComponent},
    {CV_8, "Outflow1", kPerComponent},
    {CV_10, "Outflow1", kPerComponent},
    {Loop_5, "Inflow", kPerComponent},
    {ASU, "FluxPerComponent", kPerComponent},
    {ASU, "k_h_Temp"},
    {ASU, "K_X_Temp"},
    {ASU, "X_S_MonodTerm_HYD"},
    {ASU, "rate01"},
    {ASU, "Kinetics", kPerProcess},
    {ASU, "k_STO_Temp"},
    {ASU, "S_O_MonodTerm_X_H"},
    {ASU, "S_S_MonodTerm_X_H"},
    {ASU, "rate02"},
    {ASU, "S_O_InhibitionTerm_X_H"},
    {ASU, "S_NO_MonodTerm_X_H"},
    {ASU, "rate03"},
    {ASU, "mu_H_Temp"},
    {ASU, "S_NH_MonodTerm_X_H"},
    {ASU, "S_PO_MonodTerm_X_H"},
    {ASU, "S_ALK_MonodTerm_X_H"},
    {ASU, "X_STO_MonodTerm_X_H"},
    {ASU, "rate04"},
    {ASU, "rate05"},
    {ASU, "b_H_Temp"},
    {ASU, "rate06"},
    {ASU, "rate07"},
    {ASU, "rate08"},
    {ASU, "rate09"},
    {ASU, "mu_A_Temp"},
    {ASU, "S_O_MonodTerm_X_A"},
    {ASU, "S_NH_MonodTerm_X_A"},
    {ASU, "S_PO_MonodTerm_X_A"},
    {ASU, "S_ALK_MonodTerm_X_A"},
    {ASU, "rate10"},
    {ASU, "b_A_Temp"},
    {ASU, "rate11"},
    {ASU, "rate12"},
    {ASU, "q_PHA_Temp"},
    {ASU, "S_S_MonodTerm_X_PAO"},
    {ASU, "S_ALK_MonodTerm_X_PAO"},
    {ASU, "X_PP_X_PAO_MonodTerm"},
    {ASU, "rateP01"},
    {ASU, "q_PP_Temp"},
    {ASU, "S_O_MonodTerm_X_PAO"},
    {ASU, "S_PO_MonodTerm_X_PP"},
    {ASU, "S_PHA_MonodTerm_X_PAO"},
    {ASU, "X_PP_X_PAO_Max_MonodTerm"},
    {ASU, "rateP02"},
    {ASU, "S_O_InhibitionTerm_X_PAO"},
    {ASU, "S_NO_MonodTerm_X_PAO"},
    {ASU, "rateP03"},
    {ASU, "mu_PAO_Temp"},
    {ASU, "S_NH_MonodTerm_X_PAO"},
    {ASU, "S_PO_MonodTerm_X_PAO"},
    {ASU, "rateP04"},
    {ASU, "rateP05"},
    {ASU, "b_PAO_Temp"},
    {ASU, "rateP06"},
    {ASU, "rateP07"},
    {ASU, "b_PP_Temp"},
    {ASU, "rateP08"},
    {ASU, "rateP09"},
    {ASU, "b_PHA_Temp"},
    {ASU, "rateP10"},
    {ASU, "rateP11"},
    {ASU, "Kla_Actual"},
    {ASU, "S_O_Sat"},
    {ASU, "ConversionTermPerComponent", kPerComponent},
    {ASU, "DO"},
    {ASU, "NH4"},
    {ASU, "OnlineCOD"},
    {ASU, "OfflineBOD"},
    {ASU, "OnlineTN"},
    {ASU, "OfflineTKN"},
    {ASU, "OnlineTP"},
    {ASU, "PO4"},
    {ASU, "RDS"},
    {ASU, "OUR_ASU"},
    {ASU, "NUR"},
    {ASU, "NPR"},
    {ASU, "AUR"},
    {ASU, "PUR"},
    {ASU, "Kla_ASU"},
    {Control_1, "Tvar"},
    {Control_1, "u_F_X_OUT", kOne, kEarlierOnly},
    {CV_1, "Q_In"},
    {ASU_4, "FluxPerComponent", kPerComponent},
    {ASU_4, "k_h_Temp"},
    {ASU_4, "K_X_Temp"},
    {ASU_4, "X_S_MonodTerm_HYD"},
    {ASU_4, "rate01"},
    {ASU_4, "Kinetics", kPerProcess},
    {ASU_4, "k_STO_Temp"},
    {ASU_4, "S_O_MonodTerm_X_H"},
    {ASU_4, "S_S_MonodTerm_X_H"},
    {ASU_4, "rate02"},
    {ASU_4, "S_O_InhibitionTerm_X_H"},
    {ASU_4, "S_NO_MonodTerm_X_H"},
    {ASU_4, "rate03"},
    {ASU_4, "mu_H_Temp"},
    {ASU_4, "S_NH_MonodTerm_X_H"},
    {ASU_4, "S_PO_MonodTerm_X_H"},
    {ASU_4, "S_ALK_MonodTerm_X_H"},
    {ASU_4, "X_STO_MonodTerm_X_H"},
    {ASU_4, "rate04"},
    {ASU_4, "rate05"},
    {ASU_4, "b_H_Temp"},
    {ASU_4, "rate06"},
    {ASU_4, "rate07"},
    {ASU_4, "rate08"},
    {ASU_4, "rate09"},
    {ASU_4, "mu_A_Temp"},
    {ASU_4, "S_O_MonodTerm_X_A"},
    {ASU_4, "S_NH_MonodTerm_X_A"},
    {ASU_4, "S_PO_MonodTerm_X_A"},
    {ASU_4, "S_ALK_MonodTerm_X_A"},
    {ASU_4, "rate10"},
    {ASU_4, "b_A_Temp"},
    {ASU_4, "rate11"},
    {ASU_4, "rate12"},
    {ASU_4, "q_PHA_Temp"},
    {ASU_4, "S_S_MonodTerm_X_PAO"},
    {ASU_4, "S_ALK_MonodTerm_X_PAO"},
    {ASU_4, "X_PP_X_PAO_MonodTerm"},
    {ASU_4, "rateP01"},
    {ASU_4, "q_PP_Temp"},
    {ASU_4, "S_O_MonodTerm_X_PAO"},
    {ASU_4, "S_PO_MonodTerm_X_PP"},
    {ASU_4, "S_PHA_MonodTerm_X_PAO"},
    {ASU_4, "X_PP_X_PAO_Max_MonodTerm"},
    {ASU_4, "rateP02"},
    {ASU_4, "S_O_InhibitionTerm_X_PAO"},
    {ASU_4, "S_NO_MonodTerm_X_PAO"},
    {ASU_4, "rateP03"},
    {ASU_4, "mu_PAO_Temp"},
    {ASU_4, "S_NH_MonodTerm_X_PAO"},
    {ASU_4, "S_PO_MonodTerm_X_PAO"},
    {ASU_4, "rateP04"},
    {ASU_4, "rateP05"},
    {ASU_4, "b_PAO_Temp"},
    {ASU_4, "rateP06"},
    {ASU_4, "rateP07"},
    {ASU_4, "b_PP_Temp"},
    {ASU_4, "rateP08"},
    {ASU_4, "rateP09"},
    {ASU_4, "b_PHA_Temp"},
    {ASU_4, "rateP10"},
    {ASU_4, "rateP11"},
    {ASU_4, "Kla_Actual"},
    {ASU_4, "S_O_Sat"},
    {ASU_4, "ConversionTermPerComponent", kPerComponent},
    {ASU_4, "DO"},
    {ASU_4, "NH4"},
    {ASU_4, "NO3"},
    {ASU_4, "TSS"},
    {ASU_4, "OnlineCOD"},
    {ASU_4, "OfflineBOD"},
    {ASU_4, "OnlineTN"},
    {ASU_4, "OfflineTKN"},
    {ASU_4, "OnlineTP"},
    {ASU_4, "PO4"},
    {ASU_4, "RDS"},
    {ASU_4, "OUR_ASU"},
    {ASU_4, "NUR"},
    {ASU_4, "NPR"},
    {ASU_4, "AUR"},
    {ASU_4, "PUR"},
    {ASU_4, "Kla_ASU"},
    {ASU_4, "V_ASU"},
    {CV_4, "Q_Out1"},
    {CV_5, "Q_Out1"},
    {ASU_6, "FluxPerComponent", kPerComponent},
    {ASU_6, "k_h_Temp"},
    {ASU_6, "K_X_Temp"},
    {ASU_6, "X_S_MonodTerm_HYD"},
    {ASU_6, "rate01"},
    {ASU_6, "Kinetics", kPerProcess},
    {ASU_6, "k_STO_Temp"},
    {ASU_6, "S_O_MonodTerm_X_H"},
    {ASU_6, "S_S_MonodTerm_X_H"},
    {ASU_6, "rate02"},
    {ASU_6, "S_O_InhibitionTerm_X_H"},
    {ASU_6, "S_NO_MonodTerm_X_H"},
    {ASU_6, "rate03"},
    {ASU_6, "mu_H_Temp"},
    {ASU_6, "S_NH_MonodTerm_X_H"},
    {ASU_6, "S_PO_MonodTerm_X_H"},
    {ASU_6, "S_ALK_MonodTerm_X_H"},
    {ASU_6, "X_STO_MonodTerm_X_H"},
    {ASU_6, "rate04"},
    {ASU_6, "rate05"},
    {ASU_6, "b_H_Temp"},
    {ASU_6, "rate06"},
    {ASU_6, "rate07"},
    {ASU_6, "rate08"},
    {ASU_6, "rate09"},
    {ASU_6, "mu_A_Temp"},
    {ASU_6, "S_O_MonodTerm_X_A"},
    {ASU_6, "S_NH_MonodTerm_X_A"},
    {ASU_6, "S_PO_MonodTerm_X_A"},
    {ASU_6, "S_ALK_MonodTerm_X_A"},
    {ASU_6, "rate10"},
    {ASU_6, "b_A_Temp"},
    {ASU_6, "rate11"},
    {ASU_6, "rate12"},
    {ASU_6, "q_PHA_Temp"},
    {ASU_6, "S_S_MonodTerm_X_PAO"},
    {ASU_6, "S_ALK_MonodTerm_X_PAO"},
    {ASU_6, "X_PP_X_PAO_MonodTerm"},
    {ASU_6, "rateP01"},
    {ASU_6, "q_PP_Temp"},
    {ASU_6, "S_O_MonodTerm_X_PAO"},
    {ASU_6, "S_PO_MonodTerm_X_PP"},
    {ASU_6, "S_PHA_MonodTerm_X_PAO"},
    {ASU_6, "X_PP_X_PAO_Max_MonodTerm"},
    {ASU_6, "rateP02"},
    {ASU_6, "S_O_InhibitionTerm_X_PAO"},
    {ASU_6, "S_NO_MonodTerm_X_PAO"},
    {ASU_6, "rateP03"},
    {ASU_6, "mu_PAO_Temp"},
    {ASU_6, "S_NH_MonodTerm_X_PAO"},
    {ASU_6, "S_PO_MonodTerm_X_PAO"},
    {ASU_6, "rateP04"},
    {ASU_6, "rateP05"},
    {ASU_6, "b_PAO_Temp"},
    {ASU_6, "rateP06"},
    {ASU_6, "rateP07"},
    {ASU_6, "b_PP_Temp"},
    {ASU_6, "rateP08"},
    {ASU_6, "rateP09"},
    {ASU_6, "b_PHA_Temp"},
    {ASU_6, "rateP10"},
    {ASU_6, "rateP11"},
    {ASU_6, "Kla_Actual"},
    {ASU_6, "S_O_Sat"},
    {ASU_6, "ConversionTermPerComponent", kPerComponent},
    {ASU_6, "DO"},
    {ASU_6, "NH4"},
    {ASU_6, "NO3"},
    {ASU_6, "TSS"},
    {ASU_6, "OnlineCOD"},
    {ASU_6, "OfflineBOD"},
    {ASU_6, "OnlineTN"},
    {ASU_6, "OfflineTKN"},
    {ASU_6, "OnlineTP"},
    {ASU_6, "OUR_ASU"},
    {ASU_6, "NUR"},
    {ASU_6, "NPR"},
    {ASU_6, "AUR"},
    {ASU_6, "PUR"},
    {ASU_6, "Kla_ASU"},
    {Well_3, "Q_In"},
    {CV_6, "Q_Out1"},
    {CV_8, "Q_Out1"},
    {Well_2, "Q_In"},
    {CV_10, "Q_Out1"},
    {Well_4, "Q_In"},
};
// clang-format on
}  // namespace layout

using layout::kAlgLayout;

constexpr int AlgSlotCount() {
  int slots = 0;
  for (const AlgRow& row : kAlgLayout) slots += row.width();
  return slots;
}
inline constexpr int kAlgSlots = AlgSlotCount();

// The first slot of a quantity of an instance, resolved by name when the program is
// compiled: a quantity the layout does not hold does not compile.
consteval int AlgSlot(Instance instance, std::string_view quantity) {
  int slot = 0;
  for (const AlgRow& row : kAlgLayout) {
    if (row.present() && row.instance == instance && quantity == row.quantity) return slot;
    slot += row.width();
  }
  throw "the layout holds no such quantity";
}

// One layout row as the plant links it: where the instance declares the quantity, and the
// slots it takes. Resolved when the program is compiled, so building the plant looks up no
// name.
struct AlgLink {
  Instance instance;
  decl::Place place;
  int slot;
  int width;
};

inline constexpr auto kAlgLinks = []() consteval {
  constexpr int kRows = [] {
    int rows = 0;
    for (const AlgRow& row : kAlgLayout) rows += row.present();
    return rows;
  }();
  std::array<AlgLink, kRows> links{};
  int slot = 0;
  int n = 0;
  for (const AlgRow& row : kAlgLayout) {
    if (!row.present()) continue;
    const decl::Place place = decl::Find(kInstanceTable[row.instance].declarations, row.quantity);
    if (place.index < 0) throw "the instance declares no such quantity";
    links[n++] = {row.instance, place, slot, row.width()};
    slot += row.width();
  }
  return links;
}
();

}  // namespace verdane::plant

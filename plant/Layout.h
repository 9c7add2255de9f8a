// Which slot of the plant's algebraic array each input, output and algebraic state
// variable of the unit instances holds. The rows are in slot order; each row takes the
// next free slots, one for a scalar, 18 for a component vector, 24 for a process vector.
// The three activated sludge tanks share one block of rows, written once.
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

// The quantities an activated sludge tank's kinetics, conversion and measurements write, in
// the order the equations write them: the same block for every tank, spliced into the table
// below where a row names the tank with kTankBlock. A quantity that the table gives the tank a
// row of its own (a measurement the scheduler reads earlier in the pass) keeps that row.
struct TankRow {
  const char* quantity;
  decl::Family family = decl::Family::kOne;
};

// The quantity of a row that stands for the tank's block.
inline constexpr const char* kTankBlock = nullptr;

namespace tank {
using enum decl::Family;
// clang-format off
inline constexpr TankRow kTankRows[] = {
    {"FluxPerComponent", kPerComponent},
    {"k_h_Temp"},
    {"K_X_Temp"},
    {"X_S_MonodTerm_HYD"},
    {"rate01"},
    {"Kinetics", kPerProcess},
    {"k_STO_Temp"},
    {"S_O_MonodTerm_X_H"},
    {"S_S_MonodTerm_X_H"},
    {"rate02"},
    {"S_O_InhibitionTerm_X_H"},
    {"S_NO_MonodTerm_X_H"},
    {"rate03"},
    {"mu_H_Temp"},
    {"S_NH_MonodTerm_X_H"},
    {"S_PO_MonodTerm_X_H"},
    {"S_ALK_MonodTerm_X_H"},
    {"X_STO_MonodTerm_X_H"},
    {"rate04"},
    {"rate05"},
    {"b_H_Temp"},
    {"rate06"},
    {"rate07"},
    {"rate08"},
    {"rate09"},
    {"mu_A_Temp"},
    {"S_O_MonodTerm_X_A"},
    {"S_NH_MonodTerm_X_A"},
    {"S_PO_MonodTerm_X_A"},
    {"S_ALK_MonodTerm_X_A"},
    {"rate10"},
    {"b_A_Temp"},
    {"rate11"},
    {"rate12"},
    {"q_PHA_Temp"},
    {"S_S_MonodTerm_X_PAO"},
    {"S_ALK_MonodTerm_X_PAO"},
    {"X_PP_X_PAO_MonodTerm"},
    {"rateP01"},
    {"q_PP_Temp"},
    {"S_O_MonodTerm_X_PAO"},
    {"S_PO_MonodTerm_X_PP"},
    {"S_PHA_MonodTerm_X_PAO"},
    {"X_PP_X_PAO_Max_MonodTerm"},
    {"rateP02"},
    {"S_O_InhibitionTerm_X_PAO"},
    {"S_NO_MonodTerm_X_PAO"},
    {"rateP03"},
    {"mu_PAO_Temp"},
    {"S_NH_MonodTerm_X_PAO"},
    {"S_PO_MonodTerm_X_PAO"},
    {"rateP04"},
    {"rateP05"},
    {"b_PAO_Temp"},
    {"rateP06"},
    {"rateP07"},
    {"b_PP_Temp"},
    {"rateP08"},
    {"rateP09"},
    {"b_PHA_Temp"},
    {"rateP10"},
    {"rateP11"},
    {"Kla_Actual"},
    {"S_O_Sat"},
    {"ConversionTermPerComponent", kPerComponent},
    {"DO"},
    {"NH4"},
    {"NO3"},
    {"TSS"},
    {"OnlineCOD"},
    {"OfflineBOD"},
    {"OnlineTN"},
    {"OfflineTKN"},
    {"OnlineTP"},
    {"PO4"},
    {"RDS"},
    {"OUR_ASU"},
    {"NUR"},
    {"NPR"},
    {"AUR"},
    {"PUR"},
    {"Kla_ASU"},
    {"V_ASU"},
};
// clang-format on
}  // namespace tank
using tank::kTankRows;

namespace layout {
using enum decl::Family;
using enum Revisions;

// As written: a row is one quantity of an instance, or a tank's block.
// clang-format off
inline constexpr AlgRow kAlgTable[] = {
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
    {ASU, kTankBlock},
    {Control_1, "Tvar"},
    {Control_1, "u_F_X_OUT", kOne, kEarlierOnly},
    {CV_1, "Q_In"},
    {ASU_4, kTankBlock},
    {CV_4, "Q_Out1"},
    {CV_5, "Q_Out1"},
    {ASU_6, kTankBlock},
    {Well_3, "Q_In"},
    {CV_6, "Q_Out1"},
    {CV_8, "Q_Out1"},
    {Well_2, "Q_In"},
    {CV_10, "Q_Out1"},
    {Well_4, "Q_In"},
};
// clang-format on

// Whether the table gives the instance a row of its own for the quantity in this build.
constexpr bool HasOwnRow(Instance instance, std::string_view quantity) {
  for (const AlgRow& row : kAlgTable)
    if (row.instance == instance && row.quantity != kTankBlock && row.present() &&
        quantity == row.quantity)
      return true;
  return false;
}

// Visits the table's rows in slot order with every tank's block spliced in.
template <class Visit>
constexpr void ForEachRow(Visit visit) {
  for (const AlgRow& row : kAlgTable) {
    if (row.quantity != kTankBlock) {
      visit(row);
      continue;
    }
    for (const TankRow& quantity : kTankRows)
      if (!HasOwnRow(row.instance, quantity.quantity))
        visit(AlgRow{row.instance, quantity.quantity, quantity.family, row.revisions});
  }
}

}  // namespace layout

// The algebraic slots' rows in slot order.
inline constexpr auto kAlgLayout = []() consteval {
  constexpr int kRows = [] {
    int rows = 0;
    layout::ForEachRow([&rows](const AlgRow&) { ++rows; });
    return rows;
  }();
  std::array<AlgRow, kRows> rows{};
  int n = 0;
  layout::ForEachRow([&](const AlgRow& row) { rows[n++] = row; });
  return rows;
}
();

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

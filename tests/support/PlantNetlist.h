// The plant's couplings, transcribed from its description, in the order of the drawing's data
// connections: the fixture that holds both the equations' couplings and the drawing's quantity
// pairs to the description.
#pragma once

#include "models/Components.h"
#include "revision/Revision.h"

namespace verdane::testing {

// The earlier revision calls the stock tank (ST) the stock reactor (SR).
constexpr const char* Stock(const char* tank, const char* reactor) {
  // kPlantNetlist is constexpr, so kEarlierRevision must be a constant expression and each call
  // resolves at compile time. Stock("Control_1.V_ST", "Control_1.V_SR") gives the SR name in the
  // earlier build and the ST name otherwise.
  return kEarlierRevision ? reactor : tank;
}

// A flux coupling negates (an outflow is a negative flux, an inflow a positive one); a signal
// coupling copies.
enum CouplingKind { kSignal, kFlux };
// The width is the number of values a row couples: one for a scalar row, kComponents for a vector
// row. In the table every flux row is a vector, and every scalar row is a signal to or from a
// quantity of Control_1, Control_2 or Control_3.
enum CouplingWidth { kScalar = 1, kVector = kComponents };

// "instance.quantity", or a bare name for the plant's own inputs and outputs.
struct NetlistRow {
  // A plant input such as "in_2" appears only as a source and a plant output such as "out_1" only
  // as a target. One source may feed several rows: Control_1.u_ID feeds both Control_2.ID and
  // Control_3.ID, and ASU_6.V_ASU feeds a Control_1 volume and Control_3.y_M.
  const char* source;
  // Each target text appears in one row only, while sources repeat.
  const char* target;
  // Every flux row joins one unit's Outflow to another unit's Inflow. Rows from plant inputs, to
  // plant outputs and to Sludge_disposal are signals that copy, even when they carry a whole
  // vector.
  CouplingKind kind;
  CouplingWidth width = kScalar;
  // Set in one row only, Control_1.u_F_X_OUT to ASU's F_X_OUT input. In the earlier revision the
  // sludge fraction is a parameter of ASU rather than an input, so that build has no such target.
  bool current_only = false;  // absent from the earlier revision

  // False only when both hold: in the earlier build the F_X_OUT row gives !(true && true) = false.
  // Every other row, with current_only false, is present in both builds.
  constexpr bool present() const { return !(current_only && kEarlierRevision); }
};

// clang-format off
inline constexpr NetlistRow kPlantNetlist[] = {
  // source                                                target                                         kind     width
    {"Fc_out.Outflow",                                      "out_1",                                       kSignal, kVector},
    {"Fc_waste.Outflow",                                    "Sludge_disposal.Inflow",                      kSignal, kVector},
    {"ASU.NO3",                                             "Control_1.NO_MR",                             kSignal},
    {"ASU.V_ASU",                                           "Control_1.V_MR",                              kSignal},
    {"ASU.TSS",                                             "Control_1.XTSS_MR",                           kSignal},
    {"CV_1.Outflow1",                                       "Fc_out.Inflow",                               kFlux,   kVector},
    {"Control_1.u_QSLMout",                                 "ASU_4.cntrl_Control_1_Q_Pump",                kSignal},
    {"Control_1.u_valve_fout2",                             "CV_1.cntrl_Control_1_f_Out2",                 kSignal},
    {"Control_1.u_valve_fout3",                             "CV_1.cntrl_Control_1_f_Out3",                 kSignal},
    {"in_2",                                                "CF_2.Inflow",                                 kSignal, kVector},
    {"in_3",                                                "CF_3.Inflow",                                 kSignal, kVector},
    {"CF_2.Outflow",                                        "CV_4.Inflow",                                 kFlux,   kVector},
    {"CF_3.Outflow",                                        "CV_5.Inflow",                                 kFlux,   kVector},
    {"CV_4.Outflow1",                                       "out_4",                                       kSignal, kVector},
    {"CV_5.Outflow1",                                       "out_3",                                       kSignal, kVector},
    {Stock("Control_1.u_QSTout", "Control_1.u_QSRout"),     "ASU_6.cntrl_Control_1_Q_Pump",                kSignal},
    {"ASU_6.V_ASU",                                         Stock("Control_1.V_ST", "Control_1.V_SR"),     kSignal},
    {"ASU_6.PO4",                                           Stock("Control_1.PO4_ST", "Control_1.PO4_SR"), kSignal},
    {"Well_3.Outflow",                                      "ASU_6.Inflow",                                kFlux,   kVector},
    {"CV_4.Outflow2",                                       "Well_3.Inflow2",                              kFlux,   kVector},
    {Stock("Control_1.u_QSTout", "Control_1.u_QSRout"),     "CV_6.cntrl_Control_1_Q_Out2",                 kSignal},
    {"Control_1.u_QMRout",                                  "ASU.cntrl_Control_1_Q_Pump",                  kSignal},
    {"Control_1.u_F_X_OUT",                                 "ASU.cntrl_Control_1_F_X_OUT",                 kSignal, kScalar, true},
    {"CV_6.Outflow1",                                       "FC_3.Inflow",                                 kFlux,   kVector},
    {"FC_3.Outflow",                                        "out_5",                                       kSignal, kVector},
    {"Control_1.u_ID",                                      "Control_2.ID",                                kSignal},
    {"Control_2.u_QAc",                                     "CV_5.cntrl_Control_2_Q_Out2",                 kSignal},
    {"CV_5.Outflow2",                                       "Loop_2.Inflow",                               kFlux,   kVector},
    {"Loop_2.Outflow",                                      "Well_3.Inflow1",                              kFlux,   kVector},
    {"ASU_6.RDS",                                           "Control_2.y_M",                               kSignal},
    {"ASU_6.Outflow",                                       "CV_6.Inflow",                                 kFlux,   kVector},
    {"in_4",                                                "CF_4.Inflow",                                 kSignal, kVector},
    {"CV_8.Outflow1",                                       "out_6",                                       kSignal, kVector},
    {"ASU_4.Outflow",                                       "CV_8.Inflow",                                 kFlux,   kVector},
    {"Control_1.u_QSLMout",                                 "CV_8.cntrl_Control_1_Q_Out2",                 kSignal},
    {"CV_1.Outflow3",                                       "Well_3.Inflow3",                              kFlux,   kVector},
    {"Well_2.Outflow",                                      "ASU_4.Inflow",                                kFlux,   kVector},
    {"CF_4.Outflow",                                        "Well_2.Inflow1",                              kFlux,   kVector},
    {"CV_1.Outflow2",                                       "Well_2.Inflow2",                              kFlux,   kVector},
    {Stock("Control_3.u_QSTfresh", "Control_3.u_QSRfresh"), "CV_4.cntrl_Control_3_Q_Out2",                 kSignal},
    {"Control_1.u_ID",                                      "Control_3.ID",                                kSignal},
    {"ASU_6.V_ASU",                                         "Control_3.y_M",                               kSignal},
    {"CV_10.Outflow2",                                      "Fc_waste.Inflow",                             kFlux,   kVector},
    {"Control_1.u_QWAS",                                    "CV_10.cntrl_Control_1_Q_Out2",                kSignal},
    {"CV_10.Outflow1",                                      "Loop_5.Inflow",                               kFlux,   kVector},
    {"Loop_5.Outflow",                                      "CV_1.Inflow",                                 kFlux,   kVector},
    {"ASU.Outflow",                                         "CV_10.Inflow",                                kFlux,   kVector},
    {"Well_4.Outflow",                                      "ASU.Inflow",                                  kFlux,   kVector},
    {"CV_8.Outflow2",                                       "Well_4.Inflow1",                              kFlux,   kVector},
    {"CV_6.Outflow2",                                       "Well_4.Inflow2",                              kFlux,   kVector},
};
// clang-format on

}  // namespace verdane::testing

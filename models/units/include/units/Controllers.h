// The scheduler, which steps the plant through its cycle of phases, and the two proportional
// controllers.
#pragma once

#include <array>

#include "units/Families.h"
#include "revision/Revision.h"

namespace verdane::units {

using decl::kUnmarked;

// The earlier revision of the plant calls the stock tank ("ST") the stock reactor ("SR").
constexpr const char* Stock(const char* tank, const char* reactor) {
  // Both arguments are string literals, and kEarlierRevision picks one of them. The function is
  // constexpr and feeds constexpr tables, so the choice is made when the tables are compiled, with
  // no test at run time. The scheduler calls Stock for both the name and the description of a row,
  // so the two always switch together. For example, Stock("p_QSTout", "p_QSRout") gives "p_QSRout"
  // in the earlier revision and "p_QSTout" otherwise.
  return kEarlierRevision ? reactor : tank;
}

// The scheduler measures the main reactor (MR) and the stock tank; its help variables belong to
// no group. The timers keep their nine-decimal values (10 min is 0.006944444 d), not exact
// fractions of a day.
// clang-format off
inline constexpr Row kScheduler[] = {
    // kind   family name                                     unit    default      lower upper mark                       description
    {kParam,  kOne,  "p_QSLMout",                             "m3/d", 37876.48,    0,    MAX,  Group("Operational"),      "Pumped flow SLM on"},
    {kParam,  kOne,  Stock("p_QSTout", "p_QSRout"),           "m3/d", 39093.4,     0,    MAX,  Group("Operational"),      Stock("Pumped flow ST on", "Pumped flow SR on")},
    {kParam,  kOne,  "p_QMRoutSLM",                           "m3/d", 22073.14,    0,    MAX,  Group("Operational"),      "Pumped flow MR to SLM"},
    {kParam,  kOne,  Stock("p_QMRoutST", "p_QMRoutSR"),       "m3/d", 14682.14,    0,    MAX,  Group("Operational"),      Stock("Pumped flow MR to ST", "Pumped flow MR to SR")},
    {kParam,  kOne,  "p_QWAS",                                "m3/d", 1,           0,    MAX,  Group("Operational"),      "Pumped flow WAS"},
    {kParam,  kOne,  "p_Vmin",                                "m3",   1,           0,    MAX,  Group("Operational"),      "Minimum volume main reactor"},
    {kParam,  kOne,  "p_Vmax",                                "m3",   113.965,     0,    MAX,  Group("Operational"),      "Maximum volume main reactor"},
    {kParam,  kOne,  "p_TSSsetp",                             "g",    170950,      0,    MAX,  Group("Operational"),      "Setpoint for TSS mass"},
    {kParam,  kOne,  "p_NOsetp",                              "g/m3", 0.5,         0,    MAX,  Group("Operational"),      "Setpoint for SNO concentration"},
    {kParam,  kOne,  Stock("p_PO4setp_ST", "p_PO4setp_SR"),   "g/m3", 10000,       0,    MAX,  Group("Operational"),      Stock("Setpoint for SPO4 concentration in ST", "Setpoint for SPO4 concentration in SR")},
    {kParam,  kOne,  Stock("p_Vmax_ST", "p_Vmax_SR"),         "m3",   220,         0,    MAX,  Group("Operational"),      Stock("Maximum volume stock tank", "Maximum volume stock reactor")},
    {kParam,  kOne,  "p_Qfresh",                              "m3/d", 11,          0,    MAX,  Group("Operational"),      "Pumped flow freshwater"},
    {kParam,  kOne,  "t_SLMfill",                             "d",    0.006944444, 0,    MAX,  Group("Operational"),      "Timer filling with SLM"},
    {kParam,  kOne,  "t_Pupt",                                "d",    0.083333333, 0,    MAX,  Group("Operational"),      "Timer P-Uptake"},
    {kParam,  kOne,  "t_WASTAGE",                             "d",    0.013888889, 0,    MAX,  Group("Operational"),      "Timer WAS"},
    {kParam,  kOne,  "t_RestDeni",                            "d",    0.083333333, 0,    MAX,  Group("Operational"),      "Timer rest deni"},
    {kParam,  kOne,  "t_Prel",                                "d",    0.166666667, 0,    MAX,  Group("Operational"),      "Timer P-Release"},
    {kInput,  kOne,  "XTSS_MR",                               "g/m3", 0,           0,    MAX,  Group("Measurement data"), "TSS concentration in main reactor"},
    {kInput,  kOne,  "V_MR",                                  "m3",   0,           0,    MAX,  Group("Measurement data"), "Volume main reactor"},
    {kInput,  kOne,  "NO_MR",                                 "g/m3", 0,           0,    MAX,  Group("Measurement data"), "NOx concentration in main reactor"},
    {kOutput, kOne,  "u_ID",                                  "",     0,           -MAX, MAX,  Group("Control action"),   "Variable"},
    {kOutput, kOne,  "u_QSLMout",                             "m3/d", 0,           0,    MAX,  Group("Control action"),   "Controlled variable"},
    {kOutput, kOne,  "u_QWAS",                                "m3/d", 0,           0,    MAX,  Group("Control action"),   "Controlled variable"},
    {kOutput, kOne,  "u_F_X_OUT",                             "-",    0,           0,    1,    Group("Control action"),   "Manipulated variable"},
    {kOutput, kOne,  "u_QMRout",                              "m3/d", 0,           0,    MAX,  Group("Control action"),   "Controlled variable"},
    {kOutput, kOne,  Stock("u_QSTout", "u_QSRout"),           "m3/d", 0,           0,    MAX,  Group("Control action"),   "Controlled variable"},
    {kOutput, kOne,  "u_valve_fout2",                         "",     0,           -MAX, MAX,  Group("Control action"),   "Manipulated variable"},
    {kOutput, kOne,  "u_valve_fout3",                         "",     0,           -MAX, MAX,  Group("Control action"),   "Manipulated variable"},
    {kInput,  kOne,  Stock("V_ST", "V_SR"),                   "m3",   0,           0,    MAX,  Group("Measurement data"), Stock("Volume stock tank", "Volume stock reactor")},
    {kInput,  kOne,  Stock("PO4_ST", "PO4_SR"),               "g/m3", 0,           0,    MAX,  Group("Measurement data"), Stock("PO4 concentration in stock tank", "PO4 concentration in stock reactor")},
    kTime,
    {kAlg,    kOne,  "TSSmass",                               "g",    0,           0,    MAX,  kUnmarked,                 "TSS mass in main reactor"},
    {kAlg,    kOne,  "Prev_time",                             "d",    0,           0,    MAX,  kUnmarked,                 "Help variable to calculate the begin of each period"},
    {kAlg,    kOne,  "Tvar",                                  "d",    0,           0,    MAX,  kUnmarked,                 "Timer variable"},
    {kAlg,    kOne,  "ID",                                    "",     0,           -MAX, MAX,  kUnmarked,                 "Help variable for State identifcation"},
};

// A proportional controller, whose output `gated_flow` the scheduler's phase switches off.
constexpr std::array<Row, 8> ProportionalController(const char* gated_flow) {
  // The eight rows are the same for every controller except the sixth, whose name is the gated
  // flow. Every other name, default and bound is shared, so each controller starts from u0 = 50,
  // setpoint y_S = 2 and K_P = 25. The gated flow is bounded below by 0, while u may go negative.
  // The ID input is described as the state ID from the scheduler. The double braces initialise the
  // single inner C array of std::array. The size 8 in the return type must match the rows listed,
  // because one extra row does not compile.
  return {{
      // kind   family name        unit    default lower upper mark                       description
      {kParam,  kOne,  "u0",       "",     50,     -MAX, MAX,  Group("Operational"),      "No error action"},
      {kParam,  kOne,  "y_S",      "",     2,      -MAX, MAX,  Group("Operational"),      "Setpoint value for controlled variable"},
      {kParam,  kOne,  "K_P",      "",     25,     -MAX, MAX,  Group("Operational"),      "Factor of proportionality"},
      {kOutput, kOne,  "u",        "",     0,      -MAX, MAX,  Group("Control action"),   "Controlled variable"},
      {kInput,  kOne,  "y_M",      "",     0,      -MAX, MAX,  Group("Measurement data"), "Sensor measured output"},
      {kOutput, kOne,  gated_flow, "m3/d", 0,      0,    MAX,  Group("Control action"),   "Controlled variable"},
      {kInput,  kOne,  "ID",       "",     0,      -MAX, MAX,  Group("Measurement data"), "State ID from Verdane Scheduler"},
      kTime,
  }};
}
// clang-format on

inline constexpr auto kAcController = ProportionalController("u_QAc");
// The gated output of the volume controller is named through Stock: "u_QSRfresh" in the earlier
// revision and "u_QSTfresh" otherwise. The output of kAcController is always "u_QAc". Both tables
// are built once, at compile time, from the same rows. The class that declares this table is
// chosen separately, in Units.h, by the VERDANE_EARLIER_REVISION preprocessor macro rather than by
// kEarlierRevision.
inline constexpr auto kStockVolumeController =
    ProportionalController(Stock("u_QSTfresh", "u_QSRfresh"));

}  // namespace verdane::units

// The declared quantities themselves: the telling rows of each kind in all three classes,
// and the rows that must agree with one another.
#include <gtest/gtest.h>

#include <cfloat>
#include <map>
#include <string_view>

#include "SludgeTestUnits.h"

namespace verdane::testing {
namespace {

// Short alias for the table's unbounded columns.
constexpr double MAX = DBL_MAX;
// A null group marks a row as hidden; the check sets the expected hidden flag exactly when the
// group is null.
constexpr const char* kHidden = nullptr;  // in the group column

// One expected declaration. Every column feeds Attributes directly except group, from which the
// hidden flag is also derived.
struct Expected {
  const char* kind;
  int index;  // in the pumped-volume classes
  const char* name;
  const char* unit;
  double default_value, lower, upper;
  const char* group;
  const char* description;
};

// First and last of every family, the neighbours of the single quantities among them, and
// the texts that are easy to get wrong.
// clang-format off
const Expected kTellingRows[] = {
    {"param", 0, "WWTPSpecificVolume(H2O)", "m3/g", 0, 0, MAX, kHidden, "Vector containing the specific volume (= 1/density) for all the components"},
    {"param", 13, "WWTPSpecificVolume(X_PAO)", "m3/g", 0, 0, MAX, kHidden, "Vector containing the specific volume (= 1/density) for all the components"},
    {"param", 17, "WWTPSpecificVolume(X_TSS)", "m3/g", 0, 0, MAX, kHidden, "Vector containing the specific volume (= 1/density) for all the components"},
    {"param", 18, "V_Max", "m3", 0, 0, MAX, "Operational", "Maximum volume of the tank"},
    {"param", 19, "V_Min", "m3", 0, 0, MAX, "Operational", "Minimum volume of the tank"},
    {"param", 20, "Stoichiometry(P01_Hydrolysis)(H2O)", "", 0, -MAX, MAX, kHidden, "A matrix structure containing stoichiometry"},
    {"param", 21, "Stoichiometry(P02_AerStorageOfXSTO)(H2O)", "", 0, -MAX, MAX, kHidden, "A matrix structure containing stoichiometry"},
    {"param", 43, "Stoichiometry(Aeration)(H2O)", "", 0, -MAX, MAX, kHidden, "A matrix structure containing stoichiometry"},
    {"param", 44, "Stoichiometry(P01_Hydrolysis)(S_I)", "", 0, -MAX, MAX, kHidden, "A matrix structure containing stoichiometry"},
    {"param", 125, "Stoichiometry(P10_Nitrification)(S_NH)", "", 0, -MAX, MAX, kHidden, "A matrix structure containing stoichiometry"},
    {"param", 187, "Stoichiometry(Aeration)(S_O)", "", 0, -MAX, MAX, kHidden, "A matrix structure containing stoichiometry"},
    {"param", 447, "Stoichiometry(PP08_AerLysisOfXPP)(X_TSS)", "", 0, -MAX, MAX, kHidden, "A matrix structure containing stoichiometry"},
    {"param", 451, "Stoichiometry(Aeration)(X_TSS)", "", 0, -MAX, MAX, kHidden, "A matrix structure containing stoichiometry"},
    {"param", 452, "Temp", "degC", 15, -273.15, MAX, "Operational", "Temperature of the activated sludge"},
    {"param", 453, "Temp_Ref", "degC", 20, -273.15, MAX, "Kinetic", "Reference temperature of the activated sludge"},
    {"param", 454, "theta_b_A", "", 0.105, -MAX, MAX, "Kinetic", "Temperature correction factor for b_A"},
    {"param", 460, "theta_K_X", "", 0, -MAX, MAX, "Kinetic", "Temperature correction factor for K_X"},
    {"param", 466, "theta_q_PP", "", 0.04, -MAX, MAX, "Kinetic", "Temperature correction factor for q_PP"},
    {"param", 467, "b_A", "1/d", 0.2, 0, 20, "Kinetic", "Maximum endogenous respiration rate of X_A at the reference temperature"},
    {"param", 471, "b_PP", "1/d", 0.2, 0, 20, "Kinetic", "Lysis rate of X_PP at the reference temperature"},
    {"param", 472, "n_NO_end_H", "-", 0.33, 0, 1, "Kinetic", "Anoxic reduction factor for endog. respiration of X_H"},
    {"param", 477, "n_NO_PAO", "-", 0.6, 0, 1, "Kinetic", "Anoxic reduction factor growth of X_PAO"},
    {"param", 478, "n_NO_resp_PHA", "-", 0.33, 0, 1, "Kinetic", "Anoxic reduction factor for respiration"},
    {"param", 479, "f_S_I", "-", 0, 0, 1, "Stoichiometry", "Production of S_I in hydrolysis"},
    {"param", 480, "f_X_I", "-", 0.2, 0, 1, "Stoichiometry", "Production of X_I in endog. biomass respiration"},
    {"param", 481, "i_N_BM", "g/gCOD", 0.07, 0, 1, "Composition parameters", "Nitrogen content of the biomass"},
    {"param", 491, "i_TS_BM", "g/gCOD", 0.9, 0, 1, "Composition parameters", "TSS to COD ratio for the biomasse"},
    {"param", 492, "i_TS_PP", "g/gCOD", 1, 0, 1, "Composition parameters", "TSS to COD ratio for X_PP"},
    {"param", 495, "i_TS_X_S", "g/gCOD", 0.75, 0, 1, "Composition parameters", "TSS to COD ratio for X_S"},
    {"param", 496, "F_BOD_COD", "-", 0.65, 0, 1, "Conversion factors", "Conversion factor BOD/COD"},
    {"param", 497, "K_HCO_A", "-", 0.5, 0, 100, "Kinetic", "Saturation constant for S_ALK"},
    {"param", 500, "k_h", "gCOD/(gCOD*d)", 9, 0, 25, "Kinetic", "Hydrolysis rate constant at the reference temperature"},
    {"param", 501, "K_iPP_PAO", "-", 0.05, 0, 100, "Kinetic", "Saturation constant for [K_max_PAO-(X_PP/X_PAO)]"},
    {"param", 509, "K_O", "-", 0.2, 0, 100, "Kinetic", "Saturation constant for O2 Heterotrophe"},
    {"param", 519, "k_STO", "1/d", 12.5, 0, 20, "Kinetic", "Aerobic storage rate constant of X_STO at the reference temperature"},
    {"param", 521, "K_X", "-", 1, 0, 100, "Kinetic", "Hydrolysis saturation constant at the reference temperature"},
    {"param", 522, "mu_A", "1/d", 0.9, 0, 20, "Kinetic", "Maximum aerobic growth rate of X_A at the reference temperature"},
    {"param", 526, "q_PP", "1/d", 1.5, 0, 20, "Kinetic", "Rate constant for storage of X_PP at the reference temperature"},
    {"param", 527, "Y_A", "-", 0.24, 0, MAX, "Stoichiometry", "Yield growth X_A on S_NO"},
    {"param", 533, "Y_PHA_NO", "-", 0.2, 0, MAX, "Stoichiometry", "Requirement of X_PHA per X_PP storage (P-storage)"},
    {"param", 536, "Y_STO_NO", "-", 0.7, 0, MAX, "Stoichiometry", "Anoxic yield of stored products per S_S"},
    {"param", 537, "Kla", "1/d", 50, 0, 5000, "Operational", "Oxygen transfer coefficient"},

    {"input", 0, "cntrl_Control_1_Q_Pump", "m3/d", 0, 0, MAX, "Operational", "Desired effluent flow rate"},
    {"input", 1, "Inflow(H2O)", "g/d", 0, -MAX, MAX, "Influent", "Inflow"},
    {"input", 18, "Inflow(X_TSS)", "g/d", 0, -MAX, MAX, "Influent", "Inflow"},

    {"output", 0, "Outflow(H2O)", "g/d", 0, -MAX, MAX, "Effluent", "Outflow"},
    {"output", 17, "Outflow(X_TSS)", "g/d", 0, -MAX, MAX, "Effluent", "Outflow"},
    {"output", 18, "DO", "gO2/m3", 0, 0, 15, "Measurement data", "Dissolved oxygen concentration measurement"},
    {"output", 25, "OfflineTKN", "g/m3", 0, 0, MAX, "Measurement data", "Total Kjeldal nitrogen concentration measurement"},
    {"output", 27, "PO4", "g/m3", 0, 0, MAX, "Measurement data", " Phosphorous concentration measurement"},
    {"output", 28, "RDS", "g/m3", 0, 0, MAX, "Measurement data", " S_S concentration measurement"},
    {"output", 29, "OUR_ASU", "g/(m3.d)", 0, -MAX, MAX, "Measurement data", "OUR measurement data"},
    {"output", 33, "PUR", "g/(m3.d)", 0, -MAX, MAX, "Measurement data", "Phosphate Uptake Rate measurement data"},
    {"output", 34, "Kla_ASU", "1/d", 0, 0, 5000, "Measurement data", "Kla measurement data"},
    {"output", 35, "V_ASU", "m3", 0, 0, MAX, "Measurement data", "Volume measurement data"},

    {"indep", 0, "t", "d", 0, 0, MAX, "Time", "Time"},

    {"der", 0, "M(H2O)", "g", 0, 0, MAX, "Mass", "Vector containing masses for all the components"},
    {"der", 17, "M(X_TSS)", "g", 0, 0, MAX, "Mass", "Vector containing masses for all the components"},

    {"alg", 0, "FluxPerComponent(H2O)", "g/d", 0, -MAX, MAX, kHidden, "Vector containing fluxes for all the components, the sum of all incoming and outgoing fluxes"},
    {"alg", 17, "FluxPerComponent(X_TSS)", "g/d", 0, -MAX, MAX, kHidden, "Vector containing fluxes for all the components, the sum of all incoming and outgoing fluxes"},
    {"alg", 18, "ConversionTermPerComponent(H2O)", "g/d", 0, -MAX, MAX, kHidden, "Vector containing conversionterms for all the components"},
    {"alg", 35, "ConversionTermPerComponent(X_TSS)", "g/d", 0, -MAX, MAX, kHidden, "Vector containing conversionterms for all the components"},
    {"alg", 36, "InFluxPerComponent(H2O)", "g/d", 0, -MAX, MAX, kHidden, "Vector containing incoming fluxes for all the components"},
    {"alg", 53, "InFluxPerComponent(X_TSS)", "g/d", 0, -MAX, MAX, kHidden, "Vector containing incoming fluxes for all the components"},
    {"alg", 54, "Q_In", "m3/d", 0, 0, MAX, "Operational", "Influent flow rate"},
    {"alg", 55, "V", "m3", 0, 0, MAX, "Dimension", "Volume"},
    {"alg", 56, "C(H2O)", "g/m3", 0, 0, MAX, "Concentration", "Vector containing concentrations for all the components"},
    {"alg", 73, "C(X_TSS)", "g/m3", 0, 0, MAX, "Concentration", "Vector containing concentrations for all the components"},
    {"alg", 74, "Q_Out", "m3/d", 0, 0, MAX, "Operational", "Actual effluent flow rate"},
    {"alg", 75, "Kinetics(P01_Hydrolysis)", "", 0, -MAX, MAX, kHidden, "A vector containing kinetics for all reactions"},
    {"alg", 98, "Kinetics(Aeration)", "", 0, -MAX, MAX, kHidden, "A vector containing kinetics for all reactions"},
    {"alg", 99, "S_O_Sat", "g/m3", 0, 0, MAX, "Kinetic", "Oxygen saturation concentration"},
    {"alg", 100, "b_A_Temp", "1/d", 0, 0, 20, "Kinetic", "Maximum endogenous respiration rate of X_A"},
    {"alg", 104, "b_PP_Temp", "1/d", 0, 0, 20, "Kinetic", "Lysis rate of X_PP"},
    {"alg", 105, "S_O_InhibitionTerm_X_H", "-", 0, 0, 1, kHidden, "The oxygen inhibition term for X_H"},
    {"alg", 106, "S_O_InhibitionTerm_X_PAO", "-", 0, 0, 1, kHidden, "The oxygen inhibition term for X_PAO"},
    {"alg", 107, "k_h_Temp", "gCOD/(gCOD*d)", 0, 0, 25, "Kinetic", "Hydrolysis rate constant"},
    {"alg", 109, "K_X_Temp", "-", 0, 0, 100, "Kinetic", "Hydrolysis saturation constant"},
    {"alg", 114, "q_PP_Temp", "1/d", 0, 0, 20, "Kinetic", "Rate constant for storage of X_PP"},
    {"alg", 115, "S_ALK_MonodTerm_X_A", "-", 0, 0, 1, kHidden, "S_ALK MonodTerm for X_A"},
    {"alg", 118, "X_PP_X_PAO_Max_MonodTerm", "-", 0, 0, 1, kHidden, "(K_max_PAO-X_PP/X_PAO) MonodTerm"},
    {"alg", 136, "X_S_MonodTerm_HYD", "-", 0, 0, 1, kHidden, "X_S MonodTerm for Hydrolysis"},
    {"alg", 137, "rate01", "1/d", 0, 0, MAX, kHidden, "Kinetic Process Rate 1, Hydrolyse"},
    {"alg", 145, "rate09", "1/d", 0, 0, MAX, kHidden, "Kinetic Process Rate 9, Anoxische endogenous respiration of XSTO"},
    {"alg", 148, "rate12", "1/d", 0, 0, MAX, kHidden, "Kinetic Process Rate 12, Anoxic endogenous respiration of Autotrophs"},
    {"alg", 149, "rateP01", "1/d", 0, 0, MAX, kHidden, "Kinetic Process Rate P1, Storage of S_S as X_PHA"},
    {"alg", 159, "rateP11", "1/d", 0, 0, MAX, kHidden, "Kinetic Process Rate P11, Anoxic respiration of X_PHA"},
    {"alg", 160, "Kla_Actual", "1/d", 0, 0, 5000, "Operational", "The actual Kla in the system"},
};
// clang-format on

// The unit's quantities by kind and index.
std::map<std::pair<std::string, int>, QuantityRef> ByKindAndIndex(ZVQEDAEModelClass& unit) {
  // For a repeated kind and index, emplace keeps the first quantity.
  std::map<std::pair<std::string, int>, QuantityRef> all;
  for (const QuantityRef& ref : AllQuantities(unit))
    all.emplace(std::pair(ref.kind, ref.index), ref);
  return all;
}

// For each unit class, this builds a unit and translates each row's pumped-volume index into that
// class with IndexIn. It then compares the row's full attributes. A missing quantity ends the
// whole test at the first such row, because ASSERT returns from the test body.
TEST(SludgeDeclarationsTest, TellingRowsInEveryClass) {
  for (const UnitClass& unit_class : kUnitClasses) {
    SCOPED_TRACE(unit_class.class_name);
    UnitPtr unit = Build(unit_class);
    const auto quantities = ByKindAndIndex(*unit);
    for (const Expected& row : kTellingRows) {
      const int index = IndexIn(unit_class, row.kind, row.index);
      const auto found = quantities.find({row.kind, index});
      ASSERT_NE(found, quantities.end()) << row.kind << " " << index << " " << row.name;
      // The expected hidden flag is true exactly for rows whose group is kHidden.
      const Attributes expected{row.kind,       row.name,  row.unit,        row.default_value,
                                row.lower,      row.upper, Text(row.group), row.group == kHidden,
                                row.description};
      // The message gives the class's own index, which may differ from the row's pumped-volume
      // index.
      EXPECT_EQ(AttributesOf(found->second), expected) << "at " << index;
    }
  }
}

// The parameters given at the reference temperature, which have a correction factor and a
// state at the unit's temperature.
constexpr const char* kTemperatureDependent[] = {"b_A",    "b_H",   "b_PAO", "b_PHA", "b_PP",
                                                 "k_h",    "k_STO", "K_X",   "mu_A",  "mu_H",
                                                 "mu_PAO", "q_PHA", "q_PP"};

// Only the second unit class is built. Each of the thirteen temperature-dependent parameters needs
// a theta_ factor and an algebraic _Temp state. That state copies the parameter's unit, bounds and
// group and defaults to 0. Its description is the parameter's with " at the reference temperature"
// cut off, so b_A's "Maximum endogenous respiration rate of X_A at the reference temperature"
// becomes b_A_Temp's "Maximum endogenous respiration rate of X_A".
TEST(SludgeDeclarationsTest, StatesMirrorTheirParameters) {
  UnitPtr unit = Build(kUnitClasses[1]);
  std::map<std::string, Attributes> by_name;
  // Keyed by name; if two quantities share a name, emplace keeps the first.
  for (const Attributes& a : AllAttributes(*unit)) by_name.emplace(a.name, a);
  auto expect_mirror = [](const Attributes& parameter, const Attributes& state) {
    EXPECT_EQ(state.unit, parameter.unit) << state.name;
    EXPECT_EQ(state.lower, parameter.lower) << state.name;
    EXPECT_EQ(state.upper, parameter.upper) << state.name;
    EXPECT_EQ(state.group, parameter.group) << state.name;
    EXPECT_EQ(state.default_value, 0) << state.name;
  };

  constexpr std::string_view kAtReference = " at the reference temperature";
  int temperature_states = 0;
  for (const auto& [name, attributes] : by_name)
    if (attributes.kind == "alg" && name.ends_with("_Temp")) ++temperature_states;
  // 13 is the length of kTemperatureDependent, so the states and the list must match one to one.
  EXPECT_EQ(temperature_states, 13);
  for (const std::string stem : kTemperatureDependent) {
    ASSERT_TRUE(by_name.contains(stem) && by_name.contains(stem + "_Temp")) << stem;
    EXPECT_TRUE(by_name.contains("theta_" + stem)) << stem;
    const Attributes& parameter = by_name.at(stem);
    const Attributes& state = by_name.at(stem + "_Temp");
    expect_mirror(parameter, state);
    // The suffix must be present before substr cuts its length off the end. Otherwise the cut
    // would remove other characters, or the subtraction would wrap for a description shorter than
    // the suffix.
    ASSERT_TRUE(parameter.description.ends_with(kAtReference)) << stem;
    EXPECT_EQ(state.description,
              parameter.description.substr(0, parameter.description.size() - kAtReference.size()));
  }
  // Kla_Actual mirrors Kla in the same way, although Kla defaults to 50 and the state to 0.
  expect_mirror(by_name.at("Kla"), by_name.at("Kla_Actual"));
  // The measured Kla_ASU shares Kla's upper bound of 5000 but sits in a different group.
  EXPECT_EQ(by_name.at("Kla_ASU").upper, by_name.at("Kla").upper);
}

}  // namespace
}  // namespace verdane::testing

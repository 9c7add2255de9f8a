// The quantities of an activated sludge unit: a tank of variable, pumped volume with the
// biological conversion model of 18 components and 24 processes. One row per quantity or
// family, in the order of declaration; every quantity has a group or is hidden, never both.
#pragma once

#include "models/Declarations.h"
#include "revision/Revision.h"

namespace verdane::sludge {

using decl::Group;
using decl::kHidden;
using decl::MAX;
using decl::Row;
using decl::Rows;
using enum decl::Kind;
using enum decl::Family;

// clang-format off

// Parameters 0 to 19: the specific volumes, which turn the masses into the unit's volume, and
// the tank's volume limits.
inline constexpr Row kVolume[] = {
    {kParam, kPerComponent, "WWTPSpecificVolume", "m3/g", 0, 0, MAX, kHidden, "Vector containing the specific volume (= 1/density) for all the components"},
    {kParam, kOne, "V_Max", "m3", 0, 0, MAX, Group("Operational"), "Maximum volume of the tank"},
    {kParam, kOne, "V_Min", "m3", 0, 0, MAX, Group("Operational"), "Minimum volume of the tank"},
};

// Parameters 20 to 451: entry (p, c) at 20 + 24 c + p.
inline constexpr Row kStoichiometry[] = {
    {kParam, kPerProcessAndComponent, "Stoichiometry", "", 0, -MAX, MAX, kHidden, "A matrix structure containing stoichiometry"},
};

// Parameters 452 to 537. The thirteen given at the reference temperature have a correction
// factor theta_<name> here and a state <name>_Temp at the unit's temperature.
inline constexpr Row kConversion[] = {
    {kParam, kOne, "Temp", "degC", 15, -273.15, MAX, Group("Operational"), "Temperature of the activated sludge"},
    {kParam, kOne, "Temp_Ref", "degC", 20, -273.15, MAX, Group("Kinetic"), "Reference temperature of the activated sludge"},
    {kParam, kOne, "theta_b_A", "", 0.105, -MAX, MAX, Group("Kinetic"), "Temperature correction factor for b_A"},
    {kParam, kOne, "theta_b_H", "", 0.07, -MAX, MAX, Group("Kinetic"), "Temperature correction factor for b_H"},
    {kParam, kOne, "theta_b_PAO", "", 0.07, -MAX, MAX, Group("Kinetic"), "Temperature correction factor for b_PAO"},
    {kParam, kOne, "theta_b_PHA", "", 0.07, -MAX, MAX, Group("Kinetic"), "Temperature correction factor for b_PHA"},
    {kParam, kOne, "theta_b_PP", "", 0.07, -MAX, MAX, Group("Kinetic"), "Temperature correction factor for b_PP"},
    {kParam, kOne, "theta_k_h", "", 0.04, -MAX, MAX, Group("Kinetic"), "Temperature correction factor for k_h"},
    {kParam, kOne, "theta_K_X", "", 0, -MAX, MAX, Group("Kinetic"), "Temperature correction factor for K_X"},
    {kParam, kOne, "theta_k_STO", "", 0.07, -MAX, MAX, Group("Kinetic"), "Temperature correction factor for k_STO"},
    {kParam, kOne, "theta_mu_A", "", 0.105, -MAX, MAX, Group("Kinetic"), "Temperature correction factor for mu_A"},
    {kParam, kOne, "theta_mu_H", "", 0.07, -MAX, MAX, Group("Kinetic"), "Temperature correction factor for mu_H"},
    {kParam, kOne, "theta_mu_PAO", "", 0.07, -MAX, MAX, Group("Kinetic"), "Temperature correction factor for mu_PAO"},
    {kParam, kOne, "theta_q_PHA", "", 0.04, -MAX, MAX, Group("Kinetic"), "Temperature correction factor for q_PHA"},
    {kParam, kOne, "theta_q_PP", "", 0.04, -MAX, MAX, Group("Kinetic"), "Temperature correction factor for q_PP"},
    {kParam, kOne, "b_A", "1/d", 0.2, 0, 20, Group("Kinetic"), "Maximum endogenous respiration rate of X_A at the reference temperature"},
    {kParam, kOne, "b_H", "1/d", 0.3, 0, 20, Group("Kinetic"), "Maximum endogenous respiration rate of X_H at the reference temperature"},
    {kParam, kOne, "b_PAO", "1/d", 0.2, 0, 20, Group("Kinetic"), "Maximum endogenous respiration rate of X_PAO at the reference temperature"},
    {kParam, kOne, "b_PHA", "1/d", 0.2, 0, 20, Group("Kinetic"), "Respiration rate for X_PHA at the reference temperature"},
    {kParam, kOne, "b_PP", "1/d", 0.2, 0, 20, Group("Kinetic"), "Lysis rate of X_PP at the reference temperature"},
    {kParam, kOne, "n_NO_end_H", "-", 0.33, 0, 1, Group("Kinetic"), "Anoxic reduction factor for endog. respiration of X_H"},
    {kParam, kOne, "n_NO_end_A", "-", 0.5, 0, 1, Group("Kinetic"), "Anoxic reduction factor for endog. respiration of X_A"},
    {kParam, kOne, "n_NO_end_PAO", "-", 0.33, 0, 1, Group("Kinetic"), "Anoxic reduction factor for endog. respiration of X_PAO"},
    {kParam, kOne, "n_NO", "-", 0.8, 0, 1, Group("Kinetic"), "Anoxic reduction factor for growth/storage"},
    {kParam, kOne, "n_NO_lys_PP", "-", 0.33, 0, 1, Group("Kinetic"), "Anoxic reduction factor for lysis"},
    {kParam, kOne, "n_NO_PAO", "-", 0.6, 0, 1, Group("Kinetic"), "Anoxic reduction factor growth of X_PAO"},
    {kParam, kOne, "n_NO_resp_PHA", "-", 0.33, 0, 1, Group("Kinetic"), "Anoxic reduction factor for respiration"},
    {kParam, kOne, "f_S_I", "-", 0, 0, 1, Group("Stoichiometry"), "Production of S_I in hydrolysis"},
    {kParam, kOne, "f_X_I", "-", 0.2, 0, 1, Group("Stoichiometry"), "Production of X_I in endog. biomass respiration"},
    {kParam, kOne, "i_N_BM", "g/gCOD", 0.07, 0, 1, Group("Composition parameters"), "Nitrogen content of the biomass"},
    {kParam, kOne, "i_N_S_I", "g/gCOD", 0.01, 0, 1, Group("Composition parameters"), "Nitrogen content of S_I"},
    {kParam, kOne, "i_N_S_S", "g/gCOD", 0.03, 0, 1, Group("Composition parameters"), "Nitrogen content of S_S"},
    {kParam, kOne, "i_N_X_I", "g/gCOD", 0.03, 0, 1, Group("Composition parameters"), "Nitrogen content of X_I"},
    {kParam, kOne, "i_N_X_S", "g/gCOD", 0.02, 0, 1, Group("Composition parameters"), "Nitrogen content of X_S"},
    {kParam, kOne, "i_P_BM", "g/gCOD", 0.014, 0, 1, Group("Composition parameters"), "Phosphorus content of the biomass"},
    {kParam, kOne, "i_P_S_I", "g/gCOD", 0, 0, 1, Group("Composition parameters"), "Phosphorus content of S_I"},
    {kParam, kOne, "i_P_S_S", "g/gCOD", 0, 0, 1, Group("Composition parameters"), "Phosphorus content of S_S"},
    {kParam, kOne, "i_P_X_I", "g/gCOD", 0.01, 0, 1, Group("Composition parameters"), "Phosphorus content of X_I"},
    {kParam, kOne, "i_P_X_S", "g/gCOD", 0.005, 0, 1, Group("Composition parameters"), "Phosphorus content of X_S"},
    {kParam, kOne, "i_TS_BM", "g/gCOD", 0.9, 0, 1, Group("Composition parameters"), "TSS to COD ratio for the biomasse"},
    {kParam, kOne, "i_TS_PP", "g/gCOD", 1, 0, 1, Group("Composition parameters"), "TSS to COD ratio for X_PP"},
    {kParam, kOne, "i_TS_STO", "g/gCOD", 0.6, 0, 1, Group("Composition parameters"), "TSS to COD ratio for X_STO"},
    {kParam, kOne, "i_TS_X_I", "g/gCOD", 0.75, 0, 1, Group("Composition parameters"), "TSS to COD ratio for X_I"},
    {kParam, kOne, "i_TS_X_S", "g/gCOD", 0.75, 0, 1, Group("Composition parameters"), "TSS to COD ratio for X_S"},
    {kParam, kOne, "F_BOD_COD", "-", 0.65, 0, 1, Group("Conversion factors"), "Conversion factor BOD/COD"},
    {kParam, kOne, "K_HCO_A", "-", 0.5, 0, 100, Group("Kinetic"), "Saturation constant for S_ALK"},
    {kParam, kOne, "K_HCO", "-", 0.1, 0, 100, Group("Kinetic"), "Saturation constant for S_ALK"},
    {kParam, kOne, "K_HCO_PAO", "-", 0.1, 0, 100, Group("Kinetic"), "Saturation constant for S_ALK"},
    {kParam, kOne, "k_h", "gCOD/(gCOD*d)", 9, 0, 25, Group("Kinetic"), "Hydrolysis rate constant at the reference temperature"},
    {kParam, kOne, "K_iPP_PAO", "-", 0.05, 0, 100, Group("Kinetic"), "Saturation constant for [K_max_PAO-(X_PP/X_PAO)]"},
    {kParam, kOne, "K_MAX_PAO", "-", 0.2, 0, 100, Group("Kinetic"), "Maximum ratio of X_PP/X_PAO"},
    {kParam, kOne, "K_NH_A", "-", 1, 0, 100, Group("Kinetic"), "Saturation constant for S_NH4"},
    {kParam, kOne, "K_NH", "-", 0.01, 0, 100, Group("Kinetic"), "Saturation constant for S_NH4"},
    {kParam, kOne, "K_NH_PAO", "-", 0.05, 0, 100, Group("Kinetic"), "Saturation constant for S_NH4 PAOs"},
    {kParam, kOne, "K_NO", "-", 0.5, 0, 100, Group("Kinetic"), "Saturation constant for S_NO3"},
    {kParam, kOne, "K_NO_PAO", "-", 0.5, 0, 100, Group("Kinetic"), "Saturation constant for S_NO3 PAOs"},
    {kParam, kOne, "K_O_A", "-", 0.5, 0, 100, Group("Kinetic"), "Saturation constant for S_O2"},
    {kParam, kOne, "K_O", "-", 0.2, 0, 100, Group("Kinetic"), "Saturation constant for O2 Heterotrophe"},
    {kParam, kOne, "K_O_PAO", "-", 0.2, 0, 100, Group("Kinetic"), "Saturation constant for O2"},
    {kParam, kOne, "K_PHA", "-", 0.1, 0, 100, Group("Kinetic"), "Saturation constant for X_PHA/X_PAO"},
    {kParam, kOne, "K_PO_A", "-", 0.01, 0, 100, Group("Kinetic"), "Saturation constant for S_PO"},
    {kParam, kOne, "K_PO_H", "-", 0.01, 0, 100, Group("Kinetic"), "Saturation constant for S_PO"},
    {kParam, kOne, "K_PO_PAO", "-", 0.01, 0, 100, Group("Kinetic"), "Saturation constant for S_PO (X_PAO-growth)"},
    {kParam, kOne, "K_PO_PP", "-", 0.2, 0, 100, Group("Kinetic"), "Saturation constant for S_PO (X_PP-storage)"},
    {kParam, kOne, "K_PP_PAO", "-", 0.05, 0, 100, Group("Kinetic"), "Saturation constant for X_PP/X_PAO"},
    {kParam, kOne, "K_SS_H", "-", 10, 0, 100, Group("Kinetic"), "Saturation constant for storage of SS"},
    {kParam, kOne, "K_SS_PAO", "-", 10, 0, 100, Group("Kinetic"), "Saturation constant for S_S"},
    {kParam, kOne, "k_STO", "1/d", 12.5, 0, 20, Group("Kinetic"), "Aerobic storage rate constant of X_STO at the reference temperature"},
    {kParam, kOne, "K_STO_H", "-", 0.1, 0, 100, Group("Kinetic"), "Saturation constant for storage X_STO/X_H"},
    {kParam, kOne, "K_X", "-", 1, 0, 100, Group("Kinetic"), "Hydrolysis saturation constant at the reference temperature"},
    {kParam, kOne, "mu_A", "1/d", 0.9, 0, 20, Group("Kinetic"), "Maximum aerobic growth rate of X_A at the reference temperature"},
    {kParam, kOne, "mu_H", "1/d", 3, 0, 20, Group("Kinetic"), "Maximum aerobic growth rate of X_H at the reference temperature"},
    {kParam, kOne, "mu_PAO", "1/d", 1, 0, 20, Group("Kinetic"), "Maximum growth rate of X_PAO at the reference temperature"},
    {kParam, kOne, "q_PHA", "1/d", 6, 0, 20, Group("Kinetic"), "Rate constant for storage of X_PHA at the reference temperature"},
    {kParam, kOne, "q_PP", "1/d", 1.5, 0, 20, Group("Kinetic"), "Rate constant for storage of X_PP at the reference temperature"},
    {kParam, kOne, "Y_A", "-", 0.24, 0, MAX, Group("Stoichiometry"), "Yield growth X_A on S_NO"},
    {kParam, kOne, "Y_H_O2", "-", 0.8, 0, MAX, Group("Stoichiometry"), "Aerobic yield growth X_H on X_STO"},
    {kParam, kOne, "Y_H_NO", "-", 0.65, 0, MAX, Group("Stoichiometry"), "Anoxic yield growth X_H on X_STO"},
    {kParam, kOne, "Y_PAO_O2", "-", 0.6, 0, MAX, Group("Stoichiometry"), "Aerobic Yield biomass/X_PHA"},
    {kParam, kOne, "Y_PAO_NO", "-", 0.5, 0, MAX, Group("Stoichiometry"), "Anoxic Yield biomass/X_PHA"},
    {kParam, kOne, "Y_PHA_O2", "-", 0.2, 0, MAX, Group("Stoichiometry"), "Requirement of X_PHA per X_PP storage (P-storage)"},
    {kParam, kOne, "Y_PHA_NO", "-", 0.2, 0, MAX, Group("Stoichiometry"), "Requirement of X_PHA per X_PP storage (P-storage)"},
    {kParam, kOne, "Y_PO", "-", 0.35, 0, MAX, Group("Stoichiometry"), "Requirement of X_PP per X_PHA storage (P-release)"},
    {kParam, kOne, "Y_STO_O2", "-", 0.8, 0, MAX, Group("Stoichiometry"), "Aerobic yield of stored products per S_S"},
    {kParam, kOne, "Y_STO_NO", "-", 0.7, 0, MAX, Group("Stoichiometry"), "Anoxic yield of stored products per S_S"},
    {kParam, kOne, "Kla", "1/d", 50, 0, 5000, Group("Operational"), "Oxygen transfer coefficient"},
};

// Input 0 and outputs 0 to 17.
inline constexpr Row kPumpedOutflow[] = {
    {kInput, kOne, "cntrl_Control_1_Q_Pump", "m3/d", 0, 0, MAX, Group("Operational"), "Desired effluent flow rate"},
    {kOutput, kPerComponent, "Outflow", "g/d", 0, -MAX, MAX, Group("Effluent"), "Outflow"},
};

// The fraction of the sludge that leaves with the outflow, of the phase-separation unit only:
// an input driven by the scheduler, a parameter in the earlier revision.
inline constexpr Row kSludgeFraction{kParam, kOne, "F_X_OUT", "-", 1e-05, 0, 1, Group("Operational"), "Fraction of the sludge going out"};

// Outputs 18 to 35, the inflow, and the time.
inline constexpr Row kMeasurementsAndInflow[] = {
    {kOutput, kOne, "DO", "gO2/m3", 0, 0, 15, Group("Measurement data"), "Dissolved oxygen concentration measurement"},
    {kOutput, kOne, "NH4", "g/m3", 0, 0, MAX, Group("Measurement data"), "Ammonium concentration measurement"},
    {kOutput, kOne, "NO3", "g/m3", 0, 0, MAX, Group("Measurement data"), "Nitrate+Nitrite concentration measurement"},
    {kOutput, kOne, "TSS", "g/m3", 0, 0, MAX, Group("Measurement data"), "Total suspended solids concentration"},
    {kOutput, kOne, "OnlineCOD", "g/m3", 0, 0, MAX, Group("Measurement data"), "Chemical Oxygen Demand measurement"},
    {kOutput, kOne, "OfflineBOD", "g/m3", 0, 0, MAX, Group("Measurement data"), "Biological Oxygen Demand measurement"},
    {kOutput, kOne, "OnlineTN", "g/m3", 0, 0, MAX, Group("Measurement data"), "Total nitrogen concentration measurement"},
    {kOutput, kOne, "OfflineTKN", "g/m3", 0, 0, MAX, Group("Measurement data"), "Total Kjeldal nitrogen concentration measurement"},
    {kOutput, kOne, "OnlineTP", "g/m3", 0, 0, MAX, Group("Measurement data"), "Total phosphorous concentration measurement"},
    {kOutput, kOne, "PO4", "g/m3", 0, 0, MAX, Group("Measurement data"), " Phosphorous concentration measurement"},
    {kOutput, kOne, "RDS", "g/m3", 0, 0, MAX, Group("Measurement data"), " S_S concentration measurement"},
    {kOutput, kOne, "OUR_ASU", "g/(m3.d)", 0, -MAX, MAX, Group("Measurement data"), "OUR measurement data"},
    {kOutput, kOne, "NUR", "g/(m3.d)", 0, -MAX, MAX, Group("Measurement data"), "Nitrate Uptake Rate measurement data"},
    {kOutput, kOne, "NPR", "g/(m3.d)", 0, -MAX, MAX, Group("Measurement data"), "Nitrate Production Rate measurement data"},
    {kOutput, kOne, "AUR", "g/(m3.d)", 0, -MAX, MAX, Group("Measurement data"), "Ammonium Uptake Rate measurement data"},
    {kOutput, kOne, "PUR", "g/(m3.d)", 0, -MAX, MAX, Group("Measurement data"), "Phosphate Uptake Rate measurement data"},
    {kOutput, kOne, "Kla_ASU", "1/d", 0, 0, 5000, Group("Measurement data"), "Kla measurement data"},
    {kOutput, kOne, "V_ASU", "m3", 0, 0, MAX, Group("Measurement data"), "Volume measurement data"},
    {kInput, kPerComponent, "Inflow", "g/d", 0, -MAX, MAX, Group("Influent"), "Inflow"},
    {kIndep, kOne, "t", "d", 0, 0, MAX, Group("Time"), "Time"},
};

// Derived state variables 0 to 17 and algebraic state variables 0 to 160.
inline constexpr Row kState[] = {
    {kDer, kPerComponent, "M", "g", 0, 0, MAX, Group("Mass"), "Vector containing masses for all the components"},
    {kAlg, kPerComponent, "FluxPerComponent", "g/d", 0, -MAX, MAX, kHidden, "Vector containing fluxes for all the components, the sum of all incoming and outgoing fluxes"},
    {kAlg, kPerComponent, "ConversionTermPerComponent", "g/d", 0, -MAX, MAX, kHidden, "Vector containing conversionterms for all the components"},
    {kAlg, kPerComponent, "InFluxPerComponent", "g/d", 0, -MAX, MAX, kHidden, "Vector containing incoming fluxes for all the components"},
    {kAlg, kOne, "Q_In", "m3/d", 0, 0, MAX, Group("Operational"), "Influent flow rate"},
    {kAlg, kOne, "V", "m3", 0, 0, MAX, Group("Dimension"), "Volume"},
    {kAlg, kPerComponent, "C", "g/m3", 0, 0, MAX, Group("Concentration"), "Vector containing concentrations for all the components"},
    {kAlg, kOne, "Q_Out", "m3/d", 0, 0, MAX, Group("Operational"), "Actual effluent flow rate"},
    {kAlg, kPerProcess, "Kinetics", "", 0, -MAX, MAX, kHidden, "A vector containing kinetics for all reactions"},
    {kAlg, kOne, "S_O_Sat", "g/m3", 0, 0, MAX, Group("Kinetic"), "Oxygen saturation concentration"},
    {kAlg, kOne, "b_A_Temp", "1/d", 0, 0, 20, Group("Kinetic"), "Maximum endogenous respiration rate of X_A"},
    {kAlg, kOne, "b_H_Temp", "1/d", 0, 0, 20, Group("Kinetic"), "Maximum endogenous respiration rate of X_H"},
    {kAlg, kOne, "b_PAO_Temp", "1/d", 0, 0, 20, Group("Kinetic"), "Maximum endogenous respiration rate of X_PAO"},
    {kAlg, kOne, "b_PHA_Temp", "1/d", 0, 0, 20, Group("Kinetic"), "Respiration rate for X_PHA"},
    {kAlg, kOne, "b_PP_Temp", "1/d", 0, 0, 20, Group("Kinetic"), "Lysis rate of X_PP"},
    {kAlg, kOne, "S_O_InhibitionTerm_X_H", "-", 0, 0, 1, kHidden, "The oxygen inhibition term for X_H"},
    {kAlg, kOne, "S_O_InhibitionTerm_X_PAO", "-", 0, 0, 1, kHidden, "The oxygen inhibition term for X_PAO"},
    {kAlg, kOne, "k_h_Temp", "gCOD/(gCOD*d)", 0, 0, 25, Group("Kinetic"), "Hydrolysis rate constant"},
    {kAlg, kOne, "k_STO_Temp", "1/d", 0, 0, 20, Group("Kinetic"), "Aerobic storage rate constant of X_STO"},
    {kAlg, kOne, "K_X_Temp", "-", 0, 0, 100, Group("Kinetic"), "Hydrolysis saturation constant"},
    {kAlg, kOne, "mu_A_Temp", "1/d", 0, 0, 20, Group("Kinetic"), "Maximum aerobic growth rate of X_A"},
    {kAlg, kOne, "mu_H_Temp", "1/d", 0, 0, 20, Group("Kinetic"), "Maximum aerobic growth rate of X_H"},
    {kAlg, kOne, "mu_PAO_Temp", "1/d", 0, 0, 20, Group("Kinetic"), "Maximum growth rate of X_PAO"},
    {kAlg, kOne, "q_PHA_Temp", "1/d", 0, 0, 20, Group("Kinetic"), "Rate constant for storage of X_PHA"},
    {kAlg, kOne, "q_PP_Temp", "1/d", 0, 0, 20, Group("Kinetic"), "Rate constant for storage of X_PP"},
    {kAlg, kOne, "S_ALK_MonodTerm_X_A", "-", 0, 0, 1, kHidden, "S_ALK MonodTerm for X_A"},
    {kAlg, kOne, "S_ALK_MonodTerm_X_H", "-", 0, 0, 1, kHidden, "S_ALK MonodTerm for X_H"},
    {kAlg, kOne, "S_ALK_MonodTerm_X_PAO", "-", 0, 0, 1, kHidden, "S_ALK MonodTerm for X_PAO"},
    {kAlg, kOne, "X_PP_X_PAO_Max_MonodTerm", "-", 0, 0, 1, kHidden, "(K_max_PAO-X_PP/X_PAO) MonodTerm"},
    {kAlg, kOne, "S_NH_MonodTerm_X_A", "-", 0, 0, 1, kHidden, "S_NH4 MonodTerm for X_A"},
    {kAlg, kOne, "S_NH_MonodTerm_X_H", "-", 0, 0, 1, kHidden, "S_NH4 MonodTerm for X_H"},
    {kAlg, kOne, "S_NH_MonodTerm_X_PAO", "-", 0, 0, 1, kHidden, "S_NH4 MonodTerm for X_PAO"},
    {kAlg, kOne, "S_NO_MonodTerm_X_H", "-", 0, 0, 1, kHidden, "S_NO3 MonodTerm for X_H"},
    {kAlg, kOne, "S_NO_MonodTerm_X_PAO", "-", 0, 0, 1, kHidden, "S_NO3 MonodTerm for X_PAO"},
    {kAlg, kOne, "S_O_MonodTerm_X_A", "-", 0, 0, 1, kHidden, "S_O2 MonodTerm for X_A"},
    {kAlg, kOne, "S_O_MonodTerm_X_H", "-", 0, 0, 1, kHidden, "S_O2 MonodTerm for X_H"},
    {kAlg, kOne, "S_O_MonodTerm_X_PAO", "-", 0, 0, 1, kHidden, "S_O2 MonodTerm for X_PAO"},
    {kAlg, kOne, "S_PHA_MonodTerm_X_PAO", "-", 0, 0, 1, kHidden, "X_PHA/X_PAO MonodTerm for X_PAO"},
    {kAlg, kOne, "S_PO_MonodTerm_X_A", "-", 0, 0, 1, kHidden, "S_PO MonodTerm for X_A"},
    {kAlg, kOne, "S_PO_MonodTerm_X_H", "-", 0, 0, 1, kHidden, "S_PO MonodTerm for X_H"},
    {kAlg, kOne, "S_PO_MonodTerm_X_PAO", "-", 0, 0, 1, kHidden, "S_PO MonodTerm for X_PAO"},
    {kAlg, kOne, "S_PO_MonodTerm_X_PP", "-", 0, 0, 1, kHidden, "S_PO MonodTerm for X_PP"},
    {kAlg, kOne, "X_PP_X_PAO_MonodTerm", "-", 0, 0, 1, kHidden, "X_PP/X_PAO MonodTerm"},
    {kAlg, kOne, "S_S_MonodTerm_X_H", "-", 0, 0, 1, kHidden, "S_S MonodTerm for X_H"},
    {kAlg, kOne, "S_S_MonodTerm_X_PAO", "-", 0, 0, 1, kHidden, "S_S MonodTerm for X_PAO"},
    {kAlg, kOne, "X_STO_MonodTerm_X_H", "-", 0, 0, 1, kHidden, "X_STO MonodTerm for X_H"},
    {kAlg, kOne, "X_S_MonodTerm_HYD", "-", 0, 0, 1, kHidden, "X_S MonodTerm for Hydrolysis"},
    {kAlg, kOne, "rate01", "1/d", 0, 0, MAX, kHidden, "Kinetic Process Rate 1, Hydrolyse"},
    {kAlg, kOne, "rate02", "1/d", 0, 0, MAX, kHidden, "Kinetic Process Rate 2, Aerobic storage of S_S as X_STO"},
    {kAlg, kOne, "rate03", "1/d", 0, 0, MAX, kHidden, "Kinetic Process Rate 3, Anoxic storage of S_S as X_STO"},
    {kAlg, kOne, "rate04", "1/d", 0, 0, MAX, kHidden, "Kinetic Process Rate 4, Aerobic growth with XSTO"},
    {kAlg, kOne, "rate05", "1/d", 0, 0, MAX, kHidden, "Kinetic Process Rate 5, Anoxic growth with XSTO"},
    {kAlg, kOne, "rate06", "1/d", 0, 0, MAX, kHidden, "Kinetic Process Rate 6, Aerobic endogenous respiration of Heterotrophs"},
    {kAlg, kOne, "rate07", "1/d", 0, 0, MAX, kHidden, "Kinetic Process Rate 7, Anoxic endogenous respiration of Heterotrophs"},
    {kAlg, kOne, "rate08", "1/d", 0, 0, MAX, kHidden, "Kinetic Process Rate 8, Aerobic endogenous respiration of XSTO"},
    {kAlg, kOne, "rate09", "1/d", 0, 0, MAX, kHidden, "Kinetic Process Rate 9, Anoxische endogenous respiration of XSTO"},
    {kAlg, kOne, "rate10", "1/d", 0, 0, MAX, kHidden, "Kinetic Process Rate 10, Nitrification"},
    {kAlg, kOne, "rate11", "1/d", 0, 0, MAX, kHidden, "Kinetic Process Rate 11, Aerobic endogenous respiration of Autotrophs"},
    {kAlg, kOne, "rate12", "1/d", 0, 0, MAX, kHidden, "Kinetic Process Rate 12, Anoxic endogenous respiration of Autotrophs"},
    {kAlg, kOne, "rateP01", "1/d", 0, 0, MAX, kHidden, "Kinetic Process Rate P1, Storage of S_S as X_PHA"},
    {kAlg, kOne, "rateP02", "1/d", 0, 0, MAX, kHidden, "Kinetic Process Rate P2, Aerobic storage of X_PP"},
    {kAlg, kOne, "rateP03", "1/d", 0, 0, MAX, kHidden, "Kinetic Process Rate P3, Anoxic storage of X_PP"},
    {kAlg, kOne, "rateP04", "1/d", 0, 0, MAX, kHidden, "Kinetic Process Rate P4, Aerobic growth of X_PAO on X_PHA"},
    {kAlg, kOne, "rateP05", "1/d", 0, 0, MAX, kHidden, "Kinetic Process Rate P5, Anoxic growth of X_PAO on X_PHA"},
    {kAlg, kOne, "rateP06", "1/d", 0, 0, MAX, kHidden, "Kinetic Process Rate P6, Aerobic endogenous respiration of X_PAO"},
    {kAlg, kOne, "rateP07", "1/d", 0, 0, MAX, kHidden, "Kinetic Process Rate P7, Anoxic endogenous respiration of X_PAO"},
    {kAlg, kOne, "rateP08", "1/d", 0, 0, MAX, kHidden, "Kinetic Process Rate P8, Aerobic lysis of X_PP"},
    {kAlg, kOne, "rateP09", "1/d", 0, 0, MAX, kHidden, "Kinetic Process Rate P9, Anoxic lysis of X_PP"},
    {kAlg, kOne, "rateP10", "1/d", 0, 0, MAX, kHidden, "Kinetic Process Rate P10, Aerobic respiration of X_PHA"},
    {kAlg, kOne, "rateP11", "1/d", 0, 0, MAX, kHidden, "Kinetic Process Rate P11, Anoxic respiration of X_PHA"},
    {kAlg, kOne, "Kla_Actual", "1/d", 0, 0, 5000, Group("Operational"), "The actual Kla in the system"},
};

// clang-format on

// A parameter that the scheduler Control_1 drives is declared as an input, named
// cntrl_Control_1_<parameter>, with the parameter's other attributes.
constexpr Row DrivenByScheduler(Row parameter, const char* input_name) {
  // Only the kind changes, which moves the row from phase 0 to phase 1. The copy keeps the unit,
  // the default 1e-05, the bounds 0 to 1, the Operational group and the description. Because of
  // the new phase, a driven parameter must be placed among the input and output rows, not among
  // the parameters, for InDeclarationOrder to hold.
  parameter.kind = kInput;
  // Find and IndexOf then know the quantity only by the new name. In the input variant, IndexOf
  // for kInput and "cntrl_Control_1_F_X_OUT" walks past cntrl_Control_1_Q_Pump, input 0, and
  // returns 1. A lookup of "F_X_OUT" finds no row and gets index -1.
  parameter.name = input_name;
  // The row is taken and returned by value, so the function runs at compile time inside the
  // constexpr array below and leaves kSludgeFraction unchanged.
  return parameter;
}

// A one-element array, so the driven row can stand as a Rows section of its own. Placed right
// after kPumpedOutflow, it becomes input 1. The Inflow family then runs from input 2 to input 19
// instead of 1 to 18, and the unit declares 20 inputs.
inline constexpr Row kSludgeFractionInput[] = {
    DrivenByScheduler(kSludgeFraction, "cntrl_Control_1_F_X_OUT")};
// The same row kept as a parameter, also wrapped so it can stand as a section. Placed right after
// kVolume, it becomes parameter 20. Every later parameter moves up by one: the stoichiometry then
// fills 21 to 452, kConversion 453 to 538, and the unit declares 539 parameters instead of 538.
inline constexpr Row kSludgeFractionParameter[] = {kSludgeFraction};

// The two kinds of unit. The phase-separation unit's sludge fraction follows the volume
// limits as a parameter (earlier revision), or the outflow as an input.
inline constexpr Rows kPumpedVolume[] = {kVolume,        kStoichiometry,         kConversion,
                                         kPumpedOutflow, kMeasurementsAndInflow, kState};
// Each variant takes exactly one of the two sludge-fraction sections and puts an empty Rows() in
// the other slot. Count, Find, InDeclarationOrder and the Declarer all loop over an empty section
// without effect, so counts and indices come out as if the slot were absent. kEarlierRevision must
// be a constant for this constexpr array. Either way the unit keeps 36 outputs, one independent
// variable, 18 derived and 161 algebraic state variables, as the pumped-volume unit does.
inline constexpr Rows kPhaseSeparation[] = {
    kVolume,
    kEarlierRevision ? Rows(kSludgeFractionParameter) : Rows(),
    kStoichiometry,
    kConversion,
    kPumpedOutflow,
    kEarlierRevision ? Rows() : Rows(kSludgeFractionInput),
    kMeasurementsAndInflow,
    kState};

}  // namespace verdane::sludge

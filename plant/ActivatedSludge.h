// The activated sludge tanks' equations: a completely mixed tank whose contents are the
// masses of the 18 components, an effluent pump, the biological conversion model of 24
// processes, and the tank's measurements. The record holds the tank's quantities in the
// plant's arrays, resolved by name when the program is compiled.
#pragma once

#include "Layout.h"
#include "MathErrors.h"
#include "Values.h"
#include "models/Components.h"

namespace verdane::plant {

// The fraction of the particulate components that leave the phase-separation tank with its
// effluent: an input driven by the scheduler, or in the earlier revision a parameter. The
// other tanks let every component leave at the full flow.
template <Instance u>
const double* SludgeFraction(const Values& x) {
  // This is if constexpr, so only one branch is instantiated for each tank. Tanks other than ASU
  // never look up either slot name, and they get nullptr. Balance reads nullptr as "no phase
  // separation": a fraction of 1 for every component. For ASU the pointer leads to the parameter
  // F_X_OUT in the earlier revision, or otherwise to the algebraic slot that the scheduler's
  // coupling fills.
  if constexpr (u != ASU)
    return nullptr;
  else if constexpr (kEarlierRevision)
    return x.params + ParamSlot(u, "F_X_OUT");
  else
    return x.alg + AlgSlot(u, "cntrl_Control_1_F_X_OUT");
}

// Tank is a view over the arrays in Values for tank u; it owns no storage and must not outlive x.
// Each evaluation must call the methods in order. Contents sets V and C. Balance and Rates both
// read them. Conversion reads Kinetics from Rates and V. Derivatives adds the fluxes from Balance
// to the conversion terms from Conversion. Calling one out of order reads values left over from
// the previous evaluation.
template <Instance u>
struct Tank {
  // x must stay the first member. Members are initialised in declaration order, and every
  // initialiser below reads x. The methods are const, yet they write through the pointers held in
  // x, so const does not protect the arrays.
  const Values& x;

  // The masses and their derivatives.
  const double* M = x.states + StateBase(u);
  // dM holds the kComponents derivatives of this tank's masses, from StateBase(u) on. Only
  // Derivatives writes it.
  double* dM = x.derivatives + StateBase(u);

  // Operational parameters and the stoichiometry computed at reset.
  const double* WWTPSpecificVolume = x.params + ParamSlot(u, "WWTPSpecificVolume");
  // V_Max and V_Min bound the volume bands that decide the pump rule in Balance.
  const double& V_Max = x.params[ParamSlot(u, "V_Max")];
  const double& V_Min = x.params[ParamSlot(u, "V_Min")];
  const double* Stoichiometry = x.params + ParamSlot(u, "Stoichiometry");  // (p, c) at 24 c + p
  const double& Temp = x.params[ParamSlot(u, "Temp")];
  const double& Temp_Ref = x.params[ParamSlot(u, "Temp_Ref")];
  const double& Kla = x.params[ParamSlot(u, "Kla")];

  // Temperature correction factors and the constants at the reference temperature.
  const double& theta_b_A = x.params[ParamSlot(u, "theta_b_A")];
  const double& theta_b_H = x.params[ParamSlot(u, "theta_b_H")];
  const double& theta_b_PAO = x.params[ParamSlot(u, "theta_b_PAO")];
  const double& theta_b_PHA = x.params[ParamSlot(u, "theta_b_PHA")];
  const double& theta_b_PP = x.params[ParamSlot(u, "theta_b_PP")];
  const double& theta_k_h = x.params[ParamSlot(u, "theta_k_h")];
  const double& theta_K_X = x.params[ParamSlot(u, "theta_K_X")];
  const double& theta_k_STO = x.params[ParamSlot(u, "theta_k_STO")];
  const double& theta_mu_A = x.params[ParamSlot(u, "theta_mu_A")];
  const double& theta_mu_H = x.params[ParamSlot(u, "theta_mu_H")];
  const double& theta_mu_PAO = x.params[ParamSlot(u, "theta_mu_PAO")];
  const double& theta_q_PHA = x.params[ParamSlot(u, "theta_q_PHA")];
  const double& theta_q_PP = x.params[ParamSlot(u, "theta_q_PP")];
  const double& b_A = x.params[ParamSlot(u, "b_A")];
  const double& b_H = x.params[ParamSlot(u, "b_H")];
  const double& b_PAO = x.params[ParamSlot(u, "b_PAO")];
  const double& b_PHA = x.params[ParamSlot(u, "b_PHA")];
  const double& b_PP = x.params[ParamSlot(u, "b_PP")];
  const double& k_h = x.params[ParamSlot(u, "k_h")];
  const double& K_X = x.params[ParamSlot(u, "K_X")];
  const double& k_STO = x.params[ParamSlot(u, "k_STO")];
  const double& mu_A = x.params[ParamSlot(u, "mu_A")];
  const double& mu_H = x.params[ParamSlot(u, "mu_H")];
  const double& mu_PAO = x.params[ParamSlot(u, "mu_PAO")];
  const double& q_PHA = x.params[ParamSlot(u, "q_PHA")];
  const double& q_PP = x.params[ParamSlot(u, "q_PP")];

  // Anoxic reduction factors.
  const double& n_NO = x.params[ParamSlot(u, "n_NO")];
  const double& n_NO_end_H = x.params[ParamSlot(u, "n_NO_end_H")];
  const double& n_NO_end_A = x.params[ParamSlot(u, "n_NO_end_A")];
  const double& n_NO_end_PAO = x.params[ParamSlot(u, "n_NO_end_PAO")];
  const double& n_NO_lys_PP = x.params[ParamSlot(u, "n_NO_lys_PP")];
  const double& n_NO_PAO = x.params[ParamSlot(u, "n_NO_PAO")];
  const double& n_NO_resp_PHA = x.params[ParamSlot(u, "n_NO_resp_PHA")];

  // Saturation constants.
  const double& K_HCO_A = x.params[ParamSlot(u, "K_HCO_A")];
  const double& K_HCO = x.params[ParamSlot(u, "K_HCO")];
  const double& K_HCO_PAO = x.params[ParamSlot(u, "K_HCO_PAO")];
  const double& K_iPP_PAO = x.params[ParamSlot(u, "K_iPP_PAO")];
  const double& K_MAX_PAO = x.params[ParamSlot(u, "K_MAX_PAO")];
  const double& K_NH_A = x.params[ParamSlot(u, "K_NH_A")];
  const double& K_NH = x.params[ParamSlot(u, "K_NH")];
  const double& K_NH_PAO = x.params[ParamSlot(u, "K_NH_PAO")];
  const double& K_NO = x.params[ParamSlot(u, "K_NO")];
  const double& K_NO_PAO = x.params[ParamSlot(u, "K_NO_PAO")];
  const double& K_O_A = x.params[ParamSlot(u, "K_O_A")];
  const double& K_O = x.params[ParamSlot(u, "K_O")];
  const double& K_O_PAO = x.params[ParamSlot(u, "K_O_PAO")];
  const double& K_PHA = x.params[ParamSlot(u, "K_PHA")];
  const double& K_PO_A = x.params[ParamSlot(u, "K_PO_A")];
  const double& K_PO_H = x.params[ParamSlot(u, "K_PO_H")];
  const double& K_PO_PAO = x.params[ParamSlot(u, "K_PO_PAO")];
  const double& K_PO_PP = x.params[ParamSlot(u, "K_PO_PP")];
  const double& K_PP_PAO = x.params[ParamSlot(u, "K_PP_PAO")];
  const double& K_SS_H = x.params[ParamSlot(u, "K_SS_H")];
  const double& K_SS_PAO = x.params[ParamSlot(u, "K_SS_PAO")];
  const double& K_STO_H = x.params[ParamSlot(u, "K_STO_H")];

  // Composition and conversion factors of the measurements.
  const double& f_X_I = x.params[ParamSlot(u, "f_X_I")];
  const double& i_N_BM = x.params[ParamSlot(u, "i_N_BM")];
  const double& i_N_S_I = x.params[ParamSlot(u, "i_N_S_I")];
  const double& i_N_S_S = x.params[ParamSlot(u, "i_N_S_S")];
  const double& i_N_X_I = x.params[ParamSlot(u, "i_N_X_I")];
  const double& i_N_X_S = x.params[ParamSlot(u, "i_N_X_S")];
  const double& i_P_BM = x.params[ParamSlot(u, "i_P_BM")];
  const double& i_P_S_I = x.params[ParamSlot(u, "i_P_S_I")];
  const double& i_P_S_S = x.params[ParamSlot(u, "i_P_S_S")];
  const double& i_P_X_I = x.params[ParamSlot(u, "i_P_X_I")];
  const double& i_P_X_S = x.params[ParamSlot(u, "i_P_X_S")];
  const double& F_BOD_COD = x.params[ParamSlot(u, "F_BOD_COD")];

  // Inputs, filled by the couplings.
  const double& Q_Pump = x.alg[AlgSlot(u, "cntrl_Control_1_Q_Pump")];
  const double* F_X_OUT = SludgeFraction<u>(x);
  const double* Inflow = x.alg + AlgSlot(u, "Inflow");

  // Volume, concentrations and flows.
  double& V = x.alg[AlgSlot(u, "V")];
  double* C = x.alg + AlgSlot(u, "C");
  double* InFluxPerComponent = x.alg + AlgSlot(u, "InFluxPerComponent");
  double& Q_In = x.alg[AlgSlot(u, "Q_In")];
  double& Q_Out = x.alg[AlgSlot(u, "Q_Out")];
  double* Outflow = x.alg + AlgSlot(u, "Outflow");
  double* FluxPerComponent = x.alg + AlgSlot(u, "FluxPerComponent");

  // The kinetics.
  double& k_h_Temp = x.alg[AlgSlot(u, "k_h_Temp")];
  double& K_X_Temp = x.alg[AlgSlot(u, "K_X_Temp")];
  double& k_STO_Temp = x.alg[AlgSlot(u, "k_STO_Temp")];
  double& mu_H_Temp = x.alg[AlgSlot(u, "mu_H_Temp")];
  double& b_H_Temp = x.alg[AlgSlot(u, "b_H_Temp")];
  double& mu_A_Temp = x.alg[AlgSlot(u, "mu_A_Temp")];
  double& b_A_Temp = x.alg[AlgSlot(u, "b_A_Temp")];
  double& q_PHA_Temp = x.alg[AlgSlot(u, "q_PHA_Temp")];
  double& q_PP_Temp = x.alg[AlgSlot(u, "q_PP_Temp")];
  double& mu_PAO_Temp = x.alg[AlgSlot(u, "mu_PAO_Temp")];
  double& b_PAO_Temp = x.alg[AlgSlot(u, "b_PAO_Temp")];
  double& b_PP_Temp = x.alg[AlgSlot(u, "b_PP_Temp")];
  double& b_PHA_Temp = x.alg[AlgSlot(u, "b_PHA_Temp")];
  double& S_O_MonodTerm_X_H = x.alg[AlgSlot(u, "S_O_MonodTerm_X_H")];
  double& S_S_MonodTerm_X_H = x.alg[AlgSlot(u, "S_S_MonodTerm_X_H")];
  double& S_NO_MonodTerm_X_H = x.alg[AlgSlot(u, "S_NO_MonodTerm_X_H")];
  double& S_NH_MonodTerm_X_H = x.alg[AlgSlot(u, "S_NH_MonodTerm_X_H")];
  double& S_PO_MonodTerm_X_H = x.alg[AlgSlot(u, "S_PO_MonodTerm_X_H")];
  double& S_ALK_MonodTerm_X_H = x.alg[AlgSlot(u, "S_ALK_MonodTerm_X_H")];
  double& S_O_MonodTerm_X_A = x.alg[AlgSlot(u, "S_O_MonodTerm_X_A")];
  double& S_NH_MonodTerm_X_A = x.alg[AlgSlot(u, "S_NH_MonodTerm_X_A")];
  double& S_PO_MonodTerm_X_A = x.alg[AlgSlot(u, "S_PO_MonodTerm_X_A")];
  double& S_ALK_MonodTerm_X_A = x.alg[AlgSlot(u, "S_ALK_MonodTerm_X_A")];
  double& S_S_MonodTerm_X_PAO = x.alg[AlgSlot(u, "S_S_MonodTerm_X_PAO")];
  double& S_ALK_MonodTerm_X_PAO = x.alg[AlgSlot(u, "S_ALK_MonodTerm_X_PAO")];
  double& S_O_MonodTerm_X_PAO = x.alg[AlgSlot(u, "S_O_MonodTerm_X_PAO")];
  double& S_PO_MonodTerm_X_PP = x.alg[AlgSlot(u, "S_PO_MonodTerm_X_PP")];
  double& S_NO_MonodTerm_X_PAO = x.alg[AlgSlot(u, "S_NO_MonodTerm_X_PAO")];
  double& S_NH_MonodTerm_X_PAO = x.alg[AlgSlot(u, "S_NH_MonodTerm_X_PAO")];
  double& S_PO_MonodTerm_X_PAO = x.alg[AlgSlot(u, "S_PO_MonodTerm_X_PAO")];
  double& S_O_InhibitionTerm_X_H = x.alg[AlgSlot(u, "S_O_InhibitionTerm_X_H")];
  double& S_O_InhibitionTerm_X_PAO = x.alg[AlgSlot(u, "S_O_InhibitionTerm_X_PAO")];
  double& X_S_MonodTerm_HYD = x.alg[AlgSlot(u, "X_S_MonodTerm_HYD")];
  double& X_STO_MonodTerm_X_H = x.alg[AlgSlot(u, "X_STO_MonodTerm_X_H")];
  double& X_PP_X_PAO_MonodTerm = x.alg[AlgSlot(u, "X_PP_X_PAO_MonodTerm")];
  double& S_PHA_MonodTerm_X_PAO = x.alg[AlgSlot(u, "S_PHA_MonodTerm_X_PAO")];
  double& X_PP_X_PAO_Max_MonodTerm = x.alg[AlgSlot(u, "X_PP_X_PAO_Max_MonodTerm")];
  double& rate01 = x.alg[AlgSlot(u, "rate01")];
  double& rate02 = x.alg[AlgSlot(u, "rate02")];
  double& rate03 = x.alg[AlgSlot(u, "rate03")];
  double& rate04 = x.alg[AlgSlot(u, "rate04")];
  double& rate05 = x.alg[AlgSlot(u, "rate05")];
  double& rate06 = x.alg[AlgSlot(u, "rate06")];
  double& rate07 = x.alg[AlgSlot(u, "rate07")];
  double& rate08 = x.alg[AlgSlot(u, "rate08")];
  double& rate09 = x.alg[AlgSlot(u, "rate09")];
  double& rate10 = x.alg[AlgSlot(u, "rate10")];
  double& rate11 = x.alg[AlgSlot(u, "rate11")];
  double& rate12 = x.alg[AlgSlot(u, "rate12")];
  double& rateP01 = x.alg[AlgSlot(u, "rateP01")];
  double& rateP02 = x.alg[AlgSlot(u, "rateP02")];
  double& rateP03 = x.alg[AlgSlot(u, "rateP03")];
  double& rateP04 = x.alg[AlgSlot(u, "rateP04")];
  double& rateP05 = x.alg[AlgSlot(u, "rateP05")];
  double& rateP06 = x.alg[AlgSlot(u, "rateP06")];
  double& rateP07 = x.alg[AlgSlot(u, "rateP07")];
  double& rateP08 = x.alg[AlgSlot(u, "rateP08")];
  double& rateP09 = x.alg[AlgSlot(u, "rateP09")];
  double& rateP10 = x.alg[AlgSlot(u, "rateP10")];
  double& rateP11 = x.alg[AlgSlot(u, "rateP11")];
  // Kinetics holds one rate per process, indexed by Process, with Aeration included. Conversion
  // multiplies it into the stoichiometry.
  double* Kinetics = x.alg + AlgSlot(u, "Kinetics");
  double& Kla_Actual = x.alg[AlgSlot(u, "Kla_Actual")];
  double& S_O_Sat = x.alg[AlgSlot(u, "S_O_Sat")];
  double* ConversionTermPerComponent = x.alg + AlgSlot(u, "ConversionTermPerComponent");

  // The measurements.
  double& DO = x.alg[AlgSlot(u, "DO")];
  double& NH4 = x.alg[AlgSlot(u, "NH4")];
  double& NO3 = x.alg[AlgSlot(u, "NO3")];
  double& TSS = x.alg[AlgSlot(u, "TSS")];
  double& OnlineCOD = x.alg[AlgSlot(u, "OnlineCOD")];
  double& OfflineBOD = x.alg[AlgSlot(u, "OfflineBOD")];
  double& OnlineTN = x.alg[AlgSlot(u, "OnlineTN")];
  double& OfflineTKN = x.alg[AlgSlot(u, "OfflineTKN")];
  double& OnlineTP = x.alg[AlgSlot(u, "OnlineTP")];
  double& PO4 = x.alg[AlgSlot(u, "PO4")];
  double& RDS = x.alg[AlgSlot(u, "RDS")];
  double& OUR_ASU = x.alg[AlgSlot(u, "OUR_ASU")];
  double& NUR = x.alg[AlgSlot(u, "NUR")];
  double& NPR = x.alg[AlgSlot(u, "NPR")];
  double& AUR = x.alg[AlgSlot(u, "AUR")];
  double& PUR = x.alg[AlgSlot(u, "PUR")];
  double& Kla_ASU = x.alg[AlgSlot(u, "Kla_ASU")];
  double& V_ASU = x.alg[AlgSlot(u, "V_ASU")];

  // The volume from the masses, the concentrations, and the measurements that read only them.
  void Contents() const {
    // The sum takes the water term first and then adds each component from S_I to the last. For
    // example, water with a specific volume of 1e-6 m3/g and a mass of 1e6 g contributes 1 m3.
    double volume = WWTPSpecificVolume[H2O] * M[H2O];
    for (int c = S_I; c < kComponents; ++c) volume += WWTPSpecificVolume[c] * M[c];
    V = volume;
    for (int c = 0; c < kComponents; ++c) C[c] = Ratio(M[c], volume);
    // The active biomass is counted once here and reused by BOD, TN, TKN and TP.
    const double biomass = C[X_H] + C[X_A] + C[X_PAO];
    DO = C[S_O];
    NH4 = C[S_NH];
    NO3 = C[S_NO];
    TSS = C[X_TSS];
    OnlineCOD =
        C[S_S] + C[S_I] + C[X_H] + C[X_A] + C[X_PAO] + C[X_S] + C[X_STO] + C[X_PHA] + C[X_I];
    // Only the share (1 - f_X_I) of the biomass counts as biodegradable. For example, with f_X_I =
    // 0.2, a biomass of 100 g/m3, 50 g/m3 for the four other terms and F_BOD_COD = 0.6, BOD = (80
    // + 50) × 0.6 = 78 g/m3.
    OfflineBOD = ((1 - f_X_I) * biomass + (C[S_S] + C[X_S] + C[X_STO] + C[X_PHA])) * F_BOD_COD;
    OnlineTN = C[S_NO] + C[S_NH] + i_N_S_I * C[S_I] + i_N_S_S * C[S_S] + i_N_X_I * C[X_I] +
               i_N_X_S * C[X_S] + biomass * i_N_BM;
    // TKN is the TN sum without the nitrate term C[S_NO].
    OfflineTKN = i_N_S_I * C[S_I] + C[S_NH] + i_N_S_S * C[S_S] + i_N_X_I * C[X_I] +
                 i_N_X_S * C[X_S] + biomass * i_N_BM;
    OnlineTP = C[S_PO] + C[X_PP] + i_P_S_I * C[S_I] + i_P_S_S * C[S_S] + i_P_X_I * C[X_I] +
               i_P_X_S * C[X_S] + biomass * i_P_BM;
    PO4 = C[S_PO];
    RDS = C[S_S];
    V_ASU = V;
  }

  // The inflow, the pumped outflow, and the flux balance.
  void Balance() const {
    // Q_In converts the water flux into a volume flow. For example, 1e6 g/d of water × 1e-6 m3/g
    // gives 1 m3/d.
    for (int c = 0; c < kComponents; ++c) InFluxPerComponent[c] = Inflow[c];
    Q_In = WWTPSpecificVolume[H2O] * InFluxPerComponent[H2O];
    // Below V_Min the pump draws the smaller of request and inflow, up to V_Max the request,
    // and from V_Max on the larger of the two.
    if (V < V_Min && Q_Pump > Q_In)
      Q_Out = Q_In;
    else if (V < V_Max)
      Q_Out = Q_Pump;
    else if (Q_In < Q_Pump)
      Q_Out = Q_Pump;
    else
      Q_Out = Q_In;
    // Worked case with V_Min = 1, Q_Pump = 10 and Q_In = 4. At V = 0.5 the outflow is 4, and at V
    // = 50 it is 10. If V is at least V_Max and Q_In = 12, the outflow is 12.
    const double pumped = Q_Out;
    const double fraction = F_X_OUT != nullptr ? *F_X_OUT : 1;
    for (int c = 0; c < kComponents; ++c) {
      // Of the phase-separation tank only a fraction of the particulates leaves; water and
      // solubles leave at the full flow.
      const bool separated = F_X_OUT != nullptr && c >= X_I;
      // Outflows are stored as negative fluxes, so FluxPerComponent is a plain sum. With C = 2
      // g/m3, a pumped flow of 10 m3/d and a fraction of 0.1, a component at or after X_I leaves
      // at -2 g/d and any other at -20 g/d.
      Outflow[c] = separated ? (-C[c] * pumped) * fraction : -C[c] * pumped;
      FluxPerComponent[c] = Inflow[c] + Outflow[c];
    }
  }

  // The layout is component-major. For example, process 2 of component 3 sits at 24 × 3 + 2 = 74.
  double S(Process p, Component c) const { return Stoichiometry[kProcesses * c + p]; }

  // Switching terms: saturation, inhibition, and the ratio forms, whose ratio is divided out
  // for the numerator and the denominator alike.
  static double Saturation(double concentration, double K) {
    // The term is 0.5 when the concentration equals K, and it rises towards 1 as the concentration
    // grows.
    return concentration / (K + concentration);
  }
  // With the same K and concentration, this term is the complement of Saturation, so the two add
  // up to 1. For example, K = 0.2 and a concentration of 0.2 give 0.5.
  static double Inhibition(double K, double concentration) { return K / (K + concentration); }
  // Only the ratio a/b matters. For example, a = 2, b = 4 and K = 0.1 give 0.5 / 0.6 ≈ 0.833.
  static double RatioTerm(double a, double b, double K) { return (a / b) / ((a / b) + K); }
  // The term falls to 0 when a/b reaches the limit. For example, a limit of 0.34, a ratio of 0.1
  // and K = 0.02 give 0.24 / 0.26 ≈ 0.923.
  static double CapacityTerm(double limit, double a, double b, double K) {
    return (limit - a / b) / ((limit - a / b) + K);
  }
  // A rate constant at the tank's temperature.
  static double Corrected(double base, double theta, double dT) {
    // The correction grows exponentially with theta × dT, through GuardedExp. When Temp equals
    // Temp_Ref, the argument is zero.
    return GuardedExp(dT * theta) * base;
  }

  // The rates of the 24 processes in process order, each temperature or switching term
  // computed just before the first rate that uses it; then aeration.
  void Rates() const {
    // dT is computed once, and every temperature correction below shares it.
    const double dT = Temp - Temp_Ref;

    k_h_Temp = Corrected(k_h, theta_k_h, dT);
    K_X_Temp = Corrected(K_X, theta_K_X, dT);
    X_S_MonodTerm_HYD = RatioTerm(C[X_S], C[X_H], K_X_Temp);
    // Each rate goes both to its own named algebraic slot and to its process entry in Kinetics,
    // which is the only one Conversion reads.
    Kinetics[P01_Hydrolysis] = rate01 = k_h_Temp * X_S_MonodTerm_HYD * C[X_H];

    k_STO_Temp = Corrected(k_STO, theta_k_STO, dT);
    S_O_MonodTerm_X_H = Saturation(C[S_O], K_O);
    S_S_MonodTerm_X_H = Saturation(C[S_S], K_SS_H);
    Kinetics[P02_AerStorageOfXSTO] = rate02 =
        k_STO_Temp * S_O_MonodTerm_X_H * S_S_MonodTerm_X_H * C[X_H];

    // This inhibition term and the nitrate saturation on the next line are reused by the anoxic
    // processes 03, 05, 07, 09 and 12.
    S_O_InhibitionTerm_X_H = Inhibition(K_O, C[S_O]);
    S_NO_MonodTerm_X_H = Saturation(C[S_NO], K_NO);
    Kinetics[P03_AnoxStorageOfXSTO] = rate03 = k_STO_Temp * n_NO * S_O_InhibitionTerm_X_H *
                                               S_NO_MonodTerm_X_H * S_S_MonodTerm_X_H * C[X_H];

    mu_H_Temp = Corrected(mu_H, theta_mu_H, dT);
    S_NH_MonodTerm_X_H = Saturation(C[S_NH], K_NH);
    S_PO_MonodTerm_X_H = Saturation(C[S_PO], K_PO_H);
    S_ALK_MonodTerm_X_H = Saturation(C[S_ALK], K_HCO);
    // The storage term depends on the ratio of X_STO to X_H, not on X_STO alone.
    X_STO_MonodTerm_X_H = RatioTerm(C[X_STO], C[X_H], K_STO_H);
    Kinetics[P04_AerGrowthOfXH] = rate04 = mu_H_Temp * S_O_MonodTerm_X_H * S_NH_MonodTerm_X_H *
                                           S_PO_MonodTerm_X_H * S_ALK_MonodTerm_X_H *
                                           X_STO_MonodTerm_X_H * C[X_H];
    Kinetics[P05_AnoxGrowthOfXH] = rate05 =
        mu_H_Temp * n_NO * S_O_InhibitionTerm_X_H * S_NO_MonodTerm_X_H * S_NH_MonodTerm_X_H *
        S_PO_MonodTerm_X_H * S_ALK_MonodTerm_X_H * X_STO_MonodTerm_X_H * C[X_H];

    b_H_Temp = Corrected(b_H, theta_b_H, dT);
    Kinetics[P06_AerEndogRespOfXH] = rate06 = b_H_Temp * S_O_MonodTerm_X_H * C[X_H];
    Kinetics[P07_AnoxEndogRespOfXH] = rate07 =
        b_H_Temp * n_NO_end_H * S_O_InhibitionTerm_X_H * S_NO_MonodTerm_X_H * C[X_H];
    Kinetics[P08_AerRespOfXSTO] = rate08 = b_H_Temp * S_O_MonodTerm_X_H * C[X_STO];
    Kinetics[P09_AnoxRespOfXSTO] = rate09 =
        b_H_Temp * n_NO_end_H * S_O_InhibitionTerm_X_H * S_NO_MonodTerm_X_H * C[X_STO];

    mu_A_Temp = Corrected(mu_A, theta_mu_A, dT);
    S_O_MonodTerm_X_A = Saturation(C[S_O], K_O_A);
    S_NH_MonodTerm_X_A = Saturation(C[S_NH], K_NH_A);
    S_PO_MonodTerm_X_A = Saturation(C[S_PO], K_PO_A);
    S_ALK_MonodTerm_X_A = Saturation(C[S_ALK], K_HCO_A);
    Kinetics[P10_Nitrification] = rate10 = mu_A_Temp * S_O_MonodTerm_X_A * S_NH_MonodTerm_X_A *
                                           S_PO_MonodTerm_X_A * S_ALK_MonodTerm_X_A * C[X_A];

    // The autotrophs' decay uses the heterotrophs' oxygen and nitrate terms.
    b_A_Temp = Corrected(b_A, theta_b_A, dT);
    Kinetics[P11_AerEndogRespOfXA] = rate11 = b_A_Temp * S_O_MonodTerm_X_H * C[X_A];
    Kinetics[P12_AnoxEndogRespOfXA] = rate12 =
        b_A_Temp * n_NO_end_A * S_O_InhibitionTerm_X_H * S_NO_MonodTerm_X_H * C[X_A];

    q_PHA_Temp = Corrected(q_PHA, theta_q_PHA, dT);
    S_S_MonodTerm_X_PAO = Saturation(C[S_S], K_SS_PAO);
    S_ALK_MonodTerm_X_PAO = Saturation(C[S_ALK], K_HCO_PAO);
    X_PP_X_PAO_MonodTerm = RatioTerm(C[X_PP], C[X_PAO], K_PP_PAO);
    Kinetics[PP01_StorageOfXPHA] = rateP01 =
        q_PHA_Temp * S_S_MonodTerm_X_PAO * S_ALK_MonodTerm_X_PAO * X_PP_X_PAO_MonodTerm * C[X_PAO];

    q_PP_Temp = Corrected(q_PP, theta_q_PP, dT);
    S_O_MonodTerm_X_PAO = Saturation(C[S_O], K_O_PAO);
    S_PO_MonodTerm_X_PP = Saturation(C[S_PO], K_PO_PP);
    S_PHA_MonodTerm_X_PAO = RatioTerm(C[X_PHA], C[X_PAO], K_PHA);
    // This term slows polyphosphate storage as the ratio of X_PP to X_PAO nears K_MAX_PAO.
    X_PP_X_PAO_Max_MonodTerm = CapacityTerm(K_MAX_PAO, C[X_PP], C[X_PAO], K_iPP_PAO);
    Kinetics[PP02_AerStorageOfXPP] = rateP02 =
        q_PP_Temp * S_O_MonodTerm_X_PAO * S_PO_MonodTerm_X_PP * S_ALK_MonodTerm_X_PAO *
        S_PHA_MonodTerm_X_PAO * X_PP_X_PAO_Max_MonodTerm * C[X_PAO];

    S_O_InhibitionTerm_X_PAO = Inhibition(K_O_PAO, C[S_O]);
    S_NO_MonodTerm_X_PAO = Saturation(C[S_NO], K_NO_PAO);
    Kinetics[PP03_AnoxStorageOfXPP] = rateP03 = q_PP_Temp * n_NO_PAO * S_O_InhibitionTerm_X_PAO *
                                                S_NO_MonodTerm_X_PAO * S_PO_MonodTerm_X_PP *
                                                S_ALK_MonodTerm_X_PAO * S_PHA_MonodTerm_X_PAO *
                                                X_PP_X_PAO_Max_MonodTerm * C[X_PAO];

    mu_PAO_Temp = Corrected(mu_PAO, theta_mu_PAO, dT);
    S_NH_MonodTerm_X_PAO = Saturation(C[S_NH], K_NH_PAO);
    S_PO_MonodTerm_X_PAO = Saturation(C[S_PO], K_PO_PAO);
    Kinetics[PP04_AerGrowthOfXPAO] = rateP04 =
        mu_PAO_Temp * S_O_MonodTerm_X_PAO * S_NH_MonodTerm_X_PAO * S_PO_MonodTerm_X_PAO *
        S_ALK_MonodTerm_X_PAO * S_PHA_MonodTerm_X_PAO * C[X_PAO];
    Kinetics[PP05_AnoxGrowthOfXPAO] = rateP05 = mu_PAO_Temp * n_NO_PAO * S_O_InhibitionTerm_X_PAO *
                                                S_NO_MonodTerm_X_PAO * S_NH_MonodTerm_X_PAO *
                                                S_PO_MonodTerm_X_PAO * S_ALK_MonodTerm_X_PAO *
                                                S_PHA_MonodTerm_X_PAO * C[X_PAO];

    b_PAO_Temp = Corrected(b_PAO, theta_b_PAO, dT);
    Kinetics[PP06_AerEndogRespOfXPAO] = rateP06 = b_PAO_Temp * S_O_MonodTerm_X_PAO * C[X_PAO];
    Kinetics[PP07_AnoxEndogRespOfXPAO] = rateP07 =
        b_PAO_Temp * n_NO_end_PAO * S_O_InhibitionTerm_X_PAO * S_NO_MonodTerm_X_PAO * C[X_PAO];

    b_PP_Temp = Corrected(b_PP, theta_b_PP, dT);
    Kinetics[PP08_AerLysisOfXPP] = rateP08 = b_PP_Temp * S_O_MonodTerm_X_PAO * C[X_PP];
    Kinetics[PP09_AnoxLysisOfXPP] = rateP09 =
        b_PP_Temp * n_NO_lys_PP * S_O_InhibitionTerm_X_PAO * S_NO_MonodTerm_X_PAO * C[X_PP];

    b_PHA_Temp = Corrected(b_PHA, theta_b_PHA, dT);
    Kinetics[PP10_AerRespOfXPHA] = rateP10 = b_PHA_Temp * S_O_MonodTerm_X_PAO * C[X_PHA];
    Kinetics[PP11_AnoxRespOfXPHA] = rateP11 =
        b_PHA_Temp * n_NO_resp_PHA * S_O_InhibitionTerm_X_PAO * S_NO_MonodTerm_X_PAO * C[X_PHA];

    Kla_Actual = Kla;
    // The oxygen saturation depends only on Temp. The aeration rate is positive below saturation
    // and negative above it.
    S_O_Sat = GuardedExp(7.7117 - GuardedLog(Temp + 45.93) * 1.31403);
    // Aeration is the 24th process, after the 12 rates and the 11 P-rates, so Conversion adds it
    // like any other process.
    Kinetics[Aeration] = (S_O_Sat - C[S_O]) * Kla_Actual;
  }

  // The conversion of every component in the whole tank (g/d): every process enters every
  // sum, the zero coefficients too, so that a rate that is not finite reaches every
  // component. Then the rate measurements, per cubic metre and day.
  void Conversion() const {
    // Two components at a time, one in each lane of a vector register: each lane does
    // exactly the scalar arithmetic, in process order.
    using Pair = double __attribute__((vector_size(2 * sizeof(double))));
    // V is broadcast to both lanes so that each lane computes (entry × rate) × V with the same
    // grouping as the scalar form.
    const Pair volume = {V, V};
    Pair rates[kProcesses];
    for (int p = 0; p < kProcesses; ++p) rates[p] = Pair{Kinetics[p], Kinetics[p]};
    // The stride of 2 covers the 18 components in 9 pairs, so kComponents must be even.
    for (int c = 0; c < kComponents; c += 2) {
      const auto entries = [&](int p) {
        return Pair{S(Process(p), Component(c)), S(Process(p), Component(c + 1))};
      };
      // The sum starts from the term of process 0 and adds the others in process order, so the
      // rounding matches a scalar loop over p.
      Pair sum = (entries(0) * rates[0]) * volume;
#pragma GCC unroll 24
      for (int p = 1; p < kProcesses; ++p) sum += (entries(p) * rates[p]) * volume;
      ConversionTermPerComponent[c] = sum[0];
      ConversionTermPerComponent[c + 1] = sum[1];
    }
    const double* conversion = ConversionTermPerComponent;
    // When Vanishes(V) holds, every rate measurement is set to 0 instead of dividing by V.
    const bool empty = Vanishes(V);
    // conversion[S_O] / V is the sum over all processes of S(p, S_O) × rate, aeration included.
    // Adding the aeration term back leaves minus the sum over the biological processes only.
    OUR_ASU = empty ? 0 : -(conversion[S_O] / V) + S(Aeration, S_O) * Kinetics[Aeration];
    // The nitrate uptake rate leaves out what nitrification produces, and NPR reports that
    // production on its own.
    NUR = empty
              ? 0
              : -(conversion[S_NO] / V) + S(P10_Nitrification, S_NO) * Kinetics[P10_Nitrification];
    NPR = empty ? 0 : S(P10_Nitrification, S_NO) * Kinetics[P10_Nitrification];
    AUR = empty ? 0 : -(conversion[S_NH] / V);
    PUR = empty ? 0 : -(conversion[S_PO] / V);
    Kla_ASU = Kla_Actual;
  }

  void Derivatives() const {
    // Each derivative is the transport flux from Balance plus the conversion from Conversion, both
    // from the same evaluation.
    for (int c = 0; c < kComponents; ++c)
      dM[c] = FluxPerComponent[c] + ConversionTermPerComponent[c];
  }
};

}  // namespace verdane::plant

/*
 * Computes the process rows of an activated sludge unit's stoichiometry matrix from its
 * composition fractions, nutrient contents and yields. WriteStoichiometry fills the rows one
 * process after another. It writes processes with their own pattern directly and hands the
 * repeated patterns to small helpers for decay, growth, respiration and lysis. Those helpers take
 * the process and the biomass or storage component as arguments, so one pattern serves the
 * heterotrophs, the autotrophs and the phosphorus accumulators. Only the entries named here are
 * written; the rest of the matrix keeps its values.
 */
#include "Stoichiometry.h"

namespace verdane {
namespace {

// A division by 2.86 (the oxygen equivalent of nitrate-nitrogen) is this multiplication.
constexpr double kPer2_86 = 1 / 2.86;
// Alkalinity per unit of ammonium, and per unit of phosphate; hydrolysis uses the exact ratio.
constexpr double kAlkNH = 0.071;
constexpr double kAlkPO = 0.048;
// 1.5 / 31 is about 0.04839, against the rounded 0.048 of kAlkPO.
constexpr double kAlkPOHydrolysis = 1.5 / 31;

// Decay of a biomass into inert matter, with oxygen or with nitrate as electron acceptor.
void AerobicDecay(const Composition& k, StoichiometryMatrix S, Process p, Component biomass) {
  // Nitrogen released is the biomass nitrogen minus what stays bound in the inert fraction; with
  // i_N_BM 0.07, f_X_I 0.2 and i_N_X_I 0.02 it is 0.07 - 0.004 = 0.066.
  const double nh = k.i_N_BM - k.f_X_I * k.i_N_X_I;
  const double po = k.i_P_BM - k.f_X_I * k.i_P_X_I;
  S(p, S_NH) = nh;
  // Oxygen is used for the part of the biomass that does not remain inert: f_X_I 0.2 gives -0.8.
  S(p, S_O) = k.f_X_I - 1;
  S(p, S_PO) = po;
  // Alkalinity rises with the ammonium released and falls with the phosphate released.
  S(p, S_ALK) = kAlkNH * nh - kAlkPO * po;
  S(p, X_I) = k.f_X_I;
  S(p, biomass) = -1;
  // Suspended solids gain the inert matter formed and lose the decayed biomass's solids.
  S(p, X_TSS) = k.f_X_I * k.i_TS_X_I - k.i_TS_BM;
}

void AnoxicDecay(const Composition& k, StoichiometryMatrix S, Process p, Component biomass) {
  const double nh = k.i_N_BM - k.f_X_I * k.i_N_X_I;
  const double po = k.i_P_BM - k.f_X_I * k.i_P_X_I;
  // The oxygen demand of the aerobic case is met by nitrate instead, scaled by 1/2.86; f_X_I 0.2
  // gives S_NO = -0.8 / 2.86, about -0.28, and S_N2 the same amount with the opposite sign.
  S(p, S_N2) = (1 - k.f_X_I) * kPer2_86;
  S(p, S_NH) = nh;
  S(p, S_NO) = (k.f_X_I - 1) * kPer2_86;
  S(p, S_PO) = po;
  // Because f_X_I - 1 is negative for f_X_I below 1, the middle term adds alkalinity for the
  // nitrate consumed.
  S(p, S_ALK) = kAlkNH * nh - kAlkNH * (k.f_X_I - 1) * kPer2_86 - kAlkPO * po;
  S(p, X_I) = k.f_X_I;
  S(p, biomass) = -1;
  S(p, X_TSS) = k.f_X_I * k.i_TS_X_I - k.i_TS_BM;
}

// Growth of a biomass on its storage product with yield Y.
void AerobicGrowth(const Composition& k, StoichiometryMatrix S, Process p, Component biomass,
                   Component storage, double Y) {
  S(p, S_NH) = -k.i_N_BM;
  // Oxygen taken per unit of biomass grown: Y 0.6 gives 1 - 1.667 = -0.667.
  S(p, S_O) = 1 - 1 / Y;
  S(p, S_PO) = -k.i_P_BM;
  S(p, S_ALK) = -kAlkNH * k.i_N_BM + kAlkPO * k.i_P_BM;
  S(p, biomass) = 1;
  // Storage consumed per unit of biomass grown is 1/Y, so a lower yield draws more storage.
  S(p, storage) = -1 / Y;
  S(p, X_TSS) = k.i_TS_BM - k.i_TS_STO / Y;
}

void AnoxicGrowth(const Composition& k, StoichiometryMatrix S, Process p, Component biomass,
                  Component storage, double Y) {
  // With Y 0.5, 1 - 1/Y is -1, so S_NO is about -0.35 and S_N2 about +0.35.
  S(p, S_N2) = -(1 - 1 / Y) * kPer2_86;
  S(p, S_NH) = -k.i_N_BM;
  S(p, S_NO) = (1 - 1 / Y) * kPer2_86;
  S(p, S_PO) = -k.i_P_BM;
  S(p, S_ALK) = -kAlkNH * k.i_N_BM - kAlkNH * (1 - 1 / Y) * kPer2_86 + kAlkPO * k.i_P_BM;
  S(p, biomass) = 1;
  S(p, storage) = -1 / Y;
  S(p, X_TSS) = k.i_TS_BM - k.i_TS_STO / Y;
}

// Respiration of a storage product.
void AerobicRespiration(const Composition& k, StoichiometryMatrix S, Process p, Component storage) {
  S(p, S_O) = -1;
  S(p, storage) = -1;
  S(p, X_TSS) = -k.i_TS_STO;
}

void AnoxicRespiration(const Composition& k, StoichiometryMatrix S, Process p, Component storage) {
  S(p, S_N2) = kPer2_86;
  S(p, S_NO) = -kPer2_86;
  // 0.071 / 2.86 equals kAlkNH * kPer2_86, about 0.0248, the alkalinity gained per unit of storage
  // respired on nitrate.
  S(p, S_ALK) = 0.071 / 2.86;
  S(p, storage) = -1;
  S(p, X_TSS) = -k.i_TS_STO;
}

// Lysis of polyphosphate.
void Lysis(StoichiometryMatrix S, Process p) {
  // Lysis uses fixed coefficients only; 3.23 is the same solids factor per unit of X_PP that
  // appears in the PP01 to PP03 rows.
  S(p, S_PO) = 1;
  S(p, S_ALK) = -0.016;
  S(p, X_PP) = -1;
  S(p, X_TSS) = -3.23;
}

}  // namespace

void WriteStoichiometry(const Composition& k, StoichiometryMatrix S) {
  {
    // Nitrogen freed is the nitrogen of X_S minus the nitrogen taken into the soluble inert and
    // soluble substrate fractions it splits into.
    const double nh = (k.f_S_I - 1) * k.i_N_S_S - k.f_S_I * k.i_N_S_I + k.i_N_X_S;
    const double po = k.i_P_X_S - (1 - k.f_S_I) * k.i_P_S_S - k.f_S_I * k.i_P_S_I;
    S(P01_Hydrolysis, S_I) = k.f_S_I;
    S(P01_Hydrolysis, S_S) = 1 - k.f_S_I;
    S(P01_Hydrolysis, S_NH) = nh;
    S(P01_Hydrolysis, S_PO) = po;
    // Hydrolysis uses the exact phosphate ratio, while every other row uses kAlkPO.
    S(P01_Hydrolysis, S_ALK) = kAlkNH * nh - kAlkPOHydrolysis * po;
    S(P01_Hydrolysis, X_S) = -1;
    S(P01_Hydrolysis, X_TSS) = -k.i_TS_X_S;
  }

  S(P02_AerStorageOfXSTO, S_S) = -1;
  S(P02_AerStorageOfXSTO, S_NH) = k.i_N_S_S;
  // Only the part of the substrate not kept as storage is oxidised: Y_STO_O2 0.85 gives -0.15.
  S(P02_AerStorageOfXSTO, S_O) = k.Y_STO_O2 - 1;
  S(P02_AerStorageOfXSTO, S_PO) = k.i_P_S_S;
  S(P02_AerStorageOfXSTO, S_ALK) = kAlkNH * k.i_N_S_S - kAlkPO * k.i_P_S_S;
  S(P02_AerStorageOfXSTO, X_STO) = k.Y_STO_O2;
  S(P02_AerStorageOfXSTO, X_TSS) = k.Y_STO_O2 * k.i_TS_STO;

  S(P03_AnoxStorageOfXSTO, S_S) = -1;
  // The anoxic counterpart of P02: the substrate not stored is oxidised by nitrate, which leaves
  // as N2.
  S(P03_AnoxStorageOfXSTO, S_N2) = (1 - k.Y_STO_NO) * kPer2_86;
  S(P03_AnoxStorageOfXSTO, S_NH) = k.i_N_S_S;
  S(P03_AnoxStorageOfXSTO, S_NO) = (k.Y_STO_NO - 1) * kPer2_86;
  S(P03_AnoxStorageOfXSTO, S_PO) = k.i_P_S_S;
  S(P03_AnoxStorageOfXSTO, S_ALK) =
      kAlkNH * k.i_N_S_S - kAlkNH * (k.Y_STO_NO - 1) * kPer2_86 - kAlkPO * k.i_P_S_S;
  S(P03_AnoxStorageOfXSTO, X_STO) = k.Y_STO_NO;
  S(P03_AnoxStorageOfXSTO, X_TSS) = k.Y_STO_NO * k.i_TS_STO;

  // Heterotrophs grow on their storage product X_STO, with separate yields for oxygen and nitrate.
  AerobicGrowth(k, S, P04_AerGrowthOfXH, X_H, X_STO, k.Y_H_O2);
  AnoxicGrowth(k, S, P05_AnoxGrowthOfXH, X_H, X_STO, k.Y_H_NO);
  AerobicDecay(k, S, P06_AerEndogRespOfXH, X_H);
  AnoxicDecay(k, S, P07_AnoxEndogRespOfXH, X_H);
  AerobicRespiration(k, S, P08_AerRespOfXSTO, X_STO);
  AnoxicRespiration(k, S, P09_AnoxRespOfXSTO, X_STO);

  {
    // Ammonium is used both as the oxidised substrate (1/Y_A) and as the nitrogen built into new
    // biomass; Y_A 0.24 gives -4.167 - i_N_BM.
    const double nh = -1 / k.Y_A - k.i_N_BM;
    S(P10_Nitrification, S_NH) = nh;
    S(P10_Nitrification, S_NO) = 1 / k.Y_A;
    // 4.57 units of oxygen per unit of nitrate-nitrogen formed: Y_A 0.24 gives 1 - 19.04 = -18.04.
    S(P10_Nitrification, S_O) = 1 - 4.57 / k.Y_A;
    S(P10_Nitrification, S_PO) = -k.i_P_BM;
    // The term -kAlkNH / Y_A counts the alkalinity lost to the nitrate formed, on top of the
    // ammonium term.
    S(P10_Nitrification, S_ALK) = kAlkNH * nh - kAlkNH / k.Y_A + kAlkPO * k.i_P_BM;
    S(P10_Nitrification, X_A) = 1;
    S(P10_Nitrification, X_TSS) = k.i_TS_BM;
  }
  AerobicDecay(k, S, P11_AerEndogRespOfXA, X_A);
  AnoxicDecay(k, S, P12_AnoxEndogRespOfXA, X_A);

  S(PP01_StorageOfXPHA, S_S) = -1;
  S(PP01_StorageOfXPHA, S_NH) = k.i_N_S_S;
  // Phosphate released is the Y_PO drawn from polyphosphate plus the phosphorus content of the
  // substrate taken up.
  S(PP01_StorageOfXPHA, S_PO) = k.Y_PO + k.i_P_S_S;
  S(PP01_StorageOfXPHA, S_ALK) = kAlkNH * k.i_N_S_S - kAlkPO * (k.Y_PO + k.i_P_S_S) + 0.03 * k.Y_PO;
  S(PP01_StorageOfXPHA, X_PHA) = 1;
  S(PP01_StorageOfXPHA, X_PP) = -k.Y_PO;
  // Solids gain the stored PHA and lose 3.23 per unit of polyphosphate released.
  S(PP01_StorageOfXPHA, X_TSS) = k.i_TS_STO - 3.23 * k.Y_PO;

  // Stored PHA is used to take phosphate back into polyphosphate, with oxygen as acceptor.
  S(PP02_AerStorageOfXPP, S_O) = -k.Y_PHA_O2;
  S(PP02_AerStorageOfXPP, S_PO) = -1;
  S(PP02_AerStorageOfXPP, S_ALK) = 0.016;
  S(PP02_AerStorageOfXPP, X_PHA) = -k.Y_PHA_O2;
  S(PP02_AerStorageOfXPP, X_PP) = 1;
  S(PP02_AerStorageOfXPP, X_TSS) = 3.23 - k.Y_PHA_O2 * k.i_TS_STO;

  // The same uptake with nitrate as acceptor, so the PHA used is converted through 1/2.86 into
  // nitrate consumed and N2 formed.
  S(PP03_AnoxStorageOfXPP, S_N2) = k.Y_PHA_NO * kPer2_86;
  S(PP03_AnoxStorageOfXPP, S_NO) = -k.Y_PHA_NO * kPer2_86;
  S(PP03_AnoxStorageOfXPP, S_PO) = -1;
  S(PP03_AnoxStorageOfXPP, S_ALK) = kAlkNH * k.Y_PHA_NO * kPer2_86 + kAlkPO - 0.03;
  S(PP03_AnoxStorageOfXPP, X_PHA) = -k.Y_PHA_NO;
  S(PP03_AnoxStorageOfXPP, X_PP) = 1;
  S(PP03_AnoxStorageOfXPP, X_TSS) = 3.23 - k.Y_PHA_NO * k.i_TS_STO;

  // Phosphorus accumulators grow on X_PHA instead of X_STO, with their own yields.
  AerobicGrowth(k, S, PP04_AerGrowthOfXPAO, X_PAO, X_PHA, k.Y_PAO_O2);
  AnoxicGrowth(k, S, PP05_AnoxGrowthOfXPAO, X_PAO, X_PHA, k.Y_PAO_NO);
  AerobicDecay(k, S, PP06_AerEndogRespOfXPAO, X_PAO);
  AnoxicDecay(k, S, PP07_AnoxEndogRespOfXPAO, X_PAO);
  Lysis(S, PP08_AerLysisOfXPP);
  Lysis(S, PP09_AnoxLysisOfXPP);
  AerobicRespiration(k, S, PP10_AerRespOfXPHA, X_PHA);
  AnoxicRespiration(k, S, PP11_AnoxRespOfXPHA, X_PHA);

  // Aeration touches only the oxygen column, one unit per unit of process rate.
  S(Aeration, S_O) = 1;
}

}  // namespace verdane

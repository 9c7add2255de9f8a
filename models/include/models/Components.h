// The biological conversion model's components and processes, in the fixed order that
// every component or process vector of the plant follows.
#pragma once

namespace verdane {

// clang-format off
enum Component : int {
  // Each enumerator is its component's index into kComponentNames and into every component vector:
  // H2O is 0, S_O is 6, X_TSS is 17.
  H2O, S_I, S_S, S_N2, S_NH, S_NO, S_O, S_PO, S_ALK,
  X_I, X_S, X_A, X_H, X_PAO, X_PHA, X_STO, X_PP, X_TSS,
};
// Must match the enumerator count; Width uses it, giving 18 members per component family and 18
// times 24, 432, per matrix.
inline constexpr int kComponents = 18;

inline constexpr const char* kComponentNames[kComponents] = {
    "H2O", "S_I", "S_S", "S_N2", "S_NH", "S_NO", "S_O", "S_PO", "S_ALK",
    "X_I", "X_S", "X_A", "X_H", "X_PAO", "X_PHA", "X_STO", "X_PP", "X_TSS",
};

// Each enumerator is its process's index into kProcessNames: P01_Hydrolysis is 0,
// PP01_StorageOfXPHA is 12 and Aeration is 23.
enum Process : int {
  P01_Hydrolysis, P02_AerStorageOfXSTO, P03_AnoxStorageOfXSTO, P04_AerGrowthOfXH,
  P05_AnoxGrowthOfXH, P06_AerEndogRespOfXH, P07_AnoxEndogRespOfXH, P08_AerRespOfXSTO,
  P09_AnoxRespOfXSTO, P10_Nitrification, P11_AerEndogRespOfXA, P12_AnoxEndogRespOfXA,
  PP01_StorageOfXPHA, PP02_AerStorageOfXPP, PP03_AnoxStorageOfXPP, PP04_AerGrowthOfXPAO,
  PP05_AnoxGrowthOfXPAO, PP06_AerEndogRespOfXPAO, PP07_AnoxEndogRespOfXPAO, PP08_AerLysisOfXPP,
  PP09_AnoxLysisOfXPP, PP10_AerRespOfXPHA, PP11_AnoxRespOfXPHA, Aeration,
};
inline constexpr int kProcesses = 24;

// MemberName names process families from this table, so its order must match the enumerators.
inline constexpr const char* kProcessNames[kProcesses] = {
    "P01_Hydrolysis", "P02_AerStorageOfXSTO", "P03_AnoxStorageOfXSTO", "P04_AerGrowthOfXH",
    "P05_AnoxGrowthOfXH", "P06_AerEndogRespOfXH", "P07_AnoxEndogRespOfXH", "P08_AerRespOfXSTO",
    "P09_AnoxRespOfXSTO", "P10_Nitrification", "P11_AerEndogRespOfXA", "P12_AnoxEndogRespOfXA",
    "PP01_StorageOfXPHA", "PP02_AerStorageOfXPP", "PP03_AnoxStorageOfXPP", "PP04_AerGrowthOfXPAO",
    "PP05_AnoxGrowthOfXPAO", "PP06_AerEndogRespOfXPAO", "PP07_AnoxEndogRespOfXPAO", "PP08_AerLysisOfXPP",
    "PP09_AnoxLysisOfXPP", "PP10_AerRespOfXPHA", "PP11_AnoxRespOfXPHA", "Aeration",
};
// clang-format on

}  // namespace verdane

// The stoichiometry matrices computed at reset. The table of coefficients is written out here
// again, process by process, and compared with what each activated sludge unit holds after a
// reset; and every process conserves COD, nitrogen and phosphorus.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <utility>

#include "PlantTree.h"
#include "models/Components.h"
#include "plant/Stoichiometry.h"

namespace verdane::testing {
namespace {

// clang-format off
const std::pair<const char*, double Composition::*> kParameters[] = {
    {"f_S_I", &Composition::f_S_I},       {"f_X_I", &Composition::f_X_I},
    {"i_N_BM", &Composition::i_N_BM},     {"i_N_S_I", &Composition::i_N_S_I},
    {"i_N_S_S", &Composition::i_N_S_S},   {"i_N_X_I", &Composition::i_N_X_I},
    {"i_N_X_S", &Composition::i_N_X_S},   {"i_P_BM", &Composition::i_P_BM},
    {"i_P_S_I", &Composition::i_P_S_I},   {"i_P_S_S", &Composition::i_P_S_S},
    {"i_P_X_I", &Composition::i_P_X_I},   {"i_P_X_S", &Composition::i_P_X_S},
    {"i_TS_BM", &Composition::i_TS_BM},   {"i_TS_STO", &Composition::i_TS_STO},
    {"i_TS_X_I", &Composition::i_TS_X_I}, {"i_TS_X_S", &Composition::i_TS_X_S},
    {"Y_A", &Composition::Y_A},           {"Y_H_O2", &Composition::Y_H_O2},
    {"Y_H_NO", &Composition::Y_H_NO},     {"Y_PAO_O2", &Composition::Y_PAO_O2},
    {"Y_PAO_NO", &Composition::Y_PAO_NO}, {"Y_PHA_O2", &Composition::Y_PHA_O2},
    {"Y_PHA_NO", &Composition::Y_PHA_NO}, {"Y_PO", &Composition::Y_PO},
    {"Y_STO_O2", &Composition::Y_STO_O2}, {"Y_STO_NO", &Composition::Y_STO_NO},
};

// Compositions for ASU_4 and ASU_6 in which every term of the table counts (the defaults have
// f_S_I, i_P_S_I and i_P_S_S at 0) and no two parameters of a unit are equal.
// In the order of the parameter list above.
constexpr Composition kFirst{0.05, 0.15,
                             0.086, 0.02, 0.04, 0.06, 0.035,
                             0.021, 0.003, 0.004, 0.012, 0.006,
                             0.85, 0.65, 0.7, 0.8,
                             0.25, 0.75, 0.6, 0.625, 0.55, 0.27, 0.3, 0.4, 0.85, 0.78};
constexpr Composition kSecond{0.12, 0.1,
                              0.065, 0.015, 0.025, 0.04, 0.045,
                              0.016, 0.002, 0.007, 0.008, 0.009,
                              0.95, 0.55, 0.8, 0.72,
                              0.22, 0.7, 0.68, 0.66, 0.45, 0.3, 0.26, 0.35, 0.75, 0.64};
// clang-format on

using Matrix = std::array<std::array<double, kComponents>, kProcesses>;  // [process][component]

// The table of coefficients. A division by 2.86 is a multiplication by 1/2.86; the constant
// 0.071/2.86 is the quotient itself.
Matrix Expected(const Composition& k) {
  const double by2_86 = 1 / 2.86;
  Matrix S{};
  auto row = [&S](Process p, std::initializer_list<std::pair<Component, double>> entries) {
    for (const auto& [c, value] : entries) S[p][c] = value;
  };
  // [S_NH] and [S_PO] of hydrolysis, of nitrification and of every decay.
  const double nh_hyd = (k.f_S_I - 1) * k.i_N_S_S - k.f_S_I * k.i_N_S_I + k.i_N_X_S;
  const double po_hyd = k.i_P_X_S - (1 - k.f_S_I) * k.i_P_S_S - k.f_S_I * k.i_P_S_I;
  const double nh_nit = -1 / k.Y_A - k.i_N_BM;
  const double nh_dec = k.i_N_BM - k.f_X_I * k.i_N_X_I;
  const double po_dec = k.i_P_BM - k.f_X_I * k.i_P_X_I;
  const double alk_dec = 0.071 * nh_dec - 0.048 * po_dec;
  const double alk_anox_dec = 0.071 * nh_dec - 0.071 * (k.f_X_I - 1) * by2_86 - 0.048 * po_dec;
  const double tss_dec = k.f_X_I * k.i_TS_X_I - k.i_TS_BM;

  // clang-format off
  row(P01_Hydrolysis, {{S_I, k.f_S_I}, {S_S, 1 - k.f_S_I}, {S_NH, nh_hyd}, {S_PO, po_hyd},
      {S_ALK, 0.071 * nh_hyd - (1.5 / 31) * po_hyd}, {X_S, -1}, {X_TSS, -k.i_TS_X_S}});
  row(P02_AerStorageOfXSTO, {{S_S, -1}, {S_NH, k.i_N_S_S}, {S_O, k.Y_STO_O2 - 1}, {S_PO, k.i_P_S_S},
      {S_ALK, 0.071 * k.i_N_S_S - 0.048 * k.i_P_S_S}, {X_STO, k.Y_STO_O2},
      {X_TSS, k.Y_STO_O2 * k.i_TS_STO}});
  row(P03_AnoxStorageOfXSTO, {{S_S, -1}, {S_N2, (1 - k.Y_STO_NO) * by2_86}, {S_NH, k.i_N_S_S},
      {S_NO, (k.Y_STO_NO - 1) * by2_86}, {S_PO, k.i_P_S_S},
      {S_ALK, 0.071 * k.i_N_S_S - 0.071 * (k.Y_STO_NO - 1) * by2_86 - 0.048 * k.i_P_S_S},
      {X_STO, k.Y_STO_NO}, {X_TSS, k.Y_STO_NO * k.i_TS_STO}});
  row(P04_AerGrowthOfXH, {{S_NH, -k.i_N_BM}, {S_O, 1 - 1 / k.Y_H_O2}, {S_PO, -k.i_P_BM},
      {S_ALK, -0.071 * k.i_N_BM + 0.048 * k.i_P_BM}, {X_H, 1}, {X_STO, -1 / k.Y_H_O2},
      {X_TSS, k.i_TS_BM - k.i_TS_STO / k.Y_H_O2}});
  row(P05_AnoxGrowthOfXH, {{S_N2, -(1 - 1 / k.Y_H_NO) * by2_86}, {S_NH, -k.i_N_BM},
      {S_NO, (1 - 1 / k.Y_H_NO) * by2_86}, {S_PO, -k.i_P_BM},
      {S_ALK, -0.071 * k.i_N_BM - 0.071 * (1 - 1 / k.Y_H_NO) * by2_86 + 0.048 * k.i_P_BM}, {X_H, 1},
      {X_STO, -1 / k.Y_H_NO}, {X_TSS, k.i_TS_BM - k.i_TS_STO / k.Y_H_NO}});
  row(P06_AerEndogRespOfXH, {{S_NH, nh_dec}, {S_O, k.f_X_I - 1}, {S_PO, po_dec}, {S_ALK, alk_dec},
      {X_I, k.f_X_I}, {X_H, -1}, {X_TSS, tss_dec}});
  row(P07_AnoxEndogRespOfXH, {{S_N2, (1 - k.f_X_I) * by2_86}, {S_NH, nh_dec},
      {S_NO, (k.f_X_I - 1) * by2_86}, {S_PO, po_dec}, {S_ALK, alk_anox_dec}, {X_I, k.f_X_I},
      {X_H, -1}, {X_TSS, tss_dec}});
  row(P08_AerRespOfXSTO, {{S_O, -1}, {X_STO, -1}, {X_TSS, -k.i_TS_STO}});
  row(P09_AnoxRespOfXSTO, {{S_N2, by2_86}, {S_NO, -by2_86}, {S_ALK, 0.071 / 2.86}, {X_STO, -1},
      {X_TSS, -k.i_TS_STO}});
  row(P10_Nitrification, {{S_NH, nh_nit}, {S_NO, 1 / k.Y_A}, {S_O, 1 - 4.57 / k.Y_A},
      {S_PO, -k.i_P_BM}, {S_ALK, 0.071 * nh_nit - 0.071 / k.Y_A + 0.048 * k.i_P_BM}, {X_A, 1},
      {X_TSS, k.i_TS_BM}});
  row(P11_AerEndogRespOfXA, {{S_NH, nh_dec}, {S_O, k.f_X_I - 1}, {S_PO, po_dec}, {S_ALK, alk_dec},
      {X_I, k.f_X_I}, {X_A, -1}, {X_TSS, tss_dec}});
  row(P12_AnoxEndogRespOfXA, {{S_N2, (1 - k.f_X_I) * by2_86}, {S_NH, nh_dec},
      {S_NO, (k.f_X_I - 1) * by2_86}, {S_PO, po_dec}, {S_ALK, alk_anox_dec}, {X_I, k.f_X_I},
      {X_A, -1}, {X_TSS, tss_dec}});
  row(PP01_StorageOfXPHA, {{S_S, -1}, {S_NH, k.i_N_S_S}, {S_PO, k.Y_PO + k.i_P_S_S},
      {S_ALK, 0.071 * k.i_N_S_S - 0.048 * (k.Y_PO + k.i_P_S_S) + 0.03 * k.Y_PO}, {X_PHA, 1},
      {X_PP, -k.Y_PO}, {X_TSS, k.i_TS_STO - 3.23 * k.Y_PO}});
  row(PP02_AerStorageOfXPP, {{S_O, -k.Y_PHA_O2}, {S_PO, -1}, {S_ALK, 0.016}, {X_PHA, -k.Y_PHA_O2},
      {X_PP, 1}, {X_TSS, 3.23 - k.Y_PHA_O2 * k.i_TS_STO}});
  row(PP03_AnoxStorageOfXPP, {{S_N2, k.Y_PHA_NO * by2_86}, {S_NO, -k.Y_PHA_NO * by2_86}, {S_PO, -1},
      {S_ALK, 0.071 * k.Y_PHA_NO * by2_86 + 0.048 - 0.03}, {X_PHA, -k.Y_PHA_NO}, {X_PP, 1},
      {X_TSS, 3.23 - k.Y_PHA_NO * k.i_TS_STO}});
  row(PP04_AerGrowthOfXPAO, {{S_NH, -k.i_N_BM}, {S_O, 1 - 1 / k.Y_PAO_O2}, {S_PO, -k.i_P_BM},
      {S_ALK, -0.071 * k.i_N_BM + 0.048 * k.i_P_BM}, {X_PAO, 1}, {X_PHA, -1 / k.Y_PAO_O2},
      {X_TSS, k.i_TS_BM - k.i_TS_STO / k.Y_PAO_O2}});
  row(PP05_AnoxGrowthOfXPAO, {{S_N2, -(1 - 1 / k.Y_PAO_NO) * by2_86}, {S_NH, -k.i_N_BM},
      {S_NO, (1 - 1 / k.Y_PAO_NO) * by2_86}, {S_PO, -k.i_P_BM},
      {S_ALK, -0.071 * k.i_N_BM - 0.071 * (1 - 1 / k.Y_PAO_NO) * by2_86 + 0.048 * k.i_P_BM},
      {X_PAO, 1}, {X_PHA, -1 / k.Y_PAO_NO}, {X_TSS, k.i_TS_BM - k.i_TS_STO / k.Y_PAO_NO}});
  row(PP06_AerEndogRespOfXPAO, {{S_NH, nh_dec}, {S_O, k.f_X_I - 1}, {S_PO, po_dec},
      {S_ALK, alk_dec}, {X_I, k.f_X_I}, {X_PAO, -1}, {X_TSS, tss_dec}});
  row(PP07_AnoxEndogRespOfXPAO, {{S_N2, (1 - k.f_X_I) * by2_86}, {S_NH, nh_dec},
      {S_NO, (k.f_X_I - 1) * by2_86}, {S_PO, po_dec}, {S_ALK, alk_anox_dec}, {X_I, k.f_X_I},
      {X_PAO, -1}, {X_TSS, tss_dec}});
  row(PP08_AerLysisOfXPP, {{S_PO, 1}, {S_ALK, -0.016}, {X_PP, -1}, {X_TSS, -3.23}});
  row(PP09_AnoxLysisOfXPP, {{S_PO, 1}, {S_ALK, -0.016}, {X_PP, -1}, {X_TSS, -3.23}});
  row(PP10_AerRespOfXPHA, {{S_O, -1}, {X_PHA, -1}, {X_TSS, -k.i_TS_STO}});
  row(PP11_AnoxRespOfXPHA, {{S_N2, by2_86}, {S_NO, -by2_86}, {S_ALK, 0.071 / 2.86}, {X_PHA, -1},
      {X_TSS, -k.i_TS_STO}});
  row(Aeration, {{S_O, 1}});
  // clang-format on
  return S;
}

std::string EntryName(int p, int c) {
  return std::string("Stoichiometry(") + kProcessNames[p] + ")(" + kComponentNames[c] + ")";
}

// What a unit's parameter slots hold.
Composition ReadComposition(ZVQEDAEModelClass* unit) {
  Composition k{};
  for (const auto& [name, member] : kParameters) k.*member = *Find(unit, name)->value_link;
  return k;
}

Matrix ReadMatrix(ZVQEDAEModelClass* unit) {
  std::map<std::string, const double*> slots;
  for (const QuantityRef& ref : AllQuantities(*unit))
    slots[ref.quantity->name] = ref.quantity->value_link;
  Matrix S{};
  for (int p = 0; p < kProcesses; ++p)
    for (int c = 0; c < kComponents; ++c) S[p][c] = *slots.at(EntryName(p, c));
  return S;
}

// Declares a composition as the unit's defaults, which the next reset puts in place.
void SetDefaults(ZVQEDAEModelClass* unit, const Composition& k) {
  for (const auto& [name, member] : kParameters) Find(unit, name)->set_default_value(k.*member);
}

const char* const kSludgeUnits[] = {"ASU", "ASU_4", "ASU_6"};

// ASU keeps the defaults; the two others get compositions of their own.
class StoichiometryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(tree_.root, nullptr);
    SetDefaults(tree_.Unit("ASU_4"), kFirst);
    SetDefaults(tree_.Unit("ASU_6"), kSecond);
    tree_.root->Reset();
    ASSERT_TRUE(tree_.recorder.reports.empty());
  }
  BuiltTree tree_;
};

TEST_F(StoichiometryTest, EachUnitFollowsTheTableWithItsOwnParameters) {
  for (const char* name : kSludgeUnits) {
    SCOPED_TRACE(name);
    ZVQEDAEModelClass* unit = tree_.Unit(name);
    const Matrix expected = Expected(ReadComposition(unit));
    const Matrix actual = ReadMatrix(unit);
    for (int p = 0; p < kProcesses; ++p)
      for (int c = 0; c < kComponents; ++c)
        EXPECT_DOUBLE_EQ(actual[p][c], expected[p][c]) << EntryName(p, c);
  }
  const Composition asu_4 = ReadComposition(tree_.Unit("ASU_4"));
  EXPECT_EQ(asu_4.Y_STO_NO, kFirst.Y_STO_NO);
}

// COD, nitrogen and phosphorus are neither made nor lost by a conversion: weighted by their
// content, the coefficients of every process sum to zero. Oxygen counts as negative COD, and
// nitrate and nitrogen gas as the oxygen they take up (4.57 and 1.71, whose difference is the
// 2.86 of the table). Aeration brings oxygen from the air and is left out of the COD balance.
TEST_F(StoichiometryTest, EveryProcessConservesCodNitrogenAndPhosphorus) {
  for (const char* name : kSludgeUnits) {
    SCOPED_TRACE(name);
    ZVQEDAEModelClass* unit = tree_.Unit(name);
    const Composition k = ReadComposition(unit);
    const Matrix S = ReadMatrix(unit);
    std::array<double, kComponents> cod{}, nitrogen{}, phosphorus{};
    for (Component c : {S_I, S_S, X_I, X_S, X_A, X_H, X_PAO, X_PHA, X_STO}) cod[c] = 1;
    cod[S_O] = -1;
    cod[S_NO] = -4.57;
    cod[S_N2] = -1.71;
    nitrogen[S_NH] = nitrogen[S_NO] = nitrogen[S_N2] = 1;
    nitrogen[S_I] = k.i_N_S_I;
    nitrogen[S_S] = k.i_N_S_S;
    nitrogen[X_I] = k.i_N_X_I;
    nitrogen[X_S] = k.i_N_X_S;
    nitrogen[X_A] = nitrogen[X_H] = nitrogen[X_PAO] = k.i_N_BM;
    phosphorus[S_PO] = phosphorus[X_PP] = 1;
    phosphorus[S_I] = k.i_P_S_I;
    phosphorus[S_S] = k.i_P_S_S;
    phosphorus[X_I] = k.i_P_X_I;
    phosphorus[X_S] = k.i_P_X_S;
    phosphorus[X_A] = phosphorus[X_H] = phosphorus[X_PAO] = k.i_P_BM;

    for (int p = 0; p < kProcesses; ++p) {
      double sums[3] = {};
      for (int c = 0; c < kComponents; ++c) {
        sums[0] += cod[c] * S[p][c];
        sums[1] += nitrogen[c] * S[p][c];
        sums[2] += phosphorus[c] * S[p][c];
      }
      if (p != Aeration) {
        EXPECT_NEAR(sums[0], 0, 1e-12) << "COD of " << kProcessNames[p];
      }
      EXPECT_NEAR(sums[1], 0, 1e-12) << "nitrogen of " << kProcessNames[p];
      EXPECT_NEAR(sums[2], 0, 1e-12) << "phosphorus of " << kProcessNames[p];
    }
  }
}

TEST(StoichiometryDigitsTest, TheDefaultsGiveTheseDigits) {
  BuiltTree tree;
  ASSERT_NE(tree.root, nullptr);
  for (const char* name : kSludgeUnits) {
    SCOPED_TRACE(name);
    const Matrix S = ReadMatrix(tree.Unit(name));
    EXPECT_EQ(S[P09_AnoxRespOfXSTO][S_N2], 0.3496503496503497);
    EXPECT_EQ(S[P09_AnoxRespOfXSTO][S_ALK], 0.024825174825174823);
    EXPECT_EQ(S[PP11_AnoxRespOfXPHA][S_ALK], 0.024825174825174823);
    EXPECT_EQ(S[P04_AerGrowthOfXH][S_O], -0.25);
    EXPECT_EQ(S[P10_Nitrification][S_O], 1 - 4.57 / 0.24);
  }
}

// The matrix follows the parameters as they stand when the reset's last step runs; between
// resets it stays, and the reset puts every parameter back to its default first.
TEST(StoichiometryDigitsTest, RecomputedAtEveryReset) {
  BuiltTree tree;
  ASSERT_NE(tree.root, nullptr);
  ZVQEDAEModelClass* unit = tree.Unit("ASU_4");
  ZVQEQuantityClass* yield = Find(unit, "Y_H_O2");
  double& entry = *Find(unit, EntryName(P04_AerGrowthOfXH, S_O))->value_link;
  const double& other_unit = *Find(tree.Unit("ASU"), EntryName(P04_AerGrowthOfXH, S_O))->value_link;

  yield->SetValue(0.5);
  EXPECT_EQ(entry, -0.25);
  tree.Plant().EvaluateAtReset();
  EXPECT_EQ(entry, 1 - 1 / 0.5);
  tree.root->Reset();
  EXPECT_EQ(*yield->value_link, 0.8);
  EXPECT_EQ(entry, -0.25);

  entry = 7;  // a host's write into a computed slot lasts until the next reset
  yield->set_default_value(0.5);
  tree.root->Reset();
  EXPECT_EQ(entry, 1 - 1 / 0.5);
  EXPECT_EQ(other_unit, -0.25);
  EXPECT_TRUE(tree.recorder.reports.empty());
}

}  // namespace
}  // namespace verdane::testing

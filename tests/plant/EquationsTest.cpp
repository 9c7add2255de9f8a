// The plant's pass of equations: what it writes and leaves alone, the couplings, the
// conservation of material, the kinetics' switching and temperature terms, the order of its
// math-error lines, the phase-separation tank's fraction, and that it allocates nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CountedNew.h"
#include "PlantTest.h"
#include "support/PlantNetlist.h"
#include "support/Recorder.h"
#include "zvqe/ZVQEHeap.h"

namespace verdane::testing {
namespace {

using EquationsTest = PlantTest;

constexpr double kPhases[] = {0, 1, 2, 3, 4, 5, 6, 7};

std::vector<std::uint64_t> Snapshot(const double* values, int count) {
  std::vector<std::uint64_t> bits;
  for (int i = 0; i < count; ++i) bits.push_back(Bits(values[i]));
  return bits;
}

// The previous value of every quantity of the tree, in tree order.
void PreviousValues(ZVQEModelClass& model, std::vector<std::uint64_t>& bits) {
  if (model.GetType() == zvqe::kDAEModelType)
    for (const QuantityRef& ref : AllQuantities(static_cast<ZVQEDAEModelClass&>(model)))
      bits.push_back(Bits(ref.quantity->GetPreviousValue()));
  for (int i = 0; i < model.no_sub_models; ++i) PreviousValues(*model.sub_models[i], bits);
}

TEST_F(EquationsTest, APassWritesEveryResultAndNothingElse) {
  const double kSentinels[] = {std::bit_cast<double>(0x5EA1ED5EA1ED0001ull),
                               std::bit_cast<double>(0x7FF4BADBADBAD002ull)};
  struct Written {
    double* values;
    int count;
  };
  const Written written[] = {{plant_.alg_state_var_values, plant_.no_alg_state_var_values},
                             {plant_.output_var_values, plant_.no_output_var_values},
                             {plant_.derivatives, plant_.no_der_state_var_values}};
  auto read_only = [&] {
    std::vector<std::uint64_t> bits = Snapshot(plant_.param_values, plant_.no_param_values);
    for (const auto& array : {Snapshot(plant_.indep_var_values, plant_.no_indep_var_values),
                              Snapshot(plant_.input_var_values, plant_.no_input_var_values),
                              Snapshot(plant_.der_state_var_values, plant_.no_der_state_var_values),
                              Snapshot(plant_.initial_values, plant_.no_der_state_var_values)})
      bits.insert(bits.end(), array.begin(), array.end());
    PreviousValues(*root_, bits);
    return bits;
  };
  Value("t") = 0.05;
  SetPhase(3);
  const std::vector<std::uint64_t> before = read_only();
  Recorder recorder;

  std::vector<std::uint64_t> results[2];
  for (int pass = 0; pass < 2; ++pass) {
    for (const Written& array : written) std::fill_n(array.values, array.count, kSentinels[pass]);
    Pass();
    for (const Written& array : written) {
      const std::vector<std::uint64_t> bits = Snapshot(array.values, array.count);
      for (int i = 0; i < array.count; ++i)
        EXPECT_NE(bits[i], Bits(kSentinels[pass])) << "slot " << i << " of " << array.count;
      results[pass].insert(results[pass].end(), bits.begin(), bits.end());
    }
  }
  EXPECT_EQ(results[0], results[1]);
  EXPECT_EQ(read_only(), before);
  EXPECT_TRUE(recorder.reports.empty());
}

// The names a coupling's entries carry: a scalar's own, or one per component.
std::vector<std::string> Entries(const char* name, CouplingWidth width) {
  if (width == kScalar) return {name};
  std::vector<std::string> entries;
  for (int c = 0; c < kComponents; ++c) entries.push_back(Entry(name, c));
  return entries;
}

TEST_F(EquationsTest, EveryCouplingCopiesOrNegatesItsSource) {
  struct Wire {
    const double* source;
    const double* target;
    CouplingKind kind;
    const NetlistRow* row;
  };
  std::vector<Wire> wires;
  std::map<std::string, int> targets;
  int couplings = 0;
  for (const NetlistRow& row : kPlantNetlist) {
    if (!row.present()) {
      EXPECT_EQ(Find(row.target), nullptr) << row.target;
      continue;
    }
    ++couplings;
    const std::vector<std::string> sources = Entries(row.source, row.width);
    const std::vector<std::string> sinks = Entries(row.target, row.width);
    for (int i = 0; i < row.width; ++i) {
      wires.push_back({&Value(sources[i]), &Value(sinks[i]), row.kind, &row});
      ++targets[sinks[i]];
    }
  }
  EXPECT_EQ(couplings, kEarlierRevision ? 49 : 50);

  // Every input of every instance, and every output of the plant, is the target of exactly
  // one coupling.
  std::map<std::string, int> expected;
  for (int i = 0; i < plant_.no_output_vars; ++i) expected[plant_.output_vars[i]->name] = 1;
  for (int u = 0; u < plant_.no_sub_models; ++u) {
    const ZVQEModelClass& unit = *plant_.sub_models[u];
    for (int i = 0; i < unit.no_input_vars; ++i)
      expected[std::string(unit.name) + "." + unit.input_vars[i]->name] = 1;
  }
  EXPECT_EQ(targets, expected);

  // Across the phases every coupling carries something other than zero at least once.
  std::set<const NetlistRow*> carried;
  for (double phase : kPhases) {
    SetPhase(phase);
    Pass();
    for (const Wire& w : wires) {
      const double copied = w.kind == kFlux ? -*w.source : *w.source;
      EXPECT_EQ(Bits(*w.target), Bits(copied)) << w.row->source << " -> " << w.row->target;
      if (*w.source != 0) carried.insert(w.row);
    }
  }
  EXPECT_EQ(carried.size(), static_cast<std::size_t>(couplings));
}

// Whether a sum of fluxes vanishes within the rounding of the terms and of the flows they
// were computed from.
void ExpectBalanced(const std::vector<double>& terms, const std::string& what, double flows = 0) {
  double sum = 0;
  for (double term : terms) sum += term, flows += std::fabs(term);
  EXPECT_LE(std::fabs(sum), 16 * DBL_EPSILON * flows) << what;
}

TEST_F(EquationsTest, MaterialIsConserved) {
  // The main reactor pumps what the scheduler asks whatever flows in, so the loop breakers'
  // inflows follow from the states alone and can be made the breakers' states.
  Value("ASU.V_Max") = 1e6;
  const struct {
    const char* unit;
    std::vector<const char*> ports;  // flux vectors, inflows positive, outflows negative
  } kFlowUnits[] = {
      {"CV_1", {"Inflow", "Outflow1", "Outflow2", "Outflow3"}},
      {"CV_4", {"Inflow", "Outflow1", "Outflow2"}},
      {"CV_5", {"Inflow", "Outflow1", "Outflow2"}},
      {"CV_6", {"Inflow", "Outflow1", "Outflow2"}},
      {"CV_8", {"Inflow", "Outflow1", "Outflow2"}},
      {"CV_10", {"Inflow", "Outflow1", "Outflow2"}},
      {"Well_2", {"Inflow1", "Inflow2", "Outflow"}},
      {"Well_3", {"Inflow1", "Inflow2", "Inflow3", "Outflow"}},
      {"Well_4", {"Inflow1", "Inflow2", "Outflow"}},
  };
  // What a concentration vector (flow rate in its water entry) carries, in g/d.
  auto carried = [this](const char* vector, int c) {
    const double flow = Value(Entry(vector, H2O));
    return c == H2O ? flow / 1e-06 : Value(Entry(vector, c)) * flow;
  };
  for (double phase : kPhases) {
    SetPhase(phase);
    Pass();
    for (const char* loop : {"Loop_2", "Loop_5"})
      for (int c = 0; c < kComponents; ++c)
        Value(Entry(std::string(loop) + ".FluxPerComponent", c)) =
            Value(Entry(std::string(loop) + ".Inflow", c));
    Pass();
    for (const char* loop : {"Loop_2", "Loop_5"})
      for (int c = 0; c < kComponents; ++c)
        ASSERT_EQ(Derivative(Entry(std::string(loop) + ".FluxPerComponent", c)), 0) << loop;

    for (int c = 0; c < kComponents; ++c) {
      const std::string where =
          std::string(kComponentNames[c]) + " in phase " + std::to_string(static_cast<int>(phase));
      for (const auto& unit : kFlowUnits) {
        std::vector<double> ports;
        for (const char* port : unit.ports)
          ports.push_back(Value(Entry(std::string(unit.unit) + "." + port, c)));
        ExpectBalanced(ports, std::string(unit.unit) + ", " + where);
      }
      // The plant as a whole: what the tanks gain through their inflows and outflows is
      // what enters through the three inputs less what leaves through the five outputs and
      // the waste sink. The flux outputs carry the outflow sign.
      std::vector<double> plant = {
          carried("in_2", c),       carried("in_3", c),       carried("in_4", c),
          -carried("out_1", c),     -carried("out_5", c),     -carried("Sludge_disposal.Inflow", c),
          Value(Entry("out_4", c)), Value(Entry("out_3", c)), Value(Entry("out_6", c))};
      double flows = 0;  // through the tanks, which the flows inside the plant add up to
      for (const char* tank : kTanks) {
        const std::string unit = std::string(tank) + ".";
        const double balance = Value(Entry(unit + "FluxPerComponent", c));
        // The tank's mass changes by its flux balance and its conversion.
        EXPECT_EQ(Bits(Derivative(Entry(unit + "M", c))),
                  Bits(balance + Value(Entry(unit + "ConversionTermPerComponent", c))))
            << unit << where;
        plant.push_back(-balance);
        flows += std::fabs(Value(Entry(unit + "Inflow", c))) +
                 std::fabs(Value(Entry(unit + "Outflow", c)));
      }
      ExpectBalanced(plant, "the plant, " + where, flows);
    }
  }
}

// The 23 biological process rates.
// clang-format off
const char* const kRates[] = {
    "rate01", "rate02", "rate03", "rate04", "rate05", "rate06", "rate07", "rate08", "rate09",
    "rate10", "rate11", "rate12", "rateP01", "rateP02", "rateP03", "rateP04", "rateP05",
    "rateP06", "rateP07", "rateP08", "rateP09", "rateP10", "rateP11",
};
// clang-format on

TEST_F(EquationsTest, AMissingComponentStopsExactlyTheProcessesThatNeedIt) {
  const struct {
    Component component;
    std::set<std::string> stopped;
    std::set<std::string> undefined;  // a biomass ratio divides by the missing component
  } kMissing[] = {
      {S_I, {}, {}},
      {S_S, {"rate02", "rate03", "rateP01"}, {}},
      {S_N2, {}, {}},
      {S_NH, {"rate04", "rate05", "rate10", "rateP04", "rateP05"}, {}},
      {S_NO,
       {"rate03", "rate05", "rate07", "rate09", "rate12", "rateP03", "rateP05", "rateP07",
        "rateP09", "rateP11"},
       {}},
      {S_O,
       {"rate02", "rate04", "rate06", "rate08", "rate10", "rate11", "rateP02", "rateP04", "rateP06",
        "rateP08", "rateP10"},
       {}},
      {S_PO, {"rate04", "rate05", "rate10", "rateP02", "rateP03", "rateP04", "rateP05"}, {}},
      {S_ALK,
       {"rate04", "rate05", "rate10", "rateP01", "rateP02", "rateP03", "rateP04", "rateP05"},
       {}},
      {X_I, {}, {}},
      {X_S, {"rate01"}, {}},
      {X_A, {"rate10", "rate11", "rate12"}, {}},
      {X_H, {"rate02", "rate03", "rate06", "rate07"}, {"rate01", "rate04", "rate05"}},
      {X_PAO, {"rateP06", "rateP07"}, {"rateP01", "rateP02", "rateP03", "rateP04", "rateP05"}},
      {X_PHA, {"rateP02", "rateP03", "rateP04", "rateP05", "rateP10", "rateP11"}, {}},
      {X_STO, {"rate04", "rate05", "rate08", "rate09"}, {}},
      {X_PP, {"rateP01", "rateP08", "rateP09"}, {}},
      {X_TSS, {}, {}},
  };
  for (const char* tank : kTanks) {
    const std::string unit = std::string(tank) + ".";
    Populate();
    Pass();
    for (int p = 0; p < 23; ++p) {
      const double rate = Value(unit + kRates[p]);
      ASSERT_TRUE(std::isfinite(rate) && rate != 0) << unit << kRates[p];
      EXPECT_EQ(Bits(Value(unit + "Kinetics(" + kProcessNames[p] + ")")), Bits(rate));
    }
    for (const auto& missing : kMissing) {
      Populate();
      Value(Entry(unit + "M", missing.component)) = 0;
      Pass();
      for (const char* name : kRates) {
        const double rate = Value(unit + name);
        const std::string what = unit + name + " without " + kComponentNames[missing.component];
        if (missing.stopped.contains(name)) {
          EXPECT_EQ(rate, 0) << what;
        } else if (missing.undefined.contains(name)) {
          EXPECT_FALSE(std::isfinite(rate)) << what;
        } else {
          EXPECT_TRUE(std::isfinite(rate) && rate != 0) << what << " is " << rate;
        }
      }
      // Every process enters every conversion term, so an undefined rate reaches them all.
      for (int c = 0; c < kComponents && !missing.undefined.empty(); ++c)
        EXPECT_FALSE(std::isfinite(Value(Entry(unit + "ConversionTermPerComponent", c))));
    }
  }
}

TEST_F(EquationsTest, EachConstantReachesExactlyTheProcessesThatReadIt) {
  // clang-format off
  const struct {
    const char* constant;
    std::set<std::string> readers;
  } kConstants[] = {
      {"k_h",           {"rate01"}},
      {"K_X",           {"rate01"}},
      {"k_STO",         {"rate02", "rate03"}},
      {"mu_H",          {"rate04", "rate05"}},
      {"b_H",           {"rate06", "rate07", "rate08", "rate09"}},
      {"mu_A",          {"rate10"}},
      {"b_A",           {"rate11", "rate12"}},
      {"q_PHA",         {"rateP01"}},
      {"q_PP",          {"rateP02", "rateP03"}},
      {"mu_PAO",        {"rateP04", "rateP05"}},
      {"b_PAO",         {"rateP06", "rateP07"}},
      {"b_PP",          {"rateP08", "rateP09"}},
      {"b_PHA",         {"rateP10", "rateP11"}},
      {"n_NO",          {"rate03", "rate05"}},
      {"n_NO_end_H",    {"rate07", "rate09"}},
      {"n_NO_end_A",    {"rate12"}},
      {"n_NO_PAO",      {"rateP03", "rateP05"}},
      {"n_NO_end_PAO",  {"rateP07"}},
      {"n_NO_lys_PP",   {"rateP09"}},
      {"n_NO_resp_PHA", {"rateP11"}},
      // The autotrophs' decay reads the heterotrophs' oxygen and nitrate terms.
      {"K_O",           {"rate02", "rate03", "rate04", "rate05", "rate06", "rate07", "rate08",
                         "rate09", "rate11", "rate12"}},
      {"K_SS_H",        {"rate02", "rate03"}},
      {"K_NO",          {"rate03", "rate05", "rate07", "rate09", "rate12"}},
      {"K_NH",          {"rate04", "rate05"}},
      {"K_PO_H",        {"rate04", "rate05"}},
      {"K_HCO",         {"rate04", "rate05"}},
      {"K_STO_H",       {"rate04", "rate05"}},
      {"K_O_A",         {"rate10"}},
      {"K_NH_A",        {"rate10"}},
      {"K_PO_A",        {"rate10"}},
      {"K_HCO_A",       {"rate10"}},
      {"K_SS_PAO",      {"rateP01"}},
      {"K_HCO_PAO",     {"rateP01", "rateP02", "rateP03", "rateP04", "rateP05"}},
      {"K_PP_PAO",      {"rateP01"}},
      {"K_O_PAO",       {"rateP02", "rateP03", "rateP04", "rateP05", "rateP06", "rateP07",
                         "rateP08", "rateP09", "rateP10", "rateP11"}},
      {"K_PO_PP",       {"rateP02", "rateP03"}},
      {"K_PHA",         {"rateP02", "rateP03", "rateP04", "rateP05"}},
      {"K_MAX_PAO",     {"rateP02", "rateP03"}},
      {"K_iPP_PAO",     {"rateP02", "rateP03"}},
      {"K_NO_PAO",      {"rateP03", "rateP05", "rateP07", "rateP09", "rateP11"}},
      {"K_NH_PAO",      {"rateP04", "rateP05"}},
      {"K_PO_PAO",      {"rateP04", "rateP05"}},
  };
  // clang-format on
  for (const char* tank : kTanks) {
    const std::string unit = std::string(tank) + ".";
    Pass();
    std::map<std::string, double> before;
    for (const char* rate : kRates) before[rate] = Value(unit + rate);
    for (const auto& row : kConstants) {
      double& constant = Value(unit + row.constant);
      const double original = constant;
      constant *= 1.5;
      Pass();
      for (const char* rate : kRates)
        EXPECT_EQ(Value(unit + rate) != before[rate], row.readers.contains(rate))
            << unit << rate << " and " << row.constant;
      constant = original;
    }
  }
}

TEST_F(EquationsTest, AnAbsoluteSplitterSendsTheCommandedFlowAsFarAsTheInflowAllows) {
  // CV_5 splits the flow of in_3; with no gain Control_2 commands its output at no error.
  Value("Control_2.K_P") = 0;
  const struct {
    double inflow, command;
    double help, share, rest;  // Q_Out2_Help, f_Out2, Q_Out1
  } kSplits[] = {
      {20, 50, 20, 1, 0},         {100, 30, 30, 0.3, 70}, {0, 30, 0, 0, 0},
      {100, -20, -20, -0.2, 120}, {-10, 0, -10, 1, 0},
  };
  for (const auto& split : kSplits) {
    Value("in_3(H2O)") = split.inflow;
    Value("Control_2.u0") = split.command;
    Pass();
    ASSERT_EQ(Value("CV_5.cntrl_Control_2_Q_Out2"), split.command);
    EXPECT_DOUBLE_EQ(Value("CV_5.Q_Out2_Help"), split.help)
        << split.inflow << ", " << split.command;
    EXPECT_DOUBLE_EQ(Value("CV_5.f_Out2"), split.share) << split.inflow << ", " << split.command;
    EXPECT_DOUBLE_EQ(Value("CV_5.Q_Out1"), split.rest) << split.inflow << ", " << split.command;
  }
}

TEST_F(EquationsTest, ThePumpDrawsWithinTheVolumeLimits) {
  // ASU_4 holds 100 m3; the scheduler asks it for 37876.48 m3/d in phase 0 and for nothing
  // in phase 1, while about 400 m3/d flow in.
  const struct {
    double phase, V_Min, V_Max;
    bool draws_inflow;  // or the request
  } kLimits[] = {
      {0, 150, 200, true},                         // below V_Min, the smaller of request and inflow
      {1, 150, 200, false}, {0, 100, 200, false},  // from V_Min on, the request
      {0, 50, 100, false},                         // from V_Max on, the larger of the two
      {1, 50, 100, true},   {1, 0, 0, true},       // the declared limits
  };
  for (const auto& row : kLimits) {
    SetPhase(row.phase);
    Value("ASU_4.V_Min") = row.V_Min;
    Value("ASU_4.V_Max") = row.V_Max;
    Pass();
    const double inflow = Value("ASU_4.Q_In"), request = Value("ASU_4.cntrl_Control_1_Q_Pump");
    ASSERT_NE(inflow, request);
    EXPECT_EQ(Value("ASU_4.Q_Out"), row.draws_inflow ? inflow : request)
        << "phase " << row.phase << ", limits " << row.V_Min << " and " << row.V_Max;
  }
}

TEST_F(EquationsTest, ConversionWeighsEachRateByItsCoefficientInTheWholeTank) {
  // One coefficient at a time in ASU's matrix: only its component converts, at the rate times
  // the volume, and the measurement of that component's uptake or production reads it per m3.
  const struct {
    Process process;
    Component component;
    const char* measurement;
    double per_rate;  // the measurement over the process's rate
  } kEntries[] = {
      {P02_AerStorageOfXSTO, S_O, "OUR_ASU", -2}, {P05_AnoxGrowthOfXH, S_NO, "NUR", -2},
      {P10_Nitrification, S_NO, "NPR", 2},        {P04_AerGrowthOfXH, S_NH, "AUR", -2},
      {PP02_AerStorageOfXPP, S_PO, "PUR", -2},    {P01_Hydrolysis, S_I, nullptr, 0},
      {PP11_AnoxRespOfXPHA, X_TSS, nullptr, 0},
  };
  auto coefficient = [this](int p, int c) -> double& {
    return Value(std::string("ASU.Stoichiometry(") + kProcessNames[p] + ")(" + kComponentNames[c] +
                 ")");
  };
  for (const auto& entry : kEntries) {
    for (int p = 0; p < kProcesses; ++p)
      for (int c = 0; c < kComponents; ++c) coefficient(p, c) = 0;
    coefficient(entry.process, entry.component) = 2;
    Pass();
    const double rate = Value(std::string("ASU.Kinetics(") + kProcessNames[entry.process] + ")");
    ASSERT_NE(rate, 0);
    for (int c = 0; c < kComponents; ++c)
      EXPECT_DOUBLE_EQ(Value(Entry("ASU.ConversionTermPerComponent", c)),
                       c == entry.component ? 2 * rate * Value("ASU.V") : 0)
          << kProcessNames[entry.process] << ", " << kComponentNames[c];
    if (entry.measurement != nullptr) {
      EXPECT_DOUBLE_EQ(Value(std::string("ASU.") + entry.measurement), entry.per_rate * rate);
    }
  }
}

TEST_F(EquationsTest, MeasurementsWeighTheComponentsByTheirComposition) {
  // Each tank holds one component at a time, at 1 g/m3; the measurements read its weight.
  const char* const kMeasurements[] = {"DO",        "NH4",        "NO3",      "TSS",
                                       "OnlineCOD", "OfflineBOD", "OnlineTN", "OfflineTKN",
                                       "OnlineTP",  "PO4",        "RDS"};
  // clang-format off
  const struct {
    Component component;
    double weights[std::size(kMeasurements)];
  } kWeights[] = {
    //         DO NH4 NO3 TSS COD BOD          TN    TKN   TP     PO4 RDS
      {S_I,   {0, 0,  0,  0,  1,  0,           0.01, 0.01, 0,     0, 0}},
      {S_S,   {0, 0,  0,  0,  1,  0.65,        0.03, 0.03, 0,     0, 1}},
      {S_N2,  {0, 0,  0,  0,  0,  0,           0,    0,    0,     0, 0}},
      {S_NH,  {0, 1,  0,  0,  0,  0,           1,    1,    0,     0, 0}},
      {S_NO,  {0, 0,  1,  0,  0,  0,           1,    0,    0,     0, 0}},
      {S_O,   {1, 0,  0,  0,  0,  0,           0,    0,    0,     0, 0}},
      {S_PO,  {0, 0,  0,  0,  0,  0,           0,    0,    1,     1, 0}},
      {S_ALK, {0, 0,  0,  0,  0,  0,           0,    0,    0,     0, 0}},
      {X_I,   {0, 0,  0,  0,  1,  0,           0.03, 0.03, 0.01,  0, 0}},
      {X_S,   {0, 0,  0,  0,  1,  0.65,        0.02, 0.02, 0.005, 0, 0}},
      {X_A,   {0, 0,  0,  0,  1,  0.8 * 0.65,  0.07, 0.07, 0.014, 0, 0}},
      {X_H,   {0, 0,  0,  0,  1,  0.8 * 0.65,  0.07, 0.07, 0.014, 0, 0}},
      {X_PAO, {0, 0,  0,  0,  1,  0.8 * 0.65,  0.07, 0.07, 0.014, 0, 0}},
      {X_PHA, {0, 0,  0,  0,  1,  0.65,        0,    0,    0,     0, 0}},
      {X_STO, {0, 0,  0,  0,  1,  0.65,        0,    0,    0,     0, 0}},
      {X_PP,  {0, 0,  0,  0,  0,  0,           0,    0,    1,     0, 0}},
      {X_TSS, {0, 0,  0,  1,  0,  0,           0,    0,    0,     0, 0}},
  };
  // clang-format on
  for (const auto& row : kWeights) {
    for (const char* tank : kTanks)
      for (int c = S_I; c < kComponents; ++c)
        Value(Entry(std::string(tank) + ".M", c)) = c == row.component ? 100 : 0;
    Pass();
    for (const char* tank : kTanks)
      for (std::size_t m = 0; m < std::size(kMeasurements); ++m)
        EXPECT_DOUBLE_EQ(Value(std::string(tank) + "." + kMeasurements[m]), row.weights[m])
            << tank << "." << kMeasurements[m] << " of " << kComponentNames[row.component];
  }
}

TEST_F(EquationsTest, RateConstantsAtTheReferenceTemperatureAreTheirBases) {
  const std::pair<const char*, const char*> kCorrected[] = {
      {"k_h_Temp", "k_h"},       {"K_X_Temp", "K_X"},     {"k_STO_Temp", "k_STO"},
      {"mu_H_Temp", "mu_H"},     {"b_H_Temp", "b_H"},     {"mu_A_Temp", "mu_A"},
      {"b_A_Temp", "b_A"},       {"q_PHA_Temp", "q_PHA"}, {"q_PP_Temp", "q_PP"},
      {"mu_PAO_Temp", "mu_PAO"}, {"b_PAO_Temp", "b_PAO"}, {"b_PP_Temp", "b_PP"},
      {"b_PHA_Temp", "b_PHA"},
  };
  for (const char* tank : kTanks) {
    const std::string unit = std::string(tank) + ".";
    Value(unit + "Temp") = Value(unit + "Temp_Ref") = 12.5;
  }
  Pass();
  for (const char* tank : kTanks)
    for (const auto& [corrected, base] : kCorrected)
      EXPECT_EQ(Bits(Value(std::string(tank) + "." + corrected)),
                Bits(Value(std::string(tank) + "." + base)))
          << tank << "." << corrected;
}

TEST_F(EquationsTest, OxygenSaturationFollowsTheTemperature) {
  const struct {
    double temperature;  // degC
    double saturation;   // g/m3
  } kSaturation[] = {{20, 9.0953}, {15, 10.0885}};
  for (const auto& row : kSaturation) {
    for (const char* tank : kTanks) Value(std::string(tank) + ".Temp") = row.temperature;
    Pass();
    for (const char* tank : kTanks) {
      EXPECT_NEAR(Value(std::string(tank) + ".S_O_Sat"), row.saturation, 5e-5) << tank;
      // theta_K_X is 0 by default: K_X does not depend on the temperature.
      EXPECT_EQ(Value(std::string(tank) + ".K_X_Temp"), Value(std::string(tank) + ".K_X"));
    }
  }
}

TEST_F(EquationsTest, MathErrorsAreReportedInTheOrderOfTheEquations) {
  // ASU one degree above its reference temperature, with factors that overflow the
  // correction of each constant, numbered in the order in which the processes first use them.
  const char* const kFactors[] = {
      "theta_k_h",   "theta_K_X",  "theta_k_STO", "theta_mu_H", "theta_b_H",
      "theta_mu_A",  "theta_b_A",  "theta_q_PHA", "theta_q_PP", "theta_mu_PAO",
      "theta_b_PAO", "theta_b_PP", "theta_b_PHA",
  };
  Value("ASU.Temp") = 21;
  std::string expected;
  for (int i = 0; i < 13; ++i) {
    Value(std::string("ASU.") + kFactors[i]) = 1001 + i;
    char line[64];
    std::snprintf(line, sizeof line, "exp (%8d,       0): overflow range error \n", 1001 + i);
    expected += line;
  }
  // ASU_4 below -45.93 degC: its oxygen saturation takes the logarithm of a negative number,
  // and the exponential of the handler's NaN.
  Value("ASU_4.Temp") = -50;
  expected +=
      "log (   -4.07,       0): argument domain error\n"
      "exp (     nan,       0): overflow range error \n";

  ::testing::internal::CaptureStderr();
  Pass();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), expected);
  EXPECT_EQ(Value("ASU.k_h_Temp"), HUGE_VAL);
  EXPECT_EQ(Value("ASU_4.S_O_Sat"), HUGE_VAL);  // the exponential of a NaN overflows
}

TEST_F(EquationsTest, PhaseSeparationTankLetsItsFractionOfParticulatesOut) {
  // The fraction is the scheduler's command; in the earlier revision, the tank's parameter.
  ASSERT_EQ(Find("ASU.F_X_OUT") != nullptr, kEarlierRevision);
  ASSERT_EQ(Find("ASU.cntrl_Control_1_F_X_OUT") == nullptr, kEarlierRevision);
  if (kEarlierRevision) Value("ASU.F_X_OUT") = 0.25;
  for (double phase : {3.0, 4.0}) {
    SetPhase(phase);
    Pass();
    const double fraction = kEarlierRevision ? 0.25 : phase == 3 ? 1 : 0;
    const double pumped = Value("ASU.Q_Out");
    ASSERT_GT(pumped, 0);
    for (int c = 0; c < kComponents; ++c) {
      const double full = -Value(Entry("ASU.C", c)) * pumped;
      EXPECT_EQ(Bits(Value(Entry("ASU.Outflow", c))), Bits(c >= X_I ? full * fraction : full))
          << kComponentNames[c] << " in phase " << phase;
    }
  }
}

TEST_F(EquationsTest, APassAllocatesNothing) {
  Pass();
  const unsigned long heap = zvqe::HeapAllocationCount();
  const unsigned long news = OperatorNewCalls();
  ASSERT_GT(news, 0u);  // the test framework's own allocations: the counter is in place
  Pass();
  EXPECT_EQ(zvqe::HeapAllocationCount(), heap);
  EXPECT_EQ(OperatorNewCalls(), news);
}

}  // namespace
}  // namespace verdane::testing

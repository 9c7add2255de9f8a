// The stand-in host's simulation of the default scenario, and its handling of bad scenarios.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Runs.h"
#include "host/Messages.h"
#include "host/Scenario.h"
#include "host/Simulation.h"
#include "host/Tree.h"

namespace verdane::host {
namespace {

// A run of the default scenario on a freshly built plant.
Recorded Simulate(const RunOptions& options, Probe* probe = nullptr) {
  return Simulate(Scenario::Read(VERDANE_DEFAULT_SCENARIO), options, probe);
}

// The lowest and the highest value that each of the tanks' masses (their states), each of
// their measurements (their outputs) and each column of the run took over a run's samples.
// (The loop breakers' fluxes and the flux ports carry the sign of their flow, which a
// controller's flow can turn.)
class Extremes : public Probe {
 public:
  struct Extreme {
    std::string name;
    const double* slot;  // while the plant stands
    bool state;
    double lower_bound, upper_bound;  // as declared
    double lowest = HUGE_VAL, highest = -HUGE_VAL;
    double lowest_at = 0, highest_at = 0;
  };

  void Start(ZVQEModelClass& root, const std::vector<std::string>& columns) override {
    ForEachQuantity(&root, [&](ZVQEQuantityClass& q, const char* kind, int) {
      const std::string name = FullName(&q);
      const bool state = std::string(kind) == "der";
      bool watched = std::find(columns.begin(), columns.end(), name) != columns.end();
      for (const std::string tank : kTanks)
        watched = watched || (name.rfind(tank + ".", 0) == 0 &&
                              name.find('.', tank.size() + 1) == std::string::npos &&
                              (state || std::string(kind) == "output"));
      if (watched) watched_.push_back({name, q.value_link, state, q.lower_bound, q.upper_bound});
    });
  }
  void Sample(double t) override {
    for (Extreme& e : watched_) {
      const double value = *e.slot;
      if (value < e.lowest) e.lowest = value, e.lowest_at = t;
      if (value > e.highest) e.highest = value, e.highest_at = t;
    }
  }
  const std::vector<Extreme>& Watched() const { return watched_; }

 private:
  std::vector<Extreme> watched_;
};

RunOptions Days(double days, double dt_minutes = 5, bool commits = true) {
  RunOptions options;
  options.days = days;
  options.dt_minutes = dt_minutes;
  options.commits = commits;
  return options;
}

// Every value of every row is a number and every tank holds water; the scheduler moves one
// phase at a time, 0 to 7 and round again, coming back to phase 0 at least `cycles` times;
// what the tanks and loop breakers gained is what entered less what left, within the
// solver's relative tolerance of the water that went through; and nothing reported an error.
void ExpectASoundRun(const Recorded& run, int cycles) {
  ASSERT_EQ(run.columns[1], ".Plant.Control_1.ID");
  for (const auto& row : run.rows) {
    for (std::size_t i = 0; i < row.size(); ++i)
      ASSERT_TRUE(std::isfinite(row[i])) << run.columns[i] << " at t = " << row[0];
    for (int tank = 2; tank <= 4; ++tank)
      ASSERT_GT(row[tank], 0) << run.columns[tank] << " at t = " << row[0];
  }

  const auto& phases = run.result.phases;
  ASSERT_FALSE(phases.empty());
  EXPECT_EQ(phases.front().phase, 0);
  int returns = 0;
  for (std::size_t i = 1; i < phases.size(); ++i) {
    ASSERT_EQ(phases[i].phase, std::fmod(phases[i - 1].phase + 1, 8)) << "at t = " << phases[i].t;
    if (phases[i].phase == 0) ++returns;
  }
  EXPECT_GE(returns, cycles);

  const WaterAccount& water = run.result.water;
  EXPECT_GT(water.entered, 0);
  EXPECT_GT(water.left, 0);
  EXPECT_LT(std::fabs(water.Imbalance()), 1e-4 * (water.entered + water.left));
  EXPECT_EQ(MessageLog::Get().Errors(), 0);
}

// No mass goes below zero, nor does a measurement declared non-negative: the exact solution
// never does, since every conversion rate and outflow vanishes with its substrate. The host
// keeps them so at the solver's steps and at the samples it interpolates between them.
void ExpectNothingBelowZero(const Extremes& extremes) {
  int watched = 0;
  for (const Extremes::Extreme& e : extremes.Watched()) {
    if (!e.state && e.lower_bound != 0) continue;
    ++watched;
    EXPECT_GE(e.lowest, 0) << e.name << " at t = " << e.lowest_at << " d";
  }
  // every mass, ten measurements or more per tank, and the effluent's concentrations
  EXPECT_GE(watched, 3 * (18 + 10) + 18);
}

// No output of a tank and no column of the run leaves the bounds its declaration gives. The
// columns include the effluent's concentrations, its fluxes over its flow, which turn absurd
// where the flow falls below zero.
void ExpectEveryOutputWithinItsBounds(const Extremes& extremes, const Recorded& run) {
  std::size_t columns = 0;
  for (const Extremes::Extreme& e : extremes.Watched()) {
    if (e.state) continue;
    if (std::find(run.columns.begin(), run.columns.end(), e.name) != run.columns.end()) ++columns;
    EXPECT_GE(e.lowest, e.lower_bound) << e.name << " at t = " << e.lowest_at << " d";
    EXPECT_LE(e.highest, e.upper_bound) << e.name << " at t = " << e.highest_at << " d";
  }
  EXPECT_EQ(columns, run.columns.size());
}

TEST(SimulateTest, DefaultScenarioCyclesThroughEveryPhaseAndKeepsItsWater) {
  const Recorded run = Simulate(Days(1));
  ASSERT_EQ(run.rows.size(), 24u * 12 + 1);  // every 5 minutes, both ends included
  ExpectASoundRun(run, 2);
}

// A year of the cycle, sampled hourly. After some hundred days the wastage often ends on the
// sludge mass, which approaches its set point slowly, before the wastage's 20 minutes are up.
TEST(SimulateTest, DefaultScenarioRunsAYear) {
  Extremes extremes;
  const Recorded run = Simulate(Days(365, 60), &extremes);
  ASSERT_EQ(run.rows.size(), 365u * 24 + 1);
  ExpectASoundRun(run, 3 * 365);  // a cycle lasts about 6.6 hours
  const auto& phases = run.result.phases;
  int wastage_ended_on_sludge = 0;
  for (std::size_t i = 0; i + 1 < phases.size(); ++i)
    if (phases[i].phase == 3 && (phases[i + 1].t - phases[i].t) * 24 * 60 < 19.9)
      ++wastage_ended_on_sludge;
  EXPECT_GT(wastage_ended_on_sludge, 100);
  ExpectNothingBelowZero(extremes);
  ExpectEveryOutputWithinItsBounds(extremes, run);
}

TEST(SimulateTest, ThirtyDaysKeepEveryMassAndEveryNonNegativeOutputAtOrAboveZero) {
  // A month of cycles under AddressSanitizer would take minutes: a few days show it there.
#if defined(__SANITIZE_ADDRESS__)
  constexpr double kDays = 3;
#else
  constexpr double kDays = 30;
#endif
  Extremes extremes;
  const Recorded run = Simulate(Days(kDays), &extremes);
  ExpectASoundRun(run, static_cast<int>(3 * kDays));
  ExpectNothingBelowZero(extremes);
}

// What a run has computed up to a time does not depend on how long it goes on: every row of a
// run equals the same row of a longer one, for runs that end within the hour after a change of
// phase, when the solver has just restarted.
TEST(SimulateTest, AValueAtAGivenTimeDoesNotDependOnTheRunsLength) {
  const Recorded two_days = Simulate(Days(2));
  std::vector<double> ends = {0.3};
  const auto& phases = two_days.result.phases;
  for (std::size_t i = 1; i < phases.size() && ends.size() < 9; i += 3)
    for (double minutes : {1.0, 41.0})
      if (phases[i].t + minutes / (24 * 60) < 1.9)
        ends.push_back(phases[i].t + minutes / (24 * 60));
  for (double end : ends) {
    SCOPED_TRACE("a run of " + std::to_string(end) + " d");
    const Recorded shorter = Simulate(Days(end));
    ASSERT_LT(shorter.rows.size(), two_days.rows.size());
    // The last row lies at the end, a row of the longer run only where the interval divides.
    for (std::size_t i = 0; i + 1 < shorter.rows.size(); ++i) {
      ASSERT_EQ(shorter.rows[i][0], two_days.rows[i][0]);
      for (std::size_t c = 1; c < shorter.rows[i].size(); ++c) {
        const double a = shorter.rows[i][c], b = two_days.rows[i][c];
        ASSERT_LE(std::fabs(a - b), 1e-9 * std::max(std::fabs(a), std::fabs(b)))
            << shorter.columns[c] << " at t = " << shorter.rows[i][0];
      }
    }
  }
}

// The loop breakers' fluxes follow their inflows wherever the plant's equations take them: where
// the acetate controller commands a negative flow, once the stock tank holds more substrate than
// its set point, Loop_2's flux turns negative with it, and the report names the bounds left.
TEST(SimulateTest, ALoopBreakersFluxFollowsAControllerBelowZero) {
  Scenario scenario = Scenario::Read(VERDANE_DEFAULT_SCENARIO);
  for (Setting& setting : scenario.settings)
    if (setting.name == ".Plant.ASU_6.M(S_S)") setting.value *= 5;  // 500 g/m3
  Values values({".Plant.Control_2.u_QAc", ".Plant.Loop_2.FluxPerComponent(H2O)"});
  Simulate(scenario, Days(0.1, 1), &values);
  double lowest_flow = 0, lowest_flux = 0;
  for (const auto& row : values.Rows()) {
    lowest_flow = std::min(lowest_flow, row[0]);
    lowest_flux = std::min(lowest_flux, row[1]);
  }
  EXPECT_LT(lowest_flow, -1);      // m3/d
  EXPECT_LT(lowest_flux, -0.5e6);  // g/d of water
}

TEST(SimulateTest, WithoutTheHostsCommitsTheSchedulerNeverLeavesPhaseOne) {
  const Recorded run = Simulate(Days(1, 5, false));
  EXPECT_EQ(run.result.phases.size(), 1u);
  for (const auto& row : run.rows) EXPECT_LE(row[1], 1) << "at t = " << row[0];
  EXPECT_EQ(run.rows.back()[1], 1);
}

// A scenario that cannot be used is refused with its file and line, and nothing runs.
TEST(SimulateTest, BadScenarioLinesAreRefusedWithTheirLine) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {".Plant.ASU.Nonsense = 1", "bad.scenario:2: no quantity named .Plant.ASU.Nonsense"},
      {".Plant.ASU.Kla = fifty", "bad.scenario:2: 'fifty' is not a number (.Plant.ASU.Kla)"},
      {".Plant.ASU.Kla = 5 0", "bad.scenario:2: '5 0' is not a number"},
      {".Plant.ASU.Kla = nan", "bad.scenario:2: 'nan' is not a number"},
      {".Plant.ASU.Kla", "bad.scenario:2: expected 'full.quantity.name = value'"},
      {".Plant.Control_1.p_Vmin = 40",
       "bad.scenario:2: .Plant.Control_1.p_Vmin is already set "
       "on line 1"},
      {".Plant.ASU.V = 1", "bad.scenario:2: .Plant.ASU.V is computed by the plant's equations"},
      {".Plant.ASU.Inflow(H2O) = 1", "is filled by a coupling"},
      {".Plant.ASU.Stoichiometry(P01_Hydrolysis)(S_S) = 123",
       "is computed from other parameters when the plant is reset"},
      {".Plant.ASU.M(S_S) = -800",
       "bad.scenario:2: the initial value -800 of .Plant.ASU.M(S_S) lies below its lower bound 0"},
  };
  const auto directory = std::filesystem::path(testing::TempDir()) /
                         ("verdane-bad-scenario-" + std::to_string(getpid()));
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory);
  const auto file = directory / "bad.scenario";
  for (const Case& bad : cases) {
    SCOPED_TRACE(bad.line);
    std::ofstream(file) << ".Plant.Control_1.p_Vmin = 40  # trailing comment\n" << bad.line << "\n";
    const auto out = directory / "out";
    const auto log = directory / "stderr";
    const std::string command = std::string(VERDANE_HOST_FILE) + " simulate --scenario " +
                                file.string() + " --days 0.1 --out " + out.string() + " " +
                                VERDANE_PLUGIN_FILE + " 2>" + log.string();
    const int status = std::system(command.c_str());
    EXPECT_NE(status, 0);
    std::stringstream message;
    message << std::ifstream(log).rdbuf();
    EXPECT_NE(message.str().find(bad.message), std::string::npos) << message.str();
    EXPECT_FALSE(std::filesystem::exists(out / "run.csv"));
  }
  std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace verdane::host

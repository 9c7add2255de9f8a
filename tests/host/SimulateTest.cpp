// The stand-in host's simulation of the default scenario, and its handling of bad scenarios.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/Messages.h"
#include "host/Plugin.h"
#include "host/Scenario.h"
#include "host/Simulation.h"

namespace verdane::host {
namespace {

struct Recorded {
  std::vector<std::string> columns;
  std::vector<std::vector<double>> rows;
  RunResult result;
};

// A run of the default scenario on a freshly built plant.
Recorded Simulate(const RunOptions& options) {
  Plugin plugin(VERDANE_PLUGIN_FILE);
  MessageLog::Get().Clear();
  plugin.Create(&MessageLog::Receive);
  Recorded run;
  {
    Simulation simulation(*plugin.Root(), Scenario::Read(VERDANE_DEFAULT_SCENARIO));
    run.columns = simulation.Columns();
    run.result = simulation.Run(options, [&](std::span<const double> row) {
      run.rows.emplace_back(row.begin(), row.end());
    });
  }
  plugin.Delete();
  return run;
}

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

TEST(SimulateTest, DefaultScenarioCyclesThroughEveryPhaseAndKeepsItsWater) {
  const Recorded run = Simulate(Days(1));
  ASSERT_EQ(run.rows.size(), 24u * 12 + 1);  // every 5 minutes, both ends included
  ExpectASoundRun(run, 2);
}

// A year of the cycle, sampled hourly. After some hundred days the wastage often ends on the
// sludge mass, which approaches its set point slowly, before the wastage's 20 minutes are up.
TEST(SimulateTest, DefaultScenarioRunsAYear) {
  const Recorded run = Simulate(Days(365, 60));
  ASSERT_EQ(run.rows.size(), 365u * 24 + 1);
  ExpectASoundRun(run, 3 * 365);  // a cycle lasts about 6.6 hours
  const auto& phases = run.result.phases;
  int wastage_ended_on_sludge = 0;
  for (std::size_t i = 0; i + 1 < phases.size(); ++i)
    if (phases[i].phase == 3 && (phases[i + 1].t - phases[i].t) * 24 * 60 < 19.9)
      ++wastage_ended_on_sludge;
  EXPECT_GT(wastage_ended_on_sludge, 100);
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

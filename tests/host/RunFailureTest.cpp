// Runs that cannot be made: run options the host refuses before it starts, and scenarios the
// solver fails on, whose message says where and on which value.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/Messages.h"
#include "host/Plugin.h"
#include "host/Scenario.h"
#include "host/Simulation.h"

namespace verdane::host {
namespace {

// The default scenario with some of its lines replaced or added.
Scenario DefaultWith(const std::vector<Setting>& overrides) {
  Scenario scenario = Scenario::Read(VERDANE_DEFAULT_SCENARIO);
  for (const Setting& change : overrides) {
    bool replaced = false;
    for (Setting& setting : scenario.settings)
      if (setting.name == change.name) {
        setting.value = change.value;
        replaced = true;
      }
    if (!replaced) scenario.settings.push_back(change);
  }
  return scenario;
}

// A run on a freshly built plant: the sample times it delivered, and what it threw.
struct Attempt {
  std::vector<double> times;
  std::string error;
  bool invalid_argument = false;
};

Attempt Try(const Scenario& scenario, const RunOptions& options) {
  Plugin plugin(VERDANE_PLUGIN_FILE);
  plugin.Create(&MessageLog::Receive);
  Attempt attempt;
  {
    Simulation simulation(*plugin.Root(), scenario);
    try {
      simulation.Run(options,
                     [&](std::span<const double> row) { attempt.times.push_back(row[0]); });
    } catch (const std::invalid_argument& error) {
      attempt.error = error.what();
      attempt.invalid_argument = true;
    } catch (const std::runtime_error& error) {
      attempt.error = error.what();
    }
  }
  plugin.Delete();
  return attempt;
}

RunOptions Options(double days, double dt_minutes) {
  RunOptions options;
  options.days = days;
  options.dt_minutes = dt_minutes;
  return options;
}

// A failure names the time, the phase, and the first state or derivative that is not finite,
// by its full name; what was sampled before it has gone to the sampler.
TEST(RunFailureTest, TheSolversFailureSaysWhereAndOnWhichValue) {
  struct Case {
    const char* what;
    std::vector<Setting> overrides;
    std::vector<const char*> fragments;
  };
  const Case cases[] = {
      {"a loop breaker without time constant",
       {{".Plant.Loop_2.Tau", 0, 0}},
       {"the solver failed at t = 0 d in phase 0: "
        ".Plant.Loop_2.FluxPerComponent(H2O)'s derivative is not finite (CV_"}},
      {"a tank without water",
       {{".Plant.ASU_4.M(H2O)", 0, 0}},
       {"the solver failed at t = 0 d in phase 0: .Plant.ASU_4.M(H2O)'s derivative is not finite"}},
      {"the main reactor without biomass",
       {{".Plant.ASU.M(X_A)", 0, 0},
        {".Plant.ASU.M(X_H)", 0, 0},
        {".Plant.ASU.M(X_PAO)", 0, 0},
        {".Plant.ASU.M(X_I)", 0, 0},
        {".Plant.ASU.M(X_S)", 0, 0},
        {".Plant.ASU.M(X_PHA)", 0, 0},
        {".Plant.ASU.M(X_STO)", 0, 0},
        {".Plant.ASU.M(X_PP)", 0, 0},
        {".Plant.ASU.M(X_TSS)", 0, 0}},
       {"the solver failed at t = 0 d in phase 0: .Plant.ASU.", "'s derivative is not finite"}},
      // ASU_4's pump would empty it into negative volumes in the first phase, some minutes on.
      {"a tank pumped empty",
       {{".Plant.ASU_4.V_Min", 0, 0}},
       {" in phase 0: .Plant.ASU_4 runs empty, its pump stopping only below V_Min = 0 m3"}},
  };
  const double dt = 1;  // min
  for (const Case& failing : cases) {
    SCOPED_TRACE(failing.what);
    const Attempt attempt = Try(DefaultWith(failing.overrides), Options(1, dt));
    ASSERT_FALSE(attempt.invalid_argument) << attempt.error;
    ASSERT_FALSE(attempt.error.empty()) << "the run went through";
    for (const char* fragment : failing.fragments)
      EXPECT_NE(attempt.error.find(fragment), std::string::npos) << attempt.error;
    const std::size_t at = attempt.error.find("t = ");
    ASSERT_NE(at, std::string::npos);
    const double t = std::stod(attempt.error.substr(at + 4));
    // Every sample up to the failure, and none after it.
    EXPECT_EQ(attempt.times.size(), static_cast<std::size_t>(std::floor(t * 24 * 60 / dt)) + 1)
        << attempt.error;
    for (double time : attempt.times) EXPECT_LE(time, t * (1 + 1e-5));
  }
}

// The run's length and sample interval are finite positive numbers, and the number of rows
// they make is bounded before any of them becomes an integer.
TEST(RunFailureTest, RunOptionsOutsideTheirLimitsAreRefusedBeforeTheRun) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  // A thousandth of a day in so many rows.
  const auto in_rows = [](double rows) { return 1e-3 * 24 * 60 / (rows - 1); };
  struct Case {
    double days, dt_minutes;
    const char* message;  // empty: the run goes through
  };
  const Case cases[] = {
      {0, 5, "must be finite positive numbers"},
      {-1, 5, "must be finite positive numbers"},
      {nan, 5, "must be finite positive numbers"},
      {infinity, 5, "must be finite positive numbers"},
      {1, 0, "must be finite positive numbers"},
      {1, -5, "must be finite positive numbers"},
      {1, nan, "must be finite positive numbers"},
      {1, infinity, "must be finite positive numbers"},
      {1e9, 5,
       "1e+09 days sampled every 5 minutes would be 2.88e+11 rows; a run writes at "
       "most 200000"},
      {1, 1e-300, "rows; a run writes at most 200000"},  // beyond any integer
      {1, 5e-324, "rows; a run writes at most 200000"},  // an interval of 0 d
      {1e-3, in_rows(kMaxSamples + 1), "a run writes at most 200000"},
      {1e-3, in_rows(kMaxSamples), ""},
      {1e-9, 5, ""},
  };
  const Scenario scenario = Scenario::Read(VERDANE_DEFAULT_SCENARIO);
  for (const Case& run : cases) {
    SCOPED_TRACE(std::to_string(run.days) + " days every " + std::to_string(run.dt_minutes) +
                 " min");
    const Attempt attempt = Try(scenario, Options(run.days, run.dt_minutes));
    if (*run.message == '\0') {
      EXPECT_EQ(attempt.error, "");
      EXPECT_EQ(attempt.times.size(),
                run.days == 1e-3 ? static_cast<std::size_t>(kMaxSamples) : 1u);
      continue;
    }
    EXPECT_TRUE(attempt.invalid_argument) << attempt.error;
    EXPECT_NE(attempt.error.find(run.message), std::string::npos) << attempt.error;
    EXPECT_TRUE(attempt.times.empty());
  }
}

}  // namespace
}  // namespace verdane::host

// A run's rows and limits: the rows a run promises, the run options the host refuses before it
// starts, and scenarios the solver fails on or cannot follow, whose message says where and on
// which value.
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
      // Runs that run away or cannot be followed end at once, naming what changes fastest: a
      // fresh-water controller that drains the stock tank the more the further it is from its
      // set point, slowly or at once, and a stock tank that holds next to no water.
      {"a controller whose gain has the wrong sign",
       {{".Plant.Control_3.K_P", -30, 0}},
       {"the state that changes fastest for its tolerance is .Plant."}},
      {"a controller whose gain is huge and has the wrong sign",
       {{".Plant.Control_3.K_P", -1.9e6, 0}},
       {"the solver makes no headway, its last 100 steps having covered",
        "before it was .Plant.ASU_6."}},
      {"a tank all but empty",
       {{".Plant.ASU_6.M(H2O)", 0.0066, 0}},
       {"the solver makes no headway", "the state that changes fastest for its tolerance is"}},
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

// Every run writes the rows it promises: one at every multiple of the interval short of the end,
// and one at the end, whether the interval divides the run or not (a multiple within a rounding
// of the end is the end).
TEST(RunRowsTest, EveryRunWritesTheRowsItPromisesTheLastAtItsEnd) {
  struct Case {
    double days, dt_minutes;
    std::size_t rows;
  };
  const Case cases[] = {
      {0.7, 4.2, 241},   // 1008 minutes: 240 intervals, which a product puts past the end
      {2.3, 0.9, 3681},  // 3312 minutes: 3680 intervals
      {1, 7, 207},       // 205 intervals of 7 minutes, and 5 minutes more
      {0.5, 5, 145},    {0.001, 1, 3},  // 1.44 minutes
      {0.001, 5, 2},                    // shorter than the interval: both ends
  };
  const Scenario scenario = Scenario::Read(VERDANE_DEFAULT_SCENARIO);
  for (const Case& run : cases) {
    SCOPED_TRACE(std::to_string(run.days) + " days every " + std::to_string(run.dt_minutes) +
                 " min");
    EXPECT_EQ(RowCount(Options(run.days, run.dt_minutes)), run.rows);
    const Attempt attempt = Try(scenario, Options(run.days, run.dt_minutes));
    ASSERT_EQ(attempt.error, "");
    ASSERT_EQ(attempt.times.size(), run.rows);
    for (std::size_t k = 0; k + 1 < run.rows; ++k)
      EXPECT_EQ(attempt.times[k], static_cast<double>(k) * (run.dt_minutes / (24 * 60)));
    EXPECT_EQ(attempt.times.back(), run.days);
  }
}

// The one check of a run's limits: its length, its sample interval and its relative tolerance
// are finite positive numbers within their limits, and the number of rows they make is bounded
// before any of them becomes an integer. The command line refuses its arguments with the same
// messages.
TEST(RunRowsTest, RunOptionsOutsideTheirLimitsAreRefusedBeforeTheRun) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  // A thousandth of a day in so many rows.
  const auto in_rows = [](double rows) { return 1e-3 * 24 * 60 / (rows - 1); };
  struct Case {
    double days, dt_minutes, relative_tolerance;
    const char* message;  // empty: the run goes through
  };
  const double rtol = kDefaultRelativeTolerance;
  const Case cases[] = {
      {0, 5, rtol, "--days 0 is not a finite positive number of days"},
      {-1, 5, rtol, "--days -1 is not a finite positive number of days"},
      {nan, 5, rtol, "--days nan is not a finite positive number of days"},
      {infinity, 5, rtol, "--days inf is not a finite positive number of days"},
      {1, 0, rtol, "--dt 0 is not a finite positive number of minutes"},
      {1, -5, rtol, "--dt -5 is not a finite positive number of minutes"},
      {1, nan, rtol, "--dt nan is not a finite positive number of minutes"},
      {1, infinity, rtol, "--dt inf is not a finite positive number of minutes"},
      {3651, 1440, rtol, "--days 3651 is too long: a run lasts at most 3650 days"},
      {1e9, 5, rtol, "--days 1e+09 is too long"},
      {1e-9, 5, rtol, "--days 1e-09 is too short: a run lasts at least a second"},
      {1, 1e-300, rtol,  // beyond any integer
       "--days 1 with --dt 1e-300 would write 1.44e+303 rows: a run writes at most 200000"},
      {1, 5e-324, rtol, "rows: a run writes at most 200000"},  // an interval of 0 d
      {365, 2, rtol, "--days 365 with --dt 2 would write 262801 rows"},
      {1e-3, in_rows(kMaxSamples + 1), rtol, "a run writes at most 200000 (some 114 MB of CSV)"},
      {1e-3, in_rows(kMaxSamples), rtol, ""},
      {0.01, 5, 0, "--rtol 0 is not a relative tolerance the solver honours: from 1e-08 to 0.001"},
      {0.01, 5, 1e-9, "--rtol 1e-09 is not a relative tolerance the solver honours"},
      {0.01, 5, 0.01, "--rtol 0.01 is not a relative tolerance the solver honours"},
      {0.01, 5, nan, "--rtol nan is not a relative tolerance the solver honours"},
      {0.01, 5, 1e-8, ""},
      {0.01, 5, 1e-3, ""},
  };
  const Scenario scenario = Scenario::Read(VERDANE_DEFAULT_SCENARIO);
  for (const Case& run : cases) {
    RunOptions options = Options(run.days, run.dt_minutes);
    options.relative_tolerance = run.relative_tolerance;
    SCOPED_TRACE(std::to_string(run.days) + " days every " + std::to_string(run.dt_minutes) +
                 " min at " + std::to_string(run.relative_tolerance));
    const std::string refusal = Refusal(options);
    EXPECT_EQ(refusal.empty(), *run.message == '\0') << refusal;
    EXPECT_NE(refusal.find(run.message), std::string::npos) << refusal;
    const Attempt attempt = Try(scenario, options);
    if (*run.message == '\0') {
      EXPECT_EQ(attempt.error, "");
      EXPECT_EQ(attempt.times.size(), static_cast<std::size_t>(RowCount(options)));
      continue;
    }
    EXPECT_TRUE(attempt.invalid_argument) << attempt.error;
    EXPECT_NE(attempt.error.find(run.message), std::string::npos) << attempt.error;
    EXPECT_TRUE(attempt.times.empty());
  }
}

}  // namespace
}  // namespace verdane::host

// The host's main job: integrating the plant over time. A stiff solver (variable-order BDF
// with Newton iterations on a sparse linear system) integrates the plant's 90 states; the
// right-hand side is one evaluation of the plant's equations. After every accepted step the
// host commits the time and the scheduler's phase, so that the scheduler's previous values
// move; a change of phase, and a tank's pump switching at a volume limit, is located by root
// functions and restarts the solver.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/Scenario.h"
#include "zvqe/ZVQEModel.h"

namespace verdane::host {

// The tanks, and the measurements of theirs that a row carries besides the plant's outputs.
inline constexpr const char* kTanks[] = {".Plant.ASU", ".Plant.ASU_4", ".Plant.ASU_6"};
inline constexpr const char* kKeyMeasurements[] = {
    ".Plant.ASU.NO3", ".Plant.ASU.PO4", ".Plant.ASU.RDS", ".Plant.ASU_6.PO4", ".Plant.ASU_6.RDS"};

// The limits of a run. The longest (d): ten years, about a minute of CPU time for the default
// scenario; the shortest: a second (on runs of some 1e-170 d the solver cannot even start).
inline constexpr double kMaxDays = 3650;
inline constexpr double kMinDays = 1.0 / (24 * 60 * 60);
// The most rows one run writes, which bounds its CSV: a row of the default scenario's takes
// some 570 bytes; a year sampled every 5 minutes is 105,121 rows (60 MB).
inline constexpr long kMaxSamples = 200'000;
inline constexpr long kRowBytes = 570;

// The solver's longest step (d).
inline constexpr double kLongestStep = 1.0 / 24;

// The solver's relative tolerance unless a run asks for another, and the range it honours:
// tighter, its Newton iterations fail to converge in the pumping phases of some scenarios;
// looser, the margins before the phases' limits grow to a percent of them. At the default, the
// first half day of the default scenario and of scenarios with more inflow and tighter tank
// limits, less biomass and more substrate, slower and faster loop breakers agrees with an
// integration at 1e-8 within some 0.02 m3 and 0.04 g/m3, sampled every minute.
inline constexpr double kDefaultRelativeTolerance = 2e-5;
inline constexpr double kTightestRelativeTolerance = 1e-8;
inline constexpr double kLoosestRelativeTolerance = 1e-3;

struct RunOptions {
  double days = 2;
  double dt_minutes = 5;  // the interval between two samples
  double relative_tolerance = kDefaultRelativeTolerance;
  // The commits after each accepted step. Without them the scheduler never leaves its first
  // phases; off only to show that.
  bool commits = true;
};

// How many rows a run of `options` writes: one at every multiple of the interval short of the
// end, and one at the end. Counted in double, since a tiny interval makes more rows than an
// integer holds.
double RowCount(const RunOptions& options);

// Why a run of `options` cannot be made, naming the command line's options; empty when it can.
// The one check of a run's limits: the command line refuses its arguments with it, and Run
// throws it.
std::string Refusal(const RunOptions& options);

// The scheduler entered `phase` at time `t` (d).
struct PhaseChange {
  double t;
  double phase;
};

// Water (g) that entered and left the plant during the run, and what the tanks and the loop
// breakers held at its start and end.
struct WaterAccount {
  double entered = 0;
  double left = 0;
  double held_at_start = 0;
  double held_at_end = 0;
  double Imbalance() const { return (held_at_end - held_at_start) - (entered - left); }
};

struct RunStatistics {
  long steps = 0;
  long evaluations = 0;  // of the plant's equations, for every purpose
  long jacobians = 0;
  long restarts = 0;  // after a change of phase or of a pump's regime, or a failed constraint
};

struct RunResult {
  std::vector<PhaseChange> phases;  // the first at time 0
  WaterAccount water;
  RunStatistics statistics;
};

class PlantSystem;

// The CPU time the process has used (s): what a run's speed is measured in.
double CpuSeconds();

class Simulation {
 public:
  // One row: the values of Columns() at a sample time. While the sampler runs, the plant's
  // value slots hold the sample's point, for anything else a caller wants to read there.
  using Sampler = std::function<void(std::span<const double> row)>;

  // Applies the scenario to the plant of `root`, a tree as the plug-in has just built it.
  // Throws ScenarioError for a scenario that cannot be applied.
  Simulation(ZVQEModelClass& root, const Scenario& scenario);
  ~Simulation();
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  // The full names of a row's values: the plant's time (d), the scheduler's phase, the three
  // tanks' volumes, every output of the plant, and the key measurements.
  const std::vector<std::string>& Columns() const;

  // Integrates from time 0 for `options.days`, sampling every `options.dt_minutes` from time
  // 0 on, and at the end. Runs once per Simulation. Throws std::invalid_argument with the
  // Refusal of options it cannot run, and std::runtime_error when the solver fails.
  RunResult Run(const RunOptions& options, const Sampler& sample);

 private:
  std::unique_ptr<PlantSystem> plant_;
};

}  // namespace verdane::host

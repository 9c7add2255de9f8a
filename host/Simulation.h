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

// The most samples (rows) one run writes: a row of the default scenario's CSV takes some 570
// bytes, so this bounds a run's output to some 115 MB; a year sampled every 5 minutes is
// 105,121 rows (60 MB).
inline constexpr long kMaxSamples = 200'000;

// The solver's relative tolerance unless a run asks for another.
inline constexpr double kDefaultRelativeTolerance = 4e-5;

struct RunOptions {
  double days = 2;
  double dt_minutes = 5;  // the interval between two samples
  double relative_tolerance = kDefaultRelativeTolerance;
  // The commits after each accepted step. Without them the scheduler never leaves its first
  // phases; off only to show that.
  bool commits = true;
};

// How many rows a run of `options` writes: one at every multiple of the interval up to the
// end, both ends included. Counted in double, since a tiny interval makes more rows than an
// integer holds.
double RowCount(const RunOptions& options);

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
  // 0 on. Runs once per Simulation. Throws std::runtime_error when the solver fails.
  RunResult Run(const RunOptions& options, const Sampler& sample);

 private:
  std::unique_ptr<PlantSystem> plant_;
};

}  // namespace verdane::host

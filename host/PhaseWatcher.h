// Where the scheduler's phase changes. The plant's right-hand side jumps there, so the solver
// must stop at each change and start anew: two root functions watch how the phase in force
// ends, one its timer and one its measurement, and vanish a margin before the limit; the host
// then crosses the limit with one short explicit step.
#pragma once

#include <array>
#include <cmath>

#include "host/PlantSystem.h"

namespace verdane::host {

// How each phase of the scheduler ends: on its timer, counted from the start of the current
// period, or on a main-reactor measurement crossing a set point in the given direction,
// whichever comes first. The names are the scheduler's quantities.
struct PhaseEnd {
  const char* timer;
  const char* measurement;
  const char* set_point;
  int crossing;  // -1 falling to the set point, +1 rising to it
};
// clang-format off
inline constexpr PhaseEnd kPhaseEnds[kPhases] = {
  // timer        measurement  set point     crossing
    {"t_SLMfill",  nullptr,     nullptr,      0},  // 0 filling from ASU_4
    {"t_Pupt",     "NO_MR",     "p_NOsetp",  -1},  // 1 phosphorus uptake
    {"t_RestDeni", "NO_MR",     "p_NOsetp",  -1},  // 2 rest denitrification
    {"t_WASTAGE",  "TSSmass",   "p_TSSsetp", -1},  // 3 wastage
    {nullptr,      "V_MR",      "p_Vmin",    -1},  // 4 emptying into ASU_4
    {nullptr,      "V_MR",      "p_Vmax",    +1},  // 5 filling from ASU_6
    {"t_Prel",     nullptr,     nullptr,      0},  // 6 phosphorus release
    {nullptr,      "V_MR",      "p_Vmin",    -1},  // 7 emptying into ASU_6
};
// clang-format on

// The root functions: 0 watches the timer, 1 the measurement.
inline constexpr int kTimerRoot = 0, kMeasurementRoot = 1;

class PhaseWatcher {
 public:
  // The margins scale with the solver's relative tolerance.
  PhaseWatcher(PlantSystem& plant, double relative_tolerance);

  // Watches the phase in force from time t, the plant evaluated at the point: returns the
  // directions of the root functions (+1 for a root function the phase has, else 0).
  std::array<int, 2> Watch(double t);

  // The root functions at (t, y): they rise through zero a margin before the limits.
  void Roots(double t, const double* y, double* g);

  // The explicit step that carries the state from a located root `root` across the limit
  // into the next phase: its `length`, the `slope` at (t, y) and the state it leads to
  // (`crossed`), each of the plant's size. False when no step up to the longest crossing does
  // (the measurement has turned back, or moves too slowly).
  bool Crossing(int root, double t, const double* y, double* slope, double* crossed,
                double& length);

  // Narrows the measurement's margin tenfold; false when it is as narrow as it gets.
  bool NarrowMargin();

  // Where the solver should stop next, before `end`, so as to land in the margin before a
  // limit instead of overshooting into the next phase. Runs right after the commit at t,
  // which left the plant evaluated there.
  double NextStop(double t, double end);

 private:
  struct End {
    const double* timer;
    const double* measurement;
    const double* set_point;
    int crossing;
  };

  const End* Watched() const;
  void Distances(double t, double* distance) const;
  void DistancesAt(double t, const double* y, double* distance);
  void Margins(double* margin) const;

  PlantSystem& plant_;
  const double relative_tolerance_;
  End ends_[kPhases] = {};
  double margin_width_ = 1;           // of the watched measurement's margin, a fraction of it
  double last_distance_ = -HUGE_VAL;  // of the watched measurement, at the last accepted step
  double last_distance_time_ = 0;
};

}  // namespace verdane::host

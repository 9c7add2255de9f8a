// Where the plant's right-hand side jumps: where the scheduler's phase changes, and where a
// tank's pump switches at one of the tank's volume limits (below V_Min it passes no more than
// the inflow, from V_Max on no less). The solver must stop at each and start anew: root
// functions watch how the phase in force ends, one its timer and one its measurement, and
// each tank's volume, one falling below V_Min and one rising to V_Max. They vanish a margin
// before the limit; the host then crosses the limit with one short explicit step.
#pragma once

#include <array>
#include <cmath>
#include <iterator>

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

// The root functions: 0 watches the phase's timer, 1 its measurement; from kFirstPumpRoot on,
// two per tank, in the order of kTanks: its volume falling below V_Min, rising to V_Max.
inline constexpr int kTimerRoot = 0, kMeasurementRoot = 1, kFirstPumpRoot = 2;
inline constexpr int kRoots = kFirstPumpRoot + 2 * static_cast<int>(std::size(kTanks));
using Roots = std::array<double, kRoots>;

class PhaseWatcher {
 public:
  // The margins scale with the solver's relative tolerance.
  PhaseWatcher(PlantSystem& plant, double relative_tolerance);

  // Watches the phase in force and the tanks from the point (t, y): returns the directions of
  // the root functions (+1 for a root function the phase has, and for the tanks', else 0).
  std::array<int, kRoots> Watch(double t, const double* y);

  // The root functions at (t, y): they rise through zero a margin before the limits.
  void RootFunctions(double t, const double* y, double* g);

  // The explicit step that carries the state from a located root `root` at (t, y) across the
  // limit into the next phase or the pump's next regime: its `length`, the `slope` at (t, y)
  // and the state it leads to (`crossed`), each of the plant's size. False when no step up to
  // the longest crossing does (the quantity has turned back, or moves too slowly).
  bool Crossing(int root, double t, const double* y, double* slope, double* crossed,
                double& length);

  // When `root` watches a tank that would run empty before its pump stops (its V_Min is not
  // above zero), the tank's index in kTanks; else -1. Past that point the tank's
  // concentrations have no meaning, so the run cannot go on.
  int RunsEmpty(int root) const;

  // Narrows the margin of a root that watches a quantity (not the timer) tenfold; false when
  // it is as narrow as it gets.
  bool NarrowMargin(int root);

  // Where the solver should stop next after the accepted point (t, y), so as to land in the
  // margin before a limit instead of overshooting into the next phase; infinite when no limit
  // is in sight.
  double NextStop(double t, const double* y);

 private:
  struct End {
    const double* timer;
    const double* measurement;
    const double* set_point;
    int crossing;
  };
  const End* Watched() const;
  Roots Distances(double t, const double* y);
  Roots Margins() const;
  bool Passed(int root, double t, const double* y, const Roots& distance);

  PlantSystem& plant_;
  const double relative_tolerance_;
  End ends_[kPhases] = {};
  Roots margin_width_ = {};   // of each margin, a fraction of the full margin
  Roots last_distance_ = {};  // at the last accepted step
  double last_distance_time_ = 0;
};

}  // namespace verdane::host

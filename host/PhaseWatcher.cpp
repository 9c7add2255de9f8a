#include "host/PhaseWatcher.h"

#include <algorithm>
#include <string>

namespace verdane::host {
namespace {

// A change of phase is located a margin before its limit. Right past a volume limit the
// plant's equations already run the next phase, whose flows drive the volume back, or (at a
// tank's own limit) its pump's next regime, which holds the volume where it is: implicit
// steps cannot land there, and the solver would creep towards the limit for ever. So the
// root functions vanish a margin before, outside the reach of the solver's iterates, and the
// host crosses the margin with one short explicit step along the slope. The margin is a
// multiple of the relative tolerance (of the limit, or of 1 for a smaller limit); time does
// not feel the iterates, and the timers' margin is only a hair. A measurement that moves
// slowly (the sludge mass during wastage) would need a longer explicit step than
// kLongestCrossing to cross its margin, and a phase can start with its measurement already
// within the margin: then the margin narrows tenfold, as often as needed down to
// kNarrowestMargin, and the solver approaches the limit further before the crossing.
// Otherwise it would run into the limit, where its Newton iterations, straddling two phases,
// fail again and again.
constexpr double kMeasurementMargin = 10;  // relative tolerances
constexpr double kNarrowestMargin = 1e-2;  // of the full margin
constexpr double kTimerMargin = 1e-9;      // of the timer, or of a day
constexpr double kLongestCrossing = 1e-3;  // d

}  // namespace

PhaseWatcher::PhaseWatcher(PlantSystem& plant, double relative_tolerance)
    : plant_(plant), relative_tolerance_(relative_tolerance) {
  auto slot = [&](const char* name) {
    return name != nullptr ? plant.Slot(kScheduler + std::string(name)) : nullptr;
  };
  for (int phase = 0; phase < kPhases; ++phase) {
    const PhaseEnd& end = kPhaseEnds[phase];
    ends_[phase] = {slot(end.timer), slot(end.measurement), slot(end.set_point), end.crossing};
  }
}

// How the phase in force ends.
const PhaseWatcher::End* PhaseWatcher::Watched() const {
  const int phase = plant_.Phase();
  return phase >= 0 ? &ends_[phase] : nullptr;
}

std::array<int, kRoots> PhaseWatcher::Watch(double t, const double* y) {
  std::array<int, kRoots> directions = {};
  if (const End* end = Watched()) {
    directions[kTimerRoot] = end->timer != nullptr ? +1 : 0;
    directions[kMeasurementRoot] = end->measurement != nullptr ? +1 : 0;
  }
  for (int root = kFirstPumpRoot; root < kRoots; ++root) directions[root] = +1;
  margin_width_.fill(1);
  const Roots distance = Distances(t, y);
  // A quantity that starts within its margin, short of its limit, would never make its root
  // function rise through zero.
  Roots margin = Margins();
  for (int root = kMeasurementRoot; root < kRoots; ++root)
    while (distance[root] + margin[root] >= 0 && !Passed(root, t, y, distance) &&
           NarrowMargin(root))
      margin = Margins();
  last_distance_.fill(-HUGE_VAL);
  return directions;
}

bool PhaseWatcher::NarrowMargin(int root) {
  if (margin_width_[root] / 10 < kNarrowestMargin * (1 - 1e-9)) return false;
  margin_width_[root] /= 10;
  return true;
}

// How far past its limit each root's quantity is at (t, y): the elapsed time of the period
// past the timer, the measurement past its set point, each tank's volume below V_Min and past
// V_Max. The plant's equations switch where a distance is positive (timers, the main reactor's
// volume, V_Min) or not negative (the other set points, V_Max). An end the phase does not have,
// or a limit that is not finite, is far off. The quantities depend on the time and the states
// alone, and the period's start on the commits.
Roots PhaseWatcher::Distances(double t, const double* y) {
  plant_.Measure(t, y);
  Roots distance;
  distance.fill(-HUGE_VAL);
  if (const End* end = Watched()) {
    if (end->timer != nullptr) distance[kTimerRoot] = (t - plant_.PeriodStart()) - *end->timer;
    if (end->measurement != nullptr)
      distance[kMeasurementRoot] = end->crossing * (*end->measurement - *end->set_point);
  }
  int root = kFirstPumpRoot;
  for (const PlantSystem::Tank& tank : plant_.Tanks()) {
    // A tank whose V_Min is not above zero runs empty before its pump stops: the root function
    // watches for that instead (see RunsEmpty).
    distance[root++] = std::max(*tank.v_min, 0.0) - *tank.volume;
    distance[root++] = *tank.volume - *tank.v_max;
  }
  for (double& d : distance)
    if (!std::isfinite(d)) d = -HUGE_VAL;
  return distance;
}

int PhaseWatcher::RunsEmpty(int root) const {
  if (root < kFirstPumpRoot || (root - kFirstPumpRoot) % 2 != 0) return -1;
  const int tank = (root - kFirstPumpRoot) / 2;
  return *plant_.Tanks()[tank].v_min > 0 ? -1 : tank;
}

// Whether a root's quantity at (t, y), where it lies at `distance`, is past its limit: for the
// phase's roots, whether the plant's equations there run the next phase.
bool PhaseWatcher::Passed(int root, double t, const double* y, const Roots& distance) {
  if (root < kFirstPumpRoot) {
    plant_.Evaluate(t, y);
    return plant_.RanNextPhase();
  }
  return (root - kFirstPumpRoot) % 2 == 0 ? distance[root] > 0 : distance[root] >= 0;
}

// The margins before the limits: a hair before a timer's, a multiple of the relative
// tolerance before a quantity's (of the limit, or of 1 for a smaller limit).
Roots PhaseWatcher::Margins() const {
  Roots margin = {};
  auto of = [&](int root, double limit) {
    return margin_width_[root] * kMeasurementMargin * relative_tolerance_ *
           std::max(1.0, std::fabs(limit));
  };
  if (const End* end = Watched()) {
    if (end->timer != nullptr) margin[kTimerRoot] = kTimerMargin * std::max(1.0, *end->timer);
    if (end->measurement != nullptr)
      margin[kMeasurementRoot] = of(kMeasurementRoot, *end->set_point);
  }
  int root = kFirstPumpRoot;
  for (const PlantSystem::Tank& tank : plant_.Tanks()) {
    margin[root] = of(root, *tank.v_min);
    ++root;
    margin[root] = std::isfinite(*tank.v_max) ? of(root, *tank.v_max) : 0;
    ++root;
  }
  return margin;
}

void PhaseWatcher::RootFunctions(double t, const double* y, double* g) {
  const Roots distance = Distances(t, y);
  const Roots margin = Margins();
  for (int i = 0; i < kRoots; ++i) g[i] = distance[i] != -HUGE_VAL ? distance[i] + margin[i] : 1;
}

// The step's length comes from the distance's rate along the slope, and doubles until the
// plant's equations run the next phase or the pump's next regime.
bool PhaseWatcher::Crossing(int root, double t, const double* y, double* slope, double* crossed,
                            double& length) {
  const int n = plant_.Size();
  plant_.Derivatives(t, y, slope);
  auto distance_after = [&](double step) {
    for (int i = 0; i < n; ++i) crossed[i] = y[i] + step * slope[i];
    return Distances(t + step, crossed);
  };
  const double probe = 1e-9;  // d
  const double before = distance_after(0)[root];
  const double rate = (distance_after(probe)[root] - before) / probe;
  if (!(rate > 0)) return false;
  for (length = -before / rate * (1 + 1e-6) + probe; length <= kLongestCrossing; length *= 2)
    if (Passed(root, t + length, crossed, distance_after(length))) return true;
  return false;
}

// A timer's limit is known; a quantity's comes from the rate at which its distance has shrunk
// over the last step. The next stop is where the distance to the nearest limit is expected to
// be half its margin.
double PhaseWatcher::NextStop(double t, const double* y) {
  double stop = HUGE_VAL;
  const Roots distance = Distances(t, y);
  const Roots margin = Margins();
  if (distance[kTimerRoot] != -HUGE_VAL) {
    const double at = t - distance[kTimerRoot] - margin[kTimerRoot] / 2;
    if (at > t) stop = std::min(stop, at);
  }
  for (int root = kMeasurementRoot; root < kRoots; ++root) {
    if (distance[root] == -HUGE_VAL || last_distance_[root] == -HUGE_VAL ||
        !(last_distance_time_ < t))
      continue;
    const double rate = (distance[root] - last_distance_[root]) / (t - last_distance_time_);
    const double to_go = -distance[root] - margin[root] / 2;
    if (rate > 0 && to_go > 0) stop = std::min(stop, t + to_go / rate);
  }
  last_distance_ = distance;
  last_distance_time_ = t;
  return stop;
}

}  // namespace verdane::host

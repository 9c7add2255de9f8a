#include "host/PhaseWatcher.h"

#include <algorithm>
#include <string>

namespace verdane::host {
namespace {

// A change of phase is located a margin before its limit. Right past a volume limit the
// plant's equations already run the next phase, whose flows drive the volume back: implicit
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

std::array<int, 2> PhaseWatcher::Watch(double t) {
  std::array<int, 2> directions = {0, 0};
  if (const End* end = Watched()) {
    directions[kTimerRoot] = end->timer != nullptr ? +1 : 0;
    directions[kMeasurementRoot] = end->measurement != nullptr ? +1 : 0;
  }
  margin_width_ = 1;
  double distance[2], margin[2];
  Distances(t, distance);
  Margins(margin);
  while (distance[kMeasurementRoot] + margin[kMeasurementRoot] >= 0 && NarrowMargin())
    Margins(margin);
  last_distance_ = -HUGE_VAL;
  return directions;
}

bool PhaseWatcher::NarrowMargin() {
  if (margin_width_ / 10 < kNarrowestMargin * (1 - 1e-9)) return false;
  margin_width_ /= 10;
  return true;
}

// How far past its limit each end of the watched phase is at time t, with the plant
// evaluated at the point in question when the phase watches a measurement: the elapsed time
// of the period past the timer, and the measurement past its set point. The plant's equations
// run the next phase where a distance is positive (timers, volumes) or not negative (the
// other set points). An end the phase does not have is far off.
void PhaseWatcher::Distances(double t, double* distance) const {
  distance[kTimerRoot] = distance[kMeasurementRoot] = -HUGE_VAL;
  const End* end = Watched();
  if (end == nullptr) return;
  if (end->timer != nullptr) distance[kTimerRoot] = (t - plant_.PeriodStart()) - *end->timer;
  if (end->measurement != nullptr)
    distance[kMeasurementRoot] = end->crossing * (*end->measurement - *end->set_point);
}

// Distances at (t, y).
void PhaseWatcher::DistancesAt(double t, const double* y, double* distance) {
  if (const End* end = Watched(); end != nullptr && end->measurement != nullptr)
    plant_.Evaluate(t, y);
  Distances(t, distance);
}

// The margins before the limits of the watched phase.
void PhaseWatcher::Margins(double* margin) const {
  margin[kTimerRoot] = margin[kMeasurementRoot] = 0;
  if (const End* end = Watched()) {
    if (end->timer != nullptr) margin[kTimerRoot] = kTimerMargin * std::max(1.0, *end->timer);
    if (end->measurement != nullptr)
      margin[kMeasurementRoot] = margin_width_ * kMeasurementMargin * relative_tolerance_ *
                                 std::max(1.0, std::fabs(*end->set_point));
  }
}

void PhaseWatcher::Roots(double t, const double* y, double* g) {
  double margin[2];
  DistancesAt(t, y, g);
  Margins(margin);
  for (int i = 0; i < 2; ++i) g[i] = std::isfinite(g[i]) ? g[i] + margin[i] : 1;
}

// The step's length comes from the distance's rate along the slope, and doubles until the
// plant's equations run the next phase.
bool PhaseWatcher::Crossing(int root, double t, const double* y, double* slope, double* crossed,
                            double& length) {
  const int n = plant_.Size();
  plant_.Derivatives(t, y, slope);
  auto distance_after = [&](double step) {
    for (int i = 0; i < n; ++i) crossed[i] = y[i] + step * slope[i];
    double distance[2];
    DistancesAt(t + step, crossed, distance);
    return distance[root];
  };
  const double probe = 1e-9;  // d
  const double before = distance_after(0);
  const double rate = (distance_after(probe) - before) / probe;
  if (!(rate > 0)) return false;
  for (length = -before / rate * (1 + 1e-6) + probe; length <= kLongestCrossing; length *= 2) {
    distance_after(length);
    plant_.Evaluate(t + length, crossed);
    if (plant_.RanNextPhase()) return true;
  }
  return false;
}

// A timer's limit is known; a measurement's comes from the rate at which its distance has
// shrunk over the last step. The next stop is where the distance to the limit is expected to
// be half the margin. (The measurements do not depend on the previous values the commit
// moved.)
double PhaseWatcher::NextStop(double t, double end) {
  double stop = end;
  double distance[2], margin[2];
  Distances(t, distance);
  Margins(margin);
  if (std::isfinite(distance[kTimerRoot])) {
    const double at = t - distance[kTimerRoot] - margin[kTimerRoot] / 2;
    if (at > t) stop = std::min(stop, at);
  }
  if (std::isfinite(distance[kMeasurementRoot]) && last_distance_time_ < t &&
      std::isfinite(last_distance_)) {
    const double rate = (distance[kMeasurementRoot] - last_distance_) / (t - last_distance_time_);
    const double to_go = -distance[kMeasurementRoot] - margin[kMeasurementRoot] / 2;
    if (rate > 0 && to_go > 0) stop = std::min(stop, t + to_go / rate);
  }
  last_distance_ = distance[kMeasurementRoot];
  last_distance_time_ = t;
  return stop;
}

}  // namespace verdane::host

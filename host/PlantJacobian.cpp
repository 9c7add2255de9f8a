#include "host/PlantJacobian.h"

#include <algorithm>
#include <cmath>

namespace verdane::host {

PlantJacobian::PlantJacobian(PlantSystem& plant, const double* initial, const double* scale)
    : plant_(plant),
      pattern_(plant.Size(), Dependencies(initial, scale)),
      values_(pattern_.NonZeros()) {}

bool PlantJacobian::TakeKept() {
  if (!restarted_) return false;
  restarted_ = false;
  const auto kept = kept_.find(regime_);
  if (kept == kept_.end()) return false;
  values_ = kept->second;
  return true;
}

int PlantJacobian::Compute(double t, const double* y, const double* dy, const double* increments) {
  ++computed_;
  restarted_ = false;
  plant_.Evaluate(t, y);
  const long regime = plant_.Regime();
  if (const int failed = pattern_.Evaluate(
          y, dy, increments,
          [this, t](const double* at, double* moved) { return plant_.Derivatives(t, at, moved); },
          values_.data()))
    return failed;
  kept_[regime] = values_;
  return 0;
}

void PlantJacobian::NewtonMatrix(double gamma, double* values) const {
  for (std::size_t k = 0; k < values_.size(); ++k) values[k] = -gamma * values_[k];
  for (const sunindextype k : pattern_.Diagonal()) values[k] += 1;
}

// Which states each derivative may depend on, found by moving states and seeing which
// derivatives move at all. The scheduler's phases switch the flows between the units, so
// every probe runs in each phase. At the initial point each state moves alone, by a
// thousandth of its scale. A tank's pump also switches at the tank's volume limits (below
// V_Min it passes no more than the inflow, from V_Max on no less), which couples units that
// the initial point does not show: with the tanks' contents scaled below their V_Min and
// above their V_Max, the states of one unit (a tank or a loop breaker) move together, which
// shows the units each derivative depends on. Units exchange material by flows, which carry
// every component alike and depend on the water of the units they join: a derivative that
// depends on a unit depends on its water, all of a unit's derivatives do once one does, and
// each component on the same component of the other unit.
std::vector<bool> PlantJacobian::Dependencies(const double* initial, const double* scale) {
  const int n = plant_.Size();
  const int n_states = plant_.States();
  const int units = n_states / kComponents;
  std::vector<bool> depends(static_cast<std::size_t>(n) * n);
  auto depend = [&](int row, int column) {
    depends[static_cast<std::size_t>(column) * n + row] = true;
  };
  std::vector<std::vector<bool>> on_unit(n, std::vector<bool>(units));  // [row][unit]

  // The initial point, then the two with the tanks' contents scaled (their volumes at the
  // initial point being known after an evaluation there).
  std::vector<std::vector<double>> points(3, std::vector<double>(initial, initial + n));
  plant_.Evaluate(0, initial);
  for (const PlantSystem::Tank& tank : plant_.Tanks()) {
    const double limits[2] = {*tank.v_min / 2, *tank.v_max * 2};
    for (int k = 0; k < 2; ++k)
      if (limits[k] > 0 && std::isfinite(limits[k]) && *tank.volume > 0)
        for (int c = 0; c < kComponents; ++c)
          points[1 + k][tank.water + c] *= limits[k] / *tank.volume;
  }
  std::vector<double> y(n), base(n), moved(n);
  // At `point`, moves states [first, last) and calls found(i) for each derivative i that
  // moves.
  auto probe = [&](const std::vector<double>& point, int first, int last, const auto& found) {
    for (int j = first; j < last; ++j) y[j] += 1e-3 * (std::fabs(y[j]) + scale[j]);
    plant_.Derivatives(0, y.data(), moved.data());
    std::copy(point.begin() + first, point.begin() + last, y.begin() + first);
    for (int i = 0; i < n; ++i)
      if (moved[i] != base[i]) found(i);
  };
  const double entered = plant_.PhaseInForce();
  for (int phase = 0; phase < kPhases; ++phase) {
    plant_.SetPhase(phase);
    for (std::size_t p = 0; p < points.size(); ++p) {
      y = points[p];
      plant_.Derivatives(0, y.data(), base.data());
      if (p == 0)
        for (int j = 0; j < n; ++j) probe(points[p], j, j + 1, [&](int i) { depend(i, j); });
      else
        for (int b = 0; b < units; ++b)
          probe(points[p], b * kComponents, (b + 1) * kComponents,
                [&](int i) { on_unit[i][b] = true; });
    }
  }
  plant_.SetPhase(entered);

  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n_states; ++j)
      if (depends[static_cast<std::size_t>(j) * n + i]) on_unit[i][j / kComponents] = true;
  for (int i = 0; i < n; ++i)
    for (int b = 0; b < units; ++b) {
      if (!on_unit[i][b]) continue;
      const int water = b * kComponents;
      depend(i, water);
      if (i >= n_states) continue;  // the water that entered or left
      const int a = i / kComponents * kComponents;
      for (int c = 0; c < kComponents; ++c) {
        depend(a + c, water);
        depend(a + c, water + c);
      }
    }
  return depends;
}

}  // namespace verdane::host

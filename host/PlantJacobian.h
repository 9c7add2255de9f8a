// The plant's Jacobian as the solver's Newton iterations use it: on a sparsity pattern probed
// once per run, by coloured difference quotients (SparseJacobian), with one kept per regime
// of the plant (PlantSystem::Regime). The phases' flows recur every cycle, and so do their
// Jacobians; but one taken in another regime (a tank overflowing then, not now) can be so
// wrong that Newton iterations on it settle, their corrections small, far from the solution.
#pragma once

#include <map>
#include <vector>

#include "host/PlantSystem.h"
#include "host/SparseJacobian.h"

namespace verdane::host {

class PlantJacobian {
 public:
  // Probes the pattern around `initial`, the plant's initial point, moving each state by a
  // thousandth of its `scale`.
  PlantJacobian(PlantSystem& plant, const double* initial, const double* scale);

  const SparseJacobian& Pattern() const { return pattern_; }

  // The solver starts anew at a point of `regime`: the first Jacobian it asks for may be the
  // one kept for the regime.
  void Restarted(long regime) {
    restarted_ = true;
    regime_ = regime;
  }
  // Puts the Jacobian kept for the regime the solver restarted in in force, when it has just
  // restarted and there is one.
  bool TakeKept();
  // Computes the Jacobian at (t, y), where the derivatives are dy, state j moved by
  // `increments[j]`, and keeps it for the regime at (t, y): 0, or what stopped the plant's
  // evaluation.
  int Compute(double t, const double* y, const double* dy, const double* increments);
  long Computed() const { return computed_; }

  // The Newton matrix I - gamma J of the Jacobian in force, in the pattern's order.
  void NewtonMatrix(double gamma, double* values) const;

 private:
  std::vector<bool> Dependencies(const double* initial, const double* scale);

  PlantSystem& plant_;
  SparseJacobian pattern_;
  std::vector<double> values_;  // in force, in the pattern's order
  std::map<long, std::vector<double>> kept_;
  bool restarted_ = false;
  long regime_ = 0;
  long computed_ = 0;
};

}  // namespace verdane::host

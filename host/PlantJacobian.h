// The plant's Jacobian as the solver's Newton iterations use it: on a sparsity pattern probed
// once per run, by coloured difference quotients (SparseJacobian), with one kept per phase of
// the scheduler.
#pragma once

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

  // The solver starts anew: the first Jacobian it asks for may be the one kept for the phase.
  void Restarted() { restarted_ = true; }
  // Puts the Jacobian kept for the phase in force in force, when the solver has just restarted
  // and there is one. Each phase's flows recur every cycle, and so does its Jacobian.
  bool TakeKept();
  // Computes the Jacobian at (t, y), where the derivatives are dy, state j moved by
  // `increments[j]`, and keeps it for the phase: 0, or what stopped the plant's evaluation.
  int Compute(double t, const double* y, const double* dy, const double* increments);
  long Computed() const { return computed_; }

  // The Newton matrix I - gamma J of the Jacobian in force, in the pattern's order.
  void NewtonMatrix(double gamma, double* values) const;

 private:
  std::vector<bool> Dependencies(const double* initial, const double* scale);

  PlantSystem& plant_;
  SparseJacobian pattern_;
  std::vector<double> values_;  // in force, in the pattern's order
  std::vector<double> kept_[kPhases];
  bool restarted_ = false;
  long computed_ = 0;
};

}  // namespace verdane::host

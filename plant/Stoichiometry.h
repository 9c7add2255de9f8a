// The stoichiometry matrix of an activated sludge unit, computed at reset from the unit's
// composition parameters and yields.
#pragma once

#include "models/Components.h"

namespace verdane {

// The parameters the stoichiometry follows from.
struct Composition {
  double f_S_I, f_X_I;
  double i_N_BM, i_N_S_I, i_N_S_S, i_N_X_I, i_N_X_S;
  double i_P_BM, i_P_S_I, i_P_S_S, i_P_X_I, i_P_X_S;
  double i_TS_BM, i_TS_STO, i_TS_X_I, i_TS_X_S;
  double Y_A, Y_H_O2, Y_H_NO, Y_PAO_O2, Y_PAO_NO, Y_PHA_O2, Y_PHA_NO, Y_PO, Y_STO_O2, Y_STO_NO;
};

// A unit's matrix in its parameter slots: entry (p, c) at 24 c + p.
class StoichiometryMatrix {
 public:
  explicit StoichiometryMatrix(double* entries) : entries_(entries) {}
  double& operator()(Process p, Component c) const { return entries_[kProcesses * c + p]; }

 private:
  double* entries_;
};

// Writes the 149 entries that follow from the composition; the others are left as they are.
void WriteStoichiometry(const Composition& k, StoichiometryMatrix S);

}  // namespace verdane

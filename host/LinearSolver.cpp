#include "host/LinearSolver.h"

#include <sunlinsol/sunlinsol_klu.h>

namespace verdane::host {
namespace {

int KeepOrdering(SUNLinearSolver) { return SUNLS_SUCCESS; }

int FactoriseAfreshWhenRefactorisationFails(SUNLinearSolver solver, SUNMatrix matrix) {
  if (SUNLinSolSetup_KLU(solver, matrix) == SUNLS_SUCCESS) return SUNLS_SUCCESS;
  static_cast<SUNLinearSolverContent_KLU>(solver->content)->first_factorize = 1;
  return SUNLinSolSetup_KLU(solver, matrix);
}

}  // namespace

SUNLinearSolver SparseLinearSolver(N_Vector y, SUNMatrix matrix, SUNContext context) {
  SUNLinearSolver solver = SUNLinSol_KLU(y, matrix, context);
  if (solver == nullptr) return nullptr;
  // AMD: half the fill of KLU's default, COLAMD, on the plant's nearly symmetric pattern.
  if (SUNLinSol_KLUSetOrdering(solver, 0) != SUNLS_SUCCESS) {
    SUNLinSolFree(solver);
    return nullptr;
  }
  // No row scaling: it costs a pass over the matrix at every refactorisation, which keeps the
  // pivots of the last full factorisation whatever the scaling.
  SUNLinSol_KLUGetCommon(solver)->scale = 0;
  solver->ops->initialize = &KeepOrdering;
  solver->ops->setup = &FactoriseAfreshWhenRefactorisationFails;
  return solver;
}

}  // namespace verdane::host

// The integrator's linear solver: KLU, the sparse direct solver, without row scaling, with two
// changes to the way SUNDIALS drives it.
//
// The matrix's pattern stays the same for a whole run, and so does the fill-reducing ordering
// found at the first factorisation; SUNDIALS would find it anew at every restart of the
// integrator.
//
// A refactorisation reuses the pivots of the last full factorisation. When those do not fit
// the new matrix (a pivot vanishes), SUNDIALS fails the step, and the integrator, cutting the
// step, meets the same pivots again until it gives up; here the matrix is factorised afresh
// instead.
#pragma once

#include <sundials/sundials_linearsolver.h>
#include <sundials/sundials_matrix.h>
#include <sundials/sundials_nvector.h>

namespace verdane::host {

// A solver for the compressed-column `matrix`, shaped like `y`; nullptr when SUNDIALS cannot
// make one.
SUNLinearSolver SparseLinearSolver(N_Vector y, SUNMatrix matrix, SUNContext context);

}  // namespace verdane::host

// Kernels for the solver's serial vectors. The distribution's SUNDIALS libraries are built
// without optimisation: their serial vector operations take some twenty instructions per
// element, and the integrator spent a quarter of a run in them. These kernels do the same
// arithmetic in the same order, so results do not change by a bit.
#pragma once

#include <nvector/nvector_serial.h>

namespace verdane::host {

// Puts the kernels into the table of operations of `vector`, a serial vector; its clones,
// which the integrator makes of the vector it is given, copy the table.
void UseVectorKernels(N_Vector vector);

}  // namespace verdane::host

// The solver's handles, each owned by an object that frees it: the SUNDIALS context, the
// integrator's memory, vectors, the sparse matrix and the linear solver. Declared in the order
// they are made, they are freed in reverse, the context last.
#pragma once

#include <sundials/sundials_context.h>
#include <sundials/sundials_linearsolver.h>
#include <sundials/sundials_matrix.h>
#include <sundials/sundials_nvector.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace verdane::host::solver {

struct FreeContext {
  void operator()(SUNContext context) const { SUNContext_Free(&context); }
};
struct FreeVector {
  void operator()(N_Vector vector) const { N_VDestroy(vector); }
};
struct FreeMatrix {
  void operator()(SUNMatrix matrix) const { SUNMatDestroy(matrix); }
};
struct FreeLinearSolver {
  void operator()(SUNLinearSolver solver) const { SUNLinSolFree(solver); }
};
struct FreeCvode {
  void operator()(void* memory) const;
};

using Context = std::unique_ptr<std::remove_pointer_t<SUNContext>, FreeContext>;
using Vector = std::unique_ptr<std::remove_pointer_t<N_Vector>, FreeVector>;
using Matrix = std::unique_ptr<std::remove_pointer_t<SUNMatrix>, FreeMatrix>;
using LinearSolver = std::unique_ptr<std::remove_pointer_t<SUNLinearSolver>, FreeLinearSolver>;
using Cvode = std::unique_ptr<void, FreeCvode>;

// The makers throw std::runtime_error when SUNDIALS makes nothing.
Context MakeContext();
Vector MakeSerialVector(int length, SUNContext context);
Vector Clone(N_Vector vector);
// CVODE's BDF integrator, printing its warnings with the host's prefix.
Cvode MakeBdfCvode(SUNContext context);
// Takes over `handle`, throwing std::runtime_error naming `call` when it is null.
template <class Handle>
Handle Own(typename Handle::pointer handle, const char* call) {
  if (handle == nullptr) throw std::runtime_error(std::string("solver: ") + call + " failed");
  return Handle(handle);
}

// Throws std::runtime_error naming `call` when `flag` is an error.
void Check(int flag, const char* call);

// The name of a CVODE return flag, "CV_TOO_MUCH_WORK".
std::string FlagName(int flag);

}  // namespace verdane::host::solver

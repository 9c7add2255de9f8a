#include "host/SolverHandles.h"

#include <cvode/cvode.h>
#include <nvector/nvector_serial.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace verdane::host::solver {

void FreeCvode::operator()(void* memory) const { CVodeFree(&memory); }

Context MakeContext() {
  SUNContext context = nullptr;
  Check(SUNContext_Create(nullptr, &context), "SUNContext_Create");
  return Context(context);
}

Vector MakeSerialVector(int length, SUNContext context) {
  return Own<Vector>(N_VNew_Serial(length, context), "N_VNew_Serial");
}

Vector Clone(N_Vector vector) { return Own<Vector>(N_VClone(vector), "N_VClone"); }

namespace {

// The solver's errors come back as flags, which a failed run's message names; its warnings
// go to standard error as the host's messages do.
void PrintWarning(int code, const char* module, const char* function, char* message, void*) {
  if (code >= 0)
    std::fprintf(stderr, "verdane: solver warning (%s, %s): %s\n", module, function, message);
}

}  // namespace

Cvode MakeBdfCvode(SUNContext context) {
  Cvode cvode = Own<Cvode>(CVodeCreate(CV_BDF, context), "CVodeCreate");
  Check(CVodeSetErrHandlerFn(cvode.get(), &PrintWarning, nullptr), "CVodeSetErrHandlerFn");
  return cvode;
}

void Check(int flag, const char* call) {
  if (flag < 0) throw std::runtime_error(std::string("solver: ") + call + " failed");
}

// The library hands out a copy of the name that the caller frees.
std::string FlagName(int flag) {
  // The library's own table lacks some of its flags, which it names "NONE".
  if (flag == CV_CONSTR_FAIL) return "CV_CONSTR_FAIL";
  char* copy = CVodeGetReturnFlagName(flag);
  if (copy == nullptr) return "CVODE flag " + std::to_string(flag);
  std::string name = copy;
  std::free(copy);
  return name != "NONE" ? name : "CVODE flag " + std::to_string(flag);
}

}  // namespace verdane::host::solver

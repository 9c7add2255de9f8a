/*
 * Writes a guarded function's math error as one line on the standard error stream and picks the
 * value the evaluation goes on with; ReportMathError fills the record and returns the result the
 * hook leaves in it.
 */
#include "MathErrors.h"

#include <cstdio>

namespace verdane {
namespace {

// Any value outside MathErrorKind gives an empty reason.
const char* Reason(int kind) {
  switch (kind) {
    case kDomainError: return "argument domain error";
    case kSingularity: return "argument singularity ";
    case kOverflow: return "overflow range error ";
    case kUnderflow: return "underflow range error";
    case kTotalLossOfSignificance: return "total loss of significance";
    case kPartialLossOfSignificance: return "partial loss of significance";
  }
  return "";
}

}  // namespace

int MathErrorHook(MathError* error) {
  std::fprintf(stderr, "%s (%8g,%8g): %s\n", error->function, error->first_argument,
               error->second_argument, Reason(error->kind));
  // The caller's default result is always overwritten: overflow gives +infinity, underflow zero,
  // every other kind the quiet NaN.
  switch (error->kind) {
    case kOverflow: error->result = HUGE_VAL; break;
    case kUnderflow: error->result = 0.0; break;
    default: error->result = std::bit_cast<double>(kMathErrorNaNBits);
  }
  return 1;
}

namespace detail {

// Out of line: the guarded functions stay small on the equations' hot path.
double ReportMathError(int kind, const char* function, double argument, double default_result) {
  // The second argument is 0.0 because exp and log take only one.
  MathError error{kind, function, argument, 0.0, default_result};
  MathErrorHook(&error);
  return error.result;
}

}  // namespace detail
}  // namespace verdane

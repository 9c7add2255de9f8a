// Guarded exponential and logarithm for the plant's equations. An argument outside the
// range in which the result is an ordinary number goes to the math-error hook, which
// writes one line to the standard error stream and substitutes +infinity, zero or a quiet
// NaN; the evaluation goes on with that value. The platform's functions are never asked
// to signal: the arguments are classified here, by their bits.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace verdane {

enum MathErrorKind : int {
  kDomainError = 1,
  kSingularity = 2,
  kOverflow = 3,
  kUnderflow = 4,
  kTotalLossOfSignificance = 5,
  kPartialLossOfSignificance = 6,
};

// What a guarded function hands to the hook; the hook writes `result`.
struct MathError {
  int kind;
  const char* function;  // "exp" or "log"
  double first_argument;
  double second_argument;
  double result;  // in: the default result; out: the result to return
};

// Writes "function (  first,  second): reason" to the standard error stream, sets the
// substitute result and returns 1.
int MathErrorHook(MathError* error);

// The substitute for domain errors, singularities and losses of significance.
inline constexpr std::uint64_t kMathErrorNaNBits = 0x7FF8042000000000;

namespace detail {
double ReportMathError(int kind, const char* function, double argument, double default_result);
}

inline double GuardedExp(double x) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  const std::uint32_t high = static_cast<std::uint32_t>(bits >> 32);
  const std::uint32_t magnitude = high & 0x7FFFFFFFu;
  // The limits 709.7822265625 and -708.39599609375 have all 32 low bits zero, so their high
  // words decide; infinities and NaNs fall on the side of their sign.
  if ((high >> 31) == 0 && magnitude >= 0x40862E42u)
    return detail::ReportMathError(kOverflow, "exp", x, HUGE_VAL);
  if ((high >> 31) != 0 && magnitude >= 0x4086232Bu)
    return detail::ReportMathError(kUnderflow, "exp", x, 0.0);
  return std::exp(x);
}

inline double GuardedLog(double x) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  // Zero, or a subnormal below 2^-1026: the 16 high bits are zero apart from the sign.
  if (((bits >> 48) & 0x7FFFu) == 0)
    return detail::ReportMathError(kSingularity, "log", x, -HUGE_VAL);
  if ((bits >> 63) != 0) return detail::ReportMathError(kDomainError, "log", x, -HUGE_VAL);
  if (bits == 0x7FF0000000000000u) return detail::ReportMathError(kOverflow, "log", x, HUGE_VAL);
  return std::log(x);  // a NaN with clear sign gives a NaN without a line
}

}  // namespace verdane

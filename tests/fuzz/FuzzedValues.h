// The numbers the fuzzers feed to the code: NaNs (one with the math-error handler's payload),
// infinities, the extremes and the smallest magnitudes, small integers, and any bit pattern.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace verdane::fuzzing {

inline double Value(FuzzedDataProvider& in) {
  static const double kSpecial[] = {std::numeric_limits<double>::quiet_NaN(),
                                    -std::numeric_limits<double>::quiet_NaN(),
                                    std::bit_cast<double>(std::uint64_t{0x7FF8042000000000}),
                                    HUGE_VAL,
                                    -HUGE_VAL,
                                    DBL_MAX,
                                    -DBL_MAX,
                                    0.0,
                                    -0.0,
                                    DBL_MIN,
                                    std::numeric_limits<double>::denorm_min(),
                                    1e300,
                                    -1e300};
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: return in.PickValueInArray(kSpecial);
    case 1: return in.ConsumeIntegralInRange(-3, 3);
    default: return std::bit_cast<double>(in.ConsumeIntegral<std::uint64_t>());
  }
}

}  // namespace verdane::fuzzing

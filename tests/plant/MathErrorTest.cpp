// The guarded exponential and logarithm: classification at the exact limits, the line on
// the standard error stream, and the substituted result.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "plant/MathErrors.h"

namespace verdane {
namespace {

// Compile-time infinity, used as an argument to both functions and, through Bits, as the expected
// result of overflow rows.
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kQuietNaN = std::numeric_limits<double>::quiet_NaN();
// The NaN with exactly the bit pattern the hook substitutes. As an exp argument it is positive
// and, going by the table, classifies as overflow.
const double kHandlerNaN = std::bit_cast<double>(kMathErrorNaNBits);
// A NaN with the sign bit set. The table expects exp to treat it as underflow and print it as
// "-nan", so the NaN's sign selects the kind.
const double kNegativeNaN = -std::numeric_limits<double>::quiet_NaN();

// One row: the call, the stderr text it must produce, and the result it must return.
struct Case {
  const char* function;
  double argument;
  std::uint64_t result_bits;  // 0 with `ordinary`: compare with the plain function instead
  bool ordinary;
  const char* line;  // "" for none
};

// Results are compared by bit pattern because EXPECT_EQ on doubles fails for NaN == NaN and cannot
// tell 0.0 from -0.0 or one NaN payload from another.
std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }

TEST(MathErrorTest, Table) {
  // Each limit is classified when hit exactly, and the next double toward zero passes to the
  // library. Log singularities cover both zeros and 2^-1030, but 2^-1026 goes to std::log. Every
  // reason text is 21 characters, so shorter reasons end in a space.
  const Case cases[] = {
      {"exp", 709.7822265625, Bits(kInf), false,
       "exp ( 709.782,       0): overflow range error \n"},
      {"exp", 709.78, 0, true, ""},
      {"exp", std::nextafter(709.7822265625, 0.0), 0, true, ""},
      {"exp", -708.39599609375, Bits(0.0), false,
       "exp (-708.396,       0): underflow range error\n"},
      {"exp", -708.0, 0, true, ""},
      {"exp", kInf, Bits(kInf), false, "exp (     inf,       0): overflow range error \n"},
      {"exp", -kInf, Bits(0.0), false, "exp (    -inf,       0): underflow range error\n"},
      {"exp", kHandlerNaN, Bits(kInf), false, "exp (     nan,       0): overflow range error \n"},
      {"exp", kNegativeNaN, Bits(0.0), false, "exp (    -nan,       0): underflow range error\n"},
      {"exp", 0.0, Bits(1.0), false, ""},
      {"log", 0.0, kMathErrorNaNBits, false, "log (       0,       0): argument singularity \n"},
      {"log", -0.0, kMathErrorNaNBits, false, "log (      -0,       0): argument singularity \n"},
      {"log", std::ldexp(1.0, -1030), kMathErrorNaNBits, false,
       "log (8.69169e-311,       0): argument singularity \n"},
      {"log", std::ldexp(1.0, -1026), 0, true, ""},
      {"log", -1.0, kMathErrorNaNBits, false, "log (      -1,       0): argument domain error\n"},
      {"log", -kInf, kMathErrorNaNBits, false, "log (    -inf,       0): argument domain error\n"},
      {"log", kInf, Bits(kInf), false, "log (     inf,       0): overflow range error \n"},
      {"log", 1.0, Bits(0.0), false, ""},
  };
  for (const Case& c : cases) {
    const bool exp = std::string(c.function) == "exp";
    ::testing::internal::CaptureStderr();
    const double result = exp ? GuardedExp(c.argument) : GuardedLog(c.argument);
    const std::string line = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(line, c.line) << c.function << " " << c.argument;
    // Ordinary rows must match the library function bit for bit, so an argument that is not
    // classified must pass through unchanged.
    const double expected = c.ordinary ? (exp ? std::exp(c.argument) : std::log(c.argument))
                                       : std::bit_cast<double>(c.result_bits);
    EXPECT_EQ(Bits(result), Bits(expected)) << c.function << " " << c.argument;
  }
}

// Unlike exp, log classifies no positive NaN: both the handler's pattern and the quiet NaN yield
// some NaN and no line.
TEST(MathErrorTest, LogOfAPositiveNaNIsANaNWithoutALine) {
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(std::isnan(GuardedLog(kHandlerNaN)));
  EXPECT_TRUE(std::isnan(GuardedLog(kQuietNaN)));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// The hook maps each kind to its reason text and a substitute result: infinity for overflow, zero
// for underflow, and the handler NaN for the other four kinds.
TEST(MathErrorTest, HookSubstitutesByKind) {
  const struct {
    int kind;
    std::uint64_t bits;
    const char* reason;
  } kinds[] = {{1, kMathErrorNaNBits, "argument domain error"},
               {2, kMathErrorNaNBits, "argument singularity "},
               {3, Bits(kInf), "overflow range error "},
               {4, Bits(0.0), "underflow range error"},
               {5, kMathErrorNaNBits, "total loss of significance"},
               {6, kMathErrorNaNBits, "partial loss of significance"}};
  for (const auto& k : kinds) {
    // The 7.0 in the result field must be overwritten, and the second argument is printed even
    // though it is 0.
    MathError error{k.kind, "f", 1.5, 0.0, 7.0};
    ::testing::internal::CaptureStderr();
    // The hook returns 1 for all six kinds.
    EXPECT_EQ(MathErrorHook(&error), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              std::string("f (     1.5,       0): ") + k.reason + "\n");
    EXPECT_EQ(Bits(error.result), k.bits);
  }
}

}  // namespace
}  // namespace verdane

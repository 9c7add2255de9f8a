// Values that a host sets through the plant's quantities outside their bounds, infinite or
// not numbers at all, and a pass of the equations on them: each excursion is warned about
// once, the exponentials and logarithms that leave their range write their lines to the
// standard error stream, and the pass goes on to write every algebraic value, output and
// derivative.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Exports.h"
#include "support/Recorder.h"

namespace verdane::testing {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = HUGE_VAL;
constexpr const char* kBelow = "Value exceeds lowerbound.";
constexpr const char* kAbove = "Value exceeds upperbound.";

// What a slot holds until the pass writes it: a NaN with a payload that no arithmetic makes.
constexpr std::uint64_t kUnwritten = 0x7FF4DEADBEEF0001;

class BadValuesTest : public ::testing::Test {
 protected:
  void SetUp() override { Build(); }

  // A fresh plant, built without a report; an earlier one is deleted first.
  void Build() {
    _ZVQERootModelCreate(&Recorder::Record);
    ASSERT_NE(_ZVQERootModel, nullptr);
    ASSERT_TRUE(recorder_.reports.empty());
  }
  void TearDown() override { _ZVQERootModelDelete(); }

  static ZVQEDAEModelClass& Plant() {
    return *static_cast<ZVQEDAEModelClass*>(_ZVQERootModel->sub_models[0]);
  }

  // A parameter of a unit instance, by their names.
  static ZVQEQuantityClass& Param(const char* unit_name, const char* name) {
    for (int u = 0; u < Plant().no_sub_models; ++u) {
      const ZVQEModelClass& unit = *Plant().sub_models[u];
      if (std::strcmp(unit.name, unit_name) != 0) continue;
      for (int p = 0; p < unit.no_params; ++p)
        if (std::strcmp(unit.params[p]->name, name) == 0) return *unit.params[p];
    }
    throw std::invalid_argument(std::string(unit_name) + "." + name);
  }

  // Sets the value as a host does and returns the messages that it raised.
  std::vector<std::string> Set(ZVQEQuantityClass& q, double value) {
    recorder_.Clear();
    q.SetValue(value);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*q.value_link), std::bit_cast<std::uint64_t>(value))
        << "a bound warns, never clamps";
    for (const Report& report : recorder_.reports) EXPECT_EQ(report.level, 2) << report.message;
    return recorder_.Messages();
  }

  // One pass over slots that each hold kUnwritten; returns the lines it wrote to the
  // standard error stream, after checking that it wrote every slot it owes.
  static std::vector<std::string> Pass() {
    ZVQEDAEModelClass& plant = Plant();
    const std::pair<double*, int> owed[] = {
        {plant.alg_state_var_values, plant.no_alg_state_var_values},
        {plant.output_var_values, plant.no_output_var_values},
        {plant.derivatives, plant.no_der_state_var_values}};
    for (const auto& [slots, count] : owed)
      for (int i = 0; i < count; ++i) slots[i] = std::bit_cast<double>(kUnwritten);
    ::testing::internal::CaptureStderr();
    plant.EvaluateEquations();
    std::istringstream written(::testing::internal::GetCapturedStderr());
    for (const auto& [slots, count] : owed)
      for (int i = 0; i < count; ++i)
        EXPECT_NE(std::bit_cast<std::uint64_t>(slots[i]), kUnwritten) << "slot " << i;
    std::vector<std::string> lines;
    for (std::string line; std::getline(written, line);) lines.push_back(line);
    return lines;
  }

  Recorder recorder_;
};

TEST_F(BadValuesTest, EachExcursionIsWarnedAboutOnce) {
  struct Step {
    const char* unit;
    const char* name;
    double value;
    std::vector<std::string> messages;
  };
  // Kla lies within 0 to 5000, Temp within -273.15 to the largest finite double.
  const Step steps[] = {
      {"ASU", "Kla", 6000, {kAbove}},
      {"ASU", "Kla", 1e300, {}},  // the same excursion
      {"ASU", "Kla", kInf, {}},
      {"ASU", "Kla", 5000, {}},  // at the bound is within it: the latch clears
      {"ASU", "Kla", kNaN, {kAbove}},
      {"ASU", "Kla", -1, {kBelow}},  // leaves the upper excursion, starts a lower one
      {"ASU", "Kla", -kInf, {}},
      {"ASU", "Kla", 7000, {kAbove}},
      {"ASU_6", "Temp", -300, {kBelow}},
      {"ASU_6", "Temp", -kInf, {}},
      {"ASU_6", "Temp", kInf, {kAbove}},  // above the largest finite double
      {"ASU_6", "Temp", DBL_MAX, {}},
      {"ASU_6", "Temp", kNaN, {kAbove}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.unit) + "." + step.name + " := " + std::to_string(step.value));
    EXPECT_EQ(Set(Param(step.unit, step.name), step.value), step.messages);
  }
  EXPECT_EQ(recorder_.reports.back().full_name, ".Plant.ASU_6.Temp");
  EXPECT_EQ(recorder_.reports.back().function, "ZVQEQuantityClass :: SetValue");
}

TEST_F(BadValuesTest, MathErrorsGiveTheirLinesAndThePassWritesEverySlot) {
  const std::string kExpOfNaN = "exp (     nan,       0): overflow range error ";
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> params;  // unit, name
    double value;
    std::vector<std::string> lines;
  };
  const std::vector<std::string> kNaNExpsOfOneTank(14, kExpOfNaN);
  const Case cases[] = {
      // The oxygen saturation takes the logarithm of Temp + 45.93, and its exponential then
      // meets the handler's NaN.
      {"far below the logarithm's domain",
       {{"ASU", "Temp"}, {"ASU_4", "Temp"}, {"ASU_6", "Temp"}},
       -100,
       {"log (  -54.07,       0): argument domain error", kExpOfNaN,
        "log (  -54.07,       0): argument domain error", kExpOfNaN,
        "log (  -54.07,       0): argument domain error", kExpOfNaN}},
      {"at the logarithm's singularity",
       {{"ASU_4", "Temp"}},
       -45.93,
       {"log (       0,       0): argument singularity ", kExpOfNaN}},
      // Temp - Temp_Ref is -5 at the defaults.
      {"a correction factor that overflows",
       {{"ASU", "theta_mu_H"}},
       -1e300,
       {"exp (  5e+300,       0): overflow range error "}},
      {"a correction factor that underflows",
       {{"ASU_6", "theta_b_A"}},
       1e300,
       {"exp ( -5e+300,       0): underflow range error"}},
      // Each of the 13 corrections and the saturation meet the NaN; its logarithm passes.
      {"a temperature that is not a number", {{"ASU_4", "Temp"}}, kNaN, kNaNExpsOfOneTank},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build();
    for (const auto& [unit, name] : c.params) Param(unit, name).SetValue(c.value);
    EXPECT_EQ(Pass(), c.lines);
  }
}

TEST_F(BadValuesTest, InputsAndStatesThatAreNotFiniteNumbers) {
  // The plant's inputs lie within 0 and the largest finite double.
  ZVQEDAEModelClass& plant = Plant();
  const double values[] = {kNaN, kInf, -kInf, -1};
  const char* const messages[] = {kAbove, kAbove, kBelow, kBelow};
  for (int i = 0; i < plant.no_input_vars; ++i)
    EXPECT_EQ(Set(*plant.input_vars[i], values[i % 4]), std::vector<std::string>{messages[i % 4]});
  // An integrator writes the states in place.
  for (int i = 0; i < plant.no_der_state_var_values; ++i)
    plant.der_state_var_values[i] = values[(i + 1) % 4];
  const std::regex math_error(R"((exp|log) \(.{8},       0\): .+)");
  for (const std::string& line : Pass()) EXPECT_TRUE(std::regex_match(line, math_error)) << line;
}

}  // namespace
}  // namespace verdane::testing

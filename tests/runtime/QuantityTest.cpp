// Quantities: construction, texts, value setting with latched bound warnings.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "TestModels.h"
#include "support/Recorder.h"

namespace verdane::testing {
namespace {

// Infinity and quiet NaN are passed to SetValue to see how the bound checks treat values beyond
// DBL_MAX and a value that compares false against everything.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A default-constructed quantity has type code 1 and no texts or link. Its bounds are -DBL_MAX and
// DBL_MAX, its default and previous value are zero, and neither bound flag is latched.
TEST(QuantityTest, FreshQuantity) {
  ZVQEQuantityClass quantity;
  EXPECT_EQ(quantity.GetType(), 1);
  EXPECT_EQ(quantity.unit, nullptr);
  EXPECT_EQ(quantity.display_unit, nullptr);
  EXPECT_EQ(quantity.group, nullptr);
  EXPECT_EQ(quantity.GetLowerBound(), -DBL_MAX);
  EXPECT_EQ(quantity.GetUpperBound(), DBL_MAX);
  EXPECT_EQ(quantity.GetDefaultValue(), 0.0);
  EXPECT_EQ(quantity.GetPreviousValue(), 0.0);
  EXPECT_EQ(quantity.value_link, nullptr);
  // Each entry of reserved_flags is checked, whatever the array's length.
  for (unsigned char flag : quantity.reserved_flags) EXPECT_EQ(flag, 0);
  EXPECT_FALSE(quantity.hidden);
  EXPECT_FALSE(quantity.GetLowerBoundExceeded());
  EXPECT_FALSE(quantity.GetUpperBoundExceeded());
}

// Runs the same checks for each concrete kind. Only the type code differs, and the caller passes
// it in.
template <class Q>
void ExpectKind(int code) {
  Q quantity("name", "g/m3", 2.0, 1.0, 3.0, "description");
  EXPECT_EQ(quantity.GetType(), code);
  EXPECT_STREQ(quantity.name, "name");
  EXPECT_STREQ(quantity.description, "description");
  EXPECT_STREQ(quantity.unit, "g/m3");
  ASSERT_NE(quantity.display_unit, nullptr);
  EXPECT_STREQ(quantity.display_unit, "g/m3");
  // This compares pointers, not text. The display unit must be its own allocation, so that later
  // changes to the unit leave it alone.
  EXPECT_NE(quantity.display_unit, quantity.unit);  // a separate copy
  EXPECT_EQ(quantity.GetDefaultValue(), 2.0);
  EXPECT_EQ(quantity.GetLowerBound(), 1.0);
  EXPECT_EQ(quantity.GetUpperBound(), 3.0);
  EXPECT_EQ(quantity.group, nullptr);
  EXPECT_FALSE(quantity.hidden);
  EXPECT_EQ(quantity.value_link, nullptr);
  quantity.set_group("Operational");
  EXPECT_STREQ(quantity.group, "Operational");
}

TEST(QuantityTest, EveryKindConstructsTheSameWay) {
  ExpectKind<ZVQEParamClass>(2);
  ExpectKind<ZVQEIndepVarClass>(3);
  ExpectKind<ZVQEInputVarClass>(4);
  ExpectKind<ZVQEOutputVarClass>(5);
  ExpectKind<ZVQEAlgStateVarClass>(6);
  ExpectKind<ZVQEDerStateVarClass>(7);
}

// Null texts stay null, a setter replaces the earlier text, and passing a quantity's own buffer
// back into its setter keeps the text. None of this raises a report.
TEST(QuantityTest, TextsAreIndependentCopies) {
  Recorder recorder;
  ZVQEParamClass nameless(nullptr, nullptr, 0, 0, 0, nullptr);
  EXPECT_EQ(nameless.unit, nullptr);
  EXPECT_EQ(nameless.display_unit, nullptr);

  ZVQEParamClass param("p", "g/m3", 0, 0, 1, "");
  // Clearing the unit leaves the display unit untouched, because it was copied separately at
  // construction.
  param.set_unit(nullptr);
  EXPECT_EQ(param.unit, nullptr);
  EXPECT_STREQ(param.display_unit, "g/m3");
  param.set_group("A");
  param.set_group("B");
  EXPECT_STREQ(param.group, "B");
  // The setter receives the very buffer it holds, so this shows whether it copes with its argument
  // aliasing its own text.
  param.set_group(param.group);
  EXPECT_STREQ(param.group, "B");
  param.SetDisplayUnit(param.display_unit);
  EXPECT_STREQ(param.display_unit, "g/m3");
  param.set_hidden(true);
  EXPECT_TRUE(param.hidden);
  EXPECT_TRUE(recorder.reports.empty());
}

// Bounds are checked only when a value is set. A default of 5 outside [0, 1], followed by a lower
// bound of 10 above it, raises nothing and latches nothing.
TEST(QuantityTest, DefaultOutsideBoundsIsAcceptedUntilSet) {
  Recorder recorder;
  ZVQEParamClass param("p", "", 5.0, 0.0, 1.0, "");
  param.set_lower_bound(10.0);
  EXPECT_TRUE(recorder.reports.empty());
  EXPECT_FALSE(param.GetLowerBoundExceeded());
}

// One SetValue sequence: the values in turn, and after each the warnings it raised and
// the latched flags.
struct Step {
  // The value passed to SetValue in this step.
  double value;
  // The warnings expected from this one call, in order; an empty list means the call must stay
  // silent.
  std::vector<std::string> warnings;
  // The expected lower-bound flag after the call.
  bool lower_latched;
  bool upper_latched;
};

// A named sequence of steps, all run against one parameter with bounds [lower, upper]. PrintTo
// makes gtest show the name in failure output.
struct LatchCase {
  const char* what;
  double lower, upper;
  std::vector<Step> steps;
  friend void PrintTo(const LatchCase& c, std::ostream* os) { *os << c.what; }
};

const std::string kBelow = "Value exceeds lowerbound.";
const std::string kAbove = "Value exceeds upperbound.";

class LatchTest : public ::testing::TestWithParam<LatchCase> {};

// The parameter is linked to a one-slot array so that every SetValue has somewhere to write. The
// recorder is cleared before each step, so each step's warnings are compared on their own. A
// warning comes only when a flag goes from clear to latched, and a value back in range clears the
// flag again.
TEST_P(LatchTest, WarnsOncePerExcursion) {
  const LatchCase& c = GetParam();
  Recorder recorder;
  DAEModel owner("M");
  owner.set_no_param_values(1);
  ZVQEParamClass param("p", "", 0.5, c.lower, c.upper, "");
  param.set_value_link(&owner.param_values[0]);
  for (const Step& step : c.steps) {
    recorder.Clear();
    param.SetValue(step.value);
    const double stored = owner.param_values[0];
    // NaN never equals itself, so a stored NaN is accepted when the step's value is also NaN.
    EXPECT_TRUE(stored == step.value || (std::isnan(stored) && std::isnan(step.value)));
    EXPECT_EQ(recorder.Messages(), step.warnings) << c.what << " at " << step.value;
    for (const Report& report : recorder.reports) {
      // Bound warnings carry level 2 and name SetValue as their origin.
      EXPECT_EQ(report.level, 2);
      EXPECT_EQ(report.function, "ZVQEQuantityClass :: SetValue");
    }
    EXPECT_EQ(param.GetLowerBoundExceeded(), step.lower_latched) << c.what;
    EXPECT_EQ(param.GetUpperBoundExceeded(), step.upper_latched) << c.what;
  }
}

// Traces of the cases: -1, -2 and -3 below [0, 1] warn only on -1, because the lower flag stays
// latched. Then 0.5 clears the flag, so the next -1 warns again. With bounds of -DBL_MAX and
// DBL_MAX, both extremes pass because the bounds are inclusive, but the infinities do not. NaN
// clears the lower flag and latches the upper one. Bounds of 1 and 0 put 0.5 both below and above,
// which gives two warnings, lower first.
INSTANTIATE_TEST_SUITE_P(
    Sequences, LatchTest,
    ::testing::Values(
        LatchCase{"at the bounds", 0, 1, {{0, {}, false, false}, {1, {}, false, false}}},
        LatchCase{"below three times, back, below again",
                  0,
                  1,
                  {{-1, {kBelow}, true, false},
                   {-2, {}, true, false},
                   {-3, {}, true, false},
                   {0.5, {}, false, false},
                   {-1, {kBelow}, true, false}}},
        LatchCase{
            "below then above", 0, 1, {{-1, {kBelow}, true, false}, {2, {kAbove}, false, true}}},
        LatchCase{"unbounded takes every finite value",
                  -DBL_MAX,
                  DBL_MAX,
                  {{DBL_MAX, {}, false, false},
                   {-DBL_MAX, {}, false, false},
                   {kInf, {kAbove}, false, true},
                   {-kInf, {kBelow}, true, false}}},
        LatchCase{"NaN clears the lower latch and raises the upper one",
                  0,
                  1,
                  {{-1, {kBelow}, true, false},
                   {kNaN, {kAbove}, false, true},
                   {kNaN, {}, false, true},
                   {0.5, {}, false, false}}},
        LatchCase{"crossed bounds warn twice in one call, lower first",
                  1,
                  0,
                  {{0.5, {kBelow, kAbove}, true, true}, {0.5, {}, true, true}}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// LinkValue writes the default into the slot and keeps the slot's former content as the previous
// value. SetValue likewise keeps the content it overwrites.
TEST(QuantityTest, PreviousValueIsTheSlotsFormerContent) {
  Recorder recorder;
  DAEModel owner("M");
  owner.set_no_param_values(2);
  ZVQEParamClass first("a", "", 3.0, 0, 10, "");
  ZVQEParamClass second("b", "", 4.0, 0, 10, "");
  first.LinkValue(&owner, 2, 0);
  EXPECT_EQ(owner.param_values[0], 3.0);
  EXPECT_EQ(first.GetPreviousValue(), 0.0);  // a fresh array is zeroed
  first.SetValue(5.0);
  // SetValue(5) overwrote the 3 that linking wrote, so 3 becomes the previous value.
  EXPECT_EQ(first.GetPreviousValue(), 3.0);
  // Linking to a slot another quantity initialised takes that quantity's value as previous.
  second.LinkValue(&owner, 2, 0);
  EXPECT_EQ(second.GetPreviousValue(), 5.0);
  EXPECT_EQ(owner.param_values[0], 4.0);
  // Relinking leaves the old slot's content and writes the default into the new slot.
  second.LinkValue(&owner, 2, 1);
  EXPECT_EQ(owner.param_values[0], 4.0);
  EXPECT_EQ(owner.param_values[1], 4.0);
  // Although SetValue(6) keeps 4 as the previous value, Reset then writes the default 4 back and
  // sets the previous value to that default, not to the 6 it overwrote.
  second.SetValue(6.0);
  second.Reset();
  EXPECT_EQ(owner.param_values[1], 4.0);
  EXPECT_EQ(second.GetPreviousValue(), 4.0);
  // set_value_link alone writes nothing and keeps the previous value.
  first.set_value_link(&owner.param_values[1]);
  EXPECT_EQ(owner.param_values[1], 4.0);
  EXPECT_EQ(first.GetPreviousValue(), 3.0);
  EXPECT_TRUE(recorder.reports.empty());
}

// Linking writes the default 5, which is above [0, 1], so the upper flag latches with one warning.
// Reset writes 5 again, and because the flag is still latched it adds no second warning.
TEST(QuantityTest, LatchedDefaultDoesNotWarnAgainAtReset) {
  Recorder recorder;
  DAEModel owner("M");
  owner.set_no_param_values(1);
  ZVQEParamClass param("p", "", 5.0, 0, 1, "");
  param.LinkValue(&owner, 2, 0);
  EXPECT_EQ(recorder.Messages(), std::vector<std::string>{kAbove});
  param.Reset();
  EXPECT_EQ(recorder.reports.size(), 1u);
}

// For an unlinked quantity, SetValue reports and leaves the previous value as it was. Reset also
// reports but still sets the previous value to the default.
TEST(QuantityTest, UnlinkedSetAndReset) {
  Recorder recorder;
  ZVQEParamClass param("p", "", 5.0, 0, 10, "");
  param.set_previous_value(1.0);
  param.SetValue(2.0);
  EXPECT_EQ(param.GetPreviousValue(), 1.0);
  param.Reset();
  EXPECT_EQ(param.GetPreviousValue(), 5.0);  // still set to the default
  EXPECT_EQ(recorder.Messages(), (std::vector<std::string>{"Quantity has not been linked.",
                                                           "Quantity has not been linked."}));
}

// Deleting the quantity leaves the owner's array alone, so the slot keeps the default that the
// link wrote.
TEST(QuantityTest, DeletingALinkedQuantityLeavesItsSlot) {
  DAEModel owner("M");
  owner.set_no_param_values(1);
  ZVQEParamClass* param = NewParam("p", 7.0);
  param->LinkValue(&owner, 2, 0);
  param->Delete(3);
  EXPECT_EQ(owner.param_values[0], 7.0);
}

}  // namespace
}  // namespace verdane::testing

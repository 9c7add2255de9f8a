// Reads runtime records as raw bytes, the way the host does with its own copy of the
// runtime, at the host's offsets (32-bit) or their naturally aligned counterparts.
#include <gtest/gtest.h>

#include "TestModels.h"
#include "support/RawRecords.h"

namespace verdane::testing {
namespace {

// Each At call names two offsets for one field: the host's 32-bit offset first, then its naturally
// aligned counterpart. Pointers take 4 bytes in the first layout and 8 in the second, which is why
// the two columns drift apart.
TEST(LayoutTest, ModelRecord) {
  DAEModel model("M");
  model.set_description("desc");
  model.set_class_name("DAEModel ");
  model.set_no_params(2);
  model.set_no_sub_models(1);
  model.set_no_param_values(3);
  model.set_no_alg_state_vars(4);
  model.set_no_alg_state_var_values(5);
  model.set_no_der_state_vars(6);
  model.set_no_der_state_var_values(7);

  // Offset 0 holds the method table pointer, so the first field after it is the model's type, 11
  // for a DAEModel.
  EXPECT_EQ(At<int>(&model, 4, 8), 11);
  EXPECT_EQ(At<char*>(&model, 8, 16), model.name);
  EXPECT_EQ(At<char*>(&model, 12, 24), model.description);
  EXPECT_EQ(At<char*>(&model, 20, 40), model.class_name);
  EXPECT_EQ(At<int>(&model, 24, 48), 2);
  EXPECT_EQ(At<int>(&model, 40, 64), 1);
  EXPECT_EQ(At<void*>(&model, 48, 72), model.params);
  EXPECT_EQ(At<void*>(&model, 64, 104), model.sub_models);
  EXPECT_EQ(At<int>(&model, 72, 120), 3);
  EXPECT_EQ(At<double*>(&model, 88, 136), model.param_values);
  EXPECT_EQ(At<int>(&model, 104, 168), 4);
  EXPECT_EQ(At<int>(&model, 112, 184), 5);
  // In the host layout the int at 112 and the pointer at 116 sit back to back; aligned, the int at
  // 184 ends at 188 and the pointer is padded up to 192.
  EXPECT_EQ(At<double*>(&model, 116, 192), model.alg_state_var_values);
  EXPECT_EQ(At<int>(&model, 120, 200), 6);
  EXPECT_EQ(At<int>(&model, 128, 216), 7);
  EXPECT_EQ(At<double*>(&model, 132, 224), model.der_state_var_values);
  EXPECT_EQ(At<double*>(&model, 136, 232), model.initial_values);
  EXPECT_EQ(At<double*>(&model, 140, 240), model.derivatives);
}

TEST(LayoutTest, QuantityRecord) {
  DAEModel owner("M");
  owner.set_no_der_state_var_values(1);
  ZVQEDerStateVarClass state("S", "g", 2.5, -1.0, 9.0, "state");
  state.set_group("Mass");
  state.set_hidden(true);
  state.LinkValue(&owner, 7, 0);
  state.LinkInitialValue(&owner, 0);
  state.LinkDerivative(&owner, 0);
  state.SetValue(10.0);  // latches the upper flag; previous value 2.5

  EXPECT_EQ(At<int>(&state, 4, 8), 7);
  EXPECT_EQ(At<char*>(&state, 20, 40), state.unit);
  EXPECT_EQ(At<double>(&state, 24, 48), -1.0);
  EXPECT_EQ(At<double>(&state, 32, 56), 9.0);
  EXPECT_EQ(At<double>(&state, 40, 64), 2.5);
  EXPECT_EQ(At<double>(&state, 48, 72), 2.5);
  EXPECT_EQ(At<double*>(&state, 56, 80), &owner.der_state_var_values[0]);
  // The three one-byte flags need no alignment and sit at consecutive offsets in both layouts;
  // only the middle one stays 0.
  EXPECT_EQ(At<unsigned char>(&state, 63, 91), 1);
  EXPECT_EQ(At<unsigned char>(&state, 64, 92), 0);
  EXPECT_EQ(At<unsigned char>(&state, 65, 93), 1);
  // After the last flag byte the pointer rounds up: 66 becomes 68 on the host, and 94 becomes 96
  // aligned.
  EXPECT_EQ(At<char*>(&state, 68, 96), state.display_unit);
  EXPECT_EQ(At<char*>(&state, 72, 104), state.group);
  EXPECT_EQ(At<double*>(&state, 120, 160), &owner.initial_values[0]);
  EXPECT_EQ(At<double*>(&state, 124, 168), &owner.derivatives[0]);
}

}  // namespace
}  // namespace verdane::testing

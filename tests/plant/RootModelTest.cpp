// The tree that create builds: the root, the plant and its 24 unit instances, and where the
// reports of the runtime go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlantTree.h"
#include "revision/Revision.h"

namespace verdane::testing {
namespace {

TEST(RootModelTest, RootAndPlant) {
  BuiltTree tree;
  ASSERT_NE(tree.root, nullptr);
  const ZVQERootModelClass& root = *tree.root;
  // The plant and every unit instance carry type 11, while the root carries 9.
  EXPECT_EQ(root.type, 9);
  ASSERT_NE(root.name, nullptr);  // empty, not null
  EXPECT_STREQ(root.name, "");
  EXPECT_STREQ(root.description, "Plant.");
  EXPECT_STREQ(root.class_name, "ZVQERootModelClass");
  EXPECT_EQ(root.parent, nullptr);
  EXPECT_EQ(root.no_sub_models, 1);
  // The root carries no quantities of its own, only the one sub-model.
  EXPECT_EQ(root.no_params + root.no_indep_vars + root.no_input_vars + root.no_output_vars, 0);
  EXPECT_EQ(root.no_param_values + root.no_indep_var_values + root.no_input_var_values +
                root.no_output_var_values,
            0);
  EXPECT_EQ(root.param_values, nullptr);

  ZVQEDAEModelClass& plant = tree.Plant();
  EXPECT_EQ(plant.type, 11);
  EXPECT_STREQ(plant.name, "Plant");
  // EXPECT_STREQ compares exactly, so the trailing spaces in the description and class name are
  // part of the contract.
  EXPECT_STREQ(plant.description, "  ");
  EXPECT_STREQ(plant.class_name, "PlantClass ");
  EXPECT_EQ(plant.parent, tree.root);
  // FullName joins names with dots, and the root's empty name leaves the leading dot.
  EXPECT_EQ(FullName(&plant), ".Plant");

  // The plant declares no state variables itself but holds the values of all its units. Derived
  // state values are 90 because five instances (ASU, ASU_4, ASU_6, Loop_2, Loop_5) declare 18
  // each. Parameter values are 1909: three tanks at 538, fifteen units at 18, and 17 + 3 + 3 + 1 +
  // 1. The earlier revision's extra ASU parameter makes 1910.
  struct {
    const char* what;
    int count;
    int expected;
  } const counts[] = {
      {"parameters", plant.no_params, 0},
      {"independent variables", plant.no_indep_vars, 1},
      {"inputs", plant.no_input_vars, 54},
      {"outputs", plant.no_output_vars, 90},
      {"sub-models", plant.no_sub_models, 24},
      {"algebraic state variables", plant.no_alg_state_vars, 0},
      {"derived state variables", plant.no_der_state_vars, 0},
      {"parameter values", plant.no_param_values, kEarlierRevision ? 1910 : 1909},
      {"independent variable values", plant.no_indep_var_values, 1},
      {"input values", plant.no_input_var_values, 54},
      {"output values", plant.no_output_var_values, 90},
      {"algebraic values", plant.no_alg_state_var_values, kEarlierRevision ? 1751 : 1752},
      {"derived state values", plant.no_der_state_var_values, 90},
  };
  for (const auto& c : counts) EXPECT_EQ(c.count, c.expected) << c.what;
  // Every value array on the plant must be allocated, even those whose unit counts are small.
  for (const double* values : {plant.param_values, plant.indep_var_values, plant.input_var_values,
                               plant.output_var_values, plant.alg_state_var_values,
                               plant.der_state_var_values, plant.initial_values, plant.derivatives})
    EXPECT_NE(values, nullptr);
  // No parameter objects hang on the plant, though it holds all 1909 parameter values.
  EXPECT_EQ(plant.params, nullptr);

  // Nothing in a normal create reports.
  EXPECT_TRUE(tree.recorder.reports.empty());
  // The parameters belong to the unit instances, though the plant holds their values.
  EXPECT_EQ(plant.GetParam(0), nullptr);
  // GetParam(0) makes the only report, so the empty-reports check above must run before it.
  EXPECT_EQ(tree.recorder.Messages(), std::vector<std::string>{"No parameters."});
}

TEST(RootModelTest, TwentyFourInstances) {
  struct Instance {
    const char* name;
    int params, inputs, outputs, ders, algs;
    const char* class_name;
  };
  // The earlier revision's ASU declares F_X_OUT as a parameter instead of an input.
  constexpr int kAsuParams = kEarlierRevision ? 539 : 538;
  constexpr int kAsuInputs = kEarlierRevision ? 19 : 20;
  // clang-format off
  const Instance instances[] = {
      {"ASU",             kAsuParams, kAsuInputs, 36, 18, 161, "PumpedVolumePhaseSeparationASU_cntrl0_cntrl0 "},
      {"Fc_waste",        18,         18,         18,  0,  19, "FtoC "},
      {"Sludge_disposal",  0,         18,          0,  0,   0, "WasteConcentration "},
      {"Fc_out",          18,         18,         18,  0,  19, "FtoC "},
      {"Control_1",       17,          5,          8,  0,   4, "Verdane "},
      {"CV_1",            18,         20,         54,  0,  19, "RelThreeSplitter_cntrl3_cntrl3 "},
      {"ASU_4",          538,         19,         36, 18, 161, "PumpedVolumeASU_cntrl1_cntrl1 "},
      {"CF_2",            18,         18,         18,  0,   0, "CtoF "},
      {"CF_3",            18,         18,         18,  0,   0, "CtoF "},
      {"CV_4",            18,         19,         36,  0,  22, "AbsTwoSplitter_cntrl5_cntrl5 "},
      {"CV_5",            18,         19,         36,  0,  22, "AbsTwoSplitter_cntrl6_cntrl6 "},
      {"ASU_6",          538,         19,         36, 18, 161, "PumpedVolumeASU_cntrl2_cntrl2 "},
      {"Well_3",          18,         54,         18,  0,  19, "ThreeCombiner "},
      {"CV_6",            18,         19,         36,  0,  22, "AbsTwoSplitter_cntrl7_cntrl7 "},
      {"FC_3",            18,         18,         18,  0,  19, "FtoC "},
      {"Control_2",        3,          2,          2,  0,   0, "VerdaneAc "},
      {"Loop_2",           1,         18,         18, 18,   0, "DifferentialLoopBreaker "},
      {"CF_4",            18,         18,         18,  0,   0, "CtoF "},
      {"CV_8",            18,         19,         36,  0,  22, "AbsTwoSplitter_cntrl8_cntrl8 "},
      {"Well_2",          18,         36,         18,  0,  19, "TwoCombiner "},
      {"CV_10",           18,         19,         36,  0,  22, "AbsTwoSplitter_cntrl4_cntrl4 "},
      {"Control_3",        3,          2,          2,  0,   0, kEarlierRevision ? "VerdaneVSR " : "VerdaneVST "},
      {"Loop_5",           1,         18,         18, 18,   0, "DifferentialLoopBreaker "},
      {"Well_4",          18,         36,         18,  0,  19, "TwoCombiner "},
  };
  // clang-format on
  BuiltTree tree;
  ASSERT_NE(tree.root, nullptr);
  ZVQEDAEModelClass& plant = tree.Plant();
  ASSERT_EQ(plant.no_sub_models, 24);
  // The sub-models are checked by position, so the table's order is the order create must build
  // them in.
  for (int i = 0; i < 24; ++i) {
    const Instance& expected = instances[i];
    SCOPED_TRACE(expected.name);
    auto* unit = static_cast<ZVQEDAEModelClass*>(plant.sub_models[i]);
    ASSERT_NE(unit, nullptr);
    EXPECT_STREQ(unit->name, expected.name);
    EXPECT_STREQ(unit->class_name, expected.class_name);
    EXPECT_EQ(unit->parent, &plant);
    EXPECT_EQ(FullName(unit), std::string(".Plant.") + expected.name);
    EXPECT_EQ(unit->type, 11);
    EXPECT_EQ(unit->no_params, expected.params);
    EXPECT_EQ(unit->no_indep_vars, 1);
    EXPECT_EQ(unit->no_input_vars, expected.inputs);
    EXPECT_EQ(unit->no_output_vars, expected.outputs);
    EXPECT_EQ(unit->no_der_state_vars, expected.ders);
    EXPECT_EQ(unit->no_alg_state_vars, expected.algs);
    EXPECT_EQ(unit->no_sub_models, 0);
    // The plant owns every value; the units own none.
    EXPECT_EQ(unit->param_values, nullptr);
    EXPECT_EQ(unit->alg_state_var_values, nullptr);
    EXPECT_EQ(unit->der_state_var_values, nullptr);
  }
}

// These have static storage so they can serve as template arguments of Collect. The assertions
// read from them which callback received each report.
std::vector<std::string> g_first, g_second;

// Create registers its callback before anything else; delete leaves it registered.
TEST(RootModelTest, ReportsReachTheLatestCallback) {
  ZVQERootModelClass* root = nullptr;
  // The second create registers its own callback. Since nothing reported in between, g_first must
  // stay empty.
  plant::CreateRootModel(root, &Collect<g_first>);
  plant::CreateRootModel(root, &Collect<g_second>);
  ASSERT_NE(root, nullptr);
  // This makes the "No parameters." report, sent while the second callback is registered.
  root->sub_models[0]->GetParam(0);
  plant::DeleteRootModel(root);
  // DeleteRootModel sets the caller's pointer back to null.
  EXPECT_EQ(root, nullptr);
  // A parameter built outside any tree has no linked value. Its SetValue reports after the delete,
  // showing that the callback stays registered.
  ZVQEParamClass unlinked("x", "", 0, 0, 1, "");
  unlinked.SetValue(0.5);
  // Unregistering keeps later tests' reports out of g_second.
  ZVQERegisterMessageCallback(nullptr);

  EXPECT_TRUE(g_first.empty());
  EXPECT_EQ(g_second,
            (std::vector<std::string>{"No parameters.", "Quantity has not been linked."}));
}

}  // namespace
}  // namespace verdane::testing

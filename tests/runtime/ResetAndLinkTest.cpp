// Reset of model trees and the linking of quantities to value slots.
#include <gtest/gtest.h>

#include <cstdlib>

#include "TestModels.h"
#include "support/Recorder.h"

namespace verdane::testing {
namespace {

// Reports and EvaluateAtReset calls in one log, to see their relative order.
void ZVQE_CALLBACK LogReport(int, const char* message, const char*, const char*, int,
                             char* full_name) {
  ResetLog().push_back(std::string(full_name) + ": " + message);
  std::free(full_name);
}

class ResetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLog().clear();
    ZVQERegisterMessageCallback(&LogReport);
  }
  void TearDown() override { ZVQERegisterMessageCallback(nullptr); }
};

// A model with one unlinked quantity of the given kind, whose reset reports its name.
template <class M>
M* WithUnlinkedParam(M* model, const char* param_name) {
  model->set_no_params(1);
  model->set_param(0, NewParam(param_name));
  return model;
}

TEST_F(ResetTest, EmptyModelEvaluatesOnce) {
  DAEModel model("M");
  model.Reset();
  EXPECT_EQ(ResetLog(), std::vector<std::string>{"EvaluateAtReset M"});
}

TEST_F(ResetTest, TreeOrder) {
  DAEModel root("root");
  WithUnlinkedParam(&root, "p");
  root.set_no_alg_state_vars(1);
  root.set_alg_state_var(0, new ZVQEAlgStateVarClass("alg", "", 0, 0, 1, ""));
  root.set_no_der_state_vars(1);
  root.set_der_state_var(0, new ZVQEDerStateVarClass("der", "", 0, 0, 1, ""));

  DAEModel* a = WithUnlinkedParam(new DAEModel("A"), "a");
  a->set_no_sub_models(1);
  a->set_sub_model(0, new DAEModel("A1"));
  DAEModel* empty_reset = WithUnlinkedParam(new DAEModel("E"), "e");
  empty_reset->set_type(12);
  DAEModel* bad = WithUnlinkedParam(new DAEModel("B"), "b");
  bad->set_type(8);
  PlainModel* plain = WithUnlinkedParam(new PlainModel("C"), "c");
  plain->set_no_sub_models(1);
  plain->set_sub_model(0, new DAEModel("C1"));
  AlgModel* alg = new AlgModel("D");

  root.set_no_sub_models(6);
  root.set_sub_model(0, a);
  root.set_sub_model(1, empty_reset);
  root.set_sub_model(2, bad);
  root.set_sub_model(3, plain);
  root.set_sub_model(4, alg);  // slot 5 stays empty

  root.Reset();
  EXPECT_EQ(ResetLog(), (std::vector<std::string>{
                            "root.p: Quantity has not been linked.",
                            "root.A.a: Quantity has not been linked.",
                            "EvaluateAtReset A1",
                            "EvaluateAtReset A",
                            "root: Invalid model type.",
                            "root.C.c: Quantity has not been linked.",
                            "EvaluateAtReset C1",
                            "EvaluateAtReset D",
                            "root.alg: Quantity has not been linked.",
                            "root.der: Initial value has not been linked.",
                            "root.der: Quantity has not been linked.",
                            "EvaluateAtReset root",
                        }));

  // A second reset reports the bad type again: one report per reset.
  ResetLog().clear();
  root.Reset();
  EXPECT_EQ(std::count(ResetLog().begin(), ResetLog().end(), "root: Invalid model type."), 1);
}

TEST_F(ResetTest, AlgebraicModelEvaluatesAfterItsAlgebraicStates) {
  AlgModel model("M");
  model.set_no_alg_state_vars(1);
  model.set_alg_state_var(0, new ZVQEAlgStateVarClass("alg", "", 0, 0, 1, ""));
  model.Reset();
  EXPECT_EQ(ResetLog(), (std::vector<std::string>{"M.alg: Quantity has not been linked.",
                                                  "EvaluateAtReset M"}));
}

// A model with two quantities of every kind, linked by LinkValues to arrays of `size`.
class LinkFixture : public ::testing::Test {
 protected:
  explicit LinkFixture() : model("M") {
    model.set_no_params(2);
    model.set_no_indep_vars(2);
    model.set_no_input_vars(2);
    model.set_no_output_vars(2);
    model.set_no_alg_state_vars(2);
    model.set_no_der_state_vars(2);
    for (int i = 0; i < 2; ++i) {
      const double d = 10 * (i + 1);
      model.set_param(i, new ZVQEParamClass("p", "", d + 1, 0, 100, ""));
      model.set_indep_var(i, new ZVQEIndepVarClass("t", "", d + 2, 0, 100, ""));
      model.set_input_var(i, new ZVQEInputVarClass("in", "", d + 3, 0, 100, ""));
      model.set_output_var(i, new ZVQEOutputVarClass("out", "", d + 4, 0, 100, ""));
      model.set_alg_state_var(i, new ZVQEAlgStateVarClass("alg", "", d + 5, 0, 100, ""));
      model.set_der_state_var(i, new ZVQEDerStateVarClass("der", "", d + 6, 0, 100, ""));
    }
  }
  void Size(int n) {
    model.set_no_param_values(n);
    model.set_no_indep_var_values(n);
    model.set_no_input_var_values(n);
    model.set_no_output_var_values(n);
    model.set_no_alg_state_var_values(n);
    model.set_no_der_state_var_values(n);
  }
  Recorder recorder;
  DAEModel model;
};

TEST_F(LinkFixture, LinksEachQuantityToItsOwnIndex) {
  Size(2);
  model.LinkValues();
  EXPECT_TRUE(recorder.reports.empty());
  for (int i = 0; i < 2; ++i) {
    const double d = 10 * (i + 1);
    EXPECT_EQ(model.GetParam(i)->value_link, &model.param_values[i]);
    EXPECT_EQ(model.param_values[i], d + 1);
    EXPECT_EQ(model.indep_var_values[i], d + 2);
    EXPECT_EQ(model.input_var_values[i], d + 3);
    EXPECT_EQ(model.output_var_values[i], d + 4);
    EXPECT_EQ(model.alg_state_var_values[i], d + 5);
    EXPECT_EQ(model.der_state_var_values[i], d + 6);
    // Initial value and derivative start at 0; the reset brings the default.
    EXPECT_EQ(model.initial_values[i], 0.0);
    EXPECT_EQ(model.derivatives[i], 0.0);
  }
  model.der_state_var_values[0] = 99;
  model.derivatives[0] = 5;
  model.Reset();
  EXPECT_EQ(model.der_state_var_values[0], 16);
  EXPECT_EQ(model.initial_values[0], 16);
  EXPECT_EQ(model.derivatives[0], 0.0);
  EXPECT_EQ(model.GetDerStateVar(0)->GetPreviousValue(), 16);
  EXPECT_TRUE(recorder.reports.empty());
}

TEST_F(LinkFixture, ArraysOneSlotShortLeaveTheLastQuantityUnlinked) {
  Size(1);
  model.LinkValues();
  EXPECT_EQ(recorder.Messages(), (std::vector<std::string>{
                                     "Invalid parameter value index.",
                                     "Invalid independent variable value index.",
                                     "Invalid input variable value index.",
                                     "Invalid output variable value index.",
                                     "Invalid algebraic state variable value index.",
                                     "Invalid derived state variable value index.",
                                     "Invalid initial value index.",
                                     "Invalid derivative index.",
                                 }));
  EXPECT_EQ(model.GetParam(1)->value_link, nullptr);
  recorder.Clear();
  model.Reset();
  EXPECT_EQ(recorder.Messages(), (std::vector<std::string>{
                                     "Quantity has not been linked.",
                                     "Quantity has not been linked.",
                                     "Quantity has not been linked.",
                                     "Quantity has not been linked.",
                                     "Quantity has not been linked.",
                                     "Initial value has not been linked.",
                                     "Quantity has not been linked.",
                                 }));
  EXPECT_EQ(recorder.reports[0].full_name, "M.p");
}

TEST_F(LinkFixture, MissingArraysLinkNothingWithoutReport) {
  Size(2);
  model.LinkValues();
  recorder.Clear();
  ZVQEDerStateVarClass* state = model.GetDerStateVar(0);
  double* initial = state->initial_value_link;
  // An owner whose arrays were left missing by a failed allocation but whose count says 2.
  DAEModel other("O");
  other.no_der_state_var_values = 2;
  state->LinkInitialValue(&other, 0);
  state->LinkDerivative(&other, 0);
  EXPECT_EQ(state->initial_value_link, initial);
  other.no_param_values = 2;
  ZVQEParamClass* param = model.GetParam(0);
  param->LinkValue(&other, 2, 0);
  EXPECT_EQ(param->value_link, &model.param_values[0]);
  EXPECT_TRUE(recorder.reports.empty());
}

TEST_F(LinkFixture, LinkFailures) {
  Size(2);
  ZVQEParamClass* param = model.GetParam(0);
  PlainModel plain("P");
  AlgModel alg("A");
  alg.set_no_alg_state_var_values(1);
  struct Case {
    ZVQEModelClass* owner;
    int kind;
    int index;
    const char* message;
  };
  for (const Case& c :
       {Case{&model, 1, 0, "Invalid object type"}, Case{&model, 8, 0, "Invalid object type"},
        Case{&model, -1, 0, "Invalid object type"}, Case{&plain, 6, 0, "Invalid model type."},
        Case{&alg, 7, 0, "Invalid model type."},
        Case{&model, 2, 2, "Invalid parameter value index."},
        Case{&model, 2, -1, "Invalid parameter value index."},
        Case{&model, 7, 2, "Invalid derived state variable value index."}}) {
    recorder.Clear();
    param->LinkValue(c.owner, c.kind, c.index);
    EXPECT_EQ(recorder.Messages(), std::vector<std::string>{c.message}) << c.kind << " " << c.index;
    EXPECT_EQ(recorder.reports[0].function, "ZVQEQuantityClass :: LinkValue");
    EXPECT_EQ(param->value_link, nullptr);
  }
  // An algebraic model accepts kind 6; the value kind, not the quantity's kind, picks the array.
  recorder.Clear();
  param->LinkValue(&alg, 6, 0);
  EXPECT_EQ(param->value_link, &alg.alg_state_var_values[0]);
  EXPECT_TRUE(recorder.reports.empty());
}

TEST_F(LinkFixture, SharedSlotTakesTheLastWrite) {
  Size(2);
  ZVQEIndepVarClass* first = model.GetIndepVar(0);
  ZVQEIndepVarClass* second = model.GetIndepVar(1);
  first->LinkValue(&model, 3, 0);
  second->LinkValue(&model, 3, 0);
  EXPECT_EQ(model.indep_var_values[0], 22);
  EXPECT_EQ(second->GetPreviousValue(), 12);
  first->Reset();
  EXPECT_EQ(model.indep_var_values[0], 12);
}

TEST_F(LinkFixture, DerivedStateResetWithoutLinks) {
  ZVQEDerStateVarClass state("M", "g", 3.0, 0, 10, "");
  Size(1);
  state.LinkValue(&model, 7, 0);
  state.LinkDerivative(&model, 0);
  model.derivatives[0] = 4;
  recorder.Clear();
  state.Reset();  // no initial-value link: reported, but the rest still happens
  EXPECT_EQ(recorder.Messages(), std::vector<std::string>{"Initial value has not been linked."});
  EXPECT_EQ(model.derivatives[0], 0.0);
  EXPECT_EQ(model.der_state_var_values[0], 3.0);
  // Without a derivative link the derivative is simply not written.
  ZVQEDerStateVarClass loose("L", "g", 0, 0, 10, "");
  loose.SetDerivative(1.0);
}

}  // namespace
}  // namespace verdane::testing

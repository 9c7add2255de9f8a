// Reset of model trees and the linking of quantities to value slots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TestModels.h"
#include "support/Recorder.h"

namespace verdane::testing {
namespace {

// Reports and EvaluateAtReset calls in one log, to see their relative order.
void ZVQE_CALLBACK LogReport(int, const char* message, const char*, const char*, int,
                             char* full_name) {
  // Reports and EvaluateAtReset calls both go to ResetLog, so one vector shows how they
  // interleave. Report entries have the form "full name: message".
  ResetLog().push_back(std::string(full_name) + ": " + message);
  // The callback frees full_name after copying it, so it owns that buffer on each call.
  std::free(full_name);
}

// SetUp clears the shared log and routes reports to LogReport. TearDown unregisters the callback
// so it does not outlive the fixture.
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
  // The parameter gets no value link, so resetting the model reports "Quantity has not been
  // linked." under its full name. That marks where in the order the model's parameters are reset.
  model->set_no_params(1);
  model->set_param(0, NewParam(param_name));
  return model;
}

// With no quantities and no sub models, Reset still calls EvaluateAtReset exactly once.
TEST_F(ResetTest, EmptyModelEvaluatesOnce) {
  DAEModel model("M");
  model.Reset();
  EXPECT_EQ(ResetLog(), std::vector<std::string>{"EvaluateAtReset M"});
}

// The expected log shows the order. Root resets its own parameters first, then each sub model in
// slot order, depth first, each ending with its own EvaluateAtReset after its children. Then come
// root's algebraic and derived states, and root's EvaluateAtReset last. PlainModel C resets its
// parameter and sub model but logs neither EvaluateAtReset nor ModelHook. The empty slot 5 is
// skipped without a report.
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
  // With type 12, this model leaves no entry at all in the log: neither its parameter's report nor
  // an EvaluateAtReset.
  empty_reset->set_type(12);
  DAEModel* bad = WithUnlinkedParam(new DAEModel("B"), "b");
  // With type 8, the parent reports "Invalid model type." under its own name, root, and nothing of
  // B itself is logged.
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
  // A derived state reports its missing initial-value link before its missing value link.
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
  // A count of exactly 1 shows the invalid-type report is neither latched across resets nor
  // doubled within one reset.
  EXPECT_EQ(std::count(ResetLog().begin(), ResetLog().end(), "root: Invalid model type."), 1);
}

// In an algebraic model, the algebraic state is reset before EvaluateAtReset runs.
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
  // Each default is 10(i+1)+k, with k from 1 to 6 by kind. Quantity 0 of the six kinds gets 11 to
  // 16 and quantity 1 gets 21 to 26, so every slot's value identifies its quantity. Bounds of [0,
  // 100] keep all of them in range.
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
  // Sizes all six value arrays to n. The initial values and derivatives are then read with the
  // derived-state count, as Slots does.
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

// LinkValues links quantity i of each kind to slot i and writes its default there. Derived states
// also get slot i of initial_values and derivatives, which stay at 0.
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
  // Resetting derived state 0 writes its default 16 over the 99 in its value slot and into its
  // initial value. It also zeroes the derivative and sets the previous value to 16.
  model.Reset();
  EXPECT_EQ(model.der_state_var_values[0], 16);
  EXPECT_EQ(model.initial_values[0], 16);
  EXPECT_EQ(model.derivatives[0], 0.0);
  EXPECT_EQ(model.GetDerStateVar(0)->GetPreviousValue(), 16);
  EXPECT_TRUE(recorder.reports.empty());
}

// With one slot per array, quantity 1 of each kind gets an index report. Derived state 1 gets two
// more, for its initial value and derivative, which makes eight in all; quantity 0 of each kind
// stays linked.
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
  // Reset then reports each unlinked quantity once, except derived state 1, which reports twice
  // with the initial value first. Its missing derivative link adds nothing. The first report is
  // for M.p, so parameters are reset first.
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

// Counts of 2 with null arrays make every link attempt fail without a report, and the links made
// by LinkValues survive.
TEST_F(LinkFixture, MissingArraysLinkNothingWithoutReport) {
  Size(2);
  model.LinkValues();
  recorder.Clear();
  ZVQEDerStateVarClass* state = model.GetDerStateVar(0);
  double* initial = state->initial_value_link;
  // An owner whose arrays were left missing by a failed allocation but whose count says 2.
  DAEModel other("O");
  // Writing the count field directly allocates nothing. In the other tests the set_no_... setters
  // are what provide zeroed arrays.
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

// Kinds outside the value kinds, and kinds the owner's model type lacks, fail with their own
// messages. An index outside [0, count) fails with that array's index message. Each case reports
// from LinkValue and leaves param unlinked, since Size alone linked nothing.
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
  // param is a parameter, yet kind 6 gives it a slot in the algebraic-state array.
  param->LinkValue(&alg, 6, 0);
  EXPECT_EQ(param->value_link, &alg.alg_state_var_values[0]);
  EXPECT_TRUE(recorder.reports.empty());
}

// Every value a link could write, in the fixture's model and in `others`.
std::vector<double> Slots(const DAEModel& model,
                          const std::vector<const ZVQEDAEModelClass*>& others) {
  // Null arrays are skipped, so owners with a count but no array add nothing. The model's
  // parameters are appended after the others.
  std::vector<double> values;
  auto add = [&values](const double* array, int count) {
    for (int i = 0; array != nullptr && i < count; ++i) values.push_back(array[i]);
  };
  for (const ZVQEDAEModelClass* m : others) {
    add(m->param_values, m->no_param_values);
    add(m->indep_var_values, m->no_indep_var_values);
    add(m->input_var_values, m->no_input_var_values);
    add(m->output_var_values, m->no_output_var_values);
    add(m->alg_state_var_values, m->no_alg_state_var_values);
    add(m->der_state_var_values, m->no_der_state_var_values);
    // There is one initial value and one derivative per derived state, so both use that count.
    add(m->initial_values, m->no_der_state_var_values);
    add(m->derivatives, m->no_der_state_var_values);
  }
  add(model.param_values, model.no_param_values);
  return values;
}

// A linked quantity whose relink fails keeps its link, and nothing changes: no slot of either
// owner, not its previous value, not its bound flags. The same holds for a state's links to
// its initial value and derivative.
TEST_F(LinkFixture, FailedRelinkKeepsTheEarlierLinkAndWritesNothing) {
  Size(2);
  model.LinkValues();
  ZVQEParamClass* param = model.GetParam(0);
  param->SetValue(150);  // above its bound: the flag latches, 11 becomes the previous value
  ASSERT_TRUE(param->GetUpperBoundExceeded());
  DAEModel alg("A");  // two algebraic values only
  alg.set_no_alg_state_var_values(2);
  DAEModel missing("O");  // counts that say 2, arrays left missing by a failed allocation
  missing.no_param_values = 2;
  missing.no_der_state_var_values = 2;
  PlainModel plain("P");
  const std::vector<const ZVQEDAEModelClass*> owners = {&model, &alg, &missing};
  recorder.Clear();

  const struct {
    ZVQEModelClass* owner;
    int kind;
    int index;
    const char* message;  // null: a missing array fails without a report
  } kRelinks[] = {
      {&model, 1, 0, "Invalid object type"},
      {&model, 8, 1, "Invalid object type"},
      {&plain, 6, 0, "Invalid model type."},
      {&model, 2, 2, "Invalid parameter value index."},
      {&model, 2, -1, "Invalid parameter value index."},
      {&alg, 6, 2, "Invalid algebraic state variable value index."},
      {&alg, 7, 0, "Invalid derived state variable value index."},
      {&missing, 2, 1, nullptr},
  };
  // A single snapshot is taken before all relinks. Since every step is compared against it, a
  // write by any relink also shows up in every later step.
  const std::vector<double> before = Slots(model, owners);
  for (const auto& relink : kRelinks) {
    SCOPED_TRACE(std::to_string(relink.kind) + " " + std::to_string(relink.index));
    recorder.Clear();
    param->LinkValue(relink.owner, relink.kind, relink.index);
    EXPECT_EQ(recorder.Messages(), relink.message != nullptr
                                       ? std::vector<std::string>{relink.message}
                                       : std::vector<std::string>{});
    // The link still points at the slot that LinkValues gave it.
    EXPECT_EQ(param->value_link, &model.param_values[0]);
    EXPECT_EQ(Slots(model, owners), before);
    // The 11 that LinkValues wrote became the previous value when SetValue(150) overwrote it.
    EXPECT_EQ(param->GetPreviousValue(), 11);
    EXPECT_TRUE(param->GetUpperBoundExceeded());
    EXPECT_FALSE(param->GetLowerBoundExceeded());
  }

  ZVQEDerStateVarClass* state = model.GetDerStateVar(0);
  // Nonzero values make it visible if a failed relink zeroes a slot.
  model.initial_values[0] = 7;
  model.derivatives[0] = 8;
  const std::vector<double> state_before = Slots(model, owners);
  const struct {
    ZVQEDAEModelClass* owner;
    int index;
    std::vector<std::string> messages;
  } kStateRelinks[] = {
      {&model, 2, {"Invalid initial value index.", "Invalid derivative index."}},
      {&alg, -1, {"Invalid initial value index.", "Invalid derivative index."}},
      {&missing, 1, {}},
  };
  // Index 2 exceeds the model's count of 2, and -1 is below any count, so both initial value and
  // derivative report, initial value first. The missing arrays fail silently.
  for (const auto& relink : kStateRelinks) {
    SCOPED_TRACE(relink.index);
    recorder.Clear();
    state->LinkInitialValue(relink.owner, relink.index);
    state->LinkDerivative(relink.owner, relink.index);
    EXPECT_EQ(recorder.Messages(), relink.messages);
    EXPECT_EQ(state->initial_value_link, &model.initial_values[0]);
    EXPECT_EQ(state->derivative_link, &model.derivatives[0]);
    EXPECT_EQ(Slots(model, owners), state_before);
  }
}

// first writes 12 into slot 0. second finds 12 there as its previous value and writes 22. first's
// Reset then writes its default 12 back, so the slot holds whatever was written last.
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

// The state is linked to its value and derivative only, not to an initial value.
TEST_F(LinkFixture, DerivedStateResetWithoutLinks) {
  ZVQEDerStateVarClass state("M", "g", 3.0, 0, 10, "");
  Size(1);
  state.LinkValue(&model, 7, 0);
  state.LinkDerivative(&model, 0);
  model.derivatives[0] = 4;
  recorder.Clear();
  state.Reset();  // no initial-value link: reported, but the rest still happens
  EXPECT_EQ(recorder.Messages(), std::vector<std::string>{"Initial value has not been linked."});
  // The derivative is zeroed even though the initial-value link is missing.
  EXPECT_EQ(model.derivatives[0], 0.0);
  EXPECT_EQ(model.der_state_var_values[0], 3.0);
  // Without a derivative link the derivative is simply not written.
  ZVQEDerStateVarClass loose("L", "g", 0, 0, 10, "");
  // Without a link, this call has nothing to write.
  loose.SetDerivative(1.0);
}

}  // namespace
}  // namespace verdane::testing

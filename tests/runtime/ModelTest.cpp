// Model lists: counts, stores, lookups, value arrays and the order of destruction.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

#include "TestModels.h"
#include "support/Recorder.h"

namespace verdane::testing {
namespace {

// A default model starts with every count at zero and its lists and value arrays null. The types
// checked here are 9 for PlainModel, 10 for AlgModel and 11 for DAEModel.
TEST(ModelTest, NewModelIsEmpty) {
  DAEModel model;
  EXPECT_EQ(model.GetType(), 11);
  EXPECT_EQ(model.class_name, nullptr);
  for (int count :
       {model.no_params, model.no_indep_vars, model.no_input_vars, model.no_output_vars,
        model.no_sub_models, model.no_solve_sets, model.no_param_values, model.no_indep_var_values,
        model.no_input_var_values, model.no_output_var_values, model.no_alg_state_vars,
        model.no_alg_state_var_values, model.no_der_state_vars, model.no_der_state_var_values})
    EXPECT_EQ(count, 0);
  EXPECT_EQ(model.params, nullptr);
  EXPECT_EQ(model.sub_models, nullptr);
  EXPECT_EQ(model.param_values, nullptr);
  EXPECT_EQ(model.alg_state_vars, nullptr);
  EXPECT_EQ(model.der_state_var_values, nullptr);
  EXPECT_EQ(model.initial_values, nullptr);
  EXPECT_EQ(model.derivatives, nullptr);
  EXPECT_EQ(PlainModel().GetType(), 9);
  EXPECT_EQ(AlgModel().GetType(), 10);
}

TEST(ModelTest, CountsMakeEmptySlotsAndMissingArraysDifferFromEmptyOnes) {
  Recorder recorder;
  DAEModel model("M");
  // A count of 0 still makes an array, so GetParam(0) reports an invalid index here. After the
  // failed count of -1 below, the array is null and the same call reports that there are no
  // parameters.
  model.set_no_params(0);
  ASSERT_NE(model.params, nullptr);  // present but empty
  EXPECT_EQ(model.GetParam(0), nullptr);
  model.set_no_params(3);
  EXPECT_EQ(model.GetParam(1), nullptr);  // an empty slot: no report
  EXPECT_EQ(model.GetParam(-1), nullptr);
  EXPECT_EQ(model.GetParam(3), nullptr);
  // The count is stored as -1 even though the array could not be made, so no_params and params
  // disagree from here on.
  model.set_no_params(-1);  // a negative count cannot be allocated
  EXPECT_EQ(model.params, nullptr);
  EXPECT_EQ(model.no_params, -1);
  EXPECT_EQ(model.GetParam(0), nullptr);
  EXPECT_EQ(recorder.Messages(),
            (std::vector<std::string>{"Invalid parameter index.", "Invalid parameter index.",
                                      "Invalid parameter index.",
                                      "Cannot allocate space for parameters.", "No parameters."}));
}

TEST(ModelTest, StoringTakesOwnershipAndReplacesTheHeldObject) {
  Recorder recorder;
  DAEModel model("M");
  model.set_no_params(3);
  ZVQEParamClass* first = NewParam("p1");
  model.set_param(0, first);
  EXPECT_EQ(first->parent, &model);
  ZVQEParamClass* second = NewParam("p2");
  model.set_param(0, second);  // deletes p1 (the sanitizers check it is freed once)
  EXPECT_EQ(model.GetParam(0), second);
  EXPECT_EQ(second->parent, &model);

  // Storing the held object again keeps it.
  model.set_param(0, second);
  EXPECT_EQ(model.GetParam(0), second);
  EXPECT_STREQ(model.GetParam(0)->name, "p2");

  // A null object empties the slot.
  model.set_param(0, nullptr);
  EXPECT_EQ(model.GetParam(0), nullptr);

  // A rejected store leaves the object with the caller.
  ZVQEParamClass* rejected = NewParam("p3");
  model.set_param(3, rejected);
  EXPECT_EQ(rejected->parent, nullptr);
  // Since the model refused it, the caller deletes it itself; flags 3 destroy the object and
  // release its storage.
  rejected->Delete(3);
  EXPECT_EQ(recorder.Messages(), std::vector<std::string>{"Invalid parameter index."});

  // Resizing deletes what the list held.
  model.set_param(1, NewParam("p4"));
  // Setting the count again deletes p4 and leaves all five new slots empty, even though slot 1 is
  // inside both counts.
  model.set_no_params(5);
  EXPECT_EQ(model.no_params, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(model.GetParam(i), nullptr);
}

// An object of any runtime class that notes its name in the log when it is destroyed.
template <class Base>
class Traced final : public Base {
 public:
  // Arguments are copied and forwarded as they are, so the same wrapper fits both the one-name
  // model constructor and the six-argument quantity one.
  template <class... Args>
  explicit Traced(Args... args) : Base(args...) {}
  ~Traced() { ResetLog().push_back(this->name); }
  void Delete(unsigned flags) override { ZVQEDestroy(this, flags); }
};

// One list of a model, as the test drives it.
struct ListOfModel {
  const char* name;
  void (*resize)(DAEModel&, int);
  void (*store)(DAEModel&, int, const char*);
  ZVQEObjectClass** (*slots)(DAEModel&);
};

// The setter and the array member come in as template arguments, so the lambdas capture nothing
// and convert to the plain function pointers that ListOfModel holds.
template <class Object, class Owner, void (Owner::*kResize)(int),
          void (Owner::*kStore)(int, Object*), Object** Owner::*kSlots>
ListOfModel ListOf(const char* name) {
  // The slots lambda views the typed array as base-class pointers, only to test it and its entries
  // against null.
  return {name, [](DAEModel& m, int n) { (m.*kResize)(n); },
          [](DAEModel& m, int i, const char* object) {
            // The branch not taken is never instantiated, which keeps the quantity constructor
            // call from being compiled for the model type and the other way round.
            if constexpr (std::is_same_v<Object, ZVQEModelClass>)
              (m.*kStore)(i, new Traced<DAEModel>(object));
            else
              (m.*kStore)(i, new Traced<Object>(object, "g", 0.0, 0.0, 1.0, ""));
          },
          [](DAEModel& m) { return reinterpret_cast<ZVQEObjectClass**>(m.*kSlots); }};
}

// A count setter discards the whole list: every object held below the old count is deleted,
// also those the new count still covers, and also when the new array cannot be made.
TEST(ModelTest, ShrinkingACountDeletesWhatTheOldCountHeld) {
  using M = ZVQEModelClass;
  using A = ZVQEAlgModelClass;
  using D = ZVQEDAEModelClass;
  // clang-format off
  const ListOfModel kLists[] = {
      ListOf<ZVQEParamClass,       M, &M::set_no_params,         &M::set_param,         &M::params>("params"),
      ListOf<ZVQEIndepVarClass,    M, &M::set_no_indep_vars,     &M::set_indep_var,     &M::indep_vars>("indep_vars"),
      ListOf<ZVQEInputVarClass,    M, &M::set_no_input_vars,     &M::set_input_var,     &M::input_vars>("input_vars"),
      ListOf<ZVQEOutputVarClass,   M, &M::set_no_output_vars,    &M::set_output_var,    &M::output_vars>("output_vars"),
      ListOf<ZVQEAlgStateVarClass, A, &A::set_no_alg_state_vars, &A::set_alg_state_var, &A::alg_state_vars>("alg_state_vars"),
      ListOf<ZVQEDerStateVarClass, D, &D::set_no_der_state_vars, &D::set_der_state_var, &D::der_state_vars>("der_state_vars"),
      ListOf<ZVQEModelClass,       M, &M::set_no_sub_models,     &M::set_sub_model,     &M::sub_models>("sub_models"),
  };
  // clang-format on
  Recorder recorder;
  // Each of the seven lists is filled and then shrunk to 2, which still covers a and b; to 0,
  // which keeps an empty array; and to -1, which can make none.
  for (const auto& list : kLists) {
    for (int shrunk : {2, 0, -1}) {
      SCOPED_TRACE(std::string(list.name) + " shrunk to " + std::to_string(shrunk));
      DAEModel model("M");
      // Four slots with slot 2 left empty, so exactly three objects are expected in the log.
      list.resize(model, 4);
      list.store(model, 0, "a");
      list.store(model, 1, "b");
      list.store(model, 3, "d");  // beyond the new count
      // The log is shared by every test, so it is cleared to count only what the resize deletes.
      ResetLog().clear();
      list.resize(model, shrunk);
      // Deletion runs in slot order and skips the empty slot 2.
      EXPECT_EQ(ResetLog(), (std::vector<std::string>{"a", "b", "d"}));
      ZVQEObjectClass** slots = list.slots(model);
      // Only the negative count leaves no array; for 0 the loop below checks nothing.
      ASSERT_EQ(slots == nullptr, shrunk < 0);
      for (int i = 0; i < shrunk; ++i) EXPECT_EQ(slots[i], nullptr);
    }
  }
}

// The child holds a grandchild and a parameter; setting the parent's count deletes the child and,
// with it, everything the child owns.
TEST(ModelTest, SubModelsAreDeletedWithTheirSubtrees) {
  DAEModel model("M");
  model.set_no_sub_models(1);
  DAEModel* child = new DAEModel("child");
  child->set_no_sub_models(1);
  child->set_sub_model(0, new DAEModel("grandchild"));
  child->set_no_params(1);
  child->set_param(0, NewParam("p"));
  model.set_sub_model(0, child);
  EXPECT_EQ(child->parent, &model);
  model.set_no_sub_models(1);  // the sanitizers check the whole subtree is freed
  EXPECT_EQ(model.GetSubModel(0), nullptr);
}

TEST(ModelTest, ValueArrays) {
  Recorder recorder;
  DAEModel model("M");
  model.set_no_param_values(4);
  EXPECT_EQ(model.get_no_param_values(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(model.param_values[i], 0.0);
  model.param_values[1] = 7.0;
  // Shrinking makes a new zeroed array rather than keeping a prefix: the 7.0 stored at index 1
  // reads 0.0 afterwards.
  model.set_no_param_values(2);
  EXPECT_EQ(model.get_no_param_values(), 2);
  EXPECT_EQ(model.param_values[1], 0.0);

  // The derived state value count also sizes initial_values and derivatives, all three
  // zero-filled.
  model.set_no_der_state_var_values(90);
  EXPECT_EQ(model.get_no_der_state_var_values(), 90);
  for (int i = 0; i < 90; ++i) {
    EXPECT_EQ(model.der_state_var_values[i], 0.0);
    EXPECT_EQ(model.initial_values[i], 0.0);
    EXPECT_EQ(model.derivatives[i], 0.0);
  }
  model.set_no_alg_state_var_values(0);
  EXPECT_NE(model.alg_state_var_values, nullptr);
  EXPECT_EQ(model.get_no_alg_state_var_values(), 0);

  // A count of -1 fails all three allocations, reported in the order values, initial values,
  // derivatives, and the count keeps -1.
  model.set_no_der_state_var_values(-1);
  EXPECT_EQ(model.der_state_var_values, nullptr);
  EXPECT_EQ(model.initial_values, nullptr);
  EXPECT_EQ(model.derivatives, nullptr);
  EXPECT_EQ(model.no_der_state_var_values, -1);
  EXPECT_EQ(recorder.Messages(),
            (std::vector<std::string>{"Cannot allocate space for derived state variable values.",
                                      "Cannot allocate space for initial values.",
                                      "Cannot allocate space for derivatives."}));
}

TEST(ModelTest, ClassName) {
  DAEModel model;
  model.set_class_name("First ");
  model.set_class_name("Second ");
  EXPECT_STREQ(model.class_name, "Second ");
  // Passing the model's own class name keeps it, as the object's own text setters do.
  model.set_class_name(model.class_name);
  EXPECT_STREQ(model.class_name, "Second ");
  model.set_class_name(nullptr);
  EXPECT_EQ(model.class_name, nullptr);
}

// Objects that note their destruction, to see the order in which a model deletes.
template <class Base>
class Logged : public Base {
 public:
  // Unlike Traced, the name is a required first parameter and the class can be derived from.
  template <class... Args>
  explicit Logged(const char* name, Args... args) : Base(name, args...) {}
  ~Logged() { ResetLog().push_back(this->name); }
  void Delete(unsigned flags) override { ZVQEDestroy(this, flags); }
};

// Fills the five remaining constructor arguments the same way for every quantity type.
template <class Q>
Q* NewLogged(const char* name) {
  return new Logged<Q>(name, "", 0.0, 0.0, 1.0, "");
}

// A solve set built by hand, with two 8-byte buffers from malloc and an empty hook, whose
// destructor logs its deletion.
class LoggedSolveSet : public ZVQESolveSetClass {
 public:
  LoggedSolveSet() {
    set_name("solve set");
    first_buffer = std::malloc(8);
    third_buffer = std::malloc(8);
  }
  ~LoggedSolveSet() { ResetLog().push_back("solve set"); }
  void Delete(unsigned flags) override { ZVQEDestroy(this, flags); }
  void SolveSetHook() override {}
};

// The expected log deletes the derived state variables first, then the algebraic ones, then the
// base model's lists from parameters through sub-models, and the solve sets last.
TEST(ModelTest, DeletionOrder) {
  ResetLog().clear();
  DAEModel* model = new DAEModel("M");
  model->set_no_params(1);
  model->set_param(0, NewLogged<ZVQEParamClass>("param"));
  model->set_no_indep_vars(1);
  model->set_indep_var(0, NewLogged<ZVQEIndepVarClass>("indep"));
  model->set_no_input_vars(1);
  model->set_input_var(0, NewLogged<ZVQEInputVarClass>("input"));
  model->set_no_output_vars(1);
  model->set_output_var(0, NewLogged<ZVQEOutputVarClass>("output"));
  model->set_no_sub_models(1);
  model->set_sub_model(0, new Logged<DAEModel>("sub-model"));
  model->set_no_alg_state_vars(1);
  model->set_alg_state_var(0, NewLogged<ZVQEAlgStateVarClass>("alg"));
  model->set_no_der_state_vars(1);
  model->set_der_state_var(0, NewLogged<ZVQEDerStateVarClass>("der"));
  // Solve sets come only from a host, which fills the list itself.
  model->no_solve_sets = 1;
  model->solve_sets = static_cast<ZVQESolveSetClass**>(std::malloc(sizeof(ZVQESolveSetClass*)));
  model->solve_sets[0] = new LoggedSolveSet;
  EXPECT_EQ(model->GetSolveSet(0), model->solve_sets[0]);

  // Flags 3 destroy the model and release its own storage, taking every held object with it.
  model->Delete(3);
  EXPECT_EQ(ResetLog(), (std::vector<std::string>{"der", "alg", "param", "indep", "input", "output",
                                                  "sub-model", "solve set"}));
}

}  // namespace
}  // namespace verdane::testing

// Allocations that fail: every "Cannot allocate space for" message is reached, nothing
// leaks, and objects that cannot be allocated throw std::bad_alloc.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <new>

#include "TestModels.h"
#include "support/Recorder.h"
#include "zvqe/ZVQEHeap.h"

namespace verdane::testing {
namespace {

// One row of the table below: an action on a fresh model or parameter, how many allocations it may
// make before one fails, and the message and reporting function that the failure must produce.
struct Failure {
  std::function<void(DAEModel&, ZVQEParamClass&)> act;
  long allowed;  // successful allocations before the one that fails
  const char* message;
  const char* function;
};

// The three rows for set_no_der_state_var_values, with 0, 1 and 2 allocations allowed, reach its
// three allocations in turn: the values, then the initial values, then the derivatives.
TEST(AllocationTest, EveryAllocationMessage) {
  const std::vector<Failure> failures = {
      {[](DAEModel& m, ZVQEParamClass&) { m.set_name("x"); }, 0, "Cannot allocate space for name.",
       "ZVQEObjectClass :: set_name"},
      {[](DAEModel& m, ZVQEParamClass&) { m.set_description("x"); }, 0,
       "Cannot allocate space for description.", "ZVQEObjectClass :: set_description"},
      {[](DAEModel& m, ZVQEParamClass&) { m.set_class_name("x"); }, 0,
       "Cannot allocate space for class name.", "ZVQEModelClass :: set_class_name"},
      {[](DAEModel& m, ZVQEParamClass&) { m.set_no_params(3); }, 0,
       "Cannot allocate space for parameters.", "ZVQEModelClass :: set_no_params"},
      {[](DAEModel& m, ZVQEParamClass&) { m.set_no_indep_vars(1); }, 0,
       "Cannot allocate space for independent variables.", "ZVQEModelClass :: set_no_indep_vars"},
      {[](DAEModel& m, ZVQEParamClass&) { m.set_no_input_vars(1); }, 0,
       "Cannot allocate space for input variables.", "ZVQEModelClass :: set_no_input_vars"},
      {[](DAEModel& m, ZVQEParamClass&) { m.set_no_output_vars(1); }, 0,
       "Cannot allocate space for output variables.", "ZVQEModelClass :: set_no_output_vars"},
      {[](DAEModel& m, ZVQEParamClass&) { m.set_no_sub_models(1); }, 0,
       "Cannot allocate space for sub-models.", "ZVQEModelClass :: set_no_sub_models"},
      {[](DAEModel& m, ZVQEParamClass&) { m.set_no_param_values(1); }, 0,
       "Cannot allocate space for parameter values.", "ZVQEModelClass :: set_no_param_values"},
      {[](DAEModel& m, ZVQEParamClass&) { m.set_no_indep_var_values(1); }, 0,
       "Cannot allocate space for independent variable values.",
       "ZVQEModelClass :: set_no_indep_var_values"},
      {[](DAEModel& m, ZVQEParamClass&) { m.set_no_input_var_values(1); }, 0,
       "Cannot allocate space for input variable values.",
       "ZVQEModelClass :: set_no_input_var_values"},
      {[](DAEModel& m, ZVQEParamClass&) { m.set_no_output_var_values(1); }, 0,
       "Cannot allocate space for output variables values.",
       "ZVQEModelClass :: set_no_output_var_values"},
      {[](DAEModel& m, ZVQEParamClass&) { m.set_no_alg_state_vars(1); }, 0,
       "Cannot allocate space for algebraic state variables.",
       "ZVQEAlgModelClass :: set_no_alg_state_vars"},
      {[](DAEModel& m, ZVQEParamClass&) { m.set_no_alg_state_var_values(1); }, 0,
       "Cannot allocate space for algebraic state variable values.",
       "ZVQEAlgModelClass :: set_no_alg_state_var_values"},
      {[](DAEModel& m, ZVQEParamClass&) { m.set_no_der_state_vars(1); }, 0,
       "Cannot allocate space for derived state variables.",
       "ZVQEDAEModelClass :: set_no_der_state_vars"},
      {[](DAEModel& m, ZVQEParamClass&) { m.set_no_der_state_var_values(1); }, 0,
       "Cannot allocate space for derived state variable values.",
       "ZVQEDAEModelClass :: set_no_der_state_var_values"},
      {[](DAEModel& m, ZVQEParamClass&) { m.set_no_der_state_var_values(1); }, 1,
       "Cannot allocate space for initial values.",
       "ZVQEDAEModelClass :: set_no_der_state_var_values"},
      {[](DAEModel& m, ZVQEParamClass&) { m.set_no_der_state_var_values(1); }, 2,
       "Cannot allocate space for derivatives.",
       "ZVQEDAEModelClass :: set_no_der_state_var_values"},
      {[](DAEModel&, ZVQEParamClass& p) { p.set_unit("g"); }, 0, "Cannot allocate space for unit.",
       "ZVQEQuantityClass :: set_unit"},
      {[](DAEModel&, ZVQEParamClass& p) { p.set_group("g"); }, 0,
       "Cannot allocate space for group.", "ZVQEQuantityClass :: set_group"},
      {[](DAEModel&, ZVQEParamClass& p) { p.SetDisplayUnit("g"); }, 0,
       "Cannot allocate space for display_unit.", "ZVQEQuantityClass :: SetDisplayUnit"},
  };
  for (const Failure& failure : failures) {
    // The model and parameter are built before the heap is armed, so their own allocations are not
    // counted in `allowed`.
    DAEModel model("M");
    ZVQEParamClass param("p", "old", 0, 0, 1, "");
    Recorder recorder;
    // From here the heap lets `allowed` allocations succeed and fails the next; -1 turns the
    // failures off again before any check runs, so the recorder and the assertions allocate
    // normally.
    zvqe::HeapFailAfter(failure.allowed);
    failure.act(model, param);
    zvqe::HeapFailAfter(-1);
    // Each failure must be reported exactly once, at level 3; a second report would mean the
    // failure spread into later steps.
    ASSERT_EQ(recorder.reports.size(), 1u) << failure.message;
    EXPECT_EQ(recorder.reports[0].message, failure.message);
    EXPECT_EQ(recorder.reports[0].function, failure.function);
    EXPECT_EQ(recorder.reports[0].level, 3);
  }
}

// A failed copy of a unit leaves the field null, and a failed set_name on a default-constructed
// model still reports.
TEST(AllocationTest, FailedTextCopyLeavesTheFieldNull) {
  Recorder recorder;
  ZVQEParamClass param("p", "old", 0, 0, 1, "");
  zvqe::HeapFailAfter(0);
  param.set_unit("new");
  zvqe::HeapFailAfter(-1);
  EXPECT_EQ(param.unit, nullptr);  // the old copy is gone too
  // The report concerns an object that has lost no name; a nameless one reports as "".
  DAEModel nameless;
  zvqe::HeapFailAfter(0);
  nameless.set_name("x");
  zvqe::HeapFailAfter(-1);
  ASSERT_EQ(recorder.reports.size(), 2u);
  EXPECT_EQ(recorder.reports[1].full_name, "");
}

// After a failed array allocation the count keeps the requested 2 while the pointer stays null, so
// walkers must test the pointer, not the count.
TEST(AllocationTest, ListsLeftMissingHoldNothing) {
  Recorder recorder;
  DAEModel model("M");
  zvqe::HeapFailAfter(0);
  model.set_no_params(2);
  zvqe::HeapFailAfter(-1);
  EXPECT_EQ(model.no_params, 2);
  EXPECT_EQ(model.params, nullptr);
  // The allocation report is dropped here so that only reports raised by Reset or LinkValues would
  // show up below.
  recorder.Clear();
  model.Reset();  // walks nothing, reports nothing of the missing list
  model.LinkValues();
  EXPECT_TRUE(recorder.reports.empty());
}

// Negative counts give sizes no allocation can meet, and they are reported as allocation failures
// with no injected fault; the count is kept as passed and the array stays null.
TEST(AllocationTest, CountsWhoseSizeOverflowAreAllocationFailures) {
  Recorder recorder;
  DAEModel model("M");
  model.set_no_sub_models(INT_MIN);
  model.set_no_output_var_values(-5);
  // Both INT_MAX calls run only where pointers are 4 bytes, which brings the expected report count
  // from 2 to 4.
  if (sizeof(void*) == 4) {  // these sizes overflow a 32-bit address space
    model.set_no_params(INT_MAX);
    model.set_no_param_values(INT_MAX);
  }
  for (const Report& report : recorder.reports)
    EXPECT_TRUE(report.message.starts_with("Cannot allocate space for")) << report.message;
  EXPECT_EQ(recorder.reports.size(), sizeof(void*) == 4 ? 4u : 2u);
  EXPECT_EQ(model.no_sub_models, INT_MIN);
  EXPECT_EQ(model.sub_models, nullptr);
}

// GetParam(0) on a model without parameters raises one report; the heap fails its first
// allocation, which is the report's full name, so the callback gets a null name.
TEST(AllocationTest, ReportWhoseFullNameCannotBeBuilt) {
  Recorder recorder;
  DAEModel model("M");
  zvqe::HeapFailAfter(0);
  model.GetParam(0);
  zvqe::HeapFailAfter(-1);
  ASSERT_EQ(recorder.reports.size(), 1u);
  EXPECT_TRUE(recorder.reports[0].null_full_name);
}

// Allocation of the object itself throws std::bad_alloc rather than reporting.
TEST(AllocationTest, ObjectsThatCannotBeAllocatedThrow) {
  zvqe::HeapFailAfter(0);
  EXPECT_THROW(new DAEModel("M"), std::bad_alloc);
  zvqe::HeapFailAfter(-1);
  // A constructor that runs out part way frees what it made (checked by the sanitizers).
  for (long allowed = 0; allowed < 8; ++allowed) {
    zvqe::HeapFailAfter(allowed);
    try {
      ZVQEParamClass* param = NewParam("p");
      zvqe::HeapFailAfter(-1);
      param->Delete(3);
    } catch (const std::bad_alloc&) {
    }
    // Restoring the heap here as well covers the path where NewParam threw before the restore
    // inside the try block ran.
    zvqe::HeapFailAfter(-1);
  }
}

}  // namespace
}  // namespace verdane::testing

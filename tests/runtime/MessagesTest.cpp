// The runtime's message catalogue: every report with its level, function text, module
// and reporter, in one table.
#include <gtest/gtest.h>

#include <functional>

#include "TestModels.h"
#include "support/Recorder.h"

namespace verdane::testing {
namespace {

// A small tree: the root "" holds the plant, which holds the unit ASU with one linked
// parameter V, one unlinked input and one derived state variable without links.
struct Tree {
  // Each count is set before its slot is filled or linked, since filling a slot of a list with no
  // count reports instead. V's LinkValue on the plant needs the param value count of 1 set just
  // above for its index 0 to be valid.
  Tree() {
    root.set_no_sub_models(1);
    root.set_sub_model(0, plant);
    plant->set_no_sub_models(1);
    plant->set_sub_model(0, unit);
    plant->set_no_param_values(1);
    unit->set_no_params(1);
    unit->set_param(0, NewParam("V", 0.5, 0.0, 1.0));
    unit->GetParam(0)->LinkValue(plant, 2, 0);
    unit->set_no_input_vars(1);
    unit->set_input_var(0, new ZVQEInputVarClass("Q", "", 0, 0, 1, ""));
    unit->set_no_der_state_vars(1);
    unit->set_der_state_var(0, new ZVQEDerStateVarClass("M", "g", 0, 0, 1, ""));
  }
  // The root is built first and, through set_sub_model, comes to own the plant, which owns the
  // unit, so destroying the Tree deletes the raw pointers below. Its empty name makes the plant's
  // full name ".Plant".
  PlainModel root{""};
  DAEModel* plant = new DAEModel("Plant");
  DAEModel* unit = new DAEModel("ASU");
};

// One row of the catalogue: act must raise exactly one report on a fresh Tree, and the other
// fields are what that report must carry. The module field is the stem of the source file that
// made it.
struct Entry {
  std::function<void(Tree&)> act;
  int level;
  const char* message;
  const char* function;
  const char* module;
  const char* reporter;
};

// The rows are built once, on the first call, and shared by every later call.
const std::vector<Entry>& Catalogue() {
  static const std::vector<Entry> entries = {
      {[](Tree& t) { t.unit->GetIndepVar(0); }, 3, "No independent variables.",
       "ZVQEModelClass :: GetIndepVar", "ZVQEModel", ".Plant.ASU"},
      {[](Tree& t) { t.unit->GetOutputVar(0); }, 3, "No output variables.",
       "ZVQEModelClass :: GetOutputVar", "ZVQEModel", ".Plant.ASU"},
      {[](Tree& t) { t.unit->GetInputVar(1); }, 3, "Invalid input variable index.",
       "ZVQEModelClass :: GetInputVar", "ZVQEModel", ".Plant.ASU"},
      {[](Tree& t) { t.unit->GetSubModel(0); }, 3, "No sub-models.",
       "ZVQEModelClass :: GetSubModel", "ZVQEModel", ".Plant.ASU"},
      {[](Tree& t) { t.plant->GetSubModel(5); }, 3, "Invalid model index.",
       "ZVQEModelClass :: GetSubModel", "ZVQEModel", ".Plant"},
      {[](Tree& t) { t.plant->set_sub_model(1, nullptr); }, 3, "Invalid sub-model index.",
       "ZVQEModelClass :: set_sub_model", "ZVQEModel", ".Plant"},
      {[](Tree& t) { t.unit->set_output_var(0, nullptr); }, 3, "No output variables.",
       "ZVQEModelClass :: set_output_var", "ZVQEModel", ".Plant.ASU"},
      {[](Tree& t) { t.unit->set_indep_var(0, nullptr); }, 3, "No independent variables.",
       "ZVQEModelClass :: set_indep_var", "ZVQEModel", ".Plant.ASU"},
      {[](Tree& t) { t.unit->set_input_var(-1, nullptr); }, 3, "Invalid input variable index.",
       "ZVQEModelClass :: set_input_var", "ZVQEModel", ".Plant.ASU"},
      {[](Tree& t) { t.unit->set_param(1, nullptr); }, 3, "Invalid parameter index.",
       "ZVQEModelClass :: set_param", "ZVQEModel", ".Plant.ASU"},
      {[](Tree& t) { t.root.GetSolveSet(0); }, 3, "No solve-sets.", "ZVQEModelClass :: GetSolveSet",
       "ZVQEModel", ""},
      {[](Tree& t) { t.unit->GetAlgStateVar(0); }, 3, "No algebraic state variables.",
       "ZVQEAlgModelClass :: GetAlgStateVar", "ZVQEAlgModel", ".Plant.ASU"},
      {[](Tree& t) { t.unit->set_alg_state_var(0, nullptr); }, 3, "No algebraic state variables.",
       "ZVQEAlgModelClass :: set_alg_state_var", "ZVQEAlgModel", ".Plant.ASU"},
      {[](Tree& t) {
         // With a count of 1 the only valid index is 0, so index 1 reports an invalid index rather
         // than an empty list.
         t.unit->set_no_alg_state_vars(1);
         t.unit->GetAlgStateVar(1);
       },
       3, "Invalid algebraic state variable index.", "ZVQEAlgModelClass :: GetAlgStateVar",
       "ZVQEAlgModel", ".Plant.ASU"},
      {[](Tree& t) { t.unit->GetDerStateVar(-1); }, 3, "Invalid derived state variable index.",
       "ZVQEDAEModelClass :: GetDerStateVar", "ZVQEDAEModel_NT", ".Plant.ASU"},
      {[](Tree& t) { t.plant->GetDerStateVar(0); }, 3, "No derived state variables.",
       "ZVQEDAEModelClass :: GetDerStateVar", "ZVQEDAEModel_NT", ".Plant"},
      {[](Tree& t) { t.plant->set_der_state_var(0, nullptr); }, 3, "No derived state variables.",
       "ZVQEDAEModelClass :: set_der_state_var", "ZVQEDAEModel_NT", ".Plant"},
      {[](Tree& t) { t.unit->set_der_state_var(1, nullptr); }, 3,
       "Invalid derived state variable index.", "ZVQEDAEModelClass :: set_der_state_var",
       "ZVQEDAEModel_NT", ".Plant.ASU"},
      {[](Tree& t) {
         // The bad type 8 sits on the plant, yet the report is expected from Reset on the root,
         // whose full name is empty.
         t.plant->set_type(8);
         t.root.Reset();
       },
       3, "Invalid model type.", "ZVQEModelClass :: Reset", "ZVQEModel", ""},
      {[](Tree& t) { t.unit->GetParam(0)->SetValue(2.0); }, 2, "Value exceeds upperbound.",
       "ZVQEQuantityClass :: SetValue", "ZVQEQuantity_NT", ".Plant.ASU.V"},
      {[](Tree& t) { t.unit->GetParam(0)->SetValue(-1.0); }, 2, "Value exceeds lowerbound.",
       "ZVQEQuantityClass :: SetValue", "ZVQEQuantity_NT", ".Plant.ASU.V"},
      {[](Tree& t) { t.unit->GetInputVar(0)->SetValue(1.0); }, 3, "Quantity has not been linked.",
       "ZVQEQuantityClass :: SetValue", "ZVQEQuantity_NT", ".Plant.ASU.Q"},
      {[](Tree& t) { t.unit->GetInputVar(0)->LinkValue(t.plant, 4, 0); }, 3,
       "Invalid input variable value index.", "ZVQEQuantityClass :: LinkValue", "ZVQEQuantity_NT",
       ".Plant.ASU.Q"},
      {[](Tree& t) { t.unit->GetInputVar(0)->LinkValue(&t.root, 6, 0); }, 3, "Invalid model type.",
       "ZVQEQuantityClass :: LinkValue", "ZVQEQuantity_NT", ".Plant.ASU.Q"},
      {[](Tree& t) { t.unit->GetInputVar(0)->LinkValue(t.plant, 0, 0); }, 3, "Invalid object type",
       "ZVQEQuantityClass :: LinkValue", "ZVQEQuantity_NT", ".Plant.ASU.Q"},
      {[](Tree& t) { t.unit->GetDerStateVar(0)->SetInitialValue(1.0); }, 3,
       "Initial value has not been linked.", "ZVQEDerStateVarClass :: SetInitialValue",
       "ZVQEDerStateVar_NT", ".Plant.ASU.M"},
      {[](Tree& t) { t.unit->GetDerStateVar(0)->LinkInitialValue(t.plant, 0); }, 3,
       "Invalid initial value index.", "ZVQEDerStateVarClass :: LinkInitialValue",
       "ZVQEDerStateVar_NT", ".Plant.ASU.M"},
      {[](Tree& t) { t.unit->GetDerStateVar(0)->LinkDerivative(t.plant, 1); }, 3,
       "Invalid derivative index.", "ZVQEDerStateVarClass :: LinkDerivative", "ZVQEDerStateVar_NT",
       ".Plant.ASU.M"},
  };
  return entries;
}

// Every row gets a fresh Tree and Recorder, so one row's reports cannot reach another's checks.
TEST(MessagesTest, Catalogue) {
  for (const Entry& entry : Catalogue()) {
    Tree tree;
    Recorder recorder;
    entry.act(tree);
    // ASSERT ends the whole test on a wrong count rather than reading reports[0] from an empty
    // list; the row's message is streamed to tell which row failed.
    ASSERT_EQ(recorder.reports.size(), 1u) << entry.message;
    const Report& report = recorder.reports[0];
    EXPECT_EQ(report.level, entry.level) << entry.message;
    // No stream here: on failure the two message texts already name the row.
    EXPECT_EQ(report.message, entry.message);
    EXPECT_EQ(report.function, entry.function) << entry.message;
    // For module "ZVQEModel" the path must end in "zvqe/source/ZVQEModel.cpp", whatever
    // directories precede it.
    EXPECT_TRUE(report.file.ends_with(std::string("zvqe/source/") + entry.module + ".cpp"))
        << entry.message << ": " << report.file;
    // Only a positive line is required, so the table does not depend on where the report sits in
    // its file.
    EXPECT_GT(report.line, 0);
    // The reporter's full name joins the chain with dots: the unit reads ".Plant.ASU", its
    // parameter ".Plant.ASU.V", and the root an empty string.
    EXPECT_EQ(report.full_name, entry.reporter) << entry.message;
  }
}

}  // namespace
}  // namespace verdane::testing

// What each flow, conversion and control unit class declares: its texts and counts, its
// telling quantities, and the rules every declared quantity keeps.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <set>
#include <string>
#include <string_view>

#include "support/Quantities.h"
#include "support/Recorder.h"
#include "units/UnitClasses.h"

namespace verdane::testing {
namespace {

// Stands for an unbounded bound, so a row with -MAX and MAX expects the quantity to accept any
// finite value.
constexpr double MAX = DBL_MAX;
// Mark yields this for a quantity that has no group and is flagged hidden.
constexpr const char* kHiddenMark = "(hidden)";
// Mark yields this for a quantity that has neither a group nor the hidden flag, which only the
// scheduler's algebraic help variables are allowed to have.
constexpr const char* kNoMark = "(neither)";

// A quantity's group, or one of the two marks above.
std::string Mark(const ZVQEQuantityClass& quantity) {
  // With no group, the hidden flag alone picks between the two marks.
  if (quantity.group == nullptr) return quantity.hidden ? kHiddenMark : kNoMark;
  // A quantity with both a group and the hidden flag gets the combined text "(hidden) " plus its
  // group, for example "(hidden) Influent". That matches no expected mark, so the table checks
  // catch a quantity that breaks the one-or-the-other rule.
  return quantity.hidden ? std::string("(hidden) ") + quantity.group : quantity.group;
}

// Searches every quantity of the model in order and returns the first one whose kind text and
// index both match.
ZVQEQuantityClass* Find(ZVQEDAEModelClass& model, std::string_view kind, int index) {
  // Kinds are compared as text, so a kind spelled differently from the one AllQuantities uses
  // never matches.
  for (const QuantityRef& ref : AllQuantities(model))
    if (ref.kind == kind && ref.index == index) return ref.quantity;
  // No match, for example an index past the end of the array, gives nullptr. Each caller asserts
  // against that before dereferencing.
  return nullptr;
}

// Checks, for every registered unit class, its texts and counts against the class table, and
// checks that building it reports nothing.
TEST(UnitClassesTest, TextsCountsAndHiddenQuantities) {
  for (const UnitClass& unit_class : AllUnitClasses()) {
    // A fresh Recorder in each pass sees only what this one construction reports, which the last
    // check of the loop expects to be nothing.
    Recorder recorder;
    // Each unit is built under the same instance name, which the name check below relies on.
    UnitPtr unit(unit_class.make("Unit_1"));
    // Failures inside the loop then name the class being checked.
    SCOPED_TRACE(unit_class.class_name);
    EXPECT_STREQ(unit->class_name, unit_class.class_name);
    EXPECT_STREQ(unit->description, unit_class.description);
    EXPECT_STREQ(unit->name, "Unit_1");
    // Every unit class is expected to report type code 11.
    EXPECT_EQ(unit->GetType(), 11);
    // Each count is compared with the value its UnitClass entry declares, so the table and the
    // class must change together.
    EXPECT_EQ(unit->no_params, unit_class.params);
    EXPECT_EQ(unit->no_indep_vars, unit_class.indeps);
    EXPECT_EQ(unit->no_input_vars, unit_class.inputs);
    EXPECT_EQ(unit->no_output_vars, unit_class.outputs);
    EXPECT_EQ(unit->no_der_state_vars, unit_class.ders);
    EXPECT_EQ(unit->no_alg_state_vars, unit_class.algs);
    // No unit class has sub-models.
    EXPECT_EQ(unit->no_sub_models, 0);
    // Counts hidden quantities across all kinds together, so the table gives only a total per
    // class, not a total per kind.
    int hidden = 0;
    // A null entry is skipped instead of dereferenced; it adds nothing to the count.
    for (const QuantityRef& ref : AllQuantities(*unit))
      hidden += ref.quantity != nullptr && ref.quantity->hidden;
    // The sum must match the class table's hidden count exactly.
    EXPECT_EQ(hidden, unit_class.hidden);
    // A unit holds no values: the plant owns them all.
    EXPECT_EQ(unit->param_values, nullptr);
    // The same rule as the parameters: no algebraic values are held by the unit.
    EXPECT_EQ(unit->alg_state_var_values, nullptr);
    // No derived-state values either.
    EXPECT_EQ(unit->der_state_var_values, nullptr);
    // Construction with enough memory must not report anything.
    EXPECT_TRUE(recorder.reports.empty());
  }
}

// One row of the expected-quantity table: how to build the unit, which quantity to look up by kind
// and index, and every declared field that is compared.
struct Expected {
  // Factory that builds the unit under test from an instance name.
  MakeUnit make;
  // Kind text as AllQuantities spells it: "param", "input", "output", "indep", "der" or "alg".
  const char* kind;
  // Zero-based position within that kind's array.
  int index;
  const char* name;
  const char* unit;
  // Compared with exact double equality, so a decimal default must be written exactly as the class
  // declares it.
  double default_value;
  double lower;
  double upper;
  const char* mark;  // the group, kHiddenMark or kNoMark
  const char* description;
};

// Builds a fresh unit for each row and compares one quantity field by field. Building per row
// means one row's unit never affects another's.
void ExpectQuantity(const Expected& expected) {
  UnitPtr unit(expected.make("Unit_1"));
  // The trace joins class name, kind and index, so a failing row can be found in the table.
  SCOPED_TRACE(std::string(unit->class_name) + expected.kind + " " +
               std::to_string(expected.index));
  const ZVQEQuantityClass* quantity = Find(*unit, expected.kind, expected.index);
  // Stops this row when the index is past the declared array, instead of dereferencing null.
  ASSERT_NE(quantity, nullptr);
  // Text is used on both sides so that a null pointer and a string are compared as texts rather
  // than as pointers.
  EXPECT_EQ(Text(quantity->name), expected.name);
  EXPECT_EQ(Text(quantity->unit), expected.unit);
  EXPECT_EQ(quantity->default_value, expected.default_value);
  EXPECT_EQ(quantity->lower_bound, expected.lower);
  EXPECT_EQ(quantity->upper_bound, expected.upper);
  // Group and hidden flag are checked together through Mark, so one row field covers both.
  EXPECT_EQ(Mark(*quantity), expected.mark);
  EXPECT_EQ(Text(quantity->description), expected.description);
}

// The converter classes use this wording for their specific-volume parameters, while the combiners
// and splitters use kVolume.
constexpr const char* kConverterVolume = "The specific volumes (= 1/density) of the components";
// Shared by the combiners and both kinds of splitter.
constexpr const char* kVolume =
    "Vector containing the specific volume (= 1/density) for all the components";
// Shared description of every per-component influx algebraic state.
constexpr const char* kInFlux = "Vector containing incoming fluxes for all components";

// Rows sample telling positions rather than every quantity: the first and last component of a flow
// vector and the first quantity after one. The indices show 18 components per vector:
// ThreeCombiner's Inflow1, Inflow2 and Inflow3 start at 0, 18 and 36, and 53 is Inflow3's last
// component.
TEST(UnitClassesTest, TellingQuantities) {
  // clang-format off
  std::vector<Expected> rows = {
      {Make<FtoC>, "param", 0, "WWTPSpecificVolume(H2O)", "m3/g", 0, 0, MAX, kHiddenMark, kConverterVolume},
      {Make<FtoC>, "output", 0, "Outflow(H2O)", "g/m3", 0, 0, MAX, "Effluent", "Outflow"},
      {Make<FtoC>, "input", 0, "Inflow(H2O)", "g/d", 0, -MAX, MAX, "Influent", "Inflow"},
      {Make<FtoC>, "indep", 0, "t", "d", 0, 0, MAX, "Time", "Time"},
      {Make<FtoC>, "alg", 0, "InFluxPerComponent(H2O)", "g/d", 0, -MAX, MAX, kHiddenMark, kInFlux},
      {Make<FtoC>, "alg", 17, "InFluxPerComponent(X_TSS)", "g/d", 0, -MAX, MAX, kHiddenMark, kInFlux},
      {Make<FtoC>, "alg", 18, "Q_In", "m3/d", 0, 0, MAX, "Operational", "Influent flow rate"},

      {Make<CtoF>, "param", 0, "WWTPSpecificVolume(H2O)", "m3/g", 0, 0, MAX, kHiddenMark, kConverterVolume},
      {Make<CtoF>, "param", 17, "WWTPSpecificVolume(X_TSS)", "m3/g", 0, 0, MAX, kHiddenMark, kConverterVolume},
      {Make<CtoF>, "output", 0, "Outflow(H2O)", "g/d", 0, -MAX, MAX, "Effluent", "Outflow"},
      {Make<CtoF>, "input", 0, "Inflow(H2O)", "g/m3", 0, 0, MAX, "Influent", "Inflow"},
      {Make<CtoF>, "indep", 0, "t", "d", 0, 0, MAX, "Time", "Time"},

      {Make<WasteConcentration>, "input", 0, "Inflow(H2O)", "g/m3", 0, 0, MAX, "Influent", "Inflow"},
      {Make<WasteConcentration>, "input", 17, "Inflow(X_TSS)", "g/m3", 0, 0, MAX, "Influent", "Inflow"},
      {Make<WasteConcentration>, "indep", 0, "t", "d", 0, 0, MAX, "Time", "Time"},

      {Make<TwoCombiner>, "param", 0, "WWTPSpecificVolume(H2O)", "m3/g", 0, 0, MAX, kHiddenMark, kVolume},
      {Make<TwoCombiner>, "output", 0, "Outflow(H2O)", "g/d", 0, -MAX, MAX, "Effluent", "Outflow"},
      {Make<TwoCombiner>, "input", 0, "Inflow1(H2O)", "g/d", 0, -MAX, MAX, "Influent 1", "Inflow1"},
      {Make<TwoCombiner>, "input", 18, "Inflow2(H2O)", "g/d", 0, -MAX, MAX, "Influent 2", "Inflow2"},
      {Make<TwoCombiner>, "indep", 0, "t", "d", 0, 0, MAX, "Time", "Time"},
      {Make<TwoCombiner>, "alg", 0, "InFluxPerComponent(H2O)", "g/d", 0, -MAX, MAX, kHiddenMark, kInFlux},
      {Make<TwoCombiner>, "alg", 18, "Q_In", "m3/d", 0, 0, MAX, "Operational", "Influent flow rate"},

      {Make<ThreeCombiner>, "param", 0, "WWTPSpecificVolume(H2O)", "m3/g", 0, 0, MAX, kHiddenMark, kVolume},
      {Make<ThreeCombiner>, "output", 0, "Outflow(H2O)", "g/d", 0, -MAX, MAX, "Effluent", "Outflow"},
      {Make<ThreeCombiner>, "input", 0, "Inflow1(H2O)", "g/d", 0, -MAX, MAX, "Influent 1", "Inflow1"},
      {Make<ThreeCombiner>, "input", 36, "Inflow3(H2O)", "g/d", 0, -MAX, MAX, "Influent 3", "Inflow3"},
      {Make<ThreeCombiner>, "input", 53, "Inflow3(X_TSS)", "g/d", 0, -MAX, MAX, "Influent 3", "Inflow3"},
      {Make<ThreeCombiner>, "indep", 0, "t", "d", 0, 0, MAX, "Time", "Time"},
      {Make<ThreeCombiner>, "alg", 0, "InFluxPerComponent(H2O)", "g/d", 0, -MAX, MAX, kHiddenMark, kInFlux},
      {Make<ThreeCombiner>, "alg", 18, "Q_In", "m3/d", 0, 0, MAX, "Operational", "Influent flow rate"},

      {Make<DifferentialLoopBreaker>, "param", 0, "Tau", "d", 0.0005, 0, MAX, "Miscellaneous", "Implicit loop breaker time constant, d"},
      {Make<DifferentialLoopBreaker>, "input", 0, "Inflow(H2O)", "g/d", 0, -MAX, MAX, "Influent", "inflow"},
      {Make<DifferentialLoopBreaker>, "output", 0, "Outflow(H2O)", "g/d", 0, -MAX, MAX, "Effluent", "outflow"},
      {Make<DifferentialLoopBreaker>, "indep", 0, "t", "d", 0, 0, MAX, "Time", "Time"},
      {Make<DifferentialLoopBreaker>, "der", 0, "FluxPerComponent(H2O)", "g/d", 0, -MAX, MAX, kHiddenMark, ""},
      {Make<DifferentialLoopBreaker>, "der", 4, "FluxPerComponent(S_NH)", "g/d", 0, -MAX, MAX, kHiddenMark, ""},

      {Make<RelThreeSplitter_cntrl3_cntrl3>, "param", 0, "WWTPSpecificVolume(H2O)", "m3/g", 0, 0, MAX, kHiddenMark, kVolume},
      {Make<RelThreeSplitter_cntrl3_cntrl3>, "input", 0, "cntrl_Control_1_f_Out2", "-", 0.1, 0, 1, "Operational", "Fraction of the fluxes going to outflow2"},
      {Make<RelThreeSplitter_cntrl3_cntrl3>, "input", 1, "cntrl_Control_1_f_Out3", "-", 0.8, 0, 1, "Operational", "Fraction of the fluxes going to outflow3"},
      {Make<RelThreeSplitter_cntrl3_cntrl3>, "input", 2, "Inflow(H2O)", "g/d", 0, -MAX, MAX, "Influent", "Inflow"},
      {Make<RelThreeSplitter_cntrl3_cntrl3>, "output", 0, "Outflow2(H2O)", "g/d", 0, -MAX, MAX, "Effluent 2", "Outflow2"},
      {Make<RelThreeSplitter_cntrl3_cntrl3>, "output", 18, "Outflow3(H2O)", "g/d", 0, -MAX, MAX, "Effluent 3", "Outflow3"},
      {Make<RelThreeSplitter_cntrl3_cntrl3>, "output", 36, "Outflow1(H2O)", "g/d", 0, -MAX, MAX, "Effluent 1", "Outflow1"},
      {Make<RelThreeSplitter_cntrl3_cntrl3>, "indep", 0, "t", "d", 0, 0, MAX, "Time", "Time"},
      {Make<RelThreeSplitter_cntrl3_cntrl3>, "alg", 0, "InFluxPerComponent(H2O)", "g/d", 0, -MAX, MAX, kHiddenMark, kInFlux},
      {Make<RelThreeSplitter_cntrl3_cntrl3>, "alg", 18, "Q_In", "m3/d", 0, 0, MAX, "Operational", "Influent flow rate"},

      {Make<Verdane>, "param", 0, "p_QSLMout", "m3/d", 37876.48, 0, MAX, "Operational", "Pumped flow SLM on"},
      {Make<Verdane>, "param", 6, "p_Vmax", "m3", 113.965, 0, MAX, "Operational", "Maximum volume main reactor"},
      {Make<Verdane>, "param", 12, "t_SLMfill", "d", 0.006944444, 0, MAX, "Operational", "Timer filling with SLM"},
      {Make<Verdane>, "param", 13, "t_Pupt", "d", 0.083333333, 0, MAX, "Operational", "Timer P-Uptake"},
      {Make<Verdane>, "param", 14, "t_WASTAGE", "d", 0.013888889, 0, MAX, "Operational", "Timer WAS"},
      {Make<Verdane>, "param", 15, "t_RestDeni", "d", 0.083333333, 0, MAX, "Operational", "Timer rest deni"},
      {Make<Verdane>, "param", 16, "t_Prel", "d", 0.166666667, 0, MAX, "Operational", "Timer P-Release"},
      {Make<Verdane>, "input", 0, "XTSS_MR", "g/m3", 0, 0, MAX, "Measurement data", "TSS concentration in main reactor"},
      {Make<Verdane>, "input", 2, "NO_MR", "g/m3", 0, 0, MAX, "Measurement data", "NOx concentration in main reactor"},
      {Make<Verdane>, "output", 0, "u_ID", "", 0, -MAX, MAX, "Control action", "Variable"},
      {Make<Verdane>, "output", 3, "u_F_X_OUT", "-", 0, 0, 1, "Control action", "Manipulated variable"},
      {Make<Verdane>, "output", 6, "u_valve_fout2", "", 0, -MAX, MAX, "Control action", "Manipulated variable"},
      {Make<Verdane>, "output", 7, "u_valve_fout3", "", 0, -MAX, MAX, "Control action", "Manipulated variable"},
      {Make<Verdane>, "indep", 0, "t", "d", 0, 0, MAX, "Time", "Time"},
      {Make<Verdane>, "alg", 0, "TSSmass", "g", 0, 0, MAX, kNoMark, "TSS mass in main reactor"},
      {Make<Verdane>, "alg", 1, "Prev_time", "d", 0, 0, MAX, kNoMark, "Help variable to calculate the begin of each period"},
      {Make<Verdane>, "alg", 3, "ID", "", 0, -MAX, MAX, kNoMark, "Help variable for State identifcation"},

      {Make<VerdaneAc>, "param", 0, "u0", "", 50, -MAX, MAX, "Operational", "No error action"},
      {Make<VerdaneAc>, "param", 2, "K_P", "", 25, -MAX, MAX, "Operational", "Factor of proportionality"},
      {Make<VerdaneAc>, "output", 0, "u", "", 0, -MAX, MAX, "Control action", "Controlled variable"},
      {Make<VerdaneAc>, "output", 1, "u_QAc", "m3/d", 0, 0, MAX, "Control action", "Controlled variable"},
      {Make<VerdaneAc>, "input", 0, "y_M", "", 0, -MAX, MAX, "Measurement data", "Sensor measured output"},
      {Make<VerdaneAc>, "input", 1, "ID", "", 0, -MAX, MAX, "Measurement data", "State ID from Verdane Scheduler"},
      {Make<VerdaneAc>, "indep", 0, "t", "d", 0, 0, MAX, "Time", "Time"},

      {Make<units::StockVolumeController>, "param", 0, "u0", "", 50, -MAX, MAX, "Operational", "No error action"},
      {Make<units::StockVolumeController>, "param", 1, "y_S", "", 2, -MAX, MAX, "Operational", "Setpoint value for controlled variable"},
      {Make<units::StockVolumeController>, "output", 0, "u", "", 0, -MAX, MAX, "Control action", "Controlled variable"},
      {Make<units::StockVolumeController>, "input", 0, "y_M", "", 0, -MAX, MAX, "Measurement data", "Sensor measured output"},
      {Make<units::StockVolumeController>, "input", 1, "ID", "", 0, -MAX, MAX, "Measurement data", "State ID from Verdane Scheduler"},
      {Make<units::StockVolumeController>, "indep", 0, "t", "d", 0, 0, MAX, "Time", "Time"},
  };

  // The five absolute splitters differ only in the controller that drives input 0.
  const std::pair<MakeUnit, const char*> absolute_splitters[] = {
      {Make<AbsTwoSplitter_cntrl4_cntrl4>, "cntrl_Control_1_Q_Out2"},
      {Make<AbsTwoSplitter_cntrl5_cntrl5>, "cntrl_Control_3_Q_Out2"},
      {Make<AbsTwoSplitter_cntrl6_cntrl6>, "cntrl_Control_2_Q_Out2"},
      {Make<AbsTwoSplitter_cntrl7_cntrl7>, "cntrl_Control_1_Q_Out2"},
      {Make<AbsTwoSplitter_cntrl8_cntrl8>, "cntrl_Control_1_Q_Out2"},
  };
  // Each of the five absolute splitters adds the same eleven rows. Only the name of input 0
  // changes, taken from the pair.
  for (const auto& [make, driven_input] : absolute_splitters) {
    // Output 18 starts the second outflow vector. Algebraic states 19 to 21 follow Q_In at 18,
    // after the 18 per-component influxes.
    const Expected splitter_rows[] = {
        {make, "param", 0, "WWTPSpecificVolume(H2O)", "m3/g", 0, 0, MAX, kHiddenMark, kVolume},
        {make, "input", 0, driven_input, "m3/d", 50, 0, MAX, "Operational", "Outflow2 rate"},
        {make, "input", 1, "Inflow(H2O)", "g/d", 0, -MAX, MAX, "Influent", "Inflow"},
        {make, "output", 0, "Outflow1(H2O)", "g/d", 0, -MAX, MAX, "Effluent 1", "Outflow1"},
        {make, "output", 18, "Outflow2(H2O)", "g/d", 0, -MAX, MAX, "Effluent 2", "Outflow2"},
        {make, "indep", 0, "t", "d", 0, 0, MAX, "Time", "Time"},
        {make, "alg", 0, "InFluxPerComponent(H2O)", "g/d", 0, -MAX, MAX, kHiddenMark, kInFlux},
        {make, "alg", 18, "Q_In", "m3/d", 0, 0, MAX, "Operational", "Influent flow rate"},
        {make, "alg", 19, "Q_Out1", "m3/d", 0, 0, MAX, "Operational", "Outflow1 rate"},
        {make, "alg", 20, "Q_Out2_Help", "m3/d", 0, 0, MAX, kHiddenMark, "Help variable for outflow2 rate"},
        {make, "alg", 21, "f_Out2", "-", 0, 0, 1, kHiddenMark, "Fraction of the influent flux going to outflow2"},
    };
    // The splitter rows go after the hand-written rows, so the check loop below covers both in one
    // pass.
    rows.insert(rows.end(), std::begin(splitter_rows), std::end(splitter_rows));
  }
  // clang-format on

  for (const Expected& row : rows) ExpectQuantity(row);
}

// The earlier revision calls the stock tank ("ST") the stock reactor ("SR").
TEST(UnitClassesTest, StockNamesFollowTheRevision) {
  // One stock-related quantity with both spellings, so one table serves either revision.
  struct StockRow {
    // Factory for the unit that owns the quantity.
    MakeUnit make;
    // Kind text as Find expects it.
    const char* kind;
    // Position within that kind's array.
    int index;
    // Expected name when kEarlierRevision is false.
    const char* tank_name;
    // Expected name when kEarlierRevision is true.
    const char* reactor_name;
    // Expected description when kEarlierRevision is false.
    const char* tank_description;
    // Expected description when kEarlierRevision is true.
    const char* reactor_description;
  };
  // clang-format off
  const StockRow rows[] = {
      {Make<Verdane>, "param", 1, "p_QSTout", "p_QSRout", "Pumped flow ST on", "Pumped flow SR on"},
      {Make<Verdane>, "param", 3, "p_QMRoutST", "p_QMRoutSR", "Pumped flow MR to ST", "Pumped flow MR to SR"},
      {Make<Verdane>, "param", 9, "p_PO4setp_ST", "p_PO4setp_SR", "Setpoint for SPO4 concentration in ST", "Setpoint for SPO4 concentration in SR"},
      {Make<Verdane>, "param", 10, "p_Vmax_ST", "p_Vmax_SR", "Maximum volume stock tank", "Maximum volume stock reactor"},
      {Make<Verdane>, "input", 3, "V_ST", "V_SR", "Volume stock tank", "Volume stock reactor"},
      {Make<Verdane>, "input", 4, "PO4_ST", "PO4_SR", "PO4 concentration in stock tank", "PO4 concentration in stock reactor"},
      {Make<Verdane>, "output", 5, "u_QSTout", "u_QSRout", "Controlled variable", "Controlled variable"},
      {Make<units::StockVolumeController>, "output", 1, "u_QSTfresh", "u_QSRfresh", "Controlled variable", "Controlled variable"},
  };
  // clang-format on
  for (const StockRow& row : rows) {
    // A fresh unit per row, as in ExpectQuantity.
    UnitPtr unit(row.make("Unit_1"));
    // The trace joins class, kind and index of the row.
    SCOPED_TRACE(std::string(unit->class_name) + row.kind + " " + std::to_string(row.index));
    // Looks up the row's quantity by kind and index.
    const ZVQEQuantityClass* quantity = Find(*unit, row.kind, row.index);
    // A missing quantity fails this row instead of being dereferenced.
    ASSERT_NE(quantity, nullptr);
    // kEarlierRevision chooses which column of the row is expected.
    EXPECT_STREQ(quantity->name, kEarlierRevision ? row.reactor_name : row.tank_name);
    EXPECT_STREQ(quantity->description,
                 kEarlierRevision ? row.reactor_description : row.tank_description);
  }
  // The class name and description do not depend on the instance name given here.
  UnitPtr controller(Make<units::StockVolumeController>("Control_3"));
  // Class names keep a trailing space, as do the other class names compared in these tests, and
  // the description has spaces at both ends. The comparison is exact, so those spaces are part of
  // the expected text.
  EXPECT_STREQ(controller->class_name, kEarlierRevision ? "VerdaneVSR " : "VerdaneVST ");
  EXPECT_STREQ(controller->description, kEarlierRevision ? " Verdane SR Volume P-controller "
                                                         : " Verdane ST Volume P-controller ");
}

// Checks rules that hold for every quantity of every class, not just for the sampled rows.
TEST(UnitClassesTest, EveryQuantityKeepsTheDeclarationRules) {
  for (const UnitClass& unit_class : AllUnitClasses()) {
    UnitPtr unit(unit_class.make("Unit_1"));
    // The scheduler is found by its exact class name, trailing space included.
    const bool scheduler = std::string_view(unit_class.class_name) == "Verdane ";
    // Names must be unique across all kinds of one unit, not just within one kind. The set is
    // rebuilt for each unit.
    std::set<std::string> names;
    for (const QuantityRef& ref : AllQuantities(*unit)) {
      SCOPED_TRACE(std::string(unit_class.class_name) + ref.kind + " " + std::to_string(ref.index));
      const ZVQEQuantityClass* quantity = ref.quantity;
      ASSERT_NE(quantity, nullptr);
      // The quantity's own type code must agree with the kind AllQuantities files it under.
      EXPECT_EQ(quantity->GetType(), ref.type_code);
      // Each quantity points back to the unit that declared it.
      EXPECT_EQ(quantity->parent, unit.get());
      // A null name would stop this quantity's checks before the set insert dereferences it.
      ASSERT_NE(quantity->name, nullptr);
      // insert reports false for a repeat, which names the duplicate in the failure message.
      EXPECT_TRUE(names.insert(quantity->name).second) << quantity->name << " twice";
      ASSERT_NE(quantity->unit, nullptr);
      ASSERT_NE(quantity->display_unit, nullptr);
      // Equal text but a different pointer: the display unit must be its own copy, not an alias of
      // unit.
      EXPECT_STREQ(quantity->display_unit, quantity->unit);
      EXPECT_NE(quantity->display_unit, quantity->unit);  // a copy of its own
      EXPECT_NE(quantity->description, nullptr);
      // With the bounds in order, the default must lie between them. With -MAX and MAX bounds only
      // the default's finiteness matters.
      EXPECT_LE(quantity->lower_bound, quantity->default_value);
      EXPECT_LE(quantity->default_value, quantity->upper_bound);
      // No quantity is linked to a value when it is built.
      EXPECT_EQ(quantity->value_link, nullptr);
      // Exactly one of group and hidden flag; the scheduler's help variables have neither.
      if (scheduler && std::string_view(ref.kind) == "alg")
        EXPECT_EQ(Mark(*quantity), kNoMark);
      else
        EXPECT_NE(quantity->group != nullptr, quantity->hidden);
    }
  }
}

// A kind that a class does not declare has no array, and asking for it says so.
TEST(UnitClassesTest, UndeclaredKindsReportTheMissingArray) {
  // Pairs one kind's expected message with a way to read its count and a way to ask for its first
  // element.
  struct Kind {
    const char* message;
    // Captureless lambdas in the table convert to these plain function pointers.
    int (*count)(const ZVQEDAEModelClass&);
    // Each getter returns a different pointer type. Returning const void* lets all six share one
    // signature, since only nullness is checked.
    const void* (*get)(ZVQEDAEModelClass&);
  };
  // clang-format off
  const Kind kinds[] = {
      {"No parameters.", [](const ZVQEDAEModelClass& m) { return m.no_params; }, [](ZVQEDAEModelClass& m) -> const void* { return m.GetParam(0); }},
      {"No input variables.", [](const ZVQEDAEModelClass& m) { return m.no_input_vars; }, [](ZVQEDAEModelClass& m) -> const void* { return m.GetInputVar(0); }},
      {"No output variables.", [](const ZVQEDAEModelClass& m) { return m.no_output_vars; }, [](ZVQEDAEModelClass& m) -> const void* { return m.GetOutputVar(0); }},
      {"No derived state variables.", [](const ZVQEDAEModelClass& m) { return m.no_der_state_vars; }, [](ZVQEDAEModelClass& m) -> const void* { return m.GetDerStateVar(0); }},
      {"No algebraic state variables.", [](const ZVQEDAEModelClass& m) { return m.no_alg_state_vars; }, [](ZVQEDAEModelClass& m) -> const void* { return m.GetAlgStateVar(0); }},
      {"No sub-models.", [](const ZVQEDAEModelClass& m) { return m.no_sub_models; }, [](ZVQEDAEModelClass& m) -> const void* { return m.GetSubModel(0); }},
  };
  // clang-format on
  int missing = 0;
  // The instance name is chosen so that the report's full name below can be checked against it.
  for (const UnitClass& unit_class : AllUnitClasses()) {
    UnitPtr unit(unit_class.make("Sludge_disposal"));
    for (const Kind& kind : kinds) {
      // Only kinds the class declares none of are probed. Asking for element 0 of a declared kind
      // would be an ordinary lookup.
      if (kind.count(*unit) != 0) continue;
      SCOPED_TRACE(std::string(unit_class.class_name) + kind.message);
      // Scoped to this one request, so only its reports are seen.
      Recorder recorder;
      // Asking for a missing array gives null.
      EXPECT_EQ(kind.get(*unit), nullptr);
      // Requires exactly one message, which also makes indexing reports[0] below safe.
      ASSERT_EQ(recorder.Messages(), std::vector<std::string>{kind.message});
      // The report level is expected to be 3 for each missing array.
      EXPECT_EQ(recorder.reports[0].level, 3);
      EXPECT_EQ(recorder.reports[0].full_name, "Sludge_disposal");
      // Each probed missing array adds one to the tally. A kind that is wrongly declared or
      // wrongly left out changes the total checked below.
      ++missing;
    }
  }
  // No class has sub-models, all but the loop breaker lack derived states, and seven more
  // arrays are missing: the sink's parameters, outputs and algebraic states, and the
  // algebraic states of CtoF, the loop breaker and the two proportional controllers.
  EXPECT_EQ(missing, 15 + 14 + 7);
}

}  // namespace
}  // namespace verdane::testing

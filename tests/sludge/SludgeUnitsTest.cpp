// The activated sludge unit classes as built: counts, what construction does and does not
// do, and the rules that every declared quantity follows.
#include <gtest/gtest.h>

#include <cfloat>
#include <new>
#include <set>

#include "SludgeTestUnits.h"
#include "support/Recorder.h"
#include "zvqe/ZVQEHeap.h"

namespace verdane::testing {
namespace {

// Expected totals for one unit class under one revision's build. The initializers fill params,
// inputs, outputs, indeps, ders and algs in that order, which is not the order used in
// UnitClasses.h. The six kinds add up to total: row 0 of the current build gives
// 538+20+36+1+18+161 = 774. That is one more than the pumped-volume classes' 773, the extra being
// the sludge fraction input; in the earlier build it is an extra param (539).
struct Counts {
  int unit_class;  // into kUnitClasses
  bool earlier;    // the earlier revision's build
  int params, inputs, outputs, indeps, ders, algs;
  int hidden, grouped, total;
};

// clang-format off
constexpr Counts kCounts[] = {
    {0, false, 538, 20, 36, 1, 18, 161, 575, 199, 774},
    {0, true,  539, 19, 36, 1, 18, 161, 575, 199, 774},
    {1, false, 538, 19, 36, 1, 18, 161, 575, 198, 773},
    {1, true,  538, 19, 36, 1, 18, 161, 575, 198, 773},
    {2, false, 538, 19, 36, 1, 18, 161, 575, 198, 773},
    {2, true,  538, 19, 36, 1, 18, 161, 575, 198, 773},
};
// clang-format on

TEST(SludgeUnitsTest, CountsPerKind) {
  // Each class has one row per revision, so skipping rows whose earlier flag differs from the
  // build checks every class exactly once.
  for (const Counts& c : kCounts) {
    if (c.earlier != kEarlierRevision) continue;
    const UnitClass& unit_class = kUnitClasses[c.unit_class];
    SCOPED_TRACE(unit_class.class_name);
    UnitPtr unit = Build(unit_class);
    EXPECT_EQ(unit->no_params, c.params);
    EXPECT_EQ(unit->no_input_vars, c.inputs);
    EXPECT_EQ(unit->no_output_vars, c.outputs);
    EXPECT_EQ(unit->no_indep_vars, c.indeps);
    EXPECT_EQ(unit->no_der_state_vars, c.ders);
    EXPECT_EQ(unit->no_alg_state_vars, c.algs);
    // total counts every slot that AllQuantities yields, null ones included, while hidden and
    // grouped count only filled slots. The table expects hidden + grouped to equal total, as 575 +
    // 199 = 774.
    int hidden = 0, grouped = 0, total = 0;
    for (const QuantityRef& ref : AllQuantities(*unit)) {
      ++total;
      if (ref.quantity == nullptr) continue;
      hidden += ref.quantity->hidden ? 1 : 0;
      grouped += ref.quantity->group != nullptr ? 1 : 0;
    }
    EXPECT_EQ(hidden, c.hidden);
    EXPECT_EQ(grouped, c.grouped);
    EXPECT_EQ(total, c.total);
  }
}

// The Recorder is made before Build so that any report raised during construction lands in it.
TEST(SludgeUnitsTest, ConstructionOnlyDeclares) {
  for (const UnitClass& unit_class : kUnitClasses) {
    SCOPED_TRACE(unit_class.class_name);
    Recorder recorder;
    UnitPtr unit = Build(unit_class);
    EXPECT_TRUE(recorder.Messages().empty());

    EXPECT_EQ(unit->GetType(), zvqe::kDAEModelType);
    EXPECT_STREQ(unit->name, unit_class.instance);
    EXPECT_STREQ(unit->class_name, unit_class.class_name);
    EXPECT_STREQ(unit->description, unit_class.description);
    EXPECT_EQ(unit->parent, nullptr);

    // Construction only declares quantities: it allocates no submodels, no solve sets and none of
    // the value arrays, whose counts stay zero and whose pointers stay null.
    EXPECT_EQ(unit->no_sub_models, 0);
    EXPECT_EQ(unit->sub_models, nullptr);
    EXPECT_EQ(unit->no_solve_sets, 0);
    EXPECT_EQ(unit->solve_sets, nullptr);
    for (int count :
         {unit->no_param_values, unit->no_indep_var_values, unit->no_input_var_values,
          unit->no_output_var_values, unit->no_alg_state_var_values, unit->no_der_state_var_values})
      EXPECT_EQ(count, 0);
    for (const double* values :
         {unit->param_values, unit->indep_var_values, unit->input_var_values,
          unit->output_var_values, unit->alg_state_var_values, unit->der_state_var_values,
          unit->initial_values, unit->derivatives})
      EXPECT_EQ(values, nullptr);

    // ASSERT rather than EXPECT, because the next lines dereference the slot.
    for (const QuantityRef& ref : AllQuantities(*unit)) {
      ASSERT_NE(ref.quantity, nullptr) << ref.kind << " " << ref.index;
      EXPECT_EQ(ref.quantity->parent, unit.get()) << ref.quantity->name;
      EXPECT_EQ(ref.quantity->value_link, nullptr) << ref.quantity->name;
    }
    for (int i = 0; i < unit->no_der_state_vars; ++i) {
      EXPECT_EQ(unit->der_state_vars[i]->initial_value_link, nullptr);
      EXPECT_EQ(unit->der_state_vars[i]->derivative_link, nullptr);
    }

    // The model operations belong to the plant; a unit's own do nothing.
    const std::vector<Attributes> before = AllAttributes(*unit);
    // The hooks are called in this order on a bare unit. Comparing every quantity's attributes
    // before and after, and finding the recorder still empty, shows they change no declaration and
    // report nothing.
    unit->ModelHook();
    unit->EvaluateAtReset();
    unit->EvaluateEquations();
    unit->AlgModelHook();
    EXPECT_EQ(AllAttributes(*unit), before);
    EXPECT_TRUE(recorder.Messages().empty());
  }
}

// The texts that may name a group.
const std::set<std::string> kGroups = {"Operational",
                                       "Kinetic",
                                       "Stoichiometry",
                                       "Composition parameters",
                                       "Conversion factors",
                                       "Influent",
                                       "Effluent",
                                       "Measurement data",
                                       "Time",
                                       "Mass",
                                       "Concentration",
                                       "Dimension"};

// One name set per unit, so a name may not repeat across kinds within a unit.
TEST(SludgeUnitsTest, EveryQuantityIsWellFormed) {
  for (const UnitClass& unit_class : kUnitClasses) {
    SCOPED_TRACE(unit_class.class_name);
    UnitPtr unit = Build(unit_class);
    std::set<std::string> names;
    for (const QuantityRef& ref : AllQuantities(*unit)) {
      ASSERT_NE(ref.quantity, nullptr) << ref.kind << " " << ref.index;
      const ZVQEQuantityClass& q = *ref.quantity;
      const std::string name = Text(q.name);
      EXPECT_EQ(q.GetType(), ref.type_code) << name;
      EXPECT_TRUE(names.insert(name).second) << "declared twice: " << name;
      // Comparing the two booleans with EXPECT_NE demands that exactly one holds: a grouped
      // quantity is shown, an ungrouped one is hidden.
      EXPECT_NE(q.group != nullptr, q.hidden) << name << ": one of group or hidden";
      EXPECT_TRUE(q.group == nullptr || kGroups.contains(q.group)) << name << ": " << Text(q.group);
      EXPECT_LE(q.lower_bound, q.default_value) << name;
      EXPECT_LE(q.default_value, q.upper_bound) << name;
      // Comparing against the largest finite doubles fails for infinite or NaN bounds, so both
      // bounds must be finite.
      EXPECT_GE(q.lower_bound, -DBL_MAX) << name;
      EXPECT_LE(q.upper_bound, DBL_MAX) << name;
      ASSERT_NE(q.unit, nullptr) << name;  // an empty unit is an empty text
      ASSERT_NE(q.display_unit, nullptr) << name;
      EXPECT_STREQ(q.display_unit, q.unit) << name;
      EXPECT_NE(q.display_unit, q.unit) << name << ": the display unit is a copy";
      EXPECT_NE(q.description, nullptr) << name;
      EXPECT_FALSE(q.GetLowerBoundExceeded() || q.GetUpperBoundExceeded()) << name;
    }
  }
}

// Attributes carries no class or instance name, so equal sequences mean both classes declare
// identical quantities in the same kinds and order.
TEST(SludgeUnitsTest, PumpedVolumeClassesDeclareAlike) {
  UnitPtr first = Build(kUnitClasses[1]);
  UnitPtr second = Build(kUnitClasses[2]);
  EXPECT_EQ(AllAttributes(*first), AllAttributes(*second));
}

// Removing the single slot at kSludgeFraction from the separating unit must leave exactly the
// pumped-volume sequence, which is what lets IndexIn shift every later index of that kind by one.
TEST(SludgeUnitsTest, PhaseSeparationClassAddsOnlyTheSludgeFraction) {
  UnitPtr separating = Build(kUnitClasses[0]);
  UnitPtr pumped = Build(kUnitClasses[1]);
  std::vector<Attributes> rest;
  std::vector<Attributes> fraction;
  for (const QuantityRef& ref : AllQuantities(*separating)) {
    // In the current build this picks input 1: the separating unit's inputs 0 and 2 to 19 go to
    // rest, where they line up with the pumped unit's inputs 0 to 18. In the earlier build it
    // picks param 20.
    const bool is_fraction = ref.kind == kSludgeFraction.kind && ref.index == kSludgeFraction.index;
    (is_fraction ? fraction : rest).push_back(AttributesOf(ref));
  }
  EXPECT_EQ(rest, AllAttributes(*pumped));
  // A parameter in the earlier revision; since, an input that the scheduler drives.
  const char* name = kEarlierRevision ? "F_X_OUT" : "cntrl_Control_1_F_X_OUT";
  EXPECT_EQ(fraction,
            (std::vector<Attributes>{{kSludgeFraction.kind, name, "-", 1e-05, 0, 1, "Operational",
                                      false, "Fraction of the sludge going out"}}));
}

// Construction that runs out of memory part way throws and frees what it made (the
// sanitizers check), so that no half-built unit can reach the plant.
TEST(SludgeUnitsTest, ConstructionOutOfMemoryLeavesNothing) {
  Recorder recorder;  // takes the reports of the text copies that fail first
  // A first complete build measures how many heap allocations construction makes; its unit is
  // destroyed at the end of that statement, so only the count is kept.
  const unsigned long start = zvqe::HeapAllocationCount();
  Build(kUnitClasses[0]);
  const long allocations = static_cast<long>(zvqe::HeapAllocationCount() - start);
  // Limits of 0, 1, half and all but twelve of the measured allocations: for a build of 1000
  // allocations they are 0, 1, 500 and 988. The count is cast to long so the halving and
  // subtraction are signed.
  for (long allowed : {0L, 1L, allocations / 2, allocations - 12}) {
    zvqe::HeapFailAfter(allowed, /*sticky=*/true);
    EXPECT_THROW(Build(kUnitClasses[0]), std::bad_alloc) << allowed;
    zvqe::HeapFailAfter(-1);
  }
}

}  // namespace
}  // namespace verdane::testing

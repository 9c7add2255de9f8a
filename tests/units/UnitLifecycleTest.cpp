// A unit's life under its owner: several instances of one class, a reset before the plant has
// linked anything, deletion through slot 0, and construction when the heap runs dry.
#include <gtest/gtest.h>

#include <new>

#include "runtime/TestModels.h"
#include "support/Quantities.h"
#include "support/Recorder.h"
#include "units/UnitClasses.h"
#include "zvqe/ZVQEHeap.h"

namespace verdane::testing {
namespace {

TEST(UnitLifecycleTest, InstancesOfOneClassOwnTheirQuantities) {
  DAEModel root("");
  root.set_no_sub_models(1);
  auto* plant = new DAEModel("Plant");
  root.set_sub_model(0, plant);
  plant->set_no_sub_models(2);
  plant->set_sub_model(0, new FtoC("Fc_waste"));
  plant->set_sub_model(1, new FtoC("Fc_out"));

  auto* waste = static_cast<ZVQEDAEModelClass*>(plant->GetSubModel(0));
  auto* out = static_cast<ZVQEDAEModelClass*>(plant->GetSubModel(1));
  ZVQEAlgStateVarClass* waste_inflow_rate = waste->GetAlgStateVar(18);
  ZVQEAlgStateVarClass* out_inflow_rate = out->GetAlgStateVar(18);
  EXPECT_NE(waste_inflow_rate, out_inflow_rate);
  EXPECT_EQ(FullName(waste_inflow_rate), ".Plant.Fc_waste.Q_In");
  EXPECT_EQ(FullName(out_inflow_rate), ".Plant.Fc_out.Q_In");
  EXPECT_EQ(waste_inflow_rate->parent, waste);
  EXPECT_STREQ(waste->class_name, "FtoC ");
  EXPECT_STREQ(out->class_name, "FtoC ");
  // The root deletes the plant, which deletes both units through slot 0 with flags 3.
}

TEST(UnitLifecycleTest, ResetBeforeLinkingReportsEveryQuantity) {
  Recorder recorder;
  UnitPtr controller(Make<VerdaneAc>("Control_2"));
  static_cast<ZVQEDAEModelClass*>(controller.get())->Reset();
  ASSERT_EQ(recorder.reports.size(), 8u);  // 3 parameters, t, 2 inputs, 2 outputs
  for (const Report& report : recorder.reports)
    EXPECT_EQ(report.message, "Quantity has not been linked.");
  EXPECT_EQ(recorder.reports[0].full_name, "Control_2.u0");
  EXPECT_EQ(recorder.reports[3].full_name, "Control_2.t");
}

// Fails each allocation of a construction in turn. A text that cannot be copied is reported
// and construction goes on; an object or a list that cannot be allocated ends it with
// std::bad_alloc. Either way nothing leaks (checked by the sanitizer build).
TEST(UnitLifecycleTest, ConstructionSurvivesEveryFailedAllocation) {
  for (const UnitClass& unit_class : AllUnitClasses()) {
    SCOPED_TRACE(unit_class.class_name);
    const unsigned long before = zvqe::HeapAllocationCount();
    UnitPtr probe(unit_class.make("Unit_1"));
    probe.reset();
    const long allocations = static_cast<long>(zvqe::HeapAllocationCount() - before);
    for (long allowed = 0; allowed < allocations; ++allowed) {
      Recorder recorder;
      zvqe::HeapFailAfter(allowed);
      try {
        UnitPtr unit(unit_class.make("Unit_1"));
        zvqe::HeapFailAfter(-1);
        ASSERT_FALSE(recorder.reports.empty()) << "allocation " << allowed;
        EXPECT_EQ(recorder.reports[0].message.rfind("Cannot allocate space for ", 0), 0u)
            << recorder.reports[0].message;
      } catch (const std::bad_alloc&) {
        zvqe::HeapFailAfter(-1);
        EXPECT_TRUE(recorder.reports.empty()) << "allocation " << allowed;
      }
    }
  }
}

}  // namespace
}  // namespace verdane::testing

#include "plant/PlantClass.h"

#include <new>

#include "Layout.h"
#include "models/Declarations.h"
#include "zvqe/ZVQEHeap.h"

namespace verdane::plant {
namespace {

// A unit's input, output or algebraic state variable, by where its table declares it.
ZVQEQuantityClass* Algebraic(ZVQEDAEModelClass& unit, decl::Kind kind, int index) {
  switch (kind) {
    case decl::Kind::kInput: return unit.GetInputVar(index);
    case decl::Kind::kOutput: return unit.GetOutputVar(index);
    default: return unit.GetAlgStateVar(index);
  }
}

// The runtime reports an allocation that fails and goes on; a tree built on after one
// would be one the host cannot use. Such a build is given up like a failed object
// allocation, and the caller's handler cleans up.
class BuildGuard {
 public:
  void Check() const {
    if (zvqe::HeapFailureCount() != failures_) throw std::bad_alloc();
  }

 private:
  unsigned long failures_ = zvqe::HeapFailureCount();
};

}  // namespace
}  // namespace verdane::plant

using namespace verdane::plant;

PlantClass::PlantClass(const char* name) {
  const BuildGuard guard;
  set_name(name);
  set_description("  ");
  set_class_name("PlantClass ");
  DeclareInterface();
  guard.Check();
  CreateInstances();
  guard.Check();
  LinkInstances();
  Reset();
  guard.Check();
}

// The value arrays of the whole system, and the plant's own inputs, outputs and time,
// linked to the first slots of its own arrays.
void PlantClass::DeclareInterface() {
  using verdane::decl::Count;
  using verdane::decl::Kind;
  set_no_param_values(kParamSlots);
  set_no_input_var_values(Count({kInterface}, Kind::kInput));
  set_no_output_var_values(Count({kInterface}, Kind::kOutput));
  set_no_indep_var_values(1);
  set_no_der_state_var_values(kStateSlots);
  set_no_alg_state_var_values(kAlgSlots);
  verdane::decl::Declare(*this, {kInterface});
  ZVQEDAEModelClass::LinkValues();
}

void PlantClass::Delete(unsigned flags) { ZVQEDestroy(this, flags); }

void PlantClass::CreateInstances() {
  const BuildGuard guard;
  set_no_sub_models(kInstances);
  guard.Check();
  for (int i = 0; i < kInstances; ++i) {
    set_sub_model(i, kInstanceTable[i].create(kInstanceTable[i].name));
    guard.Check();
  }
}

// Every quantity of every instance to its own slot of the plant's arrays; the time of all
// instances to the one time slot.
void PlantClass::LinkInstances() {
  for (int i = 0; i < kInstances; ++i) {
    ZVQEModelClass* unit = GetSubModel(i);
    for (int j = 0; j < kRanges[i].params; ++j)
      unit->GetParam(j)->LinkValue(this, zvqe::kParamType, ParamBase(Instance(i)) + j);
  }
  for (int i = 0; i < kInstances; ++i)
    GetSubModel(i)->GetIndepVar(0)->LinkValue(this, zvqe::kIndepVarType, 0);
  for (const AlgLink& link : kAlgLinks) {
    auto& unit = *static_cast<ZVQEDAEModelClass*>(GetSubModel(link.instance));
    for (int j = 0; j < link.width; ++j)
      Algebraic(unit, link.place.kind, link.place.index + j)
          ->LinkValue(this, zvqe::kAlgStateVarType, link.slot + j);
  }
  for (int i = 0; i < kInstances; ++i) {
    auto* unit = static_cast<ZVQEDAEModelClass*>(GetSubModel(i));
    for (int j = 0; j < kRanges[i].states; ++j) {
      ZVQEDerStateVarClass* state = unit->GetDerStateVar(j);
      const int index = StateBase(Instance(i)) + j;
      state->LinkValue(this, zvqe::kDerStateVarType, index);
      state->LinkInitialValue(this, index);
      state->LinkDerivative(this, index);
    }
  }
}

ZVQERootModelClass::ZVQERootModelClass() {
  const BuildGuard guard;
  set_class_name("ZVQERootModelClass");
  set_description("Plant.");
  set_name("");
  set_no_sub_models(1);
  guard.Check();
  set_sub_model(0, new PlantClass("Plant"));
}

void ZVQERootModelClass::Delete(unsigned flags) { ZVQEDestroy(this, flags); }

#include "plant/PlantClass.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "models/Declarations.h"
#include "plant/Layout.h"
#include "zvqe/ZVQEHeap.h"

namespace verdane::plant {
namespace {

using decl::Family;


// The list of a unit's inputs, outputs or algebraic state variables that holds a quantity,
// and its index there.
struct Found {
  ZVQEQuantityClass** list;
  int index;
};

template <class Q>
bool FindIn(Q** list, int count, const char* name, Found& found) {
  for (int i = 0; list != nullptr && i < count; ++i)
    if (list[i] != nullptr && list[i]->name != nullptr && std::strcmp(list[i]->name, name) == 0) {
      found = {reinterpret_cast<ZVQEQuantityClass**>(list), i};
      return true;
    }
  return false;
}

// The quantity a layout row names (a vector by its first entry) among a unit's inputs,
// outputs and algebraic state variables.
bool FindAlgebraic(ZVQEAlgModelClass& unit, const AlgRow& row, Found& found) {
  char name[64];
  switch (row.family) {
    case Family::kPerComponent:
      std::snprintf(name, sizeof name, "%s(%s)", row.quantity, kComponentNames[0]);
      break;
    case Family::kPerProcess:
      std::snprintf(name, sizeof name, "%s(%s)", row.quantity, kProcessNames[0]);
      break;
    default: std::snprintf(name, sizeof name, "%s", row.quantity);
  }
  return FindIn(unit.input_vars, unit.no_input_vars, name, found) ||
         FindIn(unit.output_vars, unit.no_output_vars, name, found) ||
         FindIn(unit.alg_state_vars, unit.no_alg_state_vars, name, found);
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
    for (int j = 0; j < kInstanceTable[i].Count(verdane::decl::Kind::kParam); ++j)
      unit->GetParam(j)->LinkValue(this, zvqe::kParamType, ParamBase(Instance(i)) + j);
  }
  for (int i = 0; i < kInstances; ++i)
    GetSubModel(i)->GetIndepVar(0)->LinkValue(this, zvqe::kIndepVarType, 0);
  int slot = 0;
  for (const AlgRow& row : kAlgLayout) {
    if (!row.present()) continue;
    auto* unit = static_cast<ZVQEAlgModelClass*>(GetSubModel(row.instance));
    Found found{};
    if (FindAlgebraic(*unit, row, found))
      for (int j = 0; j < row.width(); ++j)
        found.list[found.index + j]->LinkValue(this, zvqe::kAlgStateVarType, slot + j);
    slot += row.width();
  }
  for (int i = 0; i < kInstances; ++i) {
    auto* unit = static_cast<ZVQEDAEModelClass*>(GetSubModel(i));
    for (int j = 0; j < kInstanceTable[i].Count(verdane::decl::Kind::kDer); ++j) {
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

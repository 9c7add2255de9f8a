// The shape of every unit class: a differential-algebraic model that declares its quantities
// from its table when it is constructed with its instance name, and computes nothing (the
// plant evaluates every unit's equations). It adds no field, so the host reads a unit with
// the record of ZVQEDAEModelClass; only the table of virtual operations is the class's own.
//
// A unit class names its texts and its table:
//   class FtoC : public verdane::UnitModel<FtoC> {
//    public:
//     static constexpr verdane::decl::UnitHeader kHeader{...};
//     static constexpr verdane::decl::Rows kDeclarations = ...;  // or a Table of sections
//     using UnitModel::UnitModel;
//   };
#pragma once

#include "models/Declarations.h"
#include "zvqe/ZVQEDAEModel.h"

namespace verdane {

template <class Unit>
class UnitModel : public ZVQEDAEModelClass {
 public:
  explicit UnitModel(const char* instance_name) {
    static_assert(decl::InDeclarationOrder(decl::Sections(Unit::kDeclarations)),
                  "a unit's rows must come in the engine's order of kinds");
    decl::DeclareUnit(*this, instance_name, Unit::kHeader, decl::Sections(Unit::kDeclarations));
  }
  void Delete(unsigned flags) override { ZVQEDestroy(static_cast<Unit*>(this), flags); }
  void ModelHook() override {}
  void EvaluateAtReset() override {}
  void EvaluateEquations() override {}
  void AlgModelHook() override {}
};

}  // namespace verdane

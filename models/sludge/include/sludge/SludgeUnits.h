// The activated sludge unit classes of the plant. Each declares, when constructed, every
// quantity of its unit from the tables of SludgeDeclarations.h; the plant links them to its
// value arrays and evaluates the unit's equations.
#pragma once

#include "models/UnitModel.h"
#include "sludge/SludgeDeclarations.h"

// The unit ASU, whose outflow also carries a driven fraction of the sludge.
class PumpedVolumePhaseSeparationASU_cntrl0_cntrl0
    : public verdane::UnitModel<PumpedVolumePhaseSeparationASU_cntrl0_cntrl0> {
 public:
  static constexpr verdane::decl::UnitHeader kHeader{
      " Model for an activated sludge unit with a variable pumped volume and build-in phase "
      "separation ",
      "PumpedVolumePhaseSeparationASU_cntrl0_cntrl0 "};
  static constexpr verdane::decl::Table kDeclarations = verdane::sludge::kPhaseSeparation;
  using UnitModel::UnitModel;
};

// The two pumped-volume units differ in their class names alone.
namespace verdane::sludge {
inline constexpr const char* kPumpedVolumeDescription =
    " Model for an activated sludge unit with a variable pumped volume ";
}  // namespace verdane::sludge

// The unit ASU_4.
class PumpedVolumeASU_cntrl1_cntrl1 : public verdane::UnitModel<PumpedVolumeASU_cntrl1_cntrl1> {
 public:
  static constexpr verdane::decl::UnitHeader kHeader{verdane::sludge::kPumpedVolumeDescription,
                                                     "PumpedVolumeASU_cntrl1_cntrl1 "};
  static constexpr verdane::decl::Table kDeclarations = verdane::sludge::kPumpedVolume;
  using UnitModel::UnitModel;
};

// The unit ASU_6.
class PumpedVolumeASU_cntrl2_cntrl2 : public verdane::UnitModel<PumpedVolumeASU_cntrl2_cntrl2> {
 public:
  static constexpr verdane::decl::UnitHeader kHeader{verdane::sludge::kPumpedVolumeDescription,
                                                     "PumpedVolumeASU_cntrl2_cntrl2 "};
  static constexpr verdane::decl::Table kDeclarations = verdane::sludge::kPumpedVolume;
  using UnitModel::UnitModel;
};

// The host reads a unit with the record of its base.
static_assert(sizeof(PumpedVolumePhaseSeparationASU_cntrl0_cntrl0) == sizeof(ZVQEDAEModelClass));
static_assert(sizeof(PumpedVolumeASU_cntrl1_cntrl1) == sizeof(ZVQEDAEModelClass));
static_assert(sizeof(PumpedVolumeASU_cntrl2_cntrl2) == sizeof(ZVQEDAEModelClass));

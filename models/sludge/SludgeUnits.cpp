/*
 * Constructs the plant's three activated sludge units. Each constructor hands its instance name,
 * its header texts and its kind of unit to DeclareSludgeUnit, which names the unit and declares
 * its quantities. Unit 0 is the phase-separation kind; units 1 and 2 are the plain pumped-volume
 * kind and share one description. The asserts keep every class the size of ZVQEDAEModelClass, so
 * none may add a field.
 */
#include "models/sludge/SludgeUnits.h"

#include "models/sludge/SludgeDeclarations.h"

// The host reads a unit as the record of its base.
static_assert(sizeof(PumpedVolumePhaseSeparationASU_cntrl0_cntrl0) == sizeof(ZVQEDAEModelClass));
static_assert(sizeof(PumpedVolumeASU_cntrl1_cntrl1) == sizeof(ZVQEDAEModelClass));
static_assert(sizeof(PumpedVolumeASU_cntrl2_cntrl2) == sizeof(ZVQEDAEModelClass));

namespace {

using verdane::DeclareSludgeUnit;
using verdane::SludgeUnit;
using verdane::decl::UnitHeader;

// clang-format off
constexpr const char* kPumpedVolume = " Model for an activated sludge unit with a variable pumped volume ";
// The class name keeps its trailing blank and the description its blanks on both sides, as
// UnitHeader asks.
constexpr UnitHeader kUnit0{" Model for an activated sludge unit with a variable pumped volume and build-in phase separation ", "PumpedVolumePhaseSeparationASU_cntrl0_cntrl0 "};
constexpr UnitHeader kUnit1{kPumpedVolume, "PumpedVolumeASU_cntrl1_cntrl1 "};
constexpr UnitHeader kUnit2{kPumpedVolume, "PumpedVolumeASU_cntrl2_cntrl2 "};
// clang-format on

}  // namespace

PumpedVolumePhaseSeparationASU_cntrl0_cntrl0::PumpedVolumePhaseSeparationASU_cntrl0_cntrl0(
    const char* instance_name) {
  DeclareSludgeUnit(*this, instance_name, kUnit0, SludgeUnit::kPhaseSeparation);
}

PumpedVolumeASU_cntrl1_cntrl1::PumpedVolumeASU_cntrl1_cntrl1(const char* instance_name) {
  DeclareSludgeUnit(*this, instance_name, kUnit1, SludgeUnit::kPumpedVolume);
}

PumpedVolumeASU_cntrl2_cntrl2::PumpedVolumeASU_cntrl2_cntrl2(const char* instance_name) {
  DeclareSludgeUnit(*this, instance_name, kUnit2, SludgeUnit::kPumpedVolume);
}

// The flow, conversion and control unit classes: converters, waste sink, combiners, loop
// breaker, splitters, the scheduler and the two proportional controllers.
//
// A unit class only declares its quantities, from its table, when it is constructed with its
// instance name (models/UnitModel.h). The tables live with the classes' families in
// Converters.h, Combiners.h, Splitters.h and Controllers.h.
#pragma once

#include "models/UnitModel.h"
#include "units/Combiners.h"
#include "units/Controllers.h"
#include "units/Converters.h"
#include "units/Splitters.h"

// clang-format off
#define VERDANE_UNIT_CLASS(Class, description, table)                                  \
  class Class : public verdane::UnitModel<Class> {                                     \
   public:                                                                             \
    static constexpr verdane::decl::UnitHeader kHeader{description, #Class " "};      \
    static constexpr verdane::decl::Rows kDeclarations = verdane::units::table;       \
    using UnitModel::UnitModel;                                                        \
  }
// clang-format on

// The classes, with their description strings and tables.
// clang-format off
VERDANE_UNIT_CLASS(FtoC,                           " Converts fluxes into concentrations ",                       kFtoC);
VERDANE_UNIT_CLASS(CtoF,                           " Converts concentrations into fluxes ",                       kCtoF);
VERDANE_UNIT_CLASS(WasteConcentration,             " ",                                                           kWasteConcentration);
VERDANE_UNIT_CLASS(TwoCombiner,                    " A model for a combiner of two flows ",                       kTwoCombiner);
VERDANE_UNIT_CLASS(ThreeCombiner,                  " A model for a combiner of three flows ",                     kThreeCombiner);
VERDANE_UNIT_CLASS(DifferentialLoopBreaker,        " A model for a loopbreaker without differential equations ", kDifferentialLoopBreaker);
VERDANE_UNIT_CLASS(RelThreeSplitter_cntrl3_cntrl3, " A model for a relative splitter into three flows ",          kRelThreeSplitter);
// Classes 4, 7 and 8 declare the same quantities; only their class names tell them apart.
VERDANE_UNIT_CLASS(AbsTwoSplitter_cntrl4_cntrl4,   verdane::units::kAbsTwoSplitterDescription,                    kAbsTwoSplitterByControl1);
VERDANE_UNIT_CLASS(AbsTwoSplitter_cntrl5_cntrl5,   verdane::units::kAbsTwoSplitterDescription,                    kAbsTwoSplitterByControl3);
VERDANE_UNIT_CLASS(AbsTwoSplitter_cntrl6_cntrl6,   verdane::units::kAbsTwoSplitterDescription,                    kAbsTwoSplitterByControl2);
VERDANE_UNIT_CLASS(AbsTwoSplitter_cntrl7_cntrl7,   verdane::units::kAbsTwoSplitterDescription,                    kAbsTwoSplitterByControl1);
VERDANE_UNIT_CLASS(AbsTwoSplitter_cntrl8_cntrl8,   verdane::units::kAbsTwoSplitterDescription,                    kAbsTwoSplitterByControl1);
VERDANE_UNIT_CLASS(Verdane,                        " A model for the Verdane Scheduler ",                        kScheduler);
VERDANE_UNIT_CLASS(VerdaneAc,                      " Verdane Ac P-controller ",                                  kAcController);
// The earlier revision of the plant calls the stock tank the stock reactor.
#if VERDANE_EARLIER_REVISION
VERDANE_UNIT_CLASS(VerdaneVSR,                     " Verdane SR Volume P-controller ",                           kStockVolumeController);
#else
VERDANE_UNIT_CLASS(VerdaneVST,                     " Verdane ST Volume P-controller ",                           kStockVolumeController);
#endif
// clang-format on

#undef VERDANE_UNIT_CLASS

namespace verdane::units {

// The stock tank's volume controller of this build.
#if VERDANE_EARLIER_REVISION
using StockVolumeController = VerdaneVSR;
#else
using StockVolumeController = VerdaneVST;
#endif

// Each unit object is exactly a ZVQEDAEModelClass record to the host.
template <class... Units>
inline constexpr bool kAddNoFields = ((sizeof(Units) == sizeof(ZVQEDAEModelClass)) && ...);
static_assert(
    kAddNoFields<FtoC, CtoF, WasteConcentration, TwoCombiner, ThreeCombiner,
                 DifferentialLoopBreaker, RelThreeSplitter_cntrl3_cntrl3,
                 AbsTwoSplitter_cntrl4_cntrl4, AbsTwoSplitter_cntrl5_cntrl5,
                 AbsTwoSplitter_cntrl6_cntrl6, AbsTwoSplitter_cntrl7_cntrl7,
                 AbsTwoSplitter_cntrl8_cntrl8, Verdane, VerdaneAc, StockVolumeController>);

}  // namespace verdane::units

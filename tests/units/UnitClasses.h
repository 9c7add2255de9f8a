// The fifteen flow, conversion and control unit classes, each with what it reports to the
// host as a whole: its texts, its counts of quantities by kind and how many are hidden.
#pragma once

#include <memory>
#include <vector>

#include "units/Units.h"
#include "revision/Revision.h"

namespace verdane::testing {

using MakeUnit = ZVQEDAEModelClass* (*)(const char* instance_name);

// Adapts any unit type to the MakeUnit signature, so one table can hold a constructor for each
// class alongside its expected figures.
template <class Unit>
ZVQEDAEModelClass* Make(const char* instance_name) {
  return new Unit(instance_name);
}

// Deletes a unit as its owner does: through slot 0, releasing the storage.
struct DeleteHeld {
  // kDeleteHeld is the same argument that DeleteUnit in SludgeTestUnits.h passes, so units from
  // either table are released the same way.
  void operator()(ZVQEObjectClass* object) const { object->Delete(zvqe::kDeleteHeld); }
};
using UnitPtr = std::unique_ptr<ZVQEDAEModelClass, DeleteHeld>;

// Expected whole-unit figures for one class. The counts come in the order params, indeps, inputs,
// outputs, ders, algs, so the FtoC row 18, 1, 18, 18, 0, 19, 36 means 18 params, 1 indep, 18
// inputs, 18 outputs, no der, 19 algs and 36 hidden quantities.
struct UnitClass {
  MakeUnit make;
  const char* class_name;
  const char* description;
  int params, indeps, inputs, outputs, ders, algs;
  // At most the sum of the six counts: DifferentialLoopBreaker declares 1+1+18+18+18+0 = 56
  // quantities with 18 hidden, and Verdane declares 17+1+5+8+0+4 = 35 with none hidden.
  int hidden;
};

// A function-local static, built once on the first call and returned as the same vector each time.
// Of its fifteen rows, only the last depends on kEarlierRevision, and only in its texts; its
// constructor and counts are the same in both builds.
inline const std::vector<UnitClass>& AllUnitClasses() {
  static const std::vector<UnitClass> classes = {
      // clang-format off
      {Make<FtoC>,                           "FtoC ",                           " Converts fluxes into concentrations ",                       18, 1, 18, 18,  0, 19, 36},
      {Make<CtoF>,                           "CtoF ",                           " Converts concentrations into fluxes ",                       18, 1, 18, 18,  0,  0, 18},
      {Make<WasteConcentration>,             "WasteConcentration ",             " ",                                                            0, 1, 18,  0,  0,  0,  0},
      {Make<TwoCombiner>,                    "TwoCombiner ",                    " A model for a combiner of two flows ",                       18, 1, 36, 18,  0, 19, 36},
      {Make<ThreeCombiner>,                  "ThreeCombiner ",                  " A model for a combiner of three flows ",                     18, 1, 54, 18,  0, 19, 36},
      {Make<DifferentialLoopBreaker>,        "DifferentialLoopBreaker ",        " A model for a loopbreaker without differential equations ",   1, 1, 18, 18, 18,  0, 18},
      {Make<RelThreeSplitter_cntrl3_cntrl3>, "RelThreeSplitter_cntrl3_cntrl3 ", " A model for a relative splitter into three flows ",          18, 1, 20, 54,  0, 19, 36},
      {Make<AbsTwoSplitter_cntrl4_cntrl4>,   "AbsTwoSplitter_cntrl4_cntrl4 ",   " A model for an absolute splitter into two flows ",           18, 1, 19, 36,  0, 22, 38},
      {Make<AbsTwoSplitter_cntrl5_cntrl5>,   "AbsTwoSplitter_cntrl5_cntrl5 ",   " A model for an absolute splitter into two flows ",           18, 1, 19, 36,  0, 22, 38},
      {Make<AbsTwoSplitter_cntrl6_cntrl6>,   "AbsTwoSplitter_cntrl6_cntrl6 ",   " A model for an absolute splitter into two flows ",           18, 1, 19, 36,  0, 22, 38},
      {Make<AbsTwoSplitter_cntrl7_cntrl7>,   "AbsTwoSplitter_cntrl7_cntrl7 ",   " A model for an absolute splitter into two flows ",           18, 1, 19, 36,  0, 22, 38},
      {Make<AbsTwoSplitter_cntrl8_cntrl8>,   "AbsTwoSplitter_cntrl8_cntrl8 ",   " A model for an absolute splitter into two flows ",           18, 1, 19, 36,  0, 22, 38},
      {Make<Verdane>,                        "Verdane ",                        " A model for the Verdane Scheduler ",                         17, 1,  5,  8,  0,  4,  0},
      {Make<VerdaneAc>,                      "VerdaneAc ",                      " Verdane Ac P-controller ",                                    3, 1,  2,  2,  0,  0,  0},
      kEarlierRevision
          ? UnitClass{Make<units::StockVolumeController>, "VerdaneVSR ",      " Verdane SR Volume P-controller ",                             3, 1,  2,  2,  0,  0,  0}
          : UnitClass{Make<units::StockVolumeController>, "VerdaneVST ",      " Verdane ST Volume P-controller ",                             3, 1,  2,  2,  0,  0,  0},
      // clang-format on
  };
  return classes;
}

}  // namespace verdane::testing

// The flow, conversion and control unit classes: converters, waste sink, combiners, loop
// breaker, splitters, the scheduler and the two proportional controllers.
//
// A unit class only declares its quantities when it is constructed with its instance name.
// It holds no values and computes nothing: the plant links every quantity to a slot of its
// own arrays and evaluates the unit's equations. Each class keeps exactly the record of
// ZVQEDAEModelClass, which the host reads, and a table of virtual operations of its own.
#pragma once

#include "zvqe/ZVQEDAEModel.h"

namespace verdane::units {

// The four evaluation operations of every unit class, all empty. Adds no field.
class UnitModel : public ZVQEDAEModelClass {
 public:
  void ModelHook() override {}
  void EvaluateAtReset() override {}
  void EvaluateEquations() override {}
  void AlgModelHook() override {}

 protected:
  UnitModel() = default;
};

}  // namespace verdane::units

// Converters between flux and concentration vectors, and the sink of a concentration vector.

class FtoC : public verdane::units::UnitModel {
 public:
  explicit FtoC(const char* instance_name);
  void Delete(unsigned flags) override { ZVQEDestroy(this, flags); }
};

class CtoF : public verdane::units::UnitModel {
 public:
  explicit CtoF(const char* instance_name);
  void Delete(unsigned flags) override { ZVQEDestroy(this, flags); }
};

class WasteConcentration : public verdane::units::UnitModel {
 public:
  explicit WasteConcentration(const char* instance_name);
  void Delete(unsigned flags) override { ZVQEDestroy(this, flags); }
};

// Combiners of two and three flux vectors, and the loop breaker that passes a flux vector
// on through state variables.

class TwoCombiner : public verdane::units::UnitModel {
 public:
  explicit TwoCombiner(const char* instance_name);
  void Delete(unsigned flags) override { ZVQEDestroy(this, flags); }
};

class ThreeCombiner : public verdane::units::UnitModel {
 public:
  explicit ThreeCombiner(const char* instance_name);
  void Delete(unsigned flags) override { ZVQEDestroy(this, flags); }
};

class DifferentialLoopBreaker : public verdane::units::UnitModel {
 public:
  explicit DifferentialLoopBreaker(const char* instance_name);
  void Delete(unsigned flags) override { ZVQEDestroy(this, flags); }
};

// Splitters. Every splitter instance is driven by a controller and so has a class of its own;
// the driven parameter of the base model is an input named after the controller.

class RelThreeSplitter_cntrl3_cntrl3 : public verdane::units::UnitModel {
 public:
  explicit RelThreeSplitter_cntrl3_cntrl3(const char* instance_name);
  void Delete(unsigned flags) override { ZVQEDestroy(this, flags); }
};

class AbsTwoSplitter_cntrl4_cntrl4 : public verdane::units::UnitModel {
 public:
  explicit AbsTwoSplitter_cntrl4_cntrl4(const char* instance_name);
  void Delete(unsigned flags) override { ZVQEDestroy(this, flags); }
};

class AbsTwoSplitter_cntrl5_cntrl5 : public verdane::units::UnitModel {
 public:
  explicit AbsTwoSplitter_cntrl5_cntrl5(const char* instance_name);
  void Delete(unsigned flags) override { ZVQEDestroy(this, flags); }
};

class AbsTwoSplitter_cntrl6_cntrl6 : public verdane::units::UnitModel {
 public:
  explicit AbsTwoSplitter_cntrl6_cntrl6(const char* instance_name);
  void Delete(unsigned flags) override { ZVQEDestroy(this, flags); }
};

class AbsTwoSplitter_cntrl7_cntrl7 : public verdane::units::UnitModel {
 public:
  explicit AbsTwoSplitter_cntrl7_cntrl7(const char* instance_name);
  void Delete(unsigned flags) override { ZVQEDestroy(this, flags); }
};

class AbsTwoSplitter_cntrl8_cntrl8 : public verdane::units::UnitModel {
 public:
  explicit AbsTwoSplitter_cntrl8_cntrl8(const char* instance_name);
  void Delete(unsigned flags) override { ZVQEDestroy(this, flags); }
};

// The scheduler, which steps the plant through its phases, and the two proportional
// controllers, which it switches off in its later phases.

class Verdane : public verdane::units::UnitModel {
 public:
  explicit Verdane(const char* instance_name);
  void Delete(unsigned flags) override { ZVQEDestroy(this, flags); }
};

class VerdaneAc : public verdane::units::UnitModel {
 public:
  explicit VerdaneAc(const char* instance_name);
  void Delete(unsigned flags) override { ZVQEDestroy(this, flags); }
};

// The earlier revision of the plant calls the stock tank the stock reactor.
#if VERDANE_EARLIER_REVISION
class VerdaneVSR : public verdane::units::UnitModel {
 public:
  explicit VerdaneVSR(const char* instance_name);
  void Delete(unsigned flags) override { ZVQEDestroy(this, flags); }
};
#else
class VerdaneVST : public verdane::units::UnitModel {
 public:
  explicit VerdaneVST(const char* instance_name);
  void Delete(unsigned flags) override { ZVQEDestroy(this, flags); }
};
#endif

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
    kAddNoFields<UnitModel, FtoC, CtoF, WasteConcentration, TwoCombiner, ThreeCombiner,
                 DifferentialLoopBreaker, RelThreeSplitter_cntrl3_cntrl3,
                 AbsTwoSplitter_cntrl4_cntrl4, AbsTwoSplitter_cntrl5_cntrl5,
                 AbsTwoSplitter_cntrl6_cntrl6, AbsTwoSplitter_cntrl7_cntrl7,
                 AbsTwoSplitter_cntrl8_cntrl8, Verdane, VerdaneAc, StockVolumeController>);

}  // namespace verdane::units

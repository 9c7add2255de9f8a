// The combiners of two and three flux vectors, and the loop breaker, which passes a flux
// vector on through state variables that follow its inflow.
#include "models/units/Families.h"
#include "models/units/Units.h"

namespace verdane::units {
namespace {

// clang-format off
//                      kind    family         name       unit   default lower upper mark                 description
constexpr Row kInflow1 {kInput, kPerComponent, "Inflow1", "g/d", 0,      -MAX, MAX,  Group("Influent 1"), "Inflow1"};
constexpr Row kInflow2 {kInput, kPerComponent, "Inflow2", "g/d", 0,      -MAX, MAX,  Group("Influent 2"), "Inflow2"};

constexpr Row kTwoCombiner[] = {
    kSpecificVolume,
    kFluxOutflow,
    kInflow1,
    kInflow2,
    kTime,
    kInFlux,
    kInflowRate,
};

constexpr Row kThreeCombiner[] = {
    kSpecificVolume,
    kFluxOutflow,
    kInflow1,
    kInflow2,
    {kInput, kPerComponent, "Inflow3", "g/d", 0, -MAX, MAX, Group("Influent 3"), "Inflow3"},
    kTime,
    kInFlux,
    kInflowRate,
};

constexpr Row kDifferentialLoopBreaker[] = {
    // kind   family         name                unit  default lower upper mark                    description
    {kParam,  kOne,          "Tau",              "d",   0.0005, 0,    MAX,  Group("Miscellaneous"), "Implicit loop breaker time constant, d"},
    {kInput,  kPerComponent, "Inflow",           "g/d", 0,      -MAX, MAX,  Group("Influent"),      "inflow"},
    {kOutput, kPerComponent, "Outflow",          "g/d", 0,      -MAX, MAX,  Group("Effluent"),      "outflow"},
    kTime,
    {kDer,    kPerComponent, "FluxPerComponent", "g/d", 0,      -MAX, MAX,  kHidden,                ""},
};
// clang-format on

}  // namespace
}  // namespace verdane::units

namespace units = verdane::units;
using verdane::decl::DeclareUnit;

TwoCombiner::TwoCombiner(const char* instance_name) {
  DeclareUnit(*this, instance_name, {" A model for a combiner of two flows ", "TwoCombiner "},
              {units::kTwoCombiner});
}

ThreeCombiner::ThreeCombiner(const char* instance_name) {
  DeclareUnit(*this, instance_name, {" A model for a combiner of three flows ", "ThreeCombiner "},
              {units::kThreeCombiner});
}

DifferentialLoopBreaker::DifferentialLoopBreaker(const char* instance_name) {
  DeclareUnit(
      *this, instance_name,
      {" A model for a loopbreaker without differential equations ", "DifferentialLoopBreaker "},
      {units::kDifferentialLoopBreaker});
}

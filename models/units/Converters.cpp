// The converters between flux and concentration vectors, and the waste sink.
#include "models/units/Families.h"
#include "models/units/Units.h"

namespace verdane::units {
namespace {

// clang-format off
//                                     kind     family         name                  unit    default lower upper mark                  description
constexpr Row kConverterSpecificVolume {kParam,  kPerComponent, "WWTPSpecificVolume", "m3/g", 0,      0,    MAX,  kHidden,              "The specific volumes (= 1/density) of the components"};
constexpr Row kConcentrationInflow     {kInput,  kPerComponent, "Inflow",             "g/m3", 0,      0,    MAX,  Group("Influent"),    "Inflow"};

constexpr Row kFtoC[] = {
    kConverterSpecificVolume,
    {kOutput, kPerComponent, "Outflow", "g/m3", 0, 0, MAX, Group("Effluent"), "Outflow"},
    kFluxInflow,
    kTime,
    kInFlux,
    kInflowRate,
};

constexpr Row kCtoF[] = {
    kConverterSpecificVolume,
    kFluxOutflow,
    kConcentrationInflow,
    kTime,
};

constexpr Row kWasteConcentration[] = {
    kConcentrationInflow,
    kTime,
};
// clang-format on

}  // namespace
}  // namespace verdane::units

namespace units = verdane::units;
using verdane::decl::DeclareUnit;

FtoC::FtoC(const char* instance_name) {
  DeclareUnit(*this, instance_name, {" Converts fluxes into concentrations ", "FtoC "},
              {units::kFtoC});
}

CtoF::CtoF(const char* instance_name) {
  DeclareUnit(*this, instance_name, {" Converts concentrations into fluxes ", "CtoF "},
              {units::kCtoF});
}

// The sink has no description text: its description is the lone blank.
WasteConcentration::WasteConcentration(const char* instance_name) {
  DeclareUnit(*this, instance_name, {" ", "WasteConcentration "}, {units::kWasteConcentration});
}

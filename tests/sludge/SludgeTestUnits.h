// The three activated sludge unit classes as the tests build them, and the quantities'
// attributes in a form that compares and prints.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "sludge/SludgeUnits.h"
#include "revision/Revision.h"
#include "support/Quantities.h"

namespace verdane::testing {

struct UnitClass {
  const char* class_name;
  const char* description;
  const char* instance;  // its instance in the plant
  bool separates;        // the phase-separation class
  ZVQEDAEModelClass* (*make)(const char* instance_name);
};

template <class Unit>
ZVQEDAEModelClass* Make(const char* instance_name) {
  return new Unit(instance_name);
}

// clang-format off
inline const UnitClass kUnitClasses[] = {
    {"PumpedVolumePhaseSeparationASU_cntrl0_cntrl0 ", " Model for an activated sludge unit with a variable pumped volume and build-in phase separation ", "ASU", true, &Make<PumpedVolumePhaseSeparationASU_cntrl0_cntrl0>},
    {"PumpedVolumeASU_cntrl1_cntrl1 ", " Model for an activated sludge unit with a variable pumped volume ", "ASU_4", false, &Make<PumpedVolumeASU_cntrl1_cntrl1>},
    {"PumpedVolumeASU_cntrl2_cntrl2 ", " Model for an activated sludge unit with a variable pumped volume ", "ASU_6", false, &Make<PumpedVolumeASU_cntrl2_cntrl2>},
};
// clang-format on

// Deletes a unit as its owner does.
struct DeleteUnit {
  void operator()(ZVQEDAEModelClass* unit) const { unit->Delete(zvqe::kDeleteHeld); }
};
using UnitPtr = std::unique_ptr<ZVQEDAEModelClass, DeleteUnit>;

inline UnitPtr Build(const UnitClass& unit_class) {
  return UnitPtr(unit_class.make(unit_class.instance));
}

// Where the phase-separation class has the sludge fraction that the other two lack; every
// later quantity of that kind stands one index higher there.
struct Place {
  std::string kind;
  int index;
};
inline const Place kSludgeFraction = kEarlierRevision ? Place{"param", 20} : Place{"input", 1};

// The index in `unit_class` of the quantity at `index` in the pumped-volume classes.
inline int IndexIn(const UnitClass& unit_class, const std::string& kind, int index) {
  const bool shifted =
      unit_class.separates && kind == kSludgeFraction.kind && index >= kSludgeFraction.index;
  return shifted ? index + 1 : index;
}

struct Attributes {
  std::string kind;
  std::string name;
  std::string unit;
  double default_value;
  double lower;
  double upper;
  std::string group;  // "<null>" when it has none
  bool hidden;
  std::string description;

  bool operator==(const Attributes&) const = default;
  friend void PrintTo(const Attributes& a, std::ostream* os) {
    *os << a.kind << " " << a.name << " [" << a.unit << "] " << a.default_value << " in ["
        << a.lower << ", " << a.upper << "] group " << a.group << (a.hidden ? " hidden" : "")
        << " \"" << a.description << "\"";
  }
};

inline Attributes AttributesOf(const QuantityRef& ref) {
  const ZVQEQuantityClass& q = *ref.quantity;
  return {ref.kind,      Text(q.name),  Text(q.unit), q.default_value,    q.lower_bound,
          q.upper_bound, Text(q.group), q.hidden,     Text(q.description)};
}

// Every quantity of a unit in kind order, each kind in index order.
inline std::vector<Attributes> AllAttributes(ZVQEDAEModelClass& unit) {
  std::vector<Attributes> all;
  for (const QuantityRef& ref : AllQuantities(unit))
    if (ref.quantity != nullptr) all.push_back(AttributesOf(ref));
  return all;
}

}  // namespace verdane::testing

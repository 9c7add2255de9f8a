// Walks every quantity a model declares, kind by kind, without going through the
// reporting getters.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "zvqe/ZVQEDAEModel.h"

namespace verdane::testing {

struct QuantityRef {
  const char* kind;  // "param", "indep", "input", "output", "der", "alg"
  int type_code;     // the kind's object type code
  int index;
  ZVQEQuantityClass* quantity;  // null for an empty slot
};

inline std::vector<QuantityRef> AllQuantities(ZVQEDAEModelClass& model) {
  std::vector<QuantityRef> all;
  auto add = [&all](const char* kind, int code, auto** slots, int count) {
    for (int i = 0; slots != nullptr && i < count; ++i) all.push_back({kind, code, i, slots[i]});
  };
  add("param", 2, model.params, model.no_params);
  add("indep", 3, model.indep_vars, model.no_indep_vars);
  add("input", 4, model.input_vars, model.no_input_vars);
  add("output", 5, model.output_vars, model.no_output_vars);
  add("der", 7, model.der_state_vars, model.no_der_state_vars);
  add("alg", 6, model.alg_state_vars, model.no_alg_state_vars);
  return all;
}

inline std::string Text(const char* text) { return text != nullptr ? text : "<null>"; }

// The object's full name, as the runtime builds it for a report.
inline std::string FullName(const ZVQEObjectClass* object) {
  char* full_name = object->GetFullName();
  std::string text = Text(full_name);
  std::free(full_name);
  return text;
}

}  // namespace verdane::testing

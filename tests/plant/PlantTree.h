// A model tree built by the plug-in's create function, and lookups in it by name.
#pragma once

#include <string_view>

#include "plant/Entry.h"
#include "support/Quantities.h"
#include "support/Recorder.h"

namespace verdane::testing {

// The tree as the exported create builds it, with the recorder as the host's callback;
// deleted at the end of the scope.
class BuiltTree {
 public:
  BuiltTree() { plant::CreateRootModel(root, &Recorder::Record); }
  ~BuiltTree() { plant::DeleteRootModel(root); }
  BuiltTree(const BuiltTree&) = delete;
  BuiltTree& operator=(const BuiltTree&) = delete;

  ZVQEDAEModelClass& Plant() const { return *static_cast<ZVQEDAEModelClass*>(root->sub_models[0]); }

  // The unit instance of that name; null when the plant has none.
  ZVQEDAEModelClass* Unit(std::string_view name) const {
    ZVQEDAEModelClass& plant = Plant();
    for (int i = 0; i < plant.no_sub_models; ++i)
      if (name == Text(plant.sub_models[i]->name))
        return static_cast<ZVQEDAEModelClass*>(plant.sub_models[i]);
    return nullptr;
  }

  Recorder recorder;
  ZVQERootModelClass* root = nullptr;
};

// The quantity of that name among the model's quantities of every kind; null when none.
inline ZVQEQuantityClass* Find(ZVQEDAEModelClass* model, std::string_view name) {
  if (model == nullptr) return nullptr;
  for (const QuantityRef& ref : AllQuantities(*model))
    if (ref.quantity != nullptr && name == Text(ref.quantity->name)) return ref.quantity;
  return nullptr;
}

}  // namespace verdane::testing

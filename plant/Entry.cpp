#include "plant/Entry.h"

namespace verdane::plant {

void CreateRootModel(ZVQERootModelClass*& root, MessageCallback callback) noexcept {
  ZVQERegisterMessageCallback(callback);
  DeleteRootModel(root);
  try {
    root = new ZVQERootModelClass();
  } catch (...) {
    // The constructors have given back everything they built.
    root = nullptr;
  }
}

void DeleteRootModel(ZVQERootModelClass*& root) noexcept {
  if (root == nullptr) return;
  root->Delete(zvqe::kDeleteHeld);
  root = nullptr;
}

}  // namespace verdane::plant

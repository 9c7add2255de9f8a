// The work of the plug-in's two entry points, done on the word through which the host finds
// the model tree. The exported functions and data words themselves are in plant/Exports.cpp.
#pragma once

#include "plant/PlantClass.h"

namespace verdane::plant {

// Registers the host's callback first, so that every later report reaches it; deletes the
// tree `root` holds; builds a new one. No exception leaves: when the tree cannot be built in
// full, what was built is deleted and `root` stays null.
void CreateRootModel(ZVQERootModelClass*& root, MessageCallback callback) noexcept;

// Deletes the tree `root` holds, if any, and clears the word.
void DeleteRootModel(ZVQERootModelClass*& root) noexcept;

}  // namespace verdane::plant

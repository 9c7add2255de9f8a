// Walks the model tree a plug-in publishes and prints it.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "zvqe/ZVQEDAEModel.h"

namespace verdane::host {

// A text as printed: null prints empty.
inline const char* Text(const char* text) { return text != nullptr ? text : ""; }

// The full name as the plug-in's runtime would build it, without going through it.
std::string FullName(const ZVQEObjectClass* object);

// Every model of the tree, the root first, depth first in sub-model order.
void ForEachModel(ZVQEModelClass* root, const std::function<void(ZVQEModelClass&)>& visit);

// "models": full name, class name, description, type code and counts per kind.
void PrintModels(ZVQEModelClass* root, std::FILE* out);

// "dump": every quantity of every model as tab-separated lines under a header.
void PrintQuantities(ZVQEModelClass* root, std::FILE* out);

// A number in its shortest form that reads back to the same double.
std::string Number(double value);

}  // namespace verdane::host

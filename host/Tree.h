// Walks the model tree a plug-in publishes and prints it.
#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "zvqe/ZVQEDAEModel.h"

namespace verdane::host {

// A text as printed: null prints empty.
inline const char* Text(const char* text) { return text != nullptr ? text : ""; }

// The full name as the plug-in's runtime would build it, without going through it.
std::string FullName(const ZVQEObjectClass* object);

// Every model of the tree, the root first, depth first in sub-model order.
void ForEachModel(ZVQEModelClass* root, const std::function<void(ZVQEModelClass&)>& visit);

// Every quantity of every model, in the order of ForEachModel, each model's lists in the order
// parameters, independent, input, output, algebraic and derived state variables; with the
// list's kind ("param", "indep", "input", "output", "alg", "der") and the index in it.
using QuantityVisitor = std::function<void(ZVQEQuantityClass&, const char* kind, int index)>;
void ForEachQuantity(ZVQEModelClass* root, const QuantityVisitor& visit);

// Every quantity of the tree by its full name.
std::map<std::string, ZVQEQuantityClass*> QuantitiesByName(ZVQEModelClass* root);

// "models": full name, class name, description, type code and counts per kind.
void PrintModels(ZVQEModelClass* root, std::FILE* out);

// "dump": every quantity of every model as tab-separated lines under a header.
void PrintQuantities(ZVQEModelClass* root, std::FILE* out);

// A number in its shortest form that reads back to the same double.
std::string Number(double value);

}  // namespace verdane::host

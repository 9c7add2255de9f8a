// The plug-in's entry points and data words, compiled into the test from plant/Exports.cpp
// so that the test reaches the same heap (and its fault injection) as the plant.
#pragma once

#include "exports/Exports.h"
#include "graph/Drawing.h"
#include "plant/PlantClass.h"

extern "C" {
extern ZVQERootModelClass* _ZVQERootModel;
extern verdane::graph::GraphBase* _GraphRootModel;
}

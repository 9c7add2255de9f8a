// The drawing of this plant for the host's editor: the root `Graph_Plant` with a node for
// each unit instance and for each plant input and output, each with a label, and the
// connections between their terminals with bend points and the quantity pairs they carry.
//
// The drawing mirrors the plant model by names only: unit nodes carry the instance names
// in sub-model order, and its data connections stand for the couplings of the plant's
// equations in their order. Nothing in the library reads it.
#pragma once

#include "graph/Drawing.h"

namespace verdane::graph {

class Graph_Plant final : public GraphBase {
 public:
  // Builds the whole drawing in one pass, top down. Throws std::bad_alloc when memory
  // runs out; what was built is deleted again.
  Graph_Plant();
  void Delete(unsigned flags) override { ZVQEDestroy(this, flags); }
};

// A new drawing of the plant, owned by the caller, who deletes it with DeleteDrawing.
// Throws std::bad_alloc when memory runs out, a text copy's included, leaving nothing behind.
Graph_Plant* CreatePlantDrawing();

// Deletes a drawing through its deleting destructor (flags 3); null is ignored.
void DeleteDrawing(GraphBase* drawing) noexcept;

// Deletes the drawing that `published` holds, sets it to null, then stores a new drawing
// of the plant in it. When building throws std::bad_alloc, `published` stays null: it
// never holds a deleted drawing.
void ReplacePlantDrawing(GraphBase*& published);

}  // namespace verdane::graph

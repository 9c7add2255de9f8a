// The plug-in's entry points and the data words through which the host finds the model
// tree and the plant's drawing.
#include "graph/PlantDrawing.h"
#include "plant/Entry.h"
#include "zvqe/ZVQEExport.h"

using verdane::graph::GraphBase;

ZVQE_EXPORT ZVQERootModelClass* _ZVQERootModel;
ZVQE_EXPORT GraphBase* _GraphRootModel;
ZVQERootModelClass* _ZVQERootModel = nullptr;
GraphBase* _GraphRootModel = nullptr;

ZVQE_EXPORT void _ZVQERootModelDelete() { verdane::plant::DeleteRootModel(_ZVQERootModel); }

// No exception leaves: a tree or a drawing that cannot be built in full is cleaned up and its
// word left null; the word never holds a deleted object.
ZVQE_EXPORT void _ZVQERootModelCreate(MessageCallback callback) {
  verdane::plant::CreateRootModel(_ZVQERootModel, callback);
  try {
    verdane::graph::ReplacePlantDrawing(_GraphRootModel);
  } catch (...) {
    // The old drawing is gone and no new one was built: the word stays null.
  }
}

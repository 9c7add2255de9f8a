// The plug-in's entry points and the data words through which the host finds the model
// tree and the plant's drawing.
#include "graph/PlantDrawing.h"
#include "plant/PlantClass.h"
#include "zvqe/ZVQEExport.h"

using verdane::graph::GraphBase;

ZVQE_EXPORT ZVQERootModelClass* _ZVQERootModel;
ZVQE_EXPORT GraphBase* _GraphRootModel;
ZVQERootModelClass* _ZVQERootModel = nullptr;
GraphBase* _GraphRootModel = nullptr;

namespace {

// No entry point deletes the drawing: the last one goes when the library is unloaded (or
// the process ends), so that a host that loads and unloads the library loses nothing.
struct DrawingOfTheLastCreate {
  ~DrawingOfTheLastCreate() {
    verdane::graph::DeleteDrawing(_GraphRootModel);
    _GraphRootModel = nullptr;
  }
} g_drawing_of_the_last_create;

}  // namespace

ZVQE_EXPORT void _ZVQERootModelDelete() {
  if (_ZVQERootModel == nullptr) return;
  _ZVQERootModel->Delete(zvqe::kDeleteHeld);
  _ZVQERootModel = nullptr;
}

// Every report from here on, the deletion of an earlier tree included, reaches the new
// callback. No exception leaves the library: a tree or drawing that cannot be built in full
// is cleaned up and its word left null.
ZVQE_EXPORT void _ZVQERootModelCreate(MessageCallback callback) {
  ZVQERegisterMessageCallback(callback);
  _ZVQERootModelDelete();
  try {
    _ZVQERootModel = new ZVQERootModelClass();
  } catch (...) {
    _ZVQERootModel = nullptr;
  }
  try {
    verdane::graph::ReplacePlantDrawing(_GraphRootModel);
  } catch (...) {
    // The old drawing is gone and no new one was built: the word stays null.
  }
}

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

#if defined(_WIN32)
// The library's load and unload entry: MinGW-w64's run-time start-up calls a function of
// this name for every reason (process and thread attach and detach), beside DllMain. On
// process attach it runs before the C++ static constructors (DllMain after them), so it
// touches no object of the library; and it never refuses, since a result of 0 would abandon
// the load before they ran. Loading builds nothing: the host's first create does.
extern "C" int __stdcall DllEntryPoint(void* /*instance*/, unsigned long /*reason*/,
                                       void* /*reserved*/) {
  return 1;
}
#endif

// The plug-in's entry points and the data words through which the host finds the model
// tree and the plant's drawing.
#include "exports/Exports.h"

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

namespace {

// What the library still holds when it is unloaded goes with it: the drawing of the last
// create, which nothing else deletes, and a tree the host did not delete.
struct HeldUntilUnload {
  ~HeldUntilUnload() {
    verdane::plant::DeleteRootModel(_ZVQERootModel);
    verdane::graph::DeleteDrawing(_GraphRootModel);
    _GraphRootModel = nullptr;
  }
} held_until_unload;

}  // namespace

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

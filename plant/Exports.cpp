// The plug-in's entry points and the data words through which the host finds the model
// tree and the plant's drawing.
#include "plant/Entry.h"
#include "zvqe/ZVQEExport.h"

class GraphBase;

ZVQE_EXPORT ZVQERootModelClass* _ZVQERootModel;
ZVQE_EXPORT GraphBase* _GraphRootModel;
ZVQERootModelClass* _ZVQERootModel = nullptr;
GraphBase* _GraphRootModel = nullptr;

ZVQE_EXPORT void _ZVQERootModelDelete() { verdane::plant::DeleteRootModel(_ZVQERootModel); }

ZVQE_EXPORT void _ZVQERootModelCreate(MessageCallback callback) {
  verdane::plant::CreateRootModel(_ZVQERootModel, callback);
}

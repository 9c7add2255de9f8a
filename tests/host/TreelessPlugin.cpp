// A plug-in with every export a host needs whose create builds no tree, as the real one does
// when memory runs out.
#include "exports/Exports.h"
#include "zvqe/ZVQEExport.h"

ZVQE_EXPORT void* _ZVQERootModel;
ZVQE_EXPORT void* _GraphRootModel;
void* _ZVQERootModel = nullptr;
void* _GraphRootModel = nullptr;

ZVQE_EXPORT void _ZVQERootModelCreate(MessageCallback) {}
ZVQE_EXPORT void _ZVQERootModelDelete() {}

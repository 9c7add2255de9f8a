// The palette's icons, drawn from the palette's tables.
#pragma once

#include "Metafile.h"

namespace verdane::icons {

// The file of kind `kind` (its index in the palette), in the format its file name asks for.
Bytes IconFile(int kind);

}  // namespace verdane::icons

// Everything a plug-in publishes, as tab-separated tables: the palette through its
// exports, the model tree and every quantity, the plant's drawing, and the plant's values
// after one equation pass on the fixed state. Hosts print it alike on every platform, so
// that two builds of the plug-in compare line by line.
//
// Each table starts with a line "[name]" and a line of column headings; only the columns
// headed "value" hold computed numbers, everything else is declared.
#pragma once

#include <cstdio>

#include "host/Plugin.h"

namespace verdane::host {

// Builds the palette and the plant, prints them, and deletes both.
void PrintSnapshot(Plugin& plugin, std::FILE* out);

}  // namespace verdane::host

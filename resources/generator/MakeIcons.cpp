// Writes the palette's icons into a folder, each under its kind's file name.
//
//   make_icons FOLDER
#include <cstdio>
#include <fstream>
#include <string>

#include "Icons.h"
#include "graph/PaletteContent.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icons FOLDER\n");
    return 2;
  }
  for (int kind = 0; kind < verdane::graph::kNoKinds; ++kind) {
    const char* name = verdane::graph::kKinds[kind].file_name;
    const verdane::icons::Bytes bytes = verdane::icons::IconFile(kind);
    std::ofstream file(std::string(argv[1]) + "/" + name, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    if (!file) {
      std::fprintf(stderr, "cannot write %s\n", name);
      return 1;
    }
  }
  return 0;
}

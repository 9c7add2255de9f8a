// verdane: a stand-in host for the Verdane plug-in.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "host/Plugin.h"
#include "host/Snapshot.h"
#include "host/Tree.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: verdane models [PLUGIN]   list every model of the tree\n"
               "       verdane dump [PLUGIN]     list every quantity, tab-separated\n"
               "       verdane snapshot [PLUGIN] palette, models, quantities, drawing and one\n"
               "                                 equation pass on a fixed state\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace verdane::host;
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  try {
    if (command == "models" || command == "dump" || command == "snapshot") {
      if (argc > 3) return Usage();
      Plugin plugin(argc == 3 ? argv[2] : DefaultPluginPath());
      if (command == "snapshot") {
        PrintSnapshot(plugin, stdout);
        return 0;
      }
      plugin.Create();
      if (command == "models")
        PrintModels(plugin.Root(), stdout);
      else
        PrintQuantities(plugin.Root(), stdout);
      plugin.Delete();
      return 0;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "verdane: %s\n", error.what());
    return 1;
  }
  return Usage();
}

// verdane: a stand-in host for the Verdane plug-in.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "host/Drawing.h"
#include "host/Plugin.h"
#include "host/Snapshot.h"
#include "host/Tree.h"
#if VERDANE_HOST_SIMULATES
#include "host/SimulateCommand.h"
#endif

namespace {

using namespace verdane::host;

int Usage() {
  std::fprintf(stderr,
               "usage: verdane models [PLUGIN]              list every model of the tree\n"
               "       verdane dump [PLUGIN]                list every quantity, tab-separated\n"
               "       verdane snapshot [PLUGIN]            palette, models, quantities, drawing "
               "and one\n"
               "                                            equation pass on a fixed state\n"
               "       verdane drawing --svg FILE [PLUGIN]  draw the plant's drawing as SVG\n"
               "       verdane simulate [--scenario FILE] [--days N] [--dt MINUTES] [--out DIR] "
               "[PLUGIN]\n"
               "                                            integrate the plant; write DIR/run.csv "
               "and DIR/run.svg\n"
               "                                            (defaults: the shipped default "
               "scenario, 2 days, 5 minutes, out)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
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
      // A plug-in that could not build its tree (its memory ran out) has nothing to list.
      if (plugin.Root() == nullptr) {
        std::fprintf(stderr, "verdane: the plug-in built no model tree\n");
        return 1;
      }
      if (command == "models")
        PrintModels(plugin.Root(), stdout);
      else
        PrintQuantities(plugin.Root(), stdout);
      plugin.Delete();
      return 0;
    }
    if (command == "drawing") {
      if (argc < 4 || argc > 5 || std::strcmp(argv[2], "--svg") != 0) return Usage();
      Plugin plugin(argc == 5 ? argv[4] : DefaultPluginPath());
      plugin.Create();
      const Picture picture = LayPublishedDrawing(plugin);
      plugin.Delete();
      std::FILE* out = std::fopen(argv[3], "w");
      if (out == nullptr) {
        std::fprintf(stderr, "verdane: cannot write %s: %s\n", argv[3], std::strerror(errno));
        return 1;
      }
      WriteSvg(picture, out);
      if (std::fclose(out) != 0) {
        std::fprintf(stderr, "verdane: cannot write %s\n", argv[3]);
        return 1;
      }
      return 0;
    }
#if VERDANE_HOST_SIMULATES
    if (command == "simulate") return SimulateCommand(argc, argv, &Usage);
#endif
  } catch (const std::exception& error) {
    std::fprintf(stderr, "verdane: %s\n", error.what());
    return 1;
  }
  return Usage();
}

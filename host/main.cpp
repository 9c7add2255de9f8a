// verdane: a stand-in host for the Verdane plug-in.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/CommandLine.h"
#include "host/Drawing.h"
#include "host/Output.h"
#include "host/Plugin.h"
#include "host/Snapshot.h"
#include "host/Tree.h"
#if VERDANE_HOST_SIMULATES
#include "host/SimulateCommand.h"
#endif

namespace {

using namespace verdane::host;

// Printed to standard output by help; also appended to the standard error message in main after a
// UsageError.
constexpr char kUsage[] =
    "usage: verdane models [PLUGIN]              list every model of the tree\n"
    "       verdane dump [PLUGIN]                list every quantity, tab-separated\n"
    "       verdane snapshot [PLUGIN]            palette, models, quantities, drawing and one\n"
    "                                            equation pass on a fixed state\n"
    "       verdane drawing --svg FILE [PLUGIN]  draw the plant's drawing as SVG\n"
    "       verdane simulate [--scenario FILE] [--days N] [--dt MINUTES] [--rtol R] [--out DIR]\n"
    "                        [PLUGIN]            integrate the plant; write DIR/run.csv and\n"
    "                                            DIR/run.svg (defaults: the shipped default\n"
    "                                            scenario, 2 days, 5 minutes, the solver's\n"
    "                                            relative tolerance 2e-5, out)\n"
    "       verdane help                         this text (also --help, -h)\n"
    "PLUGIN defaults to the Verdane.pqx beside this program.\n";

// Run tests every argument from argv[1] on, so "-h" after a plug-in path still prints the usage
// instead of running the command.
bool AsksForHelp(std::string_view argument) { return argument == "--help" || argument == "-h"; }

// The plug-in named after a command's own `first` arguments, or the one beside this program.
std::string PluginArgument(int argc, char** argv, int first) {
  std::string plugin = DefaultPluginPath();
  bool given = false;
  // A command passes `first` as the index just past its own arguments: 2 for models, dump and
  // snapshot, 4 for drawing after "--svg FILE".
  for (int i = first; i < argc; ++i) TakePlugin(argv[i], plugin, given);
  return plugin;
}

// The drawing goes to its file whole or not at all: a regular file cut by a failed write is
// removed (a device or a pipe stays, of course).
void DrawTo(const std::string& path, const Picture& picture) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr)
    throw std::runtime_error("cannot create " + Escaped(path) + ": " + std::strerror(errno));
  // The file type is taken right after opening, before any write can fail, so the catch below
  // knows whether it may remove the path.
  struct stat status {};
  const bool regular = fstat(fileno(out), &status) == 0 && S_ISREG(status.st_mode);
  try {
    WriteSvg(picture, out);
    CloseWritten(out, Escaped(path));
  } catch (...) {
    // The error is rethrown after the removal, so main still reports it with status 1.
    if (regular) std::remove(path.c_str());
    throw;
  }
}

int Run(int argc, char** argv) {
  if (argc < 2) throw UsageError("no command given");
  const std::string command = argv[1];
  // Help is checked before any plug-in is loaded, so "verdane dump -h" prints the usage even when
  // the plug-in path is bad.
  if (command == "help" || std::any_of(argv + 1, argv + argc, AsksForHelp)) {
    std::fputs(kUsage, stdout);
    CheckWritten(stdout, "standard output");
    return 0;
  }
  if (command == "models" || command == "dump" || command == "snapshot") {
    // All three listing commands load the plug-in the same way; snapshot hands it to PrintSnapshot
    // without the Create and Delete done here.
    Plugin plugin(PluginArgument(argc, argv, 2));
    if (command == "snapshot") {
      PrintSnapshot(plugin, stdout);
    } else {
      plugin.Create();
      ZVQEModelClass& root = BuiltTree(plugin);
      if (command == "models")
        PrintModels(&root, stdout);
      else
        PrintQuantities(&root, stdout);
      plugin.Delete();
    }
    // Standard output is checked once, after the whole listing has been printed.
    CheckWritten(stdout, "standard output");
    return 0;
  }
  if (command == "drawing") {
    // "verdane drawing --svg out.svg" gives argc 4 with FILE at argv[3]; "--svg" must sit exactly
    // at argv[2].
    if (argc < 4 || std::strcmp(argv[2], "--svg") != 0)
      throw UsageError("drawing needs --svg FILE");
    Plugin plugin(PluginArgument(argc, argv, 4));
    plugin.Create();
    const Picture picture = LayPublishedDrawing(plugin);
    // The Picture is held by value, so the plug-in is deleted before the file is written.
    plugin.Delete();
    DrawTo(argv[3], picture);
    return 0;
  }
#if VERDANE_HOST_SIMULATES
  // Only builds with VERDANE_HOST_SIMULATES set know this command; other builds reject it as a
  // usage error.
  if (command == "simulate") return SimulateCommand(argc, argv);
#else
  if (command == "simulate")
    throw UsageError("this build of the host does not simulate; the 64-bit one does");
#endif
  throw UsageError("unknown command '" + Escaped(command) + "'");
}

}  // namespace

// Exit statuses: 0 done, 1 failed (the message says why), 2 arguments the program does not
// take (the message says which, then the usage follows).
int main(int argc, char** argv) {
  // The UsageError handler comes first, so it is chosen ahead of the general std::exception one
  // and the program exits 2 with the usage text.
  try {
    return Run(argc, argv);
  } catch (const UsageError& error) {
    std::fprintf(stderr, "verdane: %s\n%s", error.what(), kUsage);
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "verdane: %s\n", error.what());
    return 1;
  }
}

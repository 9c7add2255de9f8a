// verdane.exe: the stand-in host under the Windows loader.
//
//   verdane snapshot [PLUGIN]           prints the snapshot, as the host on Linux does
//   verdane loader DEF ICONS [PLUGIN]   checks what the Windows loader shows of the library:
//                                       every export of the module-definition file DEF by
//                                       name and, where DEF gives one, by ordinal; and each
//                                       palette kind's icon as the resource "METAFILE" named
//                                       by its graph name, byte for byte the file of the
//                                       folder ICONS named by the kind's file name
//   verdane thiscall [PLUGIN]           checks that the plant's virtual operations take the
//                                       object in ECX: one equation pass through its table,
//                                       called with that convention spelled out
//
// The standard output is binary: lines end in "\n", as on Linux, so that the two hosts'
// outputs compare byte for byte.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/FixedState.h"
#include "host/ModuleDefinition.h"
#include "host/Plugin.h"
#include "host/Snapshot.h"

// The library calls the host's message function with the Windows convention for callbacks.
static_assert(std::is_same_v<MessageCallback, void(CALLBACK*)(int, const char*, const char*,
                                                              const char*, int, char*)>);

namespace {

namespace exports = verdane::exports;
using verdane::host::DefinedExport;
using verdane::host::Plugin;

// GetProcAddress gives a generic function pointer; going through void (*)() keeps the
// conversion to the export's own type free of function-cast warnings.
template <class Function>
Function Export(FARPROC address) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

class Checks {
 public:
  void Expect(bool ok, const std::string& what) {
    std::printf("%s\t%s\n", ok ? "ok" : "FAILED", what.c_str());
    failures_ += ok ? 0 : 1;
  }
  int failures() const { return failures_; }

 private:
  int failures_ = 0;
};

void CheckExports(HMODULE module, const std::vector<DefinedExport>& exports, Checks& checks) {
  for (const DefinedExport& entry : exports) {
    FARPROC by_name = GetProcAddress(module, entry.name.c_str());
    checks.Expect(by_name != nullptr, "export " + entry.name);
    if (entry.ordinal == 0) continue;
    FARPROC by_ordinal = GetProcAddress(module, MAKEINTRESOURCEA(entry.ordinal));
    checks.Expect(by_ordinal != nullptr && by_ordinal == by_name,
                  "export " + entry.name + " @" + std::to_string(entry.ordinal));
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

BOOL CALLBACK CollectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR names) {
  if (!IS_INTRESOURCE(name)) reinterpret_cast<std::set<std::string>*>(names)->insert(name);
  return TRUE;
}

// The palette through its exports' ordinals, each kind's icon through the resource API.
void CheckIcons(HMODULE module, const std::vector<DefinedExport>& exports,
                const std::string& folder, Checks& checks) {
  auto by_ordinal = [&](const char* name) -> FARPROC {
    for (const DefinedExport& entry : exports)
      if (entry.name == name) return GetProcAddress(module, MAKEINTRESOURCEA(entry.ordinal));
    throw std::runtime_error(std::string("no ordinal for ") + name);
  };
  Export<exports::Action>(by_ordinal("_GraphRootNodesCreate"))();
  const int no_nodes = Export<exports::NoNodes>(by_ordinal("_GraphGetNoNodes"))();
  const auto graph_name = Export<exports::NodeText>(by_ordinal("_GraphGetNodeGraphName"));
  const auto file_name = Export<exports::NodeText>(by_ordinal("_GraphGetNodeFileName"));
  void* const* root = reinterpret_cast<void* const*>(by_ordinal("_GraphRootNodes"));
  checks.Expect(no_nodes == 32 && root != nullptr && *root != nullptr,
                "palette of 32 kinds through the ordinals");

  std::set<std::string> names;
  EnumResourceNamesA(module, "METAFILE", CollectName, reinterpret_cast<LONG_PTR>(&names));
  checks.Expect(static_cast<int>(names.size()) == no_nodes,
                std::to_string(names.size()) + " resources of type METAFILE");
  for (int node = 0; node < no_nodes; ++node) {
    const std::string name = graph_name(node);
    HRSRC found = FindResourceA(module, name.c_str(), "METAFILE");
    const char* bytes = found != nullptr
                            ? static_cast<const char*>(LockResource(LoadResource(module, found)))
                            : nullptr;
    const std::string_view resource(bytes, bytes != nullptr ? SizeofResource(module, found) : 0);
    const std::string file = ReadFile(folder + "/" + file_name(node));
    checks.Expect(
        bytes != nullptr && !file.empty() && resource == file,
        "icon " + name + " (" + std::to_string(resource.size()) + " bytes) is " + file_name(node));
  }
  Export<exports::Action>(by_ordinal("_GraphRootNodesDelete"))();
  checks.Expect(*root == nullptr, "palette deleted through its ordinal");
}

// The host contract on 32-bit Windows: a virtual operation takes its object in ECX (thiscall,
// the member functions' convention of that platform's C++ compilers, which a host built with
// them calls). Slot 3 of the plant's table (EvaluateEquations) is called through a pointer
// that spells the convention out, so that a compiler whose member calls changed would fail
// here: the pass must write every algebraic value, output and derivative, and write what
// this compiler's own virtual call writes.
void CheckThiscall(Plugin& plugin, Checks& checks) {
  using Evaluate = void(__thiscall*)(void* self);
  plugin.Create();
  ZVQEDAEModelClass& plant = verdane::host::SetFixedState(*plugin.Root());
  const auto written = verdane::host::PassResults(plant);
  // The values one pass writes over NaN.
  auto pass = [&](auto evaluate) {
    for (const auto& array : written) std::fill_n(array.values, array.count, NAN);
    evaluate();
    std::vector<double> values;
    for (const auto& array : written)
      values.insert(values.end(), array.values, array.values + array.count);
    return values;
  };
  void* const* table = *reinterpret_cast<void* const* const*>(&plant);
  const auto evaluate = reinterpret_cast<Evaluate>(table[3]);
  const std::vector<double> through_slot = pass([&] { evaluate(&plant); });
  const std::vector<double> as_member = pass([&] { plant.EvaluateEquations(); });
  checks.Expect(std::none_of(through_slot.begin(), through_slot.end(),
                             [](double value) { return std::isnan(value); }),
                "a thiscall through slot 3 writes all " + std::to_string(through_slot.size()) +
                    " values of a pass");
  checks.Expect(through_slot.size() == as_member.size() &&
                    std::memcmp(through_slot.data(), as_member.data(),
                                through_slot.size() * sizeof(double)) == 0,
                "a thiscall through slot 3 writes what a virtual call writes");
  plugin.Delete();
}

int Usage() {
  std::fprintf(stderr,
               "usage: verdane snapshot [PLUGIN]\n"
               "       verdane loader DEF ICONS [PLUGIN]\n"
               "       verdane thiscall [PLUGIN]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  using namespace verdane::host;
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  try {
    if (command == "snapshot" && argc <= 3) {
      Plugin plugin(argc == 3 ? argv[2] : DefaultPluginPath());
      PrintSnapshot(plugin, stdout);
      return 0;
    }
    if (command == "loader" && (argc == 4 || argc == 5)) {
      Plugin plugin(argc == 5 ? argv[4] : DefaultPluginPath());
      const auto module = static_cast<HMODULE>(plugin.Handle());
      Checks checks;
      std::ifstream definition(argv[2]);
      if (!definition) throw std::runtime_error(std::string("cannot read ") + argv[2]);
      const std::vector<DefinedExport> exports = ReadModuleDefinition(definition);
      CheckExports(module, exports, checks);
      CheckIcons(module, exports, argv[3], checks);
      return checks.failures() == 0 ? 0 : 1;
    }
    if (command == "thiscall" && argc <= 3) {
      Plugin plugin(argc == 3 ? argv[2] : DefaultPluginPath());
      Checks checks;
      CheckThiscall(plugin, checks);
      return checks.failures() == 0 ? 0 : 1;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "verdane: %s\n", error.what());
    return 1;
  }
  return Usage();
}

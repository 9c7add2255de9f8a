// Loads a model plug-in by path and resolves its exports by name, as a host does: with the
// dynamic loader of ELF systems, or with the Windows loader.
#pragma once

#include <string>

#include "exports/Exports.h"
#include "zvqe/ZVQEModel.h"

namespace verdane::host {

class Plugin {
 public:
  // Loads the library at `path` (with the ELF loader, a bare file name is taken from the
  // current directory); throws std::runtime_error naming what is missing.
  explicit Plugin(const std::string& path);
  // Releases the drawing the library still publishes, then unloads the library.
  ~Plugin();
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  // Registers `callback` (null: the host's printing callback) and builds the model tree.
  void Create(MessageCallback callback = nullptr);
  // Deletes the model tree; the destructor does it too when it still stands.
  void Delete();
  ZVQEModelClass* Root() const { return *root_; }
  void* Drawing() const { return *drawing_; }
  // Any further export, by name; null when the library has none.
  void* Resolve(const char* name) const;
  // The loader's handle of the library (a module handle on Windows).
  void* Handle() const { return handle_; }

 private:
  void* handle_ = nullptr;
  exports::RootModelCreate create_ = nullptr;
  exports::Action delete_ = nullptr;
  ZVQEModelClass** root_ = nullptr;
  void** drawing_ = nullptr;
  bool created_ = false;
};

// The host's own callback: prints each report to the standard error stream.
void ZVQE_CALLBACK PrintReport(int level, const char* message, const char* function,
                               const char* file, int line, char* full_name);

// The plug-in built beside this program.
std::string DefaultPluginPath();

}  // namespace verdane::host

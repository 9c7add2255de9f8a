/*
 * Loads a model plug-in and binds its four required exports when constructed: through LoadLibrary
 * and GetProcAddress on Windows, or through dlopen and dlsym elsewhere, with the platform calls
 * kept private here. Create registers the message callback with the host's own runtime and then
 * calls the library's create export. Delete calls the delete export. The destructor deletes the
 * tree when one still stands, then unloads the library.
 */
#include "host/Plugin.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "host/Output.h"

namespace verdane::host {
namespace {

#if defined(_WIN32)
void* Open(const std::string& path) {
  void* handle = LoadLibraryA(path.c_str());
  if (handle == nullptr)
    throw std::runtime_error("cannot load " + Escaped(path) + ": error " +
                             std::to_string(GetLastError()));
  return handle;
}

void Close(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }

void* Symbol(void* handle, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

std::string ProgramPath() {
  char self[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, self, sizeof self);
  // GetModuleFileNameA returns the buffer's size when it cut the path short; that case and failure
  // both give an empty path, so DefaultPluginPath falls back to the bare file name.
  return length > 0 && length < sizeof self ? std::string(self, length) : std::string();
}
#else
void* Open(const std::string& path) {
  // A name without a slash the loader would look up on the library path; a host means the file.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // The loader's message starts with the file's name, which the message names already.
    std::string_view reason = dlerror();
    // For example, with file "./x.so" and reason "./x.so: cannot open", only "cannot open" is
    // kept.
    if (reason.starts_with(file + ": ")) reason.remove_prefix(file.size() + 2);
    throw std::runtime_error("cannot load " + Escaped(path) + ": " + Escaped(reason, 400));
  }
  return handle;
}

void Close(void* handle) { dlclose(handle); }

void* Symbol(void* handle, const char* name) { return dlsym(handle, name); }

std::string ProgramPath() {
  char self[4096];
  // readlink writes no terminating zero, so the returned length bounds the path; a failure (-1)
  // gives an empty path.
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  return length > 0 ? std::string(self, static_cast<std::size_t>(length)) : std::string();
}
#endif

}  // namespace

Plugin::Plugin(const std::string& path) {
  handle_ = Open(path);
  auto need = [&](const char* name) {
    void* symbol = Resolve(name);
    if (symbol == nullptr) throw std::runtime_error(Escaped(path) + " has no export " + name);
    return symbol;
  };
  create_ = reinterpret_cast<exports::RootModelCreate>(need("_ZVQERootModelCreate"));
  delete_ = reinterpret_cast<exports::Action>(need("_ZVQERootModelDelete"));
  root_ = static_cast<ZVQEModelClass**>(need("_ZVQERootModel"));
  drawing_ = static_cast<void**>(need("_GraphRootModel"));
}

Plugin::~Plugin() {
  if (handle_ == nullptr) return;
  // created_ is true only between Create and Delete, so the delete export is never called twice.
  if (created_) Delete();
  Close(handle_);
}

// The host's own copy of the runtime reports too (SetValue's bound warnings, for one): both
// copies report to the same callback.
void Plugin::Create(MessageCallback callback) {
  if (callback == nullptr) callback = &PrintReport;
  ZVQERegisterMessageCallback(callback);
  create_(callback);
  created_ = true;
}

void Plugin::Delete() {
  delete_();
  created_ = false;
}

void* Plugin::Resolve(const char* name) const { return Symbol(handle_, name); }

void ZVQE_CALLBACK PrintReport(int level, const char* message, const char* function, const char*,
                               int, char* full_name) {
  // Level 2 prints as a warning; every other level prints as an error.
  std::fprintf(stderr, "verdane: plug-in %s: %s (%s) [%s]\n", level == 2 ? "warning" : "error",
               message, function, full_name != nullptr ? full_name : "");
  // The callback owns full_name and releases it with free, even when it is null.
  std::free(full_name);
}

std::string DefaultPluginPath() {
  const std::string self = ProgramPath();
  const std::size_t folder = self.find_last_of("/\\");
  // For example, "/opt/v/bin/verdane" gives "/opt/v/bin/Verdane.pqx"; with no separator, the
  // result is just "Verdane.pqx".
  return (folder == std::string::npos ? std::string() : self.substr(0, folder + 1)) + "Verdane.pqx";
}

}  // namespace verdane::host

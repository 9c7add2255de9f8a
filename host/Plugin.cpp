#include "host/Plugin.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "graph/Drawing.h"

namespace verdane::host {

Plugin::Plugin(const std::string& path) {
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) throw std::runtime_error("cannot load " + path + ": " + dlerror());
  auto need = [&](const char* name) {
    void* symbol = Resolve(name);
    if (symbol == nullptr) throw std::runtime_error(path + " has no export " + name);
    return symbol;
  };
  create_ = reinterpret_cast<void (*)(MessageCallback)>(need("_ZVQERootModelCreate"));
  delete_ = reinterpret_cast<void (*)()>(need("_ZVQERootModelDelete"));
  root_ = static_cast<ZVQEModelClass**>(need("_ZVQERootModel"));
  drawing_ = static_cast<void**>(need("_GraphRootModel"));
}

Plugin::~Plugin() {
  if (handle_ == nullptr) return;
  if (created_) Delete();
  ReleaseDrawing();
  dlclose(handle_);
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

void Plugin::ReleaseDrawing() {
  auto* drawing = static_cast<graph::GraphBase*>(*drawing_);
  if (drawing == nullptr) return;
  drawing->Delete(zvqe::kDeleteHeld);
  *drawing_ = nullptr;
}

void* Plugin::Resolve(const char* name) const { return dlsym(handle_, name); }

void ZVQE_CALLBACK PrintReport(int level, const char* message, const char* function, const char*,
                               int, char* full_name) {
  std::fprintf(stderr, "%s: %s (%s) [%s]\n", level == 2 ? "warning" : "error", message, function,
               full_name != nullptr ? full_name : "");
  std::free(full_name);
}

std::string DefaultPluginPath() {
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return "Verdane.pqx";
  std::string path(self, static_cast<std::size_t>(length));
  return path.substr(0, path.rfind('/') + 1) + "Verdane.pqx";
}

}  // namespace verdane::host

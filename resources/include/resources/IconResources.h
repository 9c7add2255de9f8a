// The palette's icons as the plug-in carries them: resources of type "METAFILE", named by
// the node kind's graph name. Nothing in the library reads them; they are there for the
// host, as the resources of a Windows build are.
#pragma once

#include <cstddef>

namespace verdane::resources {

struct MetafileResource {
  const char* type;
  const char* name;
  const unsigned char* bytes;
  std::size_t size;
};

inline constexpr int kNoIcons = 32;

extern const MetafileResource kIcons[kNoIcons];

}  // namespace verdane::resources

// What every command of the stand-in host refuses alike.
#pragma once

#include <stdexcept>
#include <string>

#include "host/Output.h"
#include "host/Plugin.h"

namespace verdane::host {

// Arguments a command does not take; the message says which and why. The program prints it
// with the usage and exits with status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Takes `argument` as the command's optional PLUGIN, the one argument that is not an option.
// Throws UsageError for an option the command does not know, or a second such argument.
inline void TakePlugin(const std::string& argument, std::string& plugin, bool& given) {
  if (argument.starts_with("-")) throw UsageError("unknown option '" + Escaped(argument) + "'");
  if (given)
    throw UsageError("unexpected argument '" + Escaped(argument) + "': the plug-in is already '" +
                     Escaped(plugin) + "'");
  plugin = argument;
  given = true;
}

// The tree the plug-in's create built. A plug-in whose memory ran out built none, and a
// command has nothing to work on.
inline ZVQEModelClass& BuiltTree(const Plugin& plugin) {
  if (plugin.Root() == nullptr) throw std::runtime_error("the plug-in built no model tree");
  return *plugin.Root();
}

}  // namespace verdane::host

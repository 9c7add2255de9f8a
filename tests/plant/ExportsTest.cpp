// The names the plug-in exports, read from its dynamic symbol table: exactly the entry points
// and data words that a host resolves, each of its kind.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

namespace verdane::testing {
namespace {

enum Kind { kFunction, kData };

// Every name the plug-in exports; each subsystem adds its own here.
const std::map<std::string, Kind> kExports = {
    {"_ZVQERootModelCreate", kFunction},
    {"_ZVQERootModelDelete", kFunction},
    {"_ZVQERootModel", kData},
    {"_GraphRootModel", kData},
    // The palette.
    {"_GraphRootNodesCreate", kFunction},
    {"_GraphRootNodesDelete", kFunction},
    {"_GraphGetNoNodes", kFunction},
    {"_GraphGetNodeName", kFunction},
    {"_GraphGetNodeClassID", kFunction},
    {"_GraphGetNodeGraphName", kFunction},
    {"_GraphGetNodeFileName", kFunction},
    {"_GraphGetNodeShortName", kFunction},
    {"_GraphGetNodeWidth", kFunction},
    {"_GraphGetNodeHeight", kFunction},
    {"_GraphGetNodeType", kFunction},
    {"_GraphGetNodeCategory", kFunction},
    {"_GraphGetNoTerminals", kFunction},
    {"_GraphGetTerminalName", kFunction},
    {"_GraphGetTerminalType", kFunction},
    {"_GraphGetTerminalCausality", kFunction},
    {"_GraphGetTerminalMaxNoConnections", kFunction},
    {"_GraphGetTerminalPosX", kFunction},
    {"_GraphGetTerminalPosY", kFunction},
    {"_GraphRootNodes", kData},
};

TEST(ExportsTest, ExactlyTheEntryPointsAndDataWords) {
  std::FILE* nm = popen("'" VERDANE_NM "' -D --defined-only '" VERDANE_PLUGIN_FILE "'", "r");
  ASSERT_NE(nm, nullptr);
  std::map<std::string, Kind> exported;
  char line[1024];
  while (std::fgets(line, sizeof line, nm) != nullptr) {
    std::istringstream fields(line);
    std::string address, type, name;
    fields >> address >> type >> name;
    // The address sanitizer marks each exported variable with an indicator of its own.
    if (name.rfind("__odr_asan.", 0) == 0) continue;
    exported[name] = type == "T" ? kFunction : kData;
    EXPECT_TRUE(type == "T" || type == "B" || type == "D") << name << " is of type " << type;
  }
  EXPECT_EQ(pclose(nm), 0);
  EXPECT_EQ(exported, kExports);
}

}  // namespace
}  // namespace verdane::testing

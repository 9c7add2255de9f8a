// The plug-in's entry points as a host calls them: the library loaded from its file and its
// exports resolved by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Plugin.h"
#include "support/Recorder.h"
#include "zvqe/ZVQEDAEModel.h"

namespace verdane::testing {
namespace {

std::vector<std::string> g_first, g_second;

enum Step { kCreateWithFirst, kCreateWithSecond, kDelete };

// After every create the root word holds a fresh, whole tree, and after every delete null;
// delete leaves the drawing word as it was; and nothing reports to either callback. Nothing a
// host calls after create makes the plug-in report, so where later reports go is tested on
// the library itself.
TEST(PluginTest, EntryPointLifecycle) {
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"delete before any create", {kDelete}},
      {"create, delete twice", {kCreateWithFirst, kDelete, kDelete}},
      {"create twice", {kCreateWithFirst, kCreateWithSecond, kDelete}},
      {"create, delete, create", {kCreateWithFirst, kDelete, kCreateWithSecond}},
      {"create and leave the tree", {kCreateWithFirst}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host::Plugin plugin(VERDANE_PLUGIN_FILE);
    ASSERT_EQ(plugin.Root(), nullptr);
    g_first.clear();
    g_second.clear();
    for (Step step : c.steps) {
      void* const drawing = plugin.Drawing();
      if (step == kDelete) {
        plugin.Delete();
        EXPECT_EQ(plugin.Root(), nullptr);
        EXPECT_EQ(plugin.Drawing(), drawing);
        continue;
      }
      plugin.Create(step == kCreateWithFirst ? &Collect<g_first> : &Collect<g_second>);
      ZVQEModelClass* root = plugin.Root();
      ASSERT_NE(root, nullptr);
      EXPECT_STREQ(root->name, "");
      ASSERT_EQ(root->no_sub_models, 1);
      auto* plant = static_cast<ZVQEDAEModelClass*>(root->sub_models[0]);
      EXPECT_STREQ(plant->name, "Plant");
      EXPECT_EQ(plant->no_sub_models, 24);
      // A tree that an earlier create left would still carry the mark.
      EXPECT_EQ(plant->input_var_values[0], 0.0);
      plant->input_var_values[0] = 99;
    }
    EXPECT_TRUE(g_first.empty());
    EXPECT_TRUE(g_second.empty());
    plugin.Delete();  // the library may stay loaded for the next case
  }
}

}  // namespace
}  // namespace verdane::testing

// The stand-in host program run on the plug-in: what it lists of a fresh tree.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace verdane::testing {
namespace {

struct Output {
  int status;
  std::vector<std::vector<std::string>> rows;  // stdout, split at tabs
};

Output RunHost(const std::string& arguments) {
  const std::string command = "'" VERDANE_HOST_FILE "' " + arguments + " 2>/dev/null";
  Output run{-1, {}};
  std::FILE* out = popen(command.c_str(), "r");
  if (out == nullptr) return run;
  std::string line;
  for (int c; (c = std::fgetc(out)) != EOF;) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    if (!line.empty() && line.back() == '\t') fields.push_back("");
    run.rows.push_back(fields);
    line.clear();
  }
  const int status = pclose(out);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

const std::string kPlugin = "'" VERDANE_PLUGIN_FILE "'";

TEST(HostProgramTest, DumpListsEveryQuantityLinked) {
  const Output run = RunHost("dump " + kPlugin);
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.rows.size(), 1u + 145 + 3775);
  ASSERT_EQ(run.rows[0].size(), 13u);
  EXPECT_EQ(run.rows[0][0], "full name");
  EXPECT_EQ(run.rows[0][11], "slot");
  int plant_quantities = 0, unit_quantities = 0;
  std::set<std::string> slots;
  for (std::size_t i = 1; i < run.rows.size(); ++i) {
    const std::vector<std::string>& row = run.rows[i];
    ASSERT_EQ(row.size(), 13u) << i;
    const std::string& slot = row[11];
    EXPECT_TRUE(slot != "-" && slot != "?") << row[0] << " is not linked into the plant";
    slots.insert(slot);
    // .Plant.t, or .Plant.ASU.V
    const auto dots = std::count(row[0].begin(), row[0].end(), '.');
    plant_quantities += dots == 2;
    unit_quantities += dots == 3;
  }
  EXPECT_EQ(plant_quantities, 145);
  EXPECT_EQ(unit_quantities, 3775);
  EXPECT_EQ(slots.size(), 145u + 3775 - 24);  // the plant's t and the 24 units' share a slot
}

TEST(HostProgramTest, ModelsListsTheRootThePlantAndItsUnits) {
  const Output run = RunHost("models " + kPlugin);
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.rows.size(), 1u + 26);
  EXPECT_EQ(run.rows[1][0], "");
  EXPECT_EQ(run.rows[1][1], "ZVQERootModelClass");
  EXPECT_EQ(run.rows[2][0], ".Plant");
  EXPECT_EQ(run.rows[3][0], ".Plant.ASU");
  EXPECT_EQ(run.rows[26][0], ".Plant.Well_4");
}

TEST(HostProgramTest, ExitStatus) {
  const struct {
    std::string arguments;
    int status;
  } cases[] = {
      {"", 2},
      {"draw", 2},
      {"dump " + kPlugin + " extra", 2},
      {"dump /nonexistent/Verdane.pqx", 1},
      {"dump '" TREELESS_PLUGIN_FILE "'", 1},
      {"models '" TREELESS_PLUGIN_FILE "'", 1},
      {"models", 0},  // the plug-in beside the program
  };
  for (const auto& c : cases) EXPECT_EQ(RunHost(c.arguments).status, c.status) << c.arguments;
}

}  // namespace
}  // namespace verdane::testing

// The palette through the plug-in's exports, resolved by name from Verdane.pqx, against
// a fixture of all 32 node kinds and 121 terminals; the failure values; the lifecycle.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "exports/Exports.h"
#include "graph/Palette.h"
#include "host/ModuleDefinition.h"

namespace verdane::testing {
namespace {

// index|Name|ClassID|GraphName|FileName|ShortName|terminals
constexpr const char* kKindFixture = R"(
 0|Dummy|reserveddummy|DUMMY|dummy.emf|dummy|16
 1|Input|input|INPUT|input.wmf|in|1
 2|Output|output|OUTPUT|output.wmf|out|1
 3|Coupled|coupled|COUPLED|coupled.wmf|System|2
 4|Coupled 2|coupled_2|COUPLED_2|coupled_2.wmf|System|3
 5|Activated sludge unit|activated_sludge_unit|ACTIVATED_SLUDGE_UNIT|activated_sludge_unit.wmf|ASU|4
 6|Anaerobic digester|anaerobic_digester|ANAEROBIC_DIGESTER|anaerobic_digester.wmf|AD|6
 7|Buffer tank|buffer_tank|BUFFER_TANK|buffer_tank.wmf|BT|4
 8|Primary clarifier|primary_clarifier|PRIMARY_CLARIFIER|primary_clarifier.wmf|PST|5
 9|Secondary clarifier|secondary_clarifier|SECONDARY_CLARIFIER|secondary_clarifier.wmf|SST|5
10|Sensor|sensor|SENSOR|sensor.wmf|Sensor|3
11|Controller|controller|CONTROLLER|controller.wmf|Control|3
12|Timer|timer|TIMER|timer.wmf|Timer|3
13|SBR|sbr|SBR|sbr.wmf|SBR|6
14|Trickling filter|trickling_filter|TRICKLING_FILTER|trickling_filter.wmf|TF|4
15|Two combiner|two_combiner|TWO_COMBINER|two_combiner.wmf|Well|3
16|Three combiner|three_combiner|THREE_COMBINER|three_combiner.wmf|Well|4
17|Two splitter|two_splitter|TWO_SPLITTER|two_splitter.wmf|CV|4
18|Three splitter|three_splitter|THREE_SPLITTER|three_splitter.wmf|CV|5
19|Waste|waste|WASTE|waste.wmf|Waste|1
20|Loop breaker|loop_breaker|LOOP_BREAKER|loop_breaker.wmf|Loop|2
21|C/F convertor|cf_convertor|CF_CONVERTOR|cf_convertor.wmf|CF|2
22|F/C convertor|fc_convertor|FC_CONVERTOR|fc_convertor.wmf|FC|2
23|Generator|generator|GENERATOR|generator.wmf|in|2
24|Transformer|transformer|TRANSFORMER|transformer.wmf|Trans|3
25|Disturbance|disturbance|DISTURBANCE|disturbance.wmf|Pulse|3
26|River|river|RIVER|river.wmf|River|5
27|Cost|cost|COST|cost.wmf|Cost|1
28|Process Calculator|process_calculator|PROCESS_CALCULATOR|process_calculator.wmf|Calculator|2
29|Sandfilter|sand_filter|SAND_FILTER|sand_filter.wmf|SF|6
30|CFID|cfid|CFID|cfid.wmf|CFID|5
31|CFCD|cfcd|CFCD|cfcd.wmf|CFCD|5
)";

// kind index Name Type Causality MaxNoConnections PosX PosY
constexpr const char* kTerminalFixture = R"(
 0  0 in_1  biological   input   10 -17 -13
 0  1 in_2  biological   input   10 -17  -4
 0  2 in_3  biological   input   10 -17   5
 0  3 in_4  biological   input   10 -17  14
 0  4 in_5  control_data input   10 -13 -17
 0  5 in_6  control_data input   10  -4 -17
 0  6 in_7  control_data input   10   5 -17
 0  7 in_8  control_data input   10  14 -17
 0  8 out_1 biological   output  10  17 -13
 0  9 out_2 biological   output  10  17  -4
 0 10 out_3 biological   output  10  17   5
 0 11 out_4 biological   output  10  17  14
 0 12 out_5 data         output  10 -13  17
 0 13 out_6 data         output  10  -4  17
 0 14 out_7 data         output  10   5  17
 0 15 out_8 data         output  10  14  17
 1  0 out_1 generic      output 999  17   0
 2  0 in_1  generic      input  999 -17   0
 3  0 in_1  generic      input    1 -17   0
 3  1 out_1 generic      output   1  17   0
 4  0 in_1  generic      input    1 -17   0
 4  1 out_1 generic      output   1  17   0
 4  2 out_2 generic      output   1  17 -10
 5  0 in_1  biological   input    1 -17   0
 5  1 in_2  control_data input  999   0 -17
 5  2 out_1 biological   output   1  17   0
 5  3 out_2 data         output 999  17 -10
 6  0 in_1  biological   input    1 -17   0
 6  1 in_2  control_data input  999  -6 -17
 6  2 out_1 biological   output   1  17   0
 6  3 out_2 biological   output   1   0  17
 6  4 out_3 biological   output   5   6 -17
 6  5 out_4 data         output 999  17 -10
 7  0 in_1  biological   input    1 -17   0
 7  1 in_2  control_data input  999   0 -17
 7  2 out_1 biological   output   1  17   0
 7  3 out_2 data         output 999  17 -10
 8  0 in_1  biological   input    1 -17   0
 8  1 in_2  control_data input  999   0 -17
 8  2 out_1 biological   output   1  17   0
 8  3 out_2 biological   output   1   0  17
 8  4 out_3 data         output 999  17 -10
 9  0 in_1  biological   input    1 -17   0
 9  1 in_2  control_data input  999   0 -17
 9  2 out_1 biological   output   1  17   0
 9  3 out_2 biological   output   1   0  17
 9  4 out_3 data         output   5  17 -10
10  0 in_1  biological   input    1 -17   0
10  1 out_1 biological   output   1  17   0
10  2 out_2 data         output 999   0 -17
11  0 in_1  data         input  999   0  17
11  1 out_1 data         output 999 -17   0
11  2 in_2  control_data input  999   0 -17
12  0 in_1  control_data input  999   0 -17
12  1 out_1 data         output 999 -17   0
12  2 in_2  data         input  999   0  17
13  0 in_1  biological   input    1 -17   0
13  1 in_2  control_data input  999   0 -17
13  2 out_1 biological   output   1  17   0
13  3 out_4 biological   output   1   0  17
13  4 out_2 data         output 999  17 -10
13  5 out_3 biological   output   1  17  10
14  0 in_1  biological   input    1   0 -17
14  1 out_1 biological   output   1   0  17
14  2 out_2 data         output 999 -17   0
14  3 in_2  control_data input  999  17   0
15  0 in_1  biological   input    1 -17   0
15  1 in_2  biological   input    1   0  17
15  2 out_1 biological   output   1  17   0
16  0 in_1  biological   input    1 -17   0
16  1 in_2  biological   input    1   0 -17
16  2 in_3  biological   input    1   0  17
16  3 out_1 biological   output   1  17   0
17  0 in_1  biological   input    1 -17   0
17  1 in_2  control_data input  999   0  17
17  2 out_1 biological   output   1  17   0
17  3 out_2 biological   output   1   0 -17
18  0 in_1  biological   input    1 -17   0
18  1 in_2  control_data input  999 -17 -10
18  2 out_1 biological   output   1  17   0
18  3 out_2 biological   output   1   0 -17
18  4 out_3 biological   output   1   0  17
19  0 in_1  biological   input    1 -17   0
20  0 in_1  biological   input    1 -17   0
20  1 out_1 biological   output   1  17   0
21  0 in_1  biological   input    1 -17   0
21  1 out_1 biological   output   1  17   0
22  0 in_1  biological   input    1 -17   0
22  1 out_1 biological   output   1  17   0
23  0 out_1 generic      output   1  17   0
23  1 in_1  control_data input  999   0 -17
24  0 in_1  generic      input    1 -17   0
24  1 out_1 generic      output   1  17   0
24  2 in_2  control_data input  999   0 -17
25  0 in_1  biological   input    1 -17   0
25  1 in_2  control_data input  999   0 -17
25  2 out_1 biological   output   1  17   0
26  0 in_1  biological   input    1 -17   0
26  1 in_2  biological   input    1   0  17
26  2 in_3  control_data input  999   0 -17
26  3 out_1 biological   output   1  17   0
26  4 out_2 data         output 999  17 -10
27  0 in_1  data         input  999   0  17
28  0 in_1  data         input  999   0  17
28  1 out_1 data         output 999   0 -17
29  0 in_1  biological   input    1 -17   0
29  1 in_2  biological   input    1 -17  10
29  2 in_3  control_data input  999   0 -17
29  3 out_1 biological   output   1  17  10
29  4 out_2 data         output 999  17 -10
29  5 out_3 biological   output   1  17   0
30  0 in_1  biological   input    1 -17   0
30  1 out_1 biological   output   1  17   0
30  2 out_2 data         output 999  17  -9
30  3 out_3 biological   output   1   0  17
30  4 in_2  control_data input  999   0 -17
31  0 in_1  biological   input    1 -17   0
31  1 out_1 biological   output   1  17   0
31  2 out_3 biological   output   1   0  17
31  3 out_2 data         output 999  17  -9
31  4 in_2  control_data input  999   0 -17
)";

// One row of the kind fixture. The index column is not kept, because the rows are listed in index
// order and a kind's position in the vector is its index.
struct Kind {
  std::string name, class_id, graph_name, file_name, short_name;
  int no_terminals;
};

// One row of the terminal fixture. Kind and index are kept so that each row can be fed straight to
// the two-argument getters.
struct Terminal {
  int kind, index;
  std::string name, type, causality;
  int max_connections, x, y;
};

// The raw string begins with a newline, so its first line is empty and is skipped like any blank
// line. Every other line is split on '|' into seven fields, and f[0], the padded index, is
// dropped. For example, row " 13|SBR|sbr|SBR|sbr.wmf|SBR|6" gives the name "SBR", the short name
// "SBR" and 6 terminals.
std::vector<Kind> Kinds() {
  std::vector<Kind> kinds;
  std::istringstream in(kKindFixture);
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, '|');) f.push_back(field);
    kinds.push_back({f[1], f[2], f[3], f[4], f[5], std::stoi(f[6])});
  }
  return kinds;
}

// Stream extraction skips spaces and newlines alike, so the fixture reads as one run of
// eight-field records and the loop ends when the input runs out. Row "13 5 out_3 biological output
// 1 17 10" gives kind 13, index 5 and position (17, 10); negative positions parse as signed ints.
std::vector<Terminal> Terminals() {
  std::vector<Terminal> terminals;
  std::istringstream in(kTerminalFixture);
  // t is reused for every row, and each full record is copied into the vector.
  Terminal t;
  while (in >> t.kind >> t.index >> t.name >> t.type >> t.causality >> t.max_connections >> t.x >>
         t.y)
    terminals.push_back(t);
  return terminals;
}

// The exports, resolved by name from the plug-in.
class Plugin {
 public:
  // RTLD_NOW binds all of the library's undefined symbols at load time, so a bad library fails
  // here with dlerror's text rather than at a later call. A throw from this constructor fails the
  // test before SetUp runs.
  Plugin() {
    handle_ = dlopen(VERDANE_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) throw std::runtime_error(dlerror());
    // Names are looked up exactly as exported, leading underscore included. A missing name throws,
    // so no test ever calls through a null pointer.
    Resolve(create, "_GraphRootNodesCreate");
    Resolve(remove, "_GraphRootNodesDelete");
    Resolve(no_nodes, "_GraphGetNoNodes");
    Resolve(name, "_GraphGetNodeName");
    Resolve(class_id, "_GraphGetNodeClassID");
    Resolve(graph_name, "_GraphGetNodeGraphName");
    Resolve(file_name, "_GraphGetNodeFileName");
    Resolve(short_name, "_GraphGetNodeShortName");
    Resolve(width, "_GraphGetNodeWidth");
    Resolve(height, "_GraphGetNodeHeight");
    Resolve(type, "_GraphGetNodeType");
    Resolve(category, "_GraphGetNodeCategory");
    Resolve(no_terminals, "_GraphGetNoTerminals");
    Resolve(terminal_name, "_GraphGetTerminalName");
    Resolve(terminal_type, "_GraphGetTerminalType");
    Resolve(causality, "_GraphGetTerminalCausality");
    Resolve(max_connections, "_GraphGetTerminalMaxNoConnections");
    Resolve(pos_x, "_GraphGetTerminalPosX");
    Resolve(pos_y, "_GraphGetTerminalPosY");
    // _GraphRootNodes is a data export: root holds the address of the plug-in's own palette
    // pointer, so *root shows whether a palette exists at this moment.
    Resolve(root, "_GraphRootNodes");
  }
  ~Plugin() {
    // remove runs before dlclose because after dlclose the plug-in's functions can no longer be
    // called to release its palette.
    remove();  // the library keeps its state while it is loaded
    dlclose(handle_);
  }

  // Returns null for a name the library does not export. The module-definition test uses it for
  // names that have no typed field here, data exports included.
  void* Symbol(const std::string& symbol) const { return dlsym(handle_, symbol.c_str()); }

  exports::Action create;
  exports::Action remove;
  exports::NoNodes no_nodes;
  // The seven text getters share one signature that takes a node index, which lets
  // ExpectNodeFailures loop over them.
  exports::NodeText name, class_id, graph_name, file_name, short_name, type, category;
  exports::NodeInt width, height, no_terminals;
  // In the same way, the three terminal text getters share one signature, and so do the three
  // terminal integer getters on the next line; each takes node and terminal indices.
  exports::TerminalText terminal_name, terminal_type, causality;
  exports::TerminalInt max_connections, pos_x, pos_y;
  graph::GraphRootNodesClass** root;

 private:
  template <class T>
  void Resolve(T& slot, const char* symbol) {
    // T is deduced from the field, so each void* from dlsym becomes that field's function pointer
    // type, or for root its pointer-to-pointer type.
    slot = reinterpret_cast<T>(dlsym(handle_, symbol));
    if (slot == nullptr) throw std::runtime_error(std::string("missing export ") + symbol);
  }

  void* handle_;
};

class PaletteExportsTest : public ::testing::Test {
 protected:
  // Every test starts with no palette, so a palette left by an earlier test in the same process
  // cannot reach the failure checks.
  void SetUp() override { palette.remove(); }

  // Every node getter gives its failure value for `node`.
  void ExpectNodeFailures(int node) {
    SCOPED_TRACE("node " + std::to_string(node));
    for (exports::NodeText text :
         {palette.name, palette.class_id, palette.graph_name, palette.file_name, palette.short_name,
          palette.type, palette.category})
      EXPECT_EQ(text(node), nullptr);
    // Width and height fail with 0, while the terminal count fails with -1, so each getter is
    // checked against its own value.
    EXPECT_EQ(palette.width(node), 0);
    EXPECT_EQ(palette.height(node), 0);
    EXPECT_EQ(palette.no_terminals(node), -1);
  }

  // Every terminal getter gives its failure value for (node, terminal).
  void ExpectTerminalFailures(int node, int terminal) {
    SCOPED_TRACE("node " + std::to_string(node) + ", terminal " + std::to_string(terminal));
    for (exports::TerminalText text :
         {palette.terminal_name, palette.terminal_type, palette.causality})
      EXPECT_EQ(text(node, terminal), nullptr);
    // Every terminal integer getter fails with -1, positions included;
    // EveryKindAndTerminalAsListed checks that no real position equals it.
    for (exports::TerminalInt integer : {palette.max_connections, palette.pos_x, palette.pos_y})
      EXPECT_EQ(integer(node, terminal), -1);
  }

  Plugin palette;
};

// A null pointer cannot become a std::string, so null is shown as "<null>". This also keeps a null
// apart from an empty string in the comparisons.
std::string Text(const char* text) { return text != nullptr ? text : "<null>"; }

TEST_F(PaletteExportsTest, EveryKindAndTerminalAsListed) {
  palette.create();
  const std::vector<Kind> kinds = Kinds();
  // These asserts stop the test before kinds[node] could be read past the end.
  ASSERT_EQ(kinds.size(), 32u);
  ASSERT_EQ(palette.no_nodes(), 32);
  int total = 0;
  for (int node = 0; node < 32; ++node) {
    SCOPED_TRACE("node " + std::to_string(node));
    const Kind& kind = kinds[node];
    EXPECT_EQ(Text(palette.name(node)), kind.name);
    EXPECT_EQ(Text(palette.class_id(node)), kind.class_id);
    EXPECT_EQ(Text(palette.graph_name(node)), kind.graph_name);
    EXPECT_EQ(Text(palette.file_name(node)), kind.file_name);
    EXPECT_EQ(Text(palette.short_name(node)), kind.short_name);
    EXPECT_EQ(Text(palette.type(node)), "");  // empty, not null
    EXPECT_EQ(Text(palette.category(node)), "");
    // Every kind is 47 by 47.
    EXPECT_EQ(palette.width(node), 47);
    EXPECT_EQ(palette.height(node), 47);
    EXPECT_EQ(palette.no_terminals(node), kind.no_terminals);
    total += palette.no_terminals(node);
  }
  // 121 is the sum of the kind fixture's terminal column, so the per-kind counts and the terminal
  // fixture's row count are held to the same total.
  EXPECT_EQ(total, 121);

  const std::vector<Terminal> terminals = Terminals();
  ASSERT_EQ(terminals.size(), 121u);
  for (const Terminal& t : terminals) {
    SCOPED_TRACE("node " + std::to_string(t.kind) + ", terminal " + std::to_string(t.index));
    EXPECT_EQ(Text(palette.terminal_name(t.kind, t.index)), t.name);
    EXPECT_EQ(Text(palette.terminal_type(t.kind, t.index)), t.type);
    EXPECT_EQ(Text(palette.causality(t.kind, t.index)), t.causality);
    EXPECT_EQ(palette.max_connections(t.kind, t.index), t.max_connections);
    EXPECT_EQ(palette.pos_x(t.kind, t.index), t.x);
    EXPECT_EQ(palette.pos_y(t.kind, t.index), t.y);
    // No real offset can be mistaken for the failure value.
    EXPECT_NE(t.x, -1);
    EXPECT_NE(t.y, -1);
  }
}

// With no palette, the root pointer is null and the count fails with -1. A create followed by a
// remove must bring back exactly that state, so node 5 and its terminal 0, which exist in a
// palette, still fail.
TEST_F(PaletteExportsTest, FailureValuesWithoutPalette) {
  EXPECT_EQ(*palette.root, nullptr);
  EXPECT_EQ(palette.no_nodes(), -1);
  ExpectNodeFailures(0);
  ExpectTerminalFailures(0, 0);

  palette.create();
  palette.remove();
  EXPECT_EQ(*palette.root, nullptr);
  EXPECT_EQ(palette.no_nodes(), -1);
  ExpectNodeFailures(5);
  ExpectTerminalFailures(5, 0);
}

// -1 and 32 lie just outside the valid range 0 to 31, and INT_MIN and INT_MAX are the ends of int.
// For a bad node every terminal index fails, even 0, which every kind has.
TEST_F(PaletteExportsTest, FailureValuesForBadIndices) {
  palette.create();
  for (int node : {-1, 32, INT_MIN, INT_MAX}) {
    ExpectNodeFailures(node);
    for (int terminal : {0, 1, -1}) ExpectTerminalFailures(node, terminal);
  }
  // A good node with a terminal outside its list: the node getters still answer.
  for (auto [node, terminal] :
       {std::pair{1, 1}, {1, -1}, {0, 16}, {13, 6}, {31, 5}, {19, INT_MAX}}) {
    // The node getter still returns the fixture's count for that node, so a bad terminal index
    // does not spill over onto the node.
    EXPECT_EQ(palette.no_terminals(node), Kinds()[node].no_terminals);
    ExpectTerminalFailures(node, terminal);
  }
  // A good pair still answers after all those failures.
  EXPECT_EQ(Text(palette.terminal_name(1, 0)), "out_1");
}

// After the second create, first is not read again. The palette then in place is complete, with
// SBR's terminal 3 named out_4 and its terminal 5 at y 10, as in the fixture.
TEST_F(PaletteExportsTest, CreateTwiceReplacesDeleteTwiceIsHarmless) {
  palette.create();
  const graph::GraphRootNodesClass* first = *palette.root;
  ASSERT_NE(first, nullptr);
  palette.create();
  ASSERT_NE(*palette.root, nullptr);
  EXPECT_EQ((*palette.root)->NoNodes, 32);
  EXPECT_EQ(palette.no_nodes(), 32);
  EXPECT_EQ(Text(palette.terminal_name(13, 3)), "out_4");
  EXPECT_EQ(palette.pos_y(13, 5), 10);

  palette.remove();
  EXPECT_EQ(*palette.root, nullptr);
  // A remove with no palette leaves the root null and changes nothing the getters report.
  palette.remove();
  EXPECT_EQ(*palette.root, nullptr);
  EXPECT_EQ(palette.no_nodes(), -1);
  ExpectNodeFailures(13);
  ExpectTerminalFailures(13, 3);
}

// The plug-in's module-definition file, which a Windows build links with: the palette's
// exports carry their ordinals (0 here: none of its own), and every name in it is exported
// by the plug-in.
TEST_F(PaletteExportsTest, ModuleDefinitionNamesTheExports) {
  // Besides the palette's own exports, four other names are expected. The whole file is compared,
  // 24 names in all, not just a subset.
  const std::map<std::string, int> expected = {{"_ZVQERootModelCreate", 0},
                                               {"_ZVQERootModelDelete", 0},
                                               {"_ZVQERootModel", 0},
                                               {"_GraphRootModel", 0},
                                               {"_GraphRootNodesCreate", 3},
                                               {"_GraphRootNodesDelete", 4},
                                               {"_GraphGetNoNodes", 5},
                                               {"_GraphGetNodeName", 6},
                                               {"_GraphGetNodeClassID", 7},
                                               {"_GraphGetNodeGraphName", 8},
                                               {"_GraphGetNodeFileName", 9},
                                               {"_GraphGetNodeShortName", 10},
                                               {"_GraphGetNodeWidth", 11},
                                               {"_GraphGetNodeHeight", 12},
                                               {"_GraphGetNodeType", 13},
                                               {"_GraphGetNodeCategory", 14},
                                               {"_GraphGetNoTerminals", 15},
                                               {"_GraphGetTerminalName", 16},
                                               {"_GraphGetTerminalType", 17},
                                               {"_GraphGetTerminalCausality", 18},
                                               {"_GraphGetTerminalMaxNoConnections", 19},
                                               {"_GraphGetTerminalPosX", 20},
                                               {"_GraphGetTerminalPosY", 21},
                                               {"_GraphRootNodes", 25}};

  // VERDANE_EXPORTS_DEF names the file, and its path is printed if the file cannot be opened.
  std::ifstream def(VERDANE_EXPORTS_DEF);
  ASSERT_TRUE(def) << VERDANE_EXPORTS_DEF;
  std::map<std::string, int> listed;
  std::vector<std::string> data;
  // A name listed twice would keep only its last ordinal in the map, but it is still checked
  // against the library each time.
  for (const host::DefinedExport& entry : host::ReadModuleDefinition(def)) {
    listed[entry.name] = entry.ordinal;
    // Data exports are collected in file order, so the expectation below also fixes their order.
    if (entry.data) data.push_back(entry.name);
    // Every listed name must be found in the loaded library. That includes the data exports and
    // the four names that Plugin does not resolve.
    EXPECT_NE(palette.Symbol(entry.name), nullptr) << entry.name;
  }
  // Comparing whole maps fails on a missing name, an extra name or a changed ordinal alike.
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(data,
            (std::vector<std::string>{"_ZVQERootModel", "_GraphRootModel", "_GraphRootNodes"}));
}

}  // namespace
}  // namespace verdane::testing

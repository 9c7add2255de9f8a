// The plant's drawing against a fixture of its nodes, labels, connections, bend points and
// quantity pairs (each revision's), and against the palette. DrawingModelTest sets the pairs
// beside the plant's couplings.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <typeindex>
#include <vector>

#include "PlantCouplings.h"
#include "graph/Palette.h"
#include "graph/PlantDrawing.h"
#include "revision/Revision.h"

namespace verdane::testing {
namespace {

using namespace verdane::graph;

// Name class ClassID PosX PosY Flipped Rotation ModelClass ("-": empty) and the label's
// Flag2 OffsetX OffsetY Color.
constexpr const char* kNodeFixture = R"(
ASU             Graph_activated_sludge_unit   activated_sludge_unit  571 380 0   0 PumpedVolumePhaseSeparationASU 1   6  20 0,0,0
Fc_waste        Graph_fc_convertor            fc_convertor           980 469 0   0 FtoC                           1   6  10 0,0,0
Sludge_disposal Graph_WasteConcentration      waste                 1060 469 0   0 WasteConcentration             0 -10  10 0,0,0
Fc_out          Graph_fc_convertor            fc_convertor           980 380 0   0 FtoC                           1   6 -30 0,0,0
Control_1       Graph_controller              controller             580 149 0   0 Verdane                        1   6 -40 8,0,0
CV_1            Graph_three_splitter          three_splitter         909 380 0   0 RelThreeSplitter               1   6  20 8,0,0
ASU_4           Graph_PumpedVolumeASU         activated_sludge_unit  300 280 0   0 PumpedVolumeASU                1   6  20 8,0,0
CF_2            Graph_cf_convertor            cf_convertor           109 460 0   0 CtoF                           1 -10 -30 8,0,0
CF_3            Graph_cf_convertor            cf_convertor           109 740 0   0 CtoF                           0 -15  20 8,0,0
CV_4            Graph_AbsTwoSplitter          two_splitter           160 460 1 180 AbsTwoSplitter                 1   6  40 8,0,0
CV_5            Graph_AbsTwoSplitter          two_splitter           171 740 0   0 AbsTwoSplitter                 0 -70 -40 8,0,0
ASU_6           Graph_PumpedVolumeASU         activated_sludge_unit  331 580 0   0 PumpedVolumeASU                1   6  20 8,0,0
Well_3          Graph_three_combiner          three_combiner         251 580 0   0 ThreeCombiner                  0 -65  20 8,0,0
CV_6            Graph_AbsTwoSplitter          two_splitter           420 580 0   0 AbsTwoSplitter                 0 -60  20 8,0,0
FC_3            Graph_fc_convertor            fc_convertor           620 580 0   0 FtoC                           1   6  10 8,0,0
Control_2       Graph_controller              controller             331 800 1 180 VerdaneAc                      1   6  20 8,0,0
Loop_2          Graph_DifferentialLoopBreaker loop_breaker           171 651 1 270 DifferentialLoopBreaker        0   6  10 8,0,0
CF_4            Graph_cf_convertor            cf_convertor           109 280 0   0 CtoF                           1 -10 -30 8,0,0
CV_8            Graph_AbsTwoSplitter          two_splitter           371 280 1 180 AbsTwoSplitter                 0 -65 -40 8,0,0
Well_2          Graph_two_combiner            two_combiner           189 280 1 180 TwoCombiner                    1 -10  10 8,0,0
CV_10           Graph_AbsTwoSplitter          two_splitter           780 380 1 180 AbsTwoSplitter                 0 -50  20 8,0,0
Control_3       Graph_controller              controller             160 400 0  90 VerdaneVST                     1   6 -30 8,0,0
Loop_5          Graph_DifferentialLoopBreaker loop_breaker           840 380 0   0 DifferentialLoopBreaker        1   6 -30 8,0,0
Well_4          Graph_two_combiner            two_combiner           451 380 0   0 TwoCombiner                    1   6 -30 8,0,0
out_1           Graph_output                  output                1060 380 0   0 -                              1   6  10 0,0,0
in_2            Graph_input                   input                   40 460 0   0 -                              1   6  15 8,0,0
in_3            Graph_input                   input                   40 740 0   0 -                              1   6  15 8,0,0
out_5           Graph_output                  output                 280 740 0   0 -                              1   6  10 8,0,0
out_6           Graph_output                  output                 229 460 0   0 -                              0   6  10 8,0,0
out_7           Graph_output                  output                 691 580 0   0 -                              1   6  20 8,0,0
in_4            Graph_input                   input                   40 280 0   0 -                              1   6  15 8,0,0
out_8           Graph_output                  output                 451 280 0   0 -                              1   6  15 8,0,0
)";

// The earlier revision's positions: Name PosX PosY Flipped Rotation.
constexpr const char* kEarlierPlacementFixture = R"(
ASU              450 220 0   0
Fc_waste         820 309 0   0
Sludge_disposal  900 309 0   0
Fc_out           820 220 0   0
Control_1        440 120 0   0
CV_1             750 220 0   0
ASU_4            270 120 0   0
CF_2              80 451 0   0
CF_3              91 549 0   0
CV_4             131 451 0   0
CV_5             189 549 0   0
ASU_6            269 420 0   0
Well_3           220 420 0   0
CV_6             371 420 1 180
FC_3             420 420 0   0
Control_2        320 600 1 180
Loop_2           189 491 1 270
CF_4             130 120 0   0
CV_8             340 120 1 180
Well_2           211 120 1 180
CV_10            620 220 1 180
Control_3        131 509 1  90
Loop_5           700 220 0   0
Well_4           380 220 0   0
out_1            900 220 0   0
in_2              29 451 0   0
in_3              29 549 0   0
out_5            251 549 0   0
out_6            171 451 0   0
out_7            480 420 0   0
in_4              70 120 0   0
out_8            389 120 0   0
)";

// From To | bend points | data connections (From>To).
constexpr const char* kConnectionFixture = R"(
Fc_out.out_1     out_1.in_1            |                                  | Outflow>out_1
Fc_waste.out_1   Sludge_disposal.in_1  |                                  | Outflow>Inflow
ASU.out_2        Control_1.in_1        | 660,360 660,260                  | NO3>NO_MR V_ASU>V_MR TSS>XTSS_MR
CV_1.out_1       Fc_out.in_1           |                                  | Outflow1>Inflow
Control_1.out_1  ASU_4.in_2            | 440,130 370,130 300,170          | u_QSLMout>Q_Pump
Control_1.out_1  CV_1.in_2             | 610,340 860,340                  | u_valve_fout2>f_Out2 u_valve_fout3>f_Out3
in_2.out_1       CF_2.in_1             |                                  | Freshwater>Inflow
in_3.out_1       CF_3.in_1             |                                  | Acetate>Inflow
CF_2.out_1       CV_4.in_1             |                                  | Outflow>Inflow
CF_3.out_1       CV_5.in_1             |                                  | Outflow>Inflow
CV_4.out_1       out_6.in_1            |                                  | Outflow1>out_6
CV_5.out_1       out_5.in_1            |                                  | Outflow1>out_5
Control_1.out_1  ASU_6.in_2            | 470,190 330,390                  | u_QSTout>Q_Pump
ASU_6.out_2      Control_1.in_1        | 390,530 690,530 690,260          | V_ASU>V_ST PO4>PO4_ST
Well_3.out_1     ASU_6.in_1            |                                  | Outflow>Inflow
CV_4.out_2       Well_3.in_2           | 160,500 250,500                  | Outflow2>Inflow2
Control_1.out_1  CV_6.in_2             | 510,340 510,640 420,640          | u_QSTout>Q_Out2
Control_1.out_1  ASU.in_2              |                                  | u_QMRout>Q_Pump u_F_X_OUT>F_X_OUT
CV_6.out_1       FC_3.in_1             |                                  | Outflow1>Inflow
FC_3.out_1       out_7.in_1            |                                  | Outflow>out_7
Control_1.out_1  Control_2.in_1        | 540,330 540,690                  | u_ID>ID
Control_2.out_1  CV_5.in_2             | 230,800                          | u_QAc>Q_Out2
CV_5.out_2       Loop_2.in_1           |                                  | Outflow2>Inflow
Loop_2.out_1     Well_3.in_1           | 170,580                          | Outflow>Inflow1
ASU_6.out_2      Control_2.in_1        | 360,640 360,710                  | RDS>y_M
ASU_6.out_1      CV_6.in_1             |                                  | Outflow>Inflow
in_4.out_1       CF_4.in_1             |                                  | N_P_Input>Inflow
CV_8.out_1       out_8.in_1            |                                  | Outflow1>out_8
ASU_4.out_1      CV_8.in_1             |                                  | Outflow>Inflow
Control_1.out_1  CV_8.in_2             | 420,160 370,180                  | u_QSLMout>Q_Out2
CV_1.out_3       Well_3.in_3           | 910,650 250,650                  | Outflow3>Inflow3
Well_2.out_1     ASU_4.in_1            |                                  | Outflow>Inflow
CF_4.out_1       Well_2.in_1           |                                  | Outflow>Inflow1
CV_1.out_2       Well_2.in_2           | 910,210 190,210                  | Outflow2>Inflow2
Control_3.out_1  CV_4.in_2             |                                  | u_QSTfresh>Q_Out2
Control_1.out_1  Control_3.in_1        | 440,80 310,80 250,170 250,380    | u_ID>ID
ASU_6.out_2      Control_3.in_1        | 350,460 300,400                  | V_ASU>y_M
CV_10.out_2      Fc_waste.in_1         | 780,470                          | Outflow2>Inflow
Control_1.out_1  CV_10.in_2            | 650,320 740,320                  | u_QWAS>Q_Out2
CV_10.out_1      Loop_5.in_1           |                                  | Outflow1>Inflow
Loop_5.out_1     CV_1.in_1             |                                  | Outflow>Inflow
ASU.out_1        CV_10.in_1            |                                  | Outflow>Inflow
Well_4.out_1     ASU.in_1              |                                  | Outflow>Inflow
CV_8.out_2       Well_4.in_1           | 370,380                          | Outflow2>Inflow1
CV_6.out_2       Well_4.in_2           | 420,540 450,540                  | Outflow2>Inflow2
)";

// The earlier revision's bend points: connection, then its points; the others had none.
constexpr const char* kEarlierBendFixture = R"(
 2 490,210
 4 390,80 270,80
 5 450,180 700,180
12 350,180
13 300,410 300,370 670,370 670,140
15 130,390 220,390
16 370,180
17 430,180
20 420,520 320,520
21 190,600
23 190,420
24 320,460
29 420,90 340,90
30 750,470 220,470
33 750,50 210,50
35 320,170
36 300,510
37 620,310
38 440,80 620,80
43 340,220
44 370,450 390,450
)";

// The expected label font is built as kFontHead, the size, kFontStyle, the node's colour and
// kFontTail. For a current-revision node with colour 8,0,0, the size is 9 and "8,0,0" ends up
// inside Color(...).
constexpr const char* kFontHead = "(Name:MS Sans Serif,Size:";
constexpr const char* kFontStyle = ",Style(not Bold,not Italic,not Underline,not StrikeOut),Color(";
constexpr const char* kFontTail = "),Charset:1)";

// One node of the node fixture, with its position, label fields and model class already switched
// to the earlier revision when kEarlierRevision is set. model_class is empty for the io nodes
// marked "-", and colour is kept as text to be pasted into the expected font.
struct Node {
  std::string name, node_class, class_id;
  int x, y, flipped, rotation;
  std::string model_class;
  int flag2, offset_x, offset_y;
  std::string colour;
};

// One connection of the connection fixture: its two ends as "node.terminal", its bend points in
// drawing order, and its quantity pairs as (from, to), already renamed and filtered for the
// revision.
struct Connection {
  std::string from, to;
  std::vector<std::pair<int, int>> bends;
  std::vector<std::pair<std::string, std::string>> pairs;
};

// The earlier revision called the stock tank a stock reactor, and had no coupling into the
// phase-separation unit's sludge fraction.
std::string InRevision(std::string quantity) {
  // Only these four quantity names differ between the revisions; every other name comes back
  // unchanged.
  static const std::map<std::string, std::string> kEarlierNames = {{"u_QSTout", "u_QSRout"},
                                                                   {"V_ST", "V_SR"},
                                                                   {"PO4_ST", "PO4_SR"},
                                                                   {"u_QSTfresh", "u_QSRfresh"}};
  // In the current revision nothing is renamed.
  if (!kEarlierRevision) return quantity;
  const std::size_t dot = quantity.find('.') + 1;  // 0 without an instance
  const auto renamed = kEarlierNames.find(quantity.substr(dot));
  // The part after the dot is looked up and the prefix is kept. "u_QSTout" has no dot, so dot is 0
  // and it becomes "u_QSRout"; "X.V_ST" would become "X.V_SR".
  return renamed == kEarlierNames.end() ? quantity : quantity.substr(0, dot) + renamed->second;
}
// In the earlier revision a pair is dropped when either side names F_X_OUT. Only the Control_1 to
// ASU.in_2 connection has one, which takes the pair total from 50 to 49.
bool InRevisionAtAll(const std::string& quantity) {
  return !kEarlierRevision || quantity.find("F_X_OUT") == std::string::npos;
}

// Earlier placements are keyed by node name, so they match the node fixture whatever the row
// order.
std::vector<Node> Nodes() {
  std::map<std::string, std::vector<int>> earlier;
  std::istringstream placements(kEarlierPlacementFixture);
  std::string name;
  // Each pass reads a name and four ints, and the loop stops at the end of the fixture.
  for (int x, y, f, r; placements >> name >> x >> y >> f >> r;) earlier[name] = {x, y, f, r};

  std::vector<Node> nodes;
  std::istringstream in(kNodeFixture);
  Node n;
  // Each node row has twelve whitespace-separated fields; a colour such as 0,0,0 contains no
  // spaces and reads as one word.
  while (in >> n.name >> n.node_class >> n.class_id >> n.x >> n.y >> n.flipped >> n.rotation >>
         n.model_class >> n.flag2 >> n.offset_x >> n.offset_y >> n.colour) {
    if (n.model_class == "-") n.model_class.clear();
    // The earlier revision takes position, flip and rotation from the placement fixture. It gives
    // every node the same label flag and offsets (0, 6, 10) and Control_3 a different model class.
    // at() throws if a node has no earlier placement.
    if (kEarlierRevision) {
      const std::vector<int>& p = earlier.at(n.name);
      n.x = p[0], n.y = p[1], n.flipped = p[2], n.rotation = p[3];
      n.flag2 = 0, n.offset_x = 6, n.offset_y = 10;
      if (n.name == "Control_3") n.model_class = "VerdaneVSR";
    }
    nodes.push_back(n);
  }
  return nodes;
}

// Reads "x,y" words until a "|" or the end of the stream. The bar is consumed, so the caller
// continues with the next column. "660,360" gives (660, 360), and an empty bend column, whose next
// word is already "|", gives no points.
std::vector<std::pair<int, int>> Points(std::istream& in) {
  std::vector<std::pair<int, int>> points;
  for (std::string point; in >> point && point != "|";) {
    const std::size_t comma = point.find(',');
    points.emplace_back(std::stoi(point.substr(0, comma)), std::stoi(point.substr(comma + 1)));
  }
  return points;
}

// Earlier bend points are keyed by connection index, the row number in the connection fixture
// counted from 0.
std::vector<Connection> Connections() {
  std::map<int, std::vector<std::pair<int, int>>> earlier_bends;
  std::istringstream bend_lines(kEarlierBendFixture);
  for (std::string line; std::getline(bend_lines, line);) {
    std::istringstream words(line);
    int index;
    // Blank lines, including the first line of the raw string, read no index and are skipped.
    if (words >> index) earlier_bends[index] = Points(words);
  }

  std::vector<Connection> connections;
  std::istringstream lines(kConnectionFixture);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    Connection c;
    std::string bar;
    // A blank line reads no ends and is skipped. Otherwise the third word is the first bar, and
    // Points then reads the bend column up to the second bar.
    if (!(words >> c.from >> c.to >> bar)) continue;
    c.bends = Points(words);
    // connections.size() is this row's index, and operator[] gives an empty list for any
    // connection the earlier fixture does not name.
    if (kEarlierRevision) c.bends = earlier_bends[static_cast<int>(connections.size())];
    // The words left after the second bar are the pairs. "NO3>NO_MR" splits at the arrow into NO3
    // and NO_MR, and each side is renamed for the revision.
    for (std::string pair; words >> pair;) {
      const std::size_t arrow = pair.find('>');
      if (InRevisionAtAll(pair))
        c.pairs.emplace_back(InRevision(pair.substr(0, arrow)), InRevision(pair.substr(arrow + 1)));
    }
    connections.push_back(c);
  }
  return connections;
}

// Maps the fixture's class column to the exact type each child must have. typeid on a node reads
// its dynamic type, so a subclass would not match.
const std::map<std::string, std::type_index> kNodeClasses = {
    {"Graph_AbsTwoSplitter", typeid(Graph_AbsTwoSplitter)},
    {"Graph_activated_sludge_unit", typeid(Graph_activated_sludge_unit)},
    {"Graph_cf_convertor", typeid(Graph_cf_convertor)},
    {"Graph_controller", typeid(Graph_controller)},
    {"Graph_DifferentialLoopBreaker", typeid(Graph_DifferentialLoopBreaker)},
    {"Graph_fc_convertor", typeid(Graph_fc_convertor)},
    {"Graph_input", typeid(Graph_input)},
    {"Graph_output", typeid(Graph_output)},
    {"Graph_PumpedVolumeASU", typeid(Graph_PumpedVolumeASU)},
    {"Graph_three_combiner", typeid(Graph_three_combiner)},
    {"Graph_three_splitter", typeid(Graph_three_splitter)},
    {"Graph_two_combiner", typeid(Graph_two_combiner)},
    {"Graph_WasteConcentration", typeid(Graph_WasteConcentration)}};

// Each test gets its own drawing, built when the fixture is constructed and released by
// DeleteDrawing when the fixture is destroyed.
class PlantDrawingTest : public ::testing::Test {
 protected:
  ~PlantDrawingTest() override { DeleteDrawing(plant); }
  Graph_Plant* plant = CreatePlantDrawing();
};

// Null is shown as "<null>" because a null pointer cannot make a std::string; this also keeps an
// absent name apart from an empty one.
std::string Text(const char* text) { return text != nullptr ? text : "<null>"; }

// The root sits at the origin with no parent and no label. Its counts match the 32 rows of the
// node fixture and the 45 rows of the connection fixture.
TEST_F(PlantDrawingTest, Root) {
  EXPECT_EQ(Text(plant->Name), "Plant");
  EXPECT_EQ(Text(plant->ClassID), "coupled");
  EXPECT_EQ(Text(plant->ModelClass), "PlantClass");
  EXPECT_EQ(plant->PosX, 0);
  EXPECT_EQ(plant->PosY, 0);
  EXPECT_EQ(plant->Flipped, 0);
  EXPECT_EQ(plant->Rotation, 0);
  EXPECT_EQ(plant->Parent, nullptr);
  EXPECT_EQ(plant->Label, nullptr);
  EXPECT_EQ(plant->NoNodes, 32);
  EXPECT_EQ(plant->NoConnections, 45);
}

TEST_F(PlantDrawingTest, ChildrenAndLabels) {
  const std::vector<Node> nodes = Nodes();
  ASSERT_EQ(nodes.size(), 32u);
  ASSERT_EQ(plant->NoNodes, 32);
  // The label font is size 8 in the earlier revision and 9 in the current one, for every node.
  const std::string size = kEarlierRevision ? "8" : "9";
  // Children are compared in fixture order, which must be the drawing's own node order.
  for (int i = 0; i < 32; ++i) {
    const Node& expected = nodes[i];
    SCOPED_TRACE(expected.name);
    const GraphBase* node = plant->Nodes[i];
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(std::type_index(typeid(*node)), kNodeClasses.at(expected.node_class));
    EXPECT_EQ(Text(node->Name), expected.name);
    EXPECT_EQ(Text(node->ClassID), expected.class_id);
    EXPECT_EQ(node->PosX, expected.x);
    EXPECT_EQ(node->PosY, expected.y);
    EXPECT_EQ(node->Flipped, expected.flipped);
    EXPECT_EQ(node->Rotation, expected.rotation);
    EXPECT_EQ(Text(node->ModelClass), expected.model_class);  // empty, not null, for io
    // Every child points back to the plant and has no children or connections of its own.
    EXPECT_EQ(node->Parent, plant);
    EXPECT_EQ(node->NoNodes, 0);
    EXPECT_EQ(node->NoConnections, 0);
    ASSERT_NE(node->Label, nullptr);
    // Flag1 is 1 on every label in both revisions.
    EXPECT_EQ(node->Label->Flag1, 1);
    EXPECT_EQ(node->Label->Flag2, expected.flag2);
    EXPECT_EQ(node->Label->OffsetX, expected.offset_x);
    EXPECT_EQ(node->Label->OffsetY, expected.offset_y);
    EXPECT_EQ(Text(node->Label->Font), kFontHead + size + kFontStyle + expected.colour + kFontTail);
  }
}

TEST_F(PlantDrawingTest, ConnectionsBendPointsAndPairs) {
  const std::vector<Connection> connections = Connections();
  ASSERT_EQ(connections.size(), 45u);
  ASSERT_EQ(plant->NoConnections, 45);
  int bends = 0, bent = 0, pairs = 0;
  for (int i = 0; i < 45; ++i) {
    SCOPED_TRACE("connection " + std::to_string(i));
    const Connection& expected = connections[i];
    const ConnectionBase* connection = plant->GetConnection(i);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(Text(connection->From), expected.from);
    EXPECT_EQ(Text(connection->To), expected.to);
    // Every connection's flag is 1.
    EXPECT_EQ(connection->Flag, 1);

    // Asserting the count first keeps the loop below from reading past the end of expected.bends.
    ASSERT_EQ(connection->NoAnchors, static_cast<int>(expected.bends.size()));
    // A connection without bend points has a null anchor array, not an empty one.
    if (expected.bends.empty()) {
      EXPECT_EQ(connection->Anchors, nullptr);
    }
    for (int b = 0; b < connection->NoAnchors; ++b) {
      EXPECT_EQ(connection->Anchors[b]->PosX, expected.bends[b].first);
      EXPECT_EQ(connection->Anchors[b]->PosY, expected.bends[b].second);
    }
    ASSERT_EQ(connection->NoDataConnections, static_cast<int>(expected.pairs.size()));
    for (int d = 0; d < connection->NoDataConnections; ++d) {
      EXPECT_EQ(Text(connection->DataConnections[d]->From), expected.pairs[d].first);
      EXPECT_EQ(Text(connection->DataConnections[d]->To), expected.pairs[d].second);
    }
    bends += connection->NoAnchors;
    bent += connection->NoAnchors > 0;
    pairs += connection->NoDataConnections;
  }
  // In the current revision, 20 connections carry 41 bend points in all; in the earlier one, 21
  // connections carry 33. The pair total drops by one through the F_X_OUT pair.
  EXPECT_EQ(bends, kEarlierRevision ? 33 : 41);
  EXPECT_EQ(bent, kEarlierRevision ? 21 : 20);
  EXPECT_EQ(pairs, kEarlierRevision ? 49 : 50);
}

// Every connection runs from an output terminal to an input terminal of its nodes' kinds
// in the palette, and no terminal carries more connections than it accepts.
TEST_F(PlantDrawingTest, ConnectionsFitThePalette) {
  // The palette is built directly here, not through the plug-in's exports.
  GraphRootNodesClass* palette = new GraphRootNodesClass;
  // Finds a kind by ClassID with a linear search, and returns null when none matches.
  auto kind_of = [&](const std::string& class_id) -> const NodeBase* {
    for (int k = 0; k < palette->NoNodes; ++k)
      if (class_id == palette->GetNode(k)->ClassID) return palette->GetNode(k);
    return nullptr;
  };
  // The root's own class, coupled, is also a kind in the palette.
  EXPECT_NE(kind_of(plant->ClassID), nullptr);

  std::map<std::string, int> uses;
  // Splits "node.terminal" at the first dot, then finds the child by name, its kind by class id
  // and the terminal by name; any failed step returns null. Each end that is found is counted in
  // uses under its full text.
  auto terminal_of = [&](const char* end) -> const TerminalBase* {
    const std::string text = end, terminal = text.substr(text.find('.') + 1);
    const GraphBase* node = ChildNamed(*plant, NodeOf(end));
    if (node == nullptr) return nullptr;
    const NodeBase* kind = kind_of(node->ClassID);
    if (kind == nullptr) return nullptr;
    for (int t = 0; t < kind->NoTerminals; ++t) {
      if (terminal != kind->GetTerminal(t)->Name) continue;
      ++uses[text];
      return kind->GetTerminal(t);
    }
    return nullptr;
  };

  std::map<std::string, int> accepts;
  for (int i = 0; i < plant->NoConnections; ++i) {
    const ConnectionBase* connection = plant->GetConnection(i);
    SCOPED_TRACE(Text(connection->From) + " to " + Text(connection->To));
    const TerminalBase* from = terminal_of(connection->From);
    const TerminalBase* to = terminal_of(connection->To);
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(Text(from->Causality), "output");
    EXPECT_EQ(Text(to->Causality), "input");
    // The most an end accepts is recorded under the same text as its use count, so the two maps
    // can be compared end by end.
    accepts[connection->From] = from->MaxNoConnections;
    accepts[connection->To] = to->MaxNoConnections;
  }
  // For example, Control_1.out_1 starts nine connections and accepts 999, while ASU.out_1, a
  // biological output, is used once and accepts 1.
  for (const auto& [end, count] : uses) EXPECT_LE(count, accepts[end]) << end;
  palette->Delete(3);
}

// A published drawing is replaced whole, and never left deleted.
TEST(PlantDrawingLifecycleTest, ReplaceKeepsOneDrawing) {
  // The first replace runs with no drawing published yet.
  GraphBase* published = nullptr;
  // published is updated through the call.
  ReplacePlantDrawing(published);
  ASSERT_NE(published, nullptr);
  ReplacePlantDrawing(published);  // the sanitizers see the first one deleted, once
  ASSERT_NE(published, nullptr);
  // The replacement is a whole drawing, with all 45 connections.
  EXPECT_EQ(published->NoConnections, 45);
  DeleteDrawing(published);
  // DeleteDrawing is also called with null, and the test requires it to return without harm.
  DeleteDrawing(nullptr);
}

}  // namespace
}  // namespace verdane::testing

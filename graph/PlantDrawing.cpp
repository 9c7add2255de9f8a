/*
 * Builds the plant's drawing: a Graph_Plant root whose 32 children and 45 connections come from
 * constant tables, each child with its own label and each connection with bend points and the
 * couplings it stands for. kEarlierRevision, fixed at compile time, selects between this
 * revision's placements, labels and bends and the earlier one's, and drops the one coupling the
 * earlier revision lacked. Children are made through a compile-time table of factories indexed by
 * NodeClass, and failed list resizes throw std::bad_alloc. CreatePlantDrawing also treats a failed
 * text copy as a failure and deletes the partial drawing, and ReplacePlantDrawing swaps a new
 * drawing into a published pointer.
 */
#include "graph/PlantDrawing.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <new>
#include <string_view>
#include <utility>

#include "revision/Revision.h"

namespace verdane::graph {
namespace {

using enum NodeClass;

// The earlier revision called the stock tank a stock reactor.
constexpr const char* kStockTankOutflow = kEarlierRevision ? "u_QSRout" : "u_QSTout";
// These names are the controller's side of couplings: the outflow feeds ASU_6's Q_Pump and CV_6's
// Q_Out2 (connections 12 and 16), the volume and phosphate take ASU_6's V_ASU and PO4 (connection
// 13), and the freshwater feeds CV_4's Q_Out2 (connection 34).
constexpr const char* kStockTankVolume = kEarlierRevision ? "V_SR" : "V_ST";
constexpr const char* kStockTankPhosphate = kEarlierRevision ? "PO4_SR" : "PO4_ST";
constexpr const char* kStockTankFreshwater = kEarlierRevision ? "u_QSRfresh" : "u_QSTfresh";
// The model class of Control_3, the controller fed by Control_1's u_ID and ASU_6's V_ASU.
constexpr const char* kVolumeController = kEarlierRevision ? "VerdaneVSR" : "VerdaneVST";

// The labels' two fonts differ only in their colour; the earlier revision set them smaller.
enum class Colour { kBlack, kDarkRed };
// Picked per label by LabelRow's colour when the plant is built; the label takes the chosen text
// into its Font through ZVQEReplaceText.
constexpr const char* kBlackFont =
    kEarlierRevision ? "(Name:MS Sans Serif,Size:8,Style(not Bold,not Italic,not Underline,"
                       "not StrikeOut),Color(0,0,0),Charset:1)"
                     : "(Name:MS Sans Serif,Size:9,Style(not Bold,not Italic,not Underline,"
                       "not StrikeOut),Color(0,0,0),Charset:1)";
constexpr const char* kDarkRedFont =
    kEarlierRevision ? "(Name:MS Sans Serif,Size:8,Style(not Bold,not Italic,not Underline,"
                       "not StrikeOut),Color(8,0,0),Charset:1)"
                     : "(Name:MS Sans Serif,Size:9,Style(not Bold,not Italic,not Underline,"
                       "not StrikeOut),Color(8,0,0),Charset:1)";
using enum Colour;

// A child's position, whether it is flipped (0 or 1 in the tables) and its rotation, which the
// tables give as 0, 90, 180 or 270.
struct Placement {
  int x;
  int y;
  std::uint8_t flipped;
  int rotation;
};

// flag2 and the offsets go to GraphLabel's Flag2, OffsetX and OffsetY; colour picks kBlackFont or
// kDarkRedFont.
struct LabelRow {  // Flag1 is 1 on every label
  std::uint8_t flag2;
  int offset_x;
  int offset_y;
  Colour colour;
};

// One child: node_class picks its factory in kCreateNode, at is this revision's placement (the
// earlier one's is in kEarlierPlacements at the same index), and model_class is empty for the
// plant's inputs and outputs.
struct NodeRow {
  const char* name;
  NodeClass node_class;
  const char* class_id;
  Placement at;
  const char* model_class;
  LabelRow label;
};

// A bend point of a connection, made into an AnchorBase.
struct Point {
  int x;
  int y;
};

// One coupling carried by a connection, made into a DataConnection from its two names; it is left
// out only when in_earlier_revision is false and the earlier revision is built.
struct Pair {
  const char* from;
  const char* to;
  bool in_earlier_revision = true;
};

// from and to name a child and its terminal, as in ASU.out_2, and are given as they stand to
// ConnectionBase.
struct ConnectionRow {
  const char* from;
  const char* to;
  std::initializer_list<Point> bends;  // of this revision; the earlier one's are kEarlierBends
  std::initializer_list<Pair> pairs;
};

// connection is an index into kConnections, so these rows must be renumbered whenever a connection
// is inserted or moved.
struct BendRow {
  int connection;
  std::initializer_list<Point> bends;
};

// The earlier revision had no coupling into the phase-separation unit's sludge fraction.
constexpr bool kNotInEarlierRevision = false;

// The children in list order: the unit instances in the plant model's sub-model order,
// then the plant's inputs and outputs.
// clang-format off
constexpr NodeRow kNodes[] = {
//  name               class                     class ID                  x     y  flip rot   model class                        label: flag2 dx  dy  colour
  {"ASU",             kActivatedSludgeUnit,     "activated_sludge_unit", { 571, 380, 0,   0}, "PumpedVolumePhaseSeparationASU", {1,   6,  20, kBlack}},
  {"Fc_waste",        kFcConvertor,             "fc_convertor",          { 980, 469, 0,   0}, "FtoC",                           {1,   6,  10, kBlack}},
  {"Sludge_disposal", kWasteConcentration,      "waste",                 {1060, 469, 0,   0}, "WasteConcentration",             {0, -10,  10, kBlack}},
  {"Fc_out",          kFcConvertor,             "fc_convertor",          { 980, 380, 0,   0}, "FtoC",                           {1,   6, -30, kBlack}},
  {"Control_1",       kController,              "controller",            { 580, 149, 0,   0}, "Verdane",                        {1,   6, -40, kDarkRed}},
  {"CV_1",            kThreeSplitter,           "three_splitter",        { 909, 380, 0,   0}, "RelThreeSplitter",               {1,   6,  20, kDarkRed}},
  {"ASU_4",           kPumpedVolumeASU,         "activated_sludge_unit", { 300, 280, 0,   0}, "PumpedVolumeASU",                {1,   6,  20, kDarkRed}},
  {"CF_2",            kCfConvertor,             "cf_convertor",          { 109, 460, 0,   0}, "CtoF",                           {1, -10, -30, kDarkRed}},
  {"CF_3",            kCfConvertor,             "cf_convertor",          { 109, 740, 0,   0}, "CtoF",                           {0, -15,  20, kDarkRed}},
  {"CV_4",            kAbsTwoSplitter,          "two_splitter",          { 160, 460, 1, 180}, "AbsTwoSplitter",                 {1,   6,  40, kDarkRed}},
  {"CV_5",            kAbsTwoSplitter,          "two_splitter",          { 171, 740, 0,   0}, "AbsTwoSplitter",                 {0, -70, -40, kDarkRed}},
  {"ASU_6",           kPumpedVolumeASU,         "activated_sludge_unit", { 331, 580, 0,   0}, "PumpedVolumeASU",                {1,   6,  20, kDarkRed}},
  {"Well_3",          kThreeCombiner,           "three_combiner",        { 251, 580, 0,   0}, "ThreeCombiner",                  {0, -65,  20, kDarkRed}},
  {"CV_6",            kAbsTwoSplitter,          "two_splitter",          { 420, 580, 0,   0}, "AbsTwoSplitter",                 {0, -60,  20, kDarkRed}},
  {"FC_3",            kFcConvertor,             "fc_convertor",          { 620, 580, 0,   0}, "FtoC",                           {1,   6,  10, kDarkRed}},
  {"Control_2",       kController,              "controller",            { 331, 800, 1, 180}, "VerdaneAc",                      {1,   6,  20, kDarkRed}},
  {"Loop_2",          kDifferentialLoopBreaker, "loop_breaker",          { 171, 651, 1, 270}, "DifferentialLoopBreaker",        {0,   6,  10, kDarkRed}},
  {"CF_4",            kCfConvertor,             "cf_convertor",          { 109, 280, 0,   0}, "CtoF",                           {1, -10, -30, kDarkRed}},
  {"CV_8",            kAbsTwoSplitter,          "two_splitter",          { 371, 280, 1, 180}, "AbsTwoSplitter",                 {0, -65, -40, kDarkRed}},
  {"Well_2",          kTwoCombiner,             "two_combiner",          { 189, 280, 1, 180}, "TwoCombiner",                    {1, -10,  10, kDarkRed}},
  {"CV_10",           kAbsTwoSplitter,          "two_splitter",          { 780, 380, 1, 180}, "AbsTwoSplitter",                 {0, -50,  20, kDarkRed}},
  {"Control_3",       kController,              "controller",            { 160, 400, 0,  90}, kVolumeController,              {1,   6, -30, kDarkRed}},
  {"Loop_5",          kDifferentialLoopBreaker, "loop_breaker",          { 840, 380, 0,   0}, "DifferentialLoopBreaker",        {1,   6, -30, kDarkRed}},
  {"Well_4",          kTwoCombiner,             "two_combiner",          { 451, 380, 0,   0}, "TwoCombiner",                    {1,   6, -30, kDarkRed}},
  {"out_1",           kOutput,                  "output",                {1060, 380, 0,   0}, "",                               {1,   6,  10, kBlack}},
  {"in_2",            kInput,                   "input",                 {  40, 460, 0,   0}, "",                               {1,   6,  15, kDarkRed}},
  {"in_3",            kInput,                   "input",                 {  40, 740, 0,   0}, "",                               {1,   6,  15, kDarkRed}},
  {"out_5",           kOutput,                  "output",                { 280, 740, 0,   0}, "",                               {1,   6,  10, kDarkRed}},
  {"out_6",           kOutput,                  "output",                { 229, 460, 0,   0}, "",                               {0,   6,  10, kDarkRed}},
  {"out_7",           kOutput,                  "output",                { 691, 580, 0,   0}, "",                               {1,   6,  20, kDarkRed}},
  {"in_4",            kInput,                   "input",                 {  40, 280, 0,   0}, "",                               {1,   6,  15, kDarkRed}},
  {"out_8",           kOutput,                  "output",                { 451, 280, 0,   0}, "",                               {1,   6,  15, kDarkRed}},
};

// Where the earlier revision put the same children; its labels were all (1, 0, 6, 10).
constexpr std::pair<const char*, Placement> kEarlierPlacements[] = {
  {"ASU",             { 450, 220, 0,   0}},
  {"Fc_waste",        { 820, 309, 0,   0}},
  {"Sludge_disposal", { 900, 309, 0,   0}},
  {"Fc_out",          { 820, 220, 0,   0}},
  {"Control_1",       { 440, 120, 0,   0}},
  {"CV_1",            { 750, 220, 0,   0}},
  {"ASU_4",           { 270, 120, 0,   0}},
  {"CF_2",            {  80, 451, 0,   0}},
  {"CF_3",            {  91, 549, 0,   0}},
  {"CV_4",            { 131, 451, 0,   0}},
  {"CV_5",            { 189, 549, 0,   0}},
  {"ASU_6",           { 269, 420, 0,   0}},
  {"Well_3",          { 220, 420, 0,   0}},
  {"CV_6",            { 371, 420, 1, 180}},
  {"FC_3",            { 420, 420, 0,   0}},
  {"Control_2",       { 320, 600, 1, 180}},
  {"Loop_2",          { 189, 491, 1, 270}},
  {"CF_4",            { 130, 120, 0,   0}},
  {"CV_8",            { 340, 120, 1, 180}},
  {"Well_2",          { 211, 120, 1, 180}},
  {"CV_10",           { 620, 220, 1, 180}},
  {"Control_3",       { 131, 509, 1,  90}},
  {"Loop_5",          { 700, 220, 0,   0}},
  {"Well_4",          { 380, 220, 0,   0}},
  {"out_1",           { 900, 220, 0,   0}},
  {"in_2",            {  29, 451, 0,   0}},
  {"in_3",            {  29, 549, 0,   0}},
  {"out_5",           { 251, 549, 0,   0}},
  {"out_6",           { 171, 451, 0,   0}},
  {"out_7",           { 480, 420, 0,   0}},
  {"in_4",            {  70, 120, 0,   0}},
  {"out_8",           { 389, 120, 0,   0}},
};
// Every child in the earlier revision gets flag2 0 and offsets (6, 10); LabelOf replaces the
// colour here with the child's.
constexpr LabelRow kEarlierLabel = {0, 6, 10, kBlack};  // colour: the node's own

// The connections in list order; the pairs in each stand for the plant's couplings in
// their order.
constexpr ConnectionRow kConnections[] = {
//  from                to                      bend points
//   data connections
  {"Fc_out.out_1",     "out_1.in_1",           {},
   {{"Outflow", "out_1"}}},
  {"Fc_waste.out_1",   "Sludge_disposal.in_1", {},
   {{"Outflow", "Inflow"}}},
  {"ASU.out_2",        "Control_1.in_1",       {{660, 360}, {660, 260}},
   {{"NO3", "NO_MR"}, {"V_ASU", "V_MR"}, {"TSS", "XTSS_MR"}}},
  {"CV_1.out_1",       "Fc_out.in_1",          {},
   {{"Outflow1", "Inflow"}}},
  {"Control_1.out_1",  "ASU_4.in_2",           {{440, 130}, {370, 130}, {300, 170}},
   {{"u_QSLMout", "Q_Pump"}}},
  {"Control_1.out_1",  "CV_1.in_2",            {{610, 340}, {860, 340}},
   {{"u_valve_fout2", "f_Out2"}, {"u_valve_fout3", "f_Out3"}}},
  {"in_2.out_1",       "CF_2.in_1",            {},
   {{"Freshwater", "Inflow"}}},
  {"in_3.out_1",       "CF_3.in_1",            {},
   {{"Acetate", "Inflow"}}},
  {"CF_2.out_1",       "CV_4.in_1",            {},
   {{"Outflow", "Inflow"}}},
  {"CF_3.out_1",       "CV_5.in_1",            {},
   {{"Outflow", "Inflow"}}},
  {"CV_4.out_1",       "out_6.in_1",           {},
   {{"Outflow1", "out_6"}}},
  {"CV_5.out_1",       "out_5.in_1",           {},
   {{"Outflow1", "out_5"}}},
  {"Control_1.out_1",  "ASU_6.in_2",           {{470, 190}, {330, 390}},
   {{kStockTankOutflow, "Q_Pump"}}},
  {"ASU_6.out_2",      "Control_1.in_1",       {{390, 530}, {690, 530}, {690, 260}},
   {{"V_ASU", kStockTankVolume}, {"PO4", kStockTankPhosphate}}},
  {"Well_3.out_1",     "ASU_6.in_1",           {},
   {{"Outflow", "Inflow"}}},
  {"CV_4.out_2",       "Well_3.in_2",          {{160, 500}, {250, 500}},
   {{"Outflow2", "Inflow2"}}},
  {"Control_1.out_1",  "CV_6.in_2",            {{510, 340}, {510, 640}, {420, 640}},
   {{kStockTankOutflow, "Q_Out2"}}},
  {"Control_1.out_1",  "ASU.in_2",             {},
   {{"u_QMRout", "Q_Pump"}, {"u_F_X_OUT", "F_X_OUT", kNotInEarlierRevision}}},
  {"CV_6.out_1",       "FC_3.in_1",            {},
   {{"Outflow1", "Inflow"}}},
  {"FC_3.out_1",       "out_7.in_1",           {},
   {{"Outflow", "out_7"}}},
  {"Control_1.out_1",  "Control_2.in_1",       {{540, 330}, {540, 690}},
   {{"u_ID", "ID"}}},
  {"Control_2.out_1",  "CV_5.in_2",            {{230, 800}},
   {{"u_QAc", "Q_Out2"}}},
  {"CV_5.out_2",       "Loop_2.in_1",          {},
   {{"Outflow2", "Inflow"}}},
  {"Loop_2.out_1",     "Well_3.in_1",          {{170, 580}},
   {{"Outflow", "Inflow1"}}},
  {"ASU_6.out_2",      "Control_2.in_1",       {{360, 640}, {360, 710}},
   {{"RDS", "y_M"}}},
  {"ASU_6.out_1",      "CV_6.in_1",            {},
   {{"Outflow", "Inflow"}}},
  {"in_4.out_1",       "CF_4.in_1",            {},
   {{"N_P_Input", "Inflow"}}},
  {"CV_8.out_1",       "out_8.in_1",           {},
   {{"Outflow1", "out_8"}}},
  {"ASU_4.out_1",      "CV_8.in_1",            {},
   {{"Outflow", "Inflow"}}},
  {"Control_1.out_1",  "CV_8.in_2",            {{420, 160}, {370, 180}},
   {{"u_QSLMout", "Q_Out2"}}},
  {"CV_1.out_3",       "Well_3.in_3",          {{910, 650}, {250, 650}},
   {{"Outflow3", "Inflow3"}}},
  {"Well_2.out_1",     "ASU_4.in_1",           {},
   {{"Outflow", "Inflow"}}},
  {"CF_4.out_1",       "Well_2.in_1",          {},
   {{"Outflow", "Inflow1"}}},
  {"CV_1.out_2",       "Well_2.in_2",          {{910, 210}, {190, 210}},
   {{"Outflow2", "Inflow2"}}},
  {"Control_3.out_1",  "CV_4.in_2",            {},
   {{kStockTankFreshwater, "Q_Out2"}}},
  {"Control_1.out_1",  "Control_3.in_1",       {{440, 80}, {310, 80}, {250, 170}, {250, 380}},
   {{"u_ID", "ID"}}},
  {"ASU_6.out_2",      "Control_3.in_1",       {{350, 460}, {300, 400}},
   {{"V_ASU", "y_M"}}},
  {"CV_10.out_2",      "Fc_waste.in_1",        {{780, 470}},
   {{"Outflow2", "Inflow"}}},
  {"Control_1.out_1",  "CV_10.in_2",           {{650, 320}, {740, 320}},
   {{"u_QWAS", "Q_Out2"}}},
  {"CV_10.out_1",      "Loop_5.in_1",          {},
   {{"Outflow1", "Inflow"}}},
  {"Loop_5.out_1",     "CV_1.in_1",            {},
   {{"Outflow", "Inflow"}}},
  {"ASU.out_1",        "CV_10.in_1",           {},
   {{"Outflow", "Inflow"}}},
  {"Well_4.out_1",     "ASU.in_1",             {},
   {{"Outflow", "Inflow"}}},
  {"CV_8.out_2",       "Well_4.in_1",          {{370, 380}},
   {{"Outflow2", "Inflow1"}}},
  {"CV_6.out_2",       "Well_4.in_2",          {{420, 540}, {450, 540}},
   {{"Outflow2", "Inflow2"}}},
};

// The earlier revision's bend points, by connection; the connections not listed had none.
constexpr BendRow kEarlierBends[] = {
  { 2, {{490, 210}}},
  { 4, {{390,  80}, {270,  80}}},
  { 5, {{450, 180}, {700, 180}}},
  {12, {{350, 180}}},
  {13, {{300, 410}, {300, 370}, {670, 370}, {670, 140}}},
  {15, {{130, 390}, {220, 390}}},
  {16, {{370, 180}}},
  {17, {{430, 180}}},
  {20, {{420, 520}, {320, 520}}},
  {21, {{190, 600}}},
  {23, {{190, 420}}},
  {24, {{320, 460}}},
  {29, {{420,  90}, {340,  90}}},
  {30, {{750, 470}, {220, 470}}},
  {33, {{750,  50}, {210,  50}}},
  {35, {{320, 170}}},
  {36, {{300, 510}}},
  {37, {{620, 310}}},
  {38, {{440,  80}, {620,  80}}},
  {43, {{340, 220}}},
  {44, {{370, 450}, {390, 450}}},
};
// clang-format on

constexpr int kNoChildren = std::size(kNodes);
constexpr int kNoConnections = std::size(kConnections);

// Compile-time check that both tables list the same names in the same order, which PlacementOf
// relies on when it indexes either table by the same child number.
constexpr bool SameChildrenInBothRevisions() {
  if (std::size(kEarlierPlacements) != std::size(kNodes)) return false;
  for (int i = 0; i < kNoChildren; ++i)
    if (std::string_view(kEarlierPlacements[i].first) != kNodes[i].name) return false;
  return true;
}
static_assert(SameChildrenInBothRevisions());

// Example: child 0, ASU, is at (571, 380) now and at (450, 220) in the earlier revision.
Placement PlacementOf(int child) {
  return kEarlierRevision ? kEarlierPlacements[child].second : kNodes[child].at;
}

// In the earlier revision only the colour comes from the child's row. Example: Control_1 gets
// flag2 0, offsets (6, 10), dark red there, and flag2 1, offsets (6, -40), dark red now.
LabelRow LabelOf(int child) {
  if (!kEarlierRevision) return kNodes[child].label;
  LabelRow label = kEarlierLabel;
  label.colour = kNodes[child].label.colour;
  return label;
}

// Earlier bends are found by a linear search of kEarlierBends, the first row with the index
// winning; a connection with no row gets an empty list. Example: connection 13 has three bends now
// and four in the earlier revision, connection 0 none in either.
std::initializer_list<Point> BendsOf(int connection) {
  if (!kEarlierRevision) return kConnections[connection].bends;
  for (const BendRow& row : kEarlierBends)
    if (row.connection == connection) return row.bends;
  return {};
}

// Creates a child of class C; one factory per node class, in the order of NodeClass.
using NodeFactory = GraphBase* (*)(const NodeRow& row, const Placement& at, GraphLabel* label);

// One lambda per NodeClass value C makes GraphNode<C> from the row, the chosen placement and the
// label, so a class known only at run time can pick its factory by its value; the values must run
// from 0 to kNoNodeClasses minus 1.
template <std::size_t... C>
constexpr auto NodeFactories(std::index_sequence<C...>) {
  return std::array<NodeFactory, sizeof...(C)>{
      [](const NodeRow& row, const Placement& at, GraphLabel* label) -> GraphBase* {
        return new GraphNode<static_cast<NodeClass>(C)>(
            row.name, row.class_id, at.x, at.y, at.flipped, at.rotation, row.model_class, label);
      }...};
}

// Holds kNoNodeClasses factories, indexed by a row's class cast to int.
constexpr auto kCreateNode = NodeFactories(std::make_index_sequence<kNoNodeClasses>());

}  // namespace

Graph_Plant::Graph_Plant() {
  SetName("Plant");
  SetClassID("coupled");
  SetPosX(0);
  SetPosY(0);
  SetFlipped(0);
  SetRotation(0);
  SetModelClass("PlantClass");

  // A refused list throws here, before any child or label is made.
  SetNoNodes(kNoChildren);
  for (int child = 0; child < kNoChildren; ++child) {
    const NodeRow& row = kNodes[child];
    const LabelRow label_row = LabelOf(child);
    // Held here until the node takes it over, in case the node's memory is refused.
    std::unique_ptr<GraphLabel, DeleteRecord> label(
        new GraphLabel(1, label_row.flag2, label_row.offset_x, label_row.offset_y,
                       label_row.colour == kBlack ? kBlackFont : kDarkRedFont));
    // The row's class picks the factory; the placement comes from the revision in force, while
    // name, class ID and model class are the same in both.
    GraphBase* node =
        kCreateNode[static_cast<int>(row.node_class)](row, PlacementOf(child), label.get());
    // From here the node owns the label and deletes it with itself.
    label.release();
    // SetNode also makes the plant the child's parent.
    SetNode(child, node);
  }

  SetNoConnections(kNoConnections);
  for (int index = 0; index < kNoConnections; ++index) {
    const ConnectionRow& row = kConnections[index];
    // Stored first and then taken back from its slot, so what follows fills the record the plant
    // holds.
    SetConnection(index, new ConnectionBase(row.from, row.to));
    ConnectionBase* connection = GetConnection(index);

    const std::initializer_list<Point> bends = BendsOf(index);
    if (bends.size() > 0) {
      // Anchors are sized and set only when there are bends; a connection without bends keeps the
      // anchor list it was constructed with. Each bend becomes one anchor, in list order.
      connection->SetNoAnchors(static_cast<int>(bends.size()));
      int slot = 0;
      for (const Point& bend : bends) connection->SetAnchor(slot++, new AnchorBase(bend.x, bend.y));
    }

    int no_pairs = 0;
    // Counts the pairs this revision keeps. Example: connection 17 (Control_1 to ASU) carries
    // u_QMRout and u_F_X_OUT; the earlier revision keeps 1, this one 2, and the slots are then
    // filled in the same order with no gap.
    for (const Pair& pair : row.pairs) no_pairs += pair.in_earlier_revision || !kEarlierRevision;
    connection->SetNoDataConnections(no_pairs);
    int slot = 0;
    for (const Pair& pair : row.pairs)
      if (pair.in_earlier_revision || !kEarlierRevision)
        connection->SetDataConnection(slot++, new DataConnection(pair.from, pair.to));

    // Every connection ends with Flag set to 1 after its anchors and data connections.
    connection->SetFlag(1);
  }
}

// A text copy that cannot be made leaves its field null and the build goes on; a drawing
// missing a text is not the plant's, so such a build is given up like a refused record.
Graph_Plant* CreatePlantDrawing() {
  // The heap's failure count before the build; any change after it means some text copy was
  // refused during construction, even though no exception was thrown.
  const unsigned long failures = zvqe::HeapFailureCount();
  std::unique_ptr<Graph_Plant, DeleteRecord> drawing(new Graph_Plant);
  // Throwing here lets the unique_ptr delete the partial drawing through DeleteRecord. Example: a
  // count of 3 before and 4 after gives up the build.
  if (zvqe::HeapFailureCount() != failures) throw std::bad_alloc();
  // The caller owns the drawing from here and frees it, as DeleteDrawing does.
  return drawing.release();
}

// A null drawing is ignored.
void DeleteDrawing(GraphBase* drawing) noexcept {
  if (drawing != nullptr) drawing->Delete(zvqe::kDeleteHeld);
}

void ReplacePlantDrawing(GraphBase*& published) {
  DeleteDrawing(published);
  // Cleared before the new build, so if CreatePlantDrawing throws, the published pointer is null
  // rather than pointing at the drawing just deleted.
  published = nullptr;
  published = CreatePlantDrawing();
}

}  // namespace verdane::graph

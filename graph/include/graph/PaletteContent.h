// The node kinds of the palette and their terminals, in palette order. The palette's
// records are built from these tables, and so are the kinds' icons.
#pragma once

#include <span>

namespace verdane::graph {

// Each row describes one palette kind, and its index in kKinds is the index that PaletteKind and
// DescribeKind take, so row order must follow the Node_ aliases in Palette.h, as the trailing
// comments show. A row carries neither type, category nor size; those come from kIconSize and the
// empty texts mentioned below.
struct KindRow {
  const char* name;
  // Every row has a distinct class ID in lower case with underscores. Apart from row 0
  // ("reserveddummy" against "DUMMY"), graph_name is this text in upper case.
  const char* class_id;
  const char* graph_name;  // also the name of the kind's icon resource
  // Row 0 names an .emf file and every other row a .wmf file; the table only holds the text.
  const char* file_name;
  // Short names are not unique, so they cannot identify a kind: "System", "Well" and "CV" each
  // appear twice, and "in" is shared by Input and Generator.
  const char* short_name;
  // Must equal the number of kTerminals rows carrying this row's index. The static_assert at the
  // end enforces this, and the counts add up to kNoTerminals (121).
  int no_terminals;
};

// One terminal of one kind. Rows for the same kind must stand together, with kinds in ascending
// order, because TerminalsOf finds a kind's rows by a forward scan rather than a search.
struct TerminalRow {
  // If the kinds are out of order or a kind's rows are split, TerminalsOf returns a short or empty
  // span for that kind, and the count check below then fails.
  int kind;  // index of the kind in kKinds
  // Within one kind each name is distinct, but the order need not be the order of the names: kind
  // 13 lists in_1, in_2, out_1, out_4, out_2, out_3.
  const char* name;
  // The table uses four values: "biological", "control_data", "data" and "generic".
  const char* type;
  // In every row this is "input" for a name starting with in_ and "output" for one starting with
  // out_.
  const char* causality;
  // The table uses the values 1, 5, 10 and 999; no row has 0.
  int max_connections;
  // Every offset in the table lies between -17 and 17. For example, Input's only terminal out_1
  // sits at (17, 0) and Output's in_1 at (-17, 0).
  int pos_x;  // offset from the centre of the icon, in units of the kind's width
  // Dummy's in_5 to in_8 all have y = -17, with x values -13, -4, 5 and 14, so they are spaced 9
  // apart along the same line.
  int pos_y;  // offset from the centre, in units of its height; negative is up
};

// Every kind's icon is this wide and high; type and category are empty texts.
inline constexpr int kIconSize = 47;
// This sizes kKinds. An initializer list with too many rows fails to compile, and one with too few
// leaves trailing rows value-initialized: null texts and 0 terminals. The 32 kinds must also match
// the 32 Node_ aliases and the root's 32 sub-nodes.
inline constexpr int kNoKinds = 32;
// This sizes kTerminals. If rows are missing, the tail is filled with zero rows of kind 0, which
// sit apart from kind 0's real rows. The total check then fails because the row counts add up to
// more rows than are actually filled.
inline constexpr int kNoTerminals = 121;

// clang-format off
inline constexpr KindRow kKinds[kNoKinds] = {
//  name                     class ID                  graph name                file name                     short     terminals
  {"Dummy",                 "reserveddummy",         "DUMMY",                  "dummy.emf",                  "dummy",      16},  // Node_Dummy
  {"Input",                 "input",                 "INPUT",                  "input.wmf",                  "in",          1},  // Node_Input
  {"Output",                "output",                "OUTPUT",                 "output.wmf",                 "out",         1},  // Node_Output
  {"Coupled",               "coupled",               "COUPLED",                "coupled.wmf",                "System",      2},  // Node_Coupled
  {"Coupled 2",             "coupled_2",             "COUPLED_2",              "coupled_2.wmf",              "System",      3},  // Node_Coupled2
  {"Activated sludge unit", "activated_sludge_unit", "ACTIVATED_SLUDGE_UNIT",  "activated_sludge_unit.wmf",  "ASU",         4},  // Node_Activatedsludgeunit
  {"Anaerobic digester",    "anaerobic_digester",    "ANAEROBIC_DIGESTER",     "anaerobic_digester.wmf",     "AD",          6},  // Node_Anaerobicdigester
  {"Buffer tank",           "buffer_tank",           "BUFFER_TANK",            "buffer_tank.wmf",            "BT",          4},  // Node_Buffertank
  {"Primary clarifier",     "primary_clarifier",     "PRIMARY_CLARIFIER",      "primary_clarifier.wmf",      "PST",         5},  // Node_Primaryclarifier
  {"Secondary clarifier",   "secondary_clarifier",   "SECONDARY_CLARIFIER",    "secondary_clarifier.wmf",    "SST",         5},  // Node_Secondaryclarifier
  {"Sensor",                "sensor",                "SENSOR",                 "sensor.wmf",                 "Sensor",      3},  // Node_Sensor
  {"Controller",            "controller",            "CONTROLLER",             "controller.wmf",             "Control",     3},  // Node_Controller
  {"Timer",                 "timer",                 "TIMER",                  "timer.wmf",                  "Timer",       3},  // Node_Timer
  {"SBR",                   "sbr",                   "SBR",                    "sbr.wmf",                    "SBR",         6},  // Node_SBR
  {"Trickling filter",      "trickling_filter",      "TRICKLING_FILTER",       "trickling_filter.wmf",       "TF",          4},  // Node_Tricklingfilter
  {"Two combiner",          "two_combiner",          "TWO_COMBINER",           "two_combiner.wmf",           "Well",        3},  // Node_Twocombiner
  {"Three combiner",        "three_combiner",        "THREE_COMBINER",         "three_combiner.wmf",         "Well",        4},  // Node_Threecombiner
  {"Two splitter",          "two_splitter",          "TWO_SPLITTER",           "two_splitter.wmf",           "CV",          4},  // Node_Twosplitter
  {"Three splitter",        "three_splitter",        "THREE_SPLITTER",         "three_splitter.wmf",         "CV",          5},  // Node_Threesplitter
  {"Waste",                 "waste",                 "WASTE",                  "waste.wmf",                  "Waste",       1},  // Node_Waste
  {"Loop breaker",          "loop_breaker",          "LOOP_BREAKER",           "loop_breaker.wmf",           "Loop",        2},  // Node_Loopbreaker
  {"C/F convertor",         "cf_convertor",          "CF_CONVERTOR",           "cf_convertor.wmf",           "CF",          2},  // Node_CFconvertor
  {"F/C convertor",         "fc_convertor",          "FC_CONVERTOR",           "fc_convertor.wmf",           "FC",          2},  // Node_FCconvertor
  {"Generator",             "generator",             "GENERATOR",              "generator.wmf",              "in",          2},  // Node_Generator
  {"Transformer",           "transformer",           "TRANSFORMER",            "transformer.wmf",            "Trans",       3},  // Node_Transformer
  {"Disturbance",           "disturbance",           "DISTURBANCE",            "disturbance.wmf",            "Pulse",       3},  // Node_Disturbance
  {"River",                 "river",                 "RIVER",                  "river.wmf",                  "River",       5},  // Node_River
  {"Cost",                  "cost",                  "COST",                   "cost.wmf",                   "Cost",        1},  // Node_Cost
  {"Process Calculator",    "process_calculator",    "PROCESS_CALCULATOR",     "process_calculator.wmf",     "Calculator",  2},  // Node_ProcessCalculator
  {"Sandfilter",            "sand_filter",           "SAND_FILTER",            "sand_filter.wmf",            "SF",          6},  // Node_Sandfilter
  {"CFID",                  "cfid",                  "CFID",                   "cfid.wmf",                   "CFID",        5},  // Node_CFID
  {"CFCD",                  "cfcd",                  "CFCD",                   "cfcd.wmf",                   "CFCD",        5},  // Node_CFCD
};

// Kind by kind, each kind's terminals in index order (not in the order of their names).
inline constexpr TerminalRow kTerminals[kNoTerminals] = {
//  kind  name     type            causality  max   x    y
  { 0, "in_1",  "biological",   "input",    10, -17, -13},
  { 0, "in_2",  "biological",   "input",    10, -17,  -4},
  { 0, "in_3",  "biological",   "input",    10, -17,   5},
  { 0, "in_4",  "biological",   "input",    10, -17,  14},
  { 0, "in_5",  "control_data", "input",    10, -13, -17},
  { 0, "in_6",  "control_data", "input",    10,  -4, -17},
  { 0, "in_7",  "control_data", "input",    10,   5, -17},
  { 0, "in_8",  "control_data", "input",    10,  14, -17},
  { 0, "out_1", "biological",   "output",   10,  17, -13},
  { 0, "out_2", "biological",   "output",   10,  17,  -4},
  { 0, "out_3", "biological",   "output",   10,  17,   5},
  { 0, "out_4", "biological",   "output",   10,  17,  14},
  { 0, "out_5", "data",         "output",   10, -13,  17},
  { 0, "out_6", "data",         "output",   10,  -4,  17},
  { 0, "out_7", "data",         "output",   10,   5,  17},
  { 0, "out_8", "data",         "output",   10,  14,  17},
  { 1, "out_1", "generic",      "output",  999,  17,   0},
  { 2, "in_1",  "generic",      "input",   999, -17,   0},
  { 3, "in_1",  "generic",      "input",     1, -17,   0},
  { 3, "out_1", "generic",      "output",    1,  17,   0},
  { 4, "in_1",  "generic",      "input",     1, -17,   0},
  { 4, "out_1", "generic",      "output",    1,  17,   0},
  { 4, "out_2", "generic",      "output",    1,  17, -10},
  { 5, "in_1",  "biological",   "input",     1, -17,   0},
  { 5, "in_2",  "control_data", "input",   999,   0, -17},
  { 5, "out_1", "biological",   "output",    1,  17,   0},
  { 5, "out_2", "data",         "output",  999,  17, -10},
  { 6, "in_1",  "biological",   "input",     1, -17,   0},
  { 6, "in_2",  "control_data", "input",   999,  -6, -17},
  { 6, "out_1", "biological",   "output",    1,  17,   0},
  { 6, "out_2", "biological",   "output",    1,   0,  17},
  { 6, "out_3", "biological",   "output",    5,   6, -17},
  { 6, "out_4", "data",         "output",  999,  17, -10},
  { 7, "in_1",  "biological",   "input",     1, -17,   0},
  { 7, "in_2",  "control_data", "input",   999,   0, -17},
  { 7, "out_1", "biological",   "output",    1,  17,   0},
  { 7, "out_2", "data",         "output",  999,  17, -10},
  { 8, "in_1",  "biological",   "input",     1, -17,   0},
  { 8, "in_2",  "control_data", "input",   999,   0, -17},
  { 8, "out_1", "biological",   "output",    1,  17,   0},
  { 8, "out_2", "biological",   "output",    1,   0,  17},
  { 8, "out_3", "data",         "output",  999,  17, -10},
  { 9, "in_1",  "biological",   "input",     1, -17,   0},
  { 9, "in_2",  "control_data", "input",   999,   0, -17},
  { 9, "out_1", "biological",   "output",    1,  17,   0},
  { 9, "out_2", "biological",   "output",    1,   0,  17},
  { 9, "out_3", "data",         "output",    5,  17, -10},
  {10, "in_1",  "biological",   "input",     1, -17,   0},
  {10, "out_1", "biological",   "output",    1,  17,   0},
  {10, "out_2", "data",         "output",  999,   0, -17},
  {11, "in_1",  "data",         "input",   999,   0,  17},
  {11, "out_1", "data",         "output",  999, -17,   0},
  {11, "in_2",  "control_data", "input",   999,   0, -17},
  {12, "in_1",  "control_data", "input",   999,   0, -17},
  {12, "out_1", "data",         "output",  999, -17,   0},
  {12, "in_2",  "data",         "input",   999,   0,  17},
  {13, "in_1",  "biological",   "input",     1, -17,   0},
  {13, "in_2",  "control_data", "input",   999,   0, -17},
  {13, "out_1", "biological",   "output",    1,  17,   0},
  {13, "out_4", "biological",   "output",    1,   0,  17},
  {13, "out_2", "data",         "output",  999,  17, -10},
  {13, "out_3", "biological",   "output",    1,  17,  10},
  {14, "in_1",  "biological",   "input",     1,   0, -17},
  {14, "out_1", "biological",   "output",    1,   0,  17},
  {14, "out_2", "data",         "output",  999, -17,   0},
  {14, "in_2",  "control_data", "input",   999,  17,   0},
  {15, "in_1",  "biological",   "input",     1, -17,   0},
  {15, "in_2",  "biological",   "input",     1,   0,  17},
  {15, "out_1", "biological",   "output",    1,  17,   0},
  {16, "in_1",  "biological",   "input",     1, -17,   0},
  {16, "in_2",  "biological",   "input",     1,   0, -17},
  {16, "in_3",  "biological",   "input",     1,   0,  17},
  {16, "out_1", "biological",   "output",    1,  17,   0},
  {17, "in_1",  "biological",   "input",     1, -17,   0},
  {17, "in_2",  "control_data", "input",   999,   0,  17},
  {17, "out_1", "biological",   "output",    1,  17,   0},
  {17, "out_2", "biological",   "output",    1,   0, -17},
  {18, "in_1",  "biological",   "input",     1, -17,   0},
  {18, "in_2",  "control_data", "input",   999, -17, -10},
  {18, "out_1", "biological",   "output",    1,  17,   0},
  {18, "out_2", "biological",   "output",    1,   0, -17},
  {18, "out_3", "biological",   "output",    1,   0,  17},
  {19, "in_1",  "biological",   "input",     1, -17,   0},
  {20, "in_1",  "biological",   "input",     1, -17,   0},
  {20, "out_1", "biological",   "output",    1,  17,   0},
  {21, "in_1",  "biological",   "input",     1, -17,   0},
  {21, "out_1", "biological",   "output",    1,  17,   0},
  {22, "in_1",  "biological",   "input",     1, -17,   0},
  {22, "out_1", "biological",   "output",    1,  17,   0},
  {23, "out_1", "generic",      "output",    1,  17,   0},
  {23, "in_1",  "control_data", "input",   999,   0, -17},
  {24, "in_1",  "generic",      "input",     1, -17,   0},
  {24, "out_1", "generic",      "output",    1,  17,   0},
  {24, "in_2",  "control_data", "input",   999,   0, -17},
  {25, "in_1",  "biological",   "input",     1, -17,   0},
  {25, "in_2",  "control_data", "input",   999,   0, -17},
  {25, "out_1", "biological",   "output",    1,  17,   0},
  {26, "in_1",  "biological",   "input",     1, -17,   0},
  {26, "in_2",  "biological",   "input",     1,   0,  17},
  {26, "in_3",  "control_data", "input",   999,   0, -17},
  {26, "out_1", "biological",   "output",    1,  17,   0},
  {26, "out_2", "data",         "output",  999,  17, -10},
  {27, "in_1",  "data",         "input",   999,   0,  17},
  {28, "in_1",  "data",         "input",   999,   0,  17},
  {28, "out_1", "data",         "output",  999,   0, -17},
  {29, "in_1",  "biological",   "input",     1, -17,   0},
  {29, "in_2",  "biological",   "input",     1, -17,  10},
  {29, "in_3",  "control_data", "input",   999,   0, -17},
  {29, "out_1", "biological",   "output",    1,  17,  10},
  {29, "out_2", "data",         "output",  999,  17, -10},
  {29, "out_3", "biological",   "output",    1,  17,   0},
  {30, "in_1",  "biological",   "input",     1, -17,   0},
  {30, "out_1", "biological",   "output",    1,  17,   0},
  {30, "out_2", "data",         "output",  999,  17,  -9},
  {30, "out_3", "biological",   "output",    1,   0,  17},
  {30, "in_2",  "control_data", "input",   999,   0, -17},
  {31, "in_1",  "biological",   "input",     1, -17,   0},
  {31, "out_1", "biological",   "output",    1,  17,   0},
  {31, "out_3", "biological",   "output",    1,   0,  17},
  {31, "out_2", "data",         "output",  999,  17,  -9},
  {31, "in_2",  "control_data", "input",   999,   0, -17},
};
// clang-format on

// The terminals of kind `kind`, in index order.
constexpr std::span<const TerminalRow> TerminalsOf(int kind) {
  // Moves past every row of an earlier kind, stopping at the first row whose kind is not less than
  // the one asked for. For kind 0 it stays 0; for a kind above 31 it runs to kNoTerminals.
  int first = 0;
  while (first < kNoTerminals && kTerminals[first].kind < kind) ++first;
  // Starting at first means a kind without rows gives an empty range instead of a negative length.
  int last = first;
  while (last < kNoTerminals && kTerminals[last].kind == kind) ++last;
  // The length is last - first, which is 0 for a missing kind, so subspan never runs past the
  // array. For kind 3, first is 18 (16 Dummy rows, then Input and Output) and last is 20, giving
  // in_1 and out_1. For kind 32, subspan(121, 0) is empty.
  return std::span<const TerminalRow>(kTerminals).subspan(first, last - first);
}

// Each kind's terminals stand together, and there are as many as its row says.
constexpr bool TerminalsMatchKinds() {
  // Sums the counts declared in kKinds rather than the span sizes. The two agree as long as the
  // loop does not return early.
  int total = 0;
  // Runs at compile time as a constant expression, so each TerminalsOf scan here costs nothing at
  // run time.
  for (int kind = 0; kind < kNoKinds; ++kind) {
    // Catches a kind whose rows are split, out of order or miscounted, because each of these makes
    // the contiguous run differ from the declared count.
    if (static_cast<int>(TerminalsOf(kind).size()) != kKinds[kind].no_terminals) return false;
    total += kKinds[kind].no_terminals;
  }
  // Catches rows that belong to no kind 0 to 31, such as a row with kind 32. Such a row is counted
  // in kNoTerminals but in no kind's span, so the total falls short.
  return total == kNoTerminals;
}
// A table edit that breaks grouping or counts stops the build here, so DescribeKind and the icon
// code never see inconsistent tables.
static_assert(TerminalsMatchKinds());

}  // namespace verdane::graph

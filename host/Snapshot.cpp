/*
 * Prints a plug-in's snapshot as a series of tables, each opened by one of the Section overloads.
 * The palette comes first, before the plug-in's Create: it is read through exports resolved by
 * name, between the calls that create and delete the root nodes. Between Create and Delete, the
 * models and quantities tables come from Tree's printers, and the drawing is walked twice, once
 * for nodes and once for connections. The last table holds the plant's values after one equation
 * pass on the fixed state.
 */
#include "host/Snapshot.h"

#include <cstddef>
#include <stdexcept>
#include <string>

#include "exports/Exports.h"
#include "graph/Drawing.h"
#include "host/FixedState.h"
#include "host/Tree.h"

namespace verdane::host {
namespace {

// A table starts with its name; the headings follow.
void Section(std::FILE* out, const char* name) { std::fprintf(out, "[%s]\n", name); }

// Only the headings line ends in a newline; the caller passes the headings already joined by tabs.
void Section(std::FILE* out, const char* name, const char* headings) {
  std::fprintf(out, "[%s]\n%s\n", name, headings);
}

// One column of a palette table: its heading, and the export that gives it, a text or a
// number.
struct Column {
  const char* heading;
  const char* export_name;
  // True: the export returns a const char*, and null prints as empty through Text. False: it
  // returns an int, printed in decimal.
  bool text;
};

// clang-format off
constexpr Column kNodeColumns[] = {
  {"name",            "_GraphGetNodeName",                 true},
  {"class id",        "_GraphGetNodeClassID",              true},
  {"graph name",      "_GraphGetNodeGraphName",            true},
  {"file name",       "_GraphGetNodeFileName",             true},
  {"short name",      "_GraphGetNodeShortName",            true},
  {"type",            "_GraphGetNodeType",                 true},
  {"category",        "_GraphGetNodeCategory",             true},
  {"width",           "_GraphGetNodeWidth",                false},
  {"height",          "_GraphGetNodeHeight",               false},
  {"terminals",       "_GraphGetNoTerminals",              false},
};
// These getters take two keys, node then terminal, where the node getters take the node alone;
// PrintRow builds each getter's parameter list from the keys it is given.
constexpr Column kTerminalColumns[] = {
  {"name",            "_GraphGetTerminalName",             true},
  {"type",            "_GraphGetTerminalType",             true},
  {"causality",       "_GraphGetTerminalCausality",        true},
  {"max connections", "_GraphGetTerminalMaxNoConnections", false},
  {"x",               "_GraphGetTerminalPosX",             false},
  {"y",               "_GraphGetTerminalPosY",             false},
};
// clang-format on

template <std::size_t n>
void Section(std::FILE* out, const char* name, const char* keys, const Column (&columns)[n]) {
  // The keys carry no trailing tab because each heading prints with a tab before it, so
  // "node\tterminal" then becomes "node\tterminal\tname\ttype…".
  std::fprintf(out, "[%s]\n%s", name, keys);
  for (const Column& column : columns) std::fprintf(out, "\t%s", column.heading);
  std::fprintf(out, "\n");
}

// The palette, read through its exports by name alone.
class PaletteExports {
 public:
  // Keeps a reference, so the plugin must outlive this object.
  explicit PaletteExports(const Plugin& plugin) : plugin_(plugin) {}

  template <class Function>
  Function Get(const char* name) const {
    // Nothing is cached: every cell of every row resolves its getter again by name.
    void* symbol = plugin_.Resolve(name);
    // A missing export ends the whole snapshot with an exception that names it.
    if (symbol == nullptr) throw std::runtime_error(std::string("no export ") + name);
    // The caller's Function type must match the export's real signature, since nothing here checks
    // it.
    return reinterpret_cast<Function>(symbol);
  }

  // A row of a table: the keys, then the column's getter called with them.
  template <std::size_t n, class... Index>
  void PrintRow(std::FILE* out, const Column (&columns)[n], Index... index) const {
    ((std::fprintf(out, "%d\t", index)), ...);
    // Each key is printed followed by a tab, so the first field needs none. For node 3, the row
    // reads "3\t" followed by the ten node fields joined by tabs.
    for (const Column& column : columns) {
      const std::string field =
          column.text ? Text(Get<const char* (*)(Index...)>(column.export_name)(index...))
                      : std::to_string(Get<int (*)(Index...)>(column.export_name)(index...));
      // The first column is recognised by its address, which equals the array's start.
      std::fprintf(out, "%s%s", &column == columns ? "" : "\t", field.c_str());
    }
    std::fprintf(out, "\n");
  }

 private:
  const Plugin& plugin_;
};

void PrintPalette(const Plugin& plugin, std::FILE* out) {
  const PaletteExports palette(plugin);
  // The node and terminal getters are called only between this call and the delete below.
  palette.Get<exports::Action>("_GraphRootNodesCreate")();
  const int no_nodes = palette.Get<exports::NoNodes>("_GraphGetNoNodes")();
  // Resolved once, then called again for every terminal in the loop condition below.
  const auto no_terminals = palette.Get<exports::NodeInt>("_GraphGetNoTerminals");
  Section(out, "palette", "node", kNodeColumns);
  // Nodes are numbered from 0 to the count minus 1, and that number is the node getters' only
  // argument.
  for (int node = 0; node < no_nodes; ++node) palette.PrintRow(out, kNodeColumns, node);
  Section(out, "terminals", "node\tterminal", kTerminalColumns);
  for (int node = 0; node < no_nodes; ++node)
    for (int terminal = 0; terminal < no_terminals(node); ++terminal)
      palette.PrintRow(out, kTerminalColumns, node, terminal);
  // Skipped if any export above throws, since nothing catches here.
  palette.Get<exports::Action>("_GraphRootNodesDelete")();
}

using graph::ConnectionBase;
using graph::GraphBase;

// Visits the nodes in preorder. Each child's path is its parent's path, a dot, and its own name,
// so a child "pipe" of a root "plant" gets "plant.pipe". A null Nodes array or a null entry counts
// as no child.
void ForEachNode(const GraphBase* node, const std::string& path,
                 void (*visit)(const GraphBase&, const std::string&, std::FILE*), std::FILE* out) {
  if (node == nullptr) return;
  visit(*node, path, out);
  for (int i = 0; node->Nodes != nullptr && i < node->NoNodes; ++i)
    if (node->Nodes[i] != nullptr)
      ForEachNode(node->Nodes[i], path + "." + Text(node->Nodes[i]->Name), visit, out);
}

// Writes one row under the drawing headings, in their order.
void PrintNode(const GraphBase& node, const std::string& path, std::FILE* out) {
  std::fprintf(out, "%s\t%s\t%s\t%d\t%d\t%d\t%d\t", path.c_str(), Text(node.ClassID),
               Text(node.ModelClass), node.PosX, node.PosY, node.Flipped, node.Rotation);
  // Without a label, four dashes keep the row's column count. The two label flags share one
  // column, separated by a space.
  if (node.Label != nullptr)
    std::fprintf(out, "%d %d\t%d\t%d\t%s", node.Label->Flag1, node.Label->Flag2,
                 node.Label->OffsetX, node.Label->OffsetY, Text(node.Label->Font));
  else
    std::fprintf(out, "-\t-\t-\t-");
  std::fprintf(out, "\t%d\t%d\n", node.NoNodes, node.NoConnections);
}

// The records of a counted list, each as `show` gives it, separated by blanks.
template <class Record, class Show>
std::string Joined(Record* const* list, int count, Show show) {
  // The separator goes only between records, so a null list, a zero count or all-null entries give
  // an empty string. Anchors at (1,2) and (3,4) give "1,2 3,4".
  std::string joined;
  for (int i = 0; list != nullptr && i < count; ++i) {
    if (list[i] == nullptr) continue;
    if (!joined.empty()) joined += ' ';
    joined += show(*list[i]);
  }
  return joined;
}

void PrintConnections(const GraphBase& node, const std::string& path, std::FILE* out) {
  // Null entries are skipped, but i stays the index in the array, so the printed connection
  // numbers can have gaps.
  for (int i = 0; node.Connections != nullptr && i < node.NoConnections; ++i) {
    const ConnectionBase* connection = node.Connections[i];
    if (connection == nullptr) continue;
    const std::string bends =
        Joined(connection->Anchors, connection->NoAnchors, [](const graph::AnchorBase& anchor) {
          return std::to_string(anchor.PosX) + "," + std::to_string(anchor.PosY);
        });
    const std::string pairs = Joined(connection->DataConnections, connection->NoDataConnections,
                                     [](const graph::DataConnection& pair) {
                                       // One data connection prints as "from>to".
                                       return std::string(Text(pair.From)) + ">" + Text(pair.To);
                                     });
    std::fprintf(out, "%s\t%d\t%s\t%s\t%d\t%s\t%s\n", path.c_str(), i, Text(connection->From),
                 Text(connection->To), connection->Flag, bends.c_str(), pairs.c_str());
  }
}

void PrintDrawing(const GraphBase* drawing, std::FILE* out) {
  // With no drawing, both tables print their headings and no rows.
  const std::string root = drawing != nullptr ? Text(drawing->Name) : "";
  Section(out, "drawing",
          "node\tclass id\tmodel class\tx\ty\tflipped\trotation\tlabel flags\tlabel x\tlabel "
          "y\tfont\tnodes\tconnections");
  // The root's path is its own name, so every path in both tables starts with it.
  ForEachNode(drawing, root, PrintNode, out);
  Section(out, "connections", "node\tconnection\tfrom\tto\tflag\tbend points\tdata connections");
  ForEachNode(drawing, root, PrintConnections, out);
}

// The values one pass writes: every algebraic value, output and derivative of the plant.
void PrintPass(ZVQEModelClass& root, std::FILE* out) {
  // The fixed state is applied before the evaluation, so the values do not depend on what ran
  // before.
  ZVQEDAEModelClass& plant = SetFixedState(root);
  plant.EvaluateEquations();
  Section(out, "pass", "array\tindex\tvalue");
  // An array with null values prints no rows. Number gives the shortest form that reads back
  // exactly, so two runs can be compared as text.
  for (const ValueArray& array : PassResults(plant))
    for (int i = 0; array.values != nullptr && i < array.count; ++i)
      std::fprintf(out, "%s\t%d\t%s\n", array.name, i, Number(array.values[i]).c_str());
}

}  // namespace

void PrintSnapshot(Plugin& plugin, std::FILE* out) {
  // Runs before Create, so the palette's root nodes are created and deleted before the plant
  // exists.
  PrintPalette(plugin, out);
  plugin.Create();
  // A bare name, because PrintModels prints its own heading line, as PrintQuantities does below.
  Section(out, "models");  // with the headings of `verdane models` and `verdane dump`
  PrintModels(plugin.Root(), out);
  Section(out, "quantities");
  PrintQuantities(plugin.Root(), out);
  PrintDrawing(static_cast<const GraphBase*>(plugin.Drawing()), out);
  PrintPass(*plugin.Root(), out);
  // Not reached if any step above throws.
  plugin.Delete();
}

}  // namespace verdane::host

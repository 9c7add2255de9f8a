// The host reads the palette and the drawing in memory: every field stays where the host
// expects it. On the 32-bit target these are the host's offsets (natural alignment); on
// 64-bit targets the same order with natural alignment.
#include <cstddef>

#include "graph/Drawing.h"
#include "graph/Palette.h"
#include "graph/PlantDrawing.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"  // polymorphic records, fixed ABI

namespace verdane::graph {
namespace {

constexpr bool k32 = sizeof(void*) == 4;

#define GRAPH_AT(Record, field, offset32, offset64)                     \
  static_assert(offsetof(Record, field) == (k32 ? offset32 : offset64), \
                #Record "::" #field " moved")
#define GRAPH_SIZE(Record, size32, size64) \
  static_assert(sizeof(Record) == (k32 ? size32 : size64), #Record " changed size")

// Offset 0 of every record is the pointer to its table of virtual operations.
GRAPH_AT(TerminalBase, Name, 4, 8);
GRAPH_AT(TerminalBase, Type, 8, 16);
GRAPH_AT(TerminalBase, Causality, 12, 24);
GRAPH_AT(TerminalBase, MaxNoConnections, 16, 32);
GRAPH_AT(TerminalBase, PosX, 20, 36);
GRAPH_AT(TerminalBase, PosY, 24, 40);
GRAPH_SIZE(TerminalBase, 28, 48);

GRAPH_AT(NodeBase, Name, 4, 8);
GRAPH_AT(NodeBase, ClassID, 8, 16);
GRAPH_AT(NodeBase, GraphName, 12, 24);
GRAPH_AT(NodeBase, FileName, 16, 32);
GRAPH_AT(NodeBase, Type, 20, 40);
GRAPH_AT(NodeBase, Category, 24, 48);
GRAPH_AT(NodeBase, Width, 28, 56);
GRAPH_AT(NodeBase, Height, 32, 60);
GRAPH_AT(NodeBase, ShortName, 36, 64);
GRAPH_AT(NodeBase, NoTerminals, 40, 72);
GRAPH_AT(NodeBase, Terminals, 44, 80);
GRAPH_AT(NodeBase, NoNodes, 48, 88);
GRAPH_AT(NodeBase, Nodes, 52, 96);
GRAPH_SIZE(NodeBase, 56, 104);
GRAPH_SIZE(GraphRootNodesClass, 56, 104);
GRAPH_SIZE(Node_Dummy, 56, 104);

GRAPH_AT(GraphBase, Name, 4, 8);
GRAPH_AT(GraphBase, ClassID, 8, 16);
GRAPH_AT(GraphBase, PosX, 12, 24);
GRAPH_AT(GraphBase, PosY, 16, 28);
GRAPH_AT(GraphBase, Flipped, 20, 32);
GRAPH_AT(GraphBase, Rotation, 24, 36);
GRAPH_AT(GraphBase, ModelClass, 28, 40);
GRAPH_AT(GraphBase, NoNodes, 32, 48);
GRAPH_AT(GraphBase, Nodes, 36, 56);
GRAPH_AT(GraphBase, Parent, 40, 64);
GRAPH_AT(GraphBase, NoConnections, 44, 72);
GRAPH_AT(GraphBase, Connections, 48, 80);
GRAPH_AT(GraphBase, Label, 52, 88);
GRAPH_SIZE(GraphBase, 56, 96);
GRAPH_SIZE(Graph_Plant, 56, 96);
GRAPH_SIZE(Graph_two_combiner, 56, 96);

GRAPH_AT(GraphLabel, Flag1, 4, 8);
GRAPH_AT(GraphLabel, Flag2, 5, 9);
GRAPH_AT(GraphLabel, OffsetX, 8, 12);
GRAPH_AT(GraphLabel, OffsetY, 12, 16);
GRAPH_AT(GraphLabel, Font, 16, 24);
GRAPH_SIZE(GraphLabel, 20, 32);

GRAPH_AT(ConnectionBase, From, 4, 8);
GRAPH_AT(ConnectionBase, To, 8, 16);
GRAPH_AT(ConnectionBase, NoAnchors, 12, 24);
GRAPH_AT(ConnectionBase, NoDataConnections, 16, 28);
GRAPH_AT(ConnectionBase, Anchors, 20, 32);
GRAPH_AT(ConnectionBase, DataConnections, 24, 40);
GRAPH_AT(ConnectionBase, Flag, 28, 48);
GRAPH_SIZE(ConnectionBase, 32, 56);

GRAPH_AT(AnchorBase, PosX, 4, 8);
GRAPH_AT(AnchorBase, PosY, 8, 12);
GRAPH_SIZE(AnchorBase, 12, 16);

GRAPH_AT(DataConnection, From, 4, 8);
GRAPH_AT(DataConnection, To, 8, 16);
GRAPH_SIZE(DataConnection, 12, 24);

}  // namespace
}  // namespace verdane::graph

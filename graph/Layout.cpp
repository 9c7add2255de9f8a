// The host reads the palette and the drawing in memory: every field stays where the host
// expects it. On the 32-bit target these are the host's offsets (natural alignment); on
// 64-bit targets the same order with natural alignment.
#include "graph/Drawing.h"
#include "graph/Palette.h"
#include "graph/PlantDrawing.h"
#include "zvqe/ZVQELayoutCheck.h"

namespace verdane::graph {
namespace {

// Offset 0 of every record is the pointer to its table of virtual operations.
ZVQE_AT(TerminalBase, Name, 4, 8);
ZVQE_AT(TerminalBase, Type, 8, 16);
ZVQE_AT(TerminalBase, Causality, 12, 24);
ZVQE_AT(TerminalBase, MaxNoConnections, 16, 32);
ZVQE_AT(TerminalBase, PosX, 20, 36);
ZVQE_AT(TerminalBase, PosY, 24, 40);
ZVQE_SIZE(TerminalBase, 28, 48);

ZVQE_AT(NodeBase, Name, 4, 8);
ZVQE_AT(NodeBase, ClassID, 8, 16);
ZVQE_AT(NodeBase, GraphName, 12, 24);
ZVQE_AT(NodeBase, FileName, 16, 32);
ZVQE_AT(NodeBase, Type, 20, 40);
ZVQE_AT(NodeBase, Category, 24, 48);
ZVQE_AT(NodeBase, Width, 28, 56);
ZVQE_AT(NodeBase, Height, 32, 60);
ZVQE_AT(NodeBase, ShortName, 36, 64);
ZVQE_AT(NodeBase, NoTerminals, 40, 72);
ZVQE_AT(NodeBase, Terminals, 44, 80);
ZVQE_AT(NodeBase, NoNodes, 48, 88);
ZVQE_AT(NodeBase, Nodes, 52, 96);
ZVQE_SIZE(NodeBase, 56, 104);
ZVQE_SIZE(GraphRootNodesClass, 56, 104);
ZVQE_SIZE(Node_Dummy, 56, 104);

ZVQE_AT(GraphBase, Name, 4, 8);
ZVQE_AT(GraphBase, ClassID, 8, 16);
ZVQE_AT(GraphBase, PosX, 12, 24);
ZVQE_AT(GraphBase, PosY, 16, 28);
ZVQE_AT(GraphBase, Flipped, 20, 32);
ZVQE_AT(GraphBase, Rotation, 24, 36);
ZVQE_AT(GraphBase, ModelClass, 28, 40);
ZVQE_AT(GraphBase, NoNodes, 32, 48);
ZVQE_AT(GraphBase, Nodes, 36, 56);
ZVQE_AT(GraphBase, Parent, 40, 64);
ZVQE_AT(GraphBase, NoConnections, 44, 72);
ZVQE_AT(GraphBase, Connections, 48, 80);
ZVQE_AT(GraphBase, Label, 52, 88);
ZVQE_SIZE(GraphBase, 56, 96);
ZVQE_SIZE(Graph_Plant, 56, 96);
ZVQE_SIZE(Graph_two_combiner, 56, 96);

ZVQE_AT(GraphLabel, Flag1, 4, 8);
ZVQE_AT(GraphLabel, Flag2, 5, 9);
ZVQE_AT(GraphLabel, OffsetX, 8, 12);
ZVQE_AT(GraphLabel, OffsetY, 12, 16);
ZVQE_AT(GraphLabel, Font, 16, 24);
ZVQE_SIZE(GraphLabel, 20, 32);

ZVQE_AT(ConnectionBase, From, 4, 8);
ZVQE_AT(ConnectionBase, To, 8, 16);
ZVQE_AT(ConnectionBase, NoAnchors, 12, 24);
ZVQE_AT(ConnectionBase, NoDataConnections, 16, 28);
ZVQE_AT(ConnectionBase, Anchors, 20, 32);
ZVQE_AT(ConnectionBase, DataConnections, 24, 40);
ZVQE_AT(ConnectionBase, Flag, 28, 48);
ZVQE_SIZE(ConnectionBase, 32, 56);

ZVQE_AT(AnchorBase, PosX, 4, 8);
ZVQE_AT(AnchorBase, PosY, 8, 12);
ZVQE_SIZE(AnchorBase, 12, 16);

ZVQE_AT(DataConnection, From, 4, 8);
ZVQE_AT(DataConnection, To, 8, 16);
ZVQE_SIZE(DataConnection, 12, 24);

}  // namespace
}  // namespace verdane::graph

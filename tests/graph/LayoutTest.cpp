// Reads the palette's and the drawing's records as raw bytes, the way the host does, at
// the host's offsets (32-bit) or their naturally aligned counterparts, and deletes them
// through slot 0 of their tables of virtual operations.
#include <gtest/gtest.h>

#include <cstdint>

#include "graph/Drawing.h"
#include "graph/Palette.h"
#include "graph/PlantDrawing.h"
#include "support/RawRecords.h"

namespace verdane::testing {
namespace {

using namespace verdane::graph;

// Calls slot 0 of the record's table as the host does: the deleting destructor, with the
// record and the flags as its arguments.
void DeleteThroughSlot0(void* record) {
  using DeletingDestructor = void (*)(void* self, unsigned flags);
  // The record's first word is taken as a pointer to its table of virtual operations, read as an
  // array of function pointers; element 0 is the function the host calls to delete the record.
  DeletingDestructor slot0 = (*static_cast<DeletingDestructor**>(record))[0];
  // The record is gone after this call, so every test makes it the last use of the pointer it
  // passes.
  slot0(record, 3);
}

// The two offsets of each read are the 32-bit position and its naturally aligned counterpart, and
// they drift apart as pointers grow from 4 to 8 bytes. In the kind, the int at 40/72 ends at
// 44/76, so the terminal array after it is padded from 76 to 80.
TEST(GraphLayoutTest, PaletteRecords) {
  GraphRootNodesClass* root = new GraphRootNodesClass;
  const NodeBase* kind = root->GetNode(13);  // SBR
  const TerminalBase* terminal = kind->GetTerminal(5);

  // The int just before the node array is the node count, 32, one per kind in the palette.
  EXPECT_EQ(At<int>(root, 48, 88), 32);
  EXPECT_EQ(At<NodeBase**>(root, 52, 96), root->Nodes);
  EXPECT_STREQ(At<char*>(kind, 4, 8), "SBR");
  EXPECT_STREQ(At<char*>(kind, 8, 16), "sbr");
  EXPECT_STREQ(At<char*>(kind, 12, 24), "SBR");
  EXPECT_STREQ(At<char*>(kind, 16, 32), "sbr.wmf");
  EXPECT_STREQ(At<char*>(kind, 20, 40), "");
  EXPECT_STREQ(At<char*>(kind, 24, 48), "");
  // The two 47s are the kind's width and height.
  EXPECT_EQ(At<int>(kind, 28, 56), 47);
  EXPECT_EQ(At<int>(kind, 32, 60), 47);
  EXPECT_STREQ(At<char*>(kind, 36, 64), "SBR");
  EXPECT_EQ(At<int>(kind, 40, 72), 6);
  EXPECT_EQ(At<TerminalBase**>(kind, 44, 80), kind->Terminals);
  EXPECT_EQ(At<int>(kind, 48, 88), 0);

  // Terminal 5 of SBR is out_3, a biological output that accepts 1 connection at offset (17, 10);
  // the three ints below are those numbers in that order.
  EXPECT_STREQ(At<char*>(terminal, 4, 8), "out_3");
  EXPECT_STREQ(At<char*>(terminal, 8, 16), "biological");
  EXPECT_STREQ(At<char*>(terminal, 12, 24), "output");
  EXPECT_EQ(At<int>(terminal, 16, 32), 1);
  EXPECT_EQ(At<int>(terminal, 20, 36), 17);
  EXPECT_EQ(At<int>(terminal, 24, 40), 10);

  DeleteThroughSlot0(root);
}

// In the drawing root the two name strings sit at 4/8 and 8/16 and the model class at 28/40. After
// them come the node count, the node array, the parent, the connection count, the connection array
// and the label, which is null for the root.
TEST(GraphLayoutTest, DrawingRecords) {
  Graph_Plant* plant = CreatePlantDrawing();
  const GraphBase* node = plant->Nodes[9];  // CV_4
  const ConnectionBase* connection = plant->GetConnection(2);

  EXPECT_STREQ(At<char*>(plant, 4, 8), "Plant");
  EXPECT_STREQ(At<char*>(plant, 8, 16), "coupled");
  EXPECT_STREQ(At<char*>(plant, 28, 40), "PlantClass");
  EXPECT_EQ(At<int>(plant, 32, 48), 32);
  EXPECT_EQ(At<GraphBase**>(plant, 36, 56), plant->Nodes);
  EXPECT_EQ(At<GraphBase*>(plant, 40, 64), nullptr);
  EXPECT_EQ(At<int>(plant, 44, 72), 45);
  EXPECT_EQ(At<ConnectionBase**>(plant, 48, 80), plant->Connections);
  EXPECT_EQ(At<GraphLabel*>(plant, 52, 88), nullptr);

  EXPECT_STREQ(At<char*>(node, 4, 8), "CV_4");
  EXPECT_STREQ(At<char*>(node, 8, 16), "two_splitter");
  EXPECT_EQ(At<int>(node, 12, 24), node->PosX);
  EXPECT_EQ(At<int>(node, 16, 28), node->PosY);
  // Flipped is one byte at 20/32, so Rotation after it is padded up to the next int boundary,
  // 24/36.
  EXPECT_EQ(At<std::uint8_t>(node, 20, 32), node->Flipped);
  EXPECT_EQ(At<int>(node, 24, 36), node->Rotation);
  EXPECT_STREQ(At<char*>(node, 28, 40), "AbsTwoSplitter");
  // A child's parent pointer at 40/64 leads back to the plant itself.
  EXPECT_EQ(At<GraphBase*>(node, 40, 64), plant);

  const GraphLabel* label = At<GraphLabel*>(node, 52, 88);
  ASSERT_NE(label, nullptr);
  // In the label, Flag1 and Flag2 are adjacent bytes. In the 64-bit layout OffsetX is padded from
  // byte 10 to 12, and the font pointer is padded from OffsetY's end at 20 to 24.
  EXPECT_EQ(At<std::uint8_t>(label, 4, 8), 1);
  EXPECT_EQ(At<std::uint8_t>(label, 5, 9), label->Flag2);
  EXPECT_EQ(At<int>(label, 8, 12), label->OffsetX);
  EXPECT_EQ(At<int>(label, 12, 16), label->OffsetY);
  EXPECT_EQ(At<char*>(label, 16, 24), label->Font);

  // Connection 2 runs from ASU.out_2 to Control_1.in_1 and carries three quantity pairs, which is
  // the 3 read at 16/28; the byte at 28/48 is its flag.
  EXPECT_STREQ(At<char*>(connection, 4, 8), "ASU.out_2");
  EXPECT_STREQ(At<char*>(connection, 8, 16), "Control_1.in_1");
  EXPECT_EQ(At<int>(connection, 12, 24), connection->NoAnchors);
  EXPECT_EQ(At<int>(connection, 16, 28), 3);
  EXPECT_EQ(At<AnchorBase**>(connection, 20, 32), connection->Anchors);
  EXPECT_EQ(At<DataConnection**>(connection, 24, 40), connection->DataConnections);
  EXPECT_EQ(At<std::uint8_t>(connection, 28, 48), 1);

  const AnchorBase* anchor = connection->Anchors[0];
  EXPECT_EQ(At<int>(anchor, 4, 8), anchor->PosX);
  EXPECT_EQ(At<int>(anchor, 8, 12), anchor->PosY);
  // Index 2 is the third of that connection's pairs, TSS to XTSS_MR.
  const DataConnection* pair = connection->DataConnections[2];
  EXPECT_STREQ(At<char*>(pair, 4, 8), "TSS");
  EXPECT_STREQ(At<char*>(pair, 8, 16), "XTSS_MR");

  DeleteThroughSlot0(plant);
}

// Slot 0 of every record class deletes the record (the sanitizers see the rest).
TEST(GraphLayoutTest, SlotZeroDeletesEveryRecordClass) {
  // Each record class is built on its own with new and deleted through its own slot 0, with no
  // drawing or palette around it.
  DeleteThroughSlot0(new TerminalBase("in_1", "generic", "input", 1, 0, 0));
  DeleteThroughSlot0(new NodeBase);
  DeleteThroughSlot0(new Node_CFCD);
  DeleteThroughSlot0(new GraphLabel(1, 0, 6, 10, "font"));
  DeleteThroughSlot0(new AnchorBase(1, 2));
  DeleteThroughSlot0(new DataConnection("Outflow", "Inflow"));
  DeleteThroughSlot0(new ConnectionBase("A.out_1", "B.in_1"));
  DeleteThroughSlot0(new GraphBase);
  DeleteThroughSlot0(new Graph_WasteConcentration("Sludge_disposal", "waste", 1, 2, 0, 0,
                                                  "WasteConcentration", nullptr));
}

}  // namespace
}  // namespace verdane::testing

// The records of the palette and of the drawing: texts, counted lists of owned records,
// and what allocation failures leave behind.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "graph/Drawing.h"
#include "graph/Palette.h"
#include "graph/PlantDrawing.h"
#include "zvqe/ZVQEHeap.h"

namespace verdane::testing {
namespace {

using namespace verdane::graph;

int g_deleted = 0;

// A record of class Base that counts its deletions.
template <class Base>
class Counted final : public Base {
 public:
  using Base::Base;
  void Delete(unsigned flags) override {
    ++g_deleted;
    ZVQEDestroy(this, flags);
  }
};

// Every counted list of owned records follows the same rules; `make` gives a new Counted
// record for it.
template <class Owner, class Record, class Make>
void CheckOwnedList(Owner* owner, Make make, void (Owner::*resize)(int),
                    void (Owner::*store)(int, Record*), int Owner::*count, Record** Owner::*slots) {
  g_deleted = 0;
  auto slot = [&](int index) { return (owner->*slots)[index]; };

  // Resizing deletes every record held (over the old count) and leaves empty slots.
  (owner->*resize)(3);
  for (int i = 0; i < 3; ++i) (owner->*store)(i, make());
  (owner->*resize)(1);
  EXPECT_EQ(g_deleted, 3);
  ASSERT_EQ(owner->*count, 1);
  EXPECT_EQ(slot(0), nullptr);
  (owner->*resize)(5);
  ASSERT_EQ(owner->*count, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(slot(i), nullptr);

  // A store outside the list changes nothing, and the record stays the caller's.
  Record* outside = make();
  (owner->*store)(5, outside);
  (owner->*store)(-1, outside);
  EXPECT_EQ(g_deleted, 3);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(slot(i), nullptr);
  outside->Delete(3);
  EXPECT_EQ(g_deleted, 4);

  // Replacing deletes the record held before.
  Record* first = make();
  Record* second = make();
  (owner->*store)(2, first);
  (owner->*store)(2, second);
  EXPECT_EQ(g_deleted, 5);
  EXPECT_EQ(slot(2), second);

  // Storing the record the slot already holds keeps it: it is neither deleted nor left
  // dangling in the slot.
  (owner->*store)(2, second);
  EXPECT_EQ(g_deleted, 5);
  EXPECT_EQ(slot(2), second);

  // A null record empties the slot.
  (owner->*store)(2, nullptr);
  EXPECT_EQ(g_deleted, 6);
  EXPECT_EQ(slot(2), nullptr);

  // The owner deletes what it holds.
  (owner->*store)(0, make());
  (owner->*store)(4, make());
  owner->Delete(3);
  EXPECT_EQ(g_deleted, 8);
}

TEST(OwnedListTest, EveryListFollowsTheSameRules) {
  {
    SCOPED_TRACE("palette terminals");
    CheckOwnedList(
        new NodeBase,
        [] { return new Counted<TerminalBase>("in_1", "biological", "input", 1, -17, 0); },
        &NodeBase::SetNoTerminals, &NodeBase::SetTerminal, &NodeBase::NoTerminals,
        &NodeBase::Terminals);
  }
  {
    SCOPED_TRACE("palette sub-nodes");
    CheckOwnedList(
        new NodeBase, [] { return new Counted<NodeBase>; }, &NodeBase::SetNoNodes,
        &NodeBase::SetNode, &NodeBase::NoNodes, &NodeBase::Nodes);
  }
  {
    SCOPED_TRACE("drawing nodes");
    CheckOwnedList(
        new GraphBase, [] { return new Counted<GraphBase>; }, &GraphBase::SetNoNodes,
        &GraphBase::SetNode, &GraphBase::NoNodes, &GraphBase::Nodes);
  }
  {
    SCOPED_TRACE("connections");
    CheckOwnedList(
        new GraphBase, [] { return new Counted<ConnectionBase>("A.out_1", "B.in_1"); },
        &GraphBase::SetNoConnections, &GraphBase::SetConnection, &GraphBase::NoConnections,
        &GraphBase::Connections);
  }
  {
    SCOPED_TRACE("bend points");
    CheckOwnedList(
        new ConnectionBase("A.out_1", "B.in_1"), [] { return new Counted<AnchorBase>(1, 2); },
        &ConnectionBase::SetNoAnchors, &ConnectionBase::SetAnchor, &ConnectionBase::NoAnchors,
        &ConnectionBase::Anchors);
  }
  {
    SCOPED_TRACE("data connections");
    CheckOwnedList(
        new ConnectionBase("A.out_1", "B.in_1"),
        [] { return new Counted<DataConnection>("Outflow", "Inflow"); },
        &ConnectionBase::SetNoDataConnections, &ConnectionBase::SetDataConnection,
        &ConnectionBase::NoDataConnections, &ConnectionBase::DataConnections);
  }
}

TEST(OwnedListTest, ListsNeverSizedHoldNothing) {
  NodeBase kind;
  EXPECT_EQ(kind.GetTerminal(0), nullptr);
  EXPECT_EQ(kind.GetNode(0), nullptr);
  TerminalBase* terminal = new TerminalBase("in_1", "generic", "input", 1, 0, 0);
  kind.SetTerminal(0, terminal);  // no list: stays the caller's
  EXPECT_EQ(kind.Terminals, nullptr);
  terminal->Delete(3);

  GraphBase node;
  for (int index : {-1, 0}) EXPECT_EQ(node.GetConnection(index), nullptr);
  node.SetNoConnections(2);
  for (int index : {-1, 2}) EXPECT_EQ(node.GetConnection(index), nullptr);
  ConnectionBase* connection = new ConnectionBase("A.out_1", "B.in_1");
  node.SetConnection(1, connection);
  EXPECT_EQ(node.GetConnection(1), connection);
}

TEST(DrawingRecordTest, FreshRecords) {
  GraphBase node;
  EXPECT_EQ(node.Name, nullptr);
  EXPECT_EQ(node.ClassID, nullptr);
  EXPECT_EQ(node.ModelClass, nullptr);
  EXPECT_EQ(node.PosX, 0);
  EXPECT_EQ(node.PosY, 0);
  EXPECT_EQ(node.Flipped, 0);
  EXPECT_EQ(node.Rotation, 0);
  EXPECT_EQ(node.NoNodes, 0);
  EXPECT_EQ(node.Nodes, nullptr);
  EXPECT_EQ(node.NoConnections, 0);
  EXPECT_EQ(node.Connections, nullptr);
  EXPECT_EQ(node.Parent, nullptr);
  EXPECT_EQ(node.Label, nullptr);

  ConnectionBase connection(nullptr, nullptr);
  EXPECT_EQ(connection.From, nullptr);
  EXPECT_EQ(connection.To, nullptr);
  EXPECT_EQ(connection.Flag, 1);
  EXPECT_EQ(connection.NoAnchors, 0);
  EXPECT_EQ(connection.Anchors, nullptr);
  EXPECT_EQ(connection.NoDataConnections, 0);
  EXPECT_EQ(connection.DataConnections, nullptr);
}

TEST(DrawingRecordTest, PlacedChildrenKnowTheirParent) {
  GraphBase root;
  root.SetNoNodes(2);
  GraphBase* child = new GraphBase;
  root.SetNode(1, child);
  EXPECT_EQ(child->Parent, &root);

  GraphBase* outside = new GraphBase;
  root.SetNode(2, outside);
  EXPECT_EQ(outside->Parent, nullptr);
  outside->Delete(3);
}

// Texts are private copies: the caller may free its own right after.
TEST(RecordTextTest, TextsAreCopiedAndNullStaysNull) {
  std::string scratch = "Sludge_disposal";
  GraphBase node;
  node.SetName(scratch.c_str());
  NodeBase kind;
  kind.SetName(scratch.c_str());
  GraphLabel* label = new GraphLabel(1, 0, 6, 10, scratch.c_str());
  node.SetLabel(label);
  DataConnection pair(scratch.c_str(), nullptr);
  scratch.assign(scratch.size(), 'x');

  EXPECT_STREQ(node.Name, "Sludge_disposal");
  EXPECT_STREQ(kind.Name, "Sludge_disposal");
  EXPECT_STREQ(node.Label->Font, "Sludge_disposal");
  EXPECT_STREQ(pair.From, "Sludge_disposal");
  EXPECT_EQ(pair.To, nullptr);

  node.SetName(nullptr);
  kind.SetName(nullptr);
  EXPECT_EQ(node.Name, nullptr);
  EXPECT_EQ(kind.Name, nullptr);

  // A node's own text given back to it.
  node.SetClassID("waste");
  node.SetClassID(node.ClassID);
  EXPECT_STREQ(node.ClassID, "waste");
  node.SetLabel(label);  // the held label: kept
  EXPECT_STREQ(node.Label->Font, "Sludge_disposal");
}

TEST(RecordTextTest, LabelsAreReplacedAndDeletedWithTheNode) {
  g_deleted = 0;
  GraphBase* node = new GraphBase;
  node->SetLabel(new Counted<GraphLabel>(1, 0, 6, 10, "font"));
  node->SetLabel(new Counted<GraphLabel>(1, 1, 6, 20, "font"));
  EXPECT_EQ(g_deleted, 1);
  EXPECT_EQ(node->Label->Flag2, 1);
  node->Delete(3);
  EXPECT_EQ(g_deleted, 2);
}

// A text that cannot be copied is held as null.
TEST(RecordTextTest, RefusedCopiesLeaveNull) {
  GraphBase node;
  NodeBase kind;
  zvqe::HeapFailAfter(0);
  node.SetModelClass("FtoC");
  zvqe::HeapFailAfter(0);
  kind.SetGraphName("WASTE");
  zvqe::HeapFailAfter(-1);
  EXPECT_EQ(node.ModelClass, nullptr);
  EXPECT_EQ(kind.GraphName, nullptr);
}

// Whichever allocation of the palette is refused, what was built stays consistent: a
// count is the length of its list, a slot is empty or complete, and nothing leaks.
TEST(AllocationFailureTest, PaletteStaysConsistent) {
  const unsigned long before = zvqe::HeapAllocationCount();
  (new GraphRootNodesClass)->Delete(3);
  const long allocations = static_cast<long>(zvqe::HeapAllocationCount() - before);
  ASSERT_GT(allocations, 32 * 7 + 121 * 4);

  for (long allowed = 0; allowed < allocations; ++allowed) {
    zvqe::HeapFailAfter(allowed);
    GraphRootNodesClass* root = new GraphRootNodesClass;
    zvqe::HeapFailAfter(-1);
    if (root == nullptr) {
      EXPECT_EQ(allowed, 0);
      continue;
    }
    EXPECT_TRUE(root->NoNodes == 32 || (root->NoNodes == 0 && root->Nodes == nullptr));
    for (int node = 0; node < root->NoNodes; ++node) {
      const NodeBase* kind = root->GetNode(node);
      if (kind == nullptr) continue;
      EXPECT_TRUE(kind->NoTerminals > 0 || kind->Terminals == nullptr) << allowed;
      for (int t = 0; t < kind->NoTerminals; ++t) (void)kind->GetTerminal(t);
    }
    root->Delete(3);
  }
}

// Whichever allocation of the drawing is refused, a text copy's included, building it
// throws std::bad_alloc and leaves nothing behind. ReplacePlantDrawing never leaves a
// deleted drawing published.
TEST(AllocationFailureTest, DrawingThrowsWithoutLeaks) {
  const unsigned long before = zvqe::HeapAllocationCount();
  DeleteDrawing(CreatePlantDrawing());
  const long allocations = static_cast<long>(zvqe::HeapAllocationCount() - before);

  int thrown = 0;
  for (long allowed = 0; allowed < allocations; ++allowed) {
    GraphBase* published = CreatePlantDrawing();
    zvqe::HeapFailAfter(allowed);
    try {
      ReplacePlantDrawing(published);
      zvqe::HeapFailAfter(-1);
      ASSERT_NE(published, nullptr);
    } catch (const std::bad_alloc&) {
      zvqe::HeapFailAfter(-1);
      ++thrown;
      EXPECT_EQ(published, nullptr);
    }
    DeleteDrawing(published);
  }
  EXPECT_EQ(thrown, allocations);
}

}  // namespace
}  // namespace verdane::testing

// The records of a drawing: nodes with their labels, and the connections between the
// children of a node with their bend points and the quantity pairs they carry. The host
// reads them in place, so every field keeps its place (asserted in Layout.cpp).
//
// Every text is a private copy on the C heap, owned by its record; a copy that cannot be
// made leaves the field null. A node owns its children, connections and label; a
// connection owns its bend points and data connections; Parent owns nothing. A record or
// list whose memory is refused throws std::bad_alloc to whoever builds the drawing.
#pragma once

#include <cstdint>

#include "graph/Records.h"

namespace verdane::graph {

class ConnectionBase;

// A node's label: where it stands relative to the node and in which font. No text of its own.
class GraphLabel : public DrawingStorage {
 public:
  GraphLabel(std::uint8_t flag1, std::uint8_t flag2, int offset_x, int offset_y, const char* font);
  ~GraphLabel();
  GraphLabel(const GraphLabel&) = delete;
  GraphLabel& operator=(const GraphLabel&) = delete;

  // Slot 0: destroys the label; releases its storage when bit 0 of flags is set.
  virtual void Delete(unsigned flags);

  std::uint8_t Flag1 = 0;
  std::uint8_t Flag2 = 0;
  int OffsetX = 0;
  int OffsetY = 0;
  char* Font = nullptr;  // stored, never parsed
};

// A node of a drawing.
class GraphBase : public DrawingStorage {
 public:
  GraphBase() = default;
  ~GraphBase();
  GraphBase(const GraphBase&) = delete;
  GraphBase& operator=(const GraphBase&) = delete;

  // Slot 0: destroys the node with its children, connections and label; releases its
  // storage when bit 0 of flags is set.
  virtual void Delete(unsigned flags);

  // Replace the held text by a copy (null clears it); the caller keeps its own text.
  void SetName(const char* text);
  void SetClassID(const char* text);
  void SetModelClass(const char* text);
  void SetPosX(int x) { PosX = x; }
  void SetPosY(int y) { PosY = y; }
  void SetFlipped(std::uint8_t flipped) { Flipped = flipped; }
  void SetRotation(int degrees) { Rotation = degrees; }
  void SetParent(GraphBase* node) { Parent = node; }

  // Deletes every child held and the list, then makes n empty slots.
  void SetNoNodes(int n);
  // Takes over the child at index 0 to NoNodes - 1 and becomes its parent, deleting a
  // different child held there (a null child only empties the slot). Any other index
  // changes nothing, and the child stays the caller's.
  void SetNode(int index, GraphBase* node);
  // The same for the connections, without a parent link.
  void SetNoConnections(int n);
  void SetConnection(int index, ConnectionBase* connection);
  // Null for an empty slot, a missing list or an index outside it.
  ConnectionBase* GetConnection(int index) const;
  // Takes over the label, deleting a different one held before.
  void SetLabel(GraphLabel* label);

  char* Name = nullptr;
  char* ClassID = nullptr;  // the node's kind in the palette
  int PosX = 0;             // the centre, from which the palette's terminal offsets count
  int PosY = 0;
  std::uint8_t Flipped = 0;  // 1: drawn mirrored
  int Rotation = 0;          // degrees
  char* ModelClass = nullptr;
  int NoNodes = 0;
  GraphBase** Nodes = nullptr;
  GraphBase* Parent = nullptr;  // not owned
  int NoConnections = 0;
  ConnectionBase** Connections = nullptr;
  GraphLabel* Label = nullptr;
};

// One bend point of a connection, in the nodes' drawing coordinates.
class AnchorBase : public DrawingStorage {
 public:
  AnchorBase(int x, int y) : PosX(x), PosY(y) {}
  virtual void Delete(unsigned flags);

  int PosX = 0;
  int PosY = 0;
};

// One quantity pair that a connection carries: the quantity on the source node's side and
// the one on the destination node's side.
class DataConnection : public DrawingStorage {
 public:
  DataConnection(const char* from, const char* to);
  ~DataConnection();
  DataConnection(const DataConnection&) = delete;
  DataConnection& operator=(const DataConnection&) = delete;
  virtual void Delete(unsigned flags);

  char* From = nullptr;
  char* To = nullptr;
};

// A connection from an output terminal of one child node to an input terminal of another;
// its ends read "node.terminal". Its two counts stand together before the two lists.
class ConnectionBase : public DrawingStorage {
 public:
  ConnectionBase(const char* from, const char* to);
  ~ConnectionBase();
  ConnectionBase(const ConnectionBase&) = delete;
  ConnectionBase& operator=(const ConnectionBase&) = delete;
  virtual void Delete(unsigned flags);

  // The list rules of GraphBase::SetNoNodes and GraphBase::SetNode, without parent links.
  void SetNoAnchors(int n);
  void SetAnchor(int index, AnchorBase* anchor);
  void SetNoDataConnections(int n);
  void SetDataConnection(int index, DataConnection* data_connection);
  void SetFlag(std::uint8_t flag) { Flag = flag; }

  char* From = nullptr;
  char* To = nullptr;
  int NoAnchors = 0;
  int NoDataConnections = 0;
  AnchorBase** Anchors = nullptr;  // from the From end to the To end
  DataConnection** DataConnections = nullptr;
  std::uint8_t Flag = 1;
};

// The node classes: they differ only in their type, each with its own table of virtual
// operations. Named after the palette kind or after the model the node stands for.
enum class NodeClass {
  kAbsTwoSplitter,
  kActivatedSludgeUnit,
  kCfConvertor,
  kController,
  kDifferentialLoopBreaker,
  kFcConvertor,
  kInput,
  kOutput,
  kPumpedVolumeASU,
  kThreeCombiner,
  kThreeSplitter,
  kTwoCombiner,
  kWasteConcentration,
};
inline constexpr int kNoNodeClasses = 13;

template <NodeClass>
class GraphNode final : public GraphBase {
 public:
  // Takes over the label.
  GraphNode(const char* name, const char* class_id, int x, int y, std::uint8_t flipped,
            int rotation, const char* model_class, GraphLabel* label) {
    SetName(name);
    SetClassID(class_id);
    SetPosX(x);
    SetPosY(y);
    SetFlipped(flipped);
    SetRotation(rotation);
    SetModelClass(model_class);
    SetLabel(label);
  }
  void Delete(unsigned flags) override { ZVQEDestroy(this, flags); }
};

using Graph_AbsTwoSplitter = GraphNode<NodeClass::kAbsTwoSplitter>;
using Graph_activated_sludge_unit = GraphNode<NodeClass::kActivatedSludgeUnit>;
using Graph_cf_convertor = GraphNode<NodeClass::kCfConvertor>;
using Graph_controller = GraphNode<NodeClass::kController>;
using Graph_DifferentialLoopBreaker = GraphNode<NodeClass::kDifferentialLoopBreaker>;
using Graph_fc_convertor = GraphNode<NodeClass::kFcConvertor>;
using Graph_input = GraphNode<NodeClass::kInput>;
using Graph_output = GraphNode<NodeClass::kOutput>;
using Graph_PumpedVolumeASU = GraphNode<NodeClass::kPumpedVolumeASU>;
using Graph_three_combiner = GraphNode<NodeClass::kThreeCombiner>;
using Graph_three_splitter = GraphNode<NodeClass::kThreeSplitter>;
using Graph_two_combiner = GraphNode<NodeClass::kTwoCombiner>;
using Graph_WasteConcentration = GraphNode<NodeClass::kWasteConcentration>;

}  // namespace verdane::graph

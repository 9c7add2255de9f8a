// The node palette: which kinds of node the host's editor offers, with their names,
// icons, sizes and terminals. It stands apart from the model tree and from the drawing,
// and is read only through the palette's exports.
//
// Every text is a private copy on the C heap, owned by its record. The palette never
// reports: a text that cannot be copied stays null, a record whose memory is refused
// leaves its slot empty, and a list that cannot be had stays absent with a count of 0.
#pragma once

#include "graph/Records.h"

namespace verdane::graph {

// One terminal of a node kind. It has no setters.
class TerminalBase : public PaletteStorage {
 public:
  TerminalBase(const char* name, const char* type, const char* causality, int max_no_connections,
               int pos_x, int pos_y);
  ~TerminalBase();
  TerminalBase(const TerminalBase&) = delete;
  TerminalBase& operator=(const TerminalBase&) = delete;

  // Slot 0: destroys the terminal; releases its storage when bit 0 of flags is set.
  virtual void Delete(unsigned flags);

  const char* GetName() const { return Name; }
  const char* GetType() const { return Type; }
  const char* GetCausality() const { return Causality; }
  int GetMaxNoConnections() const { return MaxNoConnections; }
  int GetPosX() const { return PosX; }
  int GetPosY() const { return PosY; }

  char* Name = nullptr;
  char* Type = nullptr;
  char* Causality = nullptr;
  int MaxNoConnections = 0;
  int PosX = 0;  // from the centre of the kind's icon, in units of its Width
  int PosY = 0;  // from the centre, in units of its Height
};

// One node kind, and the base of the palette root.
class NodeBase : public PaletteStorage {
 public:
  NodeBase() = default;
  ~NodeBase();
  NodeBase(const NodeBase&) = delete;
  NodeBase& operator=(const NodeBase&) = delete;

  // Slot 0: destroys the node with its terminals and sub-nodes; releases its storage when
  // bit 0 of flags is set.
  virtual void Delete(unsigned flags);

  // Replace the held text by a copy (null clears it).
  void SetName(const char* text);
  void SetClassID(const char* text);
  void SetGraphName(const char* text);
  void SetFileName(const char* text);
  void SetType(const char* text);
  void SetCategory(const char* text);
  void SetShortName(const char* text);
  void SetWidth(int width) { Width = width; }
  void SetHeight(int height) { Height = height; }

  // Delete every terminal held and the list, then make `count` empty slots.
  void SetNoTerminals(int count);
  // Take over the terminal at index 0 to NoTerminals - 1, deleting a different one held
  // there; any other index changes nothing and the terminal stays the caller's.
  void SetTerminal(int index, TerminalBase* terminal);
  // The same for the sub-nodes.
  void SetNoNodes(int count);
  void SetNode(int index, NodeBase* node);

  const char* GetName() const { return Name; }
  const char* GetClassID() const { return ClassID; }
  const char* GetGraphName() const { return GraphName; }
  const char* GetFileName() const { return FileName; }
  const char* GetShortName() const { return ShortName; }
  const char* GetType() const { return Type; }
  const char* GetCategory() const { return Category; }
  int GetWidth() const { return Width; }
  int GetHeight() const { return Height; }
  int GetNoTerminals() const { return NoTerminals; }
  int GetNoNodes() const { return NoNodes; }
  // Null for an empty slot, a missing list or an index outside it.
  TerminalBase* GetTerminal(int index) const;
  NodeBase* GetNode(int index) const;

  char* Name = nullptr;
  char* ClassID = nullptr;
  char* GraphName = nullptr;  // also the name of the kind's icon resource
  char* FileName = nullptr;
  char* Type = nullptr;
  char* Category = nullptr;
  int Width = 0;
  int Height = 0;
  char* ShortName = nullptr;
  int NoTerminals = 0;
  TerminalBase** Terminals = nullptr;
  int NoNodes = 0;
  NodeBase** Nodes = nullptr;  // only the palette root has sub-nodes
};

// A node kind of the palette, built from row kIndex of the palette's tables. Each index is
// a class of its own, with its own table of virtual operations.
template <int kIndex>
class PaletteKind final : public NodeBase {
 public:
  PaletteKind() { DescribeKind(*this, kIndex); }
  void Delete(unsigned flags) override { ZVQEDestroy(this, flags); }
};

// Names, texts, size and terminals of kind `index`, in the order a kind is built.
void DescribeKind(NodeBase& node, int index);

using Node_Dummy = PaletteKind<0>;
using Node_Input = PaletteKind<1>;
using Node_Output = PaletteKind<2>;
using Node_Coupled = PaletteKind<3>;
using Node_Coupled2 = PaletteKind<4>;
using Node_Activatedsludgeunit = PaletteKind<5>;
using Node_Anaerobicdigester = PaletteKind<6>;
using Node_Buffertank = PaletteKind<7>;
using Node_Primaryclarifier = PaletteKind<8>;
using Node_Secondaryclarifier = PaletteKind<9>;
using Node_Sensor = PaletteKind<10>;
using Node_Controller = PaletteKind<11>;
using Node_Timer = PaletteKind<12>;
using Node_SBR = PaletteKind<13>;
using Node_Tricklingfilter = PaletteKind<14>;
using Node_Twocombiner = PaletteKind<15>;
using Node_Threecombiner = PaletteKind<16>;
using Node_Twosplitter = PaletteKind<17>;
using Node_Threesplitter = PaletteKind<18>;
using Node_Waste = PaletteKind<19>;
using Node_Loopbreaker = PaletteKind<20>;
using Node_CFconvertor = PaletteKind<21>;
using Node_FCconvertor = PaletteKind<22>;
using Node_Generator = PaletteKind<23>;
using Node_Transformer = PaletteKind<24>;
using Node_Disturbance = PaletteKind<25>;
using Node_River = PaletteKind<26>;
using Node_Cost = PaletteKind<27>;
using Node_ProcessCalculator = PaletteKind<28>;
using Node_Sandfilter = PaletteKind<29>;
using Node_CFID = PaletteKind<30>;
using Node_CFCD = PaletteKind<31>;

// The palette root: its texts stay null, its size 0, it has no terminals, and its
// sub-nodes are the 32 kinds in palette order.
class GraphRootNodesClass final : public NodeBase {
 public:
  GraphRootNodesClass();
  void Delete(unsigned flags) override { ZVQEDestroy(this, flags); }
};

}  // namespace verdane::graph

/*
 * Builds the palette of node kinds that the exported getters read. Terminals and nodes set their
 * texts through ZVQEReplaceText and free them with HeapFree in their destructors, and a node owns
 * its terminal and child-node lists. DescribeKind fills a node from row index of kKinds and that
 * kind's terminal rows. The root's constructor sizes its node list to kNoKinds and fills each slot
 * with PaletteKind<I> from a table of factories built at compile time.
 */
#include "graph/Palette.h"

#include <array>
#include <utility>

#include "graph/PaletteContent.h"

namespace verdane::graph {

TerminalBase::TerminalBase(const char* name, const char* type, const char* causality,
                           int max_no_connections, int pos_x, int pos_y)
    : MaxNoConnections(max_no_connections), PosX(pos_x), PosY(pos_y) {
  ZVQEReplaceText(Name, name);
  ZVQEReplaceText(Type, type);
  ZVQEReplaceText(Causality, causality);
}

TerminalBase::~TerminalBase() {
  zvqe::HeapFree(Name);
  zvqe::HeapFree(Type);
  zvqe::HeapFree(Causality);
}

void TerminalBase::Delete(unsigned flags) { ZVQEDestroy(this, flags); }

// The seven text fields are walked as a list of their pointer values, each freed once; then the
// owned terminals and child nodes are deleted.
NodeBase::~NodeBase() {
  for (char* text : {Name, ClassID, GraphName, FileName, Type, Category, ShortName})
    zvqe::HeapFree(text);
  zvqe::DeleteSlots(Terminals, NoTerminals);
  zvqe::DeleteSlots(Nodes, NoNodes);
}

void NodeBase::Delete(unsigned flags) { ZVQEDestroy(this, flags); }

void NodeBase::SetName(const char* text) { ZVQEReplaceText(Name, text); }
void NodeBase::SetClassID(const char* text) { ZVQEReplaceText(ClassID, text); }
void NodeBase::SetGraphName(const char* text) { ZVQEReplaceText(GraphName, text); }
void NodeBase::SetFileName(const char* text) { ZVQEReplaceText(FileName, text); }
void NodeBase::SetType(const char* text) { ZVQEReplaceText(Type, text); }
void NodeBase::SetCategory(const char* text) { ZVQEReplaceText(Category, text); }
void NodeBase::SetShortName(const char* text) { ZVQEReplaceText(ShortName, text); }

// The count stands as ResizeOwned leaves it; DescribeKind reads it back before it fills terminals.
void NodeBase::SetNoTerminals(int count) { ResizeOwned(Terminals, NoTerminals, count); }
void NodeBase::SetTerminal(int index, TerminalBase* terminal) {
  StoreOwned(Terminals, NoTerminals, index, terminal);
}
void NodeBase::SetNoNodes(int count) { ResizeOwned(Nodes, NoNodes, count); }
void NodeBase::SetNode(int index, NodeBase* node) { StoreOwned(Nodes, NoNodes, index, node); }

TerminalBase* NodeBase::GetTerminal(int index) const {
  return FetchOwned(Terminals, NoTerminals, index);
}
NodeBase* NodeBase::GetNode(int index) const { return FetchOwned(Nodes, NoNodes, index); }

void DescribeKind(NodeBase& node, int index) {
  const KindRow& kind = kKinds[index];
  node.SetName(kind.name);
  node.SetClassID(kind.class_id);
  node.SetGraphName(kind.graph_name);
  node.SetFileName(kind.file_name);
  // Every kind gets an empty type and category and a square icon, kIconSize on both sides.
  node.SetType("");
  node.SetCategory("");
  node.SetWidth(kIconSize);
  node.SetHeight(kIconSize);
  node.SetShortName(kind.short_name);
  node.SetNoTerminals(kind.no_terminals);
  // Over the list as it came out: a list that could not be had takes no terminal.
  const auto terminals = TerminalsOf(index);
  for (int slot = 0; slot < node.GetNoTerminals(); ++slot) {
    const TerminalRow& t = terminals[slot];
    node.SetTerminal(
        slot, new TerminalBase(t.name, t.type, t.causality, t.max_connections, t.pos_x, t.pos_y));
  }
}

namespace {

// Creates kind I: null when its memory is refused.
template <std::size_t... I>
constexpr auto KindFactories(std::index_sequence<I...>) {
  return std::array<NodeBase* (*)(), sizeof...(I)>{
      []() -> NodeBase* { return new PaletteKind<static_cast<int>(I)>; }...};
}

constexpr auto kCreateKind = KindFactories(std::make_index_sequence<kNoKinds>());

}  // namespace

GraphRootNodesClass::GraphRootNodesClass() {
  SetNoNodes(kNoKinds);
  // Bounded by NoNodes as the resize left it, not by kNoKinds; a kind whose memory is refused
  // leaves a null in its slot.
  for (int index = 0; index < NoNodes; ++index) SetNode(index, kCreateKind[index]());
}

}  // namespace verdane::graph

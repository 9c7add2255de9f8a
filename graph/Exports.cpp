// The palette's exported C functions and data symbol (their ordinals: Verdane.def).
//
// The getters never report: no palette, a node index outside the palette, a terminal
// index outside the node's terminals or an empty slot give the failure value (null for
// texts, -1 for counts and terminal integers, 0 for a node's width and height).
#include "exports/Exports.h"

#include <type_traits>

#include "graph/Palette.h"
#include "zvqe/ZVQEExport.h"

using verdane::graph::GraphRootNodesClass;
using verdane::graph::NodeBase;
using verdane::graph::TerminalBase;

// The palette root, null while there is none.
ZVQE_EXPORT GraphRootNodesClass* _GraphRootNodes;
GraphRootNodesClass* _GraphRootNodes = nullptr;

namespace {

const NodeBase* Kind(int node) {
  return _GraphRootNodes != nullptr ? _GraphRootNodes->GetNode(node) : nullptr;
}

const TerminalBase* Terminal(int node, int terminal) {
  const NodeBase* kind = Kind(node);
  return kind != nullptr ? kind->GetTerminal(terminal) : nullptr;
}

template <class Result>
Result OfKind(int node, Result (NodeBase::*field)() const, std::type_identity_t<Result> failure) {
  const NodeBase* kind = Kind(node);
  return kind != nullptr ? (kind->*field)() : failure;
}

template <class Result>
Result OfTerminal(int node, int terminal, Result (TerminalBase::*field)() const,
                  std::type_identity_t<Result> failure) {
  const TerminalBase* found = Terminal(node, terminal);
  return found != nullptr ? (found->*field)() : failure;
}

}  // namespace

ZVQE_EXPORT void _GraphRootNodesDelete() {
  if (_GraphRootNodes == nullptr) return;
  _GraphRootNodes->Delete(zvqe::kDeleteHeld);
  _GraphRootNodes = nullptr;
}

ZVQE_EXPORT void _GraphRootNodesCreate() {
  _GraphRootNodesDelete();
  _GraphRootNodes = new GraphRootNodesClass;  // stays null when the memory is refused
}

ZVQE_EXPORT int _GraphGetNoNodes() {
  return _GraphRootNodes != nullptr ? _GraphRootNodes->GetNoNodes() : -1;
}

// clang-format off
ZVQE_EXPORT const char* _GraphGetNodeName(int node)      { return OfKind(node, &NodeBase::GetName, nullptr); }
ZVQE_EXPORT const char* _GraphGetNodeClassID(int node)   { return OfKind(node, &NodeBase::GetClassID, nullptr); }
ZVQE_EXPORT const char* _GraphGetNodeGraphName(int node) { return OfKind(node, &NodeBase::GetGraphName, nullptr); }
ZVQE_EXPORT const char* _GraphGetNodeFileName(int node)  { return OfKind(node, &NodeBase::GetFileName, nullptr); }
ZVQE_EXPORT const char* _GraphGetNodeShortName(int node) { return OfKind(node, &NodeBase::GetShortName, nullptr); }
ZVQE_EXPORT int _GraphGetNodeWidth(int node)             { return OfKind(node, &NodeBase::GetWidth, 0); }
ZVQE_EXPORT int _GraphGetNodeHeight(int node)            { return OfKind(node, &NodeBase::GetHeight, 0); }
ZVQE_EXPORT const char* _GraphGetNodeType(int node)      { return OfKind(node, &NodeBase::GetType, nullptr); }
ZVQE_EXPORT const char* _GraphGetNodeCategory(int node)  { return OfKind(node, &NodeBase::GetCategory, nullptr); }
ZVQE_EXPORT int _GraphGetNoTerminals(int node)           { return OfKind(node, &NodeBase::GetNoTerminals, -1); }

ZVQE_EXPORT const char* _GraphGetTerminalName(int node, int terminal)      { return OfTerminal(node, terminal, &TerminalBase::GetName, nullptr); }
ZVQE_EXPORT const char* _GraphGetTerminalType(int node, int terminal)      { return OfTerminal(node, terminal, &TerminalBase::GetType, nullptr); }
ZVQE_EXPORT const char* _GraphGetTerminalCausality(int node, int terminal) { return OfTerminal(node, terminal, &TerminalBase::GetCausality, nullptr); }
ZVQE_EXPORT int _GraphGetTerminalMaxNoConnections(int node, int terminal)  { return OfTerminal(node, terminal, &TerminalBase::GetMaxNoConnections, -1); }
ZVQE_EXPORT int _GraphGetTerminalPosX(int node, int terminal)              { return OfTerminal(node, terminal, &TerminalBase::GetPosX, -1); }
ZVQE_EXPORT int _GraphGetTerminalPosY(int node, int terminal)              { return OfTerminal(node, terminal, &TerminalBase::GetPosY, -1); }
// clang-format on

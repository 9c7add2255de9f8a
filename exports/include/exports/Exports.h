// The plug-in's exported functions as a host resolves them by name (the palette's also by
// ordinal: Verdane.def). The definitions (plant/Exports.cpp, graph/Exports.cpp) are checked
// against these declarations; a host converts a resolved address to the pointer type of its
// function. The data words (_ZVQERootModel, _GraphRootModel, _GraphRootNodes) are read as the
// records they point at, with the runtime's and the graph's headers.
#pragma once

#include "zvqe/ZVQEObject.h"

extern "C" {
// The model tree.
void _ZVQERootModelCreate(MessageCallback callback);
void _ZVQERootModelDelete();

// The palette. The getters give their failure value (null, -1 or 0) for no palette, a node or
// terminal outside it, or an empty slot.
void _GraphRootNodesCreate();
void _GraphRootNodesDelete();
int _GraphGetNoNodes();
const char* _GraphGetNodeName(int node);
const char* _GraphGetNodeClassID(int node);
const char* _GraphGetNodeGraphName(int node);
const char* _GraphGetNodeFileName(int node);
const char* _GraphGetNodeShortName(int node);
int _GraphGetNodeWidth(int node);
int _GraphGetNodeHeight(int node);
const char* _GraphGetNodeType(int node);
const char* _GraphGetNodeCategory(int node);
int _GraphGetNoTerminals(int node);
const char* _GraphGetTerminalName(int node, int terminal);
const char* _GraphGetTerminalType(int node, int terminal);
const char* _GraphGetTerminalCausality(int node, int terminal);
int _GraphGetTerminalMaxNoConnections(int node, int terminal);
int _GraphGetTerminalPosX(int node, int terminal);
int _GraphGetTerminalPosY(int node, int terminal);
}

namespace verdane::exports {

using RootModelCreate = decltype(&_ZVQERootModelCreate);
// A create or delete without arguments: _ZVQERootModelDelete, _GraphRootNodesCreate,
// _GraphRootNodesDelete.
using Action = decltype(&_ZVQERootModelDelete);
using NoNodes = decltype(&_GraphGetNoNodes);
using NodeText = decltype(&_GraphGetNodeName);
using NodeInt = decltype(&_GraphGetNodeWidth);
using TerminalText = decltype(&_GraphGetTerminalName);
using TerminalInt = decltype(&_GraphGetTerminalPosX);

}  // namespace verdane::exports

// Draws the drawing a plug-in publishes as its editor shows it: each node's icon centred on
// its position, the terminals where the palette puts them after the node's flip and
// rotation, and each connection as a line from its source terminal through its bend points
// to its destination terminal.
//
// The drawing's records are read in place, with the host's own knowledge of their layout;
// the palette is read through the plug-in's exported getters.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "graph/Drawing.h"
#include "host/Plugin.h"

namespace verdane::host {

// Drawing units, y pointing down.
struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

struct TerminalKind {
  std::string name;
  std::string type;       // "biological", "control_data", "data" or "generic"
  std::string causality;  // "input" or "output"
  Point offset;           // from the icon's centre, before flip and rotation
};

struct NodeKind {
  std::string name;
  std::string class_id;
  std::string short_name;
  int width = 0;
  int height = 0;
  std::vector<TerminalKind> terminals;
};

// Creates the plug-in's palette, reads every kind and terminal through the getters, and
// deletes the palette again. Throws std::runtime_error when an export is missing.
std::vector<NodeKind> ReadPalette(const Plugin& plugin);

// Where an offset from a node's centre lands once the node is drawn: first mirrored
// left-right when `flipped`, then turned counter-clockwise on the screen by `rotation`
// degrees (a right angle). Throws std::runtime_error for any other angle.
Point Orient(Point offset, bool flipped, int rotation);

// Material flows on flux lines; everything else is a signal.
enum class Line { kFlux, kSignal };

// A connection is a flux line when it joins two biological terminals, unless it leaves an
// F/C convertor, whose outlet carries concentrations rather than fluxes.
Line LineOf(const TerminalKind& from, const TerminalKind& to, std::string_view from_class_id);

struct PlacedTerminal {
  std::string name;
  std::string type;
  bool input = false;
  Point at;
};

struct Label {
  Point top_left;
  std::string font;    // the font text's Name
  int points = 0;      // its Size
  std::string colour;  // its Color triple as "r,g,b"
};

struct PlacedNode {
  std::string name;
  std::string class_id;
  std::string short_name;  // of its kind, written on the icon
  Point centre;
  bool flipped = false;
  int rotation = 0;
  int width = 0;
  int height = 0;
  std::vector<PlacedTerminal> terminals;
  bool has_label = false;
  Label label;
};

struct Route {
  std::string from;  // "node.terminal"
  std::string to;
  Line line = Line::kSignal;
  std::vector<Point> points;  // the From terminal, the bend points, the To terminal
  std::vector<std::pair<std::string, std::string>> pairs;  // quantity pairs carried
};

struct Picture {
  std::string name;  // the drawing's root
  std::vector<PlacedNode> nodes;
  std::vector<Route> routes;
};

// Places the children of `drawing` and routes its connections. Throws std::runtime_error
// for a child of a kind the palette lacks, or a connection end that names no child or no
// terminal of the child's kind.
Picture Lay(const graph::GraphBase& drawing, const std::vector<NodeKind>& palette);

// The drawing the plug-in publishes, laid out with its palette. Throws std::runtime_error
// when it publishes none.
Picture LayPublishedDrawing(const Plugin& plugin);

// An SVG document of the picture, with a legend of the line and terminal marks.
void WriteSvg(const Picture& picture, std::FILE* out);

}  // namespace verdane::host

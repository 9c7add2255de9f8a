/*
 * Reads a plug-in's palette through its exported getters, lays the plug-in's published drawing out
 * as a Picture of placed nodes, terminals, labels and routes, and writes that picture as an SVG
 * document. Lay needs the palette first: it finds each child's kind by class id and places the
 * terminals from the kind's offsets. It keeps the kinds beside the nodes so that connection ends
 * can be resolved to terminals. WriteSvg measures the picture's bounds, then writes its layers in
 * a fixed order (icons, connections, terminals, labels, legend), so each later layer paints over
 * the earlier ones.
 */
#include "host/Drawing.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <stdexcept>

#include "exports/Exports.h"

namespace verdane::host {
namespace {

// Null text from the plug-in becomes an empty string, so a missing name compares and prints like
// an empty one.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

template <class Function>
Function Export(const Plugin& plugin, const char* name) {
  // Throwing here keeps every caller from calling through a null function pointer.
  void* symbol = plugin.Resolve(name);
  if (symbol == nullptr) throw std::runtime_error(std::string("the plug-in has no export ") + name);
  return reinterpret_cast<Function>(symbol);
}

// The part of a font text after `key`, up to `end`; empty when the key is missing.
std::string_view FontField(std::string_view font, std::string_view key, char end) {
  const std::size_t at = font.find(key);
  if (at == std::string_view::npos) return {};
  const std::size_t from = at + key.size();
  // When `end` does not follow the key, find yields npos and the length runs past the end, so
  // substr keeps the rest of the text.
  return font.substr(from, font.find(end, from) - from);
}

// The label's font text reads like "(Name:MS Sans Serif,Size:9,...,Color(8,0,0),...)".
Label LabelOf(const graph::GraphBase& node) {
  // Callers must first check that the node has a label; Lay does so through has_label.
  const graph::GraphLabel& record = *node.Label;
  const std::string font = Text(record.Font);
  Label label;
  // The label's offset is added to the node's position unturned, so the label follows the node but
  // never rotates or flips with it.
  label.top_left = {node.PosX + record.OffsetX, node.PosY + record.OffsetY};
  label.font = FontField(font, "Name:", ',');
  const std::string_view size = FontField(font, "Size:", ',');
  // An absent or non-numeric Size makes from_chars fail, and the label falls back to 8 points;
  // "Size:9" gives 9.
  if (std::from_chars(size.data(), size.data() + size.size(), label.points).ec != std::errc())
    label.points = 8;
  label.colour = FontField(font, "Color(", ')');
  // A missing Color triple draws the label black; the triple is written later as rgb(r,g,b).
  if (label.colour.empty()) label.colour = "0,0,0";
  return label;
}

const NodeKind& KindNamed(const std::vector<NodeKind>& palette, const std::string& class_id) {
  // A linear search; with duplicate class ids the first kind in palette order wins.
  for (const NodeKind& kind : palette)
    if (kind.class_id == class_id) return kind;
  throw std::runtime_error("the palette has no node kind \"" + class_id + "\"");
}

}  // namespace

std::vector<NodeKind> ReadPalette(const Plugin& plugin) {
  using exports::NodeInt, exports::NodeText, exports::TerminalInt, exports::TerminalText;
  // Every export is resolved before the palette is created, so a missing one throws while there is
  // nothing yet to delete.
  const auto create = Export<exports::Action>(plugin, "_GraphRootNodesCreate");
  const auto remove = Export<exports::Action>(plugin, "_GraphRootNodesDelete");
  const auto no_nodes = Export<exports::NoNodes>(plugin, "_GraphGetNoNodes");
  const auto name = Export<NodeText>(plugin, "_GraphGetNodeName");
  const auto class_id = Export<NodeText>(plugin, "_GraphGetNodeClassID");
  const auto short_name = Export<NodeText>(plugin, "_GraphGetNodeShortName");
  const auto width = Export<NodeInt>(plugin, "_GraphGetNodeWidth");
  const auto height = Export<NodeInt>(plugin, "_GraphGetNodeHeight");
  const auto no_terminals = Export<NodeInt>(plugin, "_GraphGetNoTerminals");
  const auto terminal_name = Export<TerminalText>(plugin, "_GraphGetTerminalName");
  const auto terminal_type = Export<TerminalText>(plugin, "_GraphGetTerminalType");
  const auto causality = Export<TerminalText>(plugin, "_GraphGetTerminalCausality");
  const auto pos_x = Export<TerminalInt>(plugin, "_GraphGetTerminalPosX");
  const auto pos_y = Export<TerminalInt>(plugin, "_GraphGetTerminalPosY");

  create();
  // The guard calls the delete export on every way out, including an exception from a getter or
  // from push_back, so the palette never outlives this call.
  struct DeleteAtEnd {
    void (*remove)();
    ~DeleteAtEnd() { remove(); }
  } delete_at_end{remove};

  std::vector<NodeKind> palette;
  // The node count is read once, before the loop.
  for (int node = 0, count = no_nodes(); node < count; ++node) {
    NodeKind kind{Text(name(node)), Text(class_id(node)), Text(short_name(node)),
                  width(node),      height(node),         {}};
    for (int terminal = 0, terminals = no_terminals(node); terminal < terminals; ++terminal)
      kind.terminals.push_back({Text(terminal_name(node, terminal)),
                                Text(terminal_type(node, terminal)),
                                Text(causality(node, terminal)),
                                {pos_x(node, terminal), pos_y(node, terminal)}});
    palette.push_back(std::move(kind));
  }
  return palette;
}

Point Orient(Point offset, bool flipped, int rotation) {
  if (flipped) offset.x = -offset.x;
  // The rotation is normalised into 0..359 first, so -90 becomes 270 and 450 becomes 90; with y
  // pointing down, 90 turns an offset of (10,0) into (0,-10), up the screen.
  switch ((rotation % 360 + 360) % 360) {
    case 0: return offset;
    case 90: return {offset.y, -offset.x};
    case 180: return {-offset.x, -offset.y};
    case 270: return {-offset.y, offset.x};
  }
  // Any angle that is not a multiple of 90, such as 45, falls out of the switch to here.
  throw std::runtime_error("a rotation by " + std::to_string(rotation) +
                           " degrees is not a right angle");
}

Line LineOf(const TerminalKind& from, const TerminalKind& to, std::string_view from_class_id) {
  const bool material = from.type == "biological" && to.type == "biological";
  // Two biological terminals leaving a node of class "fc_convertor" still give a signal line; any
  // other pair of types always does.
  return material && from_class_id != "fc_convertor" ? Line::kFlux : Line::kSignal;
}

Picture Lay(const graph::GraphBase& drawing, const std::vector<NodeKind>& palette) {
  Picture picture;
  picture.name = Text(drawing.Name);

  // kinds[n] is the kind of picture.nodes[n]: both are pushed together, and children without a
  // node push to neither.
  std::vector<const NodeKind*> kinds;  // beside picture.nodes
  // A missing child list counts as empty, and null slots are skipped.
  for (int i = 0; drawing.Nodes != nullptr && i < drawing.NoNodes; ++i) {
    const graph::GraphBase* child = drawing.Nodes[i];
    if (child == nullptr) continue;
    const NodeKind& kind = KindNamed(palette, Text(child->ClassID));
    PlacedNode node;
    node.name = Text(child->Name);
    node.class_id = kind.class_id;
    node.short_name = kind.short_name;
    node.centre = {child->PosX, child->PosY};
    node.flipped = child->Flipped != 0;
    node.rotation = child->Rotation;
    node.width = kind.width;
    node.height = kind.height;
    for (const TerminalKind& terminal : kind.terminals) {
      // Each terminal lands at the centre plus its oriented offset; node.terminals keeps the
      // kind's terminal order, which end_named relies on when it reads index t.
      const Point offset = Orient(terminal.offset, node.flipped, node.rotation);
      node.terminals.push_back({terminal.name,
                                terminal.type,
                                terminal.causality == "input",
                                {node.centre.x + offset.x, node.centre.y + offset.y}});
    }
    node.has_label = child->Label != nullptr;
    if (node.has_label) node.label = LabelOf(*child);
    picture.nodes.push_back(std::move(node));
    kinds.push_back(&kind);
  }

  struct End {
    const PlacedNode* node;
    const TerminalKind* terminal;
    Point at;
  };
  // An end reads "node.terminal" and is split at its first dot; with no dot the terminal name is
  // empty. A node that has the name but lacks the terminal does not end the search, which goes on
  // to later nodes of that name.
  auto end_named = [&](const std::string& end) -> End {
    const std::size_t dot = end.find('.');
    const std::string node_name = end.substr(0, dot);
    const std::string terminal_name = dot == std::string::npos ? "" : end.substr(dot + 1);
    for (std::size_t n = 0; n < picture.nodes.size(); ++n) {
      if (picture.nodes[n].name != node_name) continue;
      const std::vector<TerminalKind>& terminals = kinds[n]->terminals;
      for (std::size_t t = 0; t < terminals.size(); ++t)
        if (terminals[t].name == terminal_name)
          return {&picture.nodes[n], &terminals[t], picture.nodes[n].terminals[t].at};
    }
    throw std::runtime_error("the connection end \"" + end + "\" names no terminal of a node");
  };

  // A missing connection list counts as empty, and null connections are skipped; each route keeps
  // the drawing's order.
  for (int i = 0; drawing.Connections != nullptr && i < drawing.NoConnections; ++i) {
    const graph::ConnectionBase* connection = drawing.Connections[i];
    if (connection == nullptr) continue;
    Route route;
    route.from = Text(connection->From);
    route.to = Text(connection->To);
    const End from = end_named(route.from);
    const End to = end_named(route.to);
    route.line = LineOf(*from.terminal, *to.terminal, from.node->class_id);
    route.points.push_back(from.at);
    // Bend points follow the anchors' order between the two terminal positions; null anchors are
    // skipped.
    for (int a = 0; connection->Anchors != nullptr && a < connection->NoAnchors; ++a)
      if (const graph::AnchorBase* bend = connection->Anchors[a]; bend != nullptr)
        route.points.push_back({bend->PosX, bend->PosY});
    route.points.push_back(to.at);
    // Each non-null data connection becomes one (From, To) quantity pair on the route.
    for (int d = 0; connection->DataConnections != nullptr && d < connection->NoDataConnections;
         ++d)
      if (const graph::DataConnection* pair = connection->DataConnections[d]; pair != nullptr)
        route.pairs.emplace_back(Text(pair->From), Text(pair->To));
    picture.routes.push_back(std::move(route));
  }
  return picture;
}

Picture LayPublishedDrawing(const Plugin& plugin) {
  // The drawing is checked before the palette is read, so a plug-in without one never has its
  // palette created.
  const auto* drawing = static_cast<const graph::GraphBase*>(plugin.Drawing());
  if (drawing == nullptr) throw std::runtime_error("the plug-in publishes no drawing");
  return Lay(*drawing, ReadPalette(plugin));
}

namespace {

// Font sizes in points, drawn at 96 drawing units to the inch.
double Pixels(int points) { return points * 96.0 / 72.0; }

std::string Escaped(std::string_view text) {
  // Escapes the four characters that would break element text or a double-quoted attribute.
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

// The empty flag makes the first point set all four edges; otherwise the starting zeros would pull
// every box out to the origin. Adding (50,60) and then (100,20) gives left 50, right 100, top 20,
// bottom 60.
struct Bounds {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool empty = true;

  void Add(double x, double y) {
    if (empty) {
      left = right = x;
      top = bottom = y;
      empty = false;
    }
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
};

// An empty picture leaves the bounds at zero, so WriteSvg draws only the margins and legend around
// the origin.
Bounds BoundsOf(const Picture& picture) {
  Bounds bounds;
  for (const PlacedNode& node : picture.nodes) {
    bounds.Add(node.centre.x - node.width / 2.0, node.centre.y - node.height / 2.0);
    bounds.Add(node.centre.x + node.width / 2.0, node.centre.y + node.height / 2.0);
    if (!node.has_label) continue;
    const double size = Pixels(node.label.points);
    const Point at = node.label.top_left;
    bounds.Add(at.x, at.y);
    // Text extent is estimated at 0.6 of the font size per character and 1.2 of it in height: a
    // 9-point label is 12 units, so a five-letter name spans 36 by 14.4.
    bounds.Add(at.x + 0.6 * size * static_cast<double>(node.name.size()), at.y + 1.2 * size);
  }
  for (const Route& route : picture.routes)
    for (const Point& point : route.points) bounds.Add(point.x, point.y);
  return bounds;
}

// The result is both the CSS class of a line and the suffix of its arrow marker's id.
const char* ClassOf(Line line) { return line == Line::kFlux ? "flux" : "signal"; }

constexpr const char* kStyle = R"(
  .box { fill: #f6f6f1; stroke: #4a4a4a; stroke-width: 1 }
  .corner { fill: #4a4a4a }
  .kind { font-size: 7px; fill: #4a4a4a; text-anchor: middle }
  .connection { fill: none; stroke-linejoin: round }
  .flux { stroke: #1f5fa8; stroke-width: 2 }
  .signal { stroke: #d9822b; stroke-width: 1.2; stroke-dasharray: 5 3 }
  .terminal { stroke: #d9822b; stroke-width: 1; fill: #ffffff }
  .terminal.biological { stroke: #1f5fa8 }
  .terminal.output { fill: #d9822b }
  .terminal.output.biological { fill: #1f5fa8 }
  .legend { font-size: 11px; fill: #222222 }
)";

// The id "arrow-flux" or "arrow-signal" is what a polyline's marker-end refers to; refX 10 puts
// the arrow's tip exactly at the line's last point.
void WriteArrowMarker(std::FILE* out, Line line, const char* colour) {
  std::fprintf(out,
               "  <marker id=\"arrow-%s\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" "
               "markerWidth=\"7\" markerHeight=\"7\" markerUnits=\"userSpaceOnUse\" "
               "orient=\"auto\"><path d=\"M0,0 L10,5 L0,10 z\" fill=\"%s\"/></marker>\n",
               ClassOf(line), colour);
}

void WriteTerminal(std::FILE* out, const PlacedTerminal& terminal, const std::string& owner) {
  // The terminal's type becomes a class, so "biological" picks up the blue rules of the style.
  const std::string classes =
      std::string("terminal ") + (terminal.input ? "input " : "output ") + Escaped(terminal.type);
  // Inputs are circles of radius 3 centred on the point; outputs are 6 by 6 squares, shifted by 3
  // so they are centred there too.
  if (terminal.input)
    std::fprintf(out,
                 "  <circle class=\"%s\" data-terminal=\"%s.%s\" cx=\"%d\" cy=\"%d\" r=\"3\"/>\n",
                 classes.c_str(), Escaped(owner).c_str(), Escaped(terminal.name).c_str(),
                 terminal.at.x, terminal.at.y);
  else
    std::fprintf(out,
                 "  <rect class=\"%s\" data-terminal=\"%s.%s\" x=\"%d\" y=\"%d\" width=\"6\" "
                 "height=\"6\"/>\n",
                 classes.c_str(), Escaped(owner).c_str(), Escaped(terminal.name).c_str(),
                 terminal.at.x - 3, terminal.at.y - 3);
}

}  // namespace

void WriteSvg(const Picture& picture, std::FILE* out) {
  constexpr double kMargin = 20;
  constexpr double kLegendHeight = 40;
  const Bounds bounds = BoundsOf(picture);
  // The view box starts one margin before the bounds and adds the legend strip below: bounds
  // 0..200 by 0..100 give "-20 -20 240 180".
  const double left = bounds.left - kMargin;
  const double top = bounds.top - kMargin;
  const double width = bounds.right - bounds.left + 2 * kMargin;
  const double height = bounds.bottom - bounds.top + 2 * kMargin + kLegendHeight;

  std::fprintf(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  std::fprintf(out,
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%g\" height=\"%g\" "
               "viewBox=\"%g %g %g %g\" font-family=\"sans-serif\">\n",
               width, height, left, top, width, height);
  std::fprintf(out, "<title>%s</title>\n<style>%s</style>\n<defs>\n", Escaped(picture.name).c_str(),
               kStyle);
  WriteArrowMarker(out, Line::kFlux, "#1f5fa8");
  WriteArrowMarker(out, Line::kSignal, "#d9822b");
  std::fprintf(out, "</defs>\n");
  // The white background covers the whole view box, margins and legend included.
  std::fprintf(out, "<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" fill=\"#ffffff\"/>\n", left,
               top, width, height);

  // Icons first, so that the lines run over them into their terminals. The icon's frame
  // turns with the node; its dark corner marks the frame's top left.
  std::fprintf(out, "<g id=\"nodes\">\n");
  for (const PlacedNode& node : picture.nodes) {
    const double half_width = node.width / 2.0, half_height = node.height / 2.0;
    std::fprintf(out, " <g class=\"node\" id=\"node-%s\" data-class-id=\"%s\">\n",
                 Escaped(node.name).c_str(), Escaped(node.class_id).c_str());
    // SVG applies scale, then rotate, then translate, which matches Orient's mirror before turn;
    // rotate takes -rotation because a positive SVG angle turns clockwise when y points down, so
    // the frame turns the same way as the terminals.
    std::fprintf(out, "  <g transform=\"translate(%d %d) rotate(%d) scale(%d 1)\">", node.centre.x,
                 node.centre.y, -node.rotation, node.flipped ? -1 : 1);
    // The corner is a right triangle with legs of 8 at the frame's top left, so a turned or
    // flipped icon shows which way it faces.
    std::fprintf(out,
                 "<rect class=\"box\" x=\"%g\" y=\"%g\" width=\"%d\" height=\"%d\"/>"
                 "<path class=\"corner\" d=\"M%g,%g h8 L%g,%g z\"/></g>\n",
                 -half_width, -half_height, node.width, node.height, -half_width, -half_height,
                 -half_width, -half_height + 8);
    // The short name sits outside the turned group and stays upright; 3 units down brings it
    // roughly to the icon's middle.
    std::fprintf(out, "  <text class=\"kind\" x=\"%d\" y=\"%d\">%s</text>\n", node.centre.x,
                 node.centre.y + 3, Escaped(node.short_name).c_str());
    std::fprintf(out, " </g>\n");
  }
  std::fprintf(out, "</g>\n");

  std::fprintf(out, "<g id=\"connections\">\n");
  for (const Route& route : picture.routes) {
    // Points are joined as "x,y x,y ..." in route order, which is the polyline's points syntax.
    std::string points;
    for (const Point& point : route.points)
      points +=
          (points.empty() ? "" : " ") + std::to_string(point.x) + "," + std::to_string(point.y);
    std::string carried;
    // The quantity pairs become the line's title text, such as "a to b, c to d".
    for (const auto& [from, to] : route.pairs)
      carried += (carried.empty() ? "" : ", ") + from + " to " + to;
    std::fprintf(out,
                 " <polyline class=\"connection %s\" data-from=\"%s\" data-to=\"%s\" "
                 "points=\"%s\" marker-end=\"url(#arrow-%s)\"><title>%s to %s: %s</title>"
                 "</polyline>\n",
                 ClassOf(route.line), Escaped(route.from).c_str(), Escaped(route.to).c_str(),
                 points.c_str(), ClassOf(route.line), Escaped(route.from).c_str(),
                 Escaped(route.to).c_str(), Escaped(carried).c_str());
  }
  std::fprintf(out, "</g>\n");

  // Terminals come after the connections, so their marks cover the line ends and arrowheads.
  std::fprintf(out, "<g id=\"terminals\">\n");
  for (const PlacedNode& node : picture.nodes)
    for (const PlacedTerminal& terminal : node.terminals) WriteTerminal(out, terminal, node.name);
  std::fprintf(out, "</g>\n");

  // A label's position is the top left of its text; it does not turn with the node.
  std::fprintf(out, "<g id=\"labels\">\n");
  for (const PlacedNode& node : picture.nodes) {
    if (!node.has_label) continue;
    const double size = Pixels(node.label.points);
    // SVG places text by its baseline, so 0.9 of the size is added to move from the label's top to
    // its baseline.
    std::fprintf(out,
                 " <text class=\"label\" x=\"%d\" y=\"%g\" font-family=\"%s, sans-serif\" "
                 "font-size=\"%g\" fill=\"rgb(%s)\">%s</text>\n",
                 node.label.top_left.x, node.label.top_left.y + 0.9 * size,
                 Escaped(node.label.font).c_str(), size, Escaped(node.label.colour).c_str(),
                 Escaped(node.name).c_str());
  }
  std::fprintf(out, "</g>\n");

  // The legend starts at the bounds' left edge, vertically centred in the strip below the bottom
  // margin; its samples sit at fixed offsets from there.
  const double x = bounds.left;
  const double y = bounds.bottom + kMargin + kLegendHeight / 2;
  std::fprintf(out, "<g id=\"legend\" class=\"legend\">\n");
  std::fprintf(out, " <text x=\"%g\" y=\"%g\" font-weight=\"bold\">%s</text>\n", x, y + 4,
               Escaped(picture.name).c_str());
  std::fprintf(out,
               " <line class=\"connection flux\" x1=\"%g\" y1=\"%g\" x2=\"%g\" y2=\"%g\"/>"
               "<text x=\"%g\" y=\"%g\">flux (material)</text>\n",
               x + 80, y, x + 120, y, x + 128, y + 4);
  std::fprintf(out,
               " <line class=\"connection signal\" x1=\"%g\" y1=\"%g\" x2=\"%g\" y2=\"%g\"/>"
               "<text x=\"%g\" y=\"%g\">signal</text>\n",
               x + 240, y, x + 280, y, x + 288, y + 4);
  // Each terminal sample is drawn twice, the biological mark beside the other one.
  std::fprintf(out,
               " <circle class=\"terminal input biological\" cx=\"%g\" cy=\"%g\" r=\"3\"/>"
               "<circle class=\"terminal input\" cx=\"%g\" cy=\"%g\" r=\"3\"/>"
               "<text x=\"%g\" y=\"%g\">input terminal</text>\n",
               x + 355, y, x + 365, y, x + 374, y + 4);
  std::fprintf(out,
               " <rect class=\"terminal output biological\" x=\"%g\" y=\"%g\" width=\"6\" "
               "height=\"6\"/><rect class=\"terminal output\" x=\"%g\" y=\"%g\" width=\"6\" "
               "height=\"6\"/><text x=\"%g\" y=\"%g\">output terminal (blue: biological)</text>\n",
               x + 475, y - 3, x + 485, y - 3, x + 497, y + 4);
  std::fprintf(out, "</g>\n</svg>\n");
}

}  // namespace verdane::host

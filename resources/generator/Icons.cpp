// The pictures of the palette's icons, one per node kind: placeable metafiles on a square
// of 940 units at 2540 units per inch, and an enhanced metafile for the Dummy kind. Each
// kind's terminals are marked where the palette puts them, coloured by what they carry:
// hollow for inputs, filled for outputs.
#include "Icons.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "graph/PaletteContent.h"

namespace verdane::icons {
namespace {

using graph::kIconSize;
using graph::TerminalRow;

constexpr int kSize = 940;
constexpr int kUnitsPerInch = 2540;
// Integer division, so a remainder of 940 / kIconSize is dropped.
constexpr int kScale = kSize / kIconSize;  // logical units per unit of the palette's offsets
constexpr int kEdge = 17 * kScale;         // where the terminals on the sides sit

constexpr Colour kOutline{60, 60, 60};
constexpr Colour kWhite{255, 255, 255};
constexpr Colour kWater{190, 220, 250};
constexpr Colour kDeepWater{70, 130, 200};
constexpr Colour kSludge{150, 120, 80};
constexpr Colour kSand{225, 200, 140};
constexpr Colour kGrey{200, 200, 200};
constexpr Colour kGold{235, 195, 70};
constexpr Colour kSignal{200, 30, 30};

// Draws in coordinates centred on the icon, y down, as the palette measures its offsets.
class Canvas {
 public:
  // Pen and brush are state: every shape drawn afterwards uses them until they are changed again.
  void Pen(Colour colour, int width = 20) { pen_ = {colour, width}; }
  // Width 0 is what the metafile writers turn into a null pen; the colour is then ignored.
  void NoPen() { pen_ = {kWhite, 0}; }
  void Fill(Colour colour) { brush_ = {colour, false}; }
  // The hollow flag makes the writers emit a null brush, so shapes drawn after this are outlines
  // only.
  void NoFill() { brush_ = {kWhite, true}; }

  void Rectangle(int left, int top, int right, int bottom) {
    Add(Shape::kRectangle, {{left, top}, {right, bottom}});
  }
  void Ellipse(int left, int top, int right, int bottom) {
    Add(Shape::kEllipse, {{left, top}, {right, bottom}});
  }
  // A circle is an ellipse in the square box of side 2 radius around its centre.
  void Circle(int x, int y, int radius) { Ellipse(x - radius, y - radius, x + radius, y + radius); }
  void Polygon(std::vector<Point> points) { Add(Shape::kPolygon, std::move(points)); }
  void Polyline(std::vector<Point> points) { Add(Shape::kPolyline, std::move(points)); }
  // A pipe from a terminal on the edge towards the body.
  void Pipe(Point from, Point to) {
    // Pipe leaves this pen selected, so a caller that draws anything after a pipe must set its own
    // pen first.
    Pen(kDeepWater, 40);
    Polyline({from, to});
  }

  // Moves the primitives out, so the canvas is empty afterwards; the picture's size is always
  // kSize.
  Picture Take() { return {kSize, std::move(primitives_)}; }

 private:
  void Add(Shape shape, std::vector<Point> points) {
    // Shifts from centred coordinates to the metafile's 0 to 940 square, for example (0, 0) to
    // (470, 470).
    for (Point& p : points) p = {p.x + kSize / 2, p.y + kSize / 2};
    // Each primitive keeps a copy of the pen and brush current at this moment; later changes do
    // not reach it.
    primitives_.push_back({shape, pen_, brush_, std::move(points)});
  }

  // Before any call, shapes get a 20-wide outline pen and a solid white brush.
  icons::Pen pen_{kOutline, 20};
  Brush brush_{kWhite, false};
  std::vector<Primitive> primitives_;
};

// --- Shapes that several kinds share ---

void Box(Canvas& c, Colour fill) {
  c.Pen(kOutline);
  c.Fill(fill);
  c.Rectangle(-kEdge, -kEdge, kEdge, kEdge);
}

// An open basin with water and a few air bubbles.
void Basin(Canvas& c, bool aerated) {
  c.NoPen();
  // The water is filled without an outline, and the walls are drawn afterwards as an open line, so
  // the top stays open and the walls rise above the water to -260.
  c.Fill(kWater);
  c.Rectangle(-kEdge, -120, kEdge, 300);
  c.Pen(kOutline, 30);
  c.NoFill();
  c.Polyline({{-kEdge, -260}, {-kEdge, 300}, {kEdge, 300}, {kEdge, -260}});
  if (!aerated) return;
  c.Pen(kDeepWater);
  c.Fill(kWhite);
  // Six bubbles of radius 35, outlined in deep water.
  for (Point p : {Point{-200, 200}, {-120, 60}, {0, 220}, {90, 100}, {200, 210}, {160, -10}})
    c.Circle(p.x, p.y, 35);
}

// A settling tank seen from the side: a basin above a sludge cone.
void Clarifier(Canvas& c, bool centre_well) {
  c.Pen(kOutline, 30);
  c.Fill(kWater);
  // Five corners, with the bottom apex at the centre of the lower edge, where the sludge leaves.
  c.Polygon({{-kEdge, -200}, {kEdge, -200}, {kEdge, 100}, {0, kEdge}, {-kEdge, 100}});
  c.NoPen();
  c.Fill(kSludge);
  // The sludge cone's apex sits 30 above the tank's apex, inside its outline.
  c.Polygon({{-200, 160}, {200, 160}, {0, kEdge - 30}});
  if (!centre_well) return;
  c.Pen(kOutline);
  c.Fill(kWhite);
  c.Rectangle(-60, -240, 60, 40);
}

// A node where pipes meet.
void Junction(Canvas& c, std::initializer_list<Point> ends) {
  // The pipes are drawn first so the circle covers their inner ends; the pen is then reset because
  // Pipe changed it.
  for (Point end : ends) c.Pipe(end, {0, 0});
  c.Pen(kOutline);
  c.Fill(kWater);
  c.Circle(0, 0, 130);
}

// A valve symbol across a pipe running from left to right, at (x, y).
void Valve(Canvas& c, int x, int y, int half) {
  c.Pen(kOutline);
  c.Fill(kWhite);
  // Two triangles whose tips meet at (x, y) form the bow-tie valve symbol.
  c.Polygon({{x - half, y - half}, {x, y}, {x - half, y + half}});
  c.Polygon({{x + half, y - half}, {x, y}, {x + half, y + half}});
}

// A signal line, for the control inputs that a picture leads into its body.
void Signal(Canvas& c, std::vector<Point> points) {
  c.Pen(kSignal, 20);
  c.Polyline(std::move(points));
}

void Converter(Canvas& c, Colour upper_left, Colour lower_right) {
  c.NoPen();
  c.Fill(upper_left);
  // The two triangles split the rectangle along its diagonal from top right to bottom left; the
  // outline is drawn last with a hollow brush so it does not cover them.
  c.Polygon({{-kEdge, -240}, {kEdge, -240}, {-kEdge, 240}});
  c.Fill(lower_right);
  c.Polygon({{kEdge, -240}, {kEdge, 240}, {-kEdge, 240}});
  c.Pen(kOutline);
  c.NoFill();
  c.Rectangle(-kEdge, -240, kEdge, 240);
}

// Stacked dots, for filter media.
void Grain(Canvas& c, int top, int bottom, int step, int radius, Colour colour) {
  c.NoPen();
  c.Fill(colour);
  // Odd rows shift by half a step. y / step truncates toward zero, so with step 80, y = -120 gives
  // -1 % 2 = -1 and a shift of -40, while y = -40 and y = 40 both give 0.
  for (int y = top + step / 2; y < bottom; y += step)
    for (int x = -kEdge + step / 2 + (y / step % 2) * step / 2; x < kEdge - radius; x += step)
      c.Circle(x, y, radius);
}

// --- The pictures, by graph name ---

struct PictureRow {
  // Must equal the graph name of the palette row at the same index; IconFile checks this at run
  // time.
  const char* graph_name;
  std::function<void(Canvas&)> draw;
};

// Rows must follow the order of graph::kKinds, since IconFile looks them up by the same index.
const PictureRow kPictures[] = {
    {"DUMMY",
     [](Canvas& c) {
       Box(c, kGrey);
       // The two diagonals reuse the outline pen that Box set.
       c.Polyline({{-kEdge, -kEdge}, {kEdge, kEdge}});
       c.Polyline({{-kEdge, kEdge}, {kEdge, -kEdge}});
     }},
    {"INPUT",
     [](Canvas& c) {
       c.Pen(kOutline);
       c.Fill(kWater);
       // An arrow whose tip touches the right edge at its middle.
       c.Polygon({{-300, -200}, {120, -200}, {kEdge, 0}, {120, 200}, {-300, 200}});
     }},
    {"OUTPUT",
     [](Canvas& c) {
       c.Pen(kOutline);
       c.Fill(kWater);
       // The left side is notched inward to (-140, 0).
       c.Polygon({{-kEdge, -200}, {300, -200}, {300, 200}, {-kEdge, 200}, {-140, 0}});
     }},
    {"COUPLED",
     [](Canvas& c) {
       Box(c, kWhite);
       c.Fill(kWater);
       c.Rectangle(-250, -100, -60, 100);
       c.Rectangle(60, -100, 250, 100);
       // The connecting lines use Box's outline pen; a polyline is not filled.
       c.Polyline({{-kEdge, 0}, {-250, 0}});
       c.Polyline({{-60, 0}, {60, 0}});
       c.Polyline({{250, 0}, {kEdge, 0}});
     }},
    {"COUPLED_2",
     [](Canvas& c) {
       Box(c, kWhite);
       c.Fill(kWater);
       c.Rectangle(-250, -100, -60, 100);
       c.Rectangle(60, -260, 250, -140);
       c.Rectangle(60, -60, 250, 60);
       c.Polyline({{-kEdge, 0}, {-250, 0}});
       c.Polyline({{-60, 0}, {60, 0}});
       // The branch from the first box rises to the upper box, whose output leaves at y -200.
       c.Polyline({{-60, -50}, {0, -200}, {60, -200}});
       c.Polyline({{250, 0}, {kEdge, 0}});
       c.Polyline({{250, -200}, {kEdge, -200}});
     }},
    {"ACTIVATED_SLUDGE_UNIT", [](Canvas& c) { Basin(c, true); }},
    {"ANAEROBIC_DIGESTER",
     [](Canvas& c) {
       c.Pen(kOutline, 30);
       c.Fill(kSludge);
       c.Ellipse(-kEdge, -kEdge, kEdge, kEdge);
       c.Fill(kGrey);
       // The dome is drawn after the body, so it covers the body's top.
       c.Ellipse(-200, -kEdge, 200, -180);  // the gas dome
       c.Pen(kWhite);
       c.Fill(kWhite);
       // Bubbles have a white pen and a white fill, so they show as plain dots.
       for (Point p : {Point{-120, 40}, {60, 120}, {150, -20}, {-40, 200}}) c.Circle(p.x, p.y, 30);
     }},
    {"BUFFER_TANK",
     [](Canvas& c) {
       c.Pen(kOutline, 30);
       c.Fill(kWater);
       c.Rectangle(-kEdge, -260, kEdge, 300);
       c.Pen(kDeepWater);
       c.Polyline({{-300, -80},
                   {-200, -140},
                   {-100, -80},
                   {0, -140},
                   {100, -80},
                   {200, -140},
                   {300, -80}});
     }},
    {"PRIMARY_CLARIFIER", [](Canvas& c) { Clarifier(c, false); }},
    {"SECONDARY_CLARIFIER", [](Canvas& c) { Clarifier(c, true); }},
    {"SENSOR",
     [](Canvas& c) {
       // The pipe is drawn first, so the dial covers its middle.
       c.Pipe({-kEdge, 0}, {kEdge, 0});
       c.Pen(kOutline);
       c.Fill(kWhite);
       c.Circle(0, -120, 200);
       c.Pen(kSignal, 30);
       c.Polyline({{0, -120}, {110, -240}});
       c.Pen(kOutline);
       // The stem runs from the top of the dial, -120 - 200 = -320, to the top edge.
       c.Polyline({{0, -320}, {0, -kEdge}});
     }},
    {"CONTROLLER",
     [](Canvas& c) {
       Box(c, kWhite);
       c.Pen(kSignal, 30);
       c.Polyline({{-260, 200},
                   {-120, 200},
                   {-100, -200},
                   {-20, -90},
                   {60, -170},
                   {140, -130},
                   {260, -140}});
     }},
    {"TIMER",
     [](Canvas& c) {
       c.Pen(kOutline, 30);
       c.Fill(kWhite);
       c.Circle(0, 0, 300);
       // Four ticks from radius 260 inward to 8/10 of it, 208.
       for (Point p : {Point{0, -260}, {260, 0}, {0, 260}, {-260, 0}})
         c.Polyline({p, {p.x * 8 / 10, p.y * 8 / 10}});
       c.Pen(kSignal, 30);
       c.Polyline({{0, -210}, {0, 0}, {150, 90}});
     }},
    {"SBR",
     [](Canvas& c) {
       Basin(c, true);
       c.Pen(kOutline);
       c.Polyline({{120, -kEdge}, {120, -60}, {260, -60}});  // the decanter
       c.Pen(kDeepWater);
       // Dashes start at -300, -180, -60, 60 and 180, five in all, each 60 long.
       for (int x = -300; x < 300; x += 120) c.Polyline({{x, -200}, {x + 60, -200}});
     }},
    {"TRICKLING_FILTER",
     [](Canvas& c) {
       c.Pen(kOutline, 30);
       c.Fill(kWhite);
       c.Rectangle(-260, -260, 260, 300);
       Grain(c, -160, 300, 80, 28, kGrey);
       c.Pen(kDeepWater, 30);
       c.Polyline({{-230, -210}, {230, -210}});  // the distributor arm
       // The feed pipe runs from the top edge down to the distributor arm.
       c.Polyline({{0, -kEdge}, {0, -210}});
     }},
    {"TWO_COMBINER",
     [](Canvas& c) {
       Junction(c, {{-kEdge, 0}, {0, kEdge}, {kEdge, 0}});
     }},
    {"THREE_COMBINER",
     [](Canvas& c) {
       Junction(c, {{-kEdge, 0}, {0, -kEdge}, {0, kEdge}, {kEdge, 0}});
     }},
    {"TWO_SPLITTER",
     [](Canvas& c) {
       // The signal is drawn before the junction, so the circle covers its inner end.
       Signal(c, {{0, kEdge}, {0, 0}});
       Junction(c, {{-kEdge, 0}, {kEdge, 0}, {0, -kEdge}});
       // The valve sits on the right-hand pipe, 230 from the centre.
       Valve(c, 230, 0, 70);
     }},
    {"THREE_SPLITTER",
     [](Canvas& c) {
       Signal(c, {{-kEdge, -200}, {-80, -200}, {0, 0}});
       Junction(c, {{-kEdge, 0}, {kEdge, 0}, {0, -kEdge}, {0, kEdge}});
       Valve(c, 230, 0, 70);
     }},
    {"WASTE",
     [](Canvas& c) {
       c.Pipe({-kEdge, 0}, {-200, 0});
       c.Pen(kOutline, 30);
       c.Fill(kGrey);
       c.Polygon({{-200, -140}, {200, -140}, {160, 300}, {-160, 300}});
       c.Rectangle(-240, -220, 240, -140);
       // The ribs narrow toward the bottom: x * 8 / 10 gives -72, 0 and 72.
       for (int x : {-90, 0, 90}) c.Polyline({{x, -60}, {x * 8 / 10, 220}});
     }},
    {"LOOP_BREAKER",
     [](Canvas& c) {
       c.Pipe({-kEdge, 0}, {-110, 0});
       c.Pipe({110, 0}, {kEdge, 0});
       c.Pen(kOutline);
       c.Fill(kOutline);
       // The pipes stop at the two bars, leaving the gap between them open.
       c.Rectangle(-110, -200, -60, 200);
       c.Rectangle(60, -200, 110, 200);
       c.Pen(kSignal, 30);
       c.Polyline({{-200, -260}, {0, -320}, {200, -260}});
       // The arrow's head, at the right end of the arc.
       c.Polyline({{140, -300}, {200, -260}, {150, -200}});
     }},
    {"CF_CONVERTOR", [](Canvas& c) { Converter(c, kWater, kDeepWater); }},
    {"FC_CONVERTOR", [](Canvas& c) { Converter(c, kDeepWater, kWater); }},
    {"GENERATOR",
     [](Canvas& c) {
       c.Pen(kOutline, 30);
       c.Fill(kWhite);
       c.Circle(0, 0, 280);
       c.Pen(kDeepWater, 30);
       c.Polyline({{-200, 0},
                   {-150, -110},
                   {-100, -140},
                   {-50, -110},
                   {0, 0},
                   {50, 110},
                   {100, 140},
                   {150, 110},
                   {200, 0}});
     }},
    {"TRANSFORMER",
     [](Canvas& c) {
       c.Pen(kOutline, 30);
       c.NoFill();
       // Two hollow circles overlapping by 160.
       c.Circle(-120, 0, 200);
       c.Circle(120, 0, 200);
     }},
    {"DISTURBANCE",
     [](Canvas& c) {
       Box(c, kWhite);
       c.Pen(kSignal, 30);
       c.Polyline({{-280, 150},
                   {-160, 150},
                   {-160, -150},
                   {-40, -150},
                   {-40, 150},
                   {80, 150},
                   {80, -150},
                   {200, -150},
                   {200, 150},
                   {280, 150}});
     }},
    {"RIVER",
     [](Canvas& c) {
       c.NoPen();
       c.Fill(kWater);
       c.Rectangle(-kEdge, -260, kEdge, 260);
       c.Pen(kDeepWater, 30);
       // Three wavy lines at y -150, 0 and 150.
       for (int y : {-150, 0, 150})
         c.Polyline({{-300, y},
                     {-200, y - 50},
                     {-100, y},
                     {0, y + 50},
                     {100, y},
                     {200, y - 50},
                     {300, y}});
     }},
    {"COST",
     [](Canvas& c) {
       c.Pen(kOutline, 30);
       c.Fill(kGold);
       c.Circle(0, 0, 290);
       c.NoFill();
       c.Circle(0, 0, 220);
       c.Polyline({{-100, -120}, {100, -120}});
       c.Polyline({{-100, 0}, {100, 0}});
       c.Polyline({{-100, 120}, {100, 120}});
     }},
    {"PROCESS_CALCULATOR",
     [](Canvas& c) {
       c.Pen(kOutline, 30);
       c.Fill(kGrey);
       c.Rectangle(-260, -300, 260, 300);
       c.Fill(kWater);
       c.Rectangle(-200, -240, 200, -100);
       c.Pen(kOutline);
       c.Fill(kWhite);
       for (int y : {-40, 80, 200})
         for (int x : {-160, 0, 160}) c.Rectangle(x - 50, y - 40, x + 50, y + 40);
     }},
    {"SAND_FILTER",
     [](Canvas& c) {
       c.NoPen();
       c.Fill(kWater);
       c.Rectangle(-kEdge, -280, kEdge, -60);
       c.Fill(kSand);
       c.Rectangle(-kEdge, -60, kEdge, 300);
       // Finer dots in the upper sand, coarser grey grain below it.
       Grain(c, -60, 120, 60, 14, kSludge);
       Grain(c, 120, 300, 90, 34, kGrey);
       c.Pen(kOutline, 30);
       c.NoFill();
       // The frame is drawn last with a hollow brush, so it covers neither the water nor the sand.
       c.Rectangle(-kEdge, -280, kEdge, 300);
     }},
    {"CFID",
     [](Canvas& c) {
       Clarifier(c, true);
       // The signal runs from the top edge to the top of the centre well at -240.
       Signal(c, {{0, -kEdge}, {0, -240}});
     }},
    {"CFCD",
     [](Canvas& c) {
       Clarifier(c, false);
       c.Pen(kOutline);
       // A baffle inside the tank, with the signal entering at the tank's top, -200.
       c.Polyline({{-60, -200}, {-60, 140}});
       Signal(c, {{0, -kEdge}, {0, -200}});
     }},
};
// Checks only the count; a mismatch in order is caught by IconFile.
static_assert(std::size(kPictures) == graph::kNoKinds);

// Terminals sit on the icon at the palette's offsets, as small squares.
void MarkTerminals(Canvas& c, int kind) {
  // Each terminal is a square of 70 units.
  constexpr int kHalf = 35;
  for (const TerminalRow& t : graph::TerminalsOf(kind)) {
    const std::string_view type = t.type;
    const Colour colour = type == "biological"     ? kDeepWater
                          : type == "control_data" ? kSignal
                          : type == "data"         ? Colour{0, 150, 60}
                                                   : kOutline;
    c.Pen(colour, 20);
    // Only "output" is filled; every other causality is drawn hollow.
    if (std::string_view(t.causality) == "output")
      c.Fill(colour);
    else
      c.Fill(kWhite);
    // The palette's offsets are scaled to logical units here and are centred like the canvas, so
    // Add shifts them like any other shape.
    const int x = t.pos_x * kScale, y = t.pos_y * kScale;
    c.Rectangle(x - kHalf, y - kHalf, x + kHalf, y + kHalf);
  }
}

}  // namespace

Bytes IconFile(int kind) {
  // kind is not range-checked; callers pass 0 to kNoKinds - 1.
  const graph::KindRow& row = graph::kKinds[kind];
  // Throws std::logic_error when the tables' orders have drifted apart, instead of drawing another
  // kind's picture.
  if (std::string_view(kPictures[kind].graph_name) != row.graph_name)
    throw std::logic_error(std::string("no picture for ") + row.graph_name);
  Canvas canvas;
  kPictures[kind].draw(canvas);
  // Terminals are drawn after the picture, so they stay on top.
  MarkTerminals(canvas, kind);
  const Picture picture = canvas.Take();
  // The file name decides the format: ".emf" gives an enhanced metafile, any other name a
  // placeable one.
  return std::string_view(row.file_name).ends_with(".emf")
             ? EnhancedMetafile(picture)
             : PlaceableMetafile(picture, kUnitsPerInch);
}

}  // namespace verdane::icons

// Writes simple vector pictures as Windows metafiles: placeable metafiles and enhanced
// metafiles, with solid pens and brushes, rectangles, ellipses, polygons and polylines.
#pragma once

#include <cstdint>
#include <vector>

namespace verdane::icons {

struct Colour {
  std::uint8_t red, green, blue;
  bool operator==(const Colour&) const = default;
};

struct Point {
  int x, y;
};

struct Pen {
  Colour colour;
  int width;  // 0: no outline
  bool operator==(const Pen&) const = default;
};

struct Brush {
  Colour colour;
  bool hollow;  // true: no fill
  bool operator==(const Brush&) const = default;
};

enum class Shape { kRectangle, kEllipse, kPolygon, kPolyline };

struct Primitive {
  Shape shape;
  Pen pen;
  Brush brush;
  std::vector<Point> points;  // rectangle and ellipse: two opposite corners
};

// A picture on a square of `size` logical units, origin at the top left, y down.
struct Picture {
  int size;
  std::vector<Primitive> primitives;
};

using Bytes = std::vector<std::uint8_t>;

// A Windows metafile with the placeable header: the picture's square as its bounding box
// at `units_per_inch` logical units per inch.
Bytes PlaceableMetafile(const Picture& picture, int units_per_inch);

// An enhanced metafile whose logical unit is 0.01 mm on its reference device, so that
// its frame is the picture's square at 2540 units per inch.
Bytes EnhancedMetafile(const Picture& picture);

}  // namespace verdane::icons

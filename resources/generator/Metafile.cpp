#include "Metafile.h"

#include <algorithm>
#include <stdexcept>

namespace verdane::icons {
namespace {

// Little-endian output into a byte vector.
class Writer {
 public:
  void U16(unsigned value) {
    bytes_.push_back(static_cast<std::uint8_t>(value));
    bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
  }
  void U32(std::uint32_t value) {
    U16(value & 0xFFFF);
    U16(value >> 16);
  }
  void I16(int value) {
    if (value < -32768 || value > 32767) throw std::out_of_range("coordinate beyond 16 bits");
    U16(static_cast<unsigned>(value) & 0xFFFF);
  }
  void I32(int value) { U32(static_cast<std::uint32_t>(value)); }
  void Append(const Bytes& bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
  const Bytes& Get() const { return bytes_; }
  Bytes Take() { return std::move(bytes_); }

 private:
  Bytes bytes_;
};

std::uint32_t ColorRef(Colour c) { return c.red | (c.green << 8) | (c.blue << 16); }

struct Box {
  int left, top, right, bottom;
};

Box BoundsOf(const std::vector<Point>& points) {
  Box box{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const Point& p : points) {
    box.left = std::min(box.left, p.x);
    box.top = std::min(box.top, p.y);
    box.right = std::max(box.right, p.x);
    box.bottom = std::max(box.bottom, p.y);
  }
  return box;
}

constexpr unsigned kPsSolid = 0, kPsNull = 5;
constexpr unsigned kBsSolid = 0, kBsNull = 1;
constexpr unsigned kTransparent = 1;

// The records of one metafile format.
class Records {
 public:
  virtual ~Records() = default;
  virtual void CreatePen(int slot, const Pen& pen) = 0;
  virtual void CreateBrush(int slot, const Brush& brush) = 0;
  virtual void Select(int slot) = 0;
  virtual void Remove(int slot) = 0;
  virtual void Draw(const Primitive& primitive) = 0;
};

// Plays a picture into records. Pens and brushes live in an object table: a new one takes
// the lowest free slot and is selected before the one it replaces is deleted, so that no
// selected object is ever deleted. Returns the size the object table needs.
int Play(const Picture& picture, Records& records, int first_slot) {
  std::vector<bool> used(first_slot, true);
  auto replace = [&](int& current, auto create) {
    const int slot = static_cast<int>(std::find(used.begin(), used.end(), false) - used.begin());
    if (slot == static_cast<int>(used.size())) used.push_back(false);
    used[slot] = true;
    create(slot);
    records.Select(slot);
    if (current >= 0) {
      records.Remove(current);
      used[current] = false;
    }
    current = slot;
  };
  int pen = -1, brush = -1;
  const Primitive* previous = nullptr;
  for (const Primitive& primitive : picture.primitives) {
    if (previous == nullptr || previous->pen != primitive.pen)
      replace(pen, [&](int slot) { records.CreatePen(slot, primitive.pen); });
    if (previous == nullptr || previous->brush != primitive.brush)
      replace(brush, [&](int slot) { records.CreateBrush(slot, primitive.brush); });
    records.Draw(primitive);
    previous = &primitive;
  }
  return static_cast<int>(used.size());
}

// Windows metafile records; sizes count 16-bit words, a record's 3-word head included.
class WmfRecords final : public Records {
 public:
  void Begin(unsigned function, std::uint32_t words) {
    out.U32(words);
    out.U16(function);
    largest = std::max(largest, words);
  }
  void CreatePen(int, const Pen& pen) override {
    Begin(0x02FA, 8);  // META_CREATEPENINDIRECT
    out.U16(pen.width > 0 ? kPsSolid : kPsNull);
    out.I16(pen.width);
    out.I16(0);
    out.U32(ColorRef(pen.colour));
  }
  void CreateBrush(int, const Brush& brush) override {
    Begin(0x02FC, 7);  // META_CREATEBRUSHINDIRECT
    out.U16(brush.hollow ? kBsNull : kBsSolid);
    out.U32(ColorRef(brush.colour));
    out.U16(0);
  }
  void Select(int slot) override {
    Begin(0x012D, 4);  // META_SELECTOBJECT
    out.U16(static_cast<unsigned>(slot));
  }
  void Remove(int slot) override {
    Begin(0x01F0, 4);  // META_DELETEOBJECT
    out.U16(static_cast<unsigned>(slot));
  }
  void Draw(const Primitive& primitive) override {
    const std::vector<Point>& p = primitive.points;
    switch (primitive.shape) {
      case Shape::kRectangle:
      case Shape::kEllipse:
        // META_RECTANGLE, META_ELLIPSE: bottom, right, top, left.
        Begin(primitive.shape == Shape::kRectangle ? 0x041B : 0x0418, 7);
        for (int value : {p[1].y, p[1].x, p[0].y, p[0].x}) out.I16(value);
        break;
      case Shape::kPolygon:
      case Shape::kPolyline:
        Begin(primitive.shape == Shape::kPolygon ? 0x0324 : 0x0325,  // META_POLYGON, META_POLYLINE
              static_cast<std::uint32_t>(4 + 2 * p.size()));
        out.U16(static_cast<unsigned>(p.size()));
        for (const Point& point : p) {
          out.I16(point.x);
          out.I16(point.y);
        }
        break;
    }
  }

  Writer out;
  std::uint32_t largest = 0;
};

// Enhanced metafile records; sizes count bytes, a record's 8-byte head included.
class EmfRecords final : public Records {
 public:
  void Begin(std::uint32_t type, std::uint32_t bytes) {
    out.U32(type);
    out.U32(bytes);
    ++count;
  }
  void CreatePen(int slot, const Pen& pen) override {
    Begin(38, 28);  // EMR_CREATEPEN
    out.U32(static_cast<std::uint32_t>(slot));
    out.U32(pen.width > 0 ? kPsSolid : kPsNull);
    out.I32(pen.width);
    out.I32(0);
    out.U32(ColorRef(pen.colour));
  }
  void CreateBrush(int slot, const Brush& brush) override {
    Begin(39, 24);  // EMR_CREATEBRUSHINDIRECT
    out.U32(static_cast<std::uint32_t>(slot));
    out.U32(brush.hollow ? kBsNull : kBsSolid);
    out.U32(ColorRef(brush.colour));
    out.U32(0);
  }
  void Select(int slot) override {
    Begin(37, 12);  // EMR_SELECTOBJECT
    out.U32(static_cast<std::uint32_t>(slot));
  }
  void Remove(int slot) override {
    Begin(40, 12);  // EMR_DELETEOBJECT
    out.U32(static_cast<std::uint32_t>(slot));
  }
  void Draw(const Primitive& primitive) override {
    const std::vector<Point>& p = primitive.points;
    const Box box = BoundsOf(p);
    bounds = {std::min(bounds.left, box.left), std::min(bounds.top, box.top),
              std::max(bounds.right, box.right), std::max(bounds.bottom, box.bottom)};
    switch (primitive.shape) {
      case Shape::kRectangle:
      case Shape::kEllipse:
        Begin(primitive.shape == Shape::kRectangle ? 43 : 42, 24);  // EMR_RECTANGLE, EMR_ELLIPSE
        Rect(out, {p[0].x, p[0].y, p[1].x, p[1].y});
        break;
      case Shape::kPolygon:
      case Shape::kPolyline:
        Begin(primitive.shape == Shape::kPolygon ? 86 : 87,  // EMR_POLYGON16, EMR_POLYLINE16
              static_cast<std::uint32_t>(28 + 4 * p.size()));
        Rect(out, box);
        out.U32(static_cast<std::uint32_t>(p.size()));
        for (const Point& point : p) {
          out.I16(point.x);
          out.I16(point.y);
        }
        break;
    }
  }
  static void Rect(Writer& writer, const Box& box) {
    for (int value : {box.left, box.top, box.right, box.bottom}) writer.I32(value);
  }

  Writer out;
  std::uint32_t count = 0;
  Box bounds{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
};

}  // namespace

Bytes PlaceableMetafile(const Picture& picture, int units_per_inch) {
  WmfRecords records;
  records.Begin(0x020B, 5);  // META_SETWINDOWORG: y, x
  records.out.I16(0);
  records.out.I16(0);
  records.Begin(0x020C, 5);  // META_SETWINDOWEXT: y, x
  records.out.I16(picture.size);
  records.out.I16(picture.size);
  records.Begin(0x0102, 4);  // META_SETBKMODE
  records.out.U16(kTransparent);
  const int no_objects = Play(picture, records, 0);
  records.Begin(0x0000, 3);  // META_EOF

  // Placeable header: key, handle, bounding box, units per inch, reserved, and the
  // checksum, the XOR of the ten words before it.
  Writer file;
  file.U32(0x9AC6CDD7);
  file.U16(0);
  for (int value : {0, 0, picture.size, picture.size}) file.I16(value);
  file.U16(static_cast<unsigned>(units_per_inch));
  file.U32(0);
  unsigned checksum = 0;
  for (std::size_t i = 0; i < 20; i += 2) checksum ^= file.Get()[i] | (file.Get()[i + 1] << 8);
  file.U16(checksum);
  // Metafile header: in memory, 9 words long, version 3.0, the size in words, the size of
  // the object table, the largest record, no parameters.
  const Bytes body = records.out.Take();
  file.U16(1);
  file.U16(9);
  file.U16(0x0300);
  file.U32(static_cast<std::uint32_t>(9 + body.size() / 2));
  file.U16(static_cast<unsigned>(no_objects));
  file.U32(records.largest);
  file.U16(0);
  file.Append(body);
  return file.Take();
}

Bytes EnhancedMetafile(const Picture& picture) {
  // The reference device: an A4 page at 0.01 mm per pixel, so that logical units, device
  // units and the frame's units are one.
  constexpr int kMillimetresX = 210, kMillimetresY = 297, kPixelsPerMillimetre = 100;
  constexpr std::uint32_t kHeaderSize = 108;  // with the pixel-format and micrometre fields

  EmfRecords records;
  records.count = 1;      // the header
  records.Begin(18, 12);  // EMR_SETBKMODE
  records.out.U32(kTransparent);
  const int no_handles = Play(picture, records, 1);  // handle 0 is the metafile itself
  records.Begin(14, 20);  // EMR_EOF: no palette entries, their offset, this record's size
  records.out.U32(0);
  records.out.U32(16);
  records.out.U32(20);

  const Bytes body = records.out.Take();
  Writer file;
  file.U32(1);  // EMR_HEADER
  file.U32(kHeaderSize);
  EmfRecords::Rect(file, records.bounds);                              // device units, inclusive
  EmfRecords::Rect(file, {0, 0, picture.size - 1, picture.size - 1});  // 0.01 mm, inclusive
  file.U32(0x464D4520);                                                // " EMF"
  file.U32(0x00010000);
  file.U32(static_cast<std::uint32_t>(kHeaderSize + body.size()));
  file.U32(records.count);
  file.U16(static_cast<unsigned>(no_handles));
  file.U16(0);
  file.U32(0);  // no description
  file.U32(0);
  file.U32(0);  // no palette
  file.I32(kMillimetresX * kPixelsPerMillimetre);
  file.I32(kMillimetresY * kPixelsPerMillimetre);
  file.I32(kMillimetresX);
  file.I32(kMillimetresY);
  file.U32(0);  // no pixel format
  file.U32(0);
  file.U32(0);  // no OpenGL records
  file.I32(kMillimetresX * 1000);
  file.I32(kMillimetresY * 1000);
  file.Append(body);
  return file.Take();
}

}  // namespace verdane::icons

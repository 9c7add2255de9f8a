// The stand-in host's drawing: the SVG document of its drawing command, the transform that
// places terminals, the geometry that transform gives the plant's drawing, and the
// drawing's life through the plug-in's exports.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/Drawing.h"
#include "host/Plugin.h"

namespace verdane::testing {
namespace {

using namespace verdane::host;

// The document, parsed by libxml2; null when it is not well-formed XML.
struct FreeDocument {
  void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using Document = std::unique_ptr<xmlDoc, FreeDocument>;

Document Parse(const std::string& text) {
  return Document(xmlReadMemory(text.data(), static_cast<int>(text.size()), "drawing.svg", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

std::string Attribute(const xmlNode* element, const char* key) {
  xmlChar* value = xmlGetProp(element, reinterpret_cast<const xmlChar*>(key));
  const std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return text;
}

// The character data directly inside an element, concatenated.
std::string Text(const xmlNode* element) {
  std::string text;
  for (const xmlNode* child = element->children; child != nullptr; child = child->next)
    if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
      text += reinterpret_cast<const char*>(child->content);
  return text;
}

void Walk(const xmlNode* element, const std::function<void(const xmlNode*)>& visit) {
  visit(element);
  for (const xmlNode* child = element->children; child != nullptr; child = child->next)
    if (child->type == XML_ELEMENT_NODE) Walk(child, visit);
}

// The exit status of the host program run with `arguments`.
int RunHost(const std::string& arguments) {
  const int status =
      std::system((std::string(VERDANE_HOST_FILE) + " " + arguments + " 2>/dev/null").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DrawingCommandTest, WritesTheWholePlantAsWellFormedSvg) {
  const std::string path = ::testing::TempDir() + "verdane-drawing-test.svg";
  std::remove(path.c_str());
  ASSERT_EQ(RunHost("drawing --svg " + path + " " + VERDANE_PLUGIN_FILE), 0);
  std::ifstream file(path);
  std::stringstream content;
  content << file.rdbuf();
  const Document document = Parse(content.str());
  ASSERT_NE(document, nullptr) << "not well-formed XML";
  const xmlNode* svg = xmlDocGetRootElement(document.get());
  ASSERT_NE(svg, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(svg->name), "svg");
  ASSERT_NE(svg->ns, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(svg->ns->href), "http://www.w3.org/2000/svg");

  std::set<std::string> nodes, labels;
  int flux = 0, signal = 0;
  Walk(svg, [&](const xmlNode* element) {
    const std::string type = Attribute(element, "class");
    if (type == "node") nodes.insert(Attribute(element, "id"));
    if (type == "label") labels.insert("node-" + Text(element));
    if (std::string_view(reinterpret_cast<const char*>(element->name)) != "polyline") return;
    flux += type == "connection flux";
    signal += type == "connection signal";
  });
  EXPECT_EQ(nodes.size(), 32u);
  EXPECT_EQ(labels, nodes);  // every node labelled with its name
  EXPECT_EQ(flux + signal, 45);
  EXPECT_EQ(flux, 21);  // one per flux coupling of the plant
  std::remove(path.c_str());
}

TEST(DrawingCommandTest, RefusesWhatItCannotDo) {
  const std::string plugin = VERDANE_PLUGIN_FILE;
  const struct {
    std::string arguments;
    int status;
  } cases[] = {
      {"drawing", 2},
      {"drawing --svg", 2},
      {"drawing --png out.png " + plugin, 2},
      {"drawing --svg out.svg " + plugin + " extra", 2},
      {"drawing --svg /nonexistent/out.svg " + plugin, 1},
      {"drawing --svg out.svg /nonexistent/Verdane.pqx", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(RunHost(c.arguments), c.status) << c.arguments;
}

TEST(OrientTest, MirrorsThenTurnsCounterClockwise) {
  const struct {
    bool flipped;
    int rotation;
    Point expected;
  } cases[] = {
      // The ASU's "out_2" at (17, -10): right of the centre, above it.
      {false, 0, {17, -10}},    {false, 90, {-10, -17}}, {false, 180, {-17, 10}},
      {false, 270, {10, 17}},   {true, 0, {-17, -10}},   {true, 90, {-10, 17}},
      {true, 180, {17, 10}},    {true, 270, {10, -17}},  {false, -90, {10, 17}},
      {false, 450, {-10, -17}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Orient({17, -10}, c.flipped, c.rotation), c.expected)
        << "flipped " << c.flipped << ", rotation " << c.rotation;
  EXPECT_THROW(Orient({17, -10}, false, 45), std::runtime_error);
}

class PlantPictureTest : public ::testing::Test {
 protected:
  PlantPictureTest() { plugin.Create(); }
  ~PlantPictureTest() override { plugin.Delete(); }

  Plugin plugin{VERDANE_PLUGIN_FILE};
};

double Distance(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  const double t =
      length2 == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0);
  return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

// The bend points of the flux lines lie on a grid of ten, the terminals off it: every piece
// of a flux line runs along an axis to within one unit. Signal lines from the controllers
// run obliquely, and the drawing keeps them so.
TEST_F(PlantPictureTest, FluxLinesRunAlongTheAxes) {
  const Picture picture = LayPublishedDrawing(plugin);
  for (const Route& route : picture.routes) {
    if (route.line != Line::kFlux) continue;
    for (std::size_t i = 1; i < route.points.size(); ++i) {
      const Point a = route.points[i - 1], b = route.points[i];
      EXPECT_LE(std::min(std::abs(a.x - b.x), std::abs(a.y - b.y)), 1)
          << route.from << " to " << route.to << ", piece " << i;
    }
  }
}

// Terminals stand 17 to 20 units from their node's centre. A terminal mirrored or turned
// the wrong way sends its line through the middle of its node, while every line of the
// drawing keeps clear of every node's middle (the closest passes 15 units off).
TEST_F(PlantPictureTest, NoLineCrossesTheMiddleOfANode) {
  const Picture picture = LayPublishedDrawing(plugin);
  ASSERT_EQ(picture.nodes.size(), 32u);
  ASSERT_EQ(picture.routes.size(), 45u);
  for (const Route& route : picture.routes)
    for (std::size_t i = 1; i < route.points.size(); ++i)
      for (const PlacedNode& node : picture.nodes)
        EXPECT_GE(Distance(node.centre, route.points[i - 1], route.points[i]), 12)
            << route.from << " to " << route.to << ", piece " << i << ", node " << node.name;
}

std::string Svg(const Picture& picture) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  WriteSvg(picture, out);
  std::fclose(out);
  std::string svg(buffer, size);
  std::free(buffer);
  return svg;
}

// Deleting the model tree keeps the drawing; the next create deletes it (once: the
// sanitizers watch) and publishes an equal one; the host frees the last one itself.
TEST_F(PlantPictureTest, DrawingOutlivesTheTreeUntilTheNextCreate) {
  const void* first = plugin.Drawing();
  ASSERT_NE(first, nullptr);
  const std::string drawn = Svg(LayPublishedDrawing(plugin));

  plugin.Delete();
  EXPECT_EQ(plugin.Root(), nullptr);
  ASSERT_EQ(plugin.Drawing(), first);
  EXPECT_EQ(Svg(LayPublishedDrawing(plugin)), drawn);  // every record still readable

  plugin.Create();
  ASSERT_NE(plugin.Drawing(), nullptr);
  EXPECT_EQ(Svg(LayPublishedDrawing(plugin)), drawn);

  // A host may free the drawing itself through slot 0 and clear the word.
  static_cast<verdane::graph::GraphBase*>(plugin.Drawing())->Delete(3);
  *static_cast<void**>(plugin.Resolve("_GraphRootModel")) = nullptr;
  EXPECT_EQ(plugin.Drawing(), nullptr);
  EXPECT_THROW(LayPublishedDrawing(plugin), std::runtime_error);
  plugin.Create();  // after the host has freed it, a create builds the next one alone
  ASSERT_NE(plugin.Drawing(), nullptr);
  EXPECT_EQ(Svg(LayPublishedDrawing(plugin)), drawn);
}

}  // namespace
}  // namespace verdane::testing

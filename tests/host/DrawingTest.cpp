// The stand-in host's drawing: the SVG document of its drawing command, the transform that
// places terminals, the geometry that transform gives the plant's drawing, and the
// drawing's life through the plug-in's exports.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/Drawing.h"
#include "host/Plugin.h"

namespace verdane::testing {
namespace {

using namespace verdane::host;

struct Element {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::string text;  // the character data directly inside, concatenated
  std::vector<Element> children;

  std::string Attribute(const std::string& key) const {
    const auto found = attributes.find(key);
    return found != attributes.end() ? found->second : "";
  }
};

// Reads a whole XML document and fails, with the offset, at the first thing that keeps it
// from being well-formed: nesting, names, quoting, duplicate attributes, '<' or a stray
// '&' in text or attribute values, anything after the root element.
class XmlReader {
 public:
  explicit XmlReader(std::string text) : text_(std::move(text)) {}

  Element Document() {
    SkipMisc();
    Element root = ReadElement();
    SkipMisc();
    if (at_ != text_.size()) Fail("content after the root element");
    return root;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error(what + " at offset " + std::to_string(at_));
  }
  bool Starts(std::string_view prefix) const {
    return text_.compare(at_, prefix.size(), prefix) == 0;
  }
  void Expect(std::string_view prefix) {
    if (!Starts(prefix)) Fail("expected \"" + std::string(prefix) + "\"");
    at_ += prefix.size();
  }
  void SkipSpace() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  void SkipPast(std::string_view end) {
    const std::size_t found = text_.find(end, at_);
    if (found == std::string::npos) Fail("no \"" + std::string(end) + "\"");
    at_ = found + end.size();
  }
  // White space, the declaration and comments.
  void SkipMisc() {
    for (SkipSpace(); Starts("<?") || Starts("<!--"); SkipSpace())
      SkipPast(Starts("<?") ? "?>" : "-->");
  }
  std::string Name() {
    const std::size_t start = at_;
    auto name_char = [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ':' ||
             c == '.';
    };
    while (at_ < text_.size() && name_char(text_[at_])) ++at_;
    if (at_ == start || std::isdigit(static_cast<unsigned char>(text_[start])) ||
        text_[start] == '-' || text_[start] == '.')
      Fail("expected a name");
    return text_.substr(start, at_ - start);
  }
  void CheckCharacters(std::string_view text) const {
    static const std::set<std::string_view> kEntities = {"amp", "lt", "gt", "quot", "apos"};
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '<') Fail("'<' in a value");
      if (text[i] != '&') continue;
      const std::size_t semicolon = text.find(';', i);
      const std::string_view reference =
          semicolon == std::string_view::npos ? "" : text.substr(i + 1, semicolon - i - 1);
      if (!kEntities.contains(reference) && !(reference.size() > 1 && reference[0] == '#'))
        Fail("a stray '&'");
    }
  }
  Element ReadElement() {
    Expect("<");
    Element element;
    element.name = Name();
    for (;;) {
      const std::size_t before = at_;
      SkipSpace();
      if (Starts("/>")) {
        at_ += 2;
        return element;
      }
      if (Starts(">")) {
        ++at_;
        break;
      }
      if (at_ == before) Fail("no white space before an attribute");
      const std::string key = Name();
      SkipSpace();
      Expect("=");
      SkipSpace();
      const char quote = at_ < text_.size() ? text_[at_] : '\0';
      if (quote != '"' && quote != '\'') Fail("an unquoted attribute value");
      const std::size_t end = text_.find(quote, ++at_);
      if (end == std::string::npos) Fail("an unterminated attribute value");
      const std::string value = text_.substr(at_, end - at_);
      CheckCharacters(value);
      at_ = end + 1;
      if (!element.attributes.emplace(key, value).second) Fail("attribute " + key + " twice");
    }
    for (;;) {
      const std::size_t open = text_.find('<', at_);
      if (open == std::string::npos) Fail("element " + element.name + " not closed");
      CheckCharacters(std::string_view(text_).substr(at_, open - at_));
      element.text += text_.substr(at_, open - at_);
      at_ = open;
      if (Starts("</")) {
        at_ += 2;
        if (Name() != element.name) Fail("element " + element.name + " closed by another");
        SkipSpace();
        Expect(">");
        return element;
      }
      if (Starts("<!--") || Starts("<?"))
        SkipPast(Starts("<?") ? "?>" : "-->");
      else
        element.children.push_back(ReadElement());
    }
  }

  std::string text_;
  std::size_t at_ = 0;
};

TEST(XmlReaderTest, RejectsWhatIsNotWellFormed) {
  EXPECT_NO_THROW(XmlReader("<?xml version=\"1.0\"?>\n<a b='1' c=\"&amp;&#38;\"><b/>x &lt; y</a>\n")
                      .Document());
  for (const char* faulty : {"<a><b></a></b>", "<a b=1/>", "<a b='1' b='2'/>", "<a>x & y</a>",
                             "<a b='<'/>", "<a/><b/>", "<a>", "<a b='1'c='2'/>"})
    EXPECT_THROW(XmlReader(faulty).Document(), std::runtime_error) << faulty;
}

void Walk(const Element& element, const std::function<void(const Element&)>& visit) {
  visit(element);
  for (const Element& child : element.children) Walk(child, visit);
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
  Element svg;
  ASSERT_NO_THROW(svg = XmlReader(content.str()).Document());
  EXPECT_EQ(svg.name, "svg");
  EXPECT_EQ(svg.Attribute("xmlns"), "http://www.w3.org/2000/svg");

  std::set<std::string> nodes, labels;
  int flux = 0, signal = 0;
  Walk(svg, [&](const Element& element) {
    const std::string type = element.Attribute("class");
    if (type == "node") nodes.insert(element.Attribute("id"));
    if (type == "label") labels.insert("node-" + element.text);
    if (element.name != "polyline") return;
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

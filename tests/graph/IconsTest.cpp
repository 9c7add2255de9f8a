// The palette's icons: every kind's file as real metafile readers see it (libwmf for the
// placeable metafiles, libemf for the Dummy kind's enhanced metafile), its header checked
// field by field; the files are what the icon pictures draw; and the plug-in carries them
// as its table of "METAFILE" resources.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "Icons.h"
#include "graph/PaletteContent.h"
#include "resources/IconResources.h"

namespace verdane::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Read(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), {});
}

unsigned U16(const Bytes& b, std::size_t at) { return b.at(at) | (b.at(at + 1) << 8); }
std::uint32_t U32(const Bytes& b, std::size_t at) { return U16(b, at) | (U16(b, at + 2) << 16); }
int I16(const Bytes& b, std::size_t at) { return static_cast<std::int16_t>(U16(b, at)); }
int I32(const Bytes& b, std::size_t at) { return static_cast<std::int32_t>(U32(b, at)); }

std::string IconPath(const char* file_name) {
  return std::string(VERDANE_ICON_DIR) + "/" + file_name;
}

// Runs a command; its standard output and exit status.
std::pair<std::string, int> RunCommand(const std::string& command) {
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {"", -1};
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  return {output, pclose(pipe)};
}

class ScratchFolder {
 public:
  ScratchFolder() {
    char pattern[] = "/tmp/verdane-icons-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~ScratchFolder() { std::system(("rm -rf " + path).c_str()); }
  std::string path;
};

// A placeable metafile on the 940-unit square at 2540 units per inch, its records walked
// from the header to the end-of-file record that ends it.
void CheckPlaceableHeader(const Bytes& file) {
  ASSERT_GE(file.size(), 22u + 18u + 6u);
  EXPECT_EQ(U32(file, 0), 0x9AC6CDD7u);  // key
  EXPECT_EQ(U16(file, 4), 0u);           // handle
  EXPECT_EQ(I16(file, 6), 0);            // bounding box: left, top, right, bottom
  EXPECT_EQ(I16(file, 8), 0);
  EXPECT_EQ(I16(file, 10), 940);
  EXPECT_EQ(I16(file, 12), 940);
  EXPECT_EQ(U16(file, 14), 2540u);  // units per inch
  EXPECT_EQ(U32(file, 16), 0u);     // reserved
  unsigned checksum = 0;
  for (std::size_t at = 0; at < 20; at += 2) checksum ^= U16(file, at);
  EXPECT_EQ(U16(file, 20), checksum);

  EXPECT_EQ(U16(file, 22), 1u);       // in memory
  EXPECT_EQ(U16(file, 24), 9u);       // header words
  EXPECT_EQ(U16(file, 26), 0x0300u);  // version
  EXPECT_EQ(U32(file, 28) * 2, file.size() - 22);
  const unsigned no_objects = U16(file, 32);
  EXPECT_GE(no_objects, 2u);
  std::uint32_t largest = 0;
  std::size_t at = 22 + 18;
  unsigned function = 0xFFFF;
  while (at + 6 <= file.size()) {
    const std::uint32_t words = U32(file, at);
    function = U16(file, at + 4);
    ASSERT_GE(words, 3u);
    largest = std::max(largest, words);
    at += 2 * words;
    if (function == 0) break;
  }
  EXPECT_EQ(function, 0u);  // the end-of-file record ends the file
  EXPECT_EQ(at, file.size());
  EXPECT_EQ(U32(file, 34), largest);
  EXPECT_EQ(U16(file, 38), 0u);  // parameters
}

// An enhanced metafile whose frame is the 940-unit square in 0.01 mm (2540 units per inch),
// on a reference device of 0.01 mm per pixel; its records walked to the end-of-file record.
std::map<std::string, int> CheckEnhancedHeader(const Bytes& file) {
  std::map<std::string, int> header;
  if (file.size() < 108 + 20) {
    ADD_FAILURE() << "too short";
    return header;
  }
  EXPECT_EQ(U32(file, 0), 1u);    // EMR_HEADER
  EXPECT_EQ(U32(file, 4), 108u);  // with the pixel-format and micrometre fields
  for (int i = 0; i < 4; ++i) EXPECT_EQ(I32(file, 24 + 4 * i), i < 2 ? 0 : 939);  // frame
  EXPECT_EQ(U32(file, 40), 0x464D4520u);                                          // " EMF"
  EXPECT_EQ(U32(file, 44), 0x00010000u);
  EXPECT_EQ(U32(file, 48), file.size());
  EXPECT_EQ(U32(file, 64), 0u);                       // no description
  EXPECT_EQ(I32(file, 72) * 1, I32(file, 80) * 100);  // device pixels per millimetre
  EXPECT_EQ(I32(file, 76) * 1, I32(file, 84) * 100);
  EXPECT_EQ(I32(file, 100), I32(file, 80) * 1000);  // micrometres
  EXPECT_EQ(I32(file, 104), I32(file, 84) * 1000);
  const int bounds[4] = {I32(file, 8), I32(file, 12), I32(file, 16), I32(file, 20)};
  EXPECT_TRUE(0 <= bounds[0] && bounds[0] <= bounds[2] && bounds[2] <= 939);
  EXPECT_TRUE(0 <= bounds[1] && bounds[1] <= bounds[3] && bounds[3] <= 939);

  std::uint32_t records = 0, type = 0;
  std::size_t at = 0;
  while (at + 8 <= file.size()) {
    type = U32(file, at);
    const std::uint32_t size = U32(file, at + 4);
    if (size < 8 || size % 4 != 0) {
      ADD_FAILURE() << "bad record at " << at;
      break;
    }
    ++records;
    at += size;
    if (type == 14) break;
  }
  EXPECT_EQ(type, 14u);  // EMR_EOF ends the file
  EXPECT_EQ(at, file.size());
  EXPECT_EQ(U32(file, 52), records);
  header = {{"nBytes", static_cast<int>(file.size())},
            {"nRecords", static_cast<int>(records)},
            {"nHandles", static_cast<int>(U16(file, 56))}};
  return header;
}

TEST(IconsTest, PlaceableMetafilesReadByLibwmf) {
  ScratchFolder scratch;
  for (const graph::KindRow& kind : graph::kKinds) {
    if (std::string(kind.file_name).ends_with(".emf")) continue;
    SCOPED_TRACE(kind.file_name);
    const Bytes file = Read(IconPath(kind.file_name));
    CheckPlaceableHeader(file);

    // libwmf reads the whole metafile, draws it as SVG, and writes back what it read.
    const std::string svg = scratch.path + "/icon.svg", again = scratch.path + "/icon.wmf";
    const auto [output, status] = RunCommand("wmf2svg --wmf-write=" + again + " -o " + svg + " " +
                                             IconPath(kind.file_name) + " 2>&1");
    ASSERT_EQ(status, 0) << output;
    const Bytes drawn = Read(svg);
    EXPECT_NE(std::string(drawn.begin(), drawn.end()).find("<svg"), std::string::npos);
    EXPECT_EQ(Read(again), file);
  }
}

TEST(IconsTest, EnhancedMetafileReadByLibemf) {
  const char* dummy = graph::kKinds[0].file_name;
  ASSERT_STREQ(dummy, "dummy.emf");
  const Bytes file = Read(IconPath(dummy));
  const std::map<std::string, int> header = CheckEnhancedHeader(file);

  const auto run = RunCommand("printemf " + IconPath(dummy) + " 2>&1");
  const std::string& listing = run.first;
  ASSERT_EQ(run.second, 0) << listing;
  auto field = [&listing](const std::string& name) {
    std::smatch match;
    const std::regex line("\\n\\t" + name + "\\t+: ([^\\n]*)");
    return std::regex_search(listing, match, line) ? match[1].str() : "<missing>";
  };
  EXPECT_EQ(field("iType"), "1");
  EXPECT_EQ(field("nSize"), "108");
  EXPECT_EQ(field("rclFrame"), "(0, 0) - (939, 939)");
  EXPECT_EQ(field("dSignature"), " EMF");
  EXPECT_EQ(field("nVersion"), "0x10000");
  for (const auto& [name, value] : header) EXPECT_EQ(field(name), std::to_string(value)) << name;
  EXPECT_EQ(field("szlDevice"), "(21000, 29700)");
  EXPECT_EQ(field("szlMillimeters"), "(210, 297)");
  EXPECT_NE(listing.find("*EOF*"), std::string::npos);
}

// The committed files are what the pictures draw today.
TEST(IconsTest, FilesAreWhatThePicturesDraw) {
  for (int kind = 0; kind < graph::kNoKinds; ++kind) {
    SCOPED_TRACE(graph::kKinds[kind].file_name);
    EXPECT_EQ(Read(IconPath(graph::kKinds[kind].file_name)), icons::IconFile(kind));
  }
}

TEST(IconsTest, PluginCarriesEveryIconAsAResource) {
  const Bytes plugin = Read(VERDANE_PLUGIN);
  ASSERT_FALSE(plugin.empty());
  ASSERT_EQ(resources::kNoIcons, graph::kNoKinds);
  for (int kind = 0; kind < graph::kNoKinds; ++kind) {
    const resources::MetafileResource& icon = resources::kIcons[kind];
    SCOPED_TRACE(graph::kKinds[kind].graph_name);
    EXPECT_STREQ(icon.type, "METAFILE");
    EXPECT_STREQ(icon.name, graph::kKinds[kind].graph_name);
    const Bytes file = Read(IconPath(graph::kKinds[kind].file_name));
    EXPECT_EQ(Bytes(icon.bytes, icon.bytes + icon.size), file);
    EXPECT_NE(std::search(plugin.begin(), plugin.end(), file.begin(), file.end()), plugin.end());
  }
}

}  // namespace
}  // namespace verdane::testing

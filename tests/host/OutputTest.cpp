// What the stand-in host writes: text from outside escaped for messages, streams checked for
// lost writes, and the report of the columns that left their declared bounds.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/Output.h"
#include "host/Plugin.h"
#include "host/Report.h"

namespace verdane::host {
namespace {

TEST(OutputTest, EscapedShowsEveryByteAsPrintableText) {
  using namespace std::string_literals;
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"", ""},
      {".Plant.ASU.Kla = 5", ".Plant.ASU.Kla = 5"},
      {"a\tb\r\n", "a\\x09b\\x0D\\x0A"},
      {"\x1B[31mred", "\\x1B[31mred"},
      {"nul\0byte"s, "nul\\x00byte"},
      {"\x7F", "\\x7F"},
      {"caf\xC3\xA9", "caf\\xC3\\xA9"},
      {"C:\\plant", "C:\\\\plant"},
      {"\xEF\xBB\xBF.Plant.ASU.Kla", "<UTF-8 byte-order mark>.Plant.ASU.Kla"},
      {"\xEF\xBB", "\\xEF\\xBB"},  // a cut mark is bytes
      {std::string(80, 'a'), std::string(80, 'a')},
      {std::string(81, 'a'), std::string(80, 'a') + "..."},
      {std::string(100, '\x01'),
       [] {
         std::string shown;
         for (int i = 0; i < 20; ++i) shown += "\\x01";
         return shown + "...";
       }()},
  };
  for (const auto& c : cases) EXPECT_EQ(Escaped(c.text), c.shown) << Escaped(c.text);
}

// A write that fails is reported with the system's reason, whether the stream's buffer
// still holds it or earlier writes of a long listing already failed.
TEST(OutputTest, LostWritesAreReportedWithTheirReason) {
  for (const int lines : {1, 10000}) {
    SCOPED_TRACE(lines);
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    for (int i = 0; i < lines; ++i) std::fprintf(full, "line %d of a listing\n", i);
    try {
      CloseWritten(full, "the full device");
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "cannot write the full device: No space left on device");
    }
  }
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::fputs("written", file);
  EXPECT_NO_THROW(CheckWritten(file, "a file"));
  EXPECT_NO_THROW(CloseWritten(file, "a file"));
}

// One line per column and bound left: full name, how many rows, the extreme value. A column
// with no quantity, or with no bounds, is never out of them.
TEST(OutputTest, BoundsWatchReportsEveryColumnThatLeftItsBounds) {
  Plugin plugin(VERDANE_PLUGIN_FILE);
  plugin.Create(&PrintReport);
  const std::vector<std::string> columns = {".Plant.ASU.RDS", ".Plant.ASU.n_NO",
                                            ".Plant.Control_1.ID", "no.such.quantity"};
  const std::vector<std::vector<double>> rows = {
      {0.1, 0.5, 3, -5}, {-0.2, 1.5, 4, 1e300}, {-0.05, 2, -1e300, 0}, {0, 1, 0, 0}};
  const struct {
    std::size_t rows;
    const char* report;
  } cases[] = {
      {1, ""},
      {4,
       "verdane: .Plant.ASU.RDS below its lower bound 0 in 2 of 4 rows, down to -0.2\n"
       "verdane: .Plant.ASU.n_NO above its upper bound 1 in 2 of 4 rows, up to 2\n"},
  };
  for (const auto& c : cases) {
    BoundsWatch watch(columns, plugin.Root());
    for (std::size_t i = 0; i < c.rows; ++i) watch.Row(rows[i]);
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    ASSERT_NE(out, nullptr);
    watch.Print(out);
    std::fclose(out);
    EXPECT_EQ(std::string(text, size), c.report);
    std::free(text);
  }
  plugin.Delete();
}

}  // namespace
}  // namespace verdane::host

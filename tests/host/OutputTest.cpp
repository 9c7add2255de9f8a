// What the stand-in host writes: text from outside escaped for messages, streams checked for
// lost writes, and the report of the columns that left their declared bounds.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/Output.h"
#include "host/Plugin.h"
#include "host/Report.h"
#include "host/Simulation.h"
#include "host/Tree.h"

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

// One line per quantity and bound left: full name, how many rows, the extreme value. A
// quantity the plant hides, and a value past its bound by a rounding or within the solver's
// tolerance, are no report.
TEST(OutputTest, BoundsWatchReportsEveryVisibleQuantityThatLeftItsBounds) {
  Plugin plugin(VERDANE_PLUGIN_FILE);
  plugin.Create(&PrintReport);
  const auto quantities = QuantitiesByName(plugin.Root());
  const char* const names[] = {".Plant.ASU.DO", ".Plant.ASU.RDS",
                               ".Plant.ASU_6.X_PP_X_PAO_Max_MonodTerm", ".Plant.Control_2.u_QAc"};
  // DO lies within 0 and 15, the others at or above 0, the hidden Monod term within 0 and 1.
  const std::vector<std::vector<double>> rows = {
      {5, 0.1, 0.5, 2}, {16, -0.2, 3, -1e-9}, {15.001, -0.05, -1, -0.5}, {1, 0, 0, 0}};
  const struct {
    std::size_t rows;
    const char* report;
  } cases[] = {
      {1, ""},
      {4,
       "verdane: .Plant.ASU.DO above its upper bound 15 in 1 of 4 rows, up to 16\n"
       "verdane: .Plant.ASU.RDS below its lower bound 0 in 2 of 4 rows, down to -0.2\n"
       "verdane: .Plant.Control_2.u_QAc below its lower bound 0 in 1 of 4 rows, down to -0.5\n"},
  };
  for (const auto& c : cases) {
    BoundsWatch watch(plugin.Root(), kDefaultRelativeTolerance);
    for (std::size_t i = 0; i < c.rows; ++i) {
      for (std::size_t q = 0; q < std::size(names); ++q)
        *quantities.at(names[q])->value_link = rows[i][q];
      watch.Row();
    }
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

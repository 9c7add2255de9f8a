// The host's first half day of a scenario against an integration that owes nothing to the
// host's handling of phases, pump limits and constraints (reference/MakeReference.cpp: BDF at
// a relative tolerance of 1e-8, every change of regime located by bisection, the loop
// breakers' fluxes free to change sign), sampled every minute: the same phase in every row,
// the same changes of phase within a second, every tank's volume within 0.05 m3, and the
// measured concentrations of the main reactor and the stock tank within 0.05 g/m3, or within a
// thousandth for those that count particulates (up to thousands of g/m3). ASU_4's are held to
// the same bounds in the report that each case prints, but do not fail it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Runs.h"
#include "host/Scenario.h"
#include "host/Simulation.h"

namespace verdane::host {
namespace {

// A table of numbers under a header of names, as the reference integration writes it.
struct Table {
  std::vector<std::string> columns;
  std::vector<std::vector<double>> rows;
};

Table ReadTable(const std::string& path) {
  std::ifstream file(path);
  EXPECT_TRUE(file.good()) << "cannot read " << path;
  Table table;
  std::string line;
  auto fields = [](const std::string& text) {
    std::vector<std::string> split;
    std::stringstream stream(text);
    for (std::string field; std::getline(stream, field, ',');) split.push_back(field);
    return split;
  };
  if (std::getline(file, line)) table.columns = fields(line);
  while (std::getline(file, line)) {
    std::vector<double> row;
    for (const std::string& field : fields(line)) row.push_back(std::stod(field));
    table.rows.push_back(row);
  }
  return table;
}

const char* const kDissolved[] = {"DO", "NH4", "NO3", "PO4", "RDS"};
const char* const kWithParticulates[] = {"TSS",      "OnlineCOD",  "OfflineBOD",
                                         "OnlineTN", "OfflineTKN", "OnlineTP"};

// A value held to the reference's: its name, how far it may stray, and whether straying
// further fails the test or is only reported (ASU_4's measurements, which the host does not
// hold yet).
struct Compared {
  std::string name;
  double absolute;  // m3 or g/m3
  double relative;  // of the reference's value, where that allows more
  const char* family;
  bool held;
};

std::vector<Compared> ComparedValues() {
  std::vector<Compared> compared;
  for (const std::string tank : kTanks) compared.push_back({tank + ".V", 0.05, 0, "volume", true});
  for (const std::string tank : kTanks) {
    const bool held = tank != ".Plant.ASU_4";
    for (const char* measurement : kDissolved)
      compared.push_back({tank + "." + measurement, 0.05, 0, held ? "dissolved" : "ASU_4", held});
    for (const char* measurement : kWithParticulates)
      compared.push_back(
          {tank + "." + measurement, 0.05, 1e-3, held ? "with particulates" : "ASU_4", held});
  }
  return compared;
}

// How far one value strayed: in how many rows beyond its bound, the first such row and the
// row where it strayed furthest, as a multiple of its bound.
struct Straying {
  int rows = 0;
  std::size_t first = 0;
  std::size_t worst = 0;
  double worst_ratio = 0;
};

struct Case {
  const char* name;
  // The scenario's file name under reference/scenarios/ without its extension, or "default"
  // for the default scenario; its reference is reference/<scenario>-half-day.
  const char* scenario;
  double relative_tolerance;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class ReferenceTest : public testing::TestWithParam<Case> {};

TEST_P(ReferenceTest, TheFirstHalfDayAgreesWithTheReferenceIntegration) {
  const Case& c = GetParam();
  const std::string directory = VERDANE_REFERENCE_DIRECTORY;
  const std::string prefix = directory + "/" + c.scenario + "-half-day";
  const Table reference = ReadTable(prefix + ".csv");
  const Table reference_phases = ReadTable(prefix + "-phases.csv");
  ASSERT_EQ(reference.rows.size(), 12u * 60 + 1);
  const std::vector<Compared> compared = ComparedValues();
  std::vector<std::size_t> in_reference;
  std::vector<std::string> names;
  for (const Compared& value : compared) {
    const auto found = std::find(reference.columns.begin(), reference.columns.end(), value.name);
    ASSERT_NE(found, reference.columns.end()) << value.name;
    in_reference.push_back(found - reference.columns.begin());
    names.push_back(value.name);
  }

  RunOptions options;
  options.days = 0.5;
  options.dt_minutes = 1;
  options.relative_tolerance = c.relative_tolerance;
  Values values(names);
  const std::string name = c.scenario;
  const Scenario scenario =
      Scenario::Read(name == "default" ? std::string(VERDANE_DEFAULT_SCENARIO)
                                       : directory + "/scenarios/" + name + ".scenario");
  const Recorded run = Simulate(scenario, options, &values);
  ASSERT_EQ(run.rows.size(), reference.rows.size());

  std::vector<Straying> strayed(compared.size());
  int phases_differ = 0;
  for (std::size_t i = 0; i < run.rows.size(); ++i) {
    const std::vector<double>& expected = reference.rows[i];
    ASSERT_NEAR(run.rows[i][0], expected[0], 1e-9);
    if (run.rows[i][1] != expected[1] && ++phases_differ <= 5)
      ADD_FAILURE() << "phase " << run.rows[i][1] << " at minute " << i << ", the reference's "
                    << expected[1];
    for (std::size_t v = 0; v < compared.size(); ++v) {
      const double want = expected[in_reference[v]];
      const double bound = std::max(compared[v].absolute, compared[v].relative * std::fabs(want));
      const double ratio = std::fabs(values.Rows()[i][v] - want) / bound;
      Straying& s = strayed[v];
      if (!(ratio <= 1) && s.rows++ == 0) s.first = i;
      if (!(ratio <= s.worst_ratio)) s.worst_ratio = ratio, s.worst = i;
    }
  }
  EXPECT_EQ(phases_differ, 0) << "rows whose phase is not the reference's";

  auto at = [&](std::size_t v, std::size_t row) {
    char text[160];
    std::snprintf(text, sizeof text, "minute %zu (host %.6f, reference %.6f)", row,
                  values.Rows()[row][v], reference.rows[row][in_reference[v]]);
    return std::string(text);
  };
  // One line per family: its value that strayed furthest, as a multiple of its bound.
  char tolerance[32];
  std::snprintf(tolerance, sizeof tolerance, " at rtol %g", c.relative_tolerance);
  std::string summary = c.name + std::string(tolerance);
  for (const char* family : {"volume", "dissolved", "with particulates", "ASU_4"}) {
    std::size_t furthest = compared.size();
    for (std::size_t v = 0; v < compared.size(); ++v)
      if (compared[v].family == std::string(family) &&
          (furthest == compared.size() || strayed[v].worst_ratio > strayed[furthest].worst_ratio))
        furthest = v;
    char text[200];
    std::snprintf(text, sizeof text, "\n  %s: %.3g of its bound, %s at %s", family,
                  strayed[furthest].worst_ratio, compared[furthest].name.c_str(),
                  at(furthest, strayed[furthest].worst).c_str());
    summary += text;
  }
  std::printf("%s\n", summary.c_str());
  for (std::size_t v = 0; v < compared.size(); ++v)
    if (compared[v].held && strayed[v].rows > 0)
      ADD_FAILURE() << compared[v].name << " strays beyond its bound in " << strayed[v].rows
                    << " of " << run.rows.size() << " rows: first at " << at(v, strayed[v].first)
                    << ", furthest at " << at(v, strayed[v].worst);

  const auto& phases = run.result.phases;
  EXPECT_EQ(phases.size(), reference_phases.rows.size()) << "changes of phase";
  for (std::size_t i = 0; i < std::min(phases.size(), reference_phases.rows.size()); ++i) {
    EXPECT_EQ(phases[i].phase, reference_phases.rows[i][1]) << "the change of phase " << i;
    EXPECT_NEAR(phases[i].t * 24 * 3600, reference_phases.rows[i][0] * 24 * 3600, 1)  // s
        << "the change to phase " << phases[i].phase;
  }
}

// The default scenario and one of each kind of change at the host's default tolerance; those
// whose changes the tighter tolerance must hold, tightened. Where phase 2 ends on a nitrate
// that falls by some 0.06 g/m3 a minute, the end moves by a second for every 0.001 g/m3 the
// nitrate is off: at 1e-6 it comes some 0.4 s early, and the phases that pump after it carry
// that into volumes 0.07 m3 off; at 1e-7 it holds.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, ReferenceTest,
    testing::Values(
        Case{"Default", "default", kDefaultRelativeTolerance},
        Case{"MoreInflowTighterLimits", "more-inflow-tighter-limits", kDefaultRelativeTolerance},
        Case{"LessBiomassMoreSubstrate", "less-biomass-more-substrate", kDefaultRelativeTolerance},
        Case{"SlowLoopBreaker", "slow-loop-breaker", kDefaultRelativeTolerance},
        Case{"FastLoopBreaker", "fast-loop-breaker", kDefaultRelativeTolerance},
        Case{"LessBiomassMoreSubstrateAt1e6", "less-biomass-more-substrate", 1e-6},
        Case{"DenitrificationEndsOnNitrateAt1e7", "denitrification-ends-on-nitrate", 1e-7}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace verdane::host

// verdane simulate: integrates the plant over a scenario and writes what the user reads and
// looks at.
#include "host/SimulateCommand.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "host/Messages.h"
#include "host/Plugin.h"
#include "host/Report.h"
#include "host/Scenario.h"
#include "host/Simulation.h"

namespace verdane::host {
namespace {

bool PositiveNumber(const char* text, double& value) {
  const char* end = text + std::strlen(text);
  const auto result = std::from_chars(text, end, value);
  return result.ec == std::errc() && result.ptr == end && std::isfinite(value) && value > 0;
}

// The phases the scheduler went through, with their durations.
void PrintPhases(const RunResult& result, double end) {
  std::fprintf(stderr, "phases (entered at, phase, lasted):");
  const auto& phases = result.phases;
  const std::size_t shown = std::min<std::size_t>(phases.size(), 24);
  for (std::size_t i = 0; i < shown; ++i) {
    const double until = i + 1 < phases.size() ? phases[i + 1].t : end;
    std::fprintf(stderr, "%s%.4f d %g %.1f min", i % 4 == 0 ? "\n  " : "; ", phases[i].t,
                 phases[i].phase, (until - phases[i].t) * 24 * 60);
  }
  if (shown < phases.size()) std::fprintf(stderr, "\n  ... %zu more", phases.size() - shown);
  std::fputc('\n', stderr);
}

}  // namespace

int SimulateCommand(int argc, char** argv, int (*usage)()) {
  std::string scenario_path = DefaultScenarioPath();
  std::string out = "out";
  std::string plugin_path = DefaultPluginPath();
  RunOptions options;
  bool plugin_given = false;
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    const bool has_value = i + 1 < argc;
    if (option == "--scenario" && has_value) {
      scenario_path = argv[++i];
    } else if (option == "--out" && has_value) {
      out = argv[++i];
    } else if (option == "--days" && has_value) {
      if (!PositiveNumber(argv[++i], options.days)) return usage();
    } else if (option == "--dt" && has_value) {
      if (!PositiveNumber(argv[++i], options.dt_minutes)) return usage();
    } else if (option.starts_with("-") || plugin_given) {
      return usage();
    } else {
      plugin_path = option;
      plugin_given = true;
    }
  }

  const Scenario scenario = Scenario::Read(scenario_path);
  if (mkdir(out.c_str(), 0777) != 0 && errno != EEXIST)
    throw std::runtime_error("cannot create " + out + ": " + std::strerror(errno));
  Plugin plugin(plugin_path);
  plugin.Create(&MessageLog::Receive);
  const std::string csv = out + "/run.csv";
  const std::string svg = out + "/run.svg";
  {
    Simulation simulation(*plugin.Root(), scenario);
    CsvWriter writer(csv, simulation.Columns());
    const bool progress = isatty(STDERR_FILENO) != 0;
    double shown = -1;
    const double start = CpuSeconds();
    const RunResult result = simulation.Run(options, [&](std::span<const double> row) {
      writer.Row(row);
      if (progress && row[0] - shown >= options.days / 100) {
        shown = row[0];
        std::fprintf(stderr, "\rsimulating: day %.2f of %g", row[0], options.days);
      }
    });
    const double cpu = CpuSeconds() - start;
    writer.Close();
    if (progress) std::fprintf(stderr, "\r\033[K");

    PrintPhases(result, options.days);
    const RunStatistics& stats = result.statistics;
    std::fprintf(stderr,
                 "solver: %ld steps, %ld evaluations of the plant, %ld Jacobians, %ld restarts\n",
                 stats.steps, stats.evaluations, stats.jacobians, stats.restarts);
    const WaterAccount& water = result.water;
    std::fprintf(stderr,
                 "water (t): entered %.6g, left %.6g, held %.6g at start and %.6g at end "
                 "(imbalance %.3g)\n",
                 water.entered * 1e-6, water.left * 1e-6, water.held_at_start * 1e-6,
                 water.held_at_end * 1e-6, water.Imbalance() * 1e-6);
    std::fprintf(stderr, "simulated %g days in %.3f s of CPU time (%.0f days per CPU second)\n",
                 options.days, cpu, cpu > 0 ? options.days / cpu : 0.0);
    PlotRun(csv, simulation.Columns(), svg, "Verdane: " + scenario_path);
  }
  MessageLog::Get().PrintWarnings(stderr);
  plugin.Delete();
  std::printf("%s\n%s\n", csv.c_str(), svg.c_str());
  return 0;
}

}  // namespace verdane::host

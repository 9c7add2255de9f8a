// verdane: a stand-in host for the Verdane plug-in.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "host/Drawing.h"
#include "host/Messages.h"
#include "host/Plugin.h"
#include "host/Report.h"
#include "host/Scenario.h"
#include "host/Simulation.h"
#include "host/Tree.h"

namespace {

using namespace verdane::host;

int Usage() {
  std::fprintf(stderr,
               "usage: verdane models [PLUGIN]              list every model of the tree\n"
               "       verdane dump [PLUGIN]                list every quantity, tab-separated\n"
               "       verdane drawing --svg FILE [PLUGIN]  draw the plant's drawing as SVG\n"
               "       verdane simulate [--scenario FILE] [--days N] [--dt MINUTES] [--out DIR] "
               "[PLUGIN]\n"
               "                                            integrate the plant; write DIR/run.csv "
               "and DIR/run.svg\n"
               "                                            (defaults: the shipped default "
               "scenario, 2 days, 5 minutes, out)\n");
  return 2;
}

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

int Simulate(int argc, char** argv) {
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
      if (!PositiveNumber(argv[++i], options.days)) return Usage();
    } else if (option == "--dt" && has_value) {
      if (!PositiveNumber(argv[++i], options.dt_minutes)) return Usage();
    } else if (option.starts_with("-") || plugin_given) {
      return Usage();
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  try {
    if (command == "models" || command == "dump") {
      if (argc > 3) return Usage();
      Plugin plugin(argc == 3 ? argv[2] : DefaultPluginPath());
      plugin.Create();
      // A plug-in that could not build its tree (its memory ran out) has nothing to list.
      if (plugin.Root() == nullptr) {
        std::fprintf(stderr, "verdane: the plug-in built no model tree\n");
        return 1;
      }
      if (command == "models")
        PrintModels(plugin.Root(), stdout);
      else
        PrintQuantities(plugin.Root(), stdout);
      plugin.Delete();
      return 0;
    }
    if (command == "drawing") {
      if (argc < 4 || argc > 5 || std::strcmp(argv[2], "--svg") != 0) return Usage();
      Plugin plugin(argc == 5 ? argv[4] : DefaultPluginPath());
      plugin.Create();
      const Picture picture = LayPublishedDrawing(plugin);
      plugin.Delete();
      std::FILE* out = std::fopen(argv[3], "w");
      if (out == nullptr) {
        std::fprintf(stderr, "verdane: cannot write %s: %s\n", argv[3], std::strerror(errno));
        return 1;
      }
      WriteSvg(picture, out);
      if (std::fclose(out) != 0) {
        std::fprintf(stderr, "verdane: cannot write %s\n", argv[3]);
        return 1;
      }
      return 0;
    }
    if (command == "simulate") return Simulate(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "verdane: %s\n", error.what());
    return 1;
  }
  return Usage();
}

// verdane simulate: integrates the plant over a scenario and writes what the user reads and
// looks at.
#include "host/SimulateCommand.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "host/CommandLine.h"
#include "host/Interrupt.h"
#include "host/Messages.h"
#include "host/Output.h"
#include "host/Plugin.h"
#include "host/Report.h"
#include "host/RunFiles.h"
#include "host/Scenario.h"
#include "host/Simulation.h"
#include "host/Tree.h"

namespace verdane::host {
namespace {

// The defaults used where the command line gives no option: the shipped scenario, the directory
// "out" and the default plug-in.
struct Arguments {
  std::string scenario = DefaultScenarioPath();
  std::string out = "out";
  std::string plugin = DefaultPluginPath();
  RunOptions options;
};

// The value of `option`: a finite positive number (of `unit`, where it has one).
double PositiveNumber(const std::string& option, const char* text, const char* unit = nullptr) {
  const char* end = text + std::strlen(text);
  double value = 0;
  const auto result = std::from_chars(text, end, value);
  // from_chars takes no leading spaces or '+', and ptr != end rejects trailing text such as "5d";
  // !(value > 0) rejects zero and negatives.
  if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value) || !(value > 0))
    throw UsageError(option + " '" + Escaped(text) + "' is not a finite positive number" +
                     (unit != nullptr ? std::string(" of ") + unit : ""));
  return value;
}

Arguments Parse(int argc, char** argv) {
  Arguments arguments;
  bool plugin_given = false;
  // Parsing starts at index 2, so argv[0] and argv[1] are not looked at here.
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    if (option != "--scenario" && option != "--out" && option != "--days" && option != "--dt" &&
        option != "--rtol") {
      TakePlugin(option, arguments.plugin, plugin_given);
      continue;
    }
    // An option in the last place has no value left to take.
    if (i + 1 == argc) throw UsageError(option + " needs a value");
    const char* value = argv[++i];
    if (option == "--scenario")
      arguments.scenario = value;
    else if (option == "--out" && *value == '\0')
      throw UsageError("--out needs a directory, not ''");
    else if (option == "--out")
      arguments.out = value;
    else if (option == "--days")
      arguments.options.days = PositiveNumber(option, value, "days");
    else if (option == "--dt")
      arguments.options.dt_minutes = PositiveNumber(option, value, "minutes");
    else
      arguments.options.relative_tolerance = PositiveNumber(option, value);
  }
  // Each value was checked on its own above; Refusal then judges the options together, and a
  // non-empty result is the reason to refuse.
  if (const std::string refusal = Refusal(arguments.options); !refusal.empty())
    throw UsageError(refusal);
  return arguments;
}

// The phases the scheduler went through, with their durations.
void PrintPhases(const RunResult& result, double end) {
  std::fprintf(stderr, "phases (entered at, phase, lasted):");
  const auto& phases = result.phases;
  // At most 24 phases are printed, four to a line, followed by a count of the rest.
  const std::size_t shown = std::min<std::size_t>(phases.size(), 24);
  for (std::size_t i = 0; i < shown; ++i) {
    // A phase lasts until the next one is entered, and the last until the run's end. Example:
    // phases entered at 0.5 d and 0.52 d make the first last 0.02·24·60 = 28.8 min.
    const double until = i + 1 < phases.size() ? phases[i + 1].t : end;
    std::fprintf(stderr, "%s%.4f d %g %.1f min", i % 4 == 0 ? "\n  " : "; ", phases[i].t,
                 phases[i].phase, (until - phases[i].t) * 24 * 60);
  }
  if (shown < phases.size()) std::fprintf(stderr, "\n  ... %zu more", phases.size() - shown);
  std::fputc('\n', stderr);
}

void PrintSummary(const RunResult& result, double days, double cpu) {
  PrintPhases(result, days);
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
  // A CPU time of zero prints a rate of 0 instead of dividing by zero.
  std::fprintf(stderr, "simulated %g days in %.3f s of CPU time (%.0f days per CPU second)\n", days,
               cpu, cpu > 0 ? days / cpu : 0.0);
}

// The failure of a run, with what became of its rows and of an earlier run's files. A run
// stopped by a signal stays Interrupted; any other failure's message starts with `what`.
[[noreturn]] void Fail(const std::exception& error, const std::string& what,
                       const std::string& rows, const RunFiles& files) {
  std::string after;
  if (!rows.empty()) after += "; " + rows;
  if (const std::string untouched = files.Untouched(); !untouched.empty())
    after += "; " + untouched;
  // An Interrupted keeps its signal and drops `what`, so the process can still end by that signal;
  // only the text about the files is added.
  if (const auto* interrupted = dynamic_cast<const Interrupted*>(&error))
    throw Interrupted(interrupted->Signal(), after);
  throw std::runtime_error(what + error.what() + after);
}

// A file of the run on standard output: as it is, but escaped for a terminal.
void List(const std::string& path) {
  const bool terminal = isatty(STDOUT_FILENO) != 0;
  // Escaping is applied only on a terminal; redirected output gets the path byte for byte.
  std::printf("%s\n", terminal ? Escaped(path, std::string::npos).c_str() : path.c_str());
}

int Simulate(int argc, char** argv) {
  const Arguments arguments = Parse(argc, argv);
  const RunOptions& options = arguments.options;
  const Scenario scenario = Scenario::Read(arguments.scenario);
  Plugin plugin(arguments.plugin);
  plugin.Create(&MessageLog::Receive);
  ZVQEModelClass& root = BuiltTree(plugin);
  const InterruptWatch watch;
  // RunFiles is held in an optional because it is created after the Simulation, inside the block,
  // yet must outlive the block so the files can be published.
  std::optional<RunFiles> files;
  bool plotted = false;
  {
    Simulation simulation(root, scenario);
    // The Simulation is built first, so if building it fails, the output directory is never
    // created or locked.
    files.emplace(arguments.out);
    CsvWriter writer(files->CreatePartial("csv"), files->Partial("csv"), simulation.Columns());
    BoundsWatch bounds(&root, options.relative_tolerance);
    const bool progress = isatty(STDERR_FILENO) != 0;
    double shown = -1;
    const double start = CpuSeconds();
    RunResult result;
    try {
      result = simulation.Run(options, [&](std::span<const double> row) {
        writer.Row(row);
        bounds.Row();
        // Progress is redrawn at most once per hundredth of the run: for a 10-day run, about every
        // 0.1 d of simulated time.
        if (progress && row[0] - shown >= options.days / 100) {
          shown = row[0];
          std::fprintf(stderr, "\rsimulating: day %.2f of %g", row[0], options.days);
        }
        StopIfInterrupted();  // with the row whole
      });
      // Close sits inside the try, so a failed final flush fails the run just as a failed row
      // would.
      writer.Close();
    } catch (const std::exception& error) {
      if (progress) std::fprintf(stderr, "\r\033[K");
      // The message points at the partial CSV only when Abandon reports that every row reached it.
      const std::string rows =
          writer.Abandon() ? "the rows up to then are in " + files->Partial("csv") : "";
      Fail(error, "", rows, *files);
    }
    // The measured CPU time covers Run and Close only, not the summary or the plot.
    const double cpu = CpuSeconds() - start;
    if (progress) std::fprintf(stderr, "\r\033[K");
    PrintSummary(result, options.days, cpu);
    bounds.Print(stderr);

    // The scenario's file name without its directory goes into the plot's title. When there is no
    // '/', rfind gives npos and the +1 wraps to 0, which keeps the whole name.
    const std::string name = arguments.scenario.substr(arguments.scenario.rfind('/') + 1);
    try {
      // A signal that arrived during the summary stops the run here, before gnuplot starts.
      StopIfInterrupted();
      plotted = PlotRun(*files, simulation.Columns(), "Verdane: " + Escaped(name));
    } catch (const std::exception& error) {
      // A failed plot leaves nothing published; the message points at the rows in the partial CSV.
      Fail(error, "no plot: ", "the run's rows are in " + files->Partial("csv"), *files);
    }
  }
  // Warnings are printed after the block has ended, once the Simulation, writer and bounds watch
  // are destroyed.
  MessageLog::Get().PrintWarnings(stderr);
  plugin.Delete();
  // Publishing happens only after every earlier stage has succeeded; on failure, its exception
  // says which names the files now have.
  files->Publish(plotted);
  if (!plotted)
    std::fprintf(stderr,
                 "verdane: no plot: gnuplot is not installed (scripts/install-deps.sh installs "
                 "it; then `gnuplot run.gp` in %s draws run.svg)\n",
                 Escaped(arguments.out).c_str());
  List(files->Path("csv"));
  if (plotted) List(files->Path("svg"));
  try {
    // A failed write to standard output is reported after publishing, so the message can name the
    // published files.
    CheckWritten(stdout, "standard output");
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(error.what() + std::string("; the run's files are published as ") +
                             files->Published(plotted));
  }
  // A signal that came after the plot still lets the files be published; only then is the run
  // ended as interrupted.
  if (const int signal = Interruption())
    throw Interrupted(signal, " once the run's files were published");
  return 0;
}

}  // namespace

// A run stopped by a signal ends by it, once everything it made is closed and it has said
// where its rows are.
int SimulateCommand(int argc, char** argv) {
  try {
    // An Interrupted from any stage is reported once here and handed to EndBy with its signal; any
    // other exception passes to the caller.
    return Simulate(argc, argv);
  } catch (const Interrupted& interrupted) {
    std::fprintf(stderr, "verdane: %s\n", interrupted.what());
    EndBy(interrupted.Signal());
  }
}

}  // namespace verdane::host

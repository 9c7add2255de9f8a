// verdane-bench: how fast the plug-in is on a host's hot path, and how fast the stand-in
// host simulates the default scenario. Prints one line per figure, name and value, so that
// runs can be compared.
//
//   verdane-bench [PLUGIN]                  timings, allocation counts, simulation figures
//   verdane-bench --callgrind N [PLUGIN]    N passes with callgrind collecting only them
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/FixedState.h"
#include "host/Plugin.h"
#include "host/Scenario.h"
#include "host/Simulation.h"
#include "zvqe/ZVQEDAEModel.h"

// Every allocation of the process, the plug-in's included, goes through here.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* block, std::size_t size);
namespace {
unsigned long g_allocations = 0;
}
extern "C" void* malloc(std::size_t size) {
  ++g_allocations;
  return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size) {
  ++g_allocations;
  return __libc_calloc(count, size);
}
extern "C" void* realloc(void* block, std::size_t size) {
  ++g_allocations;
  return __libc_realloc(block, size);
}

namespace {

using Clock = std::chrono::steady_clock;

// Touches the memory a pass touches, with a trivial formula: reads the parameters, time,
// inputs and states, writes every algebraic value, output and derivative.
void Comparator(ZVQEDAEModelClass& plant) {
  const double t = plant.indep_var_values[0];
  for (int i = 0; i < plant.no_alg_state_var_values; ++i)
    plant.alg_state_var_values[i] = plant.param_values[i] + t;
  for (int i = 0; i < plant.no_output_var_values; ++i)
    plant.output_var_values[i] = plant.input_var_values[i / 2];
  for (int i = 0; i < plant.no_der_state_var_values; ++i)
    plant.derivatives[i] = plant.der_state_var_values[i] * 0.5;
}

// The median time of one call, in nanoseconds, over batches of `batch` calls.
template <class F>
double MedianNanoseconds(F&& call, int batch, int samples) {
  std::vector<double> times;
  for (int s = 0; s < samples; ++s) {
    const auto start = Clock::now();
    for (int i = 0; i < batch; ++i) call();
    const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
    times.push_back(elapsed.count() / batch);
  }
  std::nth_element(times.begin(), times.begin() + samples / 2, times.end());
  return times[samples / 2];
}

void Figure(const char* name, double value) { std::printf("%-36s %.6g\n", name, value); }

void ZVQE_CALLBACK Quiet(int, const char*, const char*, const char*, int, char* full_name) {
  std::free(full_name);
}

// The default scenario over kSimulatedDays, sampled every 5 minutes as the host program
// samples but written nowhere, on a freshly built plant each run. The speed is the median of
// kSimulationRuns runs. The solver's work, the same in every run, is per simulated day: its
// accepted steps; the evaluations of the plant's equations for every purpose (Newton
// iterations, Jacobians, root functions, commits, samples, the Jacobian's pattern); the
// Jacobians computed; the solver's restarts, at every change of phase and of a tank pump's
// regime.
void SimulationFigures(const std::string& plugin_path) {
  constexpr double kSimulatedDays = 10;
  constexpr int kSimulationRuns = 5;
  const auto scenario = verdane::host::Scenario::Read(verdane::host::DefaultScenarioPath());
  std::vector<double> speeds;
  verdane::host::RunResult result;
  for (int run = 0; run < kSimulationRuns; ++run) {
    verdane::host::Plugin plugin(plugin_path);
    plugin.Create(&Quiet);
    {
      verdane::host::Simulation simulation(*plugin.Root(), scenario);
      verdane::host::RunOptions options;
      options.days = kSimulatedDays;
      const double start = verdane::host::CpuSeconds();
      result = simulation.Run(options, [](std::span<const double>) {});
      speeds.push_back(kSimulatedDays / (verdane::host::CpuSeconds() - start));
    }
    plugin.Delete();
  }
  std::nth_element(speeds.begin(), speeds.begin() + kSimulationRuns / 2, speeds.end());
  const auto& work = result.statistics;
  Figure("simulated_days_per_cpu_second", speeds[kSimulationRuns / 2]);
  Figure("solver_steps_per_day", work.steps / kSimulatedDays);
  Figure("rhs_evaluations_per_day", work.evaluations / kSimulatedDays);
  Figure("jacobians_per_day", work.jacobians / kSimulatedDays);
  Figure("phase_events_per_day", work.restarts / kSimulatedDays);
}

}  // namespace

int main(int argc, char** argv) {
  int callgrind_passes = 0;
  int arg = 1;
  if (arg + 1 < argc && std::strcmp(argv[arg], "--callgrind") == 0) {
    callgrind_passes = std::atoi(argv[arg + 1]);
    arg += 2;
  }
  const std::string plugin_path = arg < argc ? argv[arg] : verdane::host::DefaultPluginPath();
  verdane::host::Plugin plugin(plugin_path);
  plugin.Create(&Quiet);
  ZVQEDAEModelClass& plant = verdane::host::SetFixedState(*plugin.Root());
  const auto pass = [&plant] { plant.EvaluateEquations(); };

  if (callgrind_passes > 0) {
    pass();  // warm: lazy binding of exp and log
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < callgrind_passes; ++i) pass();
    CALLGRIND_TOGGLE_COLLECT;
    return 0;
  }

  const unsigned long before = g_allocations;
  pass();
  Figure("allocations_per_pass", double(g_allocations - before));

  const double pass_ns = MedianNanoseconds(pass, 1000, 101);
  const double comparator_ns = MedianNanoseconds([&plant] { Comparator(plant); }, 1000, 101);
  Figure("pass_median_ns", pass_ns);
  Figure("comparator_median_ns", comparator_ns);
  Figure("pass_over_comparator", pass_ns / comparator_ns);

  plugin.Delete();
  const double lifecycle_ns = MedianNanoseconds(
      [&plugin] {
        plugin.Create(&Quiet);
        plugin.Delete();
      },
      10, 51);
  Figure("create_delete_median_ms", lifecycle_ns / 1e6);

  SimulationFigures(plugin_path);
  return 0;
}

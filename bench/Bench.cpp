// verdane-bench: how fast the plug-in is on a host's hot path. Prints one line per figure,
// name and value, so that runs can be compared.
//
//   verdane-bench [PLUGIN]                  timings and allocation counts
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

}  // namespace

int main(int argc, char** argv) {
  int callgrind_passes = 0;
  int arg = 1;
  if (arg + 1 < argc && std::strcmp(argv[arg], "--callgrind") == 0) {
    callgrind_passes = std::atoi(argv[arg + 1]);
    arg += 2;
  }
  verdane::host::Plugin plugin(arg < argc ? argv[arg] : verdane::host::DefaultPluginPath());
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
  return 0;
}

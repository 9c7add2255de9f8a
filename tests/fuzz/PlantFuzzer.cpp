// The plant is built once and brought back to its state after create before every input.
// An input then writes fuzzed numbers into the slots a host sets (parameters, time, inputs,
// states) and into the previous values the scheduler reads, optionally runs the reset
// computation in between, and runs two passes of the equations. Besides what the sanitizers
// find, it checks that each pass writes every algebraic slot, output and derivative, leaves
// what it reads alone, reports nothing, and gives the same bits both times.
#include "PlantFuzzer.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "FuzzedValues.h"
#include "plant/Entry.h"
#include "support/Recorder.h"

namespace verdane::fuzzing {
namespace {

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "plant check failed: %s\n", what);
  std::abort();
}

// What a slot holds until the pass writes it, a different one for each of the two passes:
// signalling NaNs, which no arithmetic yields and a copy keeps.
constexpr std::uint64_t kUnwritten[] = {0x7FF4DEADBEEF0001, 0x7FF4DEADBEEF0002};
constexpr int kMaxEdits = 64;

struct Slots {
  double* values;
  int count;
};

// Math errors write one line each to the standard error stream; at thousands of passes a
// second they would bury the fuzzer's own lines, so during a pass the stream goes nowhere.
// libFuzzer and the sanitizers write to the descriptor through streams of their own.
class QuietStandardError {
 public:
  QuietStandardError() { stderr = Discard(); }
  ~QuietStandardError() { stderr = saved_; }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  static std::FILE* Discard() {
    static std::FILE* const null = std::fopen("/dev/null", "w");
    Require(null != nullptr, "/dev/null opens");
    return null;
  }
  std::FILE* const saved_ = stderr;
};

class FuzzedPlant {
 public:
  FuzzedPlant() {
    testing::Recorder recorder;
    plant::CreateRootModel(root_, &testing::Recorder::Record);
    Require(root_ != nullptr && recorder.reports.empty(), "the plant builds without a report");
    plant_ = static_cast<ZVQEDAEModelClass*>(root_->sub_models[0]);
    ZVQEDAEModelClass& p = *plant_;
    read_ = {{p.param_values, p.no_param_values},
             {p.indep_var_values, p.no_indep_var_values},
             {p.input_var_values, p.no_input_var_values},
             {p.der_state_var_values, p.no_der_state_var_values}};
    written_ = {{p.alg_state_var_values, p.no_alg_state_var_values},
                {p.output_var_values, p.no_output_var_values},
                {p.derivatives, p.no_der_state_var_values}};
    // The previous values a pass reads: the plant's time and the scheduler's states.
    history_.push_back(p.indep_vars[0]);
    for (int u = 0; u < p.no_sub_models; ++u) {
      ZVQEModelClass& unit = *p.sub_models[u];
      if (std::string_view(unit.name) != "Control_1") continue;
      auto& scheduler = static_cast<ZVQEAlgModelClass&>(unit);
      history_.insert(history_.end(), scheduler.alg_state_vars,
                      scheduler.alg_state_vars + scheduler.no_alg_state_vars);
    }
    Require(history_.size() > 1, "the plant has its scheduler");
    baseline_ = Read();
  }

  void Run(FuzzedDataProvider& in) {
    Restore();
    const bool reset = in.ConsumeBool();
    const int before_reset = in.ConsumeIntegralInRange(0, kMaxEdits);
    int edits = 0;
    for (; edits < before_reset && in.remaining_bytes() > 0; ++edits) Edit(in);
    if (reset) Model().EvaluateAtReset();
    for (; edits < kMaxEdits && in.remaining_bytes() > 0; ++edits) Edit(in);

    const std::vector<double> read = Read();
    std::vector<std::uint64_t> results[2];
    for (int pass = 0; pass < 2; ++pass) {
      for (const Slots& slots : written_)
        std::fill_n(slots.values, slots.count, std::bit_cast<double>(kUnwritten[pass]));
      {
        testing::Recorder recorder;
        QuietStandardError quiet;
        Model().EvaluateEquations();
        Require(recorder.reports.empty(), "a pass reports nothing");
      }
      for (const Slots& slots : written_)
        for (int i = 0; i < slots.count; ++i) {
          const std::uint64_t bits = std::bit_cast<std::uint64_t>(slots.values[i]);
          Require(bits != kUnwritten[pass], "a pass writes every result slot");
          results[pass].push_back(bits);
        }
      Require(SameBits(Read(), read), "a pass leaves what it reads alone");
    }
    Require(results[0] == results[1], "two passes on the same values agree");
  }

 private:
  // The plant through its table of virtual operations, as a host calls it.
  ZVQEAlgModelClass& Model() const { return *plant_; }

  // A fuzzed number; never one of the marks of an unwritten slot, which a coupling would
  // copy into the results.
  static double Number(FuzzedDataProvider& in) {
    const double value = Value(in);
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    return bits == kUnwritten[0] || bits == kUnwritten[1] ? std::numeric_limits<double>::quiet_NaN()
                                                          : value;
  }

  // One number into a run of slots of an array the pass reads, or into a previous value.
  void Edit(FuzzedDataProvider& in) {
    const std::size_t target = in.ConsumeIntegralInRange<std::size_t>(0, read_.size());
    if (target == read_.size()) {
      history_[in.ConsumeIntegralInRange<std::size_t>(0, history_.size() - 1)]->set_previous_value(
          Number(in));
      return;
    }
    const Slots& slots = read_[target];
    const int first = in.ConsumeIntegralInRange(0, slots.count - 1);
    const int count = in.ConsumeBool() ? 1 : in.ConsumeIntegralInRange(1, slots.count - first);
    std::fill_n(slots.values + first, count, Number(in));
  }

  // Everything a pass reads, in one vector.
  std::vector<double> Read() const {
    std::vector<double> values;
    for (const Slots& slots : read_)
      values.insert(values.end(), slots.values, slots.values + slots.count);
    for (const ZVQEQuantityClass* q : history_) values.push_back(q->GetPreviousValue());
    return values;
  }

  void Restore() {
    const double* from = baseline_.data();
    for (const Slots& slots : read_) {
      std::copy_n(from, slots.count, slots.values);
      from += slots.count;
    }
    for (ZVQEQuantityClass* q : history_) q->set_previous_value(*from++);
  }

  static bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
  }

  ZVQERootModelClass* root_ = nullptr;  // built once, kept for the process's life
  ZVQEDAEModelClass* plant_ = nullptr;
  std::vector<Slots> read_;
  std::vector<Slots> written_;
  std::vector<ZVQEQuantityClass*> history_;
  std::vector<double> baseline_;
};

}  // namespace

bool FuzzPlant(const std::uint8_t* data, std::size_t size) {
  if (size < kPlantPrefix.size() ||
      std::memcmp(data, kPlantPrefix.data(), kPlantPrefix.size()) != 0)
    return false;
  static FuzzedPlant plant;
  FuzzedDataProvider in(data + kPlantPrefix.size(), size - kPlantPrefix.size());
  plant.Run(in);
  return true;
}

}  // namespace verdane::fuzzing

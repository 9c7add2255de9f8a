// An integration of the plug-in's plant that owes nothing to the stand-in host's phase
// handling, for the host's results to be held against. It loads the plug-in and applies a
// scenario as the host does, then integrates with the BDF method at a tight tolerance on a
// dense Jacobian, commits the scheduler's previous values after every accepted step, and
// restarts at every change of regime, located by bisection on the solver's interpolation.
// It integrates the plant's equations as they are: no constraint keeps a mass or a loop
// breaker's flux from changing sign.
//
// A regime is what the plant's equations decide by comparison rather than by formula: the
// scheduler's phase (which also switches the controllers on and off), each tank's pump (below
// V_Min it passes no more than the inflow, up to V_Max the request, from V_Max on no less than
// the inflow) and each splitter's share (the request, or all of the inflow when that is less;
// or both, where the two are the same flow). No root function and no margin: a step in which
// the regime changes, at its end or at one of a few points inside it (a regime can come and go
// within a step), is searched for the first point in another regime; the step is taken again
// up to that point, so that nothing after the change shapes the solution before it, and the
// integration starts anew there. Where the equations beyond a change push the solution back
// (a volume limit that ends a phase starts the next phase's flow, which turns the volume
// round), no implicit step can cross and the steps shrink to nothing before it: an explicit
// step of the located time crosses. The Jacobian is that of the regime at its point.
//
// Usage: make_reference PLUGIN SCENARIO DAYS PREFIX [--dt MINUTES] [--rtol R] [--regimes]
// writes a sample every MINUTES (default 1) to PREFIX.csv and every change of phase to
// PREFIX-phases.csv, integrating at the relative tolerance R (default 1e-8); --regimes shows
// every change of regime on the standard error stream. A sample holds the time, the phase,
// the tanks' volumes, every tank's measured concentrations, the controllers' flows and the
// loop breakers' water fluxes. The committed references, the half day of the default scenario
// and of each of reference/scenarios/, are remade from the source tree's root, after building
// the x64 preset, by tests/host/reference/remake.sh.
#include <cvode/cvode.h>
#include <nvector/nvector_serial.h>
#include <sunlinsol/sunlinsol_dense.h>
#include <sunmatrix/sunmatrix_dense.h>

#include <algorithm>
#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/Plugin.h"
#include "host/Scenario.h"
#include "host/Tree.h"
#include "zvqe/ZVQEDAEModel.h"

namespace {

using verdane::host::FullName;

struct Options {
  double days = 0;
  double dt_minutes = 1;
  double relative_tolerance = 1e-8;
  bool show_regimes = false;  // each change of regime on the standard error stream
};

// Absolute tolerance per state: the relative tolerance times this fraction of the largest
// initial mass of its component in any tank, 1 g at least; a loop breaker's flux that mass
// per time constant.
constexpr double kAbsoluteFraction = 1e-2;
// A change of regime is located to within this many days per unit of relative tolerance:
// some 10 microseconds at 1e-8.
constexpr double kLocatedPerTolerance = 1e-2;
// The points inside each step at which the regime is looked at, as fractions of the step.
constexpr double kInside[] = {0.25, 0.5, 0.75};
// A splitter whose request is its inflow to within this relative difference is in a regime
// of its own, in which both shares are the same: a pump's request that passes through a
// splitter with the same request arrives there only to within rounding, which would flip the
// share at every step otherwise.
constexpr double kSameFlow = 1e-12;
// More restarts at one point than this is chattering between regimes: the reference fails.
constexpr int kMostRestartsInPlace = 20;
// A longer run, or more samples, is a mistake.
constexpr double kMostDays = 30;
constexpr double kMostSamples = 2e6;

const char* const kTanks[] = {".Plant.ASU", ".Plant.ASU_4", ".Plant.ASU_6"};
const char* const kLoopBreakers[] = {".Plant.Loop_2", ".Plant.Loop_5"};
// A tank's measurements in g/m3.
const char* const kMeasurements[] = {"DO",        "NH4",        "NO3",      "TSS",
                                     "OnlineCOD", "OfflineBOD", "OnlineTN", "OfflineTKN",
                                     "OnlineTP",  "PO4",        "RDS"};
const char* const kControllerFlows[] = {".Plant.Control_2.u_QAc", ".Plant.Control_3.u_QSTfresh"};
constexpr const char* kScheduler = ".Plant.Control_1.";
constexpr int kComponents = 18;

void Check(int flag, const char* call) {
  if (flag < 0) throw std::runtime_error(std::string(call) + " failed");
}

void ZVQE_CALLBACK Quiet(int, const char*, const char*, const char*, int, char*) {}

class Reference {
 public:
  Reference(ZVQEModelClass& root, const Options& options)
      : plant_(static_cast<ZVQEDAEModelClass&>(*root.sub_models[0])),
        quantities_(verdane::host::QuantitiesByName(&root)),
        options_(options),
        located_(kLocatedPerTolerance * options.relative_tolerance) {
    n_ = plant_.no_der_state_var_values;
    time_ = Find(".Plant.t");
    id_ = Find(std::string(kScheduler) + "ID");
    prev_time_ = Find(std::string(kScheduler) + "Prev_time");
    regime_names_ = {"phase"};
    for (const std::string tank : kTanks) {
      regime_names_.push_back(tank + " pump");
      const std::string pump = tank + ".cntrl_Control_1_Q_Pump";
      tanks_.push_back(
          {Slot(tank + ".V"), Slot(tank + ".V_Min"), Slot(tank + ".V_Max"), Slot(tank + ".Q_In"),
           Slot(pump),
           static_cast<int>(Find(tank + ".M(H2O)")->value_link - plant_.der_state_var_values)});
    }
    // The splitters: every model with a Q_Out2_Help, its request being its controlled input.
    verdane::host::ForEachModel(&root, [&](ZVQEModelClass& model) {
      const std::string name = FullName(&model);
      if (quantities_.count(name + ".Q_Out2_Help") == 0) return;
      for (int i = 0; i < model.no_input_vars; ++i) {
        const std::string input = FullName(model.input_vars[i]);
        if (input.find(".cntrl_") != std::string::npos)
          splitters_.push_back({Slot(name + ".Q_In"), Slot(input)}),
              regime_names_.push_back(name + " share");
      }
    });
    columns_ = {".Plant.t", std::string(kScheduler) + "ID"};
    for (const std::string tank : kTanks) columns_.push_back(tank + ".V");
    for (const std::string tank : kTanks)
      for (const char* measurement : kMeasurements) columns_.push_back(tank + "." + measurement);
    for (const char* flow : kControllerFlows) columns_.push_back(flow);
    for (const std::string loop : kLoopBreakers)
      columns_.push_back(loop + ".FluxPerComponent(H2O)");
    for (const std::string& column : columns_) column_slots_.push_back(Slot(column));
  }

  ~Reference() {
    if (cvode_ != nullptr) CVodeFree(&cvode_);
    if (solver_ != nullptr) SUNLinSolFree(solver_);
    if (matrix_ != nullptr) SUNMatDestroy(matrix_);
    if (y_ != nullptr) N_VDestroy(y_);
    if (sample_ != nullptr) N_VDestroy(sample_);
    if (start_ != nullptr) N_VDestroy(start_);
    if (context_ != nullptr) SUNContext_Free(&context_);
  }

  void Run(std::FILE* samples, std::FILE* phases) {
    const double days = options_.days;
    Start(days);
    const double dt = options_.dt_minutes / (24 * 60);
    const long last_sample = std::lround(std::floor(days / dt * (1 + 1e-12)));  // as the host
    long next_sample = 0;
    std::fprintf(samples, "%s", columns_[0].c_str());
    for (std::size_t i = 1; i < columns_.size(); ++i)
      std::fprintf(samples, ",%s", columns_[i].c_str());
    std::fprintf(samples, "\n");
    std::fprintf(phases, "t,phase\n");

    double* y = N_VGetArrayPointer(y_);
    double t = 0;
    Commit(t, y, phases);
    std::vector<int> regime = Regime(t, y);
    Sample(t, y, samples);
    ++next_sample;
    double restarted_at = 0;
    int restarts_in_place = 0;
    double stop = days;  // where the solver stops: the end, or a change of regime ahead
    while (t < days) {
      const double from = t;
      N_VScale(1, y_, start_);
      Check(CVode(cvode_, stop, y_, &t, CV_ONE_STEP), "CVode");
      ++steps_;
      double until = FirstInAnotherRegime(regime, from, t);
      if (until < t - located_ && t != stop) {
        // The step went on past a change of regime, and its interpolation before the change
        // owes something to the equations after it: enough, near another limit, to seem to
        // cross it. The step is taken again from its start, up to the change.
        N_VScale(1, start_, y_);
        t = from;
        stop = until;
        ++redone_;
        Check(CVodeReInit(cvode_, t, y_), "CVodeReInit");
        Check(CVodeSetStopTime(cvode_, stop), "CVodeSetStopTime");
        continue;
      }
      for (; next_sample <= last_sample && next_sample * dt <= until; ++next_sample) {
        const double at = std::min(next_sample * dt, days);
        Check(CVodeGetDky(cvode_, at, 0, sample_), "CVodeGetDky");
        Sample(at, N_VGetArrayPointer(sample_), samples);
      }
      bool crossed = until != t;
      if (crossed) {
        Check(CVodeGetDky(cvode_, until, 0, sample_), "CVodeGetDky");
        N_VScale(1, sample_, y_);
        t = until;
      } else if (t - from < located_ && t < stop) {
        // Steps that shrink to nothing: a change of regime ahead whose equations push back
        // towards it (the phase that a volume limit starts, under the committed phase, turns
        // the flow round), so that no implicit step across it has a solution. An explicit
        // step of the located time crosses it, when it is there.
        Evaluate(t, y);
        const double to = std::min(t + located_, stop);
        double* ahead = N_VGetArrayPointer(sample_);
        for (int i = 0; i < n_; ++i) ahead[i] = y[i] + (to - t) * plant_.derivatives[i];
        if (Regime(to, ahead) != regime) {
          for (; next_sample <= last_sample && next_sample * dt <= to; ++next_sample) {
            const double at = std::min(next_sample * dt, days);
            Evaluate(t, y);
            for (int i = 0; i < n_; ++i) ahead[i] = y[i] + (at - t) * plant_.derivatives[i];
            Sample(at, ahead, samples);
          }
          Evaluate(t, y);
          for (int i = 0; i < n_; ++i) y[i] += (to - t) * plant_.derivatives[i];
          t = to;
          crossed = true;
          ++explicit_;
        }
      }
      Commit(t, y, phases);
      const std::vector<int> now = Regime(t, y);
      if (now != regime || crossed) {
        if (options_.show_regimes) ShowChange(t, regime, now);
        regime = now;
        restarts_in_place = t == restarted_at ? restarts_in_place + 1 : 0;
        if (restarts_in_place > kMostRestartsInPlace)
          throw std::runtime_error("the regime chatters at t = " + std::to_string(t) + " d");
        restarted_at = t;
        ++restarts_;
        Check(CVodeReInit(cvode_, t, y_), "CVodeReInit");
      }
      if (t >= stop && stop < days) {
        stop = days;
        Check(CVodeSetStopTime(cvode_, stop), "CVodeSetStopTime");
      }
    }
    for (; next_sample <= last_sample; ++next_sample) Sample(days, y, samples);
    std::fprintf(
        stderr,
        "make_reference: %ld steps, %ld restarts, %ld steps taken again, %ld explicit steps "
        "across a change, %ld evaluations\n",
        steps_, restarts_, redone_, explicit_, evaluations_);
  }

 private:
  struct Tank {
    const double* volume;
    const double* v_min;
    const double* v_max;
    const double* inflow;  // Q_In
    const double* pump;    // the requested flow
    int water;             // the index of its first state
  };
  struct Splitter {
    const double* inflow;
    const double* request;
  };

  ZVQEQuantityClass* Find(const std::string& name) const {
    const auto found = quantities_.find(name);
    if (found == quantities_.end()) throw std::runtime_error("the plant has no quantity " + name);
    return found->second;
  }
  const double* Slot(const std::string& name) const { return Find(name)->value_link; }

  void Evaluate(double t, const double* y) {
    plant_.indep_var_values[0] = t;
    std::copy(y, y + n_, plant_.der_state_var_values);
    plant_.EvaluateEquations();
    ++evaluations_;
  }

  // The regime at (t, y) under the committed previous values.
  std::vector<int> Regime(double t, const double* y) {
    Evaluate(t, y);
    std::vector<int> regime = {static_cast<int>(*id_->value_link)};
    for (const Tank& tank : tanks_) {
      if (*tank.volume<*tank.v_min&& * tank.pump> * tank.inflow)
        regime.push_back(0);
      else if (*tank.volume < *tank.v_max)
        regime.push_back(1);
      else
        regime.push_back(*tank.inflow < *tank.pump ? 2 : 3);
    }
    for (const Splitter& splitter : splitters_) {
      const double request = *splitter.request, inflow = *splitter.inflow;
      if (std::fabs(request - inflow) <=
          kSameFlow * std::max(std::fabs(request), std::fabs(inflow)))
        regime.push_back(2);
      else
        regime.push_back(request > inflow ? 1 : 0);
    }
    return regime;
  }

  // Pumps: 0 held to the inflow below V_Min, 1 the request, 2 the request from V_Max on, 3
  // the inflow from V_Max on. Shares: 0 the request, 1 the whole inflow, 2 both alike.
  void ShowChange(double t, const std::vector<int>& from, const std::vector<int>& to) const {
    std::fprintf(stderr, "%.12g d (minute %.4f):", t, t * 24 * 60);
    for (std::size_t i = 0; i < to.size(); ++i)
      if (from[i] != to[i])
        std::fprintf(stderr, " %s %d->%d", regime_names_[i].c_str(), from[i], to[i]);
    std::fprintf(stderr, "\n");
  }

  std::vector<int> RegimeOnTheStep(double t) {
    Check(CVodeGetDky(cvode_, t, 0, sample_), "CVodeGetDky");
    return Regime(t, N_VGetArrayPointer(sample_));
  }

  // The first point of the step from `from` to `to` that is in another regime than `regime`,
  // to within the located time; `to` when the whole step kept it.
  double FirstInAnotherRegime(const std::vector<int>& regime, double from, double to) {
    double low = from, high = to;
    bool changed = false;
    for (const double inside : kInside) {
      const double at = from + inside * (to - from);
      if (RegimeOnTheStep(at) != regime) {
        high = at, changed = true;
        break;
      }
    }
    if (!changed && RegimeOnTheStep(to) == regime) return to;
    while (high - low > located_) {
      const double middle = (low + high) / 2;
      (RegimeOnTheStep(middle) == regime ? low : high) = middle;
    }
    return high;
  }

  // Carries the time, the phase and the start of the period into their previous values, as
  // often as the phase moves; writes each change of phase.
  void Commit(double t, const double* y, std::FILE* phases) {
    for (int pass = 0; pass < 8; ++pass) {
      const double before = id_->previous_value;
      Evaluate(t, y);
      time_->SetValue(*time_->value_link);
      id_->SetValue(*id_->value_link);
      prev_time_->SetValue(*prev_time_->value_link);
      if (pass == 0 && t == 0) std::fprintf(phases, "%.12g,%g\n", t, id_->previous_value);
      if (id_->previous_value == before) break;
      std::fprintf(phases, "%.12g,%g\n", t, id_->previous_value);
    }
  }

  void Sample(double t, const double* y, std::FILE* samples) {
    Evaluate(t, y);
    std::fprintf(samples, "%.12g", t);
    for (std::size_t i = 1; i < columns_.size(); ++i)
      std::fprintf(samples, ",%.12g", *column_slots_[i]);
    std::fprintf(samples, "\n");
  }

  static int RightHandSide(sunrealtype t, N_Vector y, N_Vector dy, void* self) {
    Reference& reference = *static_cast<Reference*>(self);
    reference.Evaluate(t, N_VGetArrayPointer(y));
    double* out = N_VGetArrayPointer(dy);
    std::copy(reference.plant_.derivatives, reference.plant_.derivatives + reference.n_, out);
    for (int i = 0; i < reference.n_; ++i)
      if (!std::isfinite(out[i])) return 1;
    return 0;
  }

  // The Jacobian by differences, of the equations in force at (t, y): a difference that
  // would cross into another regime is taken on the other side. Across a pump's limit the
  // derivatives jump by the pump's flow, and a difference over the jump would tell Newton's
  // method of a slope that the equations at the point do not have; pinned at a limit, a
  // tank's volume would then creep across it and back at every step.
  static int Jacobian(sunrealtype t, N_Vector y, N_Vector fy, SUNMatrix jacobian, void* self,
                      N_Vector weights, N_Vector, N_Vector) {
    Reference& reference = *static_cast<Reference*>(self);
    Check(CVodeGetErrWeights(reference.cvode_, weights), "CVodeGetErrWeights");
    const double* weight = N_VGetArrayPointer(weights);
    const double* f = N_VGetArrayPointer(fy);
    const int n = reference.n_;
    std::vector<double> at(N_VGetArrayPointer(y), N_VGetArrayPointer(y) + n);
    const std::vector<int> regime = reference.Regime(t, at.data());
    const double root_of_rounding = std::sqrt(std::numeric_limits<double>::epsilon());
    for (int j = 0; j < n; ++j) {
      const double saved = at[j];
      double increment = root_of_rounding * std::max(std::fabs(saved), 1 / weight[j]);
      at[j] = saved + increment;
      if (reference.Regime(t, at.data()) != regime) {
        increment = -increment;
        at[j] = saved + increment;
        reference.Evaluate(t, at.data());
      }
      double* column = SM_COLUMN_D(jacobian, j);
      for (int i = 0; i < n; ++i) column[i] = (reference.plant_.derivatives[i] - f[i]) / increment;
      at[j] = saved;
    }
    return 0;
  }

  void Start(double days) {
    Check(SUNContext_Create(nullptr, &context_), "SUNContext_Create");
    y_ = N_VNew_Serial(n_, context_);
    sample_ = N_VClone(y_);
    start_ = N_VClone(y_);
    double* y = N_VGetArrayPointer(y_);
    std::copy(plant_.initial_values, plant_.initial_values + n_, y);

    const double rtol = options_.relative_tolerance;
    N_Vector tolerances = N_VClone(y_);
    double* tolerance = N_VGetArrayPointer(tolerances);
    double scale[kComponents];
    std::fill(scale, scale + kComponents, 1.0);
    for (const Tank& tank : tanks_)
      for (int c = 0; c < kComponents; ++c)
        scale[c] = std::max(scale[c], std::fabs(y[tank.water + c]));
    for (int i = 0; i < n_; ++i) tolerance[i] = kAbsoluteFraction * rtol * scale[i % kComponents];
    for (const char* loop : kLoopBreakers) {
      const int first =
          static_cast<int>(Find(std::string(loop) + ".FluxPerComponent(H2O)")->value_link -
                           plant_.der_state_var_values);
      const double tau = *Slot(std::string(loop) + ".Tau");
      for (int c = 0; c < kComponents; ++c) tolerance[first + c] /= tau;
    }

    cvode_ = CVodeCreate(CV_BDF, context_);
    if (cvode_ == nullptr) throw std::runtime_error("CVodeCreate failed");
    Check(CVodeInit(cvode_, &RightHandSide, 0, y_), "CVodeInit");
    Check(CVodeSetUserData(cvode_, this), "CVodeSetUserData");
    const int flag = CVodeSVtolerances(cvode_, rtol, tolerances);
    N_VDestroy(tolerances);
    Check(flag, "CVodeSVtolerances");
    matrix_ = SUNDenseMatrix(n_, n_, context_);
    solver_ = SUNLinSol_Dense(y_, matrix_, context_);
    if (matrix_ == nullptr || solver_ == nullptr) throw std::runtime_error("no dense solver");
    Check(CVodeSetLinearSolver(cvode_, solver_, matrix_), "CVodeSetLinearSolver");
    Check(CVodeSetJacFn(cvode_, &Jacobian), "CVodeSetJacFn");
    Check(CVodeSetMaxNumSteps(cvode_, -1), "CVodeSetMaxNumSteps");
    Check(CVodeSetMaxStep(cvode_, 1.0 / 24), "CVodeSetMaxStep");
    Check(CVodeSetStopTime(cvode_, days), "CVodeSetStopTime");
  }

  ZVQEDAEModelClass& plant_;
  const std::map<std::string, ZVQEQuantityClass*> quantities_;
  const Options options_;
  const double located_;
  int n_ = 0;
  ZVQEQuantityClass* time_ = nullptr;
  ZVQEQuantityClass* id_ = nullptr;
  ZVQEQuantityClass* prev_time_ = nullptr;
  std::vector<Tank> tanks_;
  std::vector<Splitter> splitters_;
  std::vector<std::string> regime_names_;  // of the entries of a regime
  std::vector<std::string> columns_;
  std::vector<const double*> column_slots_;
  long steps_ = 0, restarts_ = 0, redone_ = 0, explicit_ = 0, evaluations_ = 0;

  SUNContext context_ = nullptr;
  void* cvode_ = nullptr;
  N_Vector y_ = nullptr;
  N_Vector sample_ = nullptr;
  N_Vector start_ = nullptr;  // of the last step
  SUNMatrix matrix_ = nullptr;
  SUNLinearSolver solver_ = nullptr;
};

std::FILE* OpenForWriting(const char* path) {
  std::FILE* file = std::fopen(path, "w");
  if (file == nullptr)
    throw std::runtime_error(std::string("cannot create ") + path + ": " + std::strerror(errno));
  return file;
}

void Close(std::FILE* file, const char* path) {
  if (std::ferror(file) != 0 || std::fclose(file) != 0)
    throw std::runtime_error(std::string("cannot write ") + path);
}

// Arguments that cannot be used; main prints the message with the usage.
class UsageError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// `text` as a finite number in [lowest, highest], the whole of it.
double Number(const char* what, const char* text, double lowest, double highest) {
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || errno == ERANGE || !std::isfinite(value))
    throw UsageError(std::string(what) + " '" + text + "' is not a number");
  if (!(value >= lowest && value <= highest))
    throw UsageError(std::string(what) + " '" + text + "' must lie in [" +
                     verdane::host::Number(lowest) + ", " + verdane::host::Number(highest) + "]");
  return value;
}

Options Parse(int argc, char** argv) {
  if (argc < 5) throw UsageError("too few arguments");
  Options options;
  options.days = Number("DAYS", argv[3], 1e-5, kMostDays);
  bool dt_given = false, rtol_given = false;
  for (int i = 5; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--regimes") {
      options.show_regimes = true;
      continue;
    }
    if (option != "--dt" && option != "--rtol")
      throw UsageError("unexpected argument '" + option + "'");
    bool& given = option == "--dt" ? dt_given : rtol_given;
    if (given) throw UsageError(option + " given twice");
    given = true;
    if (i + 1 == argc) throw UsageError(option + " needs a value");
    if (option == "--dt")
      options.dt_minutes = Number("--dt", argv[++i], 1e-3, 24 * 60 * kMostDays);
    else
      options.relative_tolerance = Number("--rtol", argv[++i], 1e-12, 1e-4);
  }
  if (options.days * 24 * 60 / options.dt_minutes > kMostSamples)
    throw UsageError("DAYS over --dt makes more than " + verdane::host::Number(kMostSamples) +
                     " samples");
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  try {
    options = Parse(argc, argv);
  } catch (const UsageError& error) {
    std::fprintf(stderr,
                 "make_reference: %s\nusage: make_reference PLUGIN SCENARIO DAYS PREFIX "
                 "[--dt MINUTES] [--rtol R] [--regimes]\n",
                 error.what());
    return 2;
  }
  try {
    const std::string samples_path = std::string(argv[4]) + ".csv";
    const std::string phases_path = std::string(argv[4]) + "-phases.csv";
    verdane::host::Plugin plugin(argv[1]);
    plugin.Create(&Quiet);
    verdane::host::Apply(verdane::host::Scenario::Read(argv[2]), *plugin.Root());
    std::fenv_t saved;
    std::feholdexcept(&saved);  // the plant's equations rely on infinities without traps
    std::FILE* samples = OpenForWriting(samples_path.c_str());
    std::FILE* phases = OpenForWriting(phases_path.c_str());
    {
      Reference reference(*plugin.Root(), options);
      reference.Run(samples, phases);
    }
    Close(samples, samples_path.c_str());
    Close(phases, phases_path.c_str());
    std::fesetenv(&saved);
    plugin.Delete();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_reference: %s\n", error.what());
    return 1;
  }
  return 0;
}

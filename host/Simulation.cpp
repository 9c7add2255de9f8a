#include "host/Simulation.h"

#include <cvode/cvode.h>
#include <nvector/nvector_serial.h>
#include <sunmatrix/sunmatrix_sparse.h>

#include <algorithm>
#include <array>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>

#include "host/LinearSolver.h"
#include "host/PhaseWatcher.h"
#include "host/PlantJacobian.h"
#include "host/PlantSystem.h"
#include "host/SolverHandles.h"
#include "host/Tree.h"
#include "host/VectorKernels.h"

namespace verdane::host {
namespace {

using solver::Check;

// Solver settings. The tolerances are relative, and absolute per state: the relative tolerance
// times the state's scale (PlantSystem::Scales).
constexpr int kMaxOrder = 5;
// A factorisation of the Newton matrix costs as much as several Newton iterations: the
// matrix is renewed when gamma has changed by this fraction (the solver's default is 0.3).
constexpr double kDeltaGammaMaxLSetup = 2;
// The Jacobian, kept per regime, is renewed when Newton iterations fail to converge, and at
// the latest after this many steps (the solver's default is 51).
constexpr long kJacobianMaxAge = 100;
// A run makes no headway when this many steps in a row cover less than the least headway
// between them: then it has run away (a controller whose gain has the wrong sign) or cannot be
// followed (a tank all but empty), and would go on for hours. The steps after a restart start
// at some microseconds but grow tenfold within a few steps: at the default tolerance, in the
// default scenario and with loop breakers' time constants a hundred times shorter, no hundred
// steps cover less than several minutes, where the least headway is ten seconds. Steps shrink
// with the tolerance, by its square root at the solver's lowest order, and so does the least
// headway.
constexpr int kHeadwaySteps = 100;
constexpr double kLeastHeadway = 10.0 / (24 * 60 * 60);  // d, at the default tolerance

// The last kHeadwaySteps accepted points of a run.
class Headway {
 public:
  Headway(int size, double relative_tolerance)
      : least_(kLeastHeadway * std::sqrt(relative_tolerance / kDefaultRelativeTolerance)),
        times_(kHeadwaySteps, -HUGE_VAL),
        points_(kHeadwaySteps, std::vector<double>(size)) {}
  // Keeps the point (t, y); false when the steps since the earliest point kept cover less than
  // the least headway.
  bool Keep(double t, const double* y) {
    const int slot = static_cast<int>(kept_++ % kHeadwaySteps);
    const double made = t - times_[slot];
    times_[slot] = t;
    std::copy(y, y + points_[slot].size(), points_[slot].begin());
    return made >= least_;
  }
  // The earliest point kept, where the steps began to fall short.
  double EarliestTime() const { return times_[kept_ % kHeadwaySteps]; }
  const double* EarliestPoint() const { return points_[kept_ % kHeadwaySteps].data(); }

 private:
  double least_;
  std::vector<double> times_;
  std::vector<std::vector<double>> points_;
  long kept_ = 0;
};

// The floating-point exceptions stay masked while the plant is evaluated: its equations rely
// on infinities and NaNs without traps.
class MaskedFloatingPoint {
 public:
  MaskedFloatingPoint() { std::feholdexcept(&saved_); }
  ~MaskedFloatingPoint() { std::fesetenv(&saved_); }

 private:
  std::fenv_t saved_;
};

// The times of a run's rows: every interval from time 0 on, and the end, which is a row whether
// the interval divides the run or not. A multiple of the interval within a rounding of the end
// is the end.
class SampleTimes {
 public:
  explicit SampleTimes(const RunOptions& options)
      : interval_(options.dt_minutes / (24 * 60)),
        end_(options.days),
        rows_(std::ceil(end_ / interval_ * (1 - 1e-12)) + 1) {}
  // Counted in double, since a tiny interval makes more rows than an integer holds.
  double Rows() const { return rows_; }
  // Once the rows are known to be few enough.
  long Count() const { return static_cast<long>(rows_); }
  double At(long k) const { return k + 1 == Count() ? end_ : static_cast<double>(k) * interval_; }

 private:
  double interval_;
  double end_;
  double rows_;
};

// One run of the solver on the plant: a stiff solver (variable-order BDF with Newton
// iterations on a sparse linear system) from time 0 on, committing after every accepted step
// and restarting at every change of phase. Nothing in it depends on where the run ends: the
// solver steps past the end as a longer run would, and the last rows are interpolated.
class Integration {
 public:
  Integration(PlantSystem& plant, const RunOptions& options);
  RunResult Run(const Simulation::Sampler& sample);

 private:
  static int RightHandSide(sunrealtype t, N_Vector y, N_Vector dy, void* self);
  static int RootFunctions(sunrealtype t, N_Vector y, sunrealtype* g, void* self);
  static int NewtonMatrix(sunrealtype t, N_Vector y, N_Vector dy, SUNMatrix matrix,
                          sunbooleantype jacobian_ok, sunbooleantype* fresh, sunrealtype gamma,
                          void* self, N_Vector, N_Vector, N_Vector);
  int Increments(const double* y, N_Vector dy);
  int FoundRoot();
  void CheckHeadway(double t);
  std::string Failure(int flag, double t);
  std::string Fastest(double t);
  std::string Change(int state, double t, const double* y);
  std::string Where(double t) const;
  void Restart(double t);
  void StopNext(double t);

  PlantSystem& plant_;
  const RunOptions options_;
  const int n_;
  SampleTimes samples_;
  PhaseWatcher watcher_;
  std::optional<PlantJacobian> jacobian_;
  std::vector<double> increments_;
  double constraint_restart_ = -1;  // when the solver last restarted after failing them
  Headway headway_;
  RunResult result_;

  solver::Context context_;
  solver::Vector y_;
  solver::Vector sample_;
  solver::Vector weights_;  // the solver's error weights, read for the Jacobian
  solver::Vector signs_;
  solver::Matrix matrix_;
  solver::LinearSolver linear_solver_;
  solver::Cvode cvode_;
};

double* Data(const solver::Vector& vector) { return N_VGetArrayPointer(vector.get()); }

Integration::Integration(PlantSystem& plant, const RunOptions& options)
    : plant_(plant),
      options_(options),
      n_(plant.Size()),
      samples_(options),
      watcher_(plant, options.relative_tolerance),
      headway_(n_, options.relative_tolerance) {
  context_ = solver::MakeContext();
  y_ = solver::MakeSerialVector(n_, context_.get());
  UseVectorKernels(y_.get());
  sample_ = solver::Clone(y_.get());
  weights_ = solver::Clone(y_.get());
  signs_ = solver::Clone(y_.get());
  double* y = Data(y_);
  std::copy(plant_.InitialValues(), plant_.InitialValues() + plant_.States(), y);
  y[plant_.WaterEntered()] = y[plant_.WaterLeft()] = 0;
  plant_.SetTolerances(options.relative_tolerance);
  jacobian_.emplace(plant_, y, plant_.Scales().data());
  increments_.resize(n_);
  const SparseJacobian& pattern = jacobian_->Pattern();

  cvode_ = solver::MakeBdfCvode(context_.get());
  void* cvode = cvode_.get();
  Check(CVodeInit(cvode, &RightHandSide, 0, y_.get()), "CVodeInit");
  Check(CVodeSetUserData(cvode, this), "CVodeSetUserData");
  {
    const solver::Vector tolerances = solver::Clone(y_.get());
    const std::vector<double>& absolute = plant_.AbsoluteTolerances();
    std::copy(absolute.begin(), absolute.end(), Data(tolerances));
    Check(CVodeSVtolerances(cvode, options_.relative_tolerance, tolerances.get()),
          "CVodeSVtolerances");
  }
  // A sparse direct solver: the plant's Jacobian has a tenth of its entries.
  matrix_ = solver::Own<solver::Matrix>(
      SUNSparseMatrix(n_, n_, pattern.NonZeros(), CSC_MAT, context_.get()), "SUNSparseMatrix");
  linear_solver_ = solver::Own<solver::LinearSolver>(
      SparseLinearSolver(y_.get(), matrix_.get(), context_.get()), "SparseLinearSolver");
  std::copy(pattern.ColumnStarts().begin(), pattern.ColumnStarts().end(),
            SUNSparseMatrix_IndexPointers(matrix_.get()));
  std::copy(pattern.Rows().begin(), pattern.Rows().end(),
            SUNSparseMatrix_IndexValues(matrix_.get()));
  Check(CVodeSetLinearSolver(cvode, linear_solver_.get(), matrix_.get()), "CVodeSetLinearSolver");
  Check(CVodeSetLinSysFn(cvode, &NewtonMatrix), "CVodeSetLinSysFn");
  Check(CVodeSetMaxOrd(cvode, kMaxOrder), "CVodeSetMaxOrd");
  Check(CVodeSetMaxStep(cvode, kLongestStep), "CVodeSetMaxStep");
  Check(CVodeSetMaxNumSteps(cvode, -1), "CVodeSetMaxNumSteps");  // CV_ONE_STEP counts itself
  Check(CVodeRootInit(cvode, kRoots + plant_.SignRoots(), &RootFunctions), "CVodeRootInit");
  Check(CVodeSetNoInactiveRootWarn(cvode), "CVodeSetNoInactiveRootWarn");
  Check(CVodeSetDeltaGammaMaxLSetup(cvode, kDeltaGammaMaxLSetup), "CVodeSetDeltaGammaMaxLSetup");
  Check(CVodeSetJacEvalFrequency(cvode, kJacobianMaxAge), "CVodeSetJacEvalFrequency");
}

RunResult Integration::Run(const Simulation::Sampler& sample) {
  double* y = Data(y_);
  plant_.ForgetNotFinite();  // what probing the pattern met
  result_.water.held_at_start = plant_.WaterHeld(y);
  result_.phases.push_back({0, plant_.PhaseInForce()});
  // Evaluates at an accepted point and, with commits, moves the previous values on: whether
  // the phase moved.
  auto commit = [&](double t) {
    if (options_.commits) return plant_.Commit(t, y, result_.phases);
    plant_.Evaluate(t, y);
    return false;
  };
  commit(0);
  Restart(0);

  const double end = options_.days;
  double t = 0;
  long next_sample = 0;
  std::vector<double> at_end;
  // Samples up to `until`, their states from `state_at`. Between the accepted points, where a
  // mass runs down to nothing, the interpolation may dip below zero.
  auto sample_until = [&](double until, const auto& state_at) {
    for (; next_sample < samples_.Count() && samples_.At(next_sample) <= until; ++next_sample) {
      const double at = samples_.At(next_sample);
      state_at(at, Data(sample_));
      plant_.KeepSigns(Data(sample_));
      if (next_sample + 1 == samples_.Count()) at_end.assign(Data(sample_), Data(sample_) + n_);
      plant_.Evaluate(at, Data(sample_));
      sample(plant_.Row());
    }
  };
  // Within the solver's last step, its interpolation; evaluated with the phase that was in
  // force during the step.
  auto interpolated = [&](double at, double* state) {
    if (at == t)
      std::copy(y, y + n_, state);
    else
      Check(CVodeGetDky(cvode_.get(), at, 0, sample_.get()), "CVodeGetDky");  // sample_'s
  };
  sample_until(t, interpolated);
  std::vector<double> slope(n_), crossed(n_);
  double accepted_time = t;  // the last point the run went on from
  std::vector<double> accepted(y, y + n_);
  while (t < end) {
    // The solver sizes its first step after a (re)start from the distance to `tout`: a fixed
    // one, so that no step depends on the run's length.
    const int flag = CVode(cvode_.get(), t + kLongestStep, y_.get(), &t, CV_ONE_STEP);
    // Where a mass runs down to nothing within a step, the higher orders' corrections may keep
    // overshooting below zero however the step shrinks: the solver starts again from the last
    // accepted point at the first order, whose steps keep a decaying mass positive.
    if (flag == CV_CONSTR_FAIL && accepted_time > constraint_restart_) {
      // The failed call leaves its last attempt in y, and the solver's history at it.
      t = constraint_restart_ = accepted_time;
      std::copy(accepted.begin(), accepted.end(), y);
      Restart(t);
      continue;
    }
    if (flag < 0) throw std::runtime_error(Failure(flag, t));
    plant_.ForgetNotFinite();  // what the step's rejected attempts met
    ++result_.statistics.steps;
    sample_until(t, interpolated);
    if (t >= end) break;
    CheckHeadway(t);
    bool restart = false;
    if (const int root = flag == CV_ROOT_RETURN ? FoundRoot() : -1; root >= kRoots) {
      restart = true;  // what flows into a state kept to a sign has left that side
    } else if (root >= 0 && options_.commits) {
      if (const int tank = watcher_.RunsEmpty(root); tank >= 0) {
        throw std::runtime_error(Where(t) + ": " + kTanks[tank] +
                                 " runs empty, its pump stopping only below V_Min = " +
                                 Number(*plant_.Tanks()[tank].v_min) + " m3");
      } else if (double step = 0;
                 watcher_.Crossing(root, t, y, slope.data(), crossed.data(), step)) {
        const double from = t;
        sample_until(std::min(from + step, end), [&](double at, double* state) {
          for (int i = 0; i < n_; ++i) state[i] = y[i] + (at - from) * slope[i];
        });
        std::copy(crossed.begin(), crossed.end(), y);
        t = from + step;
        restart = true;
        if (t >= end) break;
      } else if (root != kTimerRoot) {
        watcher_.NarrowMargin(root);
      }
    }
    if (commit(t) || restart || !plant_.SignsHold(t, y)) Restart(t);
    StopNext(t);
    accepted_time = t;
    std::copy(y, y + n_, accepted.begin());
  }
  result_.water.entered = at_end[plant_.WaterEntered()];
  result_.water.left = at_end[plant_.WaterLeft()];
  result_.water.held_at_end = plant_.WaterHeld(at_end.data());
  result_.statistics.evaluations = plant_.Evaluations();
  result_.statistics.jacobians = jacobian_->Computed();
  return result_;
}

// The first root function the solver found to vanish.
int Integration::FoundRoot() {
  std::vector<int> found(kRoots + plant_.SignRoots());
  Check(CVodeGetRootInfo(cvode_.get(), found.data()), "CVodeGetRootInfo");
  for (std::size_t root = 0; root < found.size(); ++root)
    if (found[root] != 0) return static_cast<int>(root);
  return kTimerRoot;  // not reached: the solver returned at a root
}

// Ends a run whose steps have shrunk to nothing: it would go on for hours.
void Integration::CheckHeadway(double t) {
  if (headway_.Keep(t, Data(y_))) return;
  char what[160];
  std::snprintf(what, sizeof what,
                ": the solver makes no headway, its last %d steps having covered %.3g s",
                kHeadwaySteps, (t - headway_.EarliestTime()) * 24 * 60 * 60);
  throw std::runtime_error(Where(t) + what + "; " + Fastest(t));
}

// What a user can act on: where the solver failed, and why: the first value that is not finite,
// at the point it reached, else at a point it tried since; a mass or flux the plant's equations
// drive across zero; else the state that changes fastest.
std::string Integration::Failure(int flag, double t) {
  const std::optional<PlantSystem::NotFinite> tried = plant_.LastNotFinite();
  plant_.ForgetNotFinite();
  const double* y = Data(y_);
  std::vector<double> dy(n_);
  plant_.Derivatives(t, y, dy.data());
  std::string what;
  if (const auto& here = plant_.LastNotFinite()) {
    what = plant_.Describe(*here);
  } else if (tried) {
    what = plant_.Describe(*tried) + " at a point the solver tried";
  } else if (const int state = plant_.SoonestAcross(t, y); flag == CV_CONSTR_FAIL && state >= 0) {
    what = "the plant's equations drive " + plant_.StateName(state) + " across zero" +
           Change(state, t, y) + ", where it is kept while what flows into it keeps it";
  } else {
    what = "the solver cannot follow the plant; " + Fastest(t);
  }
  return Where(t) + ": " + what + " (" + solver::FlagName(flag) + ")";
}

// The state of the plant that changes fastest for its tolerance at the accepted point t, and
// where the last steps began: where a run that cannot be followed runs away, and what started
// it.
std::string Integration::Fastest(double t) {
  auto fastest = [&](double at, const double* y) {
    std::vector<double> dy(n_);
    plant_.Derivatives(at, y, dy.data());
    const std::vector<double>& absolute = plant_.AbsoluteTolerances();
    int state = 0;
    double highest = -1;
    for (int i = 0; i < plant_.States(); ++i) {
      const double rate =
          std::fabs(dy[i]) / (options_.relative_tolerance * std::fabs(y[i]) + absolute[i]);
      if (rate > highest) highest = rate, state = i;
    }
    return state;
  };
  const int now = fastest(t, Data(y_));
  std::string what = "the state that changes fastest for its tolerance is " +
                     plant_.StateName(now) + Change(now, t, Data(y_));
  const double then = headway_.EarliestTime();
  if (then > -HUGE_VAL && then < t) {
    const int before = fastest(then, headway_.EarliestPoint());
    if (before != now)
      what += ", and " + std::to_string(kHeadwaySteps) + " steps before it was " +
              plant_.StateName(before) + Change(before, then, headway_.EarliestPoint());
  }
  return what + "; a controller whose gain has the wrong sign, or a tank all but empty, does this";
}

// " (VALUE at t = T d, changing by RATE per day)" of a state.
std::string Integration::Change(int state, double t, const double* y) {
  std::vector<double> dy(n_);
  plant_.Derivatives(t, y, dy.data());
  char change[160];
  std::snprintf(change, sizeof change, " (%.6g at t = %.6g d, changing by %.6g per day)", y[state],
                t, dy[state]);
  return change;
}

std::string Integration::Where(double t) const {
  char where[80];
  std::snprintf(where, sizeof where, "the solver failed at t = %.6g d in phase %g", t,
                plant_.PhaseInForce());
  return where;
}

// The phase or a pump's regime has moved, so the right-hand side jumps here; what flows into a
// state kept to a sign has left that side; or the solver could not keep the signs: it starts
// anew, with the signs the point calls for.
void Integration::Restart(double t) {
  // The explicit crossing and the root's interpolation may have taken a state a rounding across
  // its sign, which the solver refuses at a start.
  double* y = Data(y_);
  plant_.KeepSigns(y);
  const std::vector<double>& signs = plant_.Signs(t, y);
  std::copy(signs.begin(), signs.end(), Data(signs_));
  const bool any = std::any_of(signs.begin(), signs.end(), [](double s) { return s != 0; });
  Check(CVodeSetConstraints(cvode_.get(), any ? signs_.get() : nullptr), "CVodeSetConstraints");
  Check(CVodeReInit(cvode_.get(), t, y_.get()), "CVodeReInit");
  std::vector<int> directions(kRoots + plant_.SignRoots(), -1);
  const std::array<int, kRoots> watched = watcher_.Watch(t, y);
  std::copy(watched.begin(), watched.end(), directions.begin());
  Check(CVodeSetRootDirection(cvode_.get(), directions.data()), "CVodeSetRootDirection");
  StopNext(t);
  jacobian_->Restarted(plant_.Regime());
  ++result_.statistics.restarts;
}

// Lets the solver land in the margin before a limit. After a root the solver's own time lies
// past t; a stop may not lie behind it.
void Integration::StopNext(double t) {
  const double stop = watcher_.NextStop(t, Data(y_));
  double solver_time = t;
  Check(CVodeGetCurrentTime(cvode_.get(), &solver_time), "CVodeGetCurrentTime");
  Check(CVodeSetStopTime(cvode_.get(), std::max(stop, solver_time)), "CVodeSetStopTime");
}

int Integration::RightHandSide(sunrealtype t, N_Vector y, N_Vector dy, void* self) {
  return static_cast<Integration*>(self)->plant_.Derivatives(t, N_VGetArrayPointer(y),
                                                             N_VGetArrayPointer(dy));
}

int Integration::RootFunctions(sunrealtype t, N_Vector y, sunrealtype* g, void* self) {
  Integration& run = *static_cast<Integration*>(self);
  run.watcher_.RootFunctions(t, N_VGetArrayPointer(y), g);
  run.plant_.SignRootFunctions(t, N_VGetArrayPointer(y), g + kRoots);
  return 0;
}

// The solver's Newton matrix I - gamma J, the matrix's structure being the pattern's. J is
// the Jacobian in force while the solver allows (`jacobian_ok`), else a new one. The first
// one a restarted solver asks for is the one kept for the regime, unless there is none yet;
// it is not `fresh`, so when it does not do, the solver asks again and gets a fresh one.
int Integration::NewtonMatrix(sunrealtype t, N_Vector y, N_Vector dy, SUNMatrix matrix,
                              sunbooleantype jacobian_ok, sunbooleantype* fresh, sunrealtype gamma,
                              void* self, N_Vector, N_Vector, N_Vector) {
  Integration& run = *static_cast<Integration*>(self);
  *fresh = SUNFALSE;
  if (jacobian_ok == SUNFALSE && !run.jacobian_->TakeKept()) {
    const double* at = N_VGetArrayPointer(y);
    if (const int failed = run.Increments(at, dy)) return failed;
    if (const int failed =
            run.jacobian_->Compute(t, at, N_VGetArrayPointer(dy), run.increments_.data()))
      return failed;
    *fresh = SUNTRUE;
  }
  run.jacobian_->NewtonMatrix(gamma, SUNSparseMatrix_Data(matrix));
  return 0;
}

// The increments of the difference quotients at y, where the derivatives are dy: those the
// solver's own would take. Called from the solver: no exception may pass through it.
int Integration::Increments(const double* y, N_Vector dy) {
  double h = 0;
  if (CVodeGetErrWeights(cvode_.get(), weights_.get()) < 0 ||
      CVodeGetCurrentStep(cvode_.get(), &h) < 0)
    return -1;
  const double root_of_roundoff = std::sqrt(DBL_EPSILON);
  const double norm = N_VWrmsNorm(dy, weights_.get());
  const double smallest = norm != 0 ? 1000 * std::fabs(h) * DBL_EPSILON * n_ * norm : 1;
  const double* weight = Data(weights_);
  for (int j = 0; j < n_; ++j)
    increments_[j] = std::max(root_of_roundoff * std::fabs(y[j]), smallest / weight[j]);
  return 0;
}

}  // namespace

double RowCount(const RunOptions& options) { return SampleTimes(options).Rows(); }

std::string Refusal(const RunOptions& options) {
  const auto refuse = [](const char* format, auto... values) {
    char message[240];
    std::snprintf(message, sizeof message, format, values...);
    return std::string(message);
  };
  if (!(options.days > 0 && std::isfinite(options.days)))
    return refuse("--days %g is not a finite positive number of days", options.days);
  if (!(options.dt_minutes > 0 && std::isfinite(options.dt_minutes)))
    return refuse("--dt %g is not a finite positive number of minutes", options.dt_minutes);
  if (!(options.relative_tolerance >= kTightestRelativeTolerance &&
        options.relative_tolerance <= kLoosestRelativeTolerance))
    return refuse("--rtol %g is not a relative tolerance the solver honours: from %g to %g",
                  options.relative_tolerance, kTightestRelativeTolerance,
                  kLoosestRelativeTolerance);
  if (options.days > kMaxDays)
    return refuse(
        "--days %g is too long: a run lasts at most %g days (ten years take about a minute)",
        options.days, kMaxDays);
  if (options.days < kMinDays)
    return refuse("--days %g is too short: a run lasts at least a second (--days %.3g)",
                  options.days, kMinDays);
  // Six digits: those of a huge count past them are the rounding that RowCount allows for.
  if (const double rows = RowCount(options); rows > static_cast<double>(kMaxSamples))
    return refuse(
        "--days %g with --dt %g would write %.6g rows: a run writes at most %ld (some %ld MB of "
        "CSV); raise --dt or shorten --days",
        options.days, options.dt_minutes, rows, kMaxSamples, kMaxSamples * kRowBytes / 1'000'000);
  return "";
}

double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

Simulation::Simulation(ZVQEModelClass& root, const Scenario& scenario) {
  Apply(scenario, root);
  plant_ = std::make_unique<PlantSystem>(root);
}

Simulation::~Simulation() = default;

const std::vector<std::string>& Simulation::Columns() const { return plant_->Columns(); }

RunResult Simulation::Run(const RunOptions& options, const Sampler& sample) {
  if (const std::string refusal = Refusal(options); !refusal.empty())
    throw std::invalid_argument(refusal);
  const MaskedFloatingPoint masked;
  Integration integration(*plant_, options);
  return integration.Run(sample);
}

}  // namespace verdane::host

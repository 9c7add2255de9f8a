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

// Solver settings. The tolerances are relative, and absolute per state: the relative
// tolerance times the state's scale (see Scales).
constexpr double kSmallestScale = 1;         // g, of a component over the whole plant
constexpr double kSmallestTankScale = 1000;  // g, of a component in one tank
constexpr double kMaxStep = 1.0 / 24;        // d
constexpr int kMaxOrder = 5;
// A factorisation of the Newton matrix costs as much as several Newton iterations: the
// matrix is renewed when gamma has changed by this fraction (the solver's default is 0.3).
constexpr double kDeltaGammaMaxLSetup = 2;
// The Jacobian, kept per phase, is renewed when Newton iterations fail to converge, and at
// the latest after this many steps (the solver's default is 51).
constexpr long kJacobianMaxAge = 100;

// The floating-point exceptions stay masked while the plant is evaluated: its equations rely
// on infinities and NaNs without traps.
class MaskedFloatingPoint {
 public:
  MaskedFloatingPoint() { std::feholdexcept(&saved_); }
  ~MaskedFloatingPoint() { std::fesetenv(&saved_); }

 private:
  std::fenv_t saved_;
};

// Per state, its scale: the relative tolerance times it is its absolute tolerance. A tank's water: the largest
// initial water of any tank, since water moves between them. A tank's other components: the
// tank's own initial mass of it, but no less than kSmallestTankScale; scaled by the plant's
// largest instead, the stock tank's acetate let the main reactor's substrate go unchecked
// below some 0.05 g/m3, where it oscillated around zero. A loop breaker's flux: the largest
// initial mass of its component in any tank, but no less than kSmallestScale, per time
// constant of the breaker, which holds its time constant times its flux in transit (see
// PlantSystem::WaterHeld); so the flux is as accurate as the material it stands for. (Per day
// instead, the solver followed the flux's decay after every change of phase over three more
// orders of magnitude, with steps of seconds.)
std::vector<double> Scales(const PlantSystem& plant, const double* y) {
  double scale[kComponents];
  std::fill(scale, scale + kComponents, kSmallestScale);
  for (const PlantSystem::Tank& tank : plant.Tanks())
    for (int c = 0; c < kComponents; ++c)
      scale[c] = std::max(scale[c], std::fabs(y[tank.water + c]));
  std::vector<double> scales(plant.Size());
  for (const PlantSystem::Tank& tank : plant.Tanks()) {
    scales[tank.water] = scale[0];
    for (int c = 1; c < kComponents; ++c)
      scales[tank.water + c] = std::max(kSmallestTankScale, std::fabs(y[tank.water + c]));
  }
  for (const PlantSystem::LoopBreaker& loop : plant.LoopBreakers())
    for (int c = 0; c < kComponents; ++c) scales[loop.water + c] = scale[c] / *loop.tau;
  scales[plant.WaterEntered()] = scales[plant.WaterLeft()] = scale[0];
  return scales;
}

// The interval between two samples (d).
double SampleInterval(const RunOptions& options) { return options.dt_minutes / (24 * 60); }

// How many samples a run takes, checked before the count becomes an integer.
long SampleCount(const RunOptions& options) {
  if (!(options.days > 0 && std::isfinite(options.days)) ||
      !(options.dt_minutes > 0 && std::isfinite(options.dt_minutes)))
    throw std::invalid_argument(
        "the run's length and sample interval must be finite positive numbers");
  const double samples = RowCount(options);
  if (!(samples <= kMaxSamples)) {
    char message[200];
    std::snprintf(
        message, sizeof message,
        "%g days sampled every %g minutes would be %.4g rows; a run writes at most %ld rows",
        options.days, options.dt_minutes, samples, kMaxSamples);
    throw std::invalid_argument(message);
  }
  return static_cast<long>(samples);
}

// One run of the solver on the plant: a stiff solver (variable-order BDF with Newton
// iterations on a sparse linear system) from time 0 to `end`, committing after every
// accepted step and restarting at every change of phase.
class Integration {
 public:
  Integration(PlantSystem& plant, double end, double relative_tolerance);
  // Samples `samples` times, every `options.dt_minutes` from time 0 on.
  RunResult Run(const RunOptions& options, long samples, const Simulation::Sampler& sample);

 private:
  static int RightHandSide(sunrealtype t, N_Vector y, N_Vector dy, void* self);
  static int RootFunctions(sunrealtype t, N_Vector y, sunrealtype* g, void* self);
  static int NewtonMatrix(sunrealtype t, N_Vector y, N_Vector dy, SUNMatrix matrix,
                          sunbooleantype jacobian_ok, sunbooleantype* fresh, sunrealtype gamma,
                          void* self, N_Vector, N_Vector, N_Vector);
  int Increments(const double* y, N_Vector dy);
  int FoundRoot();
  void KeepSigns(double* y) const;
  std::string Failure(int flag, double t);
  std::string Where(double t) const;
  void Restart(double t);
  void Watch(double t);
  void StopNext(double t);

  PlantSystem& plant_;
  const int n_;
  const double end_;
  const double relative_tolerance_;
  PhaseWatcher watcher_;
  std::optional<PlantJacobian> jacobian_;
  std::vector<double> increments_;
  std::vector<double> absolute_tolerance_;
  // Per state, the solver's sign constraint.
  static constexpr double kFree = 0, kNotNegative = 1, kPositive = 2;
  std::vector<double> constraint_;
  double constraint_restart_ = -1;  // when the solver last restarted after failing them
  RunResult result_;

  solver::Context context_;
  solver::Vector y_;
  solver::Vector sample_;
  solver::Vector weights_;  // the solver's error weights, read for the Jacobian
  solver::Matrix matrix_;
  solver::LinearSolver linear_solver_;
  solver::Cvode cvode_;
};

double* Data(const solver::Vector& vector) { return N_VGetArrayPointer(vector.get()); }

Integration::Integration(PlantSystem& plant, double end, double relative_tolerance)
    : plant_(plant),
      n_(plant.Size()),
      end_(end),
      relative_tolerance_(relative_tolerance),
      watcher_(plant, relative_tolerance) {
  context_ = solver::MakeContext();
  y_ = solver::MakeSerialVector(n_, context_.get());
  UseVectorKernels(y_.get());
  sample_ = solver::Clone(y_.get());
  weights_ = solver::Clone(y_.get());
  double* y = Data(y_);
  std::copy(plant_.InitialValues(), plant_.InitialValues() + plant_.States(), y);
  y[plant_.WaterEntered()] = y[plant_.WaterLeft()] = 0;
  const std::vector<double> scale = Scales(plant_, y);
  absolute_tolerance_.resize(n_);
  for (int i = 0; i < n_; ++i) absolute_tolerance_[i] = relative_tolerance_ * scale[i];
  const std::vector<double>& tolerance = absolute_tolerance_;
  constraint_.assign(n_, kFree);
  jacobian_.emplace(plant_, y, scale.data());
  increments_.resize(n_);
  const SparseJacobian& pattern = jacobian_->Pattern();

  cvode_ = solver::MakeBdfCvode(context_.get());
  void* cvode = cvode_.get();
  Check(CVodeInit(cvode, &RightHandSide, 0, y_.get()), "CVodeInit");
  Check(CVodeSetUserData(cvode, this), "CVodeSetUserData");
  {
    const solver::Vector tolerances = solver::Clone(y_.get());
    std::copy(tolerance.begin(), tolerance.end(), Data(tolerances));
    Check(CVodeSVtolerances(cvode, relative_tolerance_, tolerances.get()), "CVodeSVtolerances");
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
  // A tank's masses other than its water never go below zero: every conversion rate and
  // outflow vanishes with its substrate, so a mass decays at most exponentially, and one that
  // is there at the start never runs out. The solver keeps them so, and those the plant's
  // equations cannot do without (without biomass a tank divides zero by zero) above zero.
  // The water is left to the pump, which stops at V_Min: a tank pumped empty is the
  // scenario's fault, which the solver's failure names, not water to be made up.
  // A loop breaker's fluxes follow its inflow, a tank's outflow, which is never negative;
  // when the outflow stops they decay exponentially towards zero. Unconstrained, the solver's
  // steps of many time constants undershoot it by up to its tolerance (some m3/d of water), and
  // every concentration downstream, flux over flow, turns absurd. The solver's correction of
  // such an undershoot to zero makes up at most the breaker's time constant times the flux's
  // tolerance of water, which is the tolerance of a tank's water.
  {
    std::vector<double> without(y, y + n_), dy(n_);
    for (const PlantSystem::Tank& tank : plant_.Tanks())
      for (int i = tank.water + 1; i < tank.water + kComponents; ++i) {
        without[i] = 0;
        const bool needed = y[i] > 0 && plant_.Derivatives(0, without.data(), dy.data()) != 0;
        without[i] = y[i];
        constraint_[i] = needed ? kPositive : kNotNegative;
      }
    plant_.ForgetNotFinite();  // what the probes met
    for (const PlantSystem::LoopBreaker& loop : plant_.LoopBreakers())
      std::fill_n(constraint_.begin() + loop.water, kComponents, kNotNegative);
  }
  {
    const solver::Vector constraints = solver::Clone(y_.get());
    std::copy(constraint_.begin(), constraint_.end(), Data(constraints));
    Check(CVodeSetConstraints(cvode, constraints.get()), "CVodeSetConstraints");
  }
  Check(CVodeSetLinearSolver(cvode, linear_solver_.get(), matrix_.get()), "CVodeSetLinearSolver");
  Check(CVodeSetLinSysFn(cvode, &NewtonMatrix), "CVodeSetLinSysFn");
  Check(CVodeSetMaxOrd(cvode, kMaxOrder), "CVodeSetMaxOrd");
  Check(CVodeSetMaxStep(cvode, kMaxStep), "CVodeSetMaxStep");
  Check(CVodeSetMaxNumSteps(cvode, -1), "CVodeSetMaxNumSteps");  // CV_ONE_STEP counts itself
  Check(CVodeRootInit(cvode, kRoots, &RootFunctions), "CVodeRootInit");
  Check(CVodeSetNoInactiveRootWarn(cvode), "CVodeSetNoInactiveRootWarn");
  Check(CVodeSetStopTime(cvode, end), "CVodeSetStopTime");
  Check(CVodeSetDeltaGammaMaxLSetup(cvode, kDeltaGammaMaxLSetup), "CVodeSetDeltaGammaMaxLSetup");
  Check(CVodeSetJacEvalFrequency(cvode, kJacobianMaxAge), "CVodeSetJacEvalFrequency");
}

RunResult Integration::Run(const RunOptions& options, long samples,
                           const Simulation::Sampler& sample) {
  double* y = Data(y_);
  plant_.ForgetNotFinite();  // what probing the pattern met
  result_.water.held_at_start = plant_.WaterHeld(y);
  result_.phases.push_back({0, plant_.PhaseInForce()});
  // Evaluates at an accepted point and, with commits, moves the previous values on: whether
  // the phase moved.
  auto commit = [&](double t) {
    if (options.commits) return plant_.Commit(t, y, result_.phases);
    plant_.Evaluate(t, y);
    return false;
  };
  commit(0);
  Watch(0);

  const double dt = SampleInterval(options);
  double t = 0;
  long next_sample = 0;
  const long last_sample = samples - 1;
  // Samples up to `until`, their states from `state_at`. Between the accepted points, where a
  // mass runs down to nothing, the interpolation may dip below zero.
  auto sample_until = [&](double until, const auto& state_at) {
    for (; next_sample <= last_sample && next_sample * dt <= until; ++next_sample) {
      const double at = std::min(next_sample * dt, end_);
      state_at(at, Data(sample_));
      KeepSigns(Data(sample_));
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
  while (t < end_) {
    // The solver sizes its first step after a (re)start from the distance to `tout`: a fixed
    // one, so that no step depends on the run's length.
    const int flag = CVode(cvode_.get(), t + kMaxStep, y_.get(), &t, CV_ONE_STEP);
    // Where a mass runs down to nothing within a step, the higher orders' corrections may keep
    // overshooting below zero however the step shrinks: the solver starts again from the last
    // accepted point at the first order, whose steps keep a decaying mass positive.
    if (flag == CV_CONSTR_FAIL && t > constraint_restart_) {
      constraint_restart_ = t;
      Restart(t);
      continue;
    }
    if (flag < 0) throw std::runtime_error(Failure(flag, t));
    plant_.ForgetNotFinite();  // what the step's rejected attempts met
    ++result_.statistics.steps;
    sample_until(t, interpolated);
    bool crossed_limit = false;
    if (flag == CV_ROOT_RETURN && options.commits) {
      const int root = FoundRoot();
      if (const int tank = watcher_.RunsEmpty(root); tank >= 0)
        throw std::runtime_error(Where(t) + ": " + kTanks[tank] +
                                 " runs empty, its pump stopping only below V_Min = " +
                                 Number(*plant_.Tanks()[tank].v_min) + " m3");
      double step = 0;
      if (watcher_.Crossing(root, t, y, slope.data(), crossed.data(), step)) {
        const double from = t;
        sample_until(from + step, [&](double at, double* state) {
          for (int i = 0; i < n_; ++i) state[i] = y[i] + (at - from) * slope[i];
        });
        std::copy(crossed.begin(), crossed.end(), y);
        t = from + step;
        crossed_limit = true;
      } else if (root != kTimerRoot) {
        watcher_.NarrowMargin(root);
      }
    }
    if (commit(t) || crossed_limit) Restart(t);
    if (t < end_) StopNext(t);
  }
  result_.water.entered = y[plant_.WaterEntered()];
  result_.water.left = y[plant_.WaterLeft()];
  result_.water.held_at_end = plant_.WaterHeld(y);
  result_.statistics.evaluations = plant_.Evaluations();
  result_.statistics.jacobians = jacobian_->Computed();
  return result_;
}

// Puts a mass or a loop breaker's flux that lies on the wrong side of its constraint where the
// solver's own correction of a step would: one that may vanish at zero, one that may not at a
// fifth of its absolute tolerance. Only states that the solver interpolated or that the explicit
// crossing made need it, and only by roundings or within the tolerance.
void Integration::KeepSigns(double* y) const {
  for (int i = 0; i < n_; ++i) {
    if (constraint_[i] == kNotNegative && y[i] < 0) y[i] = 0;
    if (constraint_[i] == kPositive && !(y[i] > 0)) y[i] = 0.2 * absolute_tolerance_[i];
  }
}

// The first root function the solver found to vanish.
int Integration::FoundRoot() {
  std::array<int, kRoots> found = {};
  Check(CVodeGetRootInfo(cvode_.get(), found.data()), "CVodeGetRootInfo");
  for (int root = 0; root < kRoots; ++root)
    if (found[root] != 0) return root;
  return kTimerRoot;  // not reached: the solver returned at a root
}

// What a user can act on: where the solver failed, and the first value that is not finite,
// at the point it reached, else at a point it tried since.
std::string Integration::Failure(int flag, double t) {
  const std::optional<PlantSystem::NotFinite> tried = plant_.LastNotFinite();
  plant_.ForgetNotFinite();
  std::vector<double> dy(n_);
  plant_.Derivatives(t, Data(y_), dy.data());
  std::string what;
  if (const auto& here = plant_.LastNotFinite())
    what = ": " + plant_.Describe(*here);
  else if (tried)
    what = ": " + plant_.Describe(*tried) + " at a point the solver tried";
  return Where(t) + what + " (" + solver::FlagName(flag) + ")";
}

std::string Integration::Where(double t) const {
  char where[80];
  std::snprintf(where, sizeof where, "the solver failed at t = %.6g d in phase %g", t,
                plant_.PhaseInForce());
  return where;
}

// Sets the root functions for the phase in force, at time t with the plant evaluated at the
// point.
void Integration::Watch(double t) {
  std::array<int, kRoots> directions = watcher_.Watch(t);
  Check(CVodeSetRootDirection(cvode_.get(), directions.data()), "CVodeSetRootDirection");
}

// The phase or a pump's regime has moved, so the right-hand side jumps here, or the solver
// could not keep the masses' signs: it starts anew.
void Integration::Restart(double t) {
  // The explicit crossing and the root's interpolation may have taken a mass a rounding
  // below zero, which the solver's constraints refuse at a start.
  KeepSigns(Data(y_));
  Check(CVodeReInit(cvode_.get(), t, y_.get()), "CVodeReInit");
  Watch(t);
  jacobian_->Restarted();
  ++result_.statistics.restarts;
}

// Lets the solver land in the margin before a limit. After a root the solver's own time lies
// past t; a stop may not lie behind it.
void Integration::StopNext(double t) {
  const double stop = watcher_.NextStop(t, end_);
  double solver_time = t;
  Check(CVodeGetCurrentTime(cvode_.get(), &solver_time), "CVodeGetCurrentTime");
  Check(CVodeSetStopTime(cvode_.get(), std::max(stop, solver_time)), "CVodeSetStopTime");
}

int Integration::RightHandSide(sunrealtype t, N_Vector y, N_Vector dy, void* self) {
  return static_cast<Integration*>(self)->plant_.Derivatives(t, N_VGetArrayPointer(y),
                                                             N_VGetArrayPointer(dy));
}

int Integration::RootFunctions(sunrealtype t, N_Vector y, sunrealtype* g, void* self) {
  static_cast<Integration*>(self)->watcher_.RootFunctions(t, N_VGetArrayPointer(y), g);
  return 0;
}

// The solver's Newton matrix I - gamma J, the matrix's structure being the pattern's. J is
// the Jacobian in force while the solver allows (`jacobian_ok`), else a new one. The first
// one a restarted solver asks for is the one kept for the phase, unless there is none yet;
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

double RowCount(const RunOptions& options) {
  return std::floor(options.days / SampleInterval(options) * (1 + 1e-12)) + 1;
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
  const long samples = SampleCount(options);
  const MaskedFloatingPoint masked;
  Integration integration(*plant_, options.days, options.relative_tolerance);
  return integration.Run(options, samples, sample);
}

}  // namespace verdane::host

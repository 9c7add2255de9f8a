#include "host/Simulation.h"

#include <cvode/cvode.h>
#include <nvector/nvector_serial.h>
#include <sunmatrix/sunmatrix_sparse.h>

#include <algorithm>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <stdexcept>

#include "host/LinearSolver.h"
#include "host/SparseJacobian.h"
#include "host/Tree.h"
#include "host/VectorKernels.h"
#include "zvqe/ZVQEDAEModel.h"

namespace verdane::host {
namespace {

// How each phase of the scheduler ends: on its timer, counted from the start of the current
// period, or on a main-reactor measurement crossing a set point in the given direction,
// whichever comes first.
struct PhaseEnd {
  const char* timer;
  const char* measurement;
  const char* set_point;
  int crossing;  // -1 falling to the set point, +1 rising to it
};
// clang-format off
constexpr PhaseEnd kPhaseEnds[] = {
  // timer        measurement  set point     crossing
    {"t_SLMfill",  nullptr,     nullptr,      0},  // 0 filling from ASU_4
    {"t_Pupt",     "NO_MR",     "p_NOsetp",  -1},  // 1 phosphorus uptake
    {"t_RestDeni", "NO_MR",     "p_NOsetp",  -1},  // 2 rest denitrification
    {"t_WASTAGE",  "TSSmass",   "p_TSSsetp", -1},  // 3 wastage
    {nullptr,      "V_MR",      "p_Vmin",    -1},  // 4 emptying into ASU_4
    {nullptr,      "V_MR",      "p_Vmax",    +1},  // 5 filling from ASU_6
    {"t_Prel",     nullptr,     nullptr,      0},  // 6 phosphorus release
    {nullptr,      "V_MR",      "p_Vmin",    -1},  // 7 emptying into ASU_6
};
// clang-format on
constexpr int kPhases = 8;
constexpr int kComponents = 18;  // per tank and loop breaker, the first being water
constexpr const char* kScheduler = ".Plant.Control_1.";

// A change of phase is located a margin before its limit. Right past a volume limit the
// plant's equations already run the next phase, whose flows drive the volume back: implicit
// steps cannot land there, and the solver would creep towards the limit for ever. So the
// root functions vanish a margin before, outside the reach of the solver's iterates, and the
// host crosses the margin with one short explicit step along the slope. The margin is a
// multiple of the relative tolerance (of the limit, or of 1 for a smaller limit); time does
// not feel the iterates, and the timers' margin is only a hair. A measurement that moves
// slowly (the sludge mass during wastage) would need a longer explicit step than
// kLongestCrossing to cross its margin, and a phase can start with its measurement already
// within the margin: then the margin narrows tenfold, as often as needed down to
// kNarrowestMargin, and the solver approaches the limit further before the crossing.
// Otherwise it would run into the limit, where its Newton iterations, straddling two phases,
// fail again and again.
constexpr double kMeasurementMargin = 10;  // relative tolerances
constexpr double kNarrowestMargin = 1e-2;  // of the full margin
constexpr double kTimerMargin = 1e-9;      // of the timer, or of a day
constexpr double kLongestCrossing = 1e-3;  // d

// Solver settings. The tolerances are relative, and absolute per state: this fraction of the
// state's scale (see SetTolerances).
constexpr double kRelativeTolerance = 1e-4;
constexpr double kSmallestScale = 1;   // g
constexpr double kMaxStep = 1.0 / 24;  // d
constexpr int kMaxOrder = 5;
// A factorisation of the Newton matrix costs as much as several Newton iterations: the
// matrix is renewed when gamma has changed by this fraction (the solver's default is 0.3).
constexpr double kDeltaGammaMaxLSetup = 2;
// The Jacobian, kept per phase, is renewed when Newton iterations fail to converge, and at
// the latest after this many steps (the solver's default is 51).
constexpr long kJacobianMaxAge = 100;

// The plant's water balance: flux entries of H2O (g/d) where water enters and leaves, with
// the sign that makes them positive.
struct WaterFlux {
  const char* quantity;
  double sign;
};
// clang-format off
constexpr WaterFlux kWaterIn[] = {
    {".Plant.CF_2.Outflow(H2O)", -1},  // fresh water
    {".Plant.CF_3.Outflow(H2O)", -1},  // acetate
    {".Plant.CF_4.Outflow(H2O)", -1},  // nitrogen and phosphorus
};
constexpr WaterFlux kWaterOut[] = {
    {".Plant.Fc_out.InFluxPerComponent(H2O)",   +1},  // effluent of the main reactor's loop
    {".Plant.FC_3.InFluxPerComponent(H2O)",     +1},  // overflow of ASU_6
    {".Plant.Fc_waste.InFluxPerComponent(H2O)", +1},  // waste sludge
    {".Plant.out_4(H2O)",                       -1},  // fresh water not taken
    {".Plant.out_3(H2O)",                       -1},  // acetate not taken
    {".Plant.out_6(H2O)",                       -1},  // overflow of ASU_4
};
// clang-format on
constexpr const char* kLoopBreakers[] = {".Plant.Loop_2", ".Plant.Loop_5"};

// The floating-point exceptions stay masked while the plant is evaluated: its equations rely
// on infinities and NaNs without traps.
class MaskedFloatingPoint {
 public:
  MaskedFloatingPoint() { std::feholdexcept(&saved_); }
  ~MaskedFloatingPoint() { std::fesetenv(&saved_); }

 private:
  std::fenv_t saved_;
};

void Check(int flag, const char* call) {
  if (flag < 0) throw std::runtime_error(std::string("solver: ") + call + " failed");
}

}  // namespace

// The plant as the solver sees it: its value slots, reached through quantities looked up by
// name once, and the solver's memory.
class Simulation::Plant {
 public:
  explicit Plant(ZVQEModelClass& root)
      : model_(static_cast<ZVQEDAEModelClass&>(*root.sub_models[0])),
        quantities_(QuantitiesByName(&root)) {
    n_states_ = model_.no_der_state_var_values;
    n_ = n_states_ + 2;  // and the water that entered and left
    time_ = Find(".Plant.t");
    id_ = Find(std::string(kScheduler) + "ID");
    prev_time_ = Find(std::string(kScheduler) + "Prev_time");
    for (int phase = 0; phase < kPhases; ++phase) {
      const PhaseEnd& end = kPhaseEnds[phase];
      ends_[phase].timer = end.timer != nullptr ? Slot(Scheduled(end.timer)) : nullptr;
      ends_[phase].measurement =
          end.measurement != nullptr ? Slot(Scheduled(end.measurement)) : nullptr;
      ends_[phase].set_point = end.set_point != nullptr ? Slot(Scheduled(end.set_point)) : nullptr;
    }
    for (const WaterFlux& flux : kWaterIn) water_in_.push_back({Slot(flux.quantity), flux.sign});
    for (const WaterFlux& flux : kWaterOut) water_out_.push_back({Slot(flux.quantity), flux.sign});
    for (const std::string tank : kTanks)
      tanks_.push_back({StateIndex(tank + ".M(H2O)"), Slot(tank + ".V"), Slot(tank + ".V_Min"),
                        Slot(tank + ".V_Max")});
    for (const char* loop : kLoopBreakers) {
      loop_water_.push_back(StateIndex(std::string(loop) + ".FluxPerComponent(H2O)"));
      loop_tau_.push_back(Slot(std::string(loop) + ".Tau"));
    }
    AddColumn(".Plant.t");
    AddColumn(std::string(kScheduler) + "ID");
    for (const char* tank : kTanks) AddColumn(std::string(tank) + ".V");
    for (int i = 0; i < model_.no_output_vars; ++i) AddColumn(FullName(model_.output_vars[i]));
    for (const char* measurement : kKeyMeasurements) AddColumn(measurement);
  }

  ~Plant() {
    if (cvode_ != nullptr) CVodeFree(&cvode_);
    if (solver_ != nullptr) SUNLinSolFree(solver_);
    if (matrix_ != nullptr) SUNMatDestroy(matrix_);
    if (y_ != nullptr) N_VDestroy(y_);
    if (sample_ != nullptr) N_VDestroy(sample_);
    if (weights_ != nullptr) N_VDestroy(weights_);
    if (context_ != nullptr) SUNContext_Free(&context_);
  }

  RunResult Run(const RunOptions& options, const Sampler& sample) {
    if (!(options.days > 0) || !(options.dt_minutes > 0))
      throw std::invalid_argument("the run's length and sample interval must be positive");
    const MaskedFloatingPoint masked;
    commits_ = options.commits;
    const double end = options.days;
    const double dt = options.dt_minutes / (24 * 60);
    Start(end);
    result_.water.held_at_start = WaterHeld(N_VGetArrayPointer(y_));
    result_.phases.push_back({0, id_->previous_value});
    Commit(0, N_VGetArrayPointer(y_));
    WatchPhase(0);

    double t = 0;
    long next_sample = 0;
    const long last_sample = static_cast<long>(std::floor(end / dt * (1 + 1e-12)));
    // Samples up to `until`, their states from `state_at`.
    auto sample_until = [&](double until, const auto& state_at) {
      for (; next_sample <= last_sample && next_sample * dt <= until; ++next_sample) {
        const double at = std::min(next_sample * dt, end);
        state_at(at, N_VGetArrayPointer(sample_));
        Evaluate(at, N_VGetArrayPointer(sample_));
        Sample(sample);
      }
    };
    // Within the solver's last step, its interpolation; evaluated with the phase that was in
    // force during the step.
    auto interpolated = [&](double at, double* state) {
      if (at == t)
        std::copy(N_VGetArrayPointer(y_), N_VGetArrayPointer(y_) + n_, state);
      else
        Check(CVodeGetDky(cvode_, at, 0, sample_), "CVodeGetDky");  // `state` is sample_'s
    };
    sample_until(t, interpolated);
    std::vector<double> slope(n_), crossed(n_);
    double* y = N_VGetArrayPointer(y_);
    while (t < end) {
      const int flag = CVode(cvode_, end, y_, &t, CV_ONE_STEP);
      if (flag < 0)
        throw std::runtime_error("solver: " + std::string(CVodeGetReturnFlagName(flag)) +
                                 " at t = " + std::to_string(t) + " d");
      ++result_.statistics.steps;
      sample_until(t, interpolated);
      if (flag == CV_ROOT_RETURN && commits_) {
        int found[2] = {0, 0};
        Check(CVodeGetRootInfo(cvode_, found), "CVodeGetRootInfo");
        const int root = found[0] != 0 ? 0 : 1;
        double step = 0;
        if (Crossing(root, t, y, slope.data(), crossed.data(), step)) {
          const double from = t;
          sample_until(from + step, [&](double at, double* state) {
            for (int i = 0; i < n_; ++i) state[i] = y[i] + (at - from) * slope[i];
          });
          std::copy(crossed.begin(), crossed.end(), y);
          t = from + step;
        } else if (root == 1) {
          NarrowMargin();
        }
      }
      if (Commit(t, y)) Restart(t);
      if (t < end) Anticipate(t, end);
    }
    result_.water.entered = y[n_states_];
    result_.water.left = y[n_states_ + 1];
    result_.water.held_at_end = WaterHeld(y);
    return result_;
  }

  const std::vector<std::string>& Columns() const { return column_names_; }

 private:
  struct End {
    const double* timer;
    const double* measurement;
    const double* set_point;
  };
  struct Flux {
    const double* slot;
    double sign;
  };

  ZVQEQuantityClass* Find(const std::string& name) const {
    const auto found = quantities_.find(name);
    if (found == quantities_.end()) throw std::runtime_error("the plant has no quantity " + name);
    return found->second;
  }
  static std::string Scheduled(const char* name) { return kScheduler + std::string(name); }
  const double* Slot(const std::string& name) const { return Find(name)->value_link; }
  int StateIndex(const std::string& name) const {
    return static_cast<int>(Find(name)->value_link - model_.der_state_var_values);
  }
  void AddColumn(const std::string& name) {
    column_names_.push_back(name);
    columns_.push_back(Slot(name));
  }

  // One evaluation of the plant's equations at (t, y): moves no previous value. The pass is a
  // function of the time, the states and the scheduler's three previous values (parameters
  // and inputs stay put during a run), so a request at the point of the last evaluation is
  // already answered: the root functions, the commit and the solver's first call after a
  // restart all ask at the accepted point.
  void Evaluate(double t, const double* y) {
    const History history = {time_->previous_value, id_->previous_value,
                             prev_time_->previous_value};
    const std::size_t bytes = n_states_ * sizeof(double);
    if (evaluated_ && std::memcmp(&history, &evaluated_history_, sizeof history) == 0 &&
        std::memcmp(&t, model_.indep_var_values, sizeof t) == 0 &&
        std::memcmp(y, model_.der_state_var_values, bytes) == 0)
      return;
    model_.indep_var_values[0] = t;
    std::memcpy(model_.der_state_var_values, y, bytes);
    model_.EvaluateEquations();  // a virtual call, into the plug-in
    ++result_.statistics.evaluations;
    evaluated_ = true;
    evaluated_history_ = history;
  }

  static double Sum(const std::vector<Flux>& fluxes) {
    double sum = 0;
    for (const Flux& flux : fluxes) sum += flux.sign * *flux.slot;
    return sum;
  }

  // Water in the tanks, and in transit in the loop breakers (their time constant times their
  // flux).
  double WaterHeld(const double* y) const {
    double held = 0;
    for (const Tank& tank : tanks_) held += y[tank.water];
    for (std::size_t i = 0; i < loop_water_.size(); ++i) held += *loop_tau_[i] * y[loop_water_[i]];
    return held;
  }

  void Sample(const Sampler& sample) {
    row_.resize(columns_.size());
    for (std::size_t i = 0; i < columns_.size(); ++i) row_[i] = *columns_[i];
    sample(row_);
  }

  // Evaluates at an accepted point and carries the time, the phase and the start of the
  // period into their previous values, as often as the phase moves (one step per
  // evaluation). Returns whether it moved; leaves the plant evaluated at the point.
  bool Commit(double t, const double* y) {
    const double entered = id_->previous_value;
    for (int pass = 0; pass < kPhases; ++pass) {
      const double before = id_->previous_value;
      Evaluate(t, y);
      if (!commits_) return false;
      time_->SetValue(*time_->value_link);
      id_->SetValue(*id_->value_link);
      prev_time_->SetValue(*prev_time_->value_link);
      if (id_->previous_value == before) break;
      result_.phases.push_back({t, id_->previous_value});
    }
    return id_->previous_value != entered;
  }

  // The phase in force, as committed, when it is one of the scheduler's phases; else -1.
  int Phase() const {
    const double phase = id_->previous_value;
    return phase >= 0 && phase < kPhases && phase == std::floor(phase) ? static_cast<int>(phase)
                                                                       : -1;
  }

  // How the phase in force ends, which the root functions watch.
  const End* Watched() const { return Phase() >= 0 ? &ends_[Phase()] : nullptr; }

  // Sets the root functions for the phase in force, at time t with the plant evaluated at the
  // point.
  void WatchPhase(double t) {
    int directions[2] = {0, 0};
    if (const End* end = Watched()) {
      directions[0] = end->timer != nullptr ? +1 : 0;
      directions[1] = end->measurement != nullptr ? +1 : 0;
    }
    Check(CVodeSetRootDirection(cvode_, directions), "CVodeSetRootDirection");
    margin_width_ = 1;
    double distance[2], margin[2];
    Distances(t, distance);
    Margins(margin);
    while (distance[1] + margin[1] >= 0 && NarrowMargin()) Margins(margin);
  }

  // Narrows the measurement's margin tenfold; false when it is as narrow as it gets.
  bool NarrowMargin() {
    if (margin_width_ / 10 < kNarrowestMargin * (1 - 1e-9)) return false;
    margin_width_ /= 10;
    return true;
  }

  // How far past its limit each end of the watched phase is at time t, with the plant
  // evaluated at the point in question when the phase watches a measurement: 0: the elapsed
  // time of the period past the timer; 1: the measurement past its set point. The plant's
  // equations run the next phase where a distance is positive (timers, volumes) or not
  // negative (the other set points). An end the phase does not have is far off.
  void Distances(double t, double* distance) const {
    distance[0] = distance[1] = -HUGE_VAL;
    const End* end = Watched();
    if (end == nullptr) return;
    if (end->timer != nullptr) distance[0] = (t - prev_time_->previous_value) - *end->timer;
    if (end->measurement != nullptr)
      distance[1] = kPhaseEnds[end - ends_].crossing * (*end->measurement - *end->set_point);
  }

  // Distances at (t, y).
  void DistancesAt(double t, const double* y, double* distance) {
    if (const End* end = Watched(); end != nullptr && end->measurement != nullptr) Evaluate(t, y);
    Distances(t, distance);
  }

  // The margins before the limits of the watched phase.
  void Margins(double* margin) const {
    margin[0] = margin[1] = 0;
    if (const End* end = Watched()) {
      if (end->timer != nullptr) margin[0] = kTimerMargin * std::max(1.0, *end->timer);
      if (end->measurement != nullptr)
        margin[1] = margin_width_ * kMeasurementMargin * kRelativeTolerance *
                    std::max(1.0, std::fabs(*end->set_point));
    }
  }

  // The root functions rise through zero a margin before the limits.
  void Roots(double t, const double* y, double* g) {
    double margin[2];
    DistancesAt(t, y, g);
    Margins(margin);
    for (int i = 0; i < 2; ++i) g[i] = std::isfinite(g[i]) ? g[i] + margin[i] : 1;
  }

  // The explicit step that carries the state from a located root `root` across the limit
  // into the next phase: its length from the distance's rate along the slope at (t, y),
  // doubled until the plant's equations run the next phase. False when no step up to the
  // longest crossing does (the measurement has turned back, or moves too slowly).
  bool Crossing(int root, double t, const double* y, double* slope, double* crossed, double& step) {
    Derivatives(t, y, slope);
    auto distance_after = [&](double length) {
      for (int i = 0; i < n_; ++i) crossed[i] = y[i] + length * slope[i];
      double distance[2];
      DistancesAt(t + length, crossed, distance);
      return distance[root];
    };
    const double probe = 1e-9;  // d
    const double before = distance_after(0);
    const double rate = (distance_after(probe) - before) / probe;
    if (!(rate > 0)) return false;
    for (step = -before / rate * (1 + 1e-6) + probe; step <= kLongestCrossing; step *= 2) {
      distance_after(step);
      Evaluate(t + step, crossed);
      if (*id_->value_link != id_->previous_value) return true;
    }
    return false;
  }

  static int RightHandSide(sunrealtype t, N_Vector y, N_Vector dy, void* self) {
    return static_cast<Plant*>(self)->Derivatives(t, N_VGetArrayPointer(y), N_VGetArrayPointer(dy));
  }
  static int NewtonMatrix(sunrealtype t, N_Vector y, N_Vector dy, SUNMatrix matrix,
                          sunbooleantype jacobian_ok, sunbooleantype* fresh, sunrealtype gamma,
                          void* self, N_Vector, N_Vector, N_Vector) {
    return static_cast<Plant*>(self)->NewtonMatrix(t, y, dy, jacobian_ok != SUNFALSE, fresh, gamma,
                                                   matrix);
  }
  static int RootFunctions(sunrealtype t, N_Vector y, sunrealtype* g, void* self) {
    static_cast<Plant*>(self)->Roots(t, N_VGetArrayPointer(y), g);
    return 0;
  }

  // The solver's Newton matrix I - gamma J, the matrix's structure being the pattern's. J is
  // the Jacobian in force while the solver allows (`jacobian_ok`), else a new one, which is
  // kept per phase: each phase's flows recur every cycle, and so does its Jacobian. The first
  // one a restarted solver asks for is the one kept for the phase, unless there is none yet;
  // it is not `fresh`, so when it does not do, the solver asks again and gets a fresh one.
  int NewtonMatrix(double t, N_Vector y, N_Vector dy, bool jacobian_ok, sunbooleantype* fresh,
                   double gamma, SUNMatrix matrix) {
    *fresh = SUNFALSE;
    if (!jacobian_ok) {
      const int phase = Phase();
      if (restarted_ && phase >= 0 && !kept_jacobians_[phase].empty()) {
        jacobian_values_ = kept_jacobians_[phase];
      } else {
        if (const int failed = Jacobian(t, y, dy)) return failed;
        *fresh = SUNTRUE;
        if (phase >= 0) kept_jacobians_[phase] = jacobian_values_;
      }
      restarted_ = false;
    }
    double* values = SUNSparseMatrix_Data(matrix);
    for (std::size_t k = 0; k < jacobian_values_.size(); ++k)
      values[k] = -gamma * jacobian_values_[k];
    for (const sunindextype k : jacobian_->Diagonal()) values[k] += 1;
    return 0;
  }

  // The Jacobian at (t, y), where the derivatives are dy, by difference quotients with the
  // increments the solver's own would take; one evaluation per colour of the pattern.
  int Jacobian(double t, N_Vector y_vector, N_Vector dy_vector) {
    ++result_.statistics.jacobians;
    double h = 0;
    if (CVodeGetErrWeights(cvode_, weights_) < 0 || CVodeGetCurrentStep(cvode_, &h) < 0)
      return -1;  // called from the solver: no exception may pass through it
    const double root_of_roundoff = std::sqrt(DBL_EPSILON);
    const double norm = N_VWrmsNorm(dy_vector, weights_);
    const double smallest = norm != 0 ? 1000 * std::fabs(h) * DBL_EPSILON * n_ * norm : 1;
    const double* y = N_VGetArrayPointer(y_vector);
    const double* weight = N_VGetArrayPointer(weights_);
    for (int j = 0; j < n_; ++j)
      increments_[j] = std::max(root_of_roundoff * std::fabs(y[j]), smallest / weight[j]);
    return jacobian_->Evaluate(
        y, N_VGetArrayPointer(dy_vector), increments_.data(),
        [this, t](const double* at, double* dy) { return Derivatives(t, at, dy); },
        jacobian_values_.data());
  }

  // Which states each derivative may depend on, found once before the run by moving states
  // and seeing which derivatives move at all. The scheduler's phases switch the flows between
  // the units, so every probe runs in each phase. At the initial point each state moves alone,
  // by a thousandth of its scale. A tank's pump also switches at the tank's volume limits
  // (below V_Min it passes no more than the inflow, from V_Max on no less), which couples
  // units that the initial point does not show: with the tanks' contents scaled below their
  // V_Min and above their V_Max, the states of one unit (a tank or a loop breaker) move
  // together, which shows the units each derivative depends on. Units exchange material by
  // flows, which carry every component alike and depend on the water of the units they join:
  // a derivative that depends on a unit depends on its water, all of a unit's derivatives do
  // once one does, and each component on the same component of the other unit.
  std::vector<bool> Dependencies(const double* initial, const double* scale) {
    const int units = n_states_ / kComponents;
    std::vector<bool> depends(static_cast<std::size_t>(n_) * n_);
    auto depend = [&](int row, int column) {
      depends[static_cast<std::size_t>(column) * n_ + row] = true;
    };
    std::vector<std::vector<bool>> on_unit(n_, std::vector<bool>(units));  // [row][unit]

    // The initial point, then the two with the tanks' contents scaled (their volumes at the
    // initial point being known after an evaluation there).
    std::vector<std::vector<double>> points(3, std::vector<double>(initial, initial + n_));
    Evaluate(0, initial);
    for (const Tank& tank : tanks_) {
      const double limits[2] = {*tank.v_min / 2, *tank.v_max * 2};
      for (int k = 0; k < 2; ++k)
        if (limits[k] > 0 && std::isfinite(limits[k]) && *tank.volume > 0)
          for (int c = 0; c < kComponents; ++c)
            points[1 + k][tank.water + c] *= limits[k] / *tank.volume;
    }
    std::vector<double> y(n_), base(n_), moved(n_);
    // At `point`, moves states [first, last) and calls found(i) for each derivative i that
    // moves.
    auto probe = [&](const std::vector<double>& point, int first, int last, const auto& found) {
      for (int j = first; j < last; ++j) y[j] += 1e-3 * (std::fabs(y[j]) + scale[j]);
      Derivatives(0, y.data(), moved.data());
      std::copy(point.begin() + first, point.begin() + last, y.begin() + first);
      for (int i = 0; i < n_; ++i)
        if (moved[i] != base[i]) found(i);
    };
    const double entered = id_->previous_value;
    for (int phase = 0; phase < kPhases; ++phase) {
      id_->set_previous_value(phase);
      for (std::size_t p = 0; p < points.size(); ++p) {
        y = points[p];
        Derivatives(0, y.data(), base.data());
        if (p == 0)
          for (int j = 0; j < n_; ++j) probe(points[p], j, j + 1, [&](int i) { depend(i, j); });
        else
          for (int b = 0; b < units; ++b)
            probe(points[p], b * kComponents, (b + 1) * kComponents,
                  [&](int i) { on_unit[i][b] = true; });
      }
    }
    id_->set_previous_value(entered);

    for (int i = 0; i < n_; ++i)
      for (int j = 0; j < n_states_; ++j)
        if (depends[static_cast<std::size_t>(j) * n_ + i]) on_unit[i][j / kComponents] = true;
    for (int i = 0; i < n_; ++i)
      for (int b = 0; b < units; ++b) {
        if (!on_unit[i][b]) continue;
        const int water = b * kComponents;
        depend(i, water);
        if (i >= n_states_) continue;  // the water that entered or left
        const int a = i / kComponents * kComponents;
        for (int c = 0; c < kComponents; ++c) {
          depend(a + c, water);
          depend(a + c, water + c);
        }
      }
    return depends;
  }

  // The plant's derivatives, and the water that enters and leaves; a value that is not
  // finite makes the solver retry with a smaller step.
  int Derivatives(double t, const double* y, double* dy) {
    Evaluate(t, y);
    std::copy(model_.derivatives, model_.derivatives + n_states_, dy);
    dy[n_states_] = Sum(water_in_);
    dy[n_states_ + 1] = Sum(water_out_);
    for (int i = 0; i < n_; ++i)
      if (!std::isfinite(dy[i])) return 1;
    return 0;
  }

  void Start(double end) {
    Check(SUNContext_Create(nullptr, &context_), "SUNContext_Create");
    y_ = N_VNew_Serial(n_, context_);
    UseVectorKernels(y_);
    sample_ = N_VClone(y_);
    weights_ = N_VClone(y_);
    double* y = N_VGetArrayPointer(y_);
    std::copy(model_.initial_values, model_.initial_values + n_states_, y);
    y[n_states_] = y[n_states_ + 1] = 0;
    std::vector<double> tolerance(n_), scale(n_);
    SetTolerances(y, tolerance.data());
    for (int i = 0; i < n_; ++i) scale[i] = tolerance[i] / kRelativeTolerance;
    jacobian_.emplace(n_, Dependencies(y, scale.data()));
    increments_.resize(n_);
    jacobian_values_.resize(jacobian_->NonZeros());

    cvode_ = CVodeCreate(CV_BDF, context_);
    if (cvode_ == nullptr) throw std::runtime_error("solver: CVodeCreate failed");
    Check(CVodeInit(cvode_, &RightHandSide, 0, y_), "CVodeInit");
    Check(CVodeSetUserData(cvode_, this), "CVodeSetUserData");
    N_Vector tolerances = N_VClone(y_);
    std::copy(tolerance.begin(), tolerance.end(), N_VGetArrayPointer(tolerances));
    const int flag = CVodeSVtolerances(cvode_, kRelativeTolerance, tolerances);
    N_VDestroy(tolerances);
    Check(flag, "CVodeSVtolerances");
    // A sparse direct solver: the plant's Jacobian has a tenth of its entries.
    matrix_ = SUNSparseMatrix(n_, n_, jacobian_->NonZeros(), CSC_MAT, context_);
    if (matrix_ == nullptr) throw std::runtime_error("solver: SUNSparseMatrix failed");
    solver_ = SparseLinearSolver(y_, matrix_, context_);
    if (solver_ == nullptr) throw std::runtime_error("solver: no sparse linear solver");
    std::copy(jacobian_->ColumnStarts().begin(), jacobian_->ColumnStarts().end(),
              SUNSparseMatrix_IndexPointers(matrix_));
    std::copy(jacobian_->Rows().begin(), jacobian_->Rows().end(),
              SUNSparseMatrix_IndexValues(matrix_));
    Check(CVodeSetLinearSolver(cvode_, solver_, matrix_), "CVodeSetLinearSolver");
    Check(CVodeSetLinSysFn(cvode_, &NewtonMatrix), "CVodeSetLinSysFn");
    Check(CVodeSetMaxOrd(cvode_, kMaxOrder), "CVodeSetMaxOrd");
    Check(CVodeSetMaxStep(cvode_, kMaxStep), "CVodeSetMaxStep");
    Check(CVodeSetMaxNumSteps(cvode_, -1), "CVodeSetMaxNumSteps");  // CV_ONE_STEP counts itself
    Check(CVodeRootInit(cvode_, 2, &RootFunctions), "CVodeRootInit");
    Check(CVodeSetNoInactiveRootWarn(cvode_), "CVodeSetNoInactiveRootWarn");
    Check(CVodeSetStopTime(cvode_, end), "CVodeSetStopTime");
    Check(CVodeSetDeltaGammaMaxLSetup(cvode_, kDeltaGammaMaxLSetup), "CVodeSetDeltaGammaMaxLSetup");
    Check(CVodeSetJacEvalFrequency(cvode_, kJacobianMaxAge), "CVodeSetJacEvalFrequency");
  }

  // Per state: the relative tolerance times the state's scale. A tank's mass: the largest
  // initial mass of its component in any tank, but no less than kSmallestScale. A loop
  // breaker's flux: that mass per time constant of the breaker, which holds its time constant
  // times its flux in transit (see WaterHeld); so the flux is as accurate as the material it
  // stands for. (Per day instead, the solver followed the flux's decay after every change of
  // phase over three more orders of magnitude, with steps of seconds.)
  void SetTolerances(const double* y, double* tolerances) const {
    double scale[kComponents];
    std::fill(scale, scale + kComponents, kSmallestScale);
    for (const Tank& tank : tanks_)
      for (int c = 0; c < kComponents; ++c)
        scale[c] = std::max(scale[c], std::fabs(y[tank.water + c]));
    for (int i = 0; i < n_states_; ++i) tolerances[i] = kRelativeTolerance * scale[i % kComponents];
    for (std::size_t loop = 0; loop < loop_water_.size(); ++loop)
      for (int c = 0; c < kComponents; ++c) tolerances[loop_water_[loop] + c] /= *loop_tau_[loop];
    tolerances[n_states_] = tolerances[n_states_ + 1] = kRelativeTolerance * scale[0];
  }

  // Lets the solver land in the margin before a limit instead of overshooting into the next
  // phase and cutting its step again and again: its next stop is where the distance to the
  // limit is expected to be half the margin. A timer's limit is known; a measurement's comes
  // from the rate at which its distance has shrunk over the last step. Runs right after the
  // commit at t, which left the plant evaluated there (the measurements do not depend on the
  // previous values it moved).
  void Anticipate(double t, double end) {
    double stop = end;
    double distance[2], margin[2];
    Distances(t, distance);
    Margins(margin);
    if (std::isfinite(distance[0])) {
      const double at = t - distance[0] - margin[0] / 2;
      if (at > t) stop = std::min(stop, at);
    }
    if (std::isfinite(distance[1]) && last_distance_time_ < t && std::isfinite(last_distance_)) {
      const double rate = (distance[1] - last_distance_) / (t - last_distance_time_);
      const double to_go = -distance[1] - margin[1] / 2;
      if (rate > 0 && to_go > 0) stop = std::min(stop, t + to_go / rate);
    }
    last_distance_ = distance[1];
    last_distance_time_ = t;
    // After a root the solver's own time lies past t; a stop may not lie behind it.
    double solver_time = t;
    Check(CVodeGetCurrentTime(cvode_, &solver_time), "CVodeGetCurrentTime");
    Check(CVodeSetStopTime(cvode_, std::max(stop, solver_time)), "CVodeSetStopTime");
  }

  // The phase has moved: the right-hand side jumps here, so the solver starts anew.
  void Restart(double t) {
    Check(CVodeReInit(cvode_, t, y_), "CVodeReInit");
    WatchPhase(t);
    restarted_ = true;
    last_distance_ = -HUGE_VAL;
    ++result_.statistics.restarts;
  }

  ZVQEDAEModelClass& model_;
  const std::map<std::string, ZVQEQuantityClass*> quantities_;
  int n_states_ = 0;
  int n_ = 0;
  ZVQEQuantityClass* time_ = nullptr;
  ZVQEQuantityClass* id_ = nullptr;
  ZVQEQuantityClass* prev_time_ = nullptr;
  End ends_[kPhases] = {};
  std::vector<Flux> water_in_, water_out_;
  // A tank: its first state, the water, followed by the other components; its volume and
  // the volume limits of its pump.
  struct Tank {
    int water;
    const double* volume;
    const double* v_min;
    const double* v_max;
  };
  std::vector<Tank> tanks_;
  std::vector<int> loop_water_;
  std::vector<const double*> loop_tau_;
  std::vector<std::string> column_names_;
  std::vector<const double*> columns_;
  std::vector<double> row_;
  bool commits_ = true;
  RunResult result_;
  std::optional<SparseJacobian> jacobian_;
  std::vector<double> jacobian_values_;  // in force, in the pattern's order
  std::vector<double> kept_jacobians_[kPhases];
  std::vector<double> increments_;
  bool restarted_ = false;
  // The previous values the last evaluation saw; its time and states are in the plant's slots.
  struct History {
    double t, id, prev_time;
  };
  bool evaluated_ = false;
  History evaluated_history_ = {};
  double margin_width_ = 1;           // of the watched measurement's margin, a fraction of it
  double last_distance_ = -HUGE_VAL;  // of the watched measurement, at the last accepted step
  double last_distance_time_ = 0;

  SUNContext context_ = nullptr;
  void* cvode_ = nullptr;
  N_Vector y_ = nullptr;
  N_Vector sample_ = nullptr;
  N_Vector weights_ = nullptr;  // the solver's error weights, read for the Jacobian
  SUNMatrix matrix_ = nullptr;
  SUNLinearSolver solver_ = nullptr;
};

double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

Simulation::Simulation(ZVQEModelClass& root, const Scenario& scenario) {
  Apply(scenario, root);
  plant_ = std::make_unique<Plant>(root);
}

Simulation::~Simulation() = default;

const std::vector<std::string>& Simulation::Columns() const { return plant_->Columns(); }

RunResult Simulation::Run(const RunOptions& options, const Sampler& sample) {
  return plant_->Run(options, sample);
}

}  // namespace verdane::host

// The plant as the solver sees it: a system of ordinary differential equations in the plant's
// states and two more, the water that entered and left the plant. Its right-hand side is one
// evaluation of the plant's equations, reached through the plug-in's value slots, which are
// looked up by name once. The host moves the scheduler's previous values between steps
// (Commit); a pass reads them, so they are part of the point an evaluation is made at.
//
// Besides the right-hand side, the plant tells the solver what its physics says of the states:
// the scale of each state's absolute tolerance, and the sign each state keeps while the plant's
// equations keep it (Signs).
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/Simulation.h"
#include "zvqe/ZVQEDAEModel.h"

namespace verdane::host {

inline constexpr int kPhases = 8;       // of the scheduler, 0 to 7
inline constexpr int kComponents = 18;  // per tank and loop breaker, the first being water
inline constexpr const char* kScheduler = ".Plant.Control_1.";

class PlantSystem {
 public:
  // A tank: its first state, the water, followed by the other components; what flows in
  // (g/d per component); its volume and the volume limits of its pump.
  struct Tank {
    int water;
    const double* inflow;
    const double* volume;
    const double* v_min;
    const double* v_max;
    const double* flow_in;  // m3/d
    const double* request;  // of its pump, m3/d
  };
  // A loop breaker: its first state, the flux of water, followed by the other components; the
  // flux it follows (g/d per component); its time constant.
  struct LoopBreaker {
    int water;
    const double* inflow;
    const double* tau;
  };

  // The plant of `root`, a tree as the plug-in has built it.
  explicit PlantSystem(ZVQEModelClass& root);

  int States() const { return n_states_; }  // the plant's
  int Size() const { return n_states_ + 2; }
  // Where the water that entered and left is accounted, after the plant's states.
  int WaterEntered() const { return n_states_; }
  int WaterLeft() const { return n_states_ + 1; }
  const double* InitialValues() const { return model_.initial_values; }
  const std::vector<Tank>& Tanks() const { return tanks_; }
  const std::vector<LoopBreaker>& LoopBreakers() const { return loop_breakers_; }

  // Per state, the scale of its absolute tolerance: the solver's relative tolerance times it.
  const std::vector<double>& Scales() const { return scales_; }
  // The solver's tolerances for a run: `relative`, and per state the absolute tolerance.
  void SetTolerances(double relative);
  const std::vector<double>& AbsoluteTolerances() const { return absolute_tolerances_; }

  // The solver's sign constraints, as CVODE takes them.
  static constexpr double kFree = 0, kNotNegative = 1, kNotPositive = -1, kPositive = 2;
  // Per state, the sign the solver keeps from the point (t, y) on. A tank's mass and a loop
  // breaker's flux keep the sign they share with what flows in: while that holds, the plant's
  // equations keep them there, since every conversion and outflow vanishes with its substrate
  // and a loop breaker's flux follows its inflow. A mass the equations cannot do without
  // (biomass: without it a tank divides zero by zero) keeps above zero. The rest, the tanks'
  // water included, is free. An inflow counts as on the other side only beyond a rounding:
  // by more than would carry its state past its absolute tolerance within the longest step.
  const std::vector<double>& Signs(double t, const double* y);
  // One root function per tank and loop breaker, in the order of Tanks() and LoopBreakers(): it
  // falls through zero where what flows into a state kept to a sign leaves that side, so that
  // the solver stops there and the signs are taken anew.
  int SignRoots() const { return static_cast<int>(tanks_.size() + loop_breakers_.size()); }
  void SignRootFunctions(double t, const double* y, double* g);
  // Whether every state kept to a sign is still fed from its side at (t, y), the plant evaluated
  // there, and none that lies at its bound is driven across by the plant's equations.
  bool SignsHold(double t, const double* y);
  // Puts a state that lies on the wrong side of its sign where the solver's own correction of a
  // step would: at zero, or one that may not vanish at a fifth of its absolute tolerance. Only
  // states that the solver interpolated, or that an explicit step made, need it, and only by
  // roundings or within the tolerance.
  void KeepSigns(double* y) const;
  // The state kept to a sign that the plant's equations at (t, y) drive across it soonest, for a
  // failure's message; -1 when none is driven across.
  int SoonestAcross(double t, const double* y);

  // The quantity of a full name; throws std::runtime_error when the plant has none.
  ZVQEQuantityClass* Find(const std::string& name) const;
  const double* Slot(const std::string& name) const { return Find(name)->value_link; }
  // Where a state of a full name is in the system's states.
  int StateIndex(const std::string& name) const;

  // One evaluation of the plant's equations at (t, y), unless the last one was made at the
  // same point; moves no previous value.
  void Evaluate(double t, const double* y);
  // The same where only the plant's values that depend on the time and the states alone are
  // wanted (volumes, concentrations, measurements): the last evaluation serves when it was made
  // at (t, y), whatever the previous values then.
  void Measure(double t, const double* y);
  // The derivatives at (t, y), the water's included: 0, or 1 when one is not finite, which
  // makes the solver retry with a smaller step.
  int Derivatives(double t, const double* y, double* dy);
  long Evaluations() const { return evaluations_; }

  // The first value that was not finite where Derivatives last returned 1: a state, or else a
  // derivative; kept until forgotten.
  struct NotFinite {
    int state;
    bool derivative;
  };
  const std::optional<NotFinite>& LastNotFinite() const { return not_finite_; }
  void ForgetNotFinite() { not_finite_.reset(); }
  // "... is not finite", the value by its full name (a derivative's is its state's).
  std::string Describe(NotFinite value) const;
  // The full name of a state; the water's accounts are named for what they hold.
  std::string StateName(int state) const;

  // Evaluates at an accepted point and carries the time, the phase and the start of the
  // period into their previous values, as often as the phase moves (one step per evaluation),
  // adding each new phase to `phases`. Returns whether the phase moved; leaves the plant
  // evaluated at the point.
  bool Commit(double t, const double* y, std::vector<PhaseChange>& phases);

  // The phase in force, as committed.
  double PhaseInForce() const { return id_->previous_value; }
  // The same when it is one of the scheduler's phases; else -1.
  int Phase() const;
  // Sets the phase in force, as a commit would, without evaluating.
  void SetPhase(double phase) { id_->set_previous_value(phase); }
  // Whether the last evaluation ran another phase than the one in force.
  bool RanNextPhase() const { return *id_->value_link != id_->previous_value; }
  // The start of the current period, as committed.
  double PeriodStart() const { return prev_time_->previous_value; }
  // The regime the plant's equations ran at the last evaluation, one number for each set of
  // flows: the phase in force, each tank's pump (below V_Min passing no more than its inflow,
  // between its limits the request, from V_Max on the request or the inflow, whichever is more)
  // and each splitter's share (the request, or all of the inflow where that is less). Within a
  // regime the right-hand side is smooth.
  long Regime() const;

  // Water (g) in the tanks, and in transit in the loop breakers, at y.
  double WaterHeld(const double* y) const;

  // The full names of a row's values, and the row at the last evaluation.
  const std::vector<std::string>& Columns() const { return column_names_; }
  std::span<const double> Row();

 private:
  struct Flux {
    const double* slot;
    double sign;
  };
  // The previous values an evaluation saw.
  struct History {
    double t, id, prev_time;
  };

  void AddColumn(const std::string& name);
  static double Sum(const std::vector<Flux>& fluxes);
  void FindScales(const double* y);
  void FindNeededMasses(const double* y);

  ZVQEDAEModelClass& model_;
  const std::map<std::string, ZVQEQuantityClass*> quantities_;
  int n_states_ = 0;
  ZVQEQuantityClass* time_ = nullptr;
  ZVQEQuantityClass* id_ = nullptr;
  ZVQEQuantityClass* prev_time_ = nullptr;
  std::vector<Flux> water_in_, water_out_;
  std::vector<Tank> tanks_;
  std::vector<LoopBreaker> loop_breakers_;
  // A splitter that sends a requested flow to its second outlet: its inflow and the request.
  struct Splitter {
    const double* flow_in;
    const double* request;
  };
  std::vector<Splitter> splitters_;
  // A state that may be kept to a sign: its index, what flows into it, the tank or loop
  // breaker it belongs to (the index of its sign root), and the time over which an inflow of the
  // wrong sign would matter: a tank's inflow changes its mass over the longest step, while a
  // loop breaker's flux comes to its inflow.
  struct Signed {
    int state;
    const double* inflow;
    int unit;
    double time;
    bool tank;
  };
  // A state kept to a sign: its side (+1 or -1), how far what flows into it may lie on the
  // other side, and whether it is a tank's mass that lies at zero when kept.
  struct Kept {
    int state;
    const double* inflow;
    int unit;
    double side;
    double slack;
    bool at_zero;
    // Negative once what flows in lies on the other side beyond the slack.
    double Leeway() const { return side * *inflow + slack; }
  };
  // How far what flows into a signed state may lie on the other side.
  double Slack(const Signed& s) const;
  bool DrivenAcross(const Kept& kept, double value) const;
  std::vector<Signed> signed_;
  std::vector<Kept> kept_;  // the states kept to a sign now
  std::vector<double> scales_;
  std::vector<double> absolute_tolerances_;
  std::vector<bool> needed_;  // the masses the plant's equations cannot do without
  std::vector<double> signs_;
  std::vector<std::string> column_names_;
  std::vector<const double*> columns_;
  std::vector<double> row_;
  // The last evaluation's previous values; its time and states are in the plant's slots.
  bool evaluated_ = false;
  History evaluated_history_ = {};
  long evaluations_ = 0;
  std::optional<NotFinite> not_finite_;
};

}  // namespace verdane::host

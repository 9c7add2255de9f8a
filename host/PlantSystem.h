// The plant as the solver sees it: a system of ordinary differential equations in the plant's
// states and two more, the water that entered and left the plant. Its right-hand side is one
// evaluation of the plant's equations, reached through the plug-in's value slots, which are
// looked up by name once. The host moves the scheduler's previous values between steps
// (Commit); a pass reads them, so they are part of the point an evaluation is made at.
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
  // A tank: its first state, the water, followed by the other components; its volume and the
  // volume limits of its pump.
  struct Tank {
    int water;
    const double* volume;
    const double* v_min;
    const double* v_max;
  };
  // A loop breaker: its first state, the flux of water, and its time constant.
  struct LoopBreaker {
    int water;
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

  // The quantity of a full name; throws std::runtime_error when the plant has none.
  ZVQEQuantityClass* Find(const std::string& name) const;
  const double* Slot(const std::string& name) const { return Find(name)->value_link; }
  // Where a state of a full name is in the system's states.
  int StateIndex(const std::string& name) const;

  // One evaluation of the plant's equations at (t, y), unless the last one was made at the
  // same point; moves no previous value.
  void Evaluate(double t, const double* y);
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

  ZVQEDAEModelClass& model_;
  const std::map<std::string, ZVQEQuantityClass*> quantities_;
  int n_states_ = 0;
  ZVQEQuantityClass* time_ = nullptr;
  ZVQEQuantityClass* id_ = nullptr;
  ZVQEQuantityClass* prev_time_ = nullptr;
  std::vector<Flux> water_in_, water_out_;
  std::vector<Tank> tanks_;
  std::vector<LoopBreaker> loop_breakers_;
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

#include "host/PlantSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "host/Tree.h"

namespace verdane::host {
namespace {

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

// The scales of the absolute tolerances, the relative tolerance times which is the error
// allowed where a state is near zero.
constexpr double kSmallestScale = 1;         // g, of a component over the whole plant
constexpr double kSmallestTankScale = 1000;  // g, of a component in one tank
// A tank's water: this share of the largest tank's. The tanks' volumes end the pumping phases,
// at 10 to 30 m3 a minute: an error of a liter moves a phase's end by some milliseconds.
constexpr double kWaterShares = 30;
// A loop breaker's flux of water carries its water over some minutes, the length of a pumping
// phase, at least (d).
constexpr double kPumping = 0.005;

}  // namespace

PlantSystem::PlantSystem(ZVQEModelClass& root)
    : model_(static_cast<ZVQEDAEModelClass&>(*root.sub_models[0])),
      quantities_(QuantitiesByName(&root)) {
  n_states_ = model_.no_der_state_var_values;
  time_ = Find(".Plant.t");
  id_ = Find(std::string(kScheduler) + "ID");
  prev_time_ = Find(std::string(kScheduler) + "Prev_time");
  for (const WaterFlux& flux : kWaterIn) water_in_.push_back({Slot(flux.quantity), flux.sign});
  for (const WaterFlux& flux : kWaterOut) water_out_.push_back({Slot(flux.quantity), flux.sign});
  // A vector of components lies in consecutive slots, the water first.
  auto vector = [&](const std::string& name) {
    const double* first = Slot(name + "(H2O)");
    if (Slot(name + "(X_TSS)") != first + kComponents - 1)
      throw std::runtime_error(name + " does not lie in consecutive slots");
    return first;
  };
  for (const std::string tank : kTanks) {
    vector(tank + ".M");
    tanks_.push_back({StateIndex(tank + ".M(H2O)"), vector(tank + ".Inflow"), Slot(tank + ".V"),
                      Slot(tank + ".V_Min"), Slot(tank + ".V_Max"), Slot(tank + ".Q_In"),
                      Slot(tank + ".cntrl_Control_1_Q_Pump")});
  }
  // The splitters are the units with a Q_Out2_Help; the request is their controlled input.
  ForEachModel(&root, [&](ZVQEModelClass& unit) {
    const std::string name = FullName(&unit);
    if (quantities_.count(name + ".Q_Out2_Help") == 0) return;
    for (int i = 0; i < unit.no_input_vars; ++i)
      if (const std::string input = FullName(unit.input_vars[i]);
          input.find(".cntrl_") != std::string::npos)
        splitters_.push_back({Slot(name + ".Q_In"), Slot(input)});
  });
  for (const std::string loop : kLoopBreakers) {
    vector(loop + ".FluxPerComponent");
    loop_breakers_.push_back({StateIndex(loop + ".FluxPerComponent(H2O)"), vector(loop + ".Inflow"),
                              Slot(loop + ".Tau")});
  }
  // A tank's water is left to its pump, which stops at V_Min: a tank pumped empty is the
  // scenario's fault, which the run's failure names, not water to be made up.
  int unit = 0;
  for (const Tank& tank : tanks_) {
    for (int c = 1; c < kComponents; ++c)
      signed_.push_back({tank.water + c, tank.inflow + c, unit, kLongestStep, true});
    ++unit;
  }
  for (const LoopBreaker& loop : loop_breakers_) {
    for (int c = 0; c < kComponents; ++c)
      signed_.push_back({loop.water + c, loop.inflow + c, unit, 1, false});
    ++unit;
  }
  AddColumn(".Plant.t");
  AddColumn(std::string(kScheduler) + "ID");
  for (const char* tank : kTanks) AddColumn(std::string(tank) + ".V");
  for (int i = 0; i < model_.no_output_vars; ++i) AddColumn(FullName(model_.output_vars[i]));
  for (const char* measurement : kKeyMeasurements) AddColumn(measurement);

  FindScales(model_.initial_values);
  FindNeededMasses(model_.initial_values);
  signs_.assign(Size(), kFree);
  SetTolerances(kDefaultRelativeTolerance);
}

void PlantSystem::SetTolerances(double relative) {
  absolute_tolerances_.resize(scales_.size());
  for (std::size_t i = 0; i < scales_.size(); ++i) absolute_tolerances_[i] = relative * scales_[i];
}

double PlantSystem::Slack(const Signed& s) const { return absolute_tolerances_[s.state] / s.time; }

// A tank's water, and the water's accounts: a share of the largest initial water of any tank,
// since water moves between them. A tank's other components: the tank's own initial mass of
// it, but no less than kSmallestTankScale; scaled by the plant's largest instead, the stock
// tank's acetate let the main reactor's substrate go unchecked below some 0.05 g/m3, where it
// oscillated around zero. A loop breaker's flux: the largest initial mass of its component in
// any tank, but no less than kSmallestScale, per time constant of the breaker, which holds its
// time constant times its flux in transit (see WaterHeld); so the flux is as accurate as the
// material it stands for. (Per day instead, the solver followed the flux's decay after every
// change of phase over three more orders of magnitude, with steps of seconds.) But the flux of
// water, per pumping phase at least: what a breaker passes on over a phase fills the tank it
// feeds, and per time constant its error of some m3/d, over minutes of pumping, had a tank's
// volume off by a tenth of a m3.
void PlantSystem::FindScales(const double* y) {
  double largest[kComponents];
  std::fill(largest, largest + kComponents, kSmallestScale);
  for (const Tank& tank : tanks_)
    for (int c = 0; c < kComponents; ++c)
      largest[c] = std::max(largest[c], std::fabs(y[tank.water + c]));
  scales_.assign(Size(), largest[0] / kWaterShares);
  for (const Tank& tank : tanks_)
    for (int c = 1; c < kComponents; ++c)
      scales_[tank.water + c] = std::max(kSmallestTankScale, std::fabs(y[tank.water + c]));
  for (const LoopBreaker& loop : loop_breakers_)
    for (int c = 0; c < kComponents; ++c)
      scales_[loop.water + c] = largest[c] / (c == 0 ? std::max(*loop.tau, kPumping) : *loop.tau);
}

// Probes at the initial point which masses the equations cannot do without: those whose
// absence makes a derivative not finite.
void PlantSystem::FindNeededMasses(const double* y) {
  needed_.assign(Size(), false);
  std::vector<double> without(y, y + n_states_), dy(Size());
  without.resize(Size(), 0);
  for (const Tank& tank : tanks_)
    for (int i = tank.water + 1; i < tank.water + kComponents; ++i) {
      if (!(y[i] > 0)) continue;
      without[i] = 0;
      needed_[i] = Derivatives(0, without.data(), dy.data()) != 0;
      without[i] = y[i];
    }
  ForgetNotFinite();
}

const std::vector<double>& PlantSystem::Signs(double t, const double* y) {
  Evaluate(t, y);
  kept_.clear();
  for (const Signed& s : signed_) {
    const double value = y[s.state], inflow = *s.inflow, slack = Slack(s);
    double& sign = signs_[s.state];
    if (value >= 0 && inflow >= -slack)
      sign = needed_[s.state] && value > 0 ? kPositive : kNotNegative;
    else if (value <= 0 && inflow <= slack)
      sign = kNotPositive;
    else
      sign = kFree;
    if (sign == kFree) continue;
    const Kept kept = {
        s.state, s.inflow, s.unit, sign < 0 ? -1.0 : 1.0, slack, s.tank && sign != kPositive};
    if (DrivenAcross(kept, value))
      sign = kFree;
    else
      kept_.push_back(kept);
  }
  return signs_;
}

// Whether the plant's equations, at the last evaluation, drive a tank's mass that lies at zero
// across it: then the conversions do not vanish with their substrate (where other masses have
// gone below zero, for one), and the mass is the equations' to move. (A mass kept above zero
// lies at a fifth of its tolerance only where it decays towards zero, which it never reaches.)
bool PlantSystem::DrivenAcross(const Kept& kept, double value) const {
  return kept.at_zero && value == 0 && kept.side * model_.derivatives[kept.state] < -kept.slack;
}

void PlantSystem::SignRootFunctions(double t, const double* y, double* g) {
  Evaluate(t, y);
  std::fill(g, g + SignRoots(), 1.0);
  for (const Kept& kept : kept_) g[kept.unit] = std::min(g[kept.unit], kept.Leeway());
}

bool PlantSystem::SignsHold(double t, const double* y) {
  Measure(t, y);
  for (const Kept& kept : kept_)
    if (kept.Leeway() < 0 || DrivenAcross(kept, y[kept.state])) return false;
  return true;
}

void PlantSystem::KeepSigns(double* y) const {
  for (const Kept& kept : kept_) {
    double& value = y[kept.state];
    if (signs_[kept.state] == kPositive) {
      if (!(value > 0)) value = 0.2 * absolute_tolerances_[kept.state];
    } else if (kept.side * value < 0) {
      value = 0;
    }
  }
}

int PlantSystem::SoonestAcross(double t, const double* y) {
  std::vector<double> dy(Size());
  Derivatives(t, y, dy.data());
  int soonest = -1;
  double soonest_time = HUGE_VAL;
  for (const Kept& kept : kept_) {
    if (!(kept.side * dy[kept.state] < 0)) continue;
    const double time = y[kept.state] / -dy[kept.state];
    if (time < soonest_time) soonest = kept.state, soonest_time = time;
  }
  return soonest;
}

ZVQEQuantityClass* PlantSystem::Find(const std::string& name) const {
  const auto found = quantities_.find(name);
  if (found == quantities_.end()) throw std::runtime_error("the plant has no quantity " + name);
  return found->second;
}

int PlantSystem::StateIndex(const std::string& name) const {
  return static_cast<int>(Find(name)->value_link - model_.der_state_var_values);
}

void PlantSystem::AddColumn(const std::string& name) {
  column_names_.push_back(name);
  columns_.push_back(Slot(name));
}

// The pass is a function of the time, the states and the scheduler's three previous values
// (parameters and inputs stay put during a run), so a request at the point of the last
// evaluation is already answered: the root functions, the commit and the solver's first call
// after a restart all ask at the accepted point.
void PlantSystem::Evaluate(double t, const double* y) {
  const History history = {time_->previous_value, id_->previous_value, prev_time_->previous_value};
  const std::size_t bytes = n_states_ * sizeof(double);
  if (evaluated_ && std::memcmp(&history, &evaluated_history_, sizeof history) == 0 &&
      std::memcmp(&t, model_.indep_var_values, sizeof t) == 0 &&
      std::memcmp(y, model_.der_state_var_values, bytes) == 0)
    return;
  model_.indep_var_values[0] = t;
  std::memcpy(model_.der_state_var_values, y, bytes);
  model_.EvaluateEquations();  // a virtual call, into the plug-in
  ++evaluations_;
  evaluated_ = true;
  evaluated_history_ = history;
}

void PlantSystem::Measure(double t, const double* y) {
  if (evaluated_ && std::memcmp(&t, model_.indep_var_values, sizeof t) == 0 &&
      std::memcmp(y, model_.der_state_var_values, n_states_ * sizeof(double)) == 0)
    return;
  Evaluate(t, y);
}

int PlantSystem::Derivatives(double t, const double* y, double* dy) {
  Evaluate(t, y);
  std::copy(model_.derivatives, model_.derivatives + n_states_, dy);
  dy[WaterEntered()] = Sum(water_in_);
  dy[WaterLeft()] = Sum(water_out_);
  const auto finite = [](double value) { return std::isfinite(value); };
  if (std::all_of(dy, dy + Size(), finite)) return 0;
  const double* state = std::find_if_not(y, y + Size(), finite);
  if (state != y + Size())
    not_finite_ = NotFinite{static_cast<int>(state - y), false};
  else
    not_finite_ = NotFinite{static_cast<int>(std::find_if_not(dy, dy + Size(), finite) - dy), true};
  return 1;
}

std::string PlantSystem::Describe(NotFinite value) const {
  if (value.state == WaterEntered())
    return value.derivative ? "the water flowing into the plant is not finite"
                            : "the water that entered the plant is not finite";
  if (value.state == WaterLeft())
    return value.derivative ? "the water flowing out of the plant is not finite"
                            : "the water that left the plant is not finite";
  return StateName(value.state) + (value.derivative ? "'s derivative" : "") + " is not finite";
}

std::string PlantSystem::StateName(int state) const {
  if (state == WaterEntered()) return "the water that entered the plant";
  if (state == WaterLeft()) return "the water that left the plant";
  for (const auto& [full_name, quantity] : quantities_)
    if (quantity->type == zvqe::kDerStateVarType &&
        quantity->value_link == model_.der_state_var_values + state)
      return full_name;
  return "state " + std::to_string(state);
}

double PlantSystem::Sum(const std::vector<Flux>& fluxes) {
  double sum = 0;
  for (const Flux& flux : fluxes) sum += flux.sign * *flux.slot;
  return sum;
}

bool PlantSystem::Commit(double t, const double* y, std::vector<PhaseChange>& phases) {
  const double entered = id_->previous_value;
  for (int pass = 0; pass < kPhases; ++pass) {
    const double before = id_->previous_value;
    Evaluate(t, y);
    time_->SetValue(*time_->value_link);
    id_->SetValue(*id_->value_link);
    prev_time_->SetValue(*prev_time_->value_link);
    if (id_->previous_value == before) break;
    phases.push_back({t, id_->previous_value});
  }
  return id_->previous_value != entered;
}

long PlantSystem::Regime() const {
  long regime = static_cast<long>(*id_->value_link);
  for (const Tank& tank : tanks_) {
    const double volume = *tank.volume, request = *tank.request, flow_in = *tank.flow_in;
    const int pump = volume < *tank.v_min && request > flow_in ? 0
                     : volume < *tank.v_max                    ? 1
                     : flow_in < request                       ? 2
                                                               : 3;
    regime = regime * 4 + pump;
  }
  for (const Splitter& splitter : splitters_)
    regime = regime * 2 + (*splitter.request > *splitter.flow_in ? 1 : 0);
  return regime;
}

int PlantSystem::Phase() const {
  const double phase = id_->previous_value;
  return phase >= 0 && phase < kPhases && phase == std::floor(phase) ? static_cast<int>(phase) : -1;
}

// A loop breaker holds its time constant times its flux in transit.
double PlantSystem::WaterHeld(const double* y) const {
  double held = 0;
  for (const Tank& tank : tanks_) held += y[tank.water];
  for (const LoopBreaker& loop : loop_breakers_) held += *loop.tau * y[loop.water];
  return held;
}

std::span<const double> PlantSystem::Row() {
  row_.resize(columns_.size());
  for (std::size_t i = 0; i < columns_.size(); ++i) row_[i] = *columns_[i];
  return row_;
}

}  // namespace verdane::host

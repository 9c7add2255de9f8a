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
  for (const std::string tank : kTanks)
    tanks_.push_back({StateIndex(tank + ".M(H2O)"), Slot(tank + ".V"), Slot(tank + ".V_Min"),
                      Slot(tank + ".V_Max")});
  for (const std::string loop : kLoopBreakers)
    loop_breakers_.push_back({StateIndex(loop + ".FluxPerComponent(H2O)"), Slot(loop + ".Tau")});
  AddColumn(".Plant.t");
  AddColumn(std::string(kScheduler) + "ID");
  for (const char* tank : kTanks) AddColumn(std::string(tank) + ".V");
  for (int i = 0; i < model_.no_output_vars; ++i) AddColumn(FullName(model_.output_vars[i]));
  for (const char* measurement : kKeyMeasurements) AddColumn(measurement);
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
  std::string name = "state " + std::to_string(value.state);
  for (const auto& [full_name, quantity] : quantities_)
    if (quantity->type == zvqe::kDerStateVarType &&
        quantity->value_link == model_.der_state_var_values + value.state)
      name = full_name;
  return name + (value.derivative ? "'s derivative" : "") + " is not finite";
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

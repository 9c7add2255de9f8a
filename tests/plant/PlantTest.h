// A plant built as the host builds it, in a state where every tank holds positive biomass
// and material flows everywhere. Quantities are found by walking the model tree by name,
// never through the library's slot layout.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "models/Components.h"
#include "plant/PlantClass.h"
#include "revision/Revision.h"
#include "support/PlantNetlist.h"
#include "support/Quantities.h"

namespace verdane::testing {

// The name of a vector's entry: "ASU.M" and S_NH give "ASU.M(S_NH)".
inline std::string Entry(std::string_view vector, int component) {
  return std::string(vector) + "(" + kComponentNames[component] + ")";
}

inline std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// Contents of the fixture's tanks in g/m3 (water: its density); X_PP / X_PAO stays below
// the storage capacity K_MAX_PAO, so that every process runs.
// clang-format off
inline constexpr double kContents[kComponents] = {
//  H2O  S_I S_S S_N2 S_NH S_NO S_O S_PO S_ALK X_I  X_S  X_A  X_H   X_PAO X_PHA X_STO X_PP X_TSS
    1e6, 30, 20, 10,  15,  5,   2,  8,   5,    500, 200, 100, 1500, 400,  40,   60,   40,  3000,
};
// clang-format on

inline constexpr const char* kTanks[] = {"ASU", "ASU_4", "ASU_6"};

class PlantTest : public ::testing::Test {
 protected:
  PlantTest() : root_(new ZVQERootModelClass()), plant_(*SubModel(*root_, "Plant")) { Populate(); }
  ~PlantTest() override { root_->Delete(zvqe::kDeleteHeld); }

  // "Instance.quantity", or "quantity" for the plant's own; null when there is none.
  ZVQEQuantityClass* Find(std::string_view name) const {
    ZVQEDAEModelClass* model = &plant_;
    if (const auto dot = name.find('.'); dot != std::string_view::npos) {
      model = SubModel(plant_, name.substr(0, dot));
      name.remove_prefix(dot + 1);
    }
    if (model == nullptr) return nullptr;
    for (const QuantityRef& ref : AllQuantities(*model))
      if (ref.quantity != nullptr && ref.quantity->name != nullptr && name == ref.quantity->name)
        return ref.quantity;
    return nullptr;
  }

  // The slot of a quantity that must exist.
  double& Value(std::string_view name) const { return *Existing(name)->value_link; }
  double& Derivative(std::string_view name) const {
    return *static_cast<ZVQEDerStateVarClass*>(Existing(name))->derivative_link;
  }

  // Each tank holds 100 m3, the three with different contents; both loop breakers carry a
  // flux; the plant's inputs bring three different streams. The two proportional controllers'
  // set points make their requests positive.
  void Populate() {
    for (int tank = 0; tank < 3; ++tank)
      Fill(std::string(kTanks[tank]) + ".M", 100, 1 + 0.1 * tank);
    Fill("Loop_2.FluxPerComponent", 50, 0.5);
    Fill("Loop_5.FluxPerComponent", 80, 1);
    const struct {
      const char* name;
      double flow;  // m3/d
      double strength;
    } kInflows[] = {{"in_2", 500, 0.05}, {"in_3", 300, 0.06}, {"in_4", 400, 0.07}};
    for (const auto& in : kInflows) {
      Fill(in.name, 1, in.strength);
      Value(Entry(in.name, H2O)) = in.flow;
    }
    Value("Control_2.y_S") = 30;   // ASU_6 holds 24 g/m3 of S_S
    Value("Control_3.y_S") = 110;  // and 100 m3
  }

  void Pass() { plant_.EvaluateEquations(); }

  // The phase in force before the pass; with the time and the period start at 0 the
  // fixture stays in it.
  void SetPhase(double phase) { Existing("Control_1.ID")->set_previous_value(phase); }

  ZVQEModelClass* root_;
  ZVQEDAEModelClass& plant_;

 private:
  static ZVQEDAEModelClass* SubModel(ZVQEModelClass& model, std::string_view name) {
    for (int i = 0; i < model.no_sub_models; ++i)
      if (model.sub_models[i]->name != nullptr && name == model.sub_models[i]->name)
        return static_cast<ZVQEDAEModelClass*>(model.sub_models[i]);
    return nullptr;
  }
  ZVQEQuantityClass* Existing(std::string_view name) const {
    ZVQEQuantityClass* quantity = Find(name);
    if (quantity == nullptr) throw std::invalid_argument("no quantity " + std::string(name));
    return quantity;
  }
  // A component vector of `scale` times the fixture's contents, the solutes and particulates
  // also times `strength`.
  void Fill(const std::string& vector, double scale, double strength) {
    for (int c = 0; c < kComponents; ++c)
      Value(Entry(vector, c)) = scale * kContents[c] * (c == H2O ? 1 : strength);
  }
};

}  // namespace verdane::testing

// The coupled model of the whole plant: its own interface quantities, the 24 unit
// instances, and every value array of the system. Its two evaluation operations hold all
// of the plant's behaviour.
#pragma once

#include "zvqe/ZVQEDAEModel.h"

class PlantClass : public ZVQEDAEModelClass {
 public:
  // Builds, links and resets the whole plant.
  explicit PlantClass(const char* name);
  void Delete(unsigned flags) override;

  void ModelHook() override {}
  // The values that follow from other parameters: specific volumes of water, the three
  // stoichiometry matrices, the scheduler's first phase duration.
  void EvaluateAtReset() override;
  // One pass over the plant's equations: every algebraic value, output and derivative.
  void EvaluateEquations() override;
  void AlgModelHook() override {}

 private:
  void DeclareInterface();
  void CreateInstances();
  void LinkInstances();
};

// The root of the model tree: empty name, one sub-model, the plant.
class ZVQERootModelClass : public ZVQEModelClass {
 public:
  ZVQERootModelClass();
  void Delete(unsigned flags) override;
  void ModelHook() override {}
};

// The activated sludge unit classes of the plant. Each declares, when constructed, every
// quantity of its unit; the plant links them to its value arrays and evaluates the unit's
// equations, so the model operations are empty.
#pragma once

#include "zvqe/ZVQEDAEModel.h"

// The unit ASU, whose outflow also carries a driven fraction of the sludge.
class PumpedVolumePhaseSeparationASU_cntrl0_cntrl0 : public ZVQEDAEModelClass {
 public:
  explicit PumpedVolumePhaseSeparationASU_cntrl0_cntrl0(const char* instance_name);
  void Delete(unsigned flags) override { ZVQEDestroy(this, flags); }
  void ModelHook() override {}
  void EvaluateAtReset() override {}
  void EvaluateEquations() override {}
  void AlgModelHook() override {}
};

// The unit ASU_4.
class PumpedVolumeASU_cntrl1_cntrl1 : public ZVQEDAEModelClass {
 public:
  explicit PumpedVolumeASU_cntrl1_cntrl1(const char* instance_name);
  void Delete(unsigned flags) override { ZVQEDestroy(this, flags); }
  void ModelHook() override {}
  void EvaluateAtReset() override {}
  void EvaluateEquations() override {}
  void AlgModelHook() override {}
};

// The unit ASU_6.
class PumpedVolumeASU_cntrl2_cntrl2 : public ZVQEDAEModelClass {
 public:
  explicit PumpedVolumeASU_cntrl2_cntrl2(const char* instance_name);
  void Delete(unsigned flags) override { ZVQEDestroy(this, flags); }
  void ModelHook() override {}
  void EvaluateAtReset() override {}
  void EvaluateEquations() override {}
  void AlgModelHook() override {}
};

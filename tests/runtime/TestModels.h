// Concrete models for testing the runtime classes, which are abstract.
#pragma once

#include <string>
#include <vector>

#include "zvqe/ZVQEDAEModel.h"

namespace verdane::testing {

// Records the order in which models run EvaluateAtReset.
inline std::vector<std::string>& ResetLog() {
  // A function-local static gives one log shared by every test in the process, so each user clears
  // it first, as ResetTest::SetUp does.
  static std::vector<std::string> log;
  return log;
}

// It has no EvaluateAtReset of its own. Its ModelHook logs, so a call would show up in ResetLog.
class PlainModel : public ZVQEModelClass {
 public:
  explicit PlainModel(const char* name = nullptr) { set_name(name); }
  void Delete(unsigned flags) override { ZVQEDestroy(this, flags); }
  void ModelHook() override { ResetLog().push_back("ModelHook"); }
};

class AlgModel : public ZVQEAlgModelClass {
 public:
  explicit AlgModel(const char* name = nullptr) { set_name(name); }
  void Delete(unsigned flags) override { ZVQEDestroy(this, flags); }
  void ModelHook() override {}
  // The model's name is logged so the log shows which model in a tree ran.
  void EvaluateAtReset() override { ResetLog().push_back(std::string("EvaluateAtReset ") + name); }
  void EvaluateEquations() override {}
  void AlgModelHook() override {}
};

class DAEModel : public ZVQEDAEModelClass {
 public:
  explicit DAEModel(const char* name = nullptr) { set_name(name); }
  void Delete(unsigned flags) override { ZVQEDestroy(this, flags); }
  void ModelHook() override { ResetLog().push_back("ModelHook"); }
  void EvaluateAtReset() override {
    // A null name is logged as empty.
    ResetLog().push_back(std::string("EvaluateAtReset ") + (name != nullptr ? name : ""));
  }
  void EvaluateEquations() override { ResetLog().push_back("EvaluateEquations"); }
  void AlgModelHook() override { ResetLog().push_back("AlgModelHook"); }
};

// The default bounds are the extremes of double written out, so SetValue latches no bound flag for
// any finite value unless tighter bounds are passed. The parameter is returned as a heap object.
inline ZVQEParamClass* NewParam(const char* name, double default_value = 0.0,
                                double lower = -1.7976931348623157e308,
                                double upper = 1.7976931348623157e308) {
  return new ZVQEParamClass(name, "g", default_value, lower, upper, "a parameter");
}

}  // namespace verdane::testing

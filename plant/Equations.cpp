// The plant's equations: one pass that computes every algebraic value of the 24 instances,
// the plant's outputs and the derivatives of the states, from the parameters, the time, the
// plant's inputs, the states and three previous values. Each stage runs after everything it
// reads; couplings carry values into an instance just before it is evaluated.
#include "ActivatedSludge.h"
#include "Control.h"
#include "Couplings.h"
#include "FlowUnits.h"
#include "plant/PlantClass.h"

namespace verdane::plant {
namespace {

// What the states alone decide: the loop breakers' outflows, the tanks' volumes and
// concentrations and the measurements that read only those.
void StatesToContents(const Values& x) {
  DifferentialLoopBreaker<Loop_2>{x}.Evaluate();
  DifferentialLoopBreaker<Loop_5>{x}.Evaluate();
  Tank<ASU>{x}.Contents();
  Tank<ASU_4>{x}.Contents();
  Tank<ASU_6>{x}.Contents();
}

// The scheduler's phase and commands, then the controllers it gates.
void Control(const Values& x, const History& prev) {
  const Scheduler<Control_1> scheduler{x, prev};
  Feed<Control_1>(x);
  scheduler.Evaluate();
  scheduler.Period();
  Feed<Control_2>(x);
  ProportionalController<Control_2>{x}.Evaluate();
  Feed<Control_3>(x);
  ProportionalController<Control_3>{x}.Evaluate();
}

// Material from the plant's inputs and the loop breakers through every flow unit and tank,
// upstream first.
void Flows(const Values& x) {
  Feed<CF_2>(x), CtoF<CF_2>{x}.Evaluate();
  Feed<CF_3>(x), CtoF<CF_3>{x}.Evaluate();
  Feed<CF_4>(x), CtoF<CF_4>{x}.Evaluate();
  Feed<CV_1>(x), RelThreeSplitter<CV_1>{x}.Evaluate();
  Feed<CV_4>(x), AbsTwoSplitter<CV_4>{x}.Evaluate();
  Feed<CV_5>(x), AbsTwoSplitter<CV_5>{x}.Evaluate();
  Feed<Loop_2>(x);
  Feed<Well_2>(x), TwoCombiner<Well_2>{{x}}.Evaluate();
  Feed<Well_3>(x), ThreeCombiner<Well_3>{{x}}.Evaluate();
  Feed<ASU_4>(x), Tank<ASU_4>{x}.Balance();
  Feed<ASU_6>(x), Tank<ASU_6>{x}.Balance();
  Feed<CV_8>(x), AbsTwoSplitter<CV_8>{x}.Evaluate();
  Feed<CV_6>(x), AbsTwoSplitter<CV_6>{x}.Evaluate();
  Feed<Well_4>(x), TwoCombiner<Well_4>{{x}}.Evaluate();
  Feed<ASU>(x), Tank<ASU>{x}.Balance();
  Feed<CV_10>(x), AbsTwoSplitter<CV_10>{x}.Evaluate();
  Feed<Loop_5>(x);
  Feed<Fc_out>(x), FtoC<Fc_out>{x}.Evaluate();
  Feed<Fc_waste>(x), FtoC<Fc_waste>{x}.Evaluate();
  Feed<FC_3>(x), FtoC<FC_3>{x}.Evaluate();
  Feed<Sludge_disposal>(x);
  Feed<Plant>(x);
}

// The biology of the three tanks, in this order (the order of their math-error lines).
void Biology(const Values& x) {
  Tank<ASU>{x}.Rates(), Tank<ASU>{x}.Conversion();
  Tank<ASU_4>{x}.Rates(), Tank<ASU_4>{x}.Conversion();
  Tank<ASU_6>{x}.Rates(), Tank<ASU_6>{x}.Conversion();
}

void Derivatives(const Values& x) {
  Tank<ASU>{x}.Derivatives();
  Tank<ASU_4>{x}.Derivatives();
  Tank<ASU_6>{x}.Derivatives();
  DifferentialLoopBreaker<Loop_2>{x}.Derivatives();
  DifferentialLoopBreaker<Loop_5>{x}.Derivatives();
}

}  // namespace
}  // namespace verdane::plant

using namespace verdane::plant;

// Everything below is inlined into the pass, so that every quantity is a fixed offset from its
// array and no record is ever built in memory.
[[gnu::flatten]] void PlantClass::EvaluateEquations() {
  const Values x(*this);
  StatesToContents(x);
  Control(x, History(*this));
  Flows(x);
  Biology(x);
  Derivatives(x);
}

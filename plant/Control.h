// The plant's controllers: the scheduler, which runs the plant through a cycle of eight
// phases, and the two proportional controllers, which it switches off late in the cycle.
#pragma once

#include "Layout.h"
#include "Values.h"
#include "zvqe/ZVQEDAEModel.h"

namespace verdane::plant {

// The three previous values the scheduler reads, fetched from their quantity objects at
// every use; they move only when the host sets these quantities between passes.
class History {
 public:
  explicit History(ZVQEModelClass& plant) : plant_(plant) {}

  // The phase in force before the pass, and the start time of the current period.
  double ID() const { return Scheduler()->GetAlgStateVar(3)->GetPreviousValue(); }
  double Prev_time() const { return Scheduler()->GetAlgStateVar(1)->GetPreviousValue(); }
  // The time of that earlier state: the plant's own t, not an instance's.
  double t() const { return plant_.GetIndepVar(0)->GetPreviousValue(); }

 private:
  ZVQEAlgModelClass* Scheduler() const {
    return static_cast<ZVQEAlgModelClass*>(plant_.GetSubModel(Control_1));
  }
  ZVQEModelClass& plant_;
};

// What the scheduler commands in a phase.
struct Commands {
  double u_QSLMout, u_QMRout, u_QSTout, u_QWAS, u_F_X_OUT, u_valve_fout2, u_valve_fout3;
};

template <Instance u>
struct Scheduler {
  const Values& x;
  const History& prev;

  const double& p_QSLMout = x.params[ParamSlot(u, "p_QSLMout")];
  const double& p_QSTout = x.params[ParamSlot(u, units::Stock("p_QSTout", "p_QSRout"))];
  const double& p_QMRoutSLM = x.params[ParamSlot(u, "p_QMRoutSLM")];
  const double& p_QMRoutST = x.params[ParamSlot(u, units::Stock("p_QMRoutST", "p_QMRoutSR"))];
  const double& p_QWAS = x.params[ParamSlot(u, "p_QWAS")];
  const double& p_Vmin = x.params[ParamSlot(u, "p_Vmin")];
  const double& p_Vmax = x.params[ParamSlot(u, "p_Vmax")];
  const double& p_TSSsetp = x.params[ParamSlot(u, "p_TSSsetp")];
  const double& p_NOsetp = x.params[ParamSlot(u, "p_NOsetp")];
  const double& t_SLMfill = x.params[ParamSlot(u, "t_SLMfill")];
  const double& t_Pupt = x.params[ParamSlot(u, "t_Pupt")];
  const double& t_WASTAGE = x.params[ParamSlot(u, "t_WASTAGE")];
  const double& t_RestDeni = x.params[ParamSlot(u, "t_RestDeni")];
  const double& t_Prel = x.params[ParamSlot(u, "t_Prel")];

  const double& XTSS_MR = x.alg[AlgSlot(u, "XTSS_MR")];
  const double& V_MR = x.alg[AlgSlot(u, "V_MR")];
  const double& NO_MR = x.alg[AlgSlot(u, "NO_MR")];

  double& TSSmass = x.alg[AlgSlot(u, "TSSmass")];
  double& ID = x.alg[AlgSlot(u, "ID")];
  double& Tvar = x.alg[AlgSlot(u, "Tvar")];
  double& Prev_time = x.alg[AlgSlot(u, "Prev_time")];
  double& u_ID = x.alg[AlgSlot(u, "u_ID")];
  double& u_QSLMout = x.alg[AlgSlot(u, "u_QSLMout")];
  double& u_QMRout = x.alg[AlgSlot(u, "u_QMRout")];
  double& u_QSTout = x.alg[AlgSlot(u, kU_QSTout)];
  double& u_QWAS = x.alg[AlgSlot(u, "u_QWAS")];
  double& u_F_X_OUT = x.alg[AlgSlot(u, "u_F_X_OUT")];
  double& u_valve_fout2 = x.alg[AlgSlot(u, "u_valve_fout2")];
  double& u_valve_fout3 = x.alg[AlgSlot(u, "u_valve_fout3")];

  // The phase after `phase`, given the time it has lasted: phases 1 to 3 end on their timer
  // or their measurement, 0 and 6 on their timer, 4, 5 and 7 on the main reactor's volume.
  // Timers are strict, the NO and TSS set points inclusive, the volume limits strict.
  double NextPhase(double phase, double elapsed) const {
    if (phase == 0 && elapsed > t_SLMfill) return 1;
    if (phase == 1 && (elapsed > t_Pupt || NO_MR <= p_NOsetp)) return 2;
    if (phase == 2 && (elapsed > t_RestDeni || NO_MR <= p_NOsetp)) return 3;
    if (phase == 3 && (elapsed > t_WASTAGE || TSSmass <= p_TSSsetp)) return 4;
    if (phase == 4 && V_MR < p_Vmin) return 5;
    if (phase == 5 && V_MR > p_Vmax) return 6;
    if (phase == 6 && elapsed > t_Prel) return 7;
    if (phase == 7 && V_MR < p_Vmin) return 0;
    return phase;
  }

  Commands CommandsIn(double phase) const {
    //                     u_QSLMout  u_QMRout     u_QSTout  u_QWAS  u_F_X_OUT fout2 fout3
    if (phase == 0) return {p_QSLMout, 0, 0, 0, 0, 1, 0};
    if (phase == 3) return {0, p_QWAS, 0, p_QWAS, 1, 0, 0};
    if (phase == 4) return {0, p_QMRoutSLM, 0, 0, 0, 1, 0};
    if (phase == 5) return {0, 0, p_QSTout, 0, 0, 0, 0};
    if (phase == 7) return {0, p_QMRoutST, 0, 0, 0, 0, 1};
    return {0, 0, 0, 0, 0, 0, 0};  // phases 1, 2, 6 and anything else
  }

  // The duration of a phase: 999 days for the phases that end on a volume, -1 for no phase.
  double TimerOf(double phase) const {
    if (phase == 0) return t_SLMfill;
    if (phase == 1) return t_Pupt;
    if (phase == 2) return t_RestDeni;
    if (phase == 3) return t_WASTAGE;
    if (phase == 6) return t_Prel;
    if (phase == 4 || phase == 5 || phase == 7) return 999;
    return -1;
  }

  // The phase and its commands; run once the three main-reactor measurements are coupled in.
  void Evaluate() const {
    TSSmass = XTSS_MR * V_MR;
    ID = NextPhase(prev.ID(), x.t - prev.Prev_time());
    const Commands commands = CommandsIn(ID);
    u_QSLMout = commands.u_QSLMout;
    u_QMRout = commands.u_QMRout;
    u_QSTout = commands.u_QSTout;
    u_QWAS = commands.u_QWAS;
    u_F_X_OUT = commands.u_F_X_OUT;
    u_valve_fout2 = commands.u_valve_fout2;
    u_valve_fout3 = commands.u_valve_fout3;
    u_ID = ID;
  }

  // The timer of the new phase, and the start of the current period, which moves only when
  // the timer has run out by the previous time (a change of phase alone does not restart it).
  void Period() const {
    Tvar = TimerOf(ID);
    Prev_time = prev.t() - prev.Prev_time() < Tvar ? prev.Prev_time() : x.t;
  }
};

// A proportional controller: setpoint minus measurement, times the gain, plus the output at
// no error. The scheduler's phase gates its flow: Control_2 acts in phases below 4,
// Control_3 in phases up to 4.
template <Instance unit>
struct ProportionalController {
  static constexpr const char* kFlow = unit == Control_2 ? "u_QAc" : kU_QSTfresh;
  static bool Active(double ID) { return unit == Control_2 ? ID < 4 : ID <= 4; }

  const Values& x;
  const double& u0 = x.params[ParamSlot(unit, "u0")];
  const double& y_S = x.params[ParamSlot(unit, "y_S")];
  const double& K_P = x.params[ParamSlot(unit, "K_P")];
  const double& y_M = x.alg[AlgSlot(unit, "y_M")];
  const double& ID = x.alg[AlgSlot(unit, "ID")];
  double& u = x.alg[AlgSlot(unit, "u")];
  double& flow = x.alg[AlgSlot(unit, kFlow)];

  void Evaluate() const {
    u = (y_S - y_M) * K_P + u0;
    flow = Active(ID) ? u : 0;
  }
};

}  // namespace verdane::plant

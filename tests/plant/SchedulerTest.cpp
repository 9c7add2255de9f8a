// The scheduler's cycle of phases, driven as a host drives it: the main reactor's
// measurements through its masses, and the previous values carried over between passes.
// Then the two proportional controllers that the phase switches off.
#include <gtest/gtest.h>

#include <string>

#include "PlantTest.h"

namespace verdane::testing {
namespace {

// The scheduler's declared timers (d).
constexpr double kFill = 0.006944444, kUptake = 0.083333333, kDenitrification = 0.083333333,
                 kWastage = 0.013888889, kRelease = 0.166666667;

// What the scheduler commands in a phase, with its declared flows, and the phase's timer.
struct Phase {
  double u_QSLMout, u_QMRout, u_QSTout, u_QWAS, u_F_X_OUT, u_valve_fout2, u_valve_fout3, Tvar;
};
// clang-format off
constexpr Phase kPhases[] = {
  // u_QSLMout u_QMRout  u_QSTout u_QWAS u_F_X_OUT fout2 fout3 Tvar
    {37876.48, 0,        0,       0,     0,        1,    0,    kFill},
    {0,        0,        0,       0,     0,        0,    0,    kUptake},
    {0,        0,        0,       0,     0,        0,    0,    kDenitrification},
    {0,        1,        0,       1,     1,        0,    0,    kWastage},
    {0,        22073.14, 0,       0,     0,        1,    0,    999},
    {0,        0,        39093.4, 0,     0,        0,    0,    999},
    {0,        0,        0,       0,     0,        0,    0,    kRelease},
    {0,        14682.14, 0,       0,     0,        0,    1,    999},
};
constexpr Phase kNoPhase = {0, 0, 0, 0, 0, 0, 0, -1};
// clang-format on

class SchedulerTest : public PlantTest {
 protected:
  // The main reactor's volume (m3), nitrate (g/m3) and TSS mass (g), through its masses.
  void Measure(double volume, double nitrate, double tss_mass) {
    Value("ASU.M(H2O)") = volume * 1e6;
    Value("ASU.M(S_NO)") = nitrate * volume;
    Value("ASU.M(X_TSS)") = tss_mass;
  }

  // The host moves the previous values on between passes.
  void Commit() {
    for (const char* name : {"t", "Control_1.ID", "Control_1.Prev_time"})
      Find(name)->SetValue(Value(name));
  }

  void ExpectCommands(double id) {
    const bool whole = id == static_cast<int>(id) && id >= 0 && id < 8;
    const Phase& phase = whole ? kPhases[static_cast<int>(id)] : kNoPhase;
    const struct {
      const char* name;
      double value;
    } kCommands[] = {
        {"u_QSLMout", phase.u_QSLMout},
        {"u_QMRout", phase.u_QMRout},
        {Stock("u_QSTout", "u_QSRout"), phase.u_QSTout},
        {"u_QWAS", phase.u_QWAS},
        {"u_F_X_OUT", phase.u_F_X_OUT},
        {"u_valve_fout2", phase.u_valve_fout2},
        {"u_valve_fout3", phase.u_valve_fout3},
        {"Tvar", phase.Tvar},
        {"u_ID", id},
    };
    for (const auto& command : kCommands)
      EXPECT_EQ(Value(std::string("Control_1.") + command.name), command.value)
          << command.name << " in phase " << id;
  }
};

// Volume, nitrate and TSS mass of the main reactor that end no phase.
constexpr double kV = 64, kNO = 5, kTSS = 300000;

struct Step {
  double t;
  double volume, nitrate, tss_mass;
  double id;         // the phase after the pass
  double prev_time;  // the start of the period after the pass
};
// clang-format off
constexpr Step kCycle[] = {
  // t            volume nitrate tss_mass id prev_time
    {0.006944444, kV,    kNO,    kTSS,    0, 0},       // a timer that has just run out holds
    {0.007,       kV,    kNO,    kTSS,    1, 0},
    {0.0833,      kV,    kNO,    kTSS,    1, 0},
    {0.0834,      kV,    kNO,    kTSS,    2, 0},       // uptake timer; the period goes on
    {0.0835,      kV,    kNO,    kTSS,    3, 0.0835},  // denitrification timer; a new period
    {0.09,        kV,    kNO,    kTSS,    3, 0.0835},
    {0.091,       kV,    kNO,    170950,  4, 0.0835},  // TSS mass at its set point
    {0.1,         1,     kNO,    kTSS,    4, 0.0835},  // volume at p_Vmin
    {0.11,        0.999, kNO,    kTSS,    5, 0.0835},
    {0.12,        100,   kNO,    kTSS,    5, 0.0835},
    {0.13,        120,   kNO,    kTSS,    6, 0.0835},  // above p_Vmax; the period goes on
    {0.25,        kV,    kNO,    kTSS,    6, 0.0835},
    {0.2505,      kV,    kNO,    kTSS,    7, 0.0835},  // release timer, from the period's start
    {0.26,        50,    kNO,    kTSS,    7, 0.0835},
    {0.27,        0.5,   kNO,    kTSS,    0, 0.27},    // below p_Vmin; a new period
    {0.275,       kV,    kNO,    kTSS,    0, 0.27},
    {0.28,        kV,    kNO,    kTSS,    1, 0.27},
    {0.29,        kV,    0.5,    kTSS,    2, 0.27},    // nitrate at its set point
    {0.291,       kV,    0.5,    kTSS,    3, 0.291},
    {0.3,         kV,    kNO,    kTSS,    3, 0.291},
    {0.306,       kV,    kNO,    kTSS,    4, 0.291},   // wastage timer
};
// clang-format on

TEST_F(SchedulerTest, CyclesThroughThePhasesWhenTheHostCommitsEachPass) {
  for (const Step& step : kCycle) {
    Measure(step.volume, step.nitrate, step.tss_mass);
    Value("t") = step.t;
    Pass();
    ASSERT_EQ(Value("Control_1.V_MR"), step.volume);  // the limits are met exactly
    EXPECT_EQ(Value("Control_1.ID"), step.id) << "t = " << step.t;
    EXPECT_EQ(Value("Control_1.Prev_time"), step.prev_time) << "t = " << step.t;
    ExpectCommands(step.id);
    Commit();
  }
}

TEST_F(SchedulerTest, WithoutCommitsThePhaseNeverPassesOne) {
  for (const Step& step : kCycle) {
    Measure(step.volume, step.nitrate, step.tss_mass);
    Value("t") = step.t;
    Pass();
    EXPECT_EQ(Value("Control_1.ID"), step.t > kFill ? 1 : 0) << "t = " << step.t;
  }
}

TEST_F(SchedulerTest, APhaseThatIsNoWholeNumberCommandsNothing) {
  SetPhase(2.5);
  Value("t") = 0.5;
  Pass();
  ExpectCommands(2.5);
  // With the timer at -1 every pass starts a new period.
  EXPECT_EQ(Value("Control_1.Prev_time"), 0.5);
}

TEST_F(SchedulerTest, ThePhaseSwitchesTheControllersOff) {
  // Both controllers at their declared set point 2: Control_2 measures it (ASU_6 holds
  // 2 g/m3 of S_S), Control_3 measures 6 m3 and asks for a negative flow.
  Value("Control_2.y_S") = Value("Control_3.y_S") = 2;
  Value("ASU_6.M(H2O)") = 6e6;
  Value("ASU_6.M(S_S)") = 12;
  const struct {
    double phase;
    bool control_2, control_3;  // active
  } kGates[] = {{0, true, true},   {3, true, true},   {4, false, true},
                {5, false, false}, {7, false, false}, {2.5, true, true}};
  for (const auto& gate : kGates) {
    SetPhase(gate.phase);
    Pass();
    ASSERT_EQ(Value("Control_2.ID"), gate.phase);
    ASSERT_EQ(Value("Control_3.ID"), gate.phase);
    EXPECT_EQ(Value("Control_2.u"), 50);
    EXPECT_EQ(Value("Control_3.u"), -50);
    EXPECT_EQ(Value("Control_2.u_QAc"), gate.control_2 ? 50 : 0) << "phase " << gate.phase;
    EXPECT_EQ(Value(Stock("Control_3.u_QSTfresh", "Control_3.u_QSRfresh")),
              gate.control_3 ? -50 : 0)
        << "phase " << gate.phase;
  }
}

}  // namespace
}  // namespace verdane::testing

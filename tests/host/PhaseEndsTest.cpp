// The host's table of how each phase ends, which its root functions watch, held to the
// plug-in's scheduler: driven through the loaded plug-in, each phase ends on the timer and the
// measurement crossing the table names for it, and on nothing else. If the scheduler changes,
// this says where the table must follow.
#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "host/Messages.h"
#include "host/PhaseWatcher.h"
#include "host/PlantSystem.h"
#include "host/Plugin.h"
#include "host/Scenario.h"

namespace verdane::host {
namespace {

// The scheduler's timers and what it measures with their set points: every end a phase may
// have.
constexpr const char* kTimers[] = {"t_SLMfill", "t_Pupt", "t_RestDeni", "t_WASTAGE", "t_Prel"};
struct Limit {
  const char* measurement;
  const char* set_point;
};
constexpr Limit kLimits[] = {
    {"V_MR", "p_Vmin"}, {"V_MR", "p_Vmax"}, {"NO_MR", "p_NOsetp"}, {"TSSmass", "p_TSSsetp"}};

class PhaseEndsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plugin_.Create(&MessageLog::Receive);
    // Every timer its own length, so that the test tells them apart.
    Scenario scenario;
    scenario.file = "distinct timers";
    for (int i = 0; i < std::ssize(kTimers); ++i)
      scenario.settings.push_back({kScheduler + std::string(kTimers[i]), 0.01 * (i + 1), i + 1});
    Apply(scenario, *plugin_.Root());
    plant_.emplace(*plugin_.Root());
    y_.assign(plant_->InitialValues(), plant_->InitialValues() + plant_->States());
    y_.resize(plant_->Size());
  }
  void TearDown() override {
    plant_.reset();
    plugin_.Delete();
  }

  double Scheduled(const std::string& name) const { return *plant_->Slot(kScheduler + name); }

  // The phase the scheduler runs when `phase` has lasted `elapsed` (d) since the start of its
  // period, with the main reactor's measurements at `measured` (V_MR, NO_MR, TSSmass), which
  // are set through the reactor's masses.
  double NextPhase(int phase, double elapsed, const double (&measured)[3]) {
    const double volume = measured[0];
    y_[plant_->StateIndex(".Plant.ASU.M(H2O)")] = volume * 1e6;
    y_[plant_->StateIndex(".Plant.ASU.M(S_NO)")] = measured[1] * volume;
    y_[plant_->StateIndex(".Plant.ASU.M(X_TSS)")] = measured[2];
    plant_->SetPhase(phase);
    plant_->Find(kScheduler + std::string("Prev_time"))->set_previous_value(0);
    plant_->Find(".Plant.t")->set_previous_value(0);
    plant_->Evaluate(elapsed, y_.data());
    const char* names[] = {"V_MR", "NO_MR", "TSSmass"};
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(Scheduled(names[i]), measured[i], 1e-12 * measured[i]) << names[i];
    return Scheduled("ID");
  }

  Plugin plugin_{VERDANE_PLUGIN_FILE};
  std::optional<PlantSystem> plant_;
  std::vector<double> y_;
};

TEST_F(PhaseEndsTest, EachPhaseEndsAsTheHostsTableSaysAndOnNothingElse) {
  const double v_min = Scheduled("p_Vmin"), v_max = Scheduled("p_Vmax");
  // No measurement past a set point.
  const double neutral[3] = {(v_min + v_max) / 2, 2 * Scheduled("p_NOsetp") + 1,
                             2 * Scheduled("p_TSSsetp")};
  const double nudge = 1e-6;  // relative, on either side of a limit
  for (int phase = 0; phase < kPhases; ++phase) {
    SCOPED_TRACE("phase " + std::to_string(phase));
    const PhaseEnd& end = kPhaseEnds[phase];
    auto expect = [&](bool ends, double next, const std::string& probe) {
      EXPECT_EQ(next, ends ? (phase + 1) % kPhases : phase) << probe;
    };
    expect(false, NextPhase(phase, 0, neutral), "nothing past a limit");
    for (const char* timer : kTimers)
      for (const int side : {-1, +1}) {
        const double elapsed = Scheduled(timer) * (1 + side * nudge);
        const bool ends = end.timer != nullptr && elapsed > Scheduled(end.timer);
        expect(ends, NextPhase(phase, elapsed, neutral),
               std::string(side < 0 ? "just before " : "just after ") + timer);
      }
    for (const Limit& limit : kLimits)
      for (const int side : {-1, +1}) {
        double measured[3] = {neutral[0], neutral[1], neutral[2]};
        const int which = limit.measurement == std::string("V_MR")    ? 0
                          : limit.measurement == std::string("NO_MR") ? 1
                                                                      : 2;
        measured[which] = Scheduled(limit.set_point) * (1 + side * nudge);
        const bool ends = end.measurement != nullptr &&
                          end.measurement == std::string(limit.measurement) &&
                          end.set_point == std::string(limit.set_point) && end.crossing == side;
        expect(
            ends, NextPhase(phase, 0, measured),
            std::string(limit.measurement) + (side < 0 ? " below " : " above ") + limit.set_point);
      }
  }
}

}  // namespace
}  // namespace verdane::host

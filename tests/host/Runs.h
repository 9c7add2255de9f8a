// A run of a scenario on a freshly built plant, as the host's tests make it: its rows, its
// result, and probes that read any of the plant's values at every sample.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "host/Messages.h"
#include "host/Plugin.h"
#include "host/Scenario.h"
#include "host/Simulation.h"
#include "host/Tree.h"

namespace verdane::host {

struct Recorded {
  std::vector<std::string> columns;
  std::vector<std::vector<double>> rows;
  RunResult result;
};

// Reads the plant's own values at every sample, which the plant's slots hold while the
// sampler runs.
class Probe {
 public:
  virtual ~Probe() = default;
  // `columns` names the values of the run's rows.
  virtual void Start(ZVQEModelClass& root, const std::vector<std::string>& columns) = 0;
  virtual void Sample(double t) = 0;
};

inline Recorded Simulate(const Scenario& scenario, const RunOptions& options,
                         Probe* probe = nullptr) {
  Plugin plugin(VERDANE_PLUGIN_FILE);
  MessageLog::Get().Clear();
  plugin.Create(&MessageLog::Receive);
  Recorded run;
  {
    Simulation simulation(*plugin.Root(), scenario);
    run.columns = simulation.Columns();
    if (probe != nullptr) probe->Start(*plugin.Root(), run.columns);
    run.result = simulation.Run(options, [&](std::span<const double> row) {
      run.rows.emplace_back(row.begin(), row.end());
      if (probe != nullptr) probe->Sample(row[0]);
    });
  }
  plugin.Delete();
  return run;
}

// The values of some of the plant's quantities at every sample, by full name.
class Values : public Probe {
 public:
  explicit Values(std::vector<std::string> names) : names_(std::move(names)) {}
  void Start(ZVQEModelClass& root, const std::vector<std::string>&) override {
    const auto quantities = QuantitiesByName(&root);
    for (const std::string& name : names_) slots_.push_back(quantities.at(name)->value_link);
  }
  void Sample(double) override {
    rows_.emplace_back();
    for (const double* slot : slots_) rows_.back().push_back(*slot);
  }
  const std::vector<std::vector<double>>& Rows() const { return rows_; }

 private:
  std::vector<std::string> names_;
  std::vector<const double*> slots_;
  std::vector<std::vector<double>> rows_;
};

}  // namespace verdane::host

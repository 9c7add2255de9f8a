// What a run hands the user: its samples as CSV, a plot of them, and the columns that left
// their declared bounds.
#pragma once

#include <chrono>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "host/RunFiles.h"
#include "zvqe/ZVQEModel.h"

namespace verdane::host {

// A CSV file: a header of column names, then one line per row, every number in its shortest
// form that reads back to the same double.
class CsvWriter {
 public:
  // Writes to `file`, which it owns; `name` is the file as messages show it.
  CsvWriter(std::FILE* file, std::string name, const std::vector<std::string>& columns);
  ~CsvWriter();
  CsvWriter(const CsvWriter&) = delete;
  CsvWriter& operator=(const CsvWriter&) = delete;

  // Throws std::runtime_error, with the reason, as soon as a write fails: a full disk stops
  // the run instead of letting it go on for nothing.
  void Row(std::span<const double> values);
  // Throws std::runtime_error when the file could not be written completely.
  void Close();
  // Closes the file of a run that failed, keeping what it holds; returns whether every row so
  // far reached it.
  bool Abandon();

 private:
  std::string name_;
  std::FILE* file_ = nullptr;
  std::string line_;
  bool failed_ = false;
};

// How long gnuplot may take to draw a plot; the largest run's takes some ten seconds.
inline constexpr std::chrono::seconds kGnuplotTimeLimit{300};

// Plots the run's partial CSV (its columns as Simulation names them) into its partial SVG:
// the tanks' volumes, the scheduler's phase and key concentrations over time. Writes the
// gnuplot script, which reads run.csv and writes run.svg so that `gnuplot run.gp` in the
// directory redraws the plot, and runs gnuplot in the directory on the partial files: gnuplot
// sees no name from outside, only fixed ones. Returns false, having written the script only,
// where gnuplot is not installed. Throws std::runtime_error when the plot could not be made
// (gnuplot failed, or took longer than `limit` and was killed), Interrupted when a signal came
// first; either way no partial script or plot is left.
bool PlotRun(const RunFiles& files, const std::vector<std::string>& columns,
             const std::string& title, std::chrono::milliseconds limit = kGnuplotTimeLimit);

// Watches, over a run's rows, every quantity a user sees that declares bounds (but the
// parameters, which a run does not move; the plant hides its kinetics' intermediate terms), and
// counts the rows at which its value lay outside them by more than the solver's tolerance
// explains: ten relative tolerances of the larger of the bound and the largest value the
// quantity took.
class BoundsWatch {
 public:
  // `root` is the tree whose quantities the run moves.
  BoundsWatch(ZVQEModelClass* root, double relative_tolerance);

  // Reads every watched quantity at a row, the plant's slots holding the row's point.
  void Row();
  // One line per quantity and bound left, nothing when every value stayed inside.
  void Print(std::FILE* out) const;

 private:
  struct Watched {
    std::string name;
    const double* slot;
    double lower, upper;  // the declared bounds
    double largest = 0;   // of the value's magnitude
    long below = 0, above = 0;
    double lowest = 0, highest = 0;
  };
  double Slack(const Watched& quantity, double bound) const;

  std::vector<Watched> watched_;
  double relative_tolerance_;
  long rows_ = 0;
};

}  // namespace verdane::host

// What a run hands the user: its samples as CSV and a plot of them.
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace verdane::host {

// A CSV file: a header of column names, then one line per row, every number in its shortest
// form that reads back to the same double.
class CsvWriter {
 public:
  // Throws std::runtime_error when the file cannot be created.
  CsvWriter(const std::string& path, const std::vector<std::string>& columns);
  ~CsvWriter();
  CsvWriter(const CsvWriter&) = delete;
  CsvWriter& operator=(const CsvWriter&) = delete;

  void Row(std::span<const double> values);
  // Throws std::runtime_error when the file could not be written completely.
  void Close();

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  std::string line_;
};

// Plots the CSV of a run (its columns as Simulation names them) into an SVG file: the tanks'
// volumes, the scheduler's phase and key concentrations over time. Writes the plotting
// script beside the plot and runs gnuplot on it; throws std::runtime_error when that fails.
void PlotRun(const std::string& csv, const std::vector<std::string>& columns,
             const std::string& svg, const std::string& title);

}  // namespace verdane::host

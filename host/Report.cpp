#include "host/Report.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "host/Simulation.h"
#include "host/Tree.h"

extern char** environ;

namespace verdane::host {
namespace {

// A text as a gnuplot string literal (single quotes, in which only the quote is special).
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

// One line per column: "'csv' using 1:N with STYLE title 'NAME'".
template <class Names>
std::string Curves(const std::string& csv, const std::vector<std::string>& columns,
                   const Names& names, const char* style) {
  std::string curves;
  for (const auto& entry : names) {
    const std::string name = entry;
    const auto found = std::find(columns.begin(), columns.end(), name);
    if (found == columns.end()) throw std::logic_error("the run has no column " + name);
    if (!curves.empty()) curves += ", \\\n     ";
    curves += Quoted(csv) + " using 1:" + std::to_string(found - columns.begin() + 1) + " with " +
              style + " title " + Quoted(name);
  }
  return curves + "\n";
}

std::vector<std::string> Volumes() {
  std::vector<std::string> volumes;
  for (const char* tank : kTanks) volumes.push_back(std::string(tank) + ".V");
  return volumes;
}

void RunGnuplot(const std::string& script) {
  char program[] = "gnuplot";
  std::string argument = script;
  char* argv[] = {program, argument.data(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0)
    throw std::runtime_error("cannot run gnuplot (scripts/install-deps.sh installs it)");
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("gnuplot failed on " + script);
}

}  // namespace

CsvWriter::CsvWriter(const std::string& path, const std::vector<std::string>& columns)
    : path_(path), file_(std::fopen(path.c_str(), "w")) {
  if (file_ == nullptr) throw std::runtime_error("cannot create " + path);
  for (std::size_t i = 0; i < columns.size(); ++i)
    std::fprintf(file_, "%s%s", i == 0 ? "" : ",", columns[i].c_str());
  std::fputc('\n', file_);
}

CsvWriter::~CsvWriter() {
  if (file_ != nullptr) std::fclose(file_);
}

void CsvWriter::Row(std::span<const double> values) {
  // One row per sample of a run: formatted in place, written at once.
  line_.clear();
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) line_ += ',';
    line_ += Number(values[i]);
  }
  line_ += '\n';
  std::fwrite(line_.data(), 1, line_.size(), file_);
}

void CsvWriter::Close() {
  const bool failed = std::ferror(file_) != 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (failed || !closed) throw std::runtime_error("cannot write " + path_);
}

void PlotRun(const std::string& csv, const std::vector<std::string>& columns,
             const std::string& svg, const std::string& title) {
  const std::string script = svg.substr(0, svg.rfind('.')) + ".gp";
  std::ofstream out(script);
  out << "# Plots " << csv << "; written by verdane simulate.\n"
      << "set terminal svg size 1100,1000 dynamic noenhanced font 'sans,12' background rgb "
         "'white'\n"
      << "set output " << Quoted(svg) << "\n"
      << "set datafile separator ','\n"
      << "set key outside right top\n"
      << "set grid\n"
      << "set lmargin 12\n"
      << "set rmargin at screen 0.72\n"
      << "set multiplot layout 3,1 title " << Quoted(title) << "\n"
      << "set ylabel 'volume (m3)'\n"
      << "plot " << Curves(csv, columns, Volumes(), "lines") << "set ylabel 'phase'\n"
      << "set yrange [-0.5:7.5]\nset ytics 1\n"
      << "plot " << Curves(csv, columns, std::vector<std::string>{columns[1]}, "steps")
      << "set autoscale y\nset ytics autofreq\n"
      << "set ylabel 'concentration (g/m3)'\n"
      << "set xlabel 'time (d)'\n"
      << "plot " << Curves(csv, columns, kKeyMeasurements, "lines") << "unset multiplot\n";
  out.close();
  if (!out) throw std::runtime_error("cannot write " + script);
  RunGnuplot(script);
}

}  // namespace verdane::host

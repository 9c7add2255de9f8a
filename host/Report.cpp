#include "host/Report.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "host/Output.h"
#include "host/Simulation.h"
#include "host/Tree.h"

extern char** environ;

namespace verdane::host {
namespace {

constexpr const char* kRunFiles[] = {"csv", "gp", "svg"};

bool Exists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0;
}

void Rename(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0)
    throw std::runtime_error("cannot rename " + Escaped(from) + " to " + Escaped(to) + ": " +
                             std::strerror(errno));
}

// A text as a gnuplot string literal (single quotes, in which only the quote is special).
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

// One line per column: "csv using 1:N with STYLE title 'NAME'", the data file being the
// script's variable `csv`.
template <class Names>
std::string Curves(const std::vector<std::string>& columns, const Names& names, const char* style) {
  std::string curves;
  for (const auto& entry : names) {
    const std::string name = entry;
    const auto found = std::find(columns.begin(), columns.end(), name);
    if (found == columns.end()) throw std::logic_error("the run has no column " + name);
    if (!curves.empty()) curves += ", \\\n     ";
    curves += "csv using 1:" + std::to_string(found - columns.begin() + 1) + " with " + style +
              " title " + Quoted(name);
  }
  return curves + "\n";
}

std::vector<std::string> Volumes() {
  std::vector<std::string> volumes;
  for (const char* tank : kTanks) volumes.push_back(std::string(tank) + ".V");
  return volumes;
}

// The script reads the run's final files unless told other ones (gnuplot -e "csv='...'").
void WriteScript(const RunFiles& files, const std::vector<std::string>& columns,
                 const std::string& title) {
  std::ostringstream out;
  out << "# Plots " << Escaped(files.Final("csv")) << " into " << Escaped(files.Final("svg"))
      << "; written by verdane simulate.\n"
      << "if (!exists('csv')) csv = " << Quoted(files.Final("csv")) << "\n"
      << "if (!exists('svg')) svg = " << Quoted(files.Final("svg")) << "\n"
      << "set terminal svg size 1100,1000 dynamic noenhanced font 'sans,12' background rgb "
         "'white'\n"
      << "set output svg\n"
      << "set datafile separator ','\n"
      << "set key outside right top\n"
      << "set grid\n"
      << "set lmargin 12\n"
      << "set rmargin at screen 0.72\n"
      << "set multiplot layout 3,1 title " << Quoted(title) << "\n"
      << "set ylabel 'volume (m3)'\n"
      << "plot " << Curves(columns, Volumes(), "lines") << "set ylabel 'phase'\n"
      << "set yrange [-0.5:7.5]\nset ytics 1\n"
      << "plot " << Curves(columns, std::vector<std::string>{columns[1]}, "steps")
      << "set autoscale y\nset ytics autofreq\n"
      << "set ylabel 'concentration (g/m3)'\n"
      << "set xlabel 'time (d)'\n"
      << "plot " << Curves(columns, kKeyMeasurements, "lines") << "unset multiplot\n";
  const std::string path = files.Partial("gp");
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr)
    throw std::runtime_error("cannot create " + Escaped(path) + ": " + std::strerror(errno));
  std::fputs(out.str().c_str(), file);
  CloseWritten(file, Escaped(path));
}

// Whether the file ends as a whole SVG document does: gnuplot does not always fail when its
// output could not be written in full.
bool EndsAsSvg(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (!in || size <= 0) return false;
  std::string tail(static_cast<std::size_t>(std::min<std::streamoff>(size, 64)), '\0');
  in.seekg(size - static_cast<std::streamoff>(tail.size()));
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  return in && tail.find("</svg>") != std::string::npos;
}

// Runs gnuplot on the partial script and files; false where there is no gnuplot to run.
bool RunGnuplot(const RunFiles& files) {
  char program[] = "gnuplot";
  char option[] = "-e";
  std::string variables =
      "csv = " + Quoted(files.Partial("csv")) + "; svg = " + Quoted(files.Partial("svg"));
  std::string script = files.Partial("gp");
  char* argv[] = {program, option, variables.data(), script.data(), nullptr};
  pid_t child = 0;
  if (const int error = posix_spawnp(&child, program, nullptr, nullptr, argv, environ)) {
    if (error == ENOENT) return false;
    throw std::runtime_error(std::string("cannot run gnuplot: ") + std::strerror(error));
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child)
    throw std::runtime_error(std::string("cannot wait for gnuplot: ") + std::strerror(errno));
  if (!WIFEXITED(status))
    throw std::runtime_error("gnuplot ended on signal " + std::to_string(WTERMSIG(status)));
  if (WEXITSTATUS(status) != 0)
    throw std::runtime_error("gnuplot failed (exit status " + std::to_string(WEXITSTATUS(status)) +
                             ")");
  if (!EndsAsSvg(files.Partial("svg")))
    throw std::runtime_error("gnuplot left " + Escaped(files.Partial("svg")) + " incomplete");
  return true;
}

}  // namespace

void RunFiles::Publish(bool plotted) const {
  if (!plotted && std::remove(Final("svg").c_str()) != 0 && errno != ENOENT)
    throw std::runtime_error("cannot remove the earlier plot " + Escaped(Final("svg")) + ": " +
                             std::strerror(errno));
  for (const char* extension : kRunFiles)
    if (plotted || std::strcmp(extension, "svg") != 0) Rename(Partial(extension), Final(extension));
}

std::string RunFiles::Untouched() const {
  if (!Exists(Final("csv"))) return "";
  return "the earlier run's " + Escaped(Final("csv")) + (Exists(Final("svg")) ? " and plot" : "") +
         " are untouched";
}

CsvWriter::CsvWriter(const std::string& path, const std::vector<std::string>& columns)
    : path_(path), file_(std::fopen(path.c_str(), "w")) {
  if (file_ == nullptr)
    throw std::runtime_error("cannot create " + Escaped(path) + ": " + std::strerror(errno));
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
  if (std::fwrite(line_.data(), 1, line_.size(), file_) != line_.size() ||
      std::ferror(file_) != 0) {
    failed_ = true;
    throw std::runtime_error("cannot write " + Escaped(path_) + ": " + std::strerror(errno));
  }
}

void CsvWriter::Close() {
  std::FILE* file = file_;
  file_ = nullptr;
  try {
    CloseWritten(file, Escaped(path_));
  } catch (...) {
    failed_ = true;
    throw;
  }
}

bool CsvWriter::Abandon() {
  try {
    if (file_ != nullptr) Close();
  } catch (const std::runtime_error&) {
    // failed_ records it
  }
  return !failed_;
}

bool PlotRun(const RunFiles& files, const std::vector<std::string>& columns,
             const std::string& title) {
  try {
    WriteScript(files, columns, title);
    return RunGnuplot(files);
  } catch (...) {
    std::remove(files.Partial("gp").c_str());
    std::remove(files.Partial("svg").c_str());
    throw;
  }
}

BoundsWatch::BoundsWatch(ZVQEModelClass* root, double relative_tolerance)
    : relative_tolerance_(relative_tolerance) {
  ForEachQuantity(root, [&](ZVQEQuantityClass& quantity, const char* kind, int) {
    const double lower = quantity.GetLowerBound(), upper = quantity.GetUpperBound();
    const bool bounded = std::isfinite(lower) && lower > -DBL_MAX;
    if (std::strcmp(kind, "param") == 0 || quantity.hidden || (!bounded && !(upper < DBL_MAX)))
      return;
    watched_.push_back({FullName(&quantity), quantity.value_link, lower, upper});
  });
}

// A bound is left by more than the tolerance explains beyond this. Rounding makes a rate that
// vanishes come out a hair below zero, and the solver's error, within its tolerance, may carry
// a value that ends at a bound past it.
double BoundsWatch::Slack(const Watched& quantity, double bound) const {
  constexpr double kTolerances = 10;
  return kTolerances * relative_tolerance_ * std::max(std::fabs(bound), quantity.largest);
}

void BoundsWatch::Row() {
  ++rows_;
  for (Watched& quantity : watched_) {
    const double value = *quantity.slot;
    quantity.largest = std::max(quantity.largest, std::fabs(value));
    if (value < quantity.lower - Slack(quantity, quantity.lower)) {
      quantity.lowest = quantity.below++ == 0 ? value : std::min(quantity.lowest, value);
    } else if (value > quantity.upper + Slack(quantity, quantity.upper)) {
      quantity.highest = quantity.above++ == 0 ? value : std::max(quantity.highest, value);
    }
  }
}

void BoundsWatch::Print(std::FILE* out) const {
  for (const Watched& quantity : watched_) {
    if (quantity.below > 0)
      std::fprintf(out, "verdane: %s below its lower bound %.6g in %ld of %ld rows, down to %.6g\n",
                   quantity.name.c_str(), quantity.lower, quantity.below, rows_, quantity.lowest);
    if (quantity.above > 0)
      std::fprintf(out, "verdane: %s above its upper bound %.6g in %ld of %ld rows, up to %.6g\n",
                   quantity.name.c_str(), quantity.upper, quantity.above, rows_, quantity.highest);
  }
}

}  // namespace verdane::host

#include "host/Report.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <csignal>
#include <cstring>
#include <ctime>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "host/Interrupt.h"
#include "host/Output.h"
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

// The script reads run.csv and writes run.svg, in the directory where gnuplot runs, unless
// told other files (gnuplot -e "csv = '...'"); an empty svg is standard output.
void WriteScript(const RunFiles& files, const std::vector<std::string>& columns,
                 const std::string& title) {
  std::ostringstream out;
  out << "# Plots run.csv into run.svg; written by verdane simulate. In this directory:\n"
      << "# gnuplot run.gp\n"
      << "if (!exists('csv')) csv = " << Quoted(RunFiles::Name("csv", false)) << "\n"
      << "if (!exists('svg')) svg = " << Quoted(RunFiles::Name("svg", false)) << "\n"
      << "set terminal svg size 1100,1000 dynamic noenhanced font 'sans,12' background rgb "
         "'white'\n"
      << "if (svg eq '') { set output } else { set output svg }\n"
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
  std::FILE* file = files.CreatePartial("gp");
  std::fputs(out.str().c_str(), file);
  CloseWritten(file, files.Partial("gp"));
}

// Whether the file ends as a whole SVG document does: gnuplot does not always fail when its
// output could not be written in full.
bool EndsAsSvg(int file) {
  struct stat status {};
  if (fstat(file, &status) != 0 || status.st_size <= 0) return false;
  char tail[64];
  const off_t size = std::min<off_t>(status.st_size, sizeof tail);
  const ssize_t got = pread(file, tail, static_cast<std::size_t>(size), status.st_size - size);
  return got == size && std::string_view(tail, static_cast<std::size_t>(got)).find("</svg>") !=
                            std::string_view::npos;
}

// Waits for gnuplot, killing it when it takes longer than `limit` or a signal came (which at
// a terminal reaches gnuplot too: then the run was interrupted, not gnuplot failed).
int WaitFor(pid_t child, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done < 0 && errno != EINTR)
      throw std::runtime_error(std::string("cannot wait for gnuplot: ") + std::strerror(errno));
    const int signal = Interruption();
    if (done == child) {
      if (signal != 0) throw Interrupted(signal);
      return status;
    }
    if (signal != 0 || std::chrono::steady_clock::now() >= deadline) {
      kill(child, SIGKILL);
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      if (signal != 0) throw Interrupted(signal);
      throw std::runtime_error("gnuplot did not finish within " +
                               Number(static_cast<double>(limit.count()) / 1000) + " s: stopped");
    }
    const timespec pause{0, 10'000'000};
    nanosleep(&pause, nullptr);
  }
}

// Runs gnuplot in the run's directory on the partial script and files, the plot going to its
// standard output, which is the partial plot made new here; false where there is no gnuplot.
bool RunGnuplot(const RunFiles& files, std::chrono::milliseconds limit) {
  std::FILE* plot = files.CreatePartial("svg");
  struct Closer {
    std::FILE* file;
    ~Closer() { std::fclose(file); }
  } closer{plot};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addfchdir_np(&actions, files.Descriptor());
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fileno(plot), STDOUT_FILENO);
  char program[] = "gnuplot";
  char option[] = "-e";
  std::string variables = "csv = " + Quoted(RunFiles::Name("csv", true)) + "; svg = ''";
  std::string script = RunFiles::Name("gp", true);
  char* argv[] = {program, option, variables.data(), script.data(), nullptr};
  pid_t child = 0;
  const int error = posix_spawnp(&child, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error == ENOENT) {
    files.RemovePartial("svg");
    return false;
  }
  if (error != 0)
    throw std::runtime_error(std::string("cannot run gnuplot: ") + std::strerror(error));
  const int status = WaitFor(child, limit);
  if (!WIFEXITED(status))
    throw std::runtime_error("gnuplot ended on signal " + std::to_string(WTERMSIG(status)));
  if (WEXITSTATUS(status) != 0)
    throw std::runtime_error("gnuplot failed (exit status " + std::to_string(WEXITSTATUS(status)) +
                             ")");
  if (!EndsAsSvg(fileno(plot)))
    throw std::runtime_error("gnuplot left " + files.Partial("svg") + " incomplete");
  return true;
}

}  // namespace

CsvWriter::CsvWriter(std::FILE* file, std::string name, const std::vector<std::string>& columns)
    : name_(std::move(name)), file_(file) {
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
    throw std::runtime_error("cannot write " + name_ + ": " + std::strerror(errno));
  }
}

void CsvWriter::Close() {
  std::FILE* file = file_;
  file_ = nullptr;
  try {
    CloseWritten(file, name_);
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
             const std::string& title, std::chrono::milliseconds limit) {
  try {
    WriteScript(files, columns, title);
    return RunGnuplot(files, limit);
  } catch (...) {
    files.RemovePartial("gp");
    files.RemovePartial("svg");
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

// The stand-in host program run on the plug-in: what it lists of a fresh tree, and how its
// command line answers what a user gives it (bad input, failing writes, failing runs).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/Output.h"
#include "host/Simulation.h"

namespace verdane::testing {
namespace {

struct Output {
  int status;
  std::vector<std::vector<std::string>> rows;  // stdout, split at tabs
};

Output RunHost(const std::string& arguments) {
  const std::string command = "'" VERDANE_HOST_FILE "' " + arguments + " 2>/dev/null";
  Output run{-1, {}};
  std::FILE* out = popen(command.c_str(), "r");
  if (out == nullptr) return run;
  std::string line;
  for (int c; (c = std::fgetc(out)) != EOF;) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    if (!line.empty() && line.back() == '\t') fields.push_back("");
    run.rows.push_back(fields);
    line.clear();
  }
  const int status = pclose(out);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

const std::string kPlugin = "'" VERDANE_PLUGIN_FILE "'";

TEST(HostProgramTest, DumpListsEveryQuantityLinked) {
  const Output run = RunHost("dump " + kPlugin);
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.rows.size(), 1u + 145 + 3775);
  ASSERT_EQ(run.rows[0].size(), 13u);
  EXPECT_EQ(run.rows[0][0], "full name");
  EXPECT_EQ(run.rows[0][11], "slot");
  int plant_quantities = 0, unit_quantities = 0;
  std::set<std::string> slots;
  for (std::size_t i = 1; i < run.rows.size(); ++i) {
    const std::vector<std::string>& row = run.rows[i];
    ASSERT_EQ(row.size(), 13u) << i;
    const std::string& slot = row[11];
    EXPECT_TRUE(slot != "-" && slot != "?") << row[0] << " is not linked into the plant";
    slots.insert(slot);
    // .Plant.t, or .Plant.ASU.V
    const auto dots = std::count(row[0].begin(), row[0].end(), '.');
    plant_quantities += dots == 2;
    unit_quantities += dots == 3;
  }
  EXPECT_EQ(plant_quantities, 145);
  EXPECT_EQ(unit_quantities, 3775);
  EXPECT_EQ(slots.size(), 145u + 3775 - 24);  // the plant's t and the 24 units' share a slot
}

TEST(HostProgramTest, ModelsListsTheRootThePlantAndItsUnits) {
  const Output run = RunHost("models " + kPlugin);
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.rows.size(), 1u + 26);
  EXPECT_EQ(run.rows[1][0], "");
  EXPECT_EQ(run.rows[1][1], "ZVQERootModelClass");
  EXPECT_EQ(run.rows[2][0], ".Plant");
  EXPECT_EQ(run.rows[3][0], ".Plant.ASU");
  EXPECT_EQ(run.rows[26][0], ".Plant.Well_4");
}

TEST(HostProgramTest, ExitStatus) {
  const struct {
    std::string arguments;
    int status;
  } cases[] = {
      {"", 2},
      {"draw", 2},
      {"dump " + kPlugin + " extra", 2},
      {"dump /nonexistent/Verdane.pqx", 1},
      {"dump '" TREELESS_PLUGIN_FILE "'", 1},
      {"models '" TREELESS_PLUGIN_FILE "'", 1},
      {"models", 0},  // the plug-in beside the program
  };
  for (const auto& c : cases) EXPECT_EQ(RunHost(c.arguments).status, c.status) << c.arguments;
}

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
  std::stringstream text;
  text << std::ifstream(file, std::ios::binary).rdbuf();
  return text.str();
}

void Write(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// `text` as one word of a shell: single-quoted.
std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The program run by a shell in a fresh directory, in which the shell's words can name:
// $verdane, the program; $scenarios, a directory of scenarios (default: the default scenario;
// crlf: the same with CR LF line endings; cr: with CR alone; tau: with a loop breaker's time
// constant 0, on which the solver fails at once; bom, control, long: a bad line each); the
// directories of a fake gnuplot each, which runs in the output directory: $failing fails;
// $cutting runs gnuplot to write a cut plot as on a full disk (the real gnuplot exits 0 then);
// $blocking puts a directory where the plot is to take its name, then runs gnuplot; $sleeping
// and $gated write ../plotting, then sleep, or wait for ../go and run gnuplot. Functions:
// `earlier` leaves an earlier run's files in out/, each holding "earlier"; `await FILE` waits
// until FILE holds something.
class CommandLineTest : public ::testing::Test {
 protected:
  struct Outcome {
    int status;
    std::string out, err;
    // The files in the directory, " (earlier)" if unchanged, its directories, with "/", and its
    // links, with "-> TARGET".
    std::vector<std::string> left;
    fs::path work;  // the directory
  };

  static constexpr const char* kGnuplots[] = {"failing", "cutting", "blocking", "sleeping",
                                              "gated"};

  static void SetUpTestSuite() {
    root_ = fs::path(::testing::TempDir()) / ("verdane-command-line-" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "scenarios");
    const std::string default_scenario = Read(VERDANE_DEFAULT_SCENARIO);
    Write(root_ / "scenarios/default", default_scenario);
    Write(root_ / "scenarios/crlf", std::regex_replace(default_scenario, std::regex("\n"), "\r\n"));
    Write(root_ / "scenarios/cr", std::regex_replace(default_scenario, std::regex("\n"), "\r"));
    Write(root_ / "scenarios/tau", default_scenario + ".Plant.Loop_2.Tau = 0\n");
    Write(root_ / "scenarios/bom", "\xEF\xBB\xBF.Plant.ASU.Kla = 0\n");
    Write(root_ / "scenarios/control", ".Plant.ASU.Kla = 5\x1B[31m\n");
    Write(root_ / "scenarios/long", std::string(300, 'a') + " = 1\n");
    MakeGnuplot("failing", "echo 'gnuplot: broken' >&2; exit 3");
    MakeGnuplot("cutting", "trap '' XFSZ; ulimit -f 8; exec gnuplot \"$@\"");
    MakeGnuplot("blocking", "rm -f run.svg && mkdir run.svg && exec gnuplot \"$@\"");
    MakeGnuplot("sleeping", "echo gnuplot >../plotting; exec sleep 30");
    MakeGnuplot("gated",
                "echo gnuplot >../plotting; i=0; until [ -e ../go ] || [ $i -ge 6000 ]; "
                "do sleep 0.01; i=$((i + 1)); done; exec gnuplot \"$@\"");
  }
  static void TearDownTestSuite() { fs::remove_all(root_); }

  // A fake gnuplot whose `body` finds the real one, and the other programs, on the PATH.
  static void MakeGnuplot(const std::string& name, const std::string& body) {
    const char* path = std::getenv("PATH");
    fs::create_directories(root_ / name);
    Write(root_ / name / "gnuplot",
          "#!/bin/sh\nPATH=" + ShellQuoted(path != nullptr ? path : "") + "\n" + body + "\n");
    fs::permissions(root_ / name / "gnuplot", fs::perms::owner_all);
  }

  static Outcome Run(const std::string& shell) {
    static int runs = 0;
    const fs::path run = root_ / ("run-" + std::to_string(++runs));
    const fs::path work = run / "work";
    fs::create_directories(work);
    // The file size limit (10 MB) keeps a run the program should have refused, should it
    // regress, from filling the disk.
    std::string command = "ulimit -f 20000 && cd " + ShellQuoted((work).string()) +
                          " && verdane=" + ShellQuoted(VERDANE_HOST_FILE) +
                          " scenarios=" + ShellQuoted((root_ / "scenarios").string());
    for (const char* gnuplot : kGnuplots)
      command += std::string(" ") + gnuplot + "=" + ShellQuoted((root_ / gnuplot).string());
    command +=
        " && earlier() { mkdir out && for f in csv gp svg; do echo earlier >out/run.$f; done; }"
        " && await() { i=0; until [ -s \"$1\" ]; do [ $i -lt 6000 ] || return 1; sleep 0.01; "
        "i=$((i + 1)); done; }"
        " && { " +
        shell + "\n} >" + ShellQuoted((run / "stdout").string()) + " 2>" +
        ShellQuoted((run / "stderr").string());
    const int status = std::system(command.c_str());
    Outcome outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                    Read(run / "stdout"),
                    Read(run / "stderr"),
                    {},
                    work};
    for (const auto& entry : fs::recursive_directory_iterator(work)) {
      const std::string name = fs::relative(entry.path(), work).string();
      if (entry.is_symlink())
        outcome.left.push_back(name + " -> " + fs::read_symlink(entry.path()).string());
      else if (entry.is_directory())
        outcome.left.push_back(name + "/");
      else
        outcome.left.push_back(name + (Read(entry.path()) == "earlier\n" ? " (earlier)" : ""));
    }
    std::sort(outcome.left.begin(), outcome.left.end());
    return outcome;
  }

  // Whether a line of `err` that starts with "verdane: " holds `fragment`.
  static bool Says(const std::string& err, const std::string& fragment) {
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
      if (line.starts_with("verdane: ") && line.find(fragment) != std::string::npos) return true;
    return false;
  }

  struct Case {
    std::string shell;
    int status;
    std::string message;            // on standard error, after "verdane: "; empty: anything
    std::vector<std::string> left;  // what is in the directory after the run, sorted
  };

  static Outcome Expect(const Case& c) {
    SCOPED_TRACE(c.shell);
    const Outcome outcome = Run(c.shell);
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    EXPECT_TRUE(c.message.empty() || Says(outcome.err, c.message)) << outcome.err;
    // Arguments the program does not take are followed by its usage.
    EXPECT_EQ(outcome.err.find("\nusage: ") != std::string::npos, c.status == 2) << outcome.err;
    EXPECT_EQ(outcome.left, c.left);
    // Messages carry text from outside escaped, never a control byte to the terminal.
    EXPECT_TRUE(std::all_of(outcome.err.begin(), outcome.err.end(), [](char c) {
      return c == '\n' || (c >= 0x20 && c < 0x7F);
    })) << outcome.err;
    return outcome;
  }

  static fs::path root_;
};

fs::path CommandLineTest::root_;

// What the program refuses: it says which argument or input and why, and creates nothing,
// not even the output directory.
TEST_F(CommandLineTest, RefusesWhatItCannotUseAndCreatesNothing) {
  const std::string run = "$verdane simulate --days 0.05 ";
  const Case cases[] = {
      {"$verdane", 2, "no command given", {}},
      {"$verdane draw", 2, "unknown command 'draw'", {}},
      {"$verdane dump --all", 2, "unknown option '--all'", {}},
      {"$verdane models a.pqx b.pqx", 2, "unexpected argument 'b.pqx': the plug-in is already", {}},
      {"$verdane drawing plant.svg", 2, "drawing needs --svg FILE", {}},
      {run + "--dt", 2, "--dt needs a value", {}},
      {run + "--bogus 1", 2, "unknown option '--bogus'", {}},
      {run + "a.pqx b.pqx", 2, "unexpected argument 'b.pqx'", {}},
      {run + "--days 0", 2, "--days '0' is not a finite positive number of days", {}},
      {run + "--days -1", 2, "--days '-1' is not a finite positive number", {}},
      {run + "--days nan", 2, "--days 'nan' is not a finite positive number", {}},
      {run + "--days inf", 2, "--days 'inf' is not a finite positive number", {}},
      {run + "--days 2x", 2, "--days '2x' is not a finite positive number", {}},
      {run + "--dt 0", 2, "--dt '0' is not a finite positive number of minutes", {}},
      {run + "--dt \"$(printf '1\\033')\"", 2, "--dt '1\\x1B' is not", {}},
      // A run's limits are the simulation's one check (RunRowsTest has its table of cases),
      // refused as arguments the command does not take.
      {"$verdane simulate --days 3651 --dt 1440", 2, "a run lasts at most 3650 days", {}},
      {"$verdane simulate --dt 1e-300", 2, "would write 2.88e+303 rows: a run writes at most", {}},
      {run + "--rtol 1e-2", 2, "--rtol 0.01 is not a relative tolerance the solver honours", {}},
      {run + "--rtol x", 2, "--rtol 'x' is not a finite positive number", {}},
      // Scenarios: the system's reason, and the file's text escaped.
      {run + "--scenario .", 1, "cannot read the scenario .: Is a directory", {}},
      {run + "--scenario missing", 1, "cannot read the scenario missing: No such file", {}},
      {run + "--scenario /dev/zero", 1, "cannot read the scenario /dev/zero: larger than", {}},
      {run + "--scenario $scenarios/bom",
       1,
       "bom:1: no quantity named <UTF-8 byte-order mark>.Plant.ASU.Kla",
       {}},
      {run + "--scenario $scenarios/control", 1, "control:1: '5\\x1B[31m' is not a number", {}},
      {run + "--scenario $scenarios/long",
       1,
       "long:1: no quantity named " + std::string(80, 'a') + "...",
       {}},
      // Line endings of CR alone would make the scenario one line.
      {run + "--scenario $scenarios/cr",
       1,
       "cr:1: a carriage return (CR) inside the line: the scenario's line endings must be LF or "
       "CR LF",
       {}},
      {run + "--out ''", 2, "--out needs a directory, not ''", {}},
      // The plug-in is checked before the output directory is made; its name and the loader's
      // message are escaped, and the name is said once.
      {run + "/nonexistent/Verdane.pqx",
       1,
       "cannot load /nonexistent/Verdane.pqx: cannot open shared object file",
       {}},
      {"$verdane models \"$(printf 'bad\\033[31mRED\\007.pqx')\"",
       1,
       "cannot load bad\\x1B[31mRED\\x07.pqx: cannot open shared object file: No such file",
       {}},
      // Write errors: standard output, and a file cut by the file size limit (as by a full
      // disk), which goes.
      {"$verdane snapshot >/dev/full", 1, "cannot write standard output: No space left", {}},
      {"$verdane models >/dev/full", 1, "cannot write standard output: No space left", {}},
      {"$verdane dump >/dev/full", 1, "cannot write standard output: No space left", {}},
      {"$verdane help >/dev/full", 1, "cannot write standard output: No space left", {}},
      {"trap '' XFSZ; ulimit -f 4; $verdane drawing --svg plant.svg",
       1,
       "cannot write plant.svg: File too large",
       {}},
      {"$verdane drawing --svg none/plant.svg",
       1,
       "cannot create none/plant.svg: No such file or directory",
       {}},
  };
  for (const Case& c : cases) Expect(c);
}

// A run writes its files under partial names and gives them their names only when the whole
// run succeeded: a failed run leaves an earlier run's files as they were and its own rows in
// out/run.partial.csv, and says so.
TEST_F(CommandLineTest, AFailedRunLeavesTheEarlierRunsFilesAndSaysWhereItsRowsAre) {
  const std::string run = "$verdane simulate --days 0.05";
  const std::vector<std::string> kept = {"out/", "out/run.csv (earlier)", "out/run.gp (earlier)",
                                         "out/run.partial.csv", "out/run.svg (earlier)"};
  const Case cases[] = {
      {"earlier && " + run, 0, "", {"out/", "out/run.csv", "out/run.gp", "out/run.svg"}},
      {run, 0, "", {"out/", "out/run.csv", "out/run.gp", "out/run.svg"}},
      {"earlier && " + run + " --scenario $scenarios/tau", 1,
       "the rows up to then are in out/run.partial.csv; the earlier run's out/run.csv and plot "
       "are untouched",
       kept},
      {"earlier && PATH=$failing " + run, 1,
       "no plot: gnuplot failed (exit status 3); the run's rows are in out/run.partial.csv", kept},
      {"earlier && PATH=$cutting " + run, 1, "gnuplot left out/run.partial.svg incomplete", kept},
      {"earlier && trap '' XFSZ && ulimit -f 16 && " + run, 1,
       "cannot write out/run.partial.csv: File too large; the earlier run's", kept},
      // Without gnuplot the rows and the script are the run's; an earlier plot goes.
      {"earlier && PATH=/nonexistent " + run,
       0,
       "no plot: gnuplot is not installed",
       {"out/", "out/run.csv", "out/run.gp"}},
      {"touch out && " + run, 1, "cannot create the output directory out: File exists", {"out"}},
      {run + " --scenario $scenarios/crlf",
       0,
       "",
       {"out/", "out/run.csv", "out/run.gp", "out/run.svg"}},
      // A name that a file of the run cannot take: refused before the run, or, should it come
      // during the run, before any file takes its name.
      {"mkdir -p out/run.svg && " + run,
       1,
       "out/run.svg is a directory: a run's file cannot take its name",
       {"out/", "out/run.svg/"}},
      {"earlier && PATH=$blocking " + run,
       1,
       "out/run.svg is a directory: a run's file cannot take its name; this run's files are "
       "out/run.partial.csv, out/run.partial.gp and out/run.partial.svg",
       {"out/", "out/run.csv (earlier)", "out/run.gp (earlier)", "out/run.partial.csv",
        "out/run.partial.gp", "out/run.partial.svg", "out/run.svg/"}},
      // Once the files have their names, a failure to list them says so.
      {run + " >/dev/full",
       1,
       "cannot write standard output: No space left on device; the run's files are published as "
       "out/run.csv, out/run.gp and out/run.svg",
       {"out/", "out/run.csv", "out/run.gp", "out/run.svg"}},
  };
  for (const Case& c : cases) Expect(c);
}

// No name from outside reaches a shell or gnuplot as a command, an option or a file name that
// gnuplot would read as either: gnuplot runs in the output directory on fixed names, and the
// scenario's name is a plain string in the plot's title. Every name plots, and none runs a
// command, which would leave PWNED behind.
TEST_F(CommandLineTest, NamesFromOutsidePlotAndRunNothing) {
  const std::string names[] = {
      "<touch PWNED #",
      "|touch PWNED",
      "-dash",
      "-",
      "+",
      "$name",
      "a$(touch PWNED)b",
      "it's \"quoted\" `touch PWNED`",
      "back\\slash\\",
      "100%s%n%",
      "new\nline",
      " with  spaces ",
      "@macro",
      "caf\xC3\xA9 \xFF\x80",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string quoted = ShellQuoted(name);
    Expect({"$verdane simulate --days 0.05 --out " + quoted,
            0,
            "",
            {name + "/", name + "/run.csv", name + "/run.gp", name + "/run.svg"}});
    const Outcome outcome = Run("cp $scenarios/default ./" + quoted +
                                " && $verdane simulate --days 0.05 --scenario ./" + quoted);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    std::vector<std::string> left = {name, "out/", "out/run.csv", "out/run.gp", "out/run.svg"};
    std::sort(left.begin(), left.end());
    EXPECT_EQ(outcome.left, left);
    // The plot's title, as the SVG's text has it.
    std::string plot = Read(outcome.work / "out/run.svg");
    for (const auto& [entity, text] :
         {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}})
      plot = std::regex_replace(plot, std::regex(entity), text);
    EXPECT_NE(plot.find("Verdane: " + host::Escaped(name)), std::string::npos);
  }
}

// A link where a partial file is to go is removed, never written through, and nothing that
// is there is ever opened: each partial file is made new.
TEST_F(CommandLineTest, ARunWritesThroughNoLink) {
  const std::string run = "$verdane simulate --days 0.05";
  const std::string victim = "echo earlier >victim && mkdir out && ";
  const std::vector<std::string> made = {"out/", "out/run.csv", "out/run.gp", "out/run.svg",
                                         "victim (earlier)"};
  const Case cases[] = {
      {victim + "ln -s ../victim out/run.partial.csv && " + run, 0, "", made},
      {victim + "ln -s ../victim out/run.partial.gp && " + run, 0, "", made},
      {victim + "ln -s ../victim out/run.partial.svg && " + run, 0, "", made},
      {victim + "ln -s ../victim out/run.csv && " + run, 0, "", made},
      // A dangling link makes no file where it points.
      {"mkdir out && ln -s ../made out/run.partial.csv && " + run,
       0,
       "",
       {"out/", "out/run.csv", "out/run.gp", "out/run.svg"}},
      {victim + "ln -s ../victim out/run.partial.csv && " + run + " --scenario $scenarios/tau",
       1,
       "the rows up to then are in out/run.partial.csv",
       {"out/", "out/run.partial.csv", "victim (earlier)"}},
      {"mkdir -p out/run.partial.csv && " + run,
       1,
       "cannot remove the stale out/run.partial.csv: Is a directory",
       {"out/", "out/run.partial.csv/"}},
  };
  for (const Case& c : cases) Expect(c);
}

// Whether the CSV file holds a header and whole rows of as many columns, and how many rows.
std::size_t WholeRows(const std::string& csv) {
  if (csv.empty() || csv.back() != '\n') return 0;
  std::istringstream lines(csv);
  std::string header;
  std::getline(lines, header);
  const auto columns = std::count(header.begin(), header.end(), ',');
  std::size_t rows = 0;
  for (std::string line; std::getline(lines, line); ++rows)
    if (std::count(line.begin(), line.end(), ',') != columns) return 0;
  return rows;
}

// A run holds its output directory from before its first row until its files have their
// names: a second run into it is refused at once, leaving it alone, whether the first is
// writing rows or plotting them; two runs started together never publish a mix.
TEST_F(CommandLineTest, ASecondRunIntoABusyDirectoryIsRefused) {
  const std::string second = "$verdane simulate --days 0.1 >/dev/null; second=$?; ";
  const struct {
    std::string shell;
    std::string statuses;
    std::vector<std::string> left;
  } cases[] = {
      {"$verdane simulate --days 3650 --dt 1440 >/dev/null & await out/run.partial.csv; " + second +
           "kill $!; wait $!; echo first $? second $second",
       "first 143 second 1\n",
       {"out/", "out/run.partial.csv"}},
      {"PATH=$gated $verdane simulate --days 0.05 >/dev/null & await plotting; " + second +
           "echo >go; wait $!; echo first $? second $second",
       "first 0 second 1\n",
       {"go", "out/", "out/run.csv", "out/run.gp", "out/run.svg", "plotting"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shell);
    const Outcome outcome = Run(c.shell);
    EXPECT_EQ(outcome.out, c.statuses) << outcome.err;
    EXPECT_TRUE(Says(outcome.err, "another run is writing into out: this run leaves it alone"))
        << outcome.err;
    EXPECT_EQ(outcome.left, c.left);
    // Published, the first run's rows: 72 minutes, every 5 minutes and at the end.
    if (fs::exists(outcome.work / "out/run.csv")) {
      EXPECT_EQ(WholeRows(Read(outcome.work / "out/run.csv")), 16u);
    }
  }

  // Started together, the runs go one after the other or one is refused; the rows published
  // are one run's.
  const Outcome together =
      Run("$verdane simulate --days 20 >/dev/null & $verdane simulate --days 10 >/dev/null; "
          "second=$?; wait $!; echo $? $second");
  const std::size_t rows = WholeRows(Read(together.work / "out/run.csv"));
  EXPECT_TRUE(rows == 20 * 288 + 1 || rows == 10 * 288 + 1) << rows;
  EXPECT_TRUE(together.out == "0 0\n" || ((together.out == "0 1\n" || together.out == "1 0\n") &&
                                          Says(together.err, "another run is writing into out")))
      << together.out << together.err;
}

// SIGINT or SIGTERM stops a run where its rows are whole, whether it is writing them (a
// long run, in the background with SIGINT not ignored) or waiting for gnuplot: it says where
// its rows are and ends by the signal (status 130 or 143), leaving an earlier run's files.
TEST_F(CommandLineTest, AnInterruptedRunEndsOnAWholeRowAndSaysWhereItsRowsAre) {
  const std::string rows =
      "earlier; env --default-signal=INT $verdane simulate --days 3650 "
      "--dt 1440 & await out/run.partial.csv; ";
  const std::string plot =
      "earlier; env --default-signal=INT PATH=$sleeping $verdane simulate --days 0.05 & "
      "await plotting; ";
  const std::vector<std::string> kept = {"out/", "out/run.csv (earlier)", "out/run.gp (earlier)",
                                         "out/run.partial.csv", "out/run.svg (earlier)"};
  std::vector<std::string> plotting = kept;
  plotting.push_back("plotting");
  const std::string untouched = "; the earlier run's out/run.csv and plot are untouched";
  const Case cases[] = {
      {rows + "kill -INT $!; wait $!", 130,
       "interrupted by SIGINT; the rows up to then are in out/run.partial.csv" + untouched, kept},
      {rows + "kill -TERM $!; wait $!", 143,
       "interrupted by SIGTERM; the rows up to then are in out/run.partial.csv" + untouched, kept},
      {plot + "kill -INT $!; wait $!", 130,
       "interrupted by SIGINT; the run's rows are in out/run.partial.csv" + untouched, plotting},
      {plot + "kill -TERM $!; wait $!", 143,
       "interrupted by SIGTERM; the run's rows are in out/run.partial.csv" + untouched, plotting},
  };
  for (const Case& c : cases) {
    const Outcome outcome = Expect(c);
    EXPECT_GT(WholeRows(Read(outcome.work / "out/run.partial.csv")), 0u) << c.shell;
  }
}

// The refusal of a run of too many rows says how much CSV the most rows make: as much as the
// default scenario's rows take.
TEST_F(CommandLineTest, TheRowBoundsSizeIsThatOfTheRows) {
  const Outcome refused = Run("$verdane simulate --dt 1e-9");
  const std::size_t at = refused.err.find("(some ");
  ASSERT_NE(at, std::string::npos) << refused.err;
  ASSERT_EQ(refused.err.find(" MB of CSV)", at), at + 6 + refused.err.substr(at + 6).find(' '));
  const double stated = std::stod(refused.err.substr(at + 6)) * 1e6;
  const Outcome day = Run("$verdane simulate --days 1");
  const std::string csv = Read(day.work / "out/run.csv");
  const double row = static_cast<double>(csv.size()) / static_cast<double>(WholeRows(csv) + 1);
  EXPECT_NEAR(stated, row * host::kMaxSamples, 0.1 * stated) << row << " bytes a row";
}

TEST_F(CommandLineTest, HelpGoesToStandardOutput) {
  for (const char* arguments : {"help", "--help", "-h", "simulate --help", "dump -h"}) {
    const Outcome outcome = Run(std::string("$verdane ") + arguments);
    EXPECT_EQ(outcome.status, 0) << arguments;
    EXPECT_TRUE(outcome.out.starts_with("usage: verdane ")) << arguments;
    EXPECT_EQ(outcome.err, "") << arguments;
  }
}

// A plug-in named without a directory is the file in the current directory, not one the
// loader finds on its library path.
TEST_F(CommandLineTest, APlugInNamedByItsFileNameIsTakenFromTheCurrentDirectory) {
  const Outcome outcome = Run("cp '" VERDANE_PLUGIN_FILE "' . && $verdane models Verdane.pqx");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_TRUE(outcome.out.starts_with("full name\t")) << outcome.out;
}

}  // namespace
}  // namespace verdane::testing

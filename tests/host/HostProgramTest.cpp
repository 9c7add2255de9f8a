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
#include <set>
#include <sstream>
#include <string>
#include <vector>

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

// The program run by a shell in a fresh directory, in which the shell's words can name:
// $verdane, the program; $scenarios, a directory of scenarios (tau: the default scenario with
// a loop breaker's time constant 0, on which the solver fails at once; bom, control, long: a
// bad line each); $failing and $cutting, directories holding a gnuplot that fails, and one
// that exits 0 having written a cut plot as on a full disk (the real gnuplot does that);
// `earlier`, a function that leaves an earlier run's files in out/, each holding "earlier".
class CommandLineTest : public ::testing::Test {
 protected:
  struct Outcome {
    int status;
    std::string out, err;
    // The files in the directory, " (earlier)" if unchanged, and its directories, with "/".
    std::vector<std::string> left;
  };

  static void SetUpTestSuite() {
    root_ = fs::path(::testing::TempDir()) / ("verdane-command-line-" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "scenarios");
    const std::string default_scenario = Read(VERDANE_DEFAULT_SCENARIO);
    Write(root_ / "scenarios/tau", default_scenario + ".Plant.Loop_2.Tau = 0\n");
    Write(root_ / "scenarios/bom", "\xEF\xBB\xBF.Plant.ASU.Kla = 0\n");
    Write(root_ / "scenarios/control", ".Plant.ASU.Kla = 5\x1B[31m\n");
    Write(root_ / "scenarios/long", std::string(300, 'a') + " = 1\n");
    const char* path = std::getenv("PATH");
    MakeGnuplot("failing", "echo 'gnuplot: broken' >&2; exit 3");
    MakeGnuplot("cutting", std::string("trap '' XFSZ; ulimit -f 8; PATH='") +
                               (path != nullptr ? path : "") + "' exec gnuplot \"$@\"");
  }
  static void TearDownTestSuite() { fs::remove_all(root_); }

  static void MakeGnuplot(const std::string& name, const std::string& body) {
    fs::create_directories(root_ / name);
    Write(root_ / name / "gnuplot", "#!/bin/sh\n" + body + "\n");
    fs::permissions(root_ / name / "gnuplot", fs::perms::owner_all);
  }

  static Outcome Run(const std::string& shell) {
    static int runs = 0;
    const fs::path run = root_ / ("run-" + std::to_string(++runs));
    const fs::path work = run / "work";
    fs::create_directories(work);
    // The file size limit (10 MB) keeps a run the program should have refused, should it
    // regress, from filling the disk.
    const std::string command =
        "ulimit -f 20000 && cd '" + work.string() +
        "' && verdane='" VERDANE_HOST_FILE "' scenarios='" + (root_ / "scenarios").string() +
        "' failing='" + (root_ / "failing").string() + "' cutting='" +
        (root_ / "cutting").string() +
        "' && earlier() { mkdir out && for f in csv gp svg; do echo earlier >out/run.$f; done; }" +
        " && { " + shell + "; } >'" + (run / "stdout").string() + "' 2>'" +
        (run / "stderr").string() + "'";
    const int status = std::system(command.c_str());
    Outcome outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                    Read(run / "stdout"),
                    Read(run / "stderr"),
                    {}};
    for (const auto& entry : fs::recursive_directory_iterator(work)) {
      const std::string name = fs::relative(entry.path(), work).string();
      if (entry.is_directory())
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

  static void Expect(const Case& c) {
    SCOPED_TRACE(c.shell);
    const Outcome outcome = Run(c.shell);
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    EXPECT_TRUE(c.message.empty() || Says(outcome.err, c.message)) << outcome.err;
    // Arguments the program does not take are followed by its usage.
    EXPECT_EQ(outcome.err.find("\nusage: ") != std::string::npos, c.status == 2) << outcome.err;
    EXPECT_EQ(outcome.left, c.left);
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
      // A run's length and its rows are bounded: a run writes no more than kMaxSamples rows
      // (a tiny dt once overflowed a conversion to an integer).
      {"$verdane simulate --days 1e9", 2, "a run lasts at most 3650 days", {}},
      {"$verdane simulate --days 3651 --dt 1440", 2, "a run lasts at most 3650 days", {}},
      {"$verdane simulate --days 1e-200", 2, "is too short: a run lasts at least a second", {}},
      {"$verdane simulate --dt 1e-300", 2, "would write 2.88e+303 rows: a run writes at most", {}},
      {"$verdane simulate --dt 1e-9", 2, "a run writes at most 200000", {}},
      {"$verdane simulate --days 365 --dt 2", 2, "would write 262801 rows", {}},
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
      // The plug-in is checked before the output directory is made.
      {run + "/nonexistent/Verdane.pqx", 1, "cannot load /nonexistent/Verdane.pqx", {}},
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
  };
  for (const Case& c : cases) Expect(c);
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

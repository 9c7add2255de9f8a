// A run's files on their own: the output directory one run holds, and a gnuplot that takes
// too long.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/Report.h"
#include "host/RunFiles.h"
#include "host/Simulation.h"

namespace verdane::host {
namespace {

namespace fs = std::filesystem;

class RunFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(::testing::TempDir()) / ("verdane-run-files-" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
};

TEST_F(RunFilesTest, ADirectoryIsHeldByOneRunAtATime) {
  const std::string out = (root_ / "out").string();
  {
    const RunFiles held(out);
    try {
      const RunFiles second(out);
      ADD_FAILURE() << "a second run took the directory";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()).find("another run is writing into " + out), 0u)
          << error.what();
    }
  }
  EXPECT_NO_THROW(RunFiles{out});  // let go with the first
}

// A gnuplot that does not finish is stopped at the time limit, and the plot fails as any
// failed plot does, leaving no partial script or plot.
TEST_F(RunFilesTest, AGnuplotThatDoesNotFinishIsStoppedAtTheTimeLimit) {
  const fs::path fake = root_ / "bin";
  fs::create_directories(fake);
  std::ofstream(fake / "gnuplot") << "#!/bin/sh\necho $$ >" << (root_ / "pid").string()
                                  << "\nexec /bin/sleep 30\n";
  fs::permissions(fake / "gnuplot", fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  const std::string saved = path != nullptr ? path : "";
  setenv("PATH", fake.c_str(), 1);

  std::vector<std::string> columns = {".Plant.t", ".Plant.ASU.Phase"};
  for (const char* tank : kTanks) columns.push_back(std::string(tank) + ".V");
  for (const char* measurement : kKeyMeasurements) columns.push_back(measurement);
  {
    const RunFiles files((root_ / "out").string());
    std::fclose(files.CreatePartial("csv"));
    try {
      PlotRun(files, columns, "title", std::chrono::seconds(1));
      ADD_FAILURE() << "the plot did not fail";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "gnuplot did not finish within 1 s: stopped");
    }
  }
  setenv("PATH", saved.c_str(), 1);
  EXPECT_FALSE(fs::exists(root_ / "out/run.partial.gp"));
  EXPECT_FALSE(fs::exists(root_ / "out/run.partial.svg"));
  // Stopped, and gone.
  pid_t gnuplot = 0;
  std::ifstream(root_ / "pid") >> gnuplot;
  ASSERT_GT(gnuplot, 0);
  EXPECT_EQ(kill(gnuplot, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

}  // namespace
}  // namespace verdane::host

// A scenario: the values a run starts from, as a text file of `full.quantity.name = value`
// lines (full names as the model tree shows them, ".Plant.ASU.M(H2O)"); `#` starts a comment.
// A scenario sets parameters, the plant's own inputs and the initial values of the states;
// everything else is computed by the plant.
#pragma once

#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

#include "zvqe/ZVQEModel.h"

namespace verdane::host {

// A scenario that cannot be used; the message names the file and the line.
class ScenarioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Setting {
  std::string name;
  double value;
  int line;
};

struct Scenario {
  std::string file;
  std::vector<Setting> settings;

  // Throws ScenarioError for a file that cannot be read (missing, a directory, larger than
  // any scenario: with the reason), line endings of CR alone, a line that is not
  // `name = value`, a value that is not a finite number, or a name set twice. Messages show
  // the file's text escaped.
  static Scenario Read(const std::string& path);
  static Scenario Parse(std::istream& text, const std::string& file);
};

// Applies the scenario to the plant under `root`, a tree as the plug-in built it, and lets the
// plant recompute what it derives from its parameters. Throws ScenarioError, naming the line,
// for a name the tree does not hold or a quantity a scenario cannot set.
void Apply(const Scenario& scenario, ZVQEModelClass& root);

// The scenario shipped beside this program.
std::string DefaultScenarioPath();

}  // namespace verdane::host

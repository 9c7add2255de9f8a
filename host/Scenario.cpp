#include "host/Scenario.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

#include "host/Output.h"
#include "host/Plugin.h"
#include "host/Tree.h"
#include "zvqe/ZVQEDAEModel.h"

namespace verdane::host {
namespace {

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A scenario is a page of text; a file far larger is none (and /dev/zero never ends).
constexpr std::size_t kMaxScenarioBytes = std::size_t{1} << 24;

std::string Where(const std::string& file, int line) {
  return Escaped(file) + ":" + std::to_string(line) + ": ";
}

// Names and values as the file has them, shown in messages.
std::string Quoted(const std::string& text) { return "'" + Escaped(text) + "'"; }

// Why a scenario cannot set this quantity, or null when it can: parameters, the plant's own
// inputs and the states are the host's to set; every other value is written by each
// evaluation of the plant's equations.
const char* Unsettable(const ZVQEQuantityClass& quantity, const ZVQEModelClass& plant) {
  switch (quantity.type) {
    case zvqe::kParamType:
    case zvqe::kDerStateVarType: return nullptr;
    case zvqe::kInputVarType:
      return quantity.parent == &plant ? nullptr
                                       : "is filled by a coupling in every evaluation of the plant";
    case zvqe::kIndepVarType: return "is the time, which the simulation sets";
    default: return "is computed by the plant's equations";
  }
}

}  // namespace

Scenario Scenario::Read(const std::string& path) {
  const auto refuse = [&](const std::string& why) {
    return ScenarioError("cannot read the scenario " + Escaped(path) + ": " + why);
  };
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) throw refuse(std::strerror(errno));
  // Read whole, so that a directory or an unreadable file fails with the reason a read gives.
  std::string text;
  char buffer[1 << 14];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
    text.append(buffer, got);
    if (text.size() > kMaxScenarioBytes) {
      std::fclose(file);
      throw refuse("larger than " + std::to_string(kMaxScenarioBytes >> 20) + " MiB");
    }
  }
  const int error = std::ferror(file) != 0 ? errno : 0;
  std::fclose(file);
  if (error != 0) throw refuse(std::strerror(error));
  std::istringstream lines(text);
  return Parse(lines, path);
}

Scenario Scenario::Parse(std::istream& text, const std::string& file) {
  Scenario scenario{file, {}};
  std::map<std::string, int> first_line;
  std::string raw;
  for (int line = 1; std::getline(text, raw); ++line) {
    // A CR is part of a line's end only before its LF: a file of CR line endings alone would
    // be one line, a comment at that.
    if (const auto cr = raw.find('\r'); cr != std::string::npos && cr + 1 < raw.size())
      throw ScenarioError(Where(file, line) +
                          "a carriage return (CR) inside the line: the scenario's line endings "
                          "must be LF or CR LF, not CR alone");
    const std::string content = Trim(raw.substr(0, raw.find('#')));
    if (content.empty()) continue;
    const auto equals = content.find('=');
    if (equals == std::string::npos)
      throw ScenarioError(Where(file, line) + "expected 'full.quantity.name = value', found " +
                          Quoted(content));
    const std::string name = Trim(content.substr(0, equals));
    const std::string number = Trim(content.substr(equals + 1));
    if (name.empty()) throw ScenarioError(Where(file, line) + "no quantity named before '='");
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (number.empty() || error != std::errc() || end != number.data() + number.size() ||
        !std::isfinite(value))
      throw ScenarioError(Where(file, line) + Quoted(number) + " is not a number (" +
                          Escaped(name) + ")");
    if (const auto [at, fresh] = first_line.emplace(name, line); !fresh)
      throw ScenarioError(Where(file, line) + Escaped(name) + " is already set on line " +
                          std::to_string(at->second));
    scenario.settings.push_back({name, value, line});
  }
  return scenario;
}

// The values go in through SetValue, as a host sets them, so the bounds are checked. The
// plant's reset computation then derives what follows from the parameters (the stoichiometry,
// the first phase's timer) from the scenario's values. The plant's full reset would not do:
// it first sets every quantity back to its default, scenario values included.
void Apply(const Scenario& scenario, ZVQEModelClass& root) {
  auto& plant = static_cast<ZVQEDAEModelClass&>(*root.sub_models[0]);
  const auto quantities = QuantitiesByName(&root);

  std::vector<ZVQEQuantityClass*> targets;
  for (const Setting& setting : scenario.settings) {
    const auto found = quantities.find(setting.name);
    if (found == quantities.end())
      throw ScenarioError(Where(scenario.file, setting.line) + "no quantity named " +
                          Escaped(setting.name));
    ZVQEQuantityClass& quantity = *found->second;
    if (const char* why = Unsettable(quantity, plant))
      throw ScenarioError(Where(scenario.file, setting.line) + Escaped(setting.name) + " " + why);
    // A state starts within its declared bounds: a mass below zero has no meaning, and the
    // solver could not keep it from going further.
    if (quantity.type == zvqe::kDerStateVarType) {
      const bool below = setting.value < quantity.GetLowerBound();
      if (below || setting.value > quantity.GetUpperBound())
        throw ScenarioError(Where(scenario.file, setting.line) + "the initial value " +
                            Number(setting.value) + " of " + Escaped(setting.name) + " lies " +
                            (below ? "below its lower bound " + Number(quantity.GetLowerBound())
                                   : "above its upper bound " + Number(quantity.GetUpperBound())));
    }
    if (quantity.type == zvqe::kDerStateVarType)
      static_cast<ZVQEDerStateVarClass&>(quantity).SetInitialValue(setting.value);
    quantity.SetValue(setting.value);
    targets.push_back(&quantity);
  }

  plant.EvaluateAtReset();  // a virtual call, into the plug-in

  for (std::size_t i = 0; i < targets.size(); ++i)
    if (*targets[i]->value_link != scenario.settings[i].value)
      throw ScenarioError(Where(scenario.file, scenario.settings[i].line) +
                          Escaped(scenario.settings[i].name) +
                          " is computed from other parameters when the plant is reset");
}

std::string DefaultScenarioPath() {
  const std::string plugin = DefaultPluginPath();
  return plugin.substr(0, plugin.rfind('/') + 1) + "scenarios/default.scenario";
}

}  // namespace verdane::host

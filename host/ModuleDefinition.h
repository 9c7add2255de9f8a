// The exports that a module-definition file lists, as the Windows build links them: each
// line of its EXPORTS section is a name, then optionally "@" and an ordinal, and "DATA" for
// a data word. Comments start with ";"; statements before EXPORTS (LIBRARY) are skipped.
#pragma once

#include <istream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace verdane::host {

struct DefinedExport {
  std::string name;
  int ordinal = 0;  // none given
  bool data = false;
};

// Throws std::runtime_error on a word it does not know.
inline std::vector<DefinedExport> ReadModuleDefinition(std::istream& in) {
  std::vector<DefinedExport> exports;
  bool in_exports = false;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line.substr(0, line.find(';')));
    std::string word;
    if (!(words >> word)) continue;
    if (word == "EXPORTS") {
      in_exports = true;
      continue;
    }
    if (!in_exports) continue;
    DefinedExport& entry = exports.emplace_back(DefinedExport{word});
    while (words >> word) {
      if (word[0] == '@')
        entry.ordinal = std::stoi(word.substr(1));
      else if (word == "DATA")
        entry.data = true;
      else
        throw std::runtime_error("unknown word in the exports: " + line);
    }
  }
  return exports;
}

}  // namespace verdane::host

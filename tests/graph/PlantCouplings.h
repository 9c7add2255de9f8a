// The couplings of the plant's equations that the drawing's data connections stand for,
// in the plant model's names ("CV_4.Outflow2" to "Well_3.Inflow2", "in_2" to
// "CF_2.Inflow"). The drawing keeps four kinds of names of its own; this resolves them, so
// that the drawing can be set beside the plant's netlist.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "graph/Drawing.h"

namespace verdane::testing {

struct Coupling {
  std::string source;
  std::string target;
  bool operator==(const Coupling&) const = default;
};

inline std::string NodeOf(const char* end) {
  const std::string text = end;
  return text.substr(0, text.find('.'));
}

inline const graph::GraphBase* ChildNamed(const graph::GraphBase& drawing,
                                          const std::string& name) {
  for (int i = 0; i < drawing.NoNodes; ++i)
    if (drawing.Nodes[i] != nullptr && name == drawing.Nodes[i]->Name) return drawing.Nodes[i];
  return nullptr;
}

// In the drawing's connection order, each connection's data connections in their order.
inline std::vector<Coupling> CouplingsOf(const graph::GraphBase& drawing) {
  // The output nodes and the plant outputs they stand for.
  static const std::map<std::string, std::string> kPlantOutputs = {{"out_1", "out_1"},
                                                                   {"out_5", "out_3"},
                                                                   {"out_6", "out_4"},
                                                                   {"out_7", "out_5"},
                                                                   {"out_8", "out_6"}};
  std::vector<Coupling> couplings;
  for (int c = 0; c < drawing.NoConnections; ++c) {
    const graph::ConnectionBase& connection = *drawing.Connections[c];
    const std::string from = NodeOf(connection.From), to = NodeOf(connection.To);
    const std::string from_kind = ChildNamed(drawing, from)->ClassID;
    const std::string to_kind = ChildNamed(drawing, to)->ClassID;
    for (int d = 0; d < connection.NoDataConnections; ++d) {
      const graph::DataConnection& pair = *connection.DataConnections[d];
      Coupling coupling;
      // A plant input node names its source by its content; the source is the input vector.
      coupling.source = from_kind == "input" ? from : from + "." + pair.From;
      if (to_kind == "output")
        coupling.target = kPlantOutputs.at(to);
      else if (from_kind == "controller" && to_kind != "controller")
        // A controller drives an input named after the base model's quantity.
        coupling.target = to + ".cntrl_" + from + "_" + pair.To;
      else
        coupling.target = to + "." + pair.To;
      couplings.push_back(coupling);
    }
  }
  return couplings;
}

}  // namespace verdane::testing

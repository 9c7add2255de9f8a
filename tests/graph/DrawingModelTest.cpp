// The plant's drawing beside the plant model it mirrors: its unit nodes are the plant's
// instances in sub-model order, each quantity pair names an output of its source and an
// input of its target, the pairs are the plant's couplings (support/PlantNetlist.h) in their
// order, and each connection joins terminals of the kind that its couplings carry.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "PlantCouplings.h"
#include "graph/Palette.h"
#include "graph/PlantDrawing.h"
#include "plant/PlantClass.h"
#include "revision/Revision.h"
#include "support/PlantNetlist.h"
#include "support/Recorder.h"

namespace verdane::testing {
namespace {

using graph::GraphBase;

std::string Text(const char* text) { return text != nullptr ? text : "<null>"; }

// How many values a quantity name covers in a list: 1 for a scalar, 18 for a vector,
// whose entries read "name(component)"; 0 when the list has no such quantity.
template <class Quantity>
int Width(Quantity* const* list, int count, const std::string& name) {
  int width = 0;
  for (int i = 0; list != nullptr && i < count; ++i) {
    const std::string held = list[i] != nullptr ? Text(list[i]->name) : "";
    width += held == name || held.starts_with(name + "(");
  }
  return width;
}

class DrawingModelTest : public ::testing::Test {
 protected:
  ~DrawingModelTest() override {
    graph::DeleteDrawing(drawing);
    root->Delete(zvqe::kDeleteHeld);
  }

  // The instance of that name, or null.
  ZVQEModelClass* Instance(const std::string& name) const {
    for (int i = 0; i < plant.no_sub_models; ++i)
      if (Text(plant.sub_models[i]->name) == name) return plant.sub_models[i];
    return nullptr;
  }

  // Values of an end of a coupling: "instance.quantity" among the instance's outputs (as a
  // source) or inputs (as a target); a bare name among the plant's own inputs (as a
  // source) or outputs (as a target).
  int EndWidth(const std::string& end, bool source) const {
    const std::size_t dot = end.find('.');
    const bool of_instance = dot != std::string::npos;
    const ZVQEModelClass* model = of_instance ? Instance(end.substr(0, dot)) : &plant;
    if (model == nullptr) return 0;
    const std::string name = of_instance ? end.substr(dot + 1) : end;
    return source == of_instance ? Width(model->output_vars, model->no_output_vars, name)
                                 : Width(model->input_vars, model->no_input_vars, name);
  }

  Recorder recorder;
  ZVQERootModelClass* root = new ZVQERootModelClass;
  ZVQEModelClass& plant = *root->sub_models[0];
  GraphBase* drawing = graph::CreatePlantDrawing();
};

// The plant's model classes are the drawing's, or generated from them for a controlled
// instance ("AbsTwoSplitter_cntrl5_cntrl5 "), with the model class names' trailing blank.
TEST_F(DrawingModelTest, UnitNodesAreTheInstancesInOrder) {
  EXPECT_TRUE(recorder.reports.empty());
  ASSERT_EQ(plant.no_sub_models, 24);
  ASSERT_EQ(drawing->NoNodes, 32);
  for (int i = 0; i < 24; ++i) {
    const GraphBase& node = *drawing->Nodes[i];
    const ZVQEModelClass& instance = *plant.sub_models[i];
    EXPECT_EQ(Text(node.Name), Text(instance.name)) << "instance " << i;
    const std::string model_class = Text(node.ModelClass);
    const std::string class_name = Text(instance.class_name);
    EXPECT_TRUE(class_name == model_class + " " || class_name.starts_with(model_class + "_cntrl"))
        << node.Name << ": " << class_name << " for " << model_class;
  }
  for (int i = 24; i < 32; ++i) {
    const std::string kind = Text(drawing->Nodes[i]->ClassID);
    EXPECT_TRUE(kind == "input" || kind == "output") << Text(drawing->Nodes[i]->Name);
  }
}

TEST_F(DrawingModelTest, PairsNameAnOutputOfTheSourceAndAnInputOfTheTarget) {
  const std::vector<Coupling> couplings = CouplingsOf(*drawing);
  ASSERT_EQ(couplings.size(), kEarlierRevision ? 49u : 50u);
  for (const Coupling& coupling : couplings) {
    const int width = EndWidth(coupling.source, true);
    EXPECT_TRUE(width == 1 || width == 18) << coupling.source << " is no output";
    EXPECT_EQ(EndWidth(coupling.target, false), width) << coupling.target << " is no input as wide";
  }
}

// The plant's couplings in this build.
std::vector<const NetlistRow*> Netlist() {
  std::vector<const NetlistRow*> netlist;
  for (const NetlistRow& row : kPlantNetlist)
    if (row.present()) netlist.push_back(&row);
  return netlist;
}

TEST_F(DrawingModelTest, PairsAreTheCouplingsInTheirOrder) {
  const std::vector<Coupling> couplings = CouplingsOf(*drawing);
  const std::vector<const NetlistRow*> netlist = Netlist();
  ASSERT_EQ(netlist.size(), kEarlierRevision ? 49u : 50u);
  ASSERT_EQ(couplings.size(), netlist.size());
  for (std::size_t i = 0; i < netlist.size(); ++i) {
    EXPECT_EQ(couplings[i].source, netlist[i]->source) << "coupling " << i + 1;
    EXPECT_EQ(couplings[i].target, netlist[i]->target) << "coupling " << i + 1;
  }
}

// Material moves between biological terminals; the outlet of an F/C convertor is
// biological too but hands on concentrations, which are signals. So a connection carries
// flux couplings exactly when it joins two biological terminals and does not leave an
// F/C convertor, and signal couplings otherwise.
TEST_F(DrawingModelTest, ConnectionsJoinTerminalsOfTheKindTheyCarry) {
  graph::GraphRootNodesClass* palette = new graph::GraphRootNodesClass;
  auto terminal_type = [&](const char* end, std::string* class_id) {
    const std::string text = end;
    const GraphBase* node = ChildNamed(*drawing, NodeOf(end));
    if (node == nullptr) return std::string("<no node>");
    *class_id = Text(node->ClassID);
    for (int k = 0; k < palette->NoNodes; ++k) {
      const graph::NodeBase& kind = *palette->GetNode(k);
      if (*class_id != Text(kind.ClassID)) continue;
      for (int t = 0; t < kind.NoTerminals; ++t)
        if (text.substr(text.find('.') + 1) == Text(kind.GetTerminal(t)->Name))
          return Text(kind.GetTerminal(t)->Type);
    }
    return std::string("<no terminal>");
  };

  const std::vector<const NetlistRow*> netlist = Netlist();
  std::size_t next = 0;
  int flux_connections = 0;
  for (int c = 0; c < drawing->NoConnections; ++c) {
    const graph::ConnectionBase& connection = *drawing->GetConnection(c);
    std::string from_kind, to_kind;
    const std::string from_type = terminal_type(connection.From, &from_kind);
    const std::string to_type = terminal_type(connection.To, &to_kind);
    const bool flux =
        from_type == "biological" && to_type == "biological" && from_kind != "fc_convertor";
    flux_connections += flux;
    for (int d = 0; d < connection.NoDataConnections && next < netlist.size(); ++d, ++next)
      EXPECT_EQ(netlist[next]->kind, flux ? kFlux : kSignal)
          << "connection " << c << " (" << connection.From << " to " << connection.To
          << "), coupling " << next + 1;
  }
  EXPECT_EQ(next, netlist.size());
  EXPECT_EQ(flux_connections, 21);
  palette->Delete(zvqe::kDeleteHeld);
}

}  // namespace
}  // namespace verdane::testing

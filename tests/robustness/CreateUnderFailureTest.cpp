// A create whose allocations fail, one at a time along the whole create: it either
// completes or cleans up, and each exported word holds null or a complete object, the same
// as an undisturbed create builds. Nothing crashes; in the asan preset nothing leaks.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <typeinfo>
#include <vector>

#include "Exports.h"
#include "support/Quantities.h"
#include "zvqe/ZVQEHeap.h"

namespace verdane::testing {
namespace {

using graph::ConnectionBase;
using graph::GraphBase;

// A 64-bit FNV-1a hash of everything a host reads in a tree.
class Fingerprint {
 public:
  void Add(const void* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      hash_ ^= static_cast<const unsigned char*>(data)[i];
      hash_ *= 0x100000001b3;
    }
  }
  void Add(std::uint64_t value) { Add(&value, sizeof value); }
  void Add(double value) { Add(std::bit_cast<std::uint64_t>(value)); }
  void Add(const char* text) {  // a null text differs from every text
    text != nullptr ? Add(text, std::strlen(text) + 1) : Add(~std::uint64_t{0});
  }
  void Add(const double* link) {  // where a link points is the tree's own business
    link != nullptr ? Add(*link) : Add(~std::uint64_t{0});
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325;
};

void AddModel(Fingerprint& f, ZVQEModelClass& model) {
  for (const char* text : {model.name, model.description, model.class_name}) f.Add(text);
  for (int n :
       {model.type, model.no_params, model.no_indep_vars, model.no_input_vars, model.no_output_vars,
        model.no_sub_models, model.no_solve_sets, model.no_param_values, model.no_indep_var_values,
        model.no_input_var_values, model.no_output_var_values})
    f.Add(std::uint64_t(n));
  if (model.type == zvqe::kDAEModelType) {
    auto& dae = static_cast<ZVQEDAEModelClass&>(model);
    f.Add(std::uint64_t(dae.no_alg_state_var_values));
    f.Add(std::uint64_t(dae.no_der_state_var_values));
    for (const QuantityRef& ref : AllQuantities(dae)) {
      const ZVQEQuantityClass* q = ref.quantity;
      if (q == nullptr) {
        f.Add(~std::uint64_t{0});
        continue;
      }
      for (const char* text : {q->name, q->description, q->unit, q->display_unit, q->group})
        f.Add(text);
      for (double value : {q->lower_bound, q->upper_bound, q->default_value, q->previous_value})
        f.Add(value);
      f.Add(std::uint64_t(q->type) << 8 | q->hidden << 2 | q->lower_bound_exceeded << 1 |
            q->upper_bound_exceeded);
      f.Add(q->value_link);
      if (ref.type_code == zvqe::kDerStateVarType) {
        f.Add(static_cast<const ZVQEDerStateVarClass*>(q)->initial_value_link);
        f.Add(static_cast<const ZVQEDerStateVarClass*>(q)->derivative_link);
      }
    }
  }
  for (int i = 0; model.sub_models != nullptr && i < model.no_sub_models; ++i)
    model.sub_models[i] != nullptr ? AddModel(f, *model.sub_models[i]) : f.Add(~std::uint64_t{0});
}

void AddNode(Fingerprint& f, const GraphBase& node) {
  f.Add(std::uint64_t{typeid(node).hash_code()});
  for (const char* text : {node.Name, node.ClassID, node.ModelClass}) f.Add(text);
  for (int n :
       {node.PosX, node.PosY, int(node.Flipped), node.Rotation, node.NoNodes, node.NoConnections})
    f.Add(std::uint64_t(n));
  if (node.Label != nullptr) {
    for (int n :
         {int(node.Label->Flag1), int(node.Label->Flag2), node.Label->OffsetX, node.Label->OffsetY})
      f.Add(std::uint64_t(n));
    f.Add(node.Label->Font);
  }
  for (int i = 0; node.Nodes != nullptr && i < node.NoNodes; ++i)
    node.Nodes[i] != nullptr ? AddNode(f, *node.Nodes[i]) : f.Add(~std::uint64_t{0});
  for (int i = 0; node.Connections != nullptr && i < node.NoConnections; ++i) {
    const ConnectionBase* c = node.Connections[i];
    if (c == nullptr) {
      f.Add(~std::uint64_t{0});
      continue;
    }
    f.Add(c->From);
    f.Add(c->To);
    f.Add(std::uint64_t(c->Flag) << 40 | std::uint64_t(c->NoAnchors) << 20 | c->NoDataConnections);
    for (int a = 0; c->Anchors != nullptr && a < c->NoAnchors; ++a)
      f.Add(std::uint64_t(c->Anchors[a]->PosX) << 32 | std::uint32_t(c->Anchors[a]->PosY));
    for (int d = 0; c->DataConnections != nullptr && d < c->NoDataConnections; ++d) {
      f.Add(c->DataConnections[d]->From);
      f.Add(c->DataConnections[d]->To);
    }
  }
}

std::uint64_t TreeFingerprint() {
  Fingerprint f;
  AddModel(f, *_ZVQERootModel);
  return f.value();
}

std::uint64_t DrawingFingerprint() {
  Fingerprint f;
  AddNode(f, *_GraphRootModel);
  return f.value();
}

void ZVQE_CALLBACK Ignore(int, const char*, const char*, const char*, int, char* full_name) {
  std::free(full_name);
}

// Failing every allocation of a create in turn takes minutes in the asan preset, so the
// test command fails a sample: each of the first 64 (the root, the plant and its arrays),
// then every 101st, a stride prime to the few allocations that each quantity takes, so
// that the samples land on every kind of allocation site. VERDANE_SWEEP_STRIDE=1 fails
// each one.
std::vector<unsigned long> Samples(unsigned long allocations) {
  const char* stride_text = std::getenv("VERDANE_SWEEP_STRIDE");
  const unsigned long stride =
      stride_text != nullptr ? std::strtoul(stride_text, nullptr, 10) : 101;
  std::vector<unsigned long> samples;
  for (unsigned long k = 0; k < allocations; k += k < 64 ? 1 : std::max(stride, 1ul))
    samples.push_back(k);
  return samples;
}

// `sticky`: every allocation fails from the sampled one on, reports' full names included.
void Sweep(bool sticky) {
  const unsigned long start = zvqe::HeapAllocationCount();
  _ZVQERootModelCreate(&Ignore);
  const unsigned long allocations = zvqe::HeapAllocationCount() - start;
  const std::uint64_t tree = TreeFingerprint();
  const std::uint64_t drawing = DrawingFingerprint();
  _ZVQERootModelDelete();

  for (unsigned long k : Samples(allocations)) {
    zvqe::HeapFailAfter(static_cast<long>(k), sticky);
    _ZVQERootModelCreate(&Ignore);
    zvqe::HeapFailAfter(-1);
    // The failed allocation took the root or the drawing; the other, if built, is whole.
    const bool root_built = _ZVQERootModel != nullptr;
    const bool drawing_built = _GraphRootModel != nullptr;
    EXPECT_FALSE(root_built && drawing_built) << "allocation " << k;
    if (root_built) {
      EXPECT_EQ(TreeFingerprint(), tree) << "allocation " << k;
    }
    if (drawing_built) {
      EXPECT_EQ(DrawingFingerprint(), drawing) << "allocation " << k;
    }
    _ZVQERootModelDelete();
  }
}

TEST(CreateUnderFailureTest, OneAllocationFails) { Sweep(false); }

TEST(CreateUnderFailureTest, EveryAllocationFailsFromOneOn) { Sweep(true); }

}  // namespace
}  // namespace verdane::testing

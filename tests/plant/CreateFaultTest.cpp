// Create when the heap runs dry. Whichever allocation fails, create returns normally and
// the root word holds either a whole tree or null, never a half-built one; what was built is
// given back (the sanitizer build checks for leaks).
#include <gtest/gtest.h>

#include <vector>

#include "PlantTree.h"
#include "zvqe/ZVQEHeap.h"

namespace verdane::testing {
namespace {

// 24 units under the plant, and every quantity of the tree present and linked.
bool Whole(ZVQERootModelClass* root) {
  if (root->no_sub_models != 1 || root->sub_models[0] == nullptr) return false;
  auto& plant = *static_cast<ZVQEDAEModelClass*>(root->sub_models[0]);
  if (plant.no_sub_models != 24) return false;
  int linked = 0;
  for (int i = -1; i < plant.no_sub_models; ++i) {
    auto* model = i < 0 ? &plant : static_cast<ZVQEDAEModelClass*>(plant.sub_models[i]);
    if (model == nullptr) return false;
    for (const QuantityRef& ref : AllQuantities(*model)) {
      if (ref.quantity == nullptr || ref.quantity->value_link == nullptr) return false;
      ++linked;
    }
  }
  return linked == 145 + 3775;
}

bool IsAllocationReport(const Report& report) {
  return report.message.rfind("Cannot allocate space for ", 0) == 0;
}

long AllocationsOfACreate() {
  ZVQERootModelClass* root = nullptr;
  const unsigned long before = zvqe::HeapAllocationCount();
  plant::CreateRootModel(root, nullptr);
  const long allocations = static_cast<long>(zvqe::HeapAllocationCount() - before);
  plant::DeleteRootModel(root);
  return allocations;
}

TEST(CreateFaultTest, EveryFailedAllocationLeavesTheRootWholeOrNull) {
  const long total = AllocationsOfACreate();
  ASSERT_GT(total, 10000);
  // A create makes some twenty thousand allocations, and failing each in turn would take
  // minutes in the sanitizer build. So the samples are: the first few hundred (the root, the
  // plant, its value arrays and interface, the first unit), a prime stride through the units,
  // which makes the failure fall on each kind of object, list and text in turn, and the last
  // few; then one past the end, which must build the whole tree.
  std::vector<long> samples;
  for (long i = 0; i < 300; ++i) samples.push_back(i);
  for (long i = 300; i < total - 10; i += 997) samples.push_back(i);
  for (long i = total - 10; i <= total; ++i) samples.push_back(i);

  for (std::size_t n = 0; n < samples.size(); ++n) {
    const long allowed = samples[n];
    // Every other sample lets the heap stay exhausted once it has failed.
    const bool exhausted = n % 2 == 1;
    SCOPED_TRACE(::testing::Message() << "allocation " << allowed << (exhausted ? ", sticky" : ""));
    Recorder recorder;
    ZVQERootModelClass* root = nullptr;
    zvqe::HeapFailAfter(allowed, exhausted);
    plant::CreateRootModel(root, &Recorder::Record);
    zvqe::HeapFailAfter(-1);
    // A list that cannot be allocated is reported, and so is every store into it that
    // follows before the build gives up; a whole tree reports nothing but the failure.
    if (root != nullptr) {
      EXPECT_TRUE(Whole(root));
      for (const Report& report : recorder.reports)
        EXPECT_TRUE(IsAllocationReport(report)) << report.message;
    } else {
      EXPECT_LT(allowed, total);
      EXPECT_TRUE(recorder.reports.empty() || IsAllocationReport(recorder.reports[0]));
    }
    plant::DeleteRootModel(root);
  }
}

// The old tree goes before the new one is built: a create that fails leaves nothing behind.
TEST(CreateFaultTest, AFailedCreateAfterAGoodOne) {
  ZVQERootModelClass* root = nullptr;
  plant::CreateRootModel(root, nullptr);
  ASSERT_NE(root, nullptr);
  zvqe::HeapFailAfter(0, true);
  plant::CreateRootModel(root, nullptr);
  zvqe::HeapFailAfter(-1);
  EXPECT_EQ(root, nullptr);
}

}  // namespace
}  // namespace verdane::testing

// Runtime objects: texts, full names, the report channel and the deleting destructor.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TestModels.h"
#include "support/Recorder.h"

namespace verdane::testing {
namespace {

std::string FullName(const ZVQEObjectClass& object) {
  char* full = object.GetFullName();
  std::string copy = full;
  std::free(full);
  return copy;
}

TEST(ObjectTest, ConstructedEmpty) {
  ZVQEObjectClass object;
  EXPECT_EQ(object.GetType(), 0);
  EXPECT_EQ(object.name, nullptr);
  EXPECT_EQ(object.description, nullptr);
  EXPECT_EQ(object.parent, nullptr);
}

TEST(ObjectTest, FullNames) {
  DAEModel plant("Plant");
  PlainModel root("");
  root.set_no_sub_models(1);
  DAEModel* unit = new DAEModel("ASU");
  plant.set_no_sub_models(1);
  plant.set_sub_model(0, unit);
  unit->set_no_params(1);
  unit->set_param(0, NewParam("V"));
  plant.set_parent(&root);  // borrowed for this test; the root does not own it

  EXPECT_EQ(FullName(root), "");
  EXPECT_EQ(FullName(plant), ".Plant");
  EXPECT_EQ(FullName(*unit), ".Plant.ASU");
  EXPECT_EQ(FullName(*unit->GetParam(0)), ".Plant.ASU.V");

  ZVQEObjectClass orphan;
  orphan.set_name("X");
  EXPECT_EQ(FullName(orphan), "X");

  // An empty name in the middle of the chain leaves two dots in a row; a missing name
  // shows as an empty component.
  unit->set_name("");
  EXPECT_EQ(FullName(*unit->GetParam(0)), ".Plant..V");
  unit->set_name(nullptr);
  EXPECT_EQ(unit->name, nullptr);
  EXPECT_EQ(FullName(*unit->GetParam(0)), ".Plant..V");
  ZVQEObjectClass nameless;
  EXPECT_EQ(FullName(nameless), "");
}

TEST(ObjectTest, TextSetters) {
  Recorder recorder;
  ZVQEObjectClass object;
  object.set_name("");
  ASSERT_NE(object.name, nullptr);
  EXPECT_STREQ(object.name, "");
  object.set_name("first");
  object.set_name("second");
  EXPECT_STREQ(object.name, "second");
  object.set_name(nullptr);
  EXPECT_EQ(object.name, nullptr);

  // Passing a field's own text is safe: the copy is made before the old text is freed.
  object.set_name("own");
  object.set_name(object.name);
  EXPECT_STREQ(object.name, "own");
  object.set_description("about");
  object.set_description(object.description);
  EXPECT_STREQ(object.description, "about");
  EXPECT_TRUE(recorder.reports.empty());
}

TEST(ObjectTest, ReportCarriesTheReporterAndItsModule) {
  Recorder recorder;
  DAEModel model("M");
  model.GetParam(0);
  ASSERT_EQ(recorder.reports.size(), 1u);
  const Report& report = recorder.reports[0];
  EXPECT_EQ(report.level, 3);
  EXPECT_EQ(report.message, "No parameters.");
  EXPECT_EQ(report.function, "ZVQEModelClass :: GetParam");
  EXPECT_TRUE(report.file.ends_with("zvqe/source/ZVQEModel.cpp")) << report.file;
  EXPECT_GT(report.line, 0);
  EXPECT_EQ(report.full_name, "M");
}

TEST(ObjectTest, ReportsWithoutCallbackOrObjectAreDropped) {
  ZVQERegisterMessageCallback(nullptr);
  DAEModel model("M");
  model.GetParam(0);  // no callback registered: nothing happens
  Recorder recorder;
  ZVQEReportMessage(nullptr, 3, "message", "function", __FILE__, __LINE__);
  EXPECT_TRUE(recorder.reports.empty());
}

// A model whose C++ destructor leaves a trace, to see what slot 0 did.
class Probe : public DAEModel {
 public:
  using DAEModel::DAEModel;
  ~Probe() { ResetLog().push_back("destroyed"); }
  void Delete(unsigned flags) override { ZVQEDestroy(this, flags); }
};

using Slot = void (*)(void* object);
using DeletingSlot = void (*)(void* object, unsigned flags);

void** Table(void* object) { return *static_cast<void***>(object); }

TEST(ObjectTest, SlotsCalledThroughTheTableAsTheHostDoes) {
  ResetLog().clear();
  Probe* model = new Probe("M");
  void** table = Table(model);
  reinterpret_cast<Slot>(table[1])(model);
  reinterpret_cast<Slot>(table[2])(model);
  reinterpret_cast<Slot>(table[3])(model);
  reinterpret_cast<Slot>(table[4])(model);
  EXPECT_EQ(ResetLog(), (std::vector<std::string>{"ModelHook", "EvaluateAtReset M",
                                                  "EvaluateEquations", "AlgModelHook"}));

  // Slot 0 with flags 0 destroys without releasing; the storage is still ours to free.
  ResetLog().clear();
  reinterpret_cast<DeletingSlot>(table[0])(model, 0);
  EXPECT_EQ(ResetLog(), std::vector<std::string>{"destroyed"});
  ZVQEObjectClass::operator delete(model);

  // Flags 3 (and any set bit 0) also release the storage; the sanitizers see a leak otherwise.
  for (unsigned flags : {1u, 3u}) {
    ResetLog().clear();
    Probe* other = new Probe("N");
    reinterpret_cast<DeletingSlot>(Table(other)[0])(other, flags);
    EXPECT_EQ(ResetLog(), std::vector<std::string>{"destroyed"});
  }
}

// Slot 0 without bit 0 of the flags ends the object's life and leaves the storage to the
// caller, whatever the other bits say: the storage takes a new object, which the runtime's
// flags then delete and release (a second release, or a use of released storage, aborts
// under the sanitizers and the C library's own checks).
template <class T, class... Args>
void ExpectStorageKept(unsigned flags, Args... args) {
  T* object = new T(args...);
  reinterpret_cast<DeletingSlot>(Table(object)[0])(object, flags);
  T* again = ::new (static_cast<void*>(object)) T(args...);
  reinterpret_cast<DeletingSlot>(Table(again)[0])(again, zvqe::kDeleteHeld);
}

TEST(ObjectTest, DeletingDestructorWithoutBitZeroKeepsTheStorage) {
  for (unsigned flags : {0u, 2u, 0xFFFFFFFEu}) {
    SCOPED_TRACE(flags);
    ResetLog().clear();
    ExpectStorageKept<Probe>(flags, "M");
    EXPECT_EQ(ResetLog(), (std::vector<std::string>{"destroyed", "destroyed"}));
    ExpectStorageKept<ZVQEParamClass>(flags, "p", "g", 0.0, 0.0, 1.0, "a parameter");
    ExpectStorageKept<ZVQEDerStateVarClass>(flags, "M", "g", 0.0, 0.0, 1.0, "a mass");
    ExpectStorageKept<PlainModel>(flags, "P");
  }
}

TEST(ObjectTest, QuantityTableHasTheDeletingDestructorInSlotZero) {
  ZVQEParamClass* param = NewParam("p");
  reinterpret_cast<DeletingSlot>(Table(param)[0])(param, 3);
  ZVQEDerStateVarClass* state = new ZVQEDerStateVarClass("M", "g", 0, 0, 1, "mass");
  reinterpret_cast<DeletingSlot>(Table(state)[0])(state, 3);
}

}  // namespace
}  // namespace verdane::testing

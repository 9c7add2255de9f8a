// Fuzzes the model runtime's public operations and the palette's exported getters; inputs
// for the plant's equations go to PlantFuzzer.cpp.
//
// Each input drives a small model tree (a nameless root holding two differential-algebraic
// models and an algebraic one, quantities of every kind, value arrays) and the palette
// through a sequence of operations with arbitrary indices, counts, texts and values.
// Besides what the sanitizers find (crashes, bad accesses, leaks, undefined behaviour),
// every operation is checked against the reporting rules: a call that the harness knows
// to be invalid produces a level-3 report of the right kind, a valid one none, and a value
// that leaves a bound one level-2 report per excursion. The palette never reports.
//
// The harness plays a careful host: it stores only fresh objects, never gives a model a
// type code of a class that the model does not derive from, and drops the value links into
// arrays that an operation has freed, as a host must before it sets a value again.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <typeinfo>
#include <vector>

#include "FuzzedValues.h"
#include "PlantFuzzer.h"
#include "exports/Exports.h"
#include "graph/Palette.h"
#include "support/Recorder.h"
#include "zvqe/ZVQEDAEModel.h"
#include "zvqe/ZVQEHeap.h"

// The palette's exports, compiled into this program from graph/Exports.cpp.
using verdane::graph::GraphRootNodesClass;
using verdane::graph::NodeBase;
using verdane::graph::TerminalBase;
extern "C" GraphRootNodesClass* _GraphRootNodes;

namespace {

using verdane::fuzzing::Value;
using verdane::testing::Recorder;
using verdane::testing::Report;

// ---------------------------------------------------------------------------------------
// Checks

const char* g_operation = "";  // the operation under way, for the failure message

[[noreturn]] void Fail(const char* condition, int line, const Recorder* recorder = nullptr) {
  std::fprintf(stderr, "check failed in %s (line %d): %s\n", g_operation, line, condition);
  if (recorder != nullptr)
    for (const Report& report : recorder->reports)
      std::fprintf(stderr, "  report %d \"%s\" %s\n", report.level, report.message.c_str(),
                   report.function.c_str());
  std::abort();
}

#define CHECK(condition) ((condition) ? void() : Fail(#condition, __LINE__))

bool SameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool SameText(const char* field, const char* text) {
  return text == nullptr ? field == nullptr : field != nullptr && std::strcmp(field, text) == 0;
}

// ---------------------------------------------------------------------------------------
// The input

constexpr int kMaxCount = 6;    // counts and indices mostly stay near the lists' lengths
constexpr int kMaxModels = 10;  // the tree grows no further
constexpr int kMaxOperations = 128;

constexpr int kSpecialInts[] = {-1, INT_MIN, INT_MAX};

// Counts beyond kMaxCount are all special: -1 and INT_MIN the runtime turns away itself;
// INT_MAX elements make a block of gigabytes on a 64-bit heap, which the harness has the
// heap refuse (Refusal) rather than have it granted and filled.
int Count(FuzzedDataProvider& in) {
  if (in.ConsumeIntegralInRange(0, 7) == 0) return in.PickValueInArray(kSpecialInts);
  return in.ConsumeIntegralInRange(0, kMaxCount);
}

int Index(FuzzedDataProvider& in) {
  if (in.ConsumeIntegralInRange(0, 7) == 0) return in.PickValueInArray(kSpecialInts);
  return in.ConsumeIntegralInRange(-2, kMaxCount + 1);
}

// A text or null; `storage` keeps it.
const char* Text(FuzzedDataProvider& in, std::string& storage) {
  if (in.ConsumeIntegralInRange(0, 5) == 0) return nullptr;
  storage = in.ConsumeRandomLengthString(12);
  return storage.c_str();
}

template <class T>
T* Pick(FuzzedDataProvider& in, const std::vector<T*>& from) {
  if (from.empty()) return nullptr;
  return from[in.ConsumeIntegralInRange<std::size_t>(0, from.size() - 1)];
}

// Makes the heap refuse the allocations of one call whose count stands for gigabytes.
class Refusal {
 public:
  explicit Refusal(int count) : armed_(count > kMaxCount) {
    if (armed_) zvqe::HeapFailAfter(0, true);
  }
  ~Refusal() {
    if (armed_) zvqe::HeapFailAfter(-1);
  }
  Refusal(const Refusal&) = delete;
  Refusal& operator=(const Refusal&) = delete;

 private:
  bool armed_;
};

// ---------------------------------------------------------------------------------------
// The models

// The runtime class a model derives from; a model's type code may never claim a later one.
enum Class { kPlain, kAlgebraic, kDifferential };

class PlainModel final : public ZVQEModelClass {
 public:
  void Delete(unsigned flags) override { ZVQEDestroy(this, flags); }
  void ModelHook() override {}
};

// An algebraic or differential-algebraic model whose operations do nothing.
template <class Base>
class EvaluatingModel final : public Base {
 public:
  void Delete(unsigned flags) override { ZVQEDestroy(this, flags); }
  void ModelHook() override {}
  void EvaluateAtReset() override {}
  void EvaluateEquations() override {}
  void AlgModelHook() override {}
};
using AlgebraicModel = EvaluatingModel<ZVQEAlgModelClass>;
using DifferentialModel = EvaluatingModel<ZVQEDAEModelClass>;

// The class a model was made as: models are made here alone, as one of three classes.
Class MadeAs(const ZVQEModelClass& model) {
  const std::type_info& type = typeid(model);
  if (type == typeid(DifferentialModel)) return kDifferential;
  return type == typeid(AlgebraicModel) ? kAlgebraic : kPlain;
}

ZVQEModelClass* NewModel(Class model_class, const char* name) {
  ZVQEModelClass* model = nullptr;
  switch (model_class) {
    case kPlain: model = new PlainModel; break;
    case kAlgebraic: model = new AlgebraicModel; break;
    case kDifferential: model = new DifferentialModel; break;
  }
  model->set_name(name);
  return model;
}

// A type code that does not claim more than the model's class: codes of the model kinds
// up to its own, the empty reset, and codes of no model at all.
int TypeCodeFor(FuzzedDataProvider& in, Class model_class) {
  constexpr int kModelCodes[] = {zvqe::kModelType, zvqe::kAlgModelType, zvqe::kDAEModelType};
  switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0: return kModelCodes[in.ConsumeIntegralInRange<int>(0, model_class)];
    case 1: return zvqe::kEmptyResetType;
    default: {
      const int code = in.ConsumeIntegral<int>();
      return code >= zvqe::kModelType && code <= zvqe::kDAEModelType ? zvqe::kModelType : code;
    }
  }
}

struct Declaration {
  std::string name, unit, description;
  const char* name_text = nullptr;
  const char* unit_text = nullptr;
  const char* description_text = nullptr;
  double default_value = 0, lower = 0, upper = 0;

  explicit Declaration(FuzzedDataProvider& in)
      : name_text(Text(in, name)),
        unit_text(Text(in, unit)),
        description_text(Text(in, description)),
        default_value(Value(in)),
        lower(Value(in)),
        upper(Value(in)) {}
  Declaration(const char* name, double default_value, double lower, double upper)
      : name_text(name), default_value(default_value), lower(lower), upper(upper) {}
};

template <class Quantity>
ZVQEObjectClass* NewQuantity(const Declaration& d) {
  return new Quantity(d.name_text, d.unit_text, d.default_value, d.lower, d.upper,
                      d.description_text);
}

// ---------------------------------------------------------------------------------------
// The lists of a model and its value arrays, read straight from the record (no reports)

// One counted list of held objects, with the runtime's operations on it.
struct List {
  Class least;  // the first class that has the list
  int kind;     // the type code and value kind of the quantities it holds; 0 for sub-models
  int (*count)(ZVQEModelClass&);
  bool (*present)(ZVQEModelClass&);
  ZVQEObjectClass* (*at)(ZVQEModelClass&, int);
  void (*resize)(ZVQEModelClass&, int);
  void (*store)(ZVQEModelClass&, int, ZVQEObjectClass*);
  ZVQEObjectClass* (*fetch)(ZVQEModelClass&, int);
  ZVQEObjectClass* (*make)(const Declaration&);
};

template <class M, class E, int M::*kCount, E** M::*kSlots, void (M::*kResize)(int),
          void (M::*kStore)(int, E*), E* (M::*kFetch)(int)>
struct ListOf {
  static M& Of(ZVQEModelClass& model) { return static_cast<M&>(model); }
  static int Count(ZVQEModelClass& m) { return Of(m).*kCount; }
  static bool Present(ZVQEModelClass& m) { return Of(m).*kSlots != nullptr; }
  static ZVQEObjectClass* At(ZVQEModelClass& m, int i) { return (Of(m).*kSlots)[i]; }
  static void Resize(ZVQEModelClass& m, int n) { (Of(m).*kResize)(n); }
  static void Store(ZVQEModelClass& m, int i, ZVQEObjectClass* e) {
    (Of(m).*kStore)(i, static_cast<E*>(e));
  }
  static ZVQEObjectClass* Fetch(ZVQEModelClass& m, int i) { return (Of(m).*kFetch)(i); }
  static List Describe(Class least, int kind, ZVQEObjectClass* (*make)(const Declaration&)) {
    return {least, kind, &Count, &Present, &At, &Resize, &Store, &Fetch, make};
  }
};

using M = ZVQEModelClass;
using A = ZVQEAlgModelClass;
using D = ZVQEDAEModelClass;
// clang-format off
const List kLists[] = {
  ListOf<M, ZVQEParamClass,       &M::no_params,         &M::params,         &M::set_no_params,         &M::set_param,         &M::GetParam>        ::Describe(kPlain,        zvqe::kParamType,        &NewQuantity<ZVQEParamClass>),
  ListOf<M, ZVQEIndepVarClass,    &M::no_indep_vars,     &M::indep_vars,     &M::set_no_indep_vars,     &M::set_indep_var,     &M::GetIndepVar>     ::Describe(kPlain,        zvqe::kIndepVarType,     &NewQuantity<ZVQEIndepVarClass>),
  ListOf<M, ZVQEInputVarClass,    &M::no_input_vars,     &M::input_vars,     &M::set_no_input_vars,     &M::set_input_var,     &M::GetInputVar>     ::Describe(kPlain,        zvqe::kInputVarType,     &NewQuantity<ZVQEInputVarClass>),
  ListOf<M, ZVQEOutputVarClass,   &M::no_output_vars,    &M::output_vars,    &M::set_no_output_vars,    &M::set_output_var,    &M::GetOutputVar>    ::Describe(kPlain,        zvqe::kOutputVarType,    &NewQuantity<ZVQEOutputVarClass>),
  ListOf<A, ZVQEAlgStateVarClass, &A::no_alg_state_vars, &A::alg_state_vars, &A::set_no_alg_state_vars, &A::set_alg_state_var, &A::GetAlgStateVar>  ::Describe(kAlgebraic,    zvqe::kAlgStateVarType,  &NewQuantity<ZVQEAlgStateVarClass>),
  ListOf<D, ZVQEDerStateVarClass, &D::no_der_state_vars, &D::der_state_vars, &D::set_no_der_state_vars, &D::set_der_state_var, &D::GetDerStateVar>  ::Describe(kDifferential, zvqe::kDerStateVarType,  &NewQuantity<ZVQEDerStateVarClass>),
  ListOf<M, ZVQEModelClass,       &M::no_sub_models,     &M::sub_models,     &M::set_no_sub_models,     &M::set_sub_model,     &M::GetSubModel>     ::Describe(kPlain,        0,                       nullptr),
};
// clang-format on
constexpr int kQuantityLists = 6;  // the first six hold quantities
const List& kSubModels = kLists[6];

// The value array of one kind (the quantity type codes 2 to 7).
struct ValueArray {
  Class least;
  int allocations;  // arrays that its count setter allocates
  int (*count)(ZVQEModelClass&);
  double* (*values)(ZVQEModelClass&);
  void (*resize)(ZVQEModelClass&, int);
};

template <class Owner, int Owner::*kCount, double* Owner::*kValues, void (Owner::*kResize)(int)>
ValueArray ValuesOf(Class least, int allocations) {
  return {least, allocations, [](ZVQEModelClass& m) { return static_cast<Owner&>(m).*kCount; },
          [](ZVQEModelClass& m) { return static_cast<Owner&>(m).*kValues; },
          [](ZVQEModelClass& m, int n) { (static_cast<Owner&>(m).*kResize)(n); }};
}

// Indexed by value kind.
// clang-format off
const ValueArray kValueArrays[] = {
  {}, {},
  ValuesOf<M, &M::no_param_values,         &M::param_values,         &M::set_no_param_values>        (kPlain, 1),
  ValuesOf<M, &M::no_indep_var_values,     &M::indep_var_values,     &M::set_no_indep_var_values>    (kPlain, 1),
  ValuesOf<M, &M::no_input_var_values,     &M::input_var_values,     &M::set_no_input_var_values>    (kPlain, 1),
  ValuesOf<M, &M::no_output_var_values,    &M::output_var_values,    &M::set_no_output_var_values>   (kPlain, 1),
  ValuesOf<A, &A::no_alg_state_var_values, &A::alg_state_var_values, &A::set_no_alg_state_var_values>(kAlgebraic, 1),
  ValuesOf<D, &D::no_der_state_var_values, &D::der_state_var_values, &D::set_no_der_state_var_values>(kDifferential, 3),
};
// clang-format on
constexpr int kFirstKind = zvqe::kParamType;
constexpr int kLastKind = zvqe::kDerStateVarType;

// Visits the objects a list of the model holds, skipping empty slots and a missing array.
template <class Visit>
void ForEachHeld(ZVQEModelClass& model, const List& list, Visit visit) {
  for (int i = 0; list.present(model) && i < list.count(model); ++i)
    if (ZVQEObjectClass* object = list.at(model, i)) visit(object);
}

// ---------------------------------------------------------------------------------------
// What an operation should report

enum Error {
  kNoSpace,           // "Cannot allocate space for ..."
  kMissing,           // "No parameters." and the like: the list's array is missing
  kBadIndex,          // "Invalid parameter index." and the like
  kNotLinked,         // "Quantity has not been linked."
  kInitialNotLinked,  // "Initial value has not been linked."
  kModelType,         // "Invalid model type."
  kObjectType,        // "Invalid object type"
  kErrors,
  kUnknown = kErrors,
};

Error Classify(const std::string& message) {
  if (message.starts_with("Cannot allocate space for ")) return kNoSpace;
  if (message == "Quantity has not been linked.") return kNotLinked;
  if (message == "Initial value has not been linked.") return kInitialNotLinked;
  if (message == "Invalid model type.") return kModelType;
  if (message == "Invalid object type") return kObjectType;
  if (message.starts_with("No ") && message.ends_with(".")) return kMissing;
  if (message.starts_with("Invalid ") && message.ends_with(" index.")) return kBadIndex;
  return kUnknown;
}

struct Expected {
  std::array<int, kErrors> errors{};
  int lower = 0;  // "Value exceeds lowerbound."
  int upper = 0;  // "Value exceeds upperbound."

  void Add(Error error) { ++errors[error]; }
};

// The reports of SetValue(value) on the quantity, linked to `link` when it runs.
void PredictSetValue(const ZVQEQuantityClass& q, const double* link, double value,
                     Expected& expected) {
  if (link == nullptr) return expected.Add(kNotLinked);
  if (value < q.lower_bound && !q.lower_bound_exceeded) ++expected.lower;
  if (!(value <= q.upper_bound) && !q.upper_bound_exceeded) ++expected.upper;
}

// A list operation's check of its array and index.
bool PredictSlot(ZVQEModelClass& model, const List& list, int index, Expected& expected) {
  if (!list.present(model)) {
    expected.Add(kMissing);
    return false;
  }
  if (index < 0 || index >= list.count(model)) {
    expected.Add(kBadIndex);
    return false;
  }
  return true;
}

// LinkValue(owner, kind, index): the slot it links to, or null.
double* PredictLinkValue(const ZVQEQuantityClass& q, ZVQEModelClass& owner, int kind, int index,
                         Expected& expected) {
  const int type = owner.GetType();
  if (kind == zvqe::kAlgStateVarType && type != zvqe::kAlgModelType &&
      type != zvqe::kDAEModelType) {
    expected.Add(kModelType);
    return nullptr;
  }
  if (kind == zvqe::kDerStateVarType && type != zvqe::kDAEModelType) {
    expected.Add(kModelType);
    return nullptr;
  }
  if (kind < kFirstKind || kind > kLastKind) {
    expected.Add(kObjectType);
    return nullptr;
  }
  const ValueArray& array = kValueArrays[kind];
  if (index < 0 || index >= array.count(owner)) {
    expected.Add(kBadIndex);
    return nullptr;
  }
  double* values = array.values(owner);
  if (values == nullptr) return nullptr;  // left missing by a failed allocation: no link
  PredictSetValue(q, &values[index], q.default_value, expected);
  return &values[index];
}

// LinkInitialValue or LinkDerivative at `index` of a differential model's arrays.
double* PredictExtraLink(ZVQEDAEModelClass& owner, double* array, int index, Expected& expected) {
  if (index < 0 || index >= owner.no_der_state_var_values) {
    expected.Add(kBadIndex);
    return nullptr;
  }
  return array != nullptr ? &array[index] : nullptr;
}

// A reset of `model` run as the reset of class `as`: what it reports, and the quantities
// it reaches. Sub-models are reached by their type codes.
void PredictReset(ZVQEModelClass& model, Class as, Expected& expected,
                  std::vector<ZVQEQuantityClass*>& reached) {
  for (int l = 0; l < kQuantityLists; ++l) {
    if (kLists[l].least > as) continue;
    ForEachHeld(model, kLists[l], [&](ZVQEObjectClass* object) {
      auto* q = static_cast<ZVQEQuantityClass*>(object);
      if (kLists[l].kind == zvqe::kDerStateVarType &&
          static_cast<ZVQEDerStateVarClass*>(q)->initial_value_link == nullptr)
        expected.Add(kInitialNotLinked);
      PredictSetValue(*q, q->value_link, q->default_value, expected);
      reached.push_back(q);
    });
  }
  ForEachHeld(model, kSubModels, [&](ZVQEObjectClass* object) {
    auto& sub_model = *static_cast<ZVQEModelClass*>(object);
    switch (sub_model.GetType()) {
      case zvqe::kModelType: return PredictReset(sub_model, kPlain, expected, reached);
      case zvqe::kAlgModelType: return PredictReset(sub_model, kAlgebraic, expected, reached);
      case zvqe::kDAEModelType: return PredictReset(sub_model, kDifferential, expected, reached);
      case zvqe::kEmptyResetType: return;
      default: expected.Add(kModelType);
    }
  });
}

// ---------------------------------------------------------------------------------------
// The harness

class Harness {
 public:
  Harness(FuzzedDataProvider& in, Recorder& recorder) : in_(in), recorder_(recorder) {
    g_operation = "building the tree";
    root_ = NewModel(kPlain, "");
    root_->set_no_sub_models(3);
    const std::pair<Class, const char*> models[] = {
        {kDifferential, "A"}, {kDifferential, "B"}, {kAlgebraic, "C"}};
    for (int i = 0; i < 3; ++i)
      root_->set_sub_model(i, NewModel(models[i].first, models[i].second));
    Survey();
    for (int i = 1; i < 4; ++i) Populate(*models_[i]);
    CHECK(recorder_.reports.empty());
  }
  ~Harness() { root_->Delete(zvqe::kDeleteHeld); }
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  void Run() {
    for (int n = 0; n < kMaxOperations && in_.remaining_bytes() > 0; ++n) {
      const Operation& operation =
          kOperations[in_.ConsumeIntegralInRange<std::size_t>(0, std::size(kOperations) - 1)];
      g_operation = operation.name;
      mode_ = next_mode_;
      next_mode_ = kChecked;
      if (mode_ == kSilenced) ZVQERegisterMessageCallback(nullptr);
      if (mode_ == kFailing) zvqe::HeapFailAfter(allowed_, sticky_);
      recorder_.Clear();
      Survey();
      Expected expected;
      (this->*operation.run)(expected);
      zvqe::HeapFailAfter(-1);
      ZVQERegisterMessageCallback(&Recorder::Record);
      Survey();
      DropStaleLinks();
      if (mode_ == kChecked) Compare(expected);
      if (mode_ == kSilenced) CHECK(recorder_.reports.empty());
    }
  }

 private:
  // How an operation runs: checked against its prediction; with the callback unregistered
  // (nothing may arrive); or with allocations failing (anything may be reported, but
  // nothing may crash or leak).
  enum Mode { kChecked, kSilenced, kFailing };

  // Every level-3 report of the kinds expected, every level-2 one a bound warning, and
  // each with its function, module and line.
  void Compare(const Expected& expected) {
    Expected got;
    for (const Report& report : recorder_.reports) {
      if (report.function.find(" :: ") == std::string::npos || report.line <= 0 ||
          report.file.find("zvqe/source/ZVQE") == std::string::npos)
        Fail("a report names its function, module and line", __LINE__, &recorder_);
      if (report.level == zvqe::kError) {
        const Error error = Classify(report.message);
        if (error == kUnknown) Fail("a known error", __LINE__, &recorder_);
        got.Add(error);
      } else if (report.level == zvqe::kWarning && report.message == "Value exceeds lowerbound.") {
        ++got.lower;
      } else if (report.level == zvqe::kWarning && report.message == "Value exceeds upperbound.") {
        ++got.upper;
      } else {
        Fail("a report of level 3, or a bound warning of level 2", __LINE__, &recorder_);
      }
    }
    if (got.errors != expected.errors || got.lower != expected.lower || got.upper != expected.upper)
      Fail("the reports expected", __LINE__, &recorder_);
  }

  bool Checked() const { return mode_ != kFailing; }

  // Each list of the model's class gets three quantities, each value array four slots,
  // and the class's own LinkValues links them.
  void Populate(ZVQEModelClass& model) {
    const Class model_class = ClassOf(&model);
    for (int l = 0; l < kQuantityLists; ++l) {
      if (kLists[l].least > model_class) continue;
      kLists[l].resize(model, 3);
      for (int i = 0; i < 3; ++i)
        kLists[l].store(model, i, kLists[l].make(Declaration("q", 0.0, -1.0, 1.0)));
    }
    for (int kind = kFirstKind; kind <= kLastKind; ++kind)
      if (kValueArrays[kind].least <= model_class) kValueArrays[kind].resize(model, 4);
    LinkValuesAs(model, model_class);
  }

  static void LinkValuesAs(ZVQEModelClass& model, Class as) {
    switch (as) {
      case kPlain: return model.ZVQEModelClass::LinkValues();
      case kAlgebraic:
        return static_cast<ZVQEAlgModelClass&>(model).ZVQEAlgModelClass::LinkValues();
      case kDifferential:
        return static_cast<ZVQEDAEModelClass&>(model).ZVQEDAEModelClass::LinkValues();
    }
  }

  static void ResetAs(ZVQEModelClass& model, Class as) {
    switch (as) {
      case kPlain: return model.ZVQEModelClass::Reset();
      case kAlgebraic: return static_cast<ZVQEAlgModelClass&>(model).ZVQEAlgModelClass::Reset();
      case kDifferential: return static_cast<ZVQEDAEModelClass&>(model).ZVQEDAEModelClass::Reset();
    }
  }

  // The tree as it stands: its models, root first and depth first, and their quantities.
  void Survey() {
    models_.clear();
    classes_.clear();
    differential_.clear();
    quantities_.clear();
    states_.clear();
    Walk(*root_);
  }

  void Walk(ZVQEModelClass& model) {
    const Class model_class = MadeAs(model);
    models_.push_back(&model);
    classes_.push_back(model_class);
    if (model_class == kDifferential)
      differential_.push_back(static_cast<ZVQEDAEModelClass*>(&model));
    for (int l = 0; l < kQuantityLists; ++l) {
      if (kLists[l].least > model_class) continue;
      ForEachHeld(model, kLists[l], [&](ZVQEObjectClass* object) {
        quantities_.push_back(static_cast<ZVQEQuantityClass*>(object));
        if (kLists[l].kind == zvqe::kDerStateVarType)
          states_.push_back(static_cast<ZVQEDerStateVarClass*>(object));
      });
    }
    ForEachHeld(model, kSubModels, [&](ZVQEObjectClass* sub_model) {
      Walk(*static_cast<ZVQEModelClass*>(sub_model));
    });
  }

  // The class of a model of the survey (looked up there: finding out takes longer).
  Class ClassOf(const ZVQEModelClass* model) const {
    return classes_[std::find(models_.begin(), models_.end(), model) - models_.begin()];
  }

  // Any model or quantity of the tree.
  ZVQEObjectClass* PickObject() {
    const std::size_t n =
        in_.ConsumeIntegralInRange<std::size_t>(0, models_.size() + quantities_.size() - 1);
    if (n < models_.size()) return models_[n];
    return quantities_[n - models_.size()];
  }

  // A list of the model's class.
  const List& PickList(ZVQEModelClass& model) {
    const Class model_class = ClassOf(&model);
    for (;;) {
      const List& list = kLists[in_.ConsumeIntegralInRange<std::size_t>(0, std::size(kLists) - 1)];
      if (list.least <= model_class) return list;
    }
  }

  // A value kind of the model's class.
  int PickKind(ZVQEModelClass& model) {
    return in_.ConsumeIntegralInRange<int>(kFirstKind, kFirstKind + 3 + ClassOf(&model));
  }

  // A host drops the links into arrays that are gone; so does the harness, after every
  // operation, for links that lie in no array of the tree.
  void DropStaleLinks() {
    auto live = [](const double* link, const double* values, int count) {
      const auto at = reinterpret_cast<std::uintptr_t>(link);
      const auto begin = reinterpret_cast<std::uintptr_t>(values);
      return values != nullptr && at >= begin && at < begin + std::max(count, 0) * sizeof(double);
    };
    auto in_values = [&](const double* link) {
      if (link == nullptr) return true;
      for (std::size_t m = 0; m < models_.size(); ++m)
        for (int kind = kFirstKind; kind <= kLastKind; ++kind) {
          const ValueArray& array = kValueArrays[kind];
          if (array.least <= classes_[m] &&
              live(link, array.values(*models_[m]), array.count(*models_[m])))
            return true;
        }
      return false;
    };
    auto in_extra = [&](const double* link, double* ZVQEDAEModelClass::*array) {
      for (ZVQEDAEModelClass* model : differential_)
        if (live(link, model->*array, model->no_der_state_var_values)) return true;
      return false;
    };
    for (ZVQEQuantityClass* q : quantities_)
      if (!in_values(q->value_link)) q->set_value_link(nullptr);
    for (ZVQEDerStateVarClass* state : states_) {
      if (!in_extra(state->initial_value_link, &ZVQEDAEModelClass::initial_values))
        state->set_initial_value_link(nullptr);
      if (!in_extra(state->derivative_link, &ZVQEDAEModelClass::derivatives))
        state->set_derivative_link(nullptr);
    }
  }

  // ------------------------------------------------------------------ operations

  // A name or description of any object, or a model's class name.
  void SetText(Expected&) {
    ZVQEObjectClass* object = PickObject();
    std::string storage;
    const char* text = Text(in_, storage);
    auto* model = dynamic_cast<ZVQEModelClass*>(object);
    switch (in_.ConsumeIntegralInRange(0, model != nullptr ? 2 : 1)) {
      case 0: object->set_name(text); return CHECK(!Checked() || SameText(object->name, text));
      case 1:
        object->set_description(text);
        return CHECK(!Checked() || SameText(object->description, text));
      default:
        model->set_class_name(text);
        return CHECK(!Checked() || SameText(model->class_name, text));
    }
  }

  void SetType(Expected&) {
    if (in_.ConsumeBool()) {
      ZVQEModelClass* model = Pick(in_, models_);
      model->set_type(TypeCodeFor(in_, ClassOf(model)));
    } else if (ZVQEQuantityClass* q = Pick(in_, quantities_)) {
      q->set_type(in_.ConsumeIntegral<int>());  // nothing reads a quantity's own code
    }
  }

  void ResizeList(Expected& expected) {
    ZVQEModelClass& model = *Pick(in_, models_);
    const List& list = PickList(model);
    const int n = Count(in_);
    if (n < 0 || n > kMaxCount) expected.Add(kNoSpace);
    {
      const Refusal refusal(n);
      list.resize(model, n);
    }
    if (!Checked()) return;
    CHECK(list.count(model) == n);
    CHECK(list.present(model) == (n >= 0 && n <= kMaxCount));
    for (int i = 0; list.present(model) && i < n; ++i) CHECK(list.at(model, i) == nullptr);
  }

  // Stores a fresh quantity or model; one that the list turns away stays the caller's.
  void StoreNew(Expected& expected) {
    ZVQEModelClass& model = *Pick(in_, models_);
    const List& list = PickList(model);
    const int index = Index(in_);
    const Declaration declaration(in_);
    if (list.make == nullptr && models_.size() >= kMaxModels) return;
    ZVQEObjectClass* object = nullptr;
    try {
      object = list.make != nullptr ? list.make(declaration)
                                    : NewModel(static_cast<Class>(in_.ConsumeIntegralInRange(0, 2)),
                                               declaration.name_text);
    } catch (const std::bad_alloc&) {
      CHECK(mode_ == kFailing);
      return;
    }
    const bool valid = PredictSlot(model, list, index, expected);
    list.store(model, index, object);
    if (!valid) return object->Delete(zvqe::kDeleteHeld);
    CHECK(list.at(model, index) == object);
    CHECK(object->parent == &model);
  }

  // Stores null (empties the slot) or the object the slot holds (which stays).
  void StoreExisting(Expected& expected) {
    ZVQEModelClass& model = *Pick(in_, models_);
    const List& list = PickList(model);
    const int index = Index(in_);
    const bool valid = PredictSlot(model, list, index, expected);
    ZVQEObjectClass* held = valid && in_.ConsumeBool() ? list.at(model, index) : nullptr;
    list.store(model, index, held);
    if (valid) CHECK(list.at(model, index) == held);
  }

  void Fetch(Expected& expected) {
    ZVQEModelClass& model = *Pick(in_, models_);
    const int index = Index(in_);
    if (in_.ConsumeIntegralInRange(0, 7) == 0) {  // no solve sets: the library makes none
      expected.Add(model.solve_sets == nullptr ? kMissing : kBadIndex);
      CHECK(model.GetSolveSet(index) == nullptr);
      return;
    }
    const List& list = PickList(model);
    const bool valid = PredictSlot(model, list, index, expected);
    ZVQEObjectClass* fetched = list.fetch(model, index);
    CHECK(fetched == (valid ? list.at(model, index) : nullptr));
  }

  void ResizeValues(Expected& expected) {
    ZVQEModelClass& model = *Pick(in_, models_);
    const int kind = PickKind(model);
    const ValueArray& array = kValueArrays[kind];
    const int n = Count(in_);
    const bool made = n >= 0 && n <= kMaxCount;
    if (!made)
      for (int i = 0; i < array.allocations; ++i) expected.Add(kNoSpace);
    {
      const Refusal refusal(n);  // the reports then come without full names
      array.resize(model, n);
    }
    if (!Checked()) return;
    CHECK(array.count(model) == n);
    CHECK((array.values(model) != nullptr) == made);
    for (int i = 0; made && i < n; ++i) CHECK(SameBits(array.values(model)[i], 0.0));
    if (kind == zvqe::kDerStateVarType) {
      auto& dae = static_cast<ZVQEDAEModelClass&>(model);
      CHECK((dae.initial_values != nullptr) == made && (dae.derivatives != nullptr) == made);
    }
  }

  void LinkValue(Expected& expected) {
    ZVQEQuantityClass* q = Pick(in_, quantities_);
    ZVQEModelClass& owner = *Pick(in_, models_);
    const int kind = in_.ConsumeIntegralInRange(0, 7) == 0 ? in_.PickValueInArray(kSpecialInts)
                                                           : in_.ConsumeIntegralInRange(0, 9);
    const int index = Index(in_);
    if (q == nullptr) return;
    const double* before = q->value_link;
    const double* slot = PredictLinkValue(*q, owner, kind, index, expected);
    q->LinkValue(&owner, kind, index);
    if (!Checked()) return;
    CHECK(q->value_link == (slot != nullptr ? slot : before));
    if (slot != nullptr) CHECK(SameBits(*slot, q->default_value));
  }

  void LinkExtra(Expected& expected) {
    ZVQEDerStateVarClass* state = Pick(in_, states_);
    ZVQEDAEModelClass* owner = Pick(in_, differential_);
    const int index = Index(in_);
    const bool derivative = in_.ConsumeBool();
    if (state == nullptr || owner == nullptr) return;
    double*& link = derivative ? state->derivative_link : state->initial_value_link;
    double* const before = link;
    double* slot = PredictExtraLink(*owner, derivative ? owner->derivatives : owner->initial_values,
                                    index, expected);
    derivative ? state->LinkDerivative(owner, index) : state->LinkInitialValue(owner, index);
    if (!Checked()) return;
    CHECK(link == (slot != nullptr ? slot : before));
    if (slot != nullptr) CHECK(SameBits(*slot, 0.0));
  }

  void SetValue(Expected& expected) {
    ZVQEQuantityClass* q = Pick(in_, quantities_);
    const double value = Value(in_);
    if (q == nullptr) return;
    const double old = q->value_link != nullptr ? *q->value_link : 0.0;
    const double previous = q->previous_value;
    PredictSetValue(*q, q->value_link, value, expected);
    q->SetValue(value);
    if (!Checked()) return;
    if (q->value_link == nullptr) return CHECK(SameBits(q->previous_value, previous));
    // A bound is a warning limit, never a clamp: the value stands as given.
    CHECK(SameBits(*q->value_link, value) && SameBits(q->previous_value, old));
    CHECK(q->lower_bound_exceeded == (value < q->lower_bound));
    CHECK(q->upper_bound_exceeded == !(value <= q->upper_bound));
  }

  void SetStateValue(Expected& expected) {
    ZVQEDerStateVarClass* state = Pick(in_, states_);
    const double value = Value(in_);
    const bool derivative = in_.ConsumeBool();
    if (state == nullptr) return;
    double* link = derivative ? state->derivative_link : state->initial_value_link;
    if (derivative) {
      state->SetDerivative(value);  // an unlinked derivative is quietly skipped
    } else {
      if (link == nullptr) expected.Add(kInitialNotLinked);
      state->SetInitialValue(value);
    }
    if (Checked() && link != nullptr) CHECK(SameBits(*link, value));
  }

  // The plain fields a host may write: bounds, default, previous value, flags.
  void SetField(Expected&) {
    ZVQEQuantityClass* q = Pick(in_, quantities_);
    const int field = in_.ConsumeIntegralInRange(0, 6);
    const double value = Value(in_);
    if (q == nullptr) return;
    switch (field) {
      case 0: q->set_lower_bound(value); return CHECK(SameBits(q->GetLowerBound(), value));
      case 1: q->set_upper_bound(value); return CHECK(SameBits(q->GetUpperBound(), value));
      case 2: q->set_default_value(value); return CHECK(SameBits(q->GetDefaultValue(), value));
      case 3: q->set_previous_value(value); return CHECK(SameBits(q->GetPreviousValue(), value));
      case 4: q->set_hidden(std::signbit(value)); return;
      case 5: q->set_lower_bound_exceeded(std::signbit(value)); return;
      default: q->set_upper_bound_exceeded(std::signbit(value)); return;
    }
  }

  void SetQuantityText(Expected&) {
    ZVQEQuantityClass* q = Pick(in_, quantities_);
    std::string storage;
    const char* text = Text(in_, storage);
    const int field = in_.ConsumeIntegralInRange(0, 2);
    if (q == nullptr) return;
    switch (field) {
      case 0: q->set_unit(text); break;
      case 1: q->set_group(text); break;
      default: q->SetDisplayUnit(text); break;
    }
    if (Checked())
      CHECK(SameText(field == 0 ? q->unit : field == 1 ? q->group : q->display_unit, text));
  }

  void Reset(Expected& expected) {
    ZVQEModelClass& model = *Pick(in_, models_);
    const Class as =
        std::min(ClassOf(&model), static_cast<Class>(in_.ConsumeIntegralInRange(0, 2)));
    std::vector<ZVQEQuantityClass*> reached;
    PredictReset(model, as, expected, reached);
    ResetAs(model, as);
    if (!Checked()) return;
    for (ZVQEQuantityClass* q : reached) CHECK(SameBits(q->previous_value, q->default_value));
  }

  void LinkValues(Expected& expected) {
    ZVQEModelClass& model = *Pick(in_, models_);
    const Class as =
        std::min(ClassOf(&model), static_cast<Class>(in_.ConsumeIntegralInRange(0, 2)));
    std::vector<std::pair<ZVQEQuantityClass*, double*>> links;
    for (int l = 0; l < kQuantityLists; ++l) {
      if (kLists[l].least > as || !kLists[l].present(model)) continue;
      for (int i = 0; i < kLists[l].count(model); ++i) {
        auto* q = static_cast<ZVQEQuantityClass*>(kLists[l].at(model, i));
        if (q == nullptr) continue;
        if (double* slot = PredictLinkValue(*q, model, kLists[l].kind, i, expected))
          links.emplace_back(q, slot);
        if (kLists[l].kind != zvqe::kDerStateVarType) continue;
        auto& dae = static_cast<ZVQEDAEModelClass&>(model);
        PredictExtraLink(dae, dae.initial_values, i, expected);
        PredictExtraLink(dae, dae.derivatives, i, expected);
      }
    }
    LinkValuesAs(model, as);
    if (!Checked()) return;
    for (const auto& [q, slot] : links)
      CHECK(q->value_link == slot && SameBits(*slot, q->default_value));
  }

  void FullName(Expected&) {
    const ZVQEObjectClass* object = PickObject();
    char* full_name = object->GetFullName();
    if (Checked()) {
      auto own = [](const ZVQEObjectClass* o) {
        return std::string(o->name != nullptr ? o->name : "");
      };
      std::string expected = own(object);
      for (const ZVQEObjectClass* o = object->parent; o != nullptr; o = o->parent)
        expected = own(o) + "." + expected;
      CHECK(full_name != nullptr && expected == full_name);
    }
    zvqe::HeapFree(full_name);
  }

  // A report goes to the callback once, as given, with the object's full name; a report
  // for no object goes nowhere.
  void ReportMessage(Expected&) {
    const ZVQEObjectClass* object = in_.ConsumeBool() ? PickObject() : nullptr;
    const int level = in_.ConsumeIntegral<int>();
    ZVQEReportMessage(object, level, "message", "Class :: method", "file", 7);
    if (mode_ != kChecked) return;
    CHECK(recorder_.reports.size() == (object != nullptr ? 1u : 0u));
    if (object == nullptr) return;
    const verdane::testing::Report& report = recorder_.reports[0];
    CHECK(report.level == level && report.message == "message" && report.line == 7);
    char* full_name = object->GetFullName();
    CHECK(full_name != nullptr && report.full_name == full_name);
    zvqe::HeapFree(full_name);
    recorder_.Clear();  // its level and texts are the caller's, not the runtime's
  }

  void SilenceNext(Expected&) { next_mode_ = kSilenced; }

  void FailNext(Expected&) {
    allowed_ = in_.ConsumeIntegralInRange(0, 15);
    sticky_ = in_.ConsumeBool();
    next_mode_ = kFailing;
  }

  // The palette never reports; its getters give the record's fields or the failure value.
  void PaletteCreate(Expected&) {
    _GraphRootNodesCreate();
    if (Checked()) CHECK(_GraphGetNoNodes() == 32);
  }

  void PaletteDelete(Expected&) {
    _GraphRootNodesDelete();
    CHECK(_GraphRootNodes == nullptr && _GraphGetNoNodes() == -1);
  }

  void PaletteRead(Expected&) {
    const int node =
        in_.ConsumeBool() ? Index(in_) : in_.ConsumeIntegralInRange(28, 33);  // 32 kinds
    const int terminal = Index(in_);
    // What the getters must give, read from the records.
    auto held = [](auto* const* slots, int count, int index) {
      return slots != nullptr && index >= 0 && index < count ? slots[index] : nullptr;
    };
    const GraphRootNodesClass* palette = _GraphRootNodes;
    const NodeBase* kind =
        palette != nullptr ? held(palette->Nodes, palette->NoNodes, node) : nullptr;
    const TerminalBase* t =
        kind != nullptr ? held(kind->Terminals, kind->NoTerminals, terminal) : nullptr;
    CHECK(_GraphGetNoNodes() == (palette != nullptr ? palette->NoNodes : -1));
    const struct {
      verdane::exports::NodeText get;
      char* NodeBase::*field;
    } texts[] = {{_GraphGetNodeName, &NodeBase::Name},
                 {_GraphGetNodeClassID, &NodeBase::ClassID},
                 {_GraphGetNodeGraphName, &NodeBase::GraphName},
                 {_GraphGetNodeFileName, &NodeBase::FileName},
                 {_GraphGetNodeShortName, &NodeBase::ShortName},
                 {_GraphGetNodeType, &NodeBase::Type},
                 {_GraphGetNodeCategory, &NodeBase::Category}};
    for (const auto& text : texts)
      CHECK(text.get(node) == (kind != nullptr ? kind->*text.field : nullptr));
    CHECK(_GraphGetNodeWidth(node) == (kind != nullptr ? kind->Width : 0));
    CHECK(_GraphGetNodeHeight(node) == (kind != nullptr ? kind->Height : 0));
    CHECK(_GraphGetNoTerminals(node) == (kind != nullptr ? kind->NoTerminals : -1));
    CHECK(_GraphGetTerminalName(node, terminal) == (t != nullptr ? t->Name : nullptr));
    CHECK(_GraphGetTerminalType(node, terminal) == (t != nullptr ? t->Type : nullptr));
    CHECK(_GraphGetTerminalCausality(node, terminal) == (t != nullptr ? t->Causality : nullptr));
    CHECK(_GraphGetTerminalMaxNoConnections(node, terminal) ==
          (t != nullptr ? t->MaxNoConnections : -1));
    CHECK(_GraphGetTerminalPosX(node, terminal) == (t != nullptr ? t->PosX : -1));
    CHECK(_GraphGetTerminalPosY(node, terminal) == (t != nullptr ? t->PosY : -1));
  }

  struct Operation {
    const char* name;
    void (Harness::*run)(Expected&);
  };
  // clang-format off
  static constexpr Operation kOperations[] = {
    {"SetText",         &Harness::SetText},
    {"SetType",         &Harness::SetType},
    {"ResizeList",      &Harness::ResizeList},
    {"StoreNew",        &Harness::StoreNew},
    {"StoreExisting",   &Harness::StoreExisting},
    {"Fetch",           &Harness::Fetch},
    {"ResizeValues",    &Harness::ResizeValues},
    {"LinkValue",       &Harness::LinkValue},
    {"LinkExtra",       &Harness::LinkExtra},
    {"SetValue",        &Harness::SetValue},
    {"SetStateValue",   &Harness::SetStateValue},
    {"SetField",        &Harness::SetField},
    {"SetQuantityText", &Harness::SetQuantityText},
    {"Reset",           &Harness::Reset},
    {"LinkValues",      &Harness::LinkValues},
    {"FullName",        &Harness::FullName},
    {"ReportMessage",   &Harness::ReportMessage},
    {"SilenceNext",     &Harness::SilenceNext},
    {"FailNext",        &Harness::FailNext},
    {"PaletteCreate",   &Harness::PaletteCreate},
    {"PaletteDelete",   &Harness::PaletteDelete},
    {"PaletteRead",     &Harness::PaletteRead},
  };
  // clang-format on

  FuzzedDataProvider& in_;
  Recorder& recorder_;
  ZVQEModelClass* root_ = nullptr;
  std::vector<ZVQEModelClass*> models_;  // as the last survey found them
  std::vector<Class> classes_;
  std::vector<ZVQEDAEModelClass*> differential_;
  std::vector<ZVQEQuantityClass*> quantities_;
  std::vector<ZVQEDerStateVarClass*> states_;
  Mode mode_ = kChecked;
  Mode next_mode_ = kChecked;
  long allowed_ = 0;  // kFailing: allocations that succeed before the first failure
  bool sticky_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (verdane::fuzzing::FuzzPlant(data, size)) return 0;
  FuzzedDataProvider in(data, size);
  Recorder recorder;
  Harness(in, recorder).Run();
  _GraphRootNodesDelete();
  zvqe::HeapFailAfter(-1);
  return 0;
}

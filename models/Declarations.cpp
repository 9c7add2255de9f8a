/*
 * Turns a table of quantity rows into calls on a ZVQEDAEModelClass. DeclareUnit names the model,
 * then Declare runs a Declarer over every row of every section in table order. For each row the
 * Declarer first enters the row's phase, which sets that phase's counts once. It then expands the
 * row's family into named members and declares each one through the KindApi of its kind, a set of
 * member pointers to the count setter, store, fetch and list field. Indices run per kind across
 * all sections, so a quantity's index is the number of earlier members of its kind.
 */
#include "models/Declarations.h"

#include <algorithm>
#include <cstring>

namespace verdane::decl {
namespace {

// The runtime operations of one quantity kind.
template <class Q>
struct KindApi {
  // Sets the list's size before any store; called at most once per kind, by SetCount.
  void (ZVQEDAEModelClass::*set_count)(int);
  void (ZVQEDAEModelClass::*store)(int, Q*);
  Q* (ZVQEDAEModelClass::*fetch)(int);
  // A pointer to the model's list field, read after a store to see whether the list exists.
  Q** ZVQEDAEModelClass::*slots;
};

// Pointers to members of the bases ZVQEModelClass and ZVQEAlgModelClass convert implicitly to
// pointers on ZVQEDAEModelClass, so one KindApi shape serves all six kinds.
constexpr KindApi<ZVQEParamClass> kParams{&ZVQEModelClass::set_no_params,
                                          &ZVQEModelClass::set_param, &ZVQEModelClass::GetParam,
                                          &ZVQEModelClass::params};
constexpr KindApi<ZVQEInputVarClass> kInputs{
    &ZVQEModelClass::set_no_input_vars, &ZVQEModelClass::set_input_var,
    &ZVQEModelClass::GetInputVar, &ZVQEModelClass::input_vars};
constexpr KindApi<ZVQEOutputVarClass> kOutputs{
    &ZVQEModelClass::set_no_output_vars, &ZVQEModelClass::set_output_var,
    &ZVQEModelClass::GetOutputVar, &ZVQEModelClass::output_vars};
constexpr KindApi<ZVQEIndepVarClass> kIndeps{
    &ZVQEModelClass::set_no_indep_vars, &ZVQEModelClass::set_indep_var,
    &ZVQEModelClass::GetIndepVar, &ZVQEModelClass::indep_vars};
constexpr KindApi<ZVQEDerStateVarClass> kDers{
    &ZVQEDAEModelClass::set_no_der_state_vars, &ZVQEDAEModelClass::set_der_state_var,
    &ZVQEDAEModelClass::GetDerStateVar, &ZVQEDAEModelClass::der_state_vars};
constexpr KindApi<ZVQEAlgStateVarClass> kAlgs{
    &ZVQEAlgModelClass::set_no_alg_state_vars, &ZVQEAlgModelClass::set_alg_state_var,
    &ZVQEAlgModelClass::GetAlgStateVar, &ZVQEAlgModelClass::alg_state_vars};

// Create, store by index, and fetch back to mark.
template <class Q>
void DeclareOne(ZVQEDAEModelClass& model, const KindApi<Q>& api, int index, const char* name,
                const Row& row) {
  // The model owns the quantity once it is stored; it is deleted here only when there is no list
  // to hold it.
  Q* quantity = new Q(name, row.unit, row.default_value, row.lower, row.upper, row.description);
  (model.*api.store)(index, quantity);
  // A list whose allocation failed (already reported) cannot take the quantity.
  if (model.*api.slots == nullptr) return quantity->Delete(zvqe::kDeleteHeld);
  // Unmarked quantities skip the fetch.
  if (row.mark.group == nullptr && !row.mark.hidden) return;
  Q* fetched = (model.*api.fetch)(index);
  if (fetched == nullptr) return;
  // A group wins: a row with both a group and the hidden flag gets only the group.
  if (row.mark.group != nullptr)
    fetched->set_group(row.mark.group);
  else
    fetched->set_hidden(true);
}

// Holds one pass over one table; its phase and next indices start fresh for each Declare call.
class Declarer {
 public:
  Declarer(ZVQEDAEModelClass& model, Table table) : model_(model), table_(table) {}

  void Run() {
    for (Rows rows : table_)
      for (const Row& row : rows) DeclareRow(row);
  }

 private:
  void DeclareRow(const Row& row) {
    EnterPhase(Phase(row.kind));
    const int width = Width(row.family);
    // Example: a kPerComponent row named "M" declares 18 quantities, "M(H2O)" to "M(X_TSS)".
    for (int member = 0; member < width; ++member) DeclareMember(row, MemberName(row, member).text);
  }

  // A family member's name: the base name, then its process and its component in
  // parentheses. Matrix members are named process first but counted component-major.
  struct MemberName {
    MemberName(const Row& row, int member) {
      Append(row.name);
      switch (row.family) {
        case Family::kOne: break;
        case Family::kPerComponent: Qualify(kComponentNames[member]); break;
        case Family::kPerProcess: Qualify(kProcessNames[member]); break;
        case Family::kPerProcessAndComponent:
          // Member 25 gives process 25 % 24 = 1 and component 25 / 24 = 1, so
          // "Stoichiometry(P02_AerStorageOfXSTO)(S_I)".
          Qualify(kProcessNames[member % kProcesses]);
          Qualify(kComponentNames[member / kProcesses]);
          break;
      }
    }
    void Append(const char* part) {
      // One byte is kept for the terminator; a part that does not fit is cut, so a name stops at
      // 127 characters.
      const std::size_t room = sizeof text - 1 - length;
      const std::size_t size = std::min(std::strlen(part), room);
      std::memcpy(text + length, part, size);
      length += size;
      text[length] = '\0';
    }
    void Qualify(const char* part) {
      Append("(");
      Append(part);
      Append(")");
    }
    char text[128] = {};
    std::size_t length = 0;
  };

  void DeclareMember(const Row& row, const char* name) {
    switch (row.kind) {
      case Kind::kParam: return DeclareOne(model_, kParams, next_[0]++, name, row);
      case Kind::kInput: return DeclareOne(model_, kInputs, next_[1]++, name, row);
      case Kind::kOutput: return DeclareOne(model_, kOutputs, next_[2]++, name, row);
      case Kind::kIndep: return DeclareOne(model_, kIndeps, next_[3]++, name, row);
      case Kind::kDer: return DeclareOne(model_, kDers, next_[4]++, name, row);
      case Kind::kAlg: return DeclareOne(model_, kAlgs, next_[5]++, name, row);
    }
  }

  // Sets the counts of the phase's kinds, each once, before the first of its quantities;
  // a kind without quantities keeps its count setter uncalled.
  void EnterPhase(int phase) {
    // Phases only move forward; interleaved input and output rows share phase 1, so they set their
    // counts only on the first such row.
    if (phase <= phase_) return;
    phase_ = phase;
    SetCount(Kind::kParam, kParams.set_count, phase);
    SetCount(Kind::kInput, kInputs.set_count, phase);
    SetCount(Kind::kOutput, kOutputs.set_count, phase);
    SetCount(Kind::kIndep, kIndeps.set_count, phase);
    SetCount(Kind::kDer, kDers.set_count, phase);
    SetCount(Kind::kAlg, kAlgs.set_count, phase);
  }

  void SetCount(Kind kind, void (ZVQEDAEModelClass::*set_count)(int), int phase) {
    // Counted over the whole table, not the rows left, so the size covers every quantity of the
    // kind: 538 parameters for a pumped-volume sludge unit.
    const int count = Count(table_, kind);
    if (Phase(kind) == phase && count > 0) (model_.*set_count)(count);
  }

  ZVQEDAEModelClass& model_;
  Table table_;
  int phase_ = -1;
  // Indexed in the order of Kind, kParam at 0 to kAlg at 5.
  int next_[6] = {};  // the next index of each kind
};

}  // namespace

void DeclareUnit(ZVQEDAEModelClass& model, const char* instance_name, const UnitHeader& header,
                 Table table) {
  // The model is named and described before any quantity is declared.
  model.set_name(instance_name);
  model.set_description(header.description);
  model.set_class_name(header.class_name);
  Declare(model, table);
}

void Declare(ZVQEDAEModelClass& model, Table table) { Declarer(model, table).Run(); }

}  // namespace verdane::decl

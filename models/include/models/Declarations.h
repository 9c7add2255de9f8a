// The declaration engine shared by every unit model class.
//
// A class writes its quantities as a table: one row per quantity or per family of
// quantities, in declaration order, with the columns of the model's documentation. The
// engine expands the families, derives every count from the rows, and makes the calls on
// the model in the order every unit class follows: parameters; the counts of inputs and
// outputs, then inputs and outputs in the rows' (interleaved) order; the independent
// variable; derived state variables; algebraic state variables. Each quantity is created,
// stored by index, and, when it has a group or is hidden, fetched back by index to be
// marked.
#pragma once

#include <cfloat>
#include <initializer_list>
#include <span>
#include <string_view>

#include "models/Components.h"
#include "zvqe/ZVQEDAEModel.h"

namespace verdane::decl {

enum class Kind { kParam, kInput, kOutput, kIndep, kDer, kAlg };

// How many quantities a row stands for, and how they are named.
enum class Family {
  kOne,                     // one quantity, named as the row
  kPerComponent,            // 18: Name(H2O) to Name(X_TSS), in component order
  kPerProcess,              // 24: Name(P01_Hydrolysis) to Name(Aeration), in process order
  kPerProcessAndComponent,  // 432, component-major: Name(process)(component) at 24 c + p
};

// A quantity's group, or its hidden flag, or (rarely) neither.
struct Mark {
  const char* group;
  bool hidden;
};
inline constexpr Mark kHidden{nullptr, true};
inline constexpr Mark kUnmarked{nullptr, false};
constexpr Mark Group(const char* group) { return {group, false}; }

// The largest finite double: the bound of an unbounded quantity.
inline constexpr double MAX = DBL_MAX;

struct Row {
  Kind kind;
  Family family;
  const char* name;  // the name, or a family's base name
  const char* unit;
  double default_value;
  double lower;
  double upper;
  Mark mark;
  const char* description;
};

using Rows = std::span<const Row>;
using Table = std::span<const Rows>;  // sections declared one after the other
using TableList = std::initializer_list<Rows>;

// The texts that name a unit class and its instance.
struct UnitHeader {
  const char* description;  // with its blank before and after
  const char* class_name;   // with its trailing blank
};

// A table of one section, or of several; the section must outlive the table.
constexpr Table Sections(const Table& table) { return table; }
constexpr Table Sections(const Rows& rows) { return Table(&rows, 1); }

// Declares the table's quantities on the model.
void Declare(ZVQEDAEModelClass& model, Table table);
inline void Declare(ZVQEDAEModelClass& model, TableList table) {
  Declare(model, Table(table.begin(), table.size()));
}

// Names the model, then declares the table's quantities on it.
void DeclareUnit(ZVQEDAEModelClass& model, const char* instance_name, const UnitHeader& header,
                 Table table);

// How many quantities one row stands for.
constexpr int Width(Family family) {
  switch (family) {
    case Family::kOne: return 1;
    case Family::kPerComponent: return kComponents;
    case Family::kPerProcess: return kProcesses;
    case Family::kPerProcessAndComponent: return kComponents * kProcesses;
  }
  return 0;
}

// The kinds in the order of their declaration phases; inputs and outputs share one phase.
constexpr int Phase(Kind kind) {
  switch (kind) {
    case Kind::kParam: return 0;
    case Kind::kInput:
    case Kind::kOutput: return 1;
    case Kind::kIndep: return 2;
    case Kind::kDer: return 3;
    case Kind::kAlg: return 4;
  }
  return 5;
}

// How many quantities of a kind the table declares.
constexpr int Count(Table table, Kind kind) {
  int count = 0;
  for (Rows rows : table)
    for (const Row& row : rows)
      if (row.kind == kind) count += Width(row.family);
  return count;
}
constexpr int Count(TableList table, Kind kind) {
  return Count(Table(table.begin(), table.size()), kind);
}

// Where a table declares a quantity: its kind and its index within the kind (a family by its
// base name, at its first member); index -1 when the table has no such row.
struct Place {
  Kind kind;
  int index;
};
constexpr Place Find(Table table, std::string_view name) {
  int next[6] = {};
  for (Rows rows : table)
    for (const Row& row : rows) {
      int& index = next[static_cast<int>(row.kind)];
      if (name == row.name) return {row.kind, index};
      index += Width(row.family);
    }
  return {Kind::kParam, -1};
}

// The index within its kind of the quantity a row names; -1 when the table has no such row.
constexpr int IndexOf(Table table, Kind kind, std::string_view name) {
  const Place place = Find(table, name);
  return place.kind == kind ? place.index : -1;
}

// Whether the rows come in the engine's order of kinds (inputs and outputs may interleave).
constexpr bool InDeclarationOrder(Table table) {
  int phase = 0;
  for (Rows rows : table)
    for (const Row& row : rows) {
      if (Phase(row.kind) < phase) return false;
      phase = Phase(row.kind);
    }
  return true;
}

}  // namespace verdane::decl

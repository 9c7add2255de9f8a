// Which slot of the plant's value arrays each quantity holds, in both revisions of the plant,
// and what the slots hold once create has returned.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "PlantTree.h"
#include "revision/Revision.h"

namespace verdane::testing {
namespace {

// Enumerator order must match the order in which Arrays' constructor fills values and counts.
// kArrays is the number of arrays and sizes every per-array table below.
enum Array { kParam, kIndep, kInput, kOutput, kAlg, kDer, kArrays };

// Snapshot of the plant's six value arrays: base pointer and length of each, indexed by Array. It
// lets a quantity's value_link be mapped back to the array and index it points into.
struct Arrays {
  const double* values[kArrays];
  int counts[kArrays];

  // Both brace lists follow the Array enumerator order, so values[kAlg] and counts[kAlg] describe
  // the same array; reordering either list silently mislabels every located slot.
  explicit Arrays(const ZVQEDAEModelClass& plant)
      : values{plant.param_values,      plant.indep_var_values,     plant.input_var_values,
               plant.output_var_values, plant.alg_state_var_values, plant.der_state_var_values},
        counts{plant.no_param_values,         plant.no_indep_var_values,
               plant.no_input_var_values,     plant.no_output_var_values,
               plant.no_alg_state_var_values, plant.no_der_state_var_values} {}

  // The array and index a link points at; index -1 when it points into none of them.
  std::pair<Array, int> Locate(const double* link) const {
    // Scans the arrays in enum order and returns the first whose half-open range [values[a],
    // values[a] + counts[a]) holds the link. For example, a link equal to values[kAlg] + 1043
    // yields {kAlg, 1043}. An array with count 0 never matches, and a null link skips every array.
    for (int a = 0; a < kArrays; ++a)
      if (link != nullptr && link >= values[a] && link < values[a] + counts[a])
        return {Array(a), static_cast<int>(link - values[a])};
    // kParam is only filler here. Callers test the index (EverySlotLinkedOnce asserts it is at
    // least 0) or compare the whole pair against an expected slot that is never negative, so an
    // unlinked quantity always fails.
    return {kParam, -1};
  }
};

// The earlier revision declares ASU.F_X_OUT as parameter 20: every later parameter slot is one
// higher. Its ASU has no input cntrl_Control_1_F_X_OUT and its scheduler's u_F_X_OUT is
// evaluated later: algebraic slots to 1042 stay, 1045 to 1465 move two down, 1466 on one down.
int EarlierSlot(Array array, int slot) {
  // Parameter example: slot 19 stays 19, and ASU.Kla at 537 becomes 538 because F_X_OUT occupies
  // 20 in the earlier revision.
  if (array == kParam) return slot >= 20 ? slot + 1 : slot;
  // Only the parameter and algebraic arrays differ between revisions. Independent, input, output
  // and derived-state slots pass through unchanged, as do algebraic slots up to Fc_waste.Q_In at
  // 1042.
  if (array != kAlg || slot <= 1042) return slot;
  // Slots 1043 and 1044 hold quantities that are missing or moved in the earlier revision, so 1045
  // maps to 1043 and 1465 (Control_1.Tvar) to 1463. Slot 1464 is then taken by the relocated
  // u_F_X_OUT, so 1466 (CV_1.Q_In) maps to 1465.
  return slot <= 1465 ? slot - 2 : slot - 1;
}
// Sentinel for SlotRow::earlier_slot: derive the earlier slot with EarlierSlot. It is kept
// distinct from kAbsent and from every real slot, which are all at least 0.
constexpr int kByRule = -2;
// As a slot, this means the quantity must not exist in that revision, so Find has to return null
// for it.
constexpr int kAbsent = -1;

// The stock tank's quantities are named after the stock reactor in the earlier revision.
const char* Stock(const char* tank, const char* reactor) {
  // Picks the name by the revision flag. For example, Stock("V_ST", "V_SR") gives "V_SR" when
  // kEarlierRevision is set.
  return kEarlierRevision ? reactor : tank;
}

// One expected placement: which array and index a named quantity's value_link must point into, in
// each revision.
struct SlotRow {
  const char* instance;  // "" for the plant's own quantities
  // Name of the quantity as Find matches it within the instance, including any parenthesised
  // component or process.
  const char* quantity;
  Array array;
  // Slot in the later revision, or kAbsent where the quantity does not exist there, as for
  // ASU.F_X_OUT.
  int slot;
  // Left at kByRule for most rows. An explicit value overrides the rule, either a slot or kAbsent,
  // for the quantities the rule cannot describe.
  int earlier_slot = kByRule;
};

// Each instance's first and last slot of each array, the scalars the couplings and the
// scheduler name, and the quantities around the place where the revisions differ.
// clang-format off
const SlotRow kSlots[] = {
    {"",                "t",                                  kIndep,  0},
    {"ASU_6",           "t",                                  kIndep,  0},
    {"",                "in_4(H2O)",                          kInput,  0},
    {"",                "in_2(H2O)",                          kInput,  18},
    {"",                "in_3(X_TSS)",                        kInput,  53},
    {"",                "out_1(H2O)",                         kOutput, 0},
    {"",                "out_4(H2O)",                         kOutput, 18},
    {"",                "out_3(H2O)",                         kOutput, 36},
    {"",                "out_5(H2O)",                         kOutput, 54},
    {"",                "out_6(X_TSS)",                       kOutput, 89},

    {"ASU",             "WWTPSpecificVolume(H2O)",            kParam,  0},
    {"ASU",             "Stoichiometry(P01_Hydrolysis)(S_I)", kParam,  44},
    {"ASU",             "Temp",                               kParam,  452},
    {"ASU",             "Kla",                                kParam,  537},
    {"ASU",             "F_X_OUT",                            kParam,  kAbsent, 20},
    {"Fc_waste",        "WWTPSpecificVolume(H2O)",            kParam,  538},
    {"Fc_out",          "WWTPSpecificVolume(X_TSS)",          kParam,  573},
    {"Control_1",       "p_QSLMout",                          kParam,  574},
    {"Control_1",       "t_SLMfill",                          kParam,  586},
    {"Control_1",       "t_Prel",                             kParam,  590},
    {"CV_1",            "WWTPSpecificVolume(H2O)",            kParam,  591},
    {"ASU_4",           "WWTPSpecificVolume(H2O)",            kParam,  609},
    {"ASU_4",           "Stoichiometry(P09_AnoxRespOfXSTO)(S_N2)", kParam, 709},
    {"ASU_4",           "Kla",                                kParam,  1146},
    {"CF_2",            "WWTPSpecificVolume(H2O)",            kParam,  1147},
    {"CF_3",            "WWTPSpecificVolume(X_TSS)",          kParam,  1182},
    {"CV_4",            "WWTPSpecificVolume(H2O)",            kParam,  1183},
    {"CV_5",            "WWTPSpecificVolume(X_TSS)",          kParam,  1218},
    {"ASU_6",           "WWTPSpecificVolume(H2O)",            kParam,  1219},
    {"ASU_6",           "Kla",                                kParam,  1756},
    {"Well_3",          "WWTPSpecificVolume(H2O)",            kParam,  1757},
    {"CV_6",            "WWTPSpecificVolume(X_TSS)",          kParam,  1792},
    {"FC_3",            "WWTPSpecificVolume(H2O)",            kParam,  1793},
    {"Control_2",       "u0",                                 kParam,  1811},
    {"Control_2",       "K_P",                                kParam,  1813},
    {"Loop_2",          "Tau",                                kParam,  1814},
    {"CF_4",            "WWTPSpecificVolume(H2O)",            kParam,  1815},
    {"CV_8",            "WWTPSpecificVolume(X_TSS)",          kParam,  1850},
    {"Well_2",          "WWTPSpecificVolume(H2O)",            kParam,  1851},
    {"CV_10",           "WWTPSpecificVolume(X_TSS)",          kParam,  1886},
    {"Control_3",       "u0",                                 kParam,  1887},
    {"Loop_5",          "Tau",                                kParam,  1890},
    {"Well_4",          "WWTPSpecificVolume(H2O)",            kParam,  1891},
    {"Well_4",          "WWTPSpecificVolume(X_TSS)",          kParam,  1908},

    {"ASU",             "M(H2O)",                             kDer,    0},
    {"ASU",             "M(X_TSS)",                           kDer,    17},
    {"ASU_4",           "M(H2O)",                             kDer,    18},
    {"ASU_6",           "M(X_TSS)",                           kDer,    53},
    {"Loop_2",          "FluxPerComponent(H2O)",              kDer,    54},
    {"Loop_5",          "FluxPerComponent(X_TSS)",            kDer,    89},

    {"Loop_5",          "Outflow(H2O)",                       kAlg,    0},
    {"CV_1",            "Inflow(H2O)",                        kAlg,    18},
    {"CV_1",            "InFluxPerComponent(X_TSS)",          kAlg,    53},
    {"ASU",             "V",                                  kAlg,    54},
    {"ASU",             "C(X_TSS)",                           kAlg,    72},
    {"ASU",             "NO3",                                kAlg,    73},
    {"Control_1",       "NO_MR",                              kAlg,    74},
    {"Control_1",       "XTSS_MR",                            kAlg,    76},
    {"ASU",             "V_ASU",                              kAlg,    77},
    {"Control_1",       "V_MR",                               kAlg,    78},
    {"Control_1",       "TSSmass",                            kAlg,    79},
    {"Control_1",       "ID",                                 kAlg,    80},
    {"Control_1",       "Prev_time",                          kAlg,    81},
    {"Control_1",       "u_valve_fout2",                      kAlg,    82},
    {"CV_1",            "cntrl_Control_1_f_Out2",             kAlg,    83},
    {"CV_1",            "cntrl_Control_1_f_Out3",             kAlg,    85},
    {"Fc_out",          "Inflow(H2O)",                        kAlg,    104},
    {"Fc_out",          "Q_In",                               kAlg,    158},
    {"Control_1",       "u_QMRout",                           kAlg,    159},
    {"ASU",             "cntrl_Control_1_Q_Pump",             kAlg,    160},
    {"ASU_4",           "V",                                  kAlg,    161},
    {"Control_1",       "u_QSLMout",                          kAlg,    180},
    {"ASU_4",           "cntrl_Control_1_Q_Pump",             kAlg,    181},
    {"CF_4",            "Inflow(H2O)",                        kAlg,    182},
    {"CF_4",            "Outflow(X_TSS)",                     kAlg,    217},
    {"Well_2",          "Inflow1(H2O)",                       kAlg,    218},
    {"ASU_4",           "Q_Out",                              kAlg,    345},
    {"CV_8",            "Inflow(H2O)",                        kAlg,    364},
    {"CV_8",            "f_Out2",                             kAlg,    403},
    {"Well_4",          "Inflow1(H2O)",                       kAlg,    422},
    {"ASU_6",           "V",                                  kAlg,    440},
    {"Control_1",       Stock("u_QSTout", "u_QSRout"),        kAlg,    459},
    {"ASU_6",           "cntrl_Control_1_Q_Pump",             kAlg,    460},
    {"Loop_2",          "Outflow(H2O)",                       kAlg,    461},
    {"Well_3",          "Inflow1(H2O)",                       kAlg,    479},
    {"CF_2",            "Inflow(H2O)",                        kAlg,    497},
    {"CF_2",            "Outflow(X_TSS)",                     kAlg,    532},
    {"CV_4",            "Inflow(H2O)",                        kAlg,    533},
    {"Control_1",       "u_ID",                               kAlg,    570},
    {"Control_3",       "ID",                                 kAlg,    571},
    {"ASU_6",           "V_ASU",                              kAlg,    572},
    {"Control_3",       "y_M",                                kAlg,    573},
    {"Control_3",       Stock("u_QSTfresh", "u_QSRfresh"),    kAlg,    575},
    {"CV_4",            "cntrl_Control_3_Q_Out2",             kAlg,    576},
    {"CV_6",            "Inflow(H2O)",                        kAlg,    743},
    {"ASU",             "Inflow(H2O)",                        kAlg,    855},
    {"ASU",             "Outflow(X_TSS)",                     kAlg,    910},
    {"CV_10",           "Inflow(H2O)",                        kAlg,    911},
    {"Control_1",       "u_QWAS",                             kAlg,    948},
    {"Fc_waste",        "Inflow(H2O)",                        kAlg,    970},
    {"Sludge_disposal", "Inflow(H2O)",                        kAlg,    1006},
    {"Sludge_disposal", "Inflow(X_TSS)",                      kAlg,    1023},
    {"Fc_waste",        "Q_In",                               kAlg,    1042},
    {"Control_1",       "u_F_X_OUT",                          kAlg,    1043, 1464},
    {"ASU",             "cntrl_Control_1_F_X_OUT",            kAlg,    1044, kAbsent},
    {"CV_4",            "Outflow1(H2O)",                      kAlg,    1045},
    {"CF_3",            "Inflow(H2O)",                        kAlg,    1063},
    {"CF_3",            "Outflow(X_TSS)",                     kAlg,    1098},
    {"CV_5",            "Inflow(H2O)",                        kAlg,    1099},
    {"Control_2",       "ID",                                 kAlg,    1136},
    {"ASU_6",           "RDS",                                kAlg,    1137},
    {"Control_2",       "y_M",                                kAlg,    1138},
    {"Control_2",       "u_QAc",                              kAlg,    1140},
    {"CV_5",            "cntrl_Control_2_Q_Out2",             kAlg,    1141},
    {"Control_1",       Stock("V_ST", "V_SR"),                kAlg,    1162},
    {"ASU_6",           "PO4",                                kAlg,    1163},
    {"Control_1",       Stock("PO4_ST", "PO4_SR"),            kAlg,    1164},
    {"FC_3",            "Inflow(H2O)",                        kAlg,    1183},
    {"FC_3",            "Q_In",                               kAlg,    1237},
    {"Loop_2",          "Inflow(X_TSS)",                      kAlg,    1273},
    {"Loop_5",          "Inflow(X_TSS)",                      kAlg,    1327},
    {"ASU",             "FluxPerComponent(H2O)",              kAlg,    1328},
    {"ASU",             "Kinetics(P01_Hydrolysis)",           kAlg,    1350},
    {"ASU",             "Kinetics(Aeration)",                 kAlg,    1373},
    {"ASU",             "rateP11",                            kAlg,    1429},
    {"ASU",             "S_O_Sat",                            kAlg,    1431},
    {"ASU",             "ConversionTermPerComponent(X_TSS)",  kAlg,    1449},
    {"ASU",             "DO",                                 kAlg,    1450},
    {"ASU",             "Kla_ASU",                            kAlg,    1464},
    {"Control_1",       "Tvar",                               kAlg,    1465},
    {"CV_1",            "Q_In",                               kAlg,    1466},
    {"ASU_4",           "FluxPerComponent(H2O)",              kAlg,    1467},
    {"ASU_4",           "Kinetics(Aeration)",                 kAlg,    1512},
    {"ASU_4",           "PO4",                                kAlg,    1598},
    {"ASU_4",           "V_ASU",                              kAlg,    1606},
    {"CV_4",            "Q_Out1",                             kAlg,    1607},
    {"CV_5",            "Q_Out1",                             kAlg,    1608},
    {"ASU_6",           "Kinetics(P01_Hydrolysis)",           kAlg,    1631},
    {"ASU_6",           "OnlineTP",                           kAlg,    1739},
    {"ASU_6",           "OUR_ASU",                            kAlg,    1740},
    {"ASU_6",           "Kla_ASU",                            kAlg,    1745},
    {"Well_3",          "Q_In",                               kAlg,    1746},
    {"CV_6",            "Q_Out1",                             kAlg,    1747},
    {"CV_8",            "Q_Out1",                             kAlg,    1748},
    {"Well_2",          "Q_In",                               kAlg,    1749},
    {"CV_10",           "Q_Out1",                             kAlg,    1750},
    {"Well_4",          "Q_In",                               kAlg,    1751},
};
// clang-format on

TEST(LayoutTest, NamedSlots) {
  // Building the tree runs the plant's create. A null root means that failed, and the ASSERT ends
  // the test before anything dereferences the plant.
  BuiltTree tree;
  ASSERT_NE(tree.root, nullptr);
  // Taken once after create; every row is located against these base pointers.
  const Arrays arrays(tree.Plant());
  for (const SlotRow& row : kSlots) {
    // Tags every failure in this iteration with the row's instance and quantity names; rows for
    // the plant itself read ".t" or ".in_4(H2O)".
    SCOPED_TRACE(std::string(row.instance) + "." + row.quantity);
    // Example: ASU.Kla has slot 537 and earlier_slot kByRule, so the earlier revision expects
    // EarlierSlot(kParam, 537) = 538. ASU.F_X_OUT expects kAbsent in the later revision and 20 in
    // the earlier one. Control_1.u_F_X_OUT moves from 1043 to 1464.
    const int slot = !kEarlierRevision             ? row.slot
                     : row.earlier_slot == kByRule ? EarlierSlot(row.array, row.slot)
                                                   : row.earlier_slot;
    // An empty instance string selects the plant's own quantities; any other name must resolve to
    // one of its units.
    auto* model = *row.instance == '\0' ? &tree.Plant() : tree.Unit(row.instance);
    ASSERT_NE(model, nullptr);
    const ZVQEQuantityClass* quantity = Find(model, row.quantity);
    // An absent quantity is checked only for not being found; there is no slot to locate.
    if (slot == kAbsent) {
      EXPECT_EQ(quantity, nullptr);
      continue;
    }
    ASSERT_NE(quantity, nullptr);
    // The quantity must point into the named array at the chosen slot. A link outside all six
    // arrays comes back with index -1 and fails here.
    EXPECT_EQ(arrays.Locate(quantity->value_link), std::make_pair(row.array, slot));
  }
}

// Each instance's parameters in one range, in declaration order; its derived state variables
// likewise, with their initial values and derivatives at the same index.
TEST(LayoutTest, ParameterAndStateRanges) {
  // One instance's contiguous, inclusive block in one array, given in later-revision numbering.
  struct Range {
    const char* instance;
    Array array;
    int first, last;
  };
  // clang-format off
  const Range ranges[] = {
      {"ASU",       kParam, 0,    537},  {"Fc_waste",  kParam, 538,  555},
      {"Fc_out",    kParam, 556,  573},  {"Control_1", kParam, 574,  590},
      {"CV_1",      kParam, 591,  608},  {"ASU_4",     kParam, 609,  1146},
      {"CF_2",      kParam, 1147, 1164}, {"CF_3",      kParam, 1165, 1182},
      {"CV_4",      kParam, 1183, 1200}, {"CV_5",      kParam, 1201, 1218},
      {"ASU_6",     kParam, 1219, 1756}, {"Well_3",    kParam, 1757, 1774},
      {"CV_6",      kParam, 1775, 1792}, {"FC_3",      kParam, 1793, 1810},
      {"Control_2", kParam, 1811, 1813}, {"Loop_2",    kParam, 1814, 1814},
      {"CF_4",      kParam, 1815, 1832}, {"CV_8",      kParam, 1833, 1850},
      {"Well_2",    kParam, 1851, 1868}, {"CV_10",     kParam, 1869, 1886},
      {"Control_3", kParam, 1887, 1889}, {"Loop_5",    kParam, 1890, 1890},
      {"Well_4",    kParam, 1891, 1908},
      {"ASU",       kDer,   0,    17},   {"ASU_4",     kDer,   18,   35},
      {"ASU_6",     kDer,   36,   53},   {"Loop_2",    kDer,   54,   71},
      {"Loop_5",    kDer,   72,   89},
  };
  // clang-format on
  BuiltTree tree;
  ASSERT_NE(tree.root, nullptr);
  ZVQEDAEModelClass& plant = tree.Plant();
  const Arrays arrays(plant);
  for (const Range& range : ranges) {
    SCOPED_TRACE(range.instance);
    ZVQEDAEModelClass* unit = tree.Unit(range.instance);
    ASSERT_NE(unit, nullptr);
    // Each endpoint is translated on its own. ASU's parameters 0 to 537 become 0 to 538 in the
    // earlier revision, which takes in F_X_OUT at 20. Derived-state ranges pass through unchanged.
    const int first = kEarlierRevision ? EarlierSlot(range.array, range.first) : range.first;
    const int last = kEarlierRevision ? EarlierSlot(range.array, range.last) : range.last;
    if (range.array == kParam) {
      // The instance must own exactly as many parameters as its range spans; for example, ASU has
      // 537 - 0 + 1 = 538 in the later revision. The ASSERT ends the whole test on a mismatch, so
      // later ranges go unchecked.
      ASSERT_EQ(unit->no_params, last - first + 1);
      // params[j] must sit at first + j, so declaration order equals slot order within the block.
      for (int j = 0; j < unit->no_params; ++j)
        EXPECT_EQ(arrays.Locate(unit->params[j]->value_link), std::make_pair(kParam, first + j));
    } else {
      // Each derived-state block holds 18 variables here; for example, ASU_4 spans 18 to 35.
      ASSERT_EQ(unit->no_der_state_vars, last - first + 1);
      for (int j = 0; j < unit->no_der_state_vars; ++j) {
        const ZVQEDerStateVarClass& state = *unit->der_state_vars[j];
        EXPECT_EQ(arrays.Locate(state.value_link), std::make_pair(kDer, first + j));
        // initial_values and derivatives run parallel to der_state_var_values: one index serves
        // all three arrays.
        EXPECT_EQ(state.initial_value_link, plant.initial_values + first + j);
        EXPECT_EQ(state.derivative_link, plant.derivatives + first + j);
      }
    }
  }
}

// Walks every quantity of the tree: each is linked into the array of its kind, and every
// slot has exactly one quantity, except the time slot, which the plant and all 24 instances
// share.
TEST(LayoutTest, EverySlotLinkedOnce) {
  BuiltTree tree;
  ASSERT_NE(tree.root, nullptr);
  ZVQEDAEModelClass& plant = tree.Plant();
  const Arrays arrays(plant);
  // One counter per slot of each array, counting how many quantities link to it.
  std::vector<int> links[kArrays];
  for (int a = 0; a < kArrays; ++a) links[a].assign(arrays.counts[a], 0);
  int linked = 0;

  // is_plant tells the plant's own quantities from its units'. Only the plant's inputs and outputs
  // live in the input and output arrays, and only its indices are global slots.
  auto walk = [&](ZVQEDAEModelClass& model, bool is_plant) {
    for (const QuantityRef& ref : AllQuantities(model)) {
      // Inside this void lambda, an ASSERT returns only from the lambda. The rest of that model's
      // quantities are skipped, but the walk over other models continues.
      ASSERT_NE(ref.quantity, nullptr) << FullName(&model) << " " << ref.kind << " " << ref.index;
      const std::string name = FullName(ref.quantity);
      const auto [array, index] = arrays.Locate(ref.quantity->value_link);
      // This guard also keeps the counting below from indexing a counter at -1.
      ASSERT_GE(index, 0) << name << " is not linked into the plant's arrays";
      Array expected = kAlg;  // the units' inputs, outputs and algebraic state variables
      // Maps each type code to the array it must be linked into; any code not listed keeps kAlg.
      switch (ref.type_code) {
        case 2: expected = kParam; break;
        case 3: expected = kIndep; break;
        case 4: expected = is_plant ? kInput : kAlg; break;
        case 5: expected = is_plant ? kOutput : kAlg; break;
        case 7: expected = kDer; break;
      }
      EXPECT_EQ(array, expected) << name;
      if (is_plant) {
        // Only the plant's own quantities carry a ref.index equal to their global slot.
        EXPECT_EQ(index, ref.index) << name;
      }
      ++links[array][index];
      ++linked;
    }
  };
  // The plant is walked first, then each sub-model. The static_cast assumes every entry of
  // sub_models is a ZVQEDAEModelClass.
  walk(plant, true);
  for (int i = 0; i < plant.no_sub_models; ++i)
    walk(*static_cast<ZVQEDAEModelClass*>(plant.sub_models[i]), false);

  // If every slot is linked exactly once except time, this total equals the sum of all array
  // counts plus the 24 extra links to time. It therefore also pins the number of quantities.
  EXPECT_EQ(linked, 145 + 3775);
  // The plant's own time and one per instance: 1 + 24 = 25 links to slot 0.
  EXPECT_EQ(links[kIndep][0], 25);
  // Reset to 1 so the uniform check below can cover the time slot too.
  links[kIndep][0] = 1;
  // A count of 0 marks a slot no quantity links to; 2 or more marks quantities sharing a slot.
  for (int a = 0; a < kArrays; ++a)
    for (int i = 0; i < arrays.counts[a]; ++i)
      EXPECT_EQ(links[a][i], 1) << "array " << a << " slot " << i;
}

// Every slot holds its quantity's default, except the values computed at reset: the specific
// volume of water, the stoichiometry (checked on its own) and the scheduler's first timer.
// Every previous value is the default.
TEST(LayoutTest, DefaultsAfterCreate) {
  BuiltTree tree;
  ASSERT_NE(tree.root, nullptr);
  ZVQEDAEModelClass& plant = tree.Plant();
  // Counts quantities named WWTPSpecificVolume(H2O) across the plant and all its units.
  int water_volumes = 0;
  auto check = [&](ZVQEDAEModelClass& model) {
    // For the plant this is its own name, which matches none of the unit names tested below.
    const std::string unit = Text(model.name);
    // Only these three units have their stoichiometry values exempted from the default check.
    const bool sludge_unit = unit == "ASU" || unit == "ASU_4" || unit == "ASU_6";
    for (const QuantityRef& ref : AllQuantities(model)) {
      const ZVQEQuantityClass& q = *ref.quantity;
      const std::string name = Text(q.name);
      SCOPED_TRACE(unit + "." + name);
      // Holds for every quantity, including those whose current value is computed at reset.
      EXPECT_EQ(q.previous_value, q.default_value);
      const double value = *q.value_link;
      // Matched by name alone in any unit, so every such quantity must hold exactly 1e-06,
      // whatever its default.
      if (name == "WWTPSpecificVolume(H2O)") {
        EXPECT_EQ(value, 1e-06);
        ++water_volumes;
      } else if (unit == "Control_1" && name == "Tvar") {
        // Compared exactly, so the stored double must equal this literal bit for bit, not just
        // approximately.
        EXPECT_EQ(value, 0.006944444);  // t_SLMfill
      } else if (!(sludge_unit && name.rfind("Stoichiometry(", 0) == 0)) {
        EXPECT_EQ(value, q.default_value);
      }
      // Type code 7 is the one EverySlotLinkedOnce maps to the derived-state array. Its initial
      // value must equal the default, and its derivative must start at zero.
      if (ref.type_code == 7) {
        // The downcast relies on every quantity with type code 7 being a ZVQEDerStateVarClass.
        const auto& state = static_cast<const ZVQEDerStateVarClass&>(q);
        EXPECT_EQ(*state.initial_value_link, q.default_value);
        EXPECT_EQ(*state.derivative_link, 0.0);
      }
    }
  };
  // Same order as the link walk: the plant first, then each sub-model.
  check(plant);
  for (int i = 0; i < plant.no_sub_models; ++i)
    check(*static_cast<ZVQEDAEModelClass*>(plant.sub_models[i]));
  // Pins how many quantities carry this name, so a renamed or missing one fails here even though
  // every value check passes.
  EXPECT_EQ(water_volumes, 18);
}

}  // namespace
}  // namespace verdane::testing

/*
 * Walks a plug-in's model tree depth first, visiting each model before its sub-models.
 * ForEachQuantity builds on ForEachModel and visits each model's lists by kind, which the type
 * code decides. The two printers and QuantitiesByName are built on these walks. Slot climbs from a
 * quantity's parent to find which ancestor's value array its value_link points into. Number and
 * FullName make the printed fields.
 */
#include "host/Tree.h"

#include <charconv>

namespace verdane::host {
namespace {

// The casts below rely on this code: both algebraic and DAE models are read as ZVQEAlgModelClass,
// and only DAE models as ZVQEDAEModelClass.
bool HasAlgebraicPart(const ZVQEModelClass& model) {
  return model.type == zvqe::kAlgModelType || model.type == zvqe::kDAEModelType;
}

// The value array of some model above the quantity that holds its slot, as "array[index]".
std::string Slot(const ZVQEQuantityClass& quantity) {
  const double* link = quantity.value_link;
  if (link == nullptr) return "-";
  // Every ancestor is read as a model, and the nearest array that contains the link wins.
  for (const ZVQEObjectClass* up = quantity.parent; up != nullptr; up = up->parent) {
    const auto& model = static_cast<const ZVQEModelClass&>(*up);
    struct Array {
      const char* name;
      const double* values;
      int count;
    };
    // Six slots are enough for the four arrays every model has plus the algebraic and derivative
    // arrays. arrays_in_model counts how many are filled.
    Array arrays[6] = {{"param_values", model.param_values, model.no_param_values},
                       {"indep_var_values", model.indep_var_values, model.no_indep_var_values},
                       {"input_var_values", model.input_var_values, model.no_input_var_values},
                       {"output_var_values", model.output_var_values, model.no_output_var_values}};
    int arrays_in_model = 4;
    if (HasAlgebraicPart(model)) {
      const auto& alg = static_cast<const ZVQEAlgModelClass&>(model);
      arrays[arrays_in_model++] = {"alg_state_var_values", alg.alg_state_var_values,
                                   alg.no_alg_state_var_values};
    }
    if (model.type == zvqe::kDAEModelType) {
      const auto& dae = static_cast<const ZVQEDAEModelClass&>(model);
      arrays[arrays_in_model++] = {"der_state_var_values", dae.der_state_var_values,
                                   dae.no_der_state_var_values};
    }
    for (int i = 0; i < arrays_in_model; ++i) {
      const Array& array = arrays[i];
      // The range is half open. A link equal to param_values + 2 with a count above 2 gives
      // "param_values[2]".
      if (array.values != nullptr && link >= array.values && link < array.values + array.count)
        return std::string(array.name) + "[" + std::to_string(link - array.values) + "]";
    }
  }
  // "-" means no link, and "?" means a link into no ancestor's arrays.
  return "?";
}

// Null lists and null entries are skipped, but the index passed on is the position in the list,
// nulls included.
template <class Q>
void VisitList(const QuantityVisitor& visit, const char* kind, Q** list, int count) {
  for (int i = 0; list != nullptr && i < count; ++i)
    if (list[i] != nullptr) visit(*list[i], kind, i);
}

}  // namespace

std::string Number(double value) {
  char buffer[32];
  // 32 characters hold the longest shortest form of any double.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string FullName(const ZVQEObjectClass* object) {
  if (object == nullptr) return "";
  const std::string own = Text(object->name);
  // Recursion builds the name from the root down, so a root "plant", a child "pipe" and a quantity
  // "p" give "plant.pipe.p". A null name adds an empty part.
  return object->parent == nullptr ? own : FullName(object->parent) + "." + own;
}

void ForEachModel(ZVQEModelClass* root, const std::function<void(ZVQEModelClass&)>& visit) {
  if (root == nullptr) return;
  visit(*root);
  // A null entry is skipped by the null check at the start of the call.
  for (int i = 0; root->sub_models != nullptr && i < root->no_sub_models; ++i)
    ForEachModel(root->sub_models[i], visit);
}

void PrintModels(ZVQEModelClass* root, std::FILE* out) {
  std::fprintf(
      out,
      "full name\tclass\tdescription\ttype\tparam\tindep\tinput\toutput\tder\talg\tsub-models\n");
  ForEachModel(root, [out](ZVQEModelClass& model) {
    int der = 0;
    int alg = 0;
    // Both stay 0 for model types without these parts, so the columns always hold a number.
    if (HasAlgebraicPart(model)) alg = static_cast<ZVQEAlgModelClass&>(model).no_alg_state_vars;
    if (model.type == zvqe::kDAEModelType)
      der = static_cast<ZVQEDAEModelClass&>(model).no_der_state_vars;
    std::fprintf(out, "%s\t%s\t%s\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\n", FullName(&model).c_str(),
                 Text(model.class_name), Text(model.description), model.type, model.no_params,
                 model.no_indep_vars, model.no_input_vars, model.no_output_vars, der, alg,
                 model.no_sub_models);
  });
}

void ForEachQuantity(ZVQEModelClass* root, const QuantityVisitor& visit) {
  ForEachModel(root, [&visit](ZVQEModelClass& model) {
    VisitList(visit, "param", model.params, model.no_params);
    VisitList(visit, "indep", model.indep_vars, model.no_indep_vars);
    VisitList(visit, "input", model.input_vars, model.no_input_vars);
    VisitList(visit, "output", model.output_vars, model.no_output_vars);
    if (HasAlgebraicPart(model)) {
      auto& alg = static_cast<ZVQEAlgModelClass&>(model);
      VisitList(visit, "alg", alg.alg_state_vars, alg.no_alg_state_vars);
    }
    if (model.type == zvqe::kDAEModelType) {
      auto& dae = static_cast<ZVQEDAEModelClass&>(model);
      VisitList(visit, "der", dae.der_state_vars, dae.no_der_state_vars);
    }
  });
}

std::map<std::string, ZVQEQuantityClass*> QuantitiesByName(ZVQEModelClass* root) {
  std::map<std::string, ZVQEQuantityClass*> quantities;
  // std::map's emplace keeps the first quantity with a given full name and drops any later one.
  ForEachQuantity(
      root, [&](ZVQEQuantityClass& q, const char*, int) { quantities.emplace(FullName(&q), &q); });
  return quantities;
}

void PrintQuantities(ZVQEModelClass* root, std::FILE* out) {
  std::fprintf(out,
               "full name\tkind\tindex\tunit\tdisplay unit\tdefault\tlower\tupper\tgroup\thidden\t"
               "description\tslot\tvalue\n");
  // The slot and value columns print "-" when the quantity has no value link.
  ForEachQuantity(root, [out](const ZVQEQuantityClass& q, const char* kind, int index) {
    std::fprintf(out, "%s\t%s\t%d\t%s\t%s\t%s\t%s\t%s\t%s\t%d\t%s\t%s\t%s\n", FullName(&q).c_str(),
                 kind, index, Text(q.unit), Text(q.display_unit), Number(q.default_value).c_str(),
                 Number(q.lower_bound).c_str(), Number(q.upper_bound).c_str(), Text(q.group),
                 q.hidden ? 1 : 0, Text(q.description), Slot(q).c_str(),
                 q.value_link != nullptr ? Number(*q.value_link).c_str() : "-");
  });
}

}  // namespace verdane::host

// The model: a runtime object that owns its quantities, sub-models, solve sets and
// value arrays, all as counted heap arrays reached through one pointer each.
#pragma once

#include "zvqe/ZVQEObject.h"
#include "zvqe/ZVQEQuantity.h"

class ZVQESolveSetClass;

class ZVQEModelClass : public ZVQEObjectClass {
 public:
  ZVQEModelClass();
  ~ZVQEModelClass();
  void Delete(unsigned flags) override;

  // Slot 1. No code of the library calls it; every concrete model gives it an empty body.
  virtual void ModelHook() = 0;

  void set_class_name(const char* text);

  // Count setters: delete what the list holds, then make n empty slots.
  void set_no_params(int n);
  void set_no_indep_vars(int n);
  void set_no_input_vars(int n);
  void set_no_output_vars(int n);
  void set_no_sub_models(int n);

  // Object setters: the model becomes the object's owner and parent.
  void set_param(int index, ZVQEParamClass* param);
  void set_indep_var(int index, ZVQEIndepVarClass* indep_var);
  void set_input_var(int index, ZVQEInputVarClass* input_var);
  void set_output_var(int index, ZVQEOutputVarClass* output_var);
  void set_sub_model(int index, ZVQEModelClass* sub_model);

  // Getters: the held object, null for an empty slot; a missing array or a bad index is
  // reported and gives null.
  ZVQEParamClass* GetParam(int index);
  ZVQEIndepVarClass* GetIndepVar(int index);
  ZVQEInputVarClass* GetInputVar(int index);
  ZVQEOutputVarClass* GetOutputVar(int index);
  ZVQEModelClass* GetSubModel(int index);
  ZVQESolveSetClass* GetSolveSet(int index);

  // Value arrays: n doubles of +0.0. Resizing invalidates every link into the old array.
  void set_no_param_values(int n);
  void set_no_indep_var_values(int n);
  void set_no_input_var_values(int n);
  void set_no_output_var_values(int n);
  int get_no_param_values() const { return no_param_values; }
  int get_no_indep_var_values() const { return no_indep_var_values; }
  int get_no_input_var_values() const { return no_input_var_values; }
  int get_no_output_var_values() const { return no_output_var_values; }

  // Resets the model's parameters, independent, input and output variables, then each
  // sub-model by its type code, then the solve sets.
  void Reset();
  // Links the model's own parameters, independent, input and output variables to the
  // slots of the same index in its own value arrays.
  void LinkValues();

  char* class_name = nullptr;
  int no_params = 0;
  int no_indep_vars = 0;
  int no_input_vars = 0;
  int no_output_vars = 0;
  int no_sub_models = 0;
  int no_solve_sets = 0;
  ZVQEParamClass** params = nullptr;
  ZVQEIndepVarClass** indep_vars = nullptr;
  ZVQEInputVarClass** input_vars = nullptr;
  ZVQEOutputVarClass** output_vars = nullptr;
  ZVQEModelClass** sub_models = nullptr;
  ZVQESolveSetClass** solve_sets = nullptr;  // filled only by a host
  int no_param_values = 0;
  int no_indep_var_values = 0;
  int no_input_var_values = 0;
  int no_output_var_values = 0;
  double* param_values = nullptr;
  double* indep_var_values = nullptr;
  double* input_var_values = nullptr;
  double* output_var_values = nullptr;
};

// Element of a model's solve sets. The library never creates one; a host may, and the
// model then deletes it with the tree.
class ZVQESolveSetClass : public ZVQEObjectClass {
 public:
  ~ZVQESolveSetClass();
  void Delete(unsigned flags) override;
  // Slot 1, for the host.
  virtual void SolveSetHook() = 0;

  void Reset() {}

  unsigned char reserved[28];
  void* first_buffer = nullptr;  // owned heap blocks
  void* second_buffer = nullptr;
  void* third_buffer = nullptr;
  unsigned char reserved_tail[4];

 protected:
  ZVQESolveSetClass() = default;
};

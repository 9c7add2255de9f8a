// The flow units' equations: converters, splitters, combiners and loop breakers. Each unit
// kind is a record of its instance's quantities in the plant's arrays, resolved by name when
// the program is compiled, together with the kind's equations. Flux vectors hold g/d (an
// outflow is negative); concentration vectors hold the flow rate in m3/d in their H2O entry
// and concentrations in g/m3 in the others.
//
// A loop over a vector reads the scalars it needs into locals first: as far as the compiler
// can tell, a store into one slot of the plant's array could change any other.
#pragma once

#include <string_view>

#include "Layout.h"
#include "Values.h"
#include "models/Components.h"

namespace verdane::plant {

// Flux to concentration.
template <Instance u>
struct FtoC {
  const Values& x;
  const double* WWTPSpecificVolume = x.params + ParamSlot(u, "WWTPSpecificVolume");
  const double* Inflow = x.alg + AlgSlot(u, "Inflow");
  double* InFluxPerComponent = x.alg + AlgSlot(u, "InFluxPerComponent");
  double& Q_In = x.alg[AlgSlot(u, "Q_In")];
  double* Outflow = x.alg + AlgSlot(u, "Outflow");

  void Evaluate() const {
    for (int c = 0; c < kComponents; ++c) InFluxPerComponent[c] = Inflow[c];
    const double flow = Q_In = InFluxPerComponent[H2O] * WWTPSpecificVolume[H2O];
    Outflow[H2O] = Inflow[H2O] * WWTPSpecificVolume[H2O];
    for (int c = S_I; c < kComponents; ++c) Outflow[c] = Ratio(Inflow[c], flow);
  }
};

// Concentration to flux; the division by the specific volume has no guard.
template <Instance u>
struct CtoF {
  const Values& x;
  const double* WWTPSpecificVolume = x.params + ParamSlot(u, "WWTPSpecificVolume");
  const double* Inflow = x.alg + AlgSlot(u, "Inflow");
  double* Outflow = x.alg + AlgSlot(u, "Outflow");

  void Evaluate() const {
    Outflow[H2O] = -Inflow[H2O] / WWTPSpecificVolume[H2O];
    for (int c = S_I; c < kComponents; ++c) Outflow[c] = -Inflow[c] * Inflow[H2O];
  }
};

// Divides the inflow into three by two controlled fractions, applied to every component
// alike and not limited.
template <Instance u>
struct RelThreeSplitter {
  const Values& x;
  const double* WWTPSpecificVolume = x.params + ParamSlot(u, "WWTPSpecificVolume");
  const double* Inflow = x.alg + AlgSlot(u, "Inflow");
  const double& f_Out2 = x.alg[AlgSlot(u, "cntrl_Control_1_f_Out2")];
  const double& f_Out3 = x.alg[AlgSlot(u, "cntrl_Control_1_f_Out3")];
  double* InFluxPerComponent = x.alg + AlgSlot(u, "InFluxPerComponent");
  double* Outflow1 = x.alg + AlgSlot(u, "Outflow1");
  double* Outflow2 = x.alg + AlgSlot(u, "Outflow2");
  double* Outflow3 = x.alg + AlgSlot(u, "Outflow3");
  double& Q_In = x.alg[AlgSlot(u, "Q_In")];

  void Evaluate() const {
    const double f2 = f_Out2;
    const double f3 = f_Out3;
    for (int c = 0; c < kComponents; ++c) {
      InFluxPerComponent[c] = Inflow[c];
      Outflow1[c] = -InFluxPerComponent[c] * (1 - (f2 + f3));
      Outflow2[c] = -InFluxPerComponent[c] * f2;
      Outflow3[c] = -InFluxPerComponent[c] * f3;
    }
    Q_In = WWTPSpecificVolume[H2O] * InFluxPerComponent[H2O];
  }
};

// The input through which a controller drives an absolute splitter's second outflow rate.
consteval const char* DrivenFlow(Instance u) {
  for (decl::Rows rows : kInstanceTable[u].declarations)
    for (const decl::Row& row : rows)
      if (row.kind == decl::Kind::kInput && std::string_view(row.name).starts_with("cntrl_"))
        return row.name;
  throw "the splitter has no driven input";
}

// Sends the commanded flow rate to the second outlet as far as the inflow allows, and the
// rest to the first; every component is divided in the same share.
template <Instance u>
struct AbsTwoSplitter {
  const Values& x;
  const double* WWTPSpecificVolume = x.params + ParamSlot(u, "WWTPSpecificVolume");
  const double* Inflow = x.alg + AlgSlot(u, "Inflow");
  const double& Q_Out2 = x.alg[AlgSlot(u, DrivenFlow(u))];
  double* InFluxPerComponent = x.alg + AlgSlot(u, "InFluxPerComponent");
  double& Q_In = x.alg[AlgSlot(u, "Q_In")];
  double& Q_Out2_Help = x.alg[AlgSlot(u, "Q_Out2_Help")];
  double& f_Out2 = x.alg[AlgSlot(u, "f_Out2")];
  double* Outflow1 = x.alg + AlgSlot(u, "Outflow1");
  double* Outflow2 = x.alg + AlgSlot(u, "Outflow2");
  double& Q_Out1 = x.alg[AlgSlot(u, "Q_Out1")];

  void Evaluate() const {
    for (int c = 0; c < kComponents; ++c) InFluxPerComponent[c] = Inflow[c];
    Q_In = WWTPSpecificVolume[H2O] * InFluxPerComponent[H2O];
    Q_Out2_Help = Q_Out2 > Q_In ? Q_In : Q_Out2;
    const double share = f_Out2 = Ratio(Q_Out2_Help, Q_In);
    for (int c = 0; c < kComponents; ++c) {
      Outflow1[c] = -InFluxPerComponent[c] * (1 - share);
      Outflow2[c] = -InFluxPerComponent[c] * share;
    }
    Q_Out1 = Q_Out2 > Q_In ? 0 : Q_In - Q_Out2_Help;
  }
};

// What a combiner passes on: the negated sum of its inflows, and the flow rate.
template <Instance u>
struct CombinerOutlet {
  const Values& x;
  const double* WWTPSpecificVolume = x.params + ParamSlot(u, "WWTPSpecificVolume");
  double* InFluxPerComponent = x.alg + AlgSlot(u, "InFluxPerComponent");
  double* Outflow = x.alg + AlgSlot(u, "Outflow");
  double& Q_In = x.alg[AlgSlot(u, "Q_In")];

  void PassOn() const {
    for (int c = 0; c < kComponents; ++c) Outflow[c] = -InFluxPerComponent[c];
    Q_In = WWTPSpecificVolume[H2O] * InFluxPerComponent[H2O];
  }
};

template <Instance u>
struct TwoCombiner : CombinerOutlet<u> {
  const double* Inflow1 = this->x.alg + AlgSlot(u, "Inflow1");
  const double* Inflow2 = this->x.alg + AlgSlot(u, "Inflow2");

  void Evaluate() const {
    for (int c = 0; c < kComponents; ++c) this->InFluxPerComponent[c] = Inflow1[c] + Inflow2[c];
    this->PassOn();
  }
};

template <Instance u>
struct ThreeCombiner : CombinerOutlet<u> {
  const double* Inflow1 = this->x.alg + AlgSlot(u, "Inflow1");
  const double* Inflow2 = this->x.alg + AlgSlot(u, "Inflow2");
  const double* Inflow3 = this->x.alg + AlgSlot(u, "Inflow3");

  void Evaluate() const {
    for (int c = 0; c < kComponents; ++c)
      this->InFluxPerComponent[c] = (Inflow1[c] + Inflow2[c]) + Inflow3[c];
    this->PassOn();
  }
};

// Passes a flux on through its states, which follow the inflow as a first-order lag with
// time constant Tau (unguarded). Its outflow depends on the states alone, which is how it
// breaks the plant's material cycles.
template <Instance u>
struct DifferentialLoopBreaker {
  const Values& x;
  const double& Tau = x.params[ParamSlot(u, "Tau")];
  const double* FluxPerComponent = x.states + StateBase(u);
  const double* Inflow = x.alg + AlgSlot(u, "Inflow");
  double* Outflow = x.alg + AlgSlot(u, "Outflow");
  double* dFluxPerComponent = x.derivatives + StateBase(u);

  void Evaluate() const {
    for (int c = 0; c < kComponents; ++c) Outflow[c] = -FluxPerComponent[c];
  }
  void Derivatives() const {
    const double lag = -(1 / Tau);
    for (int c = 0; c < kComponents; ++c)
      dFluxPerComponent[c] = lag * (FluxPerComponent[c] - Inflow[c]);
  }
};

}  // namespace verdane::plant

#include "host/VectorKernels.h"

#include <cmath>

namespace verdane::host {
namespace {

sunindextype Length(N_Vector v) { return NV_LENGTH_S(v); }
double* Data(N_Vector v) { return NV_DATA_S(v); }

// z = a x + b y
void LinearSum(double a, N_Vector x, double b, N_Vector y, N_Vector z) {
  const double* xd = Data(x);
  const double* yd = Data(y);
  double* zd = Data(z);
  for (sunindextype i = 0, n = Length(z); i < n; ++i) zd[i] = a * xd[i] + b * yd[i];
}

// z = c x
void Scale(double c, N_Vector x, N_Vector z) {
  const double* xd = Data(x);
  double* zd = Data(z);
  for (sunindextype i = 0, n = Length(z); i < n; ++i) zd[i] = c * xd[i];
}

void Const(double c, N_Vector z) {
  double* zd = Data(z);
  for (sunindextype i = 0, n = Length(z); i < n; ++i) zd[i] = c;
}

void Abs(N_Vector x, N_Vector z) {
  const double* xd = Data(x);
  double* zd = Data(z);
  for (sunindextype i = 0, n = Length(z); i < n; ++i) zd[i] = std::fabs(xd[i]);
}

void Inv(N_Vector x, N_Vector z) {
  const double* xd = Data(x);
  double* zd = Data(z);
  for (sunindextype i = 0, n = Length(z); i < n; ++i) zd[i] = 1.0 / xd[i];
}

// The weighted root mean square, summed in order.
double WrmsNorm(N_Vector x, N_Vector w) {
  const double* xd = Data(x);
  const double* wd = Data(w);
  const sunindextype n = Length(x);
  double sum = 0;
  for (sunindextype i = 0; i < n; ++i) {
    const double product = xd[i] * wd[i];
    sum += product * product;
  }
  return std::sqrt(sum / static_cast<double>(n));
}

// z = x y, elementwise
void Prod(N_Vector x, N_Vector y, N_Vector z) {
  const double* xd = Data(x);
  const double* yd = Data(y);
  double* zd = Data(z);
  for (sunindextype i = 0, n = Length(z); i < n; ++i) zd[i] = xd[i] * yd[i];
}

// Marks in m where x breaks its constraint in c (+-1: x * c >= 0, +-2: x * c > 0, 0: none);
// whether it breaks none. Run after every step of a solver with constraints.
sunbooleantype ConstrMask(N_Vector c, N_Vector x, N_Vector m) {
  const double* cd = Data(c);
  const double* xd = Data(x);
  double* md = Data(m);
  bool kept = true;
  for (sunindextype i = 0, n = Length(x); i < n; ++i) {
    const double signed_value = xd[i] * cd[i];
    const double strength = std::fabs(cd[i]);
    const bool broken =
        (strength > 1.5 && signed_value <= 0) || (strength > 0.5 && signed_value < 0);
    md[i] = broken ? 1 : 0;
    kept = kept && !broken;
  }
  return kept ? SUNTRUE : SUNFALSE;
}

}  // namespace

void UseVectorKernels(N_Vector vector) {
  N_Vector_Ops ops = vector->ops;
  ops->nvlinearsum = &LinearSum;
  ops->nvscale = &Scale;
  ops->nvconst = &Const;
  ops->nvabs = &Abs;
  ops->nvinv = &Inv;
  ops->nvwrmsnorm = &WrmsNorm;
  ops->nvprod = &Prod;
  ops->nvconstrmask = &ConstrMask;
}

}  // namespace verdane::host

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

}  // namespace

void UseVectorKernels(N_Vector vector) {
  N_Vector_Ops ops = vector->ops;
  ops->nvlinearsum = &LinearSum;
  ops->nvscale = &Scale;
  ops->nvconst = &Const;
  ops->nvabs = &Abs;
  ops->nvinv = &Inv;
  ops->nvwrmsnorm = &WrmsNorm;
}

}  // namespace verdane::host

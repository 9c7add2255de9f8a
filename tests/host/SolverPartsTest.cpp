// The pieces the stand-in host's integrator is built from: the coloured sparse Jacobian, the
// sparse linear solver and the vector kernels.
#include <cvode/cvode.h>
#include <gtest/gtest.h>
#include <nvector/nvector_serial.h>
#include <sundials/sundials_context.h>
#include <sunmatrix/sunmatrix_sparse.h>
#include <sunnonlinsol/sunnonlinsol_fixedpoint.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/LinearSolver.h"
#include "host/SolverHandles.h"
#include "host/SparseJacobian.h"
#include "host/VectorKernels.h"

namespace verdane::host {
namespace {

// f(y)_i = y_i^2 + y_{i-1} y_{i+1} (the neighbours that exist) + y_0 for i > 0: tridiagonal,
// plus a full first column.
constexpr int kSize = 7;
void Tridiagonal(const double* y, double* f) {
  for (int i = 0; i < kSize; ++i) {
    f[i] = y[i] * y[i] + (i > 0 && i + 1 < kSize ? y[i - 1] * y[i + 1] : 0) + (i > 0 ? y[0] : 0);
  }
}
double Derivative(const double* y, int i, int j) {
  double d = 0;
  if (j == i) d += 2 * y[i];
  if (i > 0 && i + 1 < kSize && j == i - 1) d += y[i + 1];
  if (i > 0 && i + 1 < kSize && j == i + 1) d += y[i - 1];
  if (i > 0 && j == 0) d += 1;
  return d;
}

TEST(SparseJacobianTest, ColumnsOfOneColourShareNoRowAndTheQuotientsMatchTheDerivatives) {
  std::vector<bool> depends(kSize * kSize);
  for (int i = 0; i < kSize; ++i)
    for (int j = 0; j < kSize; ++j) depends[j * kSize + i] = std::abs(i - j) == 1 || j == 0;
  for (int i = 0; i < kSize; ++i) depends[i * kSize + i] = false;  // the diagonal comes anyway
  SparseJacobian jacobian(kSize, depends);

  const auto& starts = jacobian.ColumnStarts();
  const auto& rows = jacobian.Rows();
  ASSERT_EQ(starts.size(), kSize + 1u);
  EXPECT_EQ(jacobian.NonZeros(), 3 * kSize - 2 + kSize - 2);
  for (int j = 0; j < kSize; ++j) EXPECT_EQ(rows[jacobian.Diagonal()[j]], j);
  // The full first column takes a colour of its own; the tridiagonal rest needs three.
  EXPECT_EQ(jacobian.Colours(), 4);

  const double y[kSize] = {1.5, -2, 3, 0.5, 4, -1, 2};
  double f[kSize];
  Tridiagonal(y, f);
  std::vector<double> increments(kSize, 1e-7);
  std::vector<double> values(jacobian.NonZeros());
  int evaluations = 0;
  const int flag = jacobian.Evaluate(
      y, f, increments.data(),
      [&](const double* at, double* out) {
        ++evaluations;
        Tridiagonal(at, out);
        return 0;
      },
      values.data());
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(evaluations, jacobian.Colours());
  for (int j = 0; j < kSize; ++j)
    for (auto k = starts[j]; k < starts[j + 1]; ++k)
      EXPECT_NEAR(values[k], Derivative(y, static_cast<int>(rows[k]), j), 1e-5)
          << "row " << rows[k] << ", column " << j;
}

TEST(SparseJacobianTest, AFailedEvaluationStopsAndIsReturned) {
  SparseJacobian jacobian(2, std::vector<bool>(4, true));
  const double y[2] = {1, 2}, f[2] = {0, 0}, increments[2] = {1e-6, 1e-6};
  double values[4];
  int evaluations = 0;
  EXPECT_EQ(jacobian.Evaluate(
                y, f, increments, [&](const double*, double*) { return ++evaluations, 7; }, values),
            7);
  EXPECT_EQ(evaluations, 1);
}

struct Context {
  Context() { SUNContext_Create(nullptr, &context); }
  ~Context() { SUNContext_Free(&context); }
  SUNContext context = nullptr;
};

// A refactorisation reuses the pivots of the last full factorisation. The swap [[0 1] [1 0]]
// is factorised with the rows exchanged; the identity on the same pattern then has zeros
// where those pivots were, and is factorised afresh instead of failing.
TEST(LinearSolverTest, AMatrixThatTheOldPivotsDoNotFitIsFactorisedAfresh) {
  Context sundials;
  N_Vector x = N_VNew_Serial(2, sundials.context);
  N_Vector b = N_VClone(x);
  SUNMatrix matrix = SUNSparseMatrix(2, 2, 4, CSC_MAT, sundials.context);
  sunindextype* starts = SUNSparseMatrix_IndexPointers(matrix);
  sunindextype* rows = SUNSparseMatrix_IndexValues(matrix);
  double* values = SUNSparseMatrix_Data(matrix);
  const sunindextype pattern_starts[] = {0, 2, 4}, pattern_rows[] = {0, 1, 0, 1};
  std::copy(pattern_starts, pattern_starts + 3, starts);
  std::copy(pattern_rows, pattern_rows + 4, rows);
  SUNLinearSolver solver = SparseLinearSolver(x, matrix, sundials.context);
  ASSERT_NE(solver, nullptr);
  ASSERT_EQ(SUNLinSolInitialize(solver), SUNLS_SUCCESS);

  const double swap[] = {0, 1, 1, 0}, identity[] = {1, 0, 0, 1};
  for (const double* entries : {swap, identity, swap}) {
    std::copy(entries, entries + 4, values);
    ASSERT_EQ(SUNLinSolSetup(solver, matrix), SUNLS_SUCCESS);
    NV_Ith_S(b, 0) = 3;
    NV_Ith_S(b, 1) = 5;
    ASSERT_EQ(SUNLinSolSolve(solver, matrix, x, b, 0), SUNLS_SUCCESS);
    EXPECT_EQ(NV_Ith_S(x, 0), entries == swap ? 5 : 3);
    EXPECT_EQ(NV_Ith_S(x, 1), entries == swap ? 3 : 5);
  }
  SUNLinSolFree(solver);
  SUNMatDestroy(matrix);
  N_VDestroy(b);
  N_VDestroy(x);
}

// Three operands, with SUNDIALS' own serial operations or with the kernels.
class Operands {
 public:
  static constexpr int kLength = 37;
  Operands(SUNContext context, bool kernels) {
    for (int v = 0; v < 3; ++v) {
      vectors[v] = N_VNew_Serial(kLength, context);
      if (kernels) UseVectorKernels(vectors[v]);
      for (int i = 0; i < kLength; ++i)
        NV_Ith_S(vectors[v], i) = std::sin(1.7 * i + v) * std::pow(10.0, (7 * i + v) % 9 - 4);
    }
  }
  ~Operands() {
    for (N_Vector v : vectors) N_VDestroy(v);
  }
  N_Vector vectors[3];
};

// The kernels give the library's results to the bit, with the result in a third vector or in
// an operand.
TEST(VectorKernelsTest, GiveTheLibrarysResultsToTheBit) {
  Context sundials;
  using Operation = std::function<void(N_Vector*)>;
  std::vector<std::pair<std::string, Operation>> operations;
  for (const double a : {1.0, -1.0, 0.3}) {
    for (const double b : {1.0, -1.0, 2.5}) {
      operations.push_back(
          {"linear sum", [=](N_Vector* v) { N_VLinearSum(a, v[0], b, v[1], v[2]); }});
      operations.push_back(
          {"linear sum in place", [=](N_Vector* v) { N_VLinearSum(a, v[0], b, v[1], v[1]); }});
    }
    operations.push_back({"scale", [=](N_Vector* v) { N_VScale(a, v[0], v[2]); }});
    operations.push_back({"scale in place", [=](N_Vector* v) { N_VScale(a, v[0], v[0]); }});
    operations.push_back({"const", [=](N_Vector* v) { N_VConst(a, v[2]); }});
  }
  operations.push_back({"abs", [](N_Vector* v) { N_VAbs(v[0], v[2]); }});
  operations.push_back({"inv", [](N_Vector* v) { N_VInv(v[0], v[2]); }});
  operations.push_back(
      {"wrms norm", [](N_Vector* v) { NV_Ith_S(v[2], 0) = N_VWrmsNorm(v[0], v[1]); }});
  operations.push_back({"prod", [](N_Vector* v) { N_VProd(v[0], v[1], v[2]); }});
  operations.push_back({"prod in place", [](N_Vector* v) { N_VProd(v[0], v[1], v[0]); }});
  // Constraints of every kind (x <= 0, x < 0, none, x >= 0, x > 0), some x on the edge; and
  // constraints that x keeps. Whether they are kept goes to c[0].
  for (const bool kept : {false, true})
    operations.push_back({kept ? "constraints kept" : "constraints broken", [=](N_Vector* v) {
                            for (int i = 0; i < Operands::kLength; ++i) {
                              NV_Ith_S(v[1], i) = kept ? i % 2 : i % 5 - 2;
                              if (kept) NV_Ith_S(v[0], i) = std::fabs(NV_Ith_S(v[0], i));
                              if (i % 7 == 0) NV_Ith_S(v[0], i) = 0;
                            }
                            const sunbooleantype result = N_VConstrMask(v[1], v[0], v[2]);
                            NV_Ith_S(v[1], 0) = result == SUNTRUE ? 1 : 0;
                          }});
  for (const auto& [name, operation] : operations) {
    SCOPED_TRACE(name);
    Operands library(sundials.context, false), kernels(sundials.context, true);
    operation(library.vectors);
    operation(kernels.vectors);
    for (int v = 0; v < 3; ++v)
      for (int i = 0; i < Operands::kLength; ++i)
        ASSERT_EQ(NV_Ith_S(library.vectors[v], i), NV_Ith_S(kernels.vectors[v], i))
            << "vector " << v << ", element " << i;
  }
}

// A failed run's message names the solver's flag; the library's table lacks some of them.
TEST(SolverFlagTest, EveryFlagHasAName) {
  const std::pair<int, const char*> cases[] = {
      {CV_CONV_FAILURE, "CV_CONV_FAILURE"},
      {CV_CONSTR_FAIL, "CV_CONSTR_FAIL"},
      {-999, "CVODE flag -999"},
  };
  for (const auto& [flag, name] : cases) EXPECT_EQ(solver::FlagName(flag), name) << flag;
}

// The solver's warnings are the host's messages: "t + h = t" on a step far too small for t.
TEST(SolverWarningTest, AWarningIsOneLineOfTheHostsMessages) {
  const solver::Context context = solver::MakeContext();
  const solver::Vector y = solver::MakeSerialVector(1, context.get());
  NV_Ith_S(y.get(), 0) = 0;
  const solver::Cvode cvode = solver::MakeBdfCvode(context.get());
  const auto constant = [](sunrealtype, N_Vector, N_Vector dy, void*) {
    NV_Ith_S(dy, 0) = 1;
    return 0;
  };
  const double start = 1e20;
  ASSERT_EQ(CVodeInit(cvode.get(), constant, start, y.get()), CV_SUCCESS);
  ASSERT_EQ(CVodeSStolerances(cvode.get(), 1e-6, 1e-6), CV_SUCCESS);
  SUNNonlinearSolver iteration = SUNNonlinSol_FixedPoint(y.get(), 0, context.get());
  ASSERT_EQ(CVodeSetNonlinearSolver(cvode.get(), iteration), CV_SUCCESS);
  ASSERT_EQ(CVodeSetInitStep(cvode.get(), 1), CV_SUCCESS);
  ::testing::internal::CaptureStderr();
  sunrealtype reached = 0;
  CVode(cvode.get(), 2 * start, y.get(), &reached, CV_ONE_STEP);
  const std::string printed = ::testing::internal::GetCapturedStderr();
  SUNNonlinSolFree(iteration);
  EXPECT_TRUE(printed.starts_with("verdane: solver warning (CVODE, CVode): Internal t = "))
      << printed;
  EXPECT_EQ(printed.find('\n'), printed.size() - 1) << printed;
}

}  // namespace
}  // namespace verdane::host

// A Jacobian by difference quotients on a fixed sparsity pattern, stored by compressed
// columns. Columns that share no row get the same colour: one evaluation of the right-hand
// side with every state of a colour perturbed at once gives all of that colour's columns
// (Curtis, Powell and Reid), so a Jacobian costs one evaluation per colour, not per state.
#pragma once

#include <sundials/sundials_types.h>

#include <vector>

namespace verdane::host {

class SparseJacobian {
 public:
  // `depends[j * n + i]`: whether derivative i may depend on state j. The diagonal is always
  // in the pattern, since the solver adds the identity to the matrix in place only there.
  SparseJacobian(int n, const std::vector<bool>& depends);

  int NonZeros() const { return static_cast<int>(rows_.size()); }
  int Colours() const { return static_cast<int>(colours_.size()); }
  // The pattern: column j holds the rows rows[column_starts[j]] to rows[column_starts[j+1]-1].
  const std::vector<sunindextype>& ColumnStarts() const { return column_starts_; }
  const std::vector<sunindextype>& Rows() const { return rows_; }
  // Where each column's diagonal entry is.
  const std::vector<sunindextype>& Diagonal() const { return diagonal_; }

  // The difference quotients at `y`, where the right-hand side is `f`, state j moved by
  // `increments[j]`, into `values` in the pattern's order. `rhs(y, f)` evaluates the
  // right-hand side and returns 0, or a value that stops the evaluation and is returned.
  template <class Rhs>
  int Evaluate(const double* y, const double* f, const double* increments, Rhs&& rhs,
               double* values) {
    perturbed_.assign(y, y + n_);
    for (const std::vector<int>& colour : colours_) {
      for (int j : colour) perturbed_[j] = y[j] + increments[j];
      if (const int failed = rhs(perturbed_.data(), moved_.data())) return failed;
      for (int j : colour) {
        perturbed_[j] = y[j];
        for (sunindextype k = column_starts_[j]; k < column_starts_[j + 1]; ++k)
          values[k] = (moved_[rows_[k]] - f[rows_[k]]) / increments[j];
      }
    }
    return 0;
  }

 private:
  int n_;
  std::vector<sunindextype> column_starts_;
  std::vector<sunindextype> rows_;
  std::vector<sunindextype> diagonal_;
  std::vector<std::vector<int>> colours_;  // the columns of each colour
  std::vector<double> perturbed_, moved_;
};

}  // namespace verdane::host

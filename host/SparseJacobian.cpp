#include "host/SparseJacobian.h"

#include <algorithm>
#include <numeric>

namespace verdane::host {

SparseJacobian::SparseJacobian(int n, const std::vector<bool>& depends)
    : n_(n), perturbed_(n), moved_(n) {
  column_starts_.push_back(0);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      if (i == j) diagonal_.push_back(static_cast<sunindextype>(rows_.size()));
      if (i == j || depends[static_cast<std::size_t>(j) * n + i]) rows_.push_back(i);
    }
    column_starts_.push_back(static_cast<sunindextype>(rows_.size()));
  }

  // Greedy colouring, the longest columns first: each column takes the first colour none of
  // whose columns shares a row with it.
  std::vector<int> order(n);
  std::iota(order.begin(), order.end(), 0);
  auto length = [this](int j) { return column_starts_[j + 1] - column_starts_[j]; };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return length(a) > length(b); });
  std::vector<std::vector<bool>> rows_taken;  // per colour
  for (int j : order) {
    auto fits = [&](const std::vector<bool>& taken) {
      for (sunindextype k = column_starts_[j]; k < column_starts_[j + 1]; ++k)
        if (taken[rows_[k]]) return false;
      return true;
    };
    std::size_t colour = 0;
    while (colour < colours_.size() && !fits(rows_taken[colour])) ++colour;
    if (colour == colours_.size()) {
      colours_.emplace_back();
      rows_taken.emplace_back(n, false);
    }
    colours_[colour].push_back(j);
    for (sunindextype k = column_starts_[j]; k < column_starts_[j + 1]; ++k)
      rows_taken[colour][rows_[k]] = true;
  }
}

}  // namespace verdane::host

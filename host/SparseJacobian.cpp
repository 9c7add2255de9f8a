#include "host/SparseJacobian.h"

#include <algorithm>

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

  // Two columns conflict when they share a row. Colouring by saturation: the next column is
  // the one whose conflicting columns already show the most colours (then the one with the
  // most conflicts), and it takes the first colour none of them has.
  std::vector<std::vector<bool>> conflict(n, std::vector<bool>(n));
  std::vector<std::vector<int>> columns_of_row(n);
  for (int j = 0; j < n; ++j)
    for (sunindextype k = column_starts_[j]; k < column_starts_[j + 1]; ++k)
      columns_of_row[rows_[k]].push_back(j);
  for (const std::vector<int>& columns : columns_of_row)
    for (int a : columns)
      for (int b : columns)
        if (a != b) conflict[a][b] = true;
  std::vector<int> colour_of(n, -1), saturation(n), degree(n);
  std::vector<std::vector<bool>> seen(n, std::vector<bool>(n));  // colours among its conflicts
  for (int j = 0; j < n; ++j)
    degree[j] = static_cast<int>(std::count(conflict[j].begin(), conflict[j].end(), true));
  for (int coloured = 0; coloured < n; ++coloured) {
    int next = -1;
    for (int j = 0; j < n; ++j)
      if (colour_of[j] < 0 && (next < 0 || saturation[j] > saturation[next] ||
                               (saturation[j] == saturation[next] && degree[j] > degree[next])))
        next = j;
    const int colour = static_cast<int>(std::find(seen[next].begin(), seen[next].end(), false) -
                                        seen[next].begin());
    colour_of[next] = colour;
    if (colour == static_cast<int>(colours_.size())) colours_.emplace_back();
    colours_[colour].push_back(next);
    for (int other = 0; other < n; ++other)
      if (conflict[next][other] && !seen[other][colour]) {
        seen[other][colour] = true;
        ++saturation[other];
      }
  }
}

}  // namespace verdane::host

#pragma once
// A symmetric banded matrix of a beam of Hermite elements (two unknowns a
// node, each coupled to at most the three after it) and its LDL^T
// factorisation in place. Internal to the pile library.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace korven::pile {

class BandMatrix {
 public:
  static constexpr int kHalfBand = 3;  // entries right of the diagonal

  explicit BandMatrix(int n = 0) : rows_(n) {}
  int size() const { return static_cast<int>(rows_.size()); }
  void Clear() { std::fill(rows_.begin(), rows_.end(), Row{}); }
  // The entry (i, j), j - i in 0..kHalfBand (the upper band).
  double& at(int i, int j) { return rows_[i][j - i]; }
  double at(int i, int j) const { return rows_[i][j - i]; }

  // out = A x (before factorising).
  void Multiply(const std::vector<double>& x, std::vector<double>& out) const {
    const int n = size();
    out.assign(n, 0.0);
    for (int i = 0; i < n; ++i) {
      out[i] += rows_[i][0] * x[i];
      for (int j = 1; j <= kHalfBand && i + j < n; ++j) {
        out[i] += rows_[i][j] * x[i + j];
        out[i + j] += rows_[i][j] * x[i];
      }
    }
  }

  // A = L D L^T in place (D on the diagonal, L^T in the band). False when a
  // pivot is not positive or is below 1e-13 of its row's diagonal before
  // the elimination: the matrix is not positive definite.
  bool FactorLdlt() {
    const int n = size();
    diagonal_.resize(rows_.size());
    for (int i = 0; i < n; ++i) diagonal_[i] = std::fabs(rows_[i][0]);
    for (int i = 0; i < n; ++i) {
      Row& r = rows_[i];
      const double d = r[0];
      if (!(d > 0.0) || !(d > 1e-13 * diagonal0(i)) || !std::isfinite(d)) {
        return false;
      }
      std::array<double, kHalfBand + 1> l{};
      for (int j = 1; j <= kHalfBand && i + j < n; ++j) l[j] = r[j] / d;
      for (int j = 1; j <= kHalfBand && i + j < n; ++j) {
        for (int k = j; k <= kHalfBand && i + k < n; ++k) {
          rows_[i + j][k - j] -= l[j] * r[k];
        }
      }
      for (int j = 1; j <= kHalfBand; ++j) r[j] = l[j];
    }
    return true;
  }

  // Solves A x = b after FactorLdlt; b becomes x.
  void Solve(std::vector<double>& b) const {
    const int n = size();
    for (int i = 0; i < n; ++i) {
      for (int j = 1; j <= kHalfBand && i + j < n; ++j) {
        b[i + j] -= rows_[i][j] * b[i];
      }
    }
    for (int i = 0; i < n; ++i) b[i] /= rows_[i][0];
    for (int i = n - 1; i >= 0; --i) {
      for (int j = 1; j <= kHalfBand && i + j < n; ++j) {
        b[i] -= rows_[i][j] * b[i + j];
      }
    }
  }

 private:
  using Row = std::array<double, kHalfBand + 1>;
  double diagonal0(int i) const { return diagonal_[i]; }
  std::vector<Row> rows_;
  std::vector<double> diagonal_;  // |A(i, i)| before factorising
};

}  // namespace korven::pile

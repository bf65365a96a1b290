// The beam-column elements and the banded solver: a column without springs
// against the closed-form beam-column and Euler's load.

#include "pile/beam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "pile/band_matrix.h"

namespace korven::pile {
namespace {

// Holds the unknown `dof` at zero: its row and column out of the matrix.
void Support(BandMatrix& K, int dof) {
  for (int j = dof; j <= std::min(dof + 3, K.size() - 1); ++j) K.at(dof, j) = 0;
  for (int i = std::max(0, dof - 3); i < dof; ++i) K.at(i, dof) = 0;
  K.at(dof, dof) = 1.0;
}

BeamColumn Column(double L, double EI, double P, int elements) {
  BeamColumn b;
  for (int i = 0; i <= elements; ++i) b.x.push_back(L * i / elements);
  b.EI.assign(elements, EI);
  b.P = P;
  return b;
}

// Pinned at both ends, a load Q at mid-span (elements even).
struct PinnedResult {
  bool stable = false;
  double midDeflection = 0.0;
  double midMoment = 0.0;
};
PinnedResult PinnedColumn(double L, double EI, double P, double Q,
                          int elements) {
  const BeamColumn b = Column(L, EI, P, elements);
  const int n = 2 * (elements + 1);
  BandMatrix K(n);
  AddBeamColumnStiffness(b, K);
  Support(K, 0);
  Support(K, n - 2);
  std::vector<double> f(n, 0.0);
  f[elements] = Q;  // the middle node's deflection
  PinnedResult r;
  r.stable = K.FactorLdlt();
  if (!r.stable) return r;
  K.Solve(f);
  r.midDeflection = f[elements];
  r.midMoment = ElementEndMoments(b, elements / 2 - 1, f).end;
  return r;
}

TEST(BeamColumn, PinnedColumnFollowsTheClosedFormAmplification) {
  const double L = 8.0, EI = 2.0e5, Q = 10.0;
  const double Pcr = std::numbers::pi * std::numbers::pi * EI / (L * L);
  for (double ratio : {0.0, 0.3, 0.6, 0.9}) {
    const double P = ratio * Pcr;
    // The beam-column with a central load (Timoshenko and Gere): u = (L/2)
    // sqrt(P / EI); deflection Q L^3 / (48 EI) 3 (tan u - u) / u^3, moment
    // Q / (2 k) tan u with k = sqrt(P / EI); without P, Q L^3 / 48 EI and
    // Q L / 4.
    double delta = Q * L * L * L / (48 * EI);
    double moment = Q * L / 4;
    if (P > 0) {
      const double k = std::sqrt(P / EI);
      const double u = k * L / 2;
      delta *= 3 * (std::tan(u) - u) / (u * u * u);
      moment = Q / (2 * k) * std::tan(u);
    }
    const PinnedResult r = PinnedColumn(L, EI, P, Q, 40);
    ASSERT_TRUE(r.stable) << ratio;
    EXPECT_NEAR(r.midDeflection, delta, 1e-5 * delta) << ratio;
    // The moment in a beam-column is EI y'' of the element (negative where
    // the load pushes y up); with P its cubic is an approximation,
    // converging as the elements shorten.
    EXPECT_NEAR(r.midMoment, -moment, 2e-3 * moment) << ratio;
  }
}

TEST(BeamColumn, BucklesPastEulersLoad) {
  const double L = 8.0, EI = 2.0e5;
  const double Pcr = std::numbers::pi * std::numbers::pi * EI / (L * L);
  EXPECT_TRUE(PinnedColumn(L, EI, 0.999 * Pcr, 1.0, 20).stable);
  EXPECT_FALSE(PinnedColumn(L, EI, 1.001 * Pcr, 1.0, 20).stable);
  EXPECT_FALSE(PinnedColumn(L, EI, 3.0 * Pcr, 1.0, 20).stable);
}

TEST(BandMatrix, SolvesAsTheDenseMatrixDoes) {
  // A symmetric positive definite band: diagonal 10 + i, off-diagonals
  // 1 / (1 + i + j); x = (1, 2, ..., n) gives b = A x, solved back.
  const int n = 9;
  BandMatrix A(n);
  for (int i = 0; i < n; ++i) {
    A.at(i, i) = 10.0 + i;
    for (int j = i + 1; j <= std::min(i + 3, n - 1); ++j) {
      A.at(i, j) = 1.0 / (1.0 + i + j);
    }
  }
  std::vector<double> x(n), b;
  for (int i = 0; i < n; ++i) x[i] = i + 1.0;
  A.Multiply(x, b);
  // b by hand for the first row: 10 x 1 + 2 / 2 + 3 / 3 + 4 / 4 = 13.
  EXPECT_DOUBLE_EQ(b[0], 13.0);
  ASSERT_TRUE(A.FactorLdlt());
  A.Solve(b);
  for (int i = 0; i < n; ++i) EXPECT_NEAR(b[i], x[i], 1e-13 * x[i]);
  // Not positive definite: a negative pivot is refused.
  BandMatrix B(2);
  B.at(0, 0) = 1.0;
  B.at(0, 1) = 2.0;
  B.at(1, 1) = 1.0;
  EXPECT_FALSE(B.FactorLdlt());
}

}  // namespace
}  // namespace korven::pile
